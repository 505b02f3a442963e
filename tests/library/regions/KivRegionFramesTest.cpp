// A region's frames: the frame cache, the frame under the cursor, the entry at an offset, and a record's
// measure as a region.
#include "library/base/KivFx.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"
#include "tests/library/notes/EntryTestSupport.h"

namespace kiv_region_frames_test {

using kivtest::EntryTest;

// Checks how a region finds frames and entries, with and without its frame cache. CacheFrames
// loads the frames of the region's cells, CellIndex gives a cell's place in that order, and the
// cursor (slot, measure and the offset at which that measure starts) selects the cell that
// GetCursorFrame reads. FindEntryAtOffset and SeekCursor move the same cursor along the region's
// time line, so one lookup affects the next, and a lookup past the end clears it until SetCursor
// is called again.
class KivRegionFrames : public EntryTest {};

TEST_F(KivRegionFrames, CachedFramesServeTheCursorWithoutReadingTheDocumentAgain) {
  Build(standin::Score().Staves(2).Measures(2).Music(1, 1, "1@1").Music(2, 2, 2, "2@2 2@3"));
  EREGION record{0, 1, 1, 0, 0, 2, 2, KivRegion::kToMeasureEnd};
  KivRegion region;
  region.Assign(&record);
  ASSERT_EQ(region.CacheFrames(), 1);
  EXPECT_EQ(host.Loaded().Count(), 2u) << "one frame per cell that holds one";

  // SetCursor takes the slot before the measure, whereas CellIndex takes the measure first.
  region.SetCursor(2, 2, 0);
  // Counted after the cache is filled, so a later load would show that the frame did not come from
  // the cache.
  const std::size_t loads = CallCount("FX_LoadTGF");
  KivTGFPtr frame = region.GetCursorFrame(1);
  ASSERT_EQ(frame.EntryCount(), 2);
  EXPECT_EQ(frame.Owns(), 0) << "the cell's frame, shared";
  EXPECT_EQ(CallCount("FX_LoadTGF"), loads);
  EXPECT_EQ(region.GetCursorFrame(0).Frame(), nullptr) << "an empty cell";
  region.SetCursor(3, 1, 0);
  EXPECT_EQ(region.GetCursorFrame(0).Frame(), nullptr) << "out of the region";

  KivRegion copy(region);
  EXPECT_FALSE(copy.HasCachedFrames()) << "a copy leaves the cache behind";
  // The handle shares the cached frame without owning it, so it is emptied before the cache frees
  // that frame.
  frame = KivTGFPtr();
  region.FreeCachedFrames();
  EXPECT_EQ(host.Loaded().Count(), 0u) << "the cache freed its frames";
  region.SetCursor(1, 1, 0);
  EXPECT_EQ(region.GetCursorFrame(0).EntryCount(), 1) << "without a cache: from the host";
  region.SetCursor(1, 2, 0);
  EXPECT_EQ(region.GetCursorFrame(0, 0).Frame(), nullptr) << "no frame where the frame holder names none";
}

TEST_F(KivRegionFrames, CellsGoByMeasureThenSlotThenLayerWhicheverWayTheSlotsAreGiven) {
  Build(standin::Score().Staves(3).Measures(3).Music(1, 2, "1@1").Music(3, 3, 2, "1@2").Music(2, 3, 2, "1@3"));
  // Slots 3 to 1, measures 2-3.
  EREGION record{0, 3, 2, 0, 0, 1, 3, KivRegion::kToMeasureEnd};
  KivRegion region;
  region.Assign(&record);
  const int16_t L = FX_GetMaxLayers();
  struct Case {
    int16_t measure, slot, layer;
    int32_t cell;
  };
  // With slots 1 to 3 and first measure 2, the index is ((measure - 2) x 3 + (slot - 1)) x L +
  // layer. Measure 3, slot 3 and the last layer give (3 + 2) x L + L - 1 = 6L - 1, the last cell.
  // A measure, slot or layer out of range gives -1.
  for (const Case& c : {Case{2, 1, 0, 0}, Case{2, 3, 1, 2 * L + 1}, Case{3, 1, 1, 3 * L + 1},
                        Case{3, 3, int16_t(L - 1), 6 * L - 1}, Case{4, 1, 0, -1}, Case{1, 1, 0, -1},
                        Case{2, 4, 0, -1}, Case{2, 1, L, -1}, Case{2, 1, -1, -1}})
    EXPECT_EQ(region.CellIndex(c.measure, c.slot, c.layer), c.cell) << c.measure << "/" << c.slot << "/" << c.layer;
  ASSERT_EQ(region.CacheFrames(), 1);
  EXPECT_EQ(host.Loaded().Count(), 3u);
  region.SetCursor(3, 3, 0);
  EXPECT_EQ(region.GetCursorFrame(1).EntryCount(), 1);

  // Restricted to layer 2: one cell per measure and slot, found whatever layer is asked for.
  region.RestrictToLayer(1);
  // The layer drops out of the index: (3 - 2) x 3 + (2 - 1) = 4.
  EXPECT_EQ(region.CellIndex(3, 2, 0), 4);
  EXPECT_EQ(region.CellIndex(3, 2, 3), 4);
  // Caching again replaces the earlier set: two frames are loaded afterwards, not the former three
  // plus two.
  ASSERT_EQ(region.CacheFrames(), 1);
  EXPECT_EQ(host.Loaded().Count(), 2u) << "the frames of layer 2 only";
  region.SetCursor(2, 3, 0);
  EXPECT_EQ(region.GetCursorFrame(0).EntryCount(), 1);
  region.SetCursor(1, 2, 0);
  EXPECT_EQ(region.GetCursorFrame(0).Frame(), nullptr) << "measure 2 has nothing in layer 2";
}

TEST_F(KivRegionFrames, ARegionEndingBeforeItsStartHasNoCells) {
  Build(standin::Score().Staves(2).Measures(2).Music(1, 1, "1"));
  EREGION record{0, 1, 2, 0, 0, 1, 1, KivRegion::kToMeasureEnd};
  KivRegion region;
  region.Assign(&record);
  // Having nothing to cache counts as success, so a result of 1 does not promise that a cache
  // exists.
  EXPECT_EQ(region.CacheFrames(), 1);
  EXPECT_FALSE(region.HasCachedFrames());
}

TEST_F(KivRegionFrames, AFrameThatDoesNotLoadLeavesNoCache) {
  Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "1"));
  host.ArmFailure("FX_LoadTGF", 1);
  KivRegion region(1, 1);
  // A refused load gives 0, unlike the region without cells, though neither ends up with a cache.
  EXPECT_EQ(region.CacheFrames(), 0);
  EXPECT_TRUE(host.Failed());
  EXPECT_FALSE(region.HasCachedFrames());
}

