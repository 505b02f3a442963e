// A region's frames: the frame cache, the frame under the cursor, the entry at an offset, and a record's
// measure as a region.
#include "library/base/KivFx.h"
#include "library/entries/KivRegion.h"
#include "library/measures/KivMeas.h"
#include "tests/library/entries/EntryTestSupport.h"

namespace {

using kivtest::EntryTest;

class KivRegionFrames : public EntryTest {};

TEST_F(KivRegionFrames, CachedFramesServeTheCursorWithoutReadingTheDocumentAgain) {
  Build(standin::Score().Staves(2).Measures(2).Music(1, 1, "1@1").Music(2, 2, 2, "2@2 2@3"));
  EREGION record{0, 1, 1, 0, 0, 2, 2, KivRegion::kToMeasureEnd};
  KivRegion region;
  region.Assign(&record);
  ASSERT_EQ(region.CacheFrames(), 1);
  // The region spans two staves by two measures, four cells, but music was put into two of them,
  // so two frames are loaded and not four.
  EXPECT_EQ(host.Loaded().Count(), 2u) << "one frame per cell that holds one";

  region.SetCursor(2, 2, 0);
  KivTGFPtr frame = region.GetCursorFrame(1);
  ASSERT_EQ(frame.EntryCount(), 2);
  EXPECT_EQ(frame.Owns(), 1) << "the caller's own copy";
  EXPECT_EQ(region.GetCursorFrame(0).Frame(), nullptr) << "an empty cell";
  region.SetCursor(3, 1, 0);
  EXPECT_EQ(region.GetCursorFrame(0).Frame(), nullptr) << "out of the region";

  KivRegion copy(region);
  EXPECT_FALSE(copy.HasCachedFrames()) << "a copy leaves the cache behind";
  // The frame taken at the cursor outlives the cache because the caller owns it, so freeing the
  // cache must not touch it.
  region.FreeCachedFrames();
  EXPECT_EQ(host.Loaded().Count(), 1u) << "only the caller's copy is left";
  region.SetCursor(1, 1, 0);
  EXPECT_EQ(region.GetCursorFrame(0).EntryCount(), 1) << "without a cache: from the host";
}

TEST_F(KivRegionFrames, ARegionEndingBeforeItsStartHasNoCells) {
  Build(standin::Score().Staves(2).Measures(2).Music(1, 1, "1"));
  EREGION record{0, 2, 1, 0, 0, 1, 1, KivRegion::kToMeasureEnd};
  KivRegion region;
  region.Assign(&record);
  // Having nothing to cache counts as success, unlike a failed load, so a caller has to ask
  // HasCachedFrames to learn whether a cache exists.
  EXPECT_EQ(region.CacheFrames(), 1);
  EXPECT_FALSE(region.HasCachedFrames());
}

TEST_F(KivRegionFrames, AFrameThatDoesNotLoadLeavesNoCache) {
  Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "1"));
  host.ArmFailure("FX_LoadTGF", 1);
  KivRegion region(1, 1);
  EXPECT_EQ(region.CacheFrames(), 0);
  EXPECT_TRUE(host.Failed());
  EXPECT_FALSE(region.HasCachedFrames());
}

TEST_F(KivRegionFrames, FindsTheEntryAtAnOffsetFromTheRegionsStart) {
  Build(standin::Score().Staves(1).Measures(2).Music(1, 1, "2@1 4@2 g16@3 4@4").Music(1, 2, "^2@5 _4@6 2@7"));
  KivRegion region(1, 2);  // measure 2, its cursor on slot 1
  EXPECT_EQ(region.FindEntryAtOffset(2048, 0, 0).EntryNumber(), 7u);
  EXPECT_EQ(region.FindEntryAtOffset(0, 0, 1).EntryNumber(), 6u) << "the second voice";
  // The offset reaches back over the barline: measure 1 is 4096 long, so -1024 lands on 3072, just
  // after the half and the quarter (2048 + 1024). Grace note 3 and main note 4 both sit there, and
  // the optional fourth argument chooses between them.
  EXPECT_EQ(region.FindEntryAtOffset(-1024, 0, 0).EntryNumber(), 3u) << "the measure before: the first entry";
  EXPECT_EQ(region.FindEntryAtOffset(-1024, 0, 0, 0).EntryNumber(), 4u) << "the main note";
  EXPECT_EQ(region.FindEntryAtOffset(-1024, 0, 0, -256).EntryNumber(), 3u) << "its grace note";
  EXPECT_TRUE(region.FindEntryAtOffset(100, 0, 0).IsEmpty());
  EXPECT_TRUE(region.FindEntryAtOffset(0, 1, 0).IsEmpty()) << "no frame in layer 2";
  EXPECT_EQ(region.CursorValid(), 0) << "the cursor is cleared";
  EXPECT_TRUE(region.FindEntryAtOffset(0, 0, 0).IsEmpty()) << "no cursor";
}

