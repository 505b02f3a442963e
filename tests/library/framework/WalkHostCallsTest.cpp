// What the walks ask of the host, counted by the stand-in: a walk that changes every frame of its region
// reads each staff's frame holder once per measure, loads, saves and frees each frame that the holder names,
// asks the measure's durations once, and switches no document. Speed itself is measured in bench/.
#include <map>
#include <string>

#include "library/base/KivRunDocument.h"
#include "library/framework/Kiv.h"
#include "library/regions/KivRegion.h"
#include "standin/host/Expressions.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/StaffStyles.h"
#include "tests/library/notes/EntryTestSupport.h"

namespace walk_host_calls_test {

void Raise(EXENTRY& entry) {
  for (int16_t n = 0; n < entry.noteCount && n < 12; ++n) ++entry.notes[n].displacement;
}

// A command that raises every note through the document walk over entries.
class Raiser : public Kiv {
 public:
  Raiser() : Kiv(nullptr, 400, 0) {}
  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  const char16_t* Name() override { return u"Raiser"; }
  uint16_t ProcessEntry(EXTGF2005a*, EXENTRY* entry, uint16_t* modified, int16_t*, uint16_t) override {
    Raise(*entry);
    *modified = 1;
    return 1;
  }
};

class WalkHostCalls : public kivtest::EntryTest {
 protected:
  // Three staves and four measures: staff 1 in layer 1, staff 2 in layers 1 and 2, staff 3 empty (12 frames
  // in 12 staff measures).
  void SetUp() override {
    standin::Score score;
    score.Staves(3).Measures(4);
    for (int measure = 1; measure <= 4; ++measure)
      score.Music(1, measure, "8 8 8 8 2").Music(2, measure, "4 4 2").Music(2, measure, 2, "1");
    Build(score);
    host.ClearCalls();
  }
  // The calls of the functions a walk makes, and all calls.
  std::map<std::string, uint64_t> Counted() const {
    std::map<std::string, uint64_t> counted;
    for (const char* function : {"FX_LoadEData", "FX_LoadTGF", "FX_SaveTGF", "FX_FreeTGF",
                                 "FX_GetMeasureDuration", "FX_InstToSlot", "FX_SetCurrentEnigmaDocument"})
      counted[function] = host.CallCount(function);
    counted["all"] = host.CallCount();
    return counted;
  }
  static constexpr EREGION kWhole{0, 1, 1, 0, 0, 3, 4, 0x7FFFFFFF};
};

TEST_F(WalkHostCalls, TheRegionWalkReadsEachHolderOnceAndLoadsOnlyTheFramesItNames) {
  KivRegion region;
  region.Assign(&kWhole);
  host.ClearCalls();
  region.ForEachEntry([](KivEntryPtr& entry, int16_t& modified, const KivRegion&) -> int16_t {
    Raise(*entry.Entry());
    modified = 1;
    return 1;
  });
  // Per frame: load, save, free, its staff's duration (once per staff measure) and the check that its
  // document is still current before the save; per staff measure the holder; per measure its duration; per
  // walk the document, the layers and the slots' staves.
  const std::map<std::string, uint64_t> expected = {{"FX_LoadEData", 12},
                                                    {"FX_LoadTGF", 12},
                                                    {"FX_SaveTGF", 12},
                                                    {"FX_FreeTGF", 12},
                                                    {"FX_GetMeasureDuration", 4 + 8},
                                                    {"FX_InstToSlot", 0},
                                                    {"FX_SetCurrentEnigmaDocument", 0},
                                                    {"all", 12 * 4 + 12 + 12 + 1 + 1 + 3}};
  EXPECT_EQ(Counted(), expected);
}

TEST_F(WalkHostCalls, TheDocumentWalkAsksWhatItsRunAsksAndNoMoreForEachFrame) {
  Raiser command;
  EREGION region = kWhole;
  command.SetRegion(&region, &region);
  ASSERT_EQ(command.ProcessAllOpenDocuments(2, 0), 1);
  const std::map<std::string, uint64_t> counted = Counted();
  EXPECT_EQ(counted.at("FX_LoadTGF"), 12u);
  EXPECT_EQ(counted.at("FX_SaveTGF"), 12u);
  EXPECT_EQ(counted.at("FX_FreeTGF"), 12u);
  EXPECT_EQ(counted.at("FX_GetMeasureDuration"), 4u + 12u) << "the measure's once, each frame's staff's once";
  EXPECT_EQ(counted.at("FX_SetCurrentEnigmaDocument"), 0u);
  EXPECT_EQ(host.CallCount("FX_SlotToInst"), 3u) << "each slot's staff once in the walk, not in every measure";
  // Beside them the run asks per staff measure its holder, per frame whether its layer is shown, per
  // measure its staff system, and once the edit, the mass edit and its progress and the undo text.
  EXPECT_EQ(counted.at("all"), 146u) << "the whole count, held so that it does not grow unnoticed";
}

// In a run, as a command walks, a staff that counts the measure's time has the measure's duration: each
// measure's is asked once, and a staff's own only at its first question and where its record gives it a
// time of its own or a staff style may (it has one assigned). Each staff's record is read once for the run,
// at the staff's second question.
TEST_F(WalkHostCalls, InARunEachMeasuresDurationIsAskedOnceForTheStavesOfItsTime) {
  standin::Score score;
  score.Staves(4).Measures(4);
  for (int measure = 1; measure <= 4; ++measure) {
    score.StaffTime(2, measure, 3, 4);
    for (int staff = 1; staff <= 4; ++staff) score.Music(staff, measure, staff == 2 ? "2." : "1");
  }
  standin::Document& doc = Build(score);
  standin::PutStaffStyle(doc, 1, standin::StaffStyle(u"Slashes", 0));
  standin::AssignStaffStyle(doc, 3, 1, 1, 0, 4, 0x7FFFFFFF);
  KivRunDocument run;
  KivRegion region;
  const EREGION whole{0, 1, 1, 0, 0, 4, 4, 0x7FFFFFFF};
  region.Assign(&whole);
  host.ClearCalls();
  std::vector<int32_t> durations;
  region.ForEachEntry([&](KivEntryPtr& entry, int16_t&, const KivRegion&) -> int16_t {
    durations.push_back(entry.StaffMeasureDuration());
    return 1;
  });
  EXPECT_EQ(durations, (std::vector<int32_t>{4096, 3072, 4096, 4096, 4096, 3072, 4096, 4096, 4096, 3072, 4096,
                                             4096, 4096, 3072, 4096, 4096}));
  // Each measure's own; staves 1 and 4 in their first measure; staff 2's (a time of its own) and staff 3's
  // (a staff style) in each measure.
  EXPECT_EQ(host.CallCount("FX_GetMeasureDuration"), 4u + 2u + 2u * 4u);
}

// Notes nothing: a walk over measure stacks that asks for the markers of the measures.
class MarkerReader : public Kiv {
 public:
  MarkerReader() : Kiv(nullptr, 400, 0) {}
  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  const char16_t* Name() override { return u"Markers"; }
};

TEST_F(WalkHostCalls, MarkersAreReadOnlyWhenAskedForOnceAMeasure) {
  standin::Document& doc = *host.CurrentDocument();
  standin::PutTextExpression(doc, 1, standin::TextExpression(0, 0), u"Hiatus: skip");
  for (int i = 0; i < 2; ++i)
    standin::PutMeasureItem(doc, KivTag("YDOS"), 2, standin::AssignmentRecord(standin::Assignment(1, 1, 0)));
  const auto calls = [&](uint32_t mask) {
    MarkerReader reader;
    EREGION region = kWhole;
    uint16_t going = 1;
    host.ClearCalls();
    EXPECT_EQ(reader.DoProcessDocument(&region, 4, 1, 1, 0, -1, mask, 0, &going), 1);
    return host.CallCount("FX_LoadEData");
  };
  const uint64_t without = calls(0);
  // Per measure its record; in measure 2 each assignment and its definition's size and data, and the
  // assignment after the last.
  EXPECT_EQ(calls(0x8) - without, 4u + 2u * 3u + 1u);
}

}  // namespace