TEST_F(KivRegionFrames, FindsTheEntryAtAnOffsetFromTheRegionsStart) {
  Build(standin::Score().Staves(1).Measures(2).Music(1, 1, "2@1 4@2 g16@3 4@4").Music(1, 2, "^2@5 _4@6 2@7"));
  KivRegion region(1, 2);  // measure 2, its cursor on slot 1
  // Offsets count from the start of measure 2, where the cursor stands. The arguments after the
  // offset are the layer and the voice, both from 0, then the grace note offset.
  EXPECT_EQ(region.FindEntryAtOffset(2048, 0, 0).EntryNumber(), 7u);
  EXPECT_EQ(region.FindEntryAtOffset(0, 0, 1).EntryNumber(), 6u) << "the second voice";
  // -1024 is position 4096 - 1024 = 3072 of measure 1, which the grace note 3 and its main note 4
  // share. Without a grace offset the first of them is found; 0 and -256 tell them apart.
  EXPECT_EQ(region.FindEntryAtOffset(-1024, 0, 0).EntryNumber(), 3u) << "the measure before: the first entry";
  EXPECT_EQ(region.FindEntryAtOffset(-1024, 0, 0, 0).EntryNumber(), 4u) << "the main note";
  EXPECT_EQ(region.FindEntryAtOffset(-1024, 0, 0, -256).EntryNumber(), 3u) << "its grace note";
  // An entry has to start exactly at the offset; the half note sounding at 100 is not returned.
  EXPECT_TRUE(region.FindEntryAtOffset(100, 0, 0).IsEmpty());
  EXPECT_TRUE(region.FindEntryAtOffset(0, 1, 0).IsEmpty()) << "no frame in layer 2";
  EXPECT_EQ(region.CursorValid(), 1) << "a measure without a frame leaves the cursor on it";
  EXPECT_TRUE(region.FindEntryAtOffset(4096, 0, 0).IsEmpty()) << "past the end measure";
  EXPECT_EQ(region.CursorValid(), 0) << "the cursor is cleared";
  // Offset 0 found entry 6 earlier, but the lookup past the end took the cursor away.
  EXPECT_TRUE(region.FindEntryAtOffset(0, 0, 0).IsEmpty()) << "no cursor";
}

