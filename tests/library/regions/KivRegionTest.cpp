// Regions over the stand-in's music documents: construction, slots and staves, durations, end points,
// moves onto a target, other staff lists and the host's selection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/measures/KivMultimeasureRest.h"
#include "library/regions/KivRegion.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/Staves.h"
#include "tests/support/TestModules.h"

namespace kiv_region_test {

// A marker for "up to the end of the measure", whatever its length; code that does arithmetic on
// positions must resolve it to the measure's duration first.
constexpr int32_t kEnd = KivRegion::kToMeasureEnd;

// The region's record as text: "list 0 slots 1-3 measures 2.0-3.end".
std::string Text(const KivRegion& region) {
  auto position = [](int32_t p) { return p == kEnd ? std::string("end") : std::to_string(p); };
  // The end list is written only when it differs from the start list, as in "list 0/7", so a
  // region whose two ends disagree cannot pass for an ordinary one.
  return "list " + std::to_string(region.startList) +
         (region.endList != region.startList ? "/" + std::to_string(region.endList) : std::string()) +
         " slots " + std::to_string(region.startSlot) + "-" + std::to_string(region.endSlot) + " measures " +
         std::to_string(region.startMeas) + "." + position(region.startPos) + "-" +
         std::to_string(region.endMeas) + "." + position(region.endPos);
}

// Each test gets a fresh host, but the pending exception is reached through static calls and does
// not go away with it. TearDown discards it, since an error provoked in one test would otherwise
// show up in the next.
class KivRegionTest : public testing::Test {
 protected:
  void TearDown() override {
    KivException::DiscardPending();
  }
  std::string PendingText() const {
    const KivException* pending = KivException::Pending();
    return pending ? std::string(pending->MessageText().Text()) : std::string();
  }

