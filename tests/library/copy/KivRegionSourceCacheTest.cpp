// A copy's source cache: the frames, staves and measure durations of a region of one document read once and
// used after another document became current, with the details of its entries and the items of its measures
// in a copy cache.
#include "library/base/KivFx.h"
#include "library/copy/KivEntryDetailsCopy.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/regions/KivRegion.h"
#include "tests/library/copy/EntryDetailsTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_region_source_cache_test {

using kivtest::kAllKinds;
using kivtest::Stored;

class KivRegionSourceCacheTest : public kivtest::EntryDetailsTest {
 protected:
  // The host calls that reading a source would make.
  std::size_t SourceReads() const {
    return CallCount("FX_LoadTGF") + CallCount("FX_GetMeasureDuration") + CallCount("FX_SlotToInst") +
           CallCount("FX_InstToSlot") + CallCount("FX_LoadEData");
  }
};

TEST_F(KivRegionSourceCacheTest, TheCursorReadsTheSourceAfterAnotherDocumentBecameCurrent) {
  // Measure 1 in 4/4, measure 2 in 3/4 (staff 2 in 2/4 of its own), measure 3 in 4/4.
  standin::Document& source = Build(standin::Score()
                                        .Staves(2)
                                        .Measures(3)
                                        .Time(2, 3, 4)
                                        .StaffTime(2, 2, 2, 4)
                                        .Music(2, 1, "2@1 2@2")
                                        .Music(2, 2, "4@3 4@4")
                                        .Music(2, 3, "1@5"));
  // Slots 2 to 1, from the second beat of measure 1 to the end of measure 3.
  EREGION record{0, 2, 1, 1024, 0, 1, 3, KivRegion::kToMeasureEnd};
  KivRegion region;
  region.Assign(&record);
  ASSERT_EQ(region.LoadSourceCache(), 1);
  Build(standin::Score().Staves(1).Measures(1).Time(5, 4));
  ASSERT_NE(FX_GetCurrentEnigmaDocument(), source.Id());

  const std::size_t reads = SourceReads();
  region.SetCursor(2, 1, -1024);
  struct Case {
    int32_t offset;
    uint32_t entry;
    uint16_t measure;
  };
  // Staff 2's second quarter of measure 2 lies at 1536 of the measure's 3072.
  for (const Case& c : {Case{1024, 2, 1}, Case{3072, 3, 2}, Case{3072 + 1536, 4, 2}, Case{6144, 5, 3},
                        Case{-1024, 1, 1}, Case{3072 + 1536, 4, 2}}) {
    const KivEntryPtr entry = region.FindEntryAtOffset(c.offset, 0, 0);
    EXPECT_EQ(entry.EntryNumber(), c.entry) << c.offset;
    EXPECT_EQ(entry.DocumentId(), source.Id()) << c.offset;
    EXPECT_EQ(region.CursorMeasure(), c.measure) << c.offset;
  }
  EXPECT_EQ(region.SlotToInst(2), 2);
  EXPECT_EQ(region.IsTopOrBottomStaff(2, -2), 1);
  EXPECT_EQ(region.SeekCursor(6144 + 4096), 0) << "past the end of the end measure";
  EXPECT_EQ(SourceReads(), reads) << "nothing is read again";
  region.FreeSourceCache();
  EXPECT_EQ(host.Loaded().Count(), 0u);
}

TEST_F(KivRegionSourceCacheTest, TheDetailsOfTheEntriesInsideTheRegionAreCached) {
  kivtest::LeavesUnsoundDocuments(
      "details copied onto an entry whose bits stay in a frame the test doesn't save");
  for (const int32_t start : {0, 512}) {
    SCOPED_TRACE(start);
    standin::Document& target = Rich(false);
    standin::Document& source = Rich();
    // Staff 1, measure 1 from `start`: entry 1 lies at 0.
    EREGION record{0, 1, 1, start, 0, 1, 1, KivRegion::kToMeasureEnd};
    KivRegion region;
    region.Assign(&record);
    KivEnigmaCache cache(source.Id(), 0, 1);
    EXPECT_EQ(region.CacheSourceEntries(kAllKinds, cache), 0) << "no frames cached";
    ASSERT_EQ(region.LoadSourceCache(), 1);
    ASSERT_EQ(region.CacheSourceEntries(kAllKinds, cache), 1) << PendingText();

    host.SetCurrentDocument(target.Id());
    region.SetCursor(1, 1, -start);
    KivEntryPtr from = region.FindEntryAtOffset(-start, 0, 0);
    ASSERT_EQ(from.EntryNumber(), 1u);
    from.SetCache(&cache);
    from.SetRegion(&region);
    KivRegion targetRegion(2, 1);
    KivEntryPtr to(11, 2, 1);
    to.SetRegion(&targetRegion);
    ASSERT_EQ(CopyEntryDetails(to, kEntryDetailArticulations, from, 1, 0, nullptr, nullptr, 0), 1)
        << PendingText();
    EXPECT_EQ(Stored(target, KivTag("MIde"), {11, 0}).empty(), start != 0)
        << "an entry before the region's start is not cached";
    region.FreeSourceCache();
  }
  EXPECT_EQ(PendingText(), "");
}

}  // namespace
