// Staff-style assignments: the shoulders a delete leaves, the trimming of conflicting styles on a commit
// (and the place the committed record takes when the trimming renumbers the staff's assignments), merging
// in linked parts, commits and deletes in every view, the staff's flag, the filters of the copy and clearing
// passes, and the staff at a position that the host makes of them.
#include "library/regions/KivStaffStyleAssign.h"

#include <string>

#include "library/base/KivFx.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaff.h"
#include "library/measures/KivStaffStyle.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/StaffStyles.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_staff_style_assign_test {

constexpr int32_t kEnd = kStyleToMeasureEnd;
// Styles: 1 and 2 override the notation (they conflict), 3 the names only, 4 transposes (whole measures),
// 5 overrides everything.
constexpr uint16_t kSlash = 1, kRhythm = 2, kNames = 3, kTransposing = 4, kEverything = 5;

class KivStaffStyleAssignTest : public kivtest::RecordTest {
 protected:
  standin::Document& Build(std::vector<int16_t> parts = {}) {
    standin::Score score;
    score.Staves(3).Measures(8);
    if (!parts.empty()) score.Part(1, u"One", {1, 2}).Part(2, u"Two", {3});
    standin::Document& doc = score.Build(host);
    EDTStaffStyle2014 slash = standin::StaffStyle(u"Slash", kStyleOverridesNotation);
    slash.notation = 1;
    slash.flags80 = kStaffStyleCopyable;
    EDTStaffStyle2014 rhythm =
        standin::StaffStyle(u"Rhythm", kStyleOverridesNotation | kStyleOverridesDisplay);
    rhythm.notation = 5;
    rhythm.display = 0x8000;
    EDTStaffStyle2014 transposing = standin::StaffStyle(u"Bb", kStyleOverridesTransposition);
    transposing.transposition = 0x2001;
    standin::PutStaffStyle(doc, kSlash, slash);
    standin::PutStaffStyle(doc, kRhythm, rhythm);
    standin::PutStaffStyle(doc, kNames, standin::StaffStyle(u"Names", 0, kStyleOverridesFullName));
    standin::PutStaffStyle(doc, kTransposing, transposing);
    standin::PutStaffStyle(doc, kEverything,
                           standin::StaffStyle(u"All", kStyleAll74, kStyleAll76, kStyleAll78));
    return doc;
  }
  // A region of staff 1 over measures and positions, its cursor on its start measure.
  static KivRegion RegionOf(uint16_t first, int32_t from, uint16_t last, int32_t to) {
    KivRegion region;
    const EREGION record{0, 1, first, from, 0, 1, last, to};
    region.Assign(&record);
    region.SetCursor(1, first, 0);
    return region;
  }
  static uint16_t StaffFlags(uint16_t staff) {
    KivStaff record(staff);
    return record.Load() ? record.Record().flags10 : 0;
  }
};

TEST_F(KivStaffStyleAssignTest, ADeleteLeavesTheShouldersOutsideItsRegion) {
  const struct {
    uint16_t style;
    uint16_t first;
    int32_t from;
    uint16_t last;
    int32_t to;
    const char* left;
  } cases[] = {
      {kSlash, 3, 0, 4, kEnd, "1:1/0-2/end 1:5/0-6/end"},
      {kSlash, 3, 480, 4, 4095, "1:1/0-3/479 1:5/0-6/end"},        // the last EDU of measure 4 ends it
      {kSlash, 5, 0, 6, 4095, "1:1/0-4/end"},  // to the last EDU of its own last measure: nothing after
      {kTransposing, 3, 480, 4, 1000, "4:1/0-2/end 4:5/0-6/end"},  // whole measures only
      {kSlash, 1, 0, 8, kEnd, ""},
      {kSlash, 7, 0, 8, kEnd, "1:1/0-6/end"},  // a region it doesn't reach deletes nothing
  };
  for (const auto& c : cases) {
    standin::Document& doc = Build();
    standin::AssignStaffStyle(doc, 1, c.style, 1, 0, 6, kEnd);
    KivRegion region = RegionOf(c.first, c.from, c.last, c.to);
    KivStaffStyleAssign assign(1, 0, &region);
    ASSERT_EQ(assign.Load(), 1);
    ASSERT_EQ(assign.Delete(), 1);
    EXPECT_EQ(standin::StyleAssignments(doc, 1), c.left) << c.first << "/" << c.from << "-" << c.last;
    if (*c.left) {
      EXPECT_EQ(StaffFlags(1) & kStaffHasStyleAssigns, kStaffHasStyleAssigns);
    }
  }
}