  standin::Host host;
};

TEST_F(KivRegionTest, ConstructionFindsTheStaffsSlots) {
  standin::Document& doc = standin::Score().Staves(3).Measures(4).Build(host);
  // Staff 3 is in slot 1 and staff 1 in slot 2, so staff numbers and slots differ and a mix-up of
  // the two shows.
  standin::SetStaffList(doc, 7, {3, 1});
  // Must come before the regions are built, because a region keeps the view it finds at
  // construction.
  host.SetPageView(true);
  const KivRegion staffMeasure(2, 3);
  EXPECT_EQ(Text(staffMeasure), "list 0 slots 2-2 measures 3.0-3.end");
  EXPECT_EQ(staffMeasure.CursorValid(), 1);
  EXPECT_EQ(staffMeasure.CursorSlot(), 2);
  EXPECT_EQ(staffMeasure.CursorMeasure(), 3);
  EXPECT_EQ(staffMeasure.DocumentId(), doc.Id());
  EXPECT_EQ(staffMeasure.PageView(), 1) << "the window's view at construction";
  EXPECT_EQ(Text(KivRegion(0, 3)), "list 0 slots 1-3 measures 3.0-3.end") << "staff 0: every slot";
  EXPECT_EQ(Text(KivRegion(9, 3)), "list 0 slots 1-3 measures 3.0-3.end") << "a staff not in the list";
  // Staff 1 is the second entry of list 7, hence slot 2. Both ends fall on the same point, and
  // unlike the staff and measure constructor this one leaves the cursor invalid.
  const KivRegion position(1, 7, 2, 512);
  EXPECT_EQ(Text(position), "list 7 slots 2-2 measures 2.512-2.512");
  EXPECT_EQ(position.CursorValid(), 0);
  KivRegion range;
  // The staff is looked up in the given list: staff 3 is the first entry of list 7, which gives
  // slot 1.
  range.SetToStaffRange(3, 7, {1, 100, 4, 200});
  EXPECT_EQ(Text(range), "list 7 slots 1-1 measures 1.100-4.200");
}

TEST_F(KivRegionTest, SlotsAndStavesComeFromTheStaffListOrItsCache) {
  standin::Document& doc = standin::Score().Staves(3).Measures(1).Build(host);
  standin::SetStaffList(doc, 7, {3, 1});
  KivRegion region(1, 7, 1, 0);
  // The same lookups run twice, first answered by the host and then by the region's cache, and
  // must agree.
  for (const bool cached : {false, true}) {
    if (cached) region.CacheStaffList();
    // Cleared after the cache is filled, so that only calls made by the lookups themselves are
    // counted.
    host.ClearCalls();
    EXPECT_EQ(region.SlotToInst(1), 3);
    EXPECT_EQ(region.SlotToInst(2), 1);
    // A slot past the end of the list and a staff missing from it both answer 0, which is never a
    // valid slot or staff here.
    EXPECT_EQ(region.SlotToInst(3), 0);
    EXPECT_EQ(region.InstToSlot(1), 2);
    EXPECT_EQ(region.InstToSlot(2), 0);
    EXPECT_EQ(region.LastSlot(), 2);
    // The second argument picks the side: -1 asks for the top staff, -2 for the bottom one. Staff
    // 3 is in the first slot and staff 1 in the last.
    EXPECT_EQ(region.IsTopOrBottomStaff(3, -1), 1);
    EXPECT_EQ(region.IsTopOrBottomStaff(1, -2), 1);
    EXPECT_EQ(region.IsTopOrBottomStaff(1, -1), 0);
    EXPECT_EQ(region.IsTopOrBottomStaff(3, 5), 0) << "neither top nor bottom asked";
    // With the cache neither host function may be called; without it at least one of them must
    // have been.
    EXPECT_EQ(host.CallsOf("FX_SlotToInst").empty() && host.CallsOf("FX_InstToSlot").empty(), cached);
  }
}

TEST_F(KivRegionTest, TheHostsSelectionAndWholeDocument) {
  standin::Document& doc = standin::Score().Staves(3).Measures(4).Build(host);
  EREGION selected{};
  EXPECT_EQ(GetSelectedRegion(&selected), 0) << "nothing selected";
  EREGION whole{};
  GetDocumentRegion(&whole);
  EXPECT_EQ(whole.endMeas, 4);
  EXPECT_EQ(whole.endSlot, 3);
  // Fields run list, slot, measure, position, first for the start and then for the end: slot 2 at
  // 2.512 to slot 3 at the end of measure 3.
  const EREGION selection{0, 2, 2, 512, 0, 3, 3, kEnd};
  doc.Select(selection);
  EXPECT_EQ(GetSelectedRegion(&selected), 1);
  EXPECT_EQ(std::memcmp(&selected, &selection, sizeof selection), 0);
}

TEST_F(KivRegionTest, ARebeamRunsInTheRegionsDocument) {
  standin::Document& doc = standin::Score().Measures(1).Time(3, 4).Music(1, 1, "8 8 8 8 8 8").Build(host);
  const EREGION whole = standin::WholeDocumentRegion(doc);
  KivRegion region;
  region.Assign(&whole);
  // Built last, so this is the current document while the region still belongs to the first. Its
  // music is identical, so one text taken beforehand serves to check both.
  standin::Document& other = standin::Score().Measures(1).Time(3, 4).Music(1, 1, "8 8 8 8 8 8").Build(host);
  const std::string before = kivtest::FrameMusic(doc, 1, 1, 0);
  ASSERT_EQ(RebeamRegion(region), 1);
  EXPECT_NE(kivtest::FrameMusic(doc, 1, 1, 0), before) << "beamed by the beat";
  EXPECT_EQ(kivtest::FrameMusic(other, 1, 1, 0), before) << "the current document is not the region's";
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), other.Id());
  ASSERT_EQ(host.Rebeams().size(), 1u);
  // The host must receive the region's record byte for byte, not one narrowed or rebuilt on the
  // way.
  EXPECT_EQ(std::memcmp(&host.Rebeams()[0], &whole, sizeof whole), 0);
}

// Assignment between regions carries over the ends, the cursor state and the layer restriction.
// Assign from a record takes the ends alone and resets the rest, and a null record leaves all ends
// at zero.
TEST_F(KivRegionTest, ACopyTakesTheRegionWithoutItsCachesAndAssignStartsAfresh) {
  standin::Score().Staves(3).Measures(2).Build(host);
  KivRegion region(2, 1);
  region.CacheStaffList();
  region.RestrictToLayer(2);
  KivRegion copy;
  copy = region;
  EXPECT_EQ(Text(copy), Text(region));
  EXPECT_EQ(copy.CursorValid(), 1);
  EXPECT_EQ(copy.LayerRestricted(), 1);
  EXPECT_EQ(copy.Layer(), 2);
  host.ClearCalls();
  EXPECT_EQ(copy.SlotToInst(3), 3);
  // The source had its staff list cached, so a single host call here shows that the copy had to
  // look the slot up itself.
  EXPECT_EQ(host.CallsOf("FX_SlotToInst").size(), 1u) << "the staff list is not copied";

  const EREGION record{0, 1, 2, 10, 0, 3, 2, 20};
  copy.Assign(&record);
  EXPECT_EQ(Text(copy), "list 0 slots 1-3 measures 2.10-2.20");
  EXPECT_EQ(copy.CursorValid(), 0);
  EXPECT_EQ(copy.LayerRestricted(), 0);
  copy.Assign(nullptr);
  EXPECT_EQ(Text(copy), "list 0 slots 0-0 measures 0.0-0.0");
}

