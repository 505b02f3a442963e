// Ferry's stored settings as the registry may hold them, of any length and content, and what Ferry does with
// them. The input is the stored value. Read as Ferry reads it (LoadConfig: a record of 105 bytes or more as
// it is, a shorter one with the fields of the later versions at their defaults), it must give a record of
// 112 bytes with its size word 112. Then Ferry pastes with those settings from a measure of 4/4 onto two of
// 3/4, two staves (articulations, a tuplet, a slur, a hairpin, an expression), and (for half the inputs)
// clears the target: whatever
// the kinds the settings select, the runs keep to the host's rules, and the document is put back after each
// input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "plugins/ferry/Ferry.h"
#include "standin/host/Expressions.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/fuzz/StoredSettings.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"

namespace {

constexpr std::size_t kRecord = sizeof(FerryConfig);
constexpr kivfuzz::StoredSettings kSettings{"Software\\VLM\\Finale Plugin Prefs\\Ferry", "VLCF20500", 2 * kRecord};

void Furnish() {
  standin::Score score;
  score.Staves(2).Measures(3).Time(4, 4).Time(2, 3, 4).Time(3, 3, 4);
  score.Music(1, 1, "4:c5{200000}@1 4:d5@2 (3:2 8:e5@3 8:f5@4 8:g5@5) 4:a5@6")
      .Music(2, 1, "1:c4{200000}@11")
      .Item(standin::Tag("YDOS"), 1, standin::AssignmentRecord(standin::Assignment(1, 1, 1024)));
  for (int staff = 1; staff <= 2; ++staff)
    for (int measure = 2; measure <= 3; ++measure) score.Music(staff, measure, "4:c5 4:d5 4:e5");
  kivfuzz::ScoreWorld(score);
  standin::Document& document = kivfuzz::WorldDocument();
  standin::Records(document).Put(standin::Tag("XI\4O"), {1, 0},
                                 standin::ArticulationDefinition({.mainChar = 0xE4A0, .mainFont = 1}));
  for (int32_t entry : {1, 11}) {
    std::vector<uint8_t> articulation(14, 0);
    articulation[0] = 1;
    standin::Records(document).Put(standin::Tag("MIde"), {entry, 0}, articulation);
  }
  EDTTextExpression2012 expression = standin::TextExpression(0, 0);
  standin::PutTextExpression(document, 1, expression, u"dolce");
  standin::PutSmartShape(document, kivtest::NoteShape(0, 1, 1, 1, 1, 2));
  standin::PutSmartShape(document, kivtest::MeasureShape(12, 2, 1, 0, 1, 2048));
}

void Check(const std::vector<uint8_t>& stored, Ferry& ferry) {
  const FerryConfig& read = ferry.Config();
  std::vector<uint8_t> record(kRecord);
  std::memcpy(record.data(), &read, kRecord);
  if (read.size != kRecord) kivfuzz::Broken("settings read with another size word than 112");
  if (stored.size() >= 105 && std::memcmp(record.data() + 2, stored.data() + 2, std::min(stored.size(), kRecord) - 2) != 0)
    kivfuzz::Broken("settings of the present version not taken as they were stored");
  if (stored.size() < 101 && read.rebeam != 1) kivfuzz::Broken("an earlier record read without rebeaming's default");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::FurnishOnce(Furnish);
  // The clear for half the inputs (the record's size word, which the reading replaces, decides).
  const bool clear = size > 0 && (data[0] & 1);
  kivfuzz::ReadAndRun<Ferry>(kSettings, data, size, Check, [clear](Ferry& ferry) {
    standin::Document& document = kivfuzz::WorldDocument();
    EREGION source{0, 1, 1, 0, 0, 2, 1, 0x7FFFFFFF};
    ferry.SetSourceRegion(&source);
    document.Select(standin::ParseSelection(document, "1:2.0-2:3.end"));
    ferry.MoveEntry(ferry.Config().attributesOnly ? 0 : 1);
    if (clear) ferry.ClearOrRelinkTarget(Ferry::kClear, 1);
  });
  return 0;
}
