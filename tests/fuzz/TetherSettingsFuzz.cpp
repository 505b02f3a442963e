// Tether's stored settings as the registry may hold them, of any length and content, and what Tether does
// with them. The input is the stored value. Read as Tether reads it (LoadConfig: the present layout, or an
// earlier one converted), it must give a record of the present layout: 146 bytes, its size word 146, a
// record longer than the earlier layouts taken as it is, an earlier one with its offsets of the present
// layout as the conversion places them. Then Tether's run with those settings walks a score of ties (a
// chord, ties across barlines and a system break, an accidental, slurs and the expressions that keep ties
// as they are): whatever the values, it must keep to the host's rules, and it is put back after each input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/host/KivEntryRecords.h"
#include "plugins/tether/Tether.h"
#include "standin/host/Expressions.h"
#include "standin/host/SmartShapes.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/fuzz/StoredSettings.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"

namespace {

constexpr std::size_t kRecord = sizeof(TetherOptions);
constexpr kivfuzz::StoredSettings kSettings{"Software\\VLM\\Finale Plugin Prefs\\Tether", "VLCF20300", 2 * kRecord};

void Furnish() {
  kivfuzz::ScoreWorld(standin::Score()
                          .Measures(5)
                          .Music(1, 1, "4:e4~+g4~+c5~@3 4:~e4+~g4+~c5@4 2:a5~@5")
                          .Music(1, 2, "1:~a5@6")
                          .Music(1, 3, "2.:f#4~@7 4:~f#4~!1800000@8")
                          .Music(1, 4, "1:~f#4@9")
                          .Music(1, 5, "8:d5~@10 8:~d5@11 4r@12 2:b4@13")
                          .SystemBreak(4)
                          .Item(standin::Tag("YDOS"), 5, standin::AssignmentRecord(standin::Assignment(1, 1, 0)))
                          .Item(standin::Tag("YDOS"), 2, standin::AssignmentRecord(standin::Assignment(2, 1, 0))));
  standin::Document& document = kivfuzz::WorldDocument();
  EDTTextExpression2012 attached = standin::TextExpression(0, 0);
  attached.placement = 9;
  standin::PutTextExpression(document, 1, attached, u"Tether: skip ties");
  standin::PutTextExpression(document, 2, attached, u"Tether: skip tie ends");
  standin::PutSmartShape(document, kivtest::NoteShape(1, 1, 1, 3, 1, 5));
  standin::PutSmartShape(document, kivtest::NoteShape(0, 1, 3, 7, 4, 9));
}

void Check(const std::vector<uint8_t>& stored, Tether& tether) {
  const TetherOptions& read = tether.Options();
  std::vector<uint8_t> record(kRecord);
  std::memcpy(record.data(), &read, kRecord);
  if (read.size != kRecord) kivfuzz::Broken("settings read with another size word than 146");
  if (stored.size() > 102 && std::memcmp(record.data() + 2, stored.data() + 2, std::min(stored.size(), kRecord) - 2) != 0)
    kivfuzz::Broken("settings of the present layout not taken as they were stored");
  if (stored.size() >= 1 && stored.size() <= 102 && read.noteheadFilter != 1)
    kivfuzz::Broken("settings of an earlier layout converted without the notehead filter's default");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::FurnishOnce(Furnish);
  kivfuzz::ReadAndRun<Tether>(kSettings, data, size, Check, [](Tether& tether) {
    const EREGION whole{0, 1, 1, 0, 0, 1, 5, 0x7FFFFFFF};
    kivfuzz::RunOver(tether, whole, whole);
  });
  return 0;
}
