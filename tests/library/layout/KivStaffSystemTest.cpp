// Staff systems and pages of the stand-in's layout (four measures a system).
#include <gtest/gtest.h>

#include <string>

#include "library/base/KivErrors.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivStaffSystem.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"

namespace kiv_staff_system_test {

// Each test builds a small score in its own host, runs the library's staff system and page code on
// it, and checks the answers against the host's records, layout updates and call counts. A test
// may build a second score halfway through, and the library then reads that one. Load errors
// arrive as a pending KivException that outlives the object that raised it, so teardown discards
// it; a leftover would upset the next test's IsPending checks.
class KivStaffSystemTest : public testing::Test {
 protected:
  void TearDown() override {
    KivException::DiscardPending();
  }
  standin::Host host;
};

TEST_F(KivStaffSystemTest, TheSystemOfAMeasure) {
  standin::Score().Staves(1).Measures(10).Build(host);
  struct Case {
    int16_t measure;
    uint16_t first;
    uint16_t system;
  };
  // With ten measures the systems begin at 1, 5 and 9, so measure 10 is in system 3. Measure 11
  // lies past the last system and gives 4, one more than exist, and a search begun at the missing
  // system 9 gives 9 back. The answer alone is no proof that the system exists.
  for (const Case c :
       {Case{1, 1, 1}, Case{4, 1, 1}, Case{5, 1, 2}, Case{10, 2, 3}, Case{11, 1, 4}, Case{3, 9, 9}})
    EXPECT_EQ(KivStaffSystem::FindSystemOfMeasure(c.measure, 0, c.first), c.system)
        << "measure " << c.measure << " from system " << c.first;
  const KivStaffSystem system(6, 0, 1);
  ASSERT_EQ(system.IsLoaded(), 1);
  EXPECT_EQ(system.Number(), 2);
  EXPECT_EQ(system.FirstMeasure(), 5);
  // The end is exclusive: system 2 holds measures 5 to 8.
  EXPECT_EQ(system.EndMeasure(), 9);
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivStaffSystemTest, AMissingSystemLeavesALoadError) {
  standin::Score().Staves(1).Measures(4).NoLayout().Build(host);
  // With 0 as second argument the missing layout is only reported; the 1 used further down lets
  // the constructor ask for a layout update first.
  EXPECT_EQ(KivStaffSystem(2, 0, 1).IsLoaded(), 0);
  ASSERT_TRUE(KivException::IsPending());
  EXPECT_EQ(KivException::Pending()->StringId(), 29998u);
  KivException::DiscardPending();
  EXPECT_EQ(KivStaffSystem(2, 1, 1).IsLoaded(), 1) << "after the layout update it asks for";
  EXPECT_EQ(host.LayoutUpdates(), std::vector<uint16_t>{1});
  EXPECT_EQ(KivStaffSystem(KivStaffSystem::kNone).IsLoaded(), 0);
  EXPECT_FALSE(KivException::IsPending()) << "system 65535 is not loaded";

  // The host failing to give the first system of the search: the system read afterwards doesn't hold the
  // measure, and is not taken for its system.
  standin::Score().Staves(1).Measures(10).Build(host);
  host.ArmFailure("FX_LoadEData", 1);
  const KivStaffSystem failed(6, 0, 1);
  EXPECT_TRUE(host.Failed());
  EXPECT_EQ(failed.IsLoaded(), 0);
  ASSERT_TRUE(KivException::IsPending());
  EXPECT_EQ(KivException::Pending()->StringId(), 29998u);
}

TEST_F(KivStaffSystemTest, ASystemWithoutMeasuresHasTheLayoutUpdatedOnce) {
  standin::Document& doc = standin::Score().Staves(1).Measures(8).Build(host);
  auto system = *standin::ReadRecord<EDTStaffSystemSpec2005>(doc.Records(), standin::Tag("SSOS"), {1, -1, 0});
  // A range of 0 to 0 leaves system 1 without measures, yet measure 6 must still be found in
  // system 2.
  system.firstMeasure = 0;
  system.endMeasure = 0;
  standin::Records(doc).Put(standin::Tag("SSOS"), {1, 0}, standin::ToBytes(system));
  EXPECT_EQ(KivStaffSystem::FindSystemOfMeasure(6, 0, 1), 2);
  EXPECT_EQ(host.LayoutUpdates(), std::vector<uint16_t>{1}) << "from its first measure, at least 1";
}

TEST_F(KivStaffSystemTest, ThePageCountIsTheLastPageThatCounts) {
  standin::Document& doc = standin::Score().Staves(1).Measures(4).Build(host);
  EXPECT_EQ(CurrentDocPageCount(), 1);
  auto page = *standin::ReadRecord<EDTPageSpec>(doc.Records(), standin::Tag("SPOS"), {1, -1, 0});
  page.firstSystem = KivPage::kNoSystem;
  standin::Records(doc).Put(standin::Tag("SPOS"), {2, 0}, standin::ToBytes(page));
  EXPECT_EQ(CurrentDocPageCount(), 2) << "a blank page after the music counts";
  standin::Records(doc).Put(standin::Tag("SPOS"), {4, 0}, standin::ToBytes(page));
  EXPECT_EQ(CurrentDocPageCount(), 2) << "a blank page after a gap does not";
  // A long run of blank pages after the music is read once, page by page (it overflowed the stack, and a
  // run after a gap was walked again from each of its pages).
  for (int16_t blank = 3; blank <= 2000; ++blank)
    if (blank != 4) standin::Records(doc).Put(standin::Tag("SPOS"), {blank, 0}, standin::ToBytes(page));
  EXPECT_EQ(CurrentDocPageCount(), 2000);
  doc.Records().Remove(standin::Tag("SPOS"), standin::KeyOf(standin::Tag("SPOS"), {3, 0}));
  // Pages 4 to 2000 still stand, 1997 of them in one run behind the gap. Reading each once stays
  // under 2100 calls, while walking back anew from each would take about two million.
  const uint64_t before = host.CallCount("FX_PreviousEData");
  EXPECT_EQ(CurrentDocPageCount(), 2) << "the run after the gap at page 3 doesn't count";
  EXPECT_LT(host.CallCount("FX_PreviousEData") - before, 2100u) << "each page read once";
  standin::Document& empty = standin::Score().Staves(1).Measures(1).NoLayout().Build(host);
  EXPECT_EQ(CurrentDocPageCount(), 0);
  (void)empty;
}

}  // namespace