TEST_F(KivRegionFrames, ARecordsMeasureAsARegionOnOneStaff) {
  Build(standin::Score().Staves(3).Measures(6));
  KivMeas measure(5);
  KivRegion region;
  measure.MeasureRegion(region, 2);
  EXPECT_EQ(+region.startMeas, 5);
  EXPECT_EQ(+region.endMeas, 5);
  EXPECT_EQ(+region.startPos, 0);
  EXPECT_EQ(+region.endPos, KivRegion::kToMeasureEnd);
  EXPECT_EQ(+region.startSlot, 2);
  EXPECT_EQ(+region.endSlot, 2);
  EXPECT_EQ(+region.startList, 0);
  host.SetPageView(true);
  measure.MeasureRegion(region, 3);
  EXPECT_EQ(+region.startList, 2) << "in page view the list of the system that holds measure 5";
  EXPECT_EQ(+region.startSlot, 3);
}

}  // namespace

namespace {

TEST_F(KivRegionFrames, TheCursorCarriesAnOffsetAcrossBarlines) {
  Build(standin::Score()
            .Staves(2)
            .Measures(3)
            .Time(2, 3, 4)
            .Music(1, 1, "2@1 2@2")
            .Music(1, 2, "2.@3")
            .Music(1, 3, "4@4 2.@5"));
  // Staff 2 to staff 1 (the slots either way round), from 512 of measure 1 to the end of measure 3.
  EREGION record{0, 2, 1, 512, 0, 1, 3, KivRegion::kToMeasureEnd};
  KivRegion region;
  region.Assign(&record);
  // The region starts at 512, so measure 1 itself begins at -512 on the region's scale. Measure 2
  // follows at -512 + 4096 = 3584 and, being 3/4, lasts 3072, which puts measure 3 at 6656 and the
  // region's end at 10752.
  region.SetCursor(1, 1, -512);
  struct Case {
    int32_t offset;
    uint16_t valid, measure;
    int32_t start;
  };
  for (const Case& c :
       {Case{0, 1, 1, -512}, Case{3583, 1, 1, -512}, Case{3584, 1, 2, 3584}, Case{6655, 1, 2, 3584},
        Case{6656, 1, 3, 6656}, Case{1000, 1, 1, -512}, Case{10752, 0, 0, 0}, Case{-1, 0, 0, 0}}) {
    // A seek past either end clears the cursor, so it is set again before the next case. The case
    // of 1000 after 6656 shows that a valid cursor also moves backwards.
    if (!region.CursorValid()) region.SetCursor(1, 1, -512);
    EXPECT_EQ(region.SeekCursor(c.offset), c.valid) << c.offset;
    EXPECT_EQ(region.CursorMeasure(), c.measure) << c.offset;
    EXPECT_EQ(region.CursorPosition(), c.start) << c.offset;
  }
  region.SetCursor(1, 1, -512);
  EXPECT_EQ(region.FindEntryAtOffset(6656 + 1024, 0, 0).EntryNumber(), 5u) << "two barlines on";
  EXPECT_EQ(region.FindEntryAtOffset(3584, 0, 0).EntryNumber(), 3u);
  region.SetCursor(3, 1, -512);
  EXPECT_EQ(region.AdvanceCursor(), 0) << "a slot outside the region";
  EXPECT_EQ(region.CursorValid(), 0);
}

}  // namespace