TEST_F(KivStaffStyleAssignTest, ACommitTrimsTheAssignmentsOfConflictingStyles) {
  standin::Document& doc = Build();
  standin::AssignStaffStyle(doc, 1, kRhythm, 3, 0, 3, kEnd);  // covered: deleted
  standin::AssignStaffStyle(doc, 1, kRhythm, 5, 0, 7, kEnd);  // overlapped in part: cut back
  standin::AssignStaffStyle(doc, 1, kNames, 2, 0, 5, kEnd);   // overrides other attributes: stays
  standin::AssignStaffStyle(doc, 1, kSlash, 8, 0, 8, kEnd);   // the same style, not overlapping
  standin::AssignStaffStyle(doc, 2, kRhythm, 1, 0, 8, kEnd);  // another staff
  KivStaffStyleAssign assign(1, -1);
  assign.SetStyleId(kSlash);
  assign.SetRange({2, 0}, {5, 1023});
  ASSERT_EQ(assign.Commit(), 1);
  EXPECT_EQ(standin::StyleAssignments(doc, 1), "3:2/0-5/end 1:8/0-8/end 2:5/1024-7/end 1:2/0-5/1023");
  EXPECT_EQ(standin::StyleAssignments(doc, 2), "2:1/0-8/end");
  EXPECT_EQ(assign.Inci(), 3);
  EXPECT_EQ(PendingText(), "");

  // The record committed again after trims that renumber the staff's assignments: it neither deletes
  // itself nor saves over another one; it is written where it now is.
  standin::AssignStaffStyle(doc, 1, kRhythm, 1, 0, 1, kEnd);
  KivStaffStyleAssign stored(1, 3);
  ASSERT_EQ(stored.Load(), 1);
  stored.SetRange({1, 0}, {5, 1023});
  ASSERT_EQ(stored.Commit(), 1);
  EXPECT_EQ(standin::StyleAssignments(doc, 1), "3:2/0-5/end 1:8/0-8/end 2:5/1024-7/end 1:1/0-5/1023");
  EXPECT_EQ(stored.Inci(), 3);
  stored.SetRange({1, 0}, {8, kEnd});
  ASSERT_EQ(stored.Commit(), 1);
  EXPECT_EQ(standin::StyleAssignments(doc, 1), "3:2/0-5/end 1:1/0-8/end") << "it covers the others now";
  EXPECT_EQ(stored.Inci(), 1);
  EXPECT_EQ(PendingText(), "");
}

// A commit in a region (as a copy into the region makes one) trims the assignments it meets by their whole
// ranges, not their parts in the region: one of a conflicting style that reaches outside keeps its outer
// parts, one of the same style stays whole. Taken by their parts in the region, both lay inside the new one
// and were deleted whole.
TEST_F(KivStaffStyleAssignTest, ACommitInARegionKeepsWhatALongerAssignmentHoldsOutsideIt) {
  const struct {
    uint16_t longer;
    const char* after;
  } cases[] = {
      {kRhythm, "2:1/0-2/end 2:5/0-8/end 1:3/0-4/end"},
      {kSlash, "1:1/0-8/end 1:3/0-4/end"},
  };
  for (const auto& c : cases) {
    standin::Document& doc = Build();
    standin::AssignStaffStyle(doc, 1, c.longer, 1, 0, 8, kEnd);
    KivRegion region = RegionOf(3, 0, 4, kEnd);
    KivStaffStyleAssign assign(1, -1, &region);
    assign.SetStyleId(kSlash);
    assign.SetRange({3, 0}, {4, kEnd});
    ASSERT_EQ(assign.Commit(), 1);
    EXPECT_EQ(standin::StyleAssignments(doc, 1), c.after) << "style " << c.longer;
    EXPECT_EQ(PendingText(), "");
  }
}