// The measures differ in length so that using a neighbour's duration gives a visibly wrong number.
// Counted from the start of the document they begin at 0, 4096, 7168 and 9216, and the whole lasts
// 13312 EDU.
class KivRegionDurations : public KivRegionTest {
 protected:
  // Measures of 4096, 3072, 2048 and 4096 EDU.
  standin::Document& doc =
      standin::Score().Staves(2).Measures(4).Time(4, 4).Time(2, 3, 4).Time(3, 2, 4).Build(host);
};

// End positions are inclusive: 1000 to 1999 lasts 1000 EDU. From 1.1024 to 3.511 the parts are
// 4096 - 1024 = 3072, the full 3072 of measure 2, and 512 for positions 0 to 511, together 6656. A
// start after its end gives 0, not a negative duration.
TEST_F(KivRegionDurations, EachMeasureCoversWhatLiesBetweenTheEnds) {
  struct Case {
    KivRegion::Range range;
    std::vector<int32_t> durations;  // measures 1 to 4
    int64_t total;
  };
  const Case cases[] = {
      {{2, 0, 2, kEnd}, {0, 3072, 0, 0}, 3072},        {{2, 1000, 2, kEnd}, {0, 2072, 0, 0}, 2072},
      {{2, 1000, 2, 1999}, {0, 1000, 0, 0}, 1000},     {{2, 3000, 2, 1999}, {0, 0, 0, 0}, 0},
      {{1, 1024, 3, 511}, {3072, 3072, 512, 0}, 6656}, {{1, 0, 4, kEnd}, {4096, 3072, 2048, 4096}, 13312},
  };
  for (const Case& c : cases) {
    KivRegion region;
    region.SetToStaffRange(0, 0, c.range);
    for (uint16_t m = 1; m <= 4; ++m) {
      // Only measures within the range are asked; the zeros in the table outside it are fillers
      // and are not checked.
      if (m < c.range.startMeasure || m > c.range.endMeasure) continue;
      EXPECT_EQ(region.DurationInMeasure(m), c.durations[m - 1]) << Text(region) << " measure " << m;
    }
    EXPECT_EQ(region.TotalDuration(), c.total) << Text(region);
  }
  KivRegion cached;
  cached.SetToStaffRange(0, 0, {1, 0, 4, kEnd});
  cached.CacheMeasureDurations();
  // Filling the cache may ask the host, so the record of calls is emptied before the total is
  // taken.
  host.ClearCalls();
  EXPECT_EQ(cached.TotalDuration(), 13312);
  EXPECT_TRUE(host.CallsOf("FX_GetMeasureDuration").empty()) << "the durations are kept";
}

// A position too large gives up the duration of each measure it passes, and a negative one gains
// the duration of each measure it enters. From measure 3, -5000 + 3072 = -1928 in measure 2, then
// + 4096 = 2168 in measure 1.
TEST_F(KivRegionDurations, EndPointsAreBroughtIntoTheMeasureThatHoldsThem) {
  struct Case {
    const char* what;
    uint16_t measure;
    int32_t position;
    // atEnd lets a position equal to the duration stay in its measure instead of becoming 0 of the
    // next. mayStepBack pulls a point outside the document to its nearest valid position: 4.5000
    // becomes 4.4095 and 1.-10 becomes 1.0.
    uint16_t atEnd, mayStepBack;
    uint16_t answer;
    uint16_t measureAfter;
    int32_t positionAfter;
  };
  const Case cases[] = {
      {"inside", 2, 100, 0, 0, 1, 2, 100},
      {"one and a half measures on", 1, 4096 + 1536, 0, 0, 1, 2, 1536},
      {"across measures of different lengths", 1, 4096 + 3072 + 2048 + 10, 0, 0, 1, 4, 10},
      {"the end of a measure is the next one's start", 1, 4096, 0, 0, 1, 2, 0},
      {"or its end, when allowed", 1, 4096, 1, 0, 1, 1, 4096},
      {"back into a longer measure: its own duration counts", 2, -100, 0, 0, 1, 1, 3996},
      {"back over two measures", 3, -5000, 0, 0, 1, 1, 4096 + 3072 - 5000},
      {"past the last measure", 4, 5000, 0, 0, 0, 4, 5000},
      {"past the last measure, stepping back", 4, 5000, 0, 1, 1, 4, 4095},
      {"before the first measure", 1, -10, 0, 0, 0, 1, -10},
      {"before the first measure, stepping back", 1, -10, 0, 1, 1, 1, 0},
  };
  const KivRegion region;
  for (const Case& c : cases) {
    KivRegion::Endpoint point{0, 1, c.measure, c.position};
    EXPECT_EQ(region.NormalizeEndpoint(point, c.atEnd, c.mayStepBack), c.answer) << c.what;
    EXPECT_EQ(point.measure, c.measureAfter) << c.what;
    EXPECT_EQ(point.position, c.positionAfter) << c.what;
  }
  // A point that cannot be placed is reported by the answer 0 and left as it was; it does not
  // raise an error.
  EXPECT_FALSE(KivException::IsPending()) << PendingText();
}