TEST_F(KivRegionFrames, InsideOnlyGivesNoEntryOutsideTheRegionsTime) {
  Build(standin::Score().Staves(2).Measures(2).Music(1, 1, "4@1 4@2 4@3 4@4").Music(1, 2, "4@5 4@6 4@7 4@8"));
  // Staff 1 from the second beat of measure 1 to the first beat of measure 2.
  EREGION record{0, 1, 1, 1024, 0, 1, 2, 1023};
  KivRegion region;
  region.Assign(&record);
  struct Case {
    int32_t offset;
    uint32_t any, inside;  // the entry found without and with insideOnly (0: none)
  };
  // Offset 0 is position 1024 of measure 1, so measure 2 starts at 3072 and the region ends at
  // 3072 + 1023 = 4095. Entry 1 at -1024 and entry 6 at 4096 therefore exist but lie outside.
  for (const Case& c : {Case{-1024, 1, 0}, Case{0, 2, 2}, Case{2048, 4, 4}, Case{3072, 5, 5}, Case{4096, 6, 0}}) {
    // The lookups move the cursor, so each case puts it back on measure 1, which starts 1024
    // before the region does.
    region.SetCursor(1, 1, -1024);
    EXPECT_EQ(region.FindEntryAtOffset(c.offset, 0, 0).EntryNumber(), c.any) << c.offset;
    EXPECT_EQ(region.FindEntryAtOffset(c.offset, 0, 0, KivTGFPtr::kAnyGraceOffset, 1).EntryNumber(), c.inside)
        << c.offset;
  }
}

TEST_F(KivRegionFrames, AWalkForwardMovesTheCursorOnWithoutStartingAgain) {
  standin::Score score;
  score.Staves(1).Measures(12);
  for (int measure = 1; measure <= 12; ++measure) score.Music(1, measure, "1@" + std::to_string(measure));
  Build(score);
  KivRegion region(1, 1);
  region.endMeas = 12;
  region.SetCursor(1, 1, 0);
  // The limit below is 48 calls. A cursor that started again for each lookup would pass 0 + 1 +
  // ... + 11 = 66 measures and exceed it even with one call for each.
  const std::size_t before = CallCount("FX_GetMeasureDuration");
  for (uint32_t measure = 1; measure <= 12; ++measure)
    ASSERT_EQ(region.FindEntryAtOffset(static_cast<int32_t>(measure - 1) * 4096, 0, 0).EntryNumber(), measure);
  // Each frame asks for its two durations; the cursor asks at most twice for each measure it passes.
  EXPECT_LE(CallCount("FX_GetMeasureDuration") - before, 4u * 12);
}

TEST_F(KivRegionFrames, ARecordsMeasureAsARegionOnOneStaff) {
  Build(standin::Score().Staves(3).Measures(6));
  KivMeas measure(5);
  KivRegion region;
  measure.MeasureRegion(region, 2);
  // The unary plus hands the macro a copy of the value instead of a reference to the record's
  // field.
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

namespace kiv_region_frames_test {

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
  // The region starts at 512 in measure 1, so that measure starts at -512 and offset 0 is the
  // region's start.
  region.SetCursor(1, 1, -512);
  struct Case {
    int32_t offset;
    uint16_t valid, measure;
    int32_t start;
  };
  // The measures last 4096, 3072 and 4096, so they start at -512, 3584 and 6656, and the region
  // ends at 10752, which is already outside. Going from 6656 to 1000 moves the cursor back. -1
  // lies within measure 1 but before the region's start, so it clears the cursor.
  for (const Case& c :
       {Case{0, 1, 1, -512}, Case{3583, 1, 1, -512}, Case{3584, 1, 2, 3584}, Case{6655, 1, 2, 3584},
        Case{6656, 1, 3, 6656}, Case{1000, 1, 1, -512}, Case{10752, 0, 0, 0}, Case{-1, 0, 0, 0}}) {
    // A refused offset clears the cursor; otherwise each case goes on from where the one before it
    // stopped.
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
  // Adding the measure's 4096 to this start would overflow an int32_t.
  region.SetCursor(1, 1, INT32_MAX - 10);
  EXPECT_EQ(region.AdvanceCursor(), 1);
  EXPECT_EQ(region.CursorPosition(), INT32_MAX) << "the offset stops at the largest position";
}

}  // namespace