TEST_F(KivStaffStyleAssignTest, AdjacentAssignmentsOfOneStyleMergeInALinkedPartOnly) {
  standin::Document& doc = Build({1, 2});
  for (int16_t part : {0, 1}) {
    FX_SetCurrentPartID(part);
    standin::AssignStaffStyle(doc, 1, kSlash, 1, 0, 2, kEnd, part);
    standin::AssignStaffStyle(doc, 1, kSlash, 6, 0, 7, kEnd, part);
    KivStaffStyleAssign assign(1, -1);
    assign.SetStyleId(kSlash);
    assign.SetRange({3, 0}, {5, 4095});  // to the last EDU of measure 5
    ASSERT_EQ(assign.Commit(), 1);
  }
  EXPECT_EQ(standin::StyleAssignments(doc, 1, 0), "1:1/0-2/end 1:6/0-7/end 1:3/0-5/4095");
  EXPECT_EQ(standin::StyleAssignments(doc, 1, 1), "1:1/0-7/end");
  EXPECT_EQ(standin::StyleAssignments(doc, 1, 2), "");
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivStaffStyleAssignTest, CommitsAndDeletesInEveryViewThatShowsTheStaff) {
  standin::Document& doc = Build({1, 2});
  KivStaffStyleAssign assign(1, -1);
  assign.SetStyleId(kRhythm);
  assign.SetRange({2, 0}, {6, kEnd});
  assign.SetAllViews(1);
  ASSERT_EQ(assign.Commit(), 1);
  EXPECT_EQ(FX_GetCurrentPartID(), 0) << "the score is current again";
  EXPECT_EQ(standin::StyleAssignments(doc, 1, 0), "2:2/0-6/end");
  EXPECT_EQ(standin::StyleAssignments(doc, 1, 1), "2:2/0-6/end");
  EXPECT_EQ(standin::StyleAssignments(doc, 1, 2), "") << "part 2 doesn't show staff 1";
  EXPECT_EQ(assign.Inci(), 0);

  KivRegion region = RegionOf(3, 0, 4, kEnd);
  assign.SetRegion(&region);
  ASSERT_EQ(assign.Delete(), 1);
  EXPECT_EQ(standin::StyleAssignments(doc, 1, 0), "2:2/0-2/end 2:5/0-6/end");
  EXPECT_EQ(standin::StyleAssignments(doc, 1, 1), "2:2/0-2/end 2:5/0-6/end");
  EXPECT_EQ(assign.AllViews(), 1);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivStaffStyleAssignTest, TheFiltersChooseWhatCopiesAndClearingsTake) {
  standin::Document& doc = Build();
  standin::AssignStaffStyle(doc, 1, kSlash, 2, 0, 2, kEnd);       // copyable
  standin::AssignStaffStyle(doc, 1, kRhythm, 3, 0, 3, kEnd);      // not copyable
  standin::AssignStaffStyle(doc, 1, kEverything, 4, 0, 4, kEnd);  // overrides everything: never
  const struct {
    uint16_t filter;
    const char* processed;
  } cases[] = {{3, "110"}, {1, "100"}, {2, "010"}, {0, "110"}};
  for (const auto& c : cases) {
    std::string processed;
    for (int16_t inci = 0; inci < 3; ++inci) {
      KivStaffStyleAssign assign(1, inci);
      ASSERT_EQ(assign.Load(), 1);
      assign.SetFilterFlags(c.filter);
      processed += assign.CanBeProcessedByMeasOtherFunctions() ? '1' : '0';
      EXPECT_EQ(assign.SkipAsSource(), processed.back() == '0');
    }
    EXPECT_EQ(processed, c.processed) << c.filter;
  }
  KivStaffStyleAssign missing(1, -1);
  missing.SetStyleId(9);
  EXPECT_EQ(missing.CanBeProcessedByMeasOtherFunctions(), 0);
  EXPECT_NE(PendingText().find("CanBeProcessedByMeasOtherFunctions"), std::string::npos);
  KivException::DiscardPending();

  // A clearing pass over measures 2-4 takes the assignments that start in its cursor's measure: with a style
  // filter only that style's, without one those the filter flags let it process.
  KivRegion region = RegionOf(2, 0, 4, kEnd);
  KivStaffStyleAssign clearing(1, 0, &region);
  clearing.SetStyleFilter(kRhythm);
  region.SetCursor(1, 3, 0);
  ASSERT_EQ(clearing.CleanUpMeasure(KivMeas(3)), 1);
  EXPECT_EQ(standin::StyleAssignments(doc, 1), "1:2/0-2/end 5:4/0-4/end");
  clearing.SetStyleFilter(0);
  region.SetCursor(1, 4, 0);
  ASSERT_EQ(clearing.CleanUpMeasure(KivMeas(4)), 1);
  EXPECT_EQ(standin::StyleAssignments(doc, 1), "1:2/0-2/end 5:4/0-4/end")
      << "a style overriding everything stays";
  region.SetCursor(1, 2, 0);
  ASSERT_EQ(clearing.CleanUpMeasure(KivMeas(2)), 1);
  EXPECT_EQ(standin::StyleAssignments(doc, 1), "5:4/0-4/end");
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivStaffStyleAssignTest, TheStaffAtAPositionHasTheStylesInForce) {
  Build();
  KivStaffStyleAssign slash(1, -1), rhythm(1, -1);
  slash.SetStyleId(kSlash);
  slash.SetRange({2, 1024}, {2, 2047});
  ASSERT_EQ(slash.Commit(), 1);
  rhythm.SetStyleId(kRhythm);
  rhythm.SetRange({3, 0}, {4, kEnd});
  ASSERT_EQ(rhythm.Commit(), 1);
  EXPECT_EQ(StaffFlags(1) & kStaffHasStyleAssigns, kStaffHasStyleAssigns);
  EXPECT_TRUE(slash.MeasHasThisOther(KivMeas(1)));
  EXPECT_FALSE(KivStaffStyleAssign(2, 0).MeasHasThisOther(KivMeas(1)));
  const struct {
    int16_t measure;
    uint32_t position;
    uint16_t notation;
    uint32_t rangeEnd;
  } cases[] = {{2, 0, 0, 1023}, {2, 1024, 1, 2047}, {2, 2048, 0, kEnd}, {3, 0, 5, kEnd}, {5, 0, 0, kEnd}};
  for (const auto& c : cases) {
    const KivStaff at(1, c.measure, c.position);
    EXPECT_EQ(at.Record().notation & kStaffNotationStyle, c.notation) << c.measure << "/" << c.position;
    EXPECT_EQ(at.Record().styleRangeEnd, c.rangeEnd) << c.measure << "/" << c.position;
  }
  // A measure under a style that hides its music counts as empty; one that only shows slashes doesn't.
  EXPECT_TRUE(KivMeas(3).StaffMeasureCountsAsEmpty(1));
  EXPECT_FALSE(KivMeas(2).StaffMeasureCountsAsEmpty(1));
  EXPECT_EQ(PendingText(), "");
}

}  // namespace