TEST_F(KivRegionDurations, BothEndsMoveOnlyWhenBothCan) {
  KivRegion region;
  // The start alone could move to 2.904, but 9000 lies beyond the 4096 EDU of the last measure.
  // One failing end must keep the other from being written, or the region would be half converted.
  region.SetToStaffRange(0, 0, {1, 5000, 4, 9000});
  EXPECT_EQ(region.NormalizeEndpoints(0, 0, 0), 0);
  EXPECT_EQ(Text(region), "list 0 slots 1-2 measures 1.5000-4.9000") << "nothing written";
  // Now both fit: 5000 - 4096 = 904 in measure 2, and 3000 - 2048 = 952 in measure 4.
  region.SetToStaffRange(0, 0, {1, 5000, 3, 3000});
  EXPECT_EQ(region.NormalizeEndpoints(0, 1, 0), 1);
  EXPECT_EQ(Text(region), "list 0 slots 1-2 measures 2.904-4.952");
}

// Measure 2 lasts 3072 EDU, so 3071 is the last start accepted. A refused position leaves the
// former one in place without any answer to the caller.
TEST_F(KivRegionDurations, TheStartPositionIsTakenOnlyInsideTheStartMeasure) {
  KivRegion region(0, 2);
  region.SetStartPosition(3071, 0);
  EXPECT_EQ(int32_t{region.startPos}, 3071);
  region.SetStartPosition(3072, 0);
  EXPECT_EQ(int32_t{region.startPos}, 3071) << "beyond the measure";
  // Start and end share measure 2, so a start of 2000 would now fall behind the end at 1000
  // although it lies inside the measure.
  region.endPos = 1000;
  region.SetStartPosition(2000, 0);
  EXPECT_EQ(int32_t{region.startPos}, 3071) << "beyond the end of a one-measure region";
}

TEST_F(KivRegionDurations, ARegionMovesOntoATargetKeepingItsSlotsAndItsTime) {
  // The target: six staves, measures of 4096 EDU, and a list 9 of its own.
  standin::Document& target = standin::Score().Staves(6).Measures(8).Build(host);
  standin::SetStaffList(target, 9, {6, 5, 4, 3, 2, 1});
  // Building the target made it current; the source is made current again so the last check can
  // tell whether the move restores it.
  host.SetCurrentDocument(doc.Id());
  KivRegion region;
  region.SetToStaffRange(0, 0, {1, 0, 3, kEnd});  // slots 1-2, 9216 EDU
  // Had these durations survived the move, measures 2 and 3 of the target would count as 3072 and
  // 2048 EDU instead of 4096 each, and the end would land too late.
  region.CacheMeasureDurations();                 // the source's: not the target's
  EXPECT_EQ(region.MoveToTarget({target.Id(), 9, 5, 2}, 1024, 0), 1);
  // 1024 + 9216 = 10240 EDU from the start of measure 2; less two measures of 4096 that is 2048 in
  // measure 4, and the inclusive end is one before it. The two slots keep their distance, so 1-2
  // become 5-6.
  EXPECT_EQ(Text(region), "list 9 slots 5-6 measures 2.1024-4.2047") << "9216 EDU from measure 2, 1024";
  EXPECT_EQ(region.DocumentId(), target.Id());
  EXPECT_EQ(host.CurrentDocumentId(), doc.Id()) << "the current document is current again";

  // All three moves below are refused, and a refusal must leave the ends and the document
  // untouched, so one copy can serve for them all.
  KivRegion tooLow = region;
  EXPECT_EQ(tooLow.MoveToTarget({doc.Id(), 0, 2, 1}, 0, 0), 0) << "the source document has two slots only";
  EXPECT_EQ(Text(tooLow), Text(region));
  EXPECT_EQ(tooLow.MoveToTarget({doc.Id(), 0, 0, 1}, 0, 0), 0) << "no slot 0";
  // The time to place is still 9216 EDU, but only the 4096 of measure 4 remain.
  EXPECT_EQ(tooLow.MoveToTarget({doc.Id(), 0, 1, 4}, 0, 0), 0) << "past the last measure";
  EXPECT_EQ(Text(tooLow), Text(region)) << "unchanged";
  EXPECT_EQ(tooLow.DocumentId(), target.Id());
}