namespace kiv_staff_system_test {

TEST_F(KivStaffSystemTest, ASystemsMeasuresAreUnfrozen) {
  standin::Document& doc = standin::Score().Staves(1).Measures(10).Build(host);
  // Each record freezes a single measure, its end being exclusive. System 1 holds measures 1 to 4,
  // so the record at 5 shows where the unfreezing has to stop.
  for (int16_t measure : {1, 3, 4, 5})
    standin::WriteRecord(doc.Records(), standin::Tag("MFto"), {measure, -1, 0},
                         EDTFreezeMeasures{static_cast<int16_t>(measure + 1), 1, {}});
  EXPECT_EQ(KivStaffSystem(uint16_t{1}).UnfreezeMeasures(), 1);
  for (int16_t measure : {1, 3, 4})
    EXPECT_EQ(doc.Records().Find(standin::Tag("MFto"), {measure, -1, 0}), nullptr) << measure;
  EXPECT_NE(doc.Records().Find(standin::Tag("MFto"), {5, -1, 0}), nullptr) << "the next system's";
  KivStaffSystem none(uint16_t{1});
  // The zero is set in the loaded object and not written back, so UnfreezeMeasures has to go by
  // the object's own range.
  none.Record().firstMeasure = 0;
  EXPECT_EQ(none.UnfreezeMeasures(), 0) << "a system without a first measure";
}

}  // namespace
