// Contour's stored settings as the registry may hold them, of any length and content, and what Contour does
// with them. The input is the stored value. Read as Contour reads it (LoadConfig), it must give a record its
// controls can show: 18 bytes, its size word 18, each switch 0 or 1, each choice of "whom" 1 or 2, the ends
// 0 to 2; a record of 18 bytes or more whose fields are all in range is taken as it is. Then the list of the
// selection's shapes is collected with those settings over a score of slurs, a hairpin, a line across two
// system breaks and a shape attached to notes, in scroll view and in page view.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "plugins/contour/Contour.h"
#include "standin/host/SmartShapes.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/fuzz/StoredSettings.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"

namespace {

constexpr std::size_t kRecord = sizeof(ContourOptions);
constexpr kivfuzz::StoredSettings kSettings{"Software\\VLM\\Finale Plugin Prefs\\Contour", "VLCF21900", 4 * kRecord};

void Furnish() {
  kivfuzz::ScoreWorld(standin::Score()
                          .Staves(2)
                          .Measures(8)
                          .StaffTime(2, 1, 3, 4)
                          .Music(1, 1, "4:e4@3 4:f4@4 4:g4@5 4:a4@6")
                          .Music(1, 2, "1:c5@7")
                          .Music(2, 1, "4:c4@8 4:d4@9 4:e4@10")
                          .SystemBreak(3)
                          .SystemBreak(5));
  standin::Document& document = kivfuzz::WorldDocument();
  standin::PutSmartShape(document, kivtest::NoteShape(1, 1, 1, 3, 1, 5));
  standin::PutSmartShape(document, kivtest::MeasureShape(3, 1, 2, 0, 2, 3072));
  standin::PutSmartShape(document, kivtest::MeasureShape(11, 1, 2, 1024, 7, 2048));
  standin::PutSmartShape(document, kivtest::MeasureShape(0, 2, 1, 768, 2, 1536));
  standin::PutSmartShape(document, kivtest::NoteShape(1, 1, 1, 6, 2, 7));
  document.Select(EREGION{0, 1, 1, 0, 0, 2, 8, 0x7FFFFFFF});
}

void Check(const std::vector<uint8_t>& stored, const ContourOptions& read) {
  if (read.size != kRecord) kivfuzz::Broken("settings read with another size word than 18");
  for (const uint16_t flag : {read.keepAngle, read.applyBeat, read.matchVertical, read.beatAttached,
                              read.noteAttached})
    if (flag > 1) kivfuzz::Broken("a switch read as neither on nor off");
  for (const uint16_t choice : {read.applyBeatTo, read.matchVerticalTo})
    if (choice != 1 && choice != 2) kivfuzz::Broken("a choice of shapes read as none of the list's");
  if (read.ends > 2) kivfuzz::Broken("the ends read as none of the group's");
  if (stored.size() < kRecord) return;
  ContourOptions raw{};
  std::memcpy(&raw, stored.data(), kRecord);
  raw.size = kRecord;
  const bool inRange = raw.keepAngle <= 1 && raw.applyBeat <= 1 && raw.matchVertical <= 1 &&
                       raw.beatAttached <= 1 && raw.noteAttached <= 1 && raw.applyBeatTo >= 1 &&
                       raw.applyBeatTo <= 2 && raw.matchVerticalTo >= 1 && raw.matchVerticalTo <= 2 &&
                       raw.ends <= 2;
  if (inRange && std::memcmp(&raw, &read, kRecord) != 0)
    kivfuzz::Broken("settings within their ranges not taken as they were stored");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::FurnishOnce(Furnish);
  // Read in either view, the document left as it is (nothing is written): no edit to put back.
  const std::vector<uint8_t> stored = kSettings.Of(data, size);
  kSettings.Store(stored);
  for (const bool pageView : {false, true}) {
    kivfuzz::World().SetPageView(pageView);
    Contour contour(nullptr, 0);
    contour.LoadConfig();
    Check(stored, contour.Options());
    contour.RefreshRegion();
    contour.CollectRegionShapes();
    if (contour.Collected().size() > Contour::kMostShapes) kivfuzz::Broken("more shapes listed than the most");
  }
  kivfuzz::World().SetPageView(false);
  kivfuzz::EndRun();
  return 0;
}