TEST_F(KivRegionTest, ARegionIsReExpressedInAnotherStaffList) {
  standin::Document& doc = standin::Score().Staves(3).Measures(1).Build(host);
  standin::SetStaffList(doc, 7, {3, 1});
  KivRegion region;
  region.SetToStaffRange(0, 0, {1, 0, 1, kEnd});
  region.startSlot = 1;
  region.endSlot = 3;
  // Each end is translated by its staff: staff 1 is in slot 2 of list 7 and staff 3 in slot 1. The
  // ends are not put in order afterwards, so the start slot can be greater than the end slot.
  region.ChangeToIUList(7);
  EXPECT_EQ(Text(region), "list 7 slots 2-1 measures 1.0-1.end");
  EXPECT_FALSE(KivException::IsPending());

  // This also puts the region back in list 0. Staff 2 has no slot in list 7, so the region falls
  // back to the whole list and leaves an error pending instead of throwing.
  region.SetToStaffRange(2, 0, {1, 0, 1, kEnd});
  region.ChangeToIUList(7);
  EXPECT_EQ(Text(region), "list 7 slots 1-2 measures 1.0-1.end")
      << "staff 2 is not there: slot 1, the last slot";
  EXPECT_EQ(
      PendingText(),
      "Internal Application Error at void __cdecl KivRegion::ChangeToIUList(const int)->New first slot is "
      "zero.");
}

TEST_F(KivRegionTest, TheHostShowsTheRegionAndSelectsIt) {
  standin::Document& doc = standin::Score().Staves(3).Measures(4).Build(host);
  for (const bool pageView : {false, true}) {
    host.SetPageView(pageView);
    // Each pass counts its own scrolls, so those of the previous view have to go first.
    host.Scrolls().clear();
    KivRegion region;
    region.SetToStaffRange(2, 0, {3, 0, 4, kEnd});
    region.ShowInHost(pageView ? 1 : 0);
    ASSERT_EQ(host.Scrolls().size(), pageView ? 1u : 2u) << "scroll view scrolls twice";
    EXPECT_EQ(host.Scrolls()[0].measure, 3);
    EXPECT_EQ(host.Scrolls()[0].staff, 2);
  }
  ASSERT_TRUE(doc.Selection());
  const EREGION selected = *doc.Selection();
  EXPECT_EQ(selected.startSlot, 2);
  EXPECT_EQ(selected.endMeas, 4);
}

// The second document is built last and is therefore current. Questions put to the first through
// its id must be answered from it, 3072 EDU being its 3/4 measure, and must leave the second one
// current.
TEST_F(KivRegionTest, AnotherDocumentIsAskedAndTheCurrentOneKept) {
  standin::Document& first = standin::Score().Staves(1).Measures(3).Time(3, 4).Build(host);
  standin::Document& second = standin::Score().Staves(1).Measures(5).Build(host);
  const KivDoc other(first.Id());
  EXPECT_EQ(other.LastMeasure(), 3);
  EXPECT_EQ(other.GetMeasureDuration(2, 0), 3072);
  EXPECT_EQ(host.CurrentDocumentId(), second.Id());
  EXPECT_EQ(KivDoc(second.Id()).LastMeasure(), 5);
}

// The rest starts at measure 3 and its end measure is not part of it, so an end of 6 spans 6 - 3 =
// 3 measures: enough for a threshold of 3, too few for 4. The second case also shows that the
// record kept by the first is removed, not merely left unsaved.
TEST_F(KivRegionTest, AMeasureItemIsCommittedOnlyWhileItsSpanReachesItsThreshold) {
  standin::Score().Staves(1).Measures(8).Build(host);
  KivRegion region;
  struct Case {
    uint16_t end;
    int16_t threshold;
    bool kept;
  };
  for (const Case c : {Case{6, 3, true}, Case{6, 4, false}, Case{5, 1, true}}) {
    KivMultimeasureRest rest(3);
    rest.Load();
    rest.Record().endMeasure = c.end;
    rest.Record().threshold = c.threshold;
    // The answer is 1 whether the item is stored or dropped, so the outcome can be seen only by
    // loading it again into a new object.
    EXPECT_EQ(region.CommitMeasureItem(rest), 1);
    KivMultimeasureRest stored(3);
    EXPECT_EQ(stored.Load(), c.kept ? 1 : 0) << c.end << " " << c.threshold;
  }
}

}  // namespace
