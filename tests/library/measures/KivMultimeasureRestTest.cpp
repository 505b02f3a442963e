// Multimeasure rests: the room a committed rest makes among its neighbours, the threshold rule, the measures
// a rest covers, and a rest copied to another measure or document.
#include "library/measures/KivMultimeasureRest.h"

#include <array>
#include <string>
#include <vector>

#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_multimeasure_rest_test {

using standin::MultimeasureRests;
using standin::PutMultimeasureRest;

// Tests which measures a multimeasure rest covers and how committing or copying one changes the
// rests around it. Most tests put older rests into a fresh document, commit or copy a rest through
// KivMultimeasureRest, and compare the result as a string from MultimeasureRests. An end measure
// is the first measure after the rest, while those strings show the last one covered: a rest from
// 5 with end 9 reads "5-8". Copies between documents go through a KivEnigmaCache filled while the
// source document is still the current one.
class KivMultimeasureRestTest : public kivtest::RecordTest {
 protected:
  // Reads the stored record, not a rest object, so it shows what a commit wrote. A rest must start
  // at the given measure, since the result is dereferenced unchecked.
  static int16_t StoredThreshold(const standin::Document& doc, int16_t first) {
    return standin::ReadRecord<EDTMultimeasureRest>(doc.Records(), standin::tags::kMultimeasureRest,
                                                    standin::RecordKey{first, -1, 0})
        ->threshold;
  }
  // A region of the current document over whole measures of one staff slot, its cursor on its first one.
  static KivRegion Measures(uint16_t first, uint16_t last, uint16_t slot = 1) {
    KivRegion region;
    const EREGION record{0, slot, first, 0, 0, slot, last, KivRegion::kToMeasureEnd};
    region.Assign(&record);
    // The cursor decides where a copied rest lands, so a region meant as a target needs it on the
    // right measure.
    region.SetCursor(slot, first, 0);
    return region;
  }
};

TEST_F(KivMultimeasureRestTest, ACommittedRestMakesRoomAmongItsNeighbours) {
  // The new rest is 5-8 in every case. Splitting 3-10 around it leaves 3-4 and 9-10, two measures
  // each: threshold 2 keeps them, threshold 3 removes both. A rest at 8 reaching to 12 is moved to
  // start at 9, but in the split case the remainder 9-11 already stands there, so the rest at 7
  // goes entirely.
  const struct {
    const char* what;
    std::vector<std::array<int16_t, 3>> before;  // first, end, threshold
    std::string after;
  } cases[] = {
      {"an older rest around it is split", {{3, 11, 2}}, "3-4 5-8 9-10"},
      {"its parts go when their count is below the threshold", {{3, 11, 3}}, "5-8"},
      {"a rest reaching in from before ends before it", {{2, 7, 0}}, "2-4 5-8"},
      {"rests starting within it go, one reaching beyond starts after it",
       {{6, 8, 0}, {8, 13, 0}},
       "5-8 9-12"},
      {"after a split, every rest starting within it goes", {{1, 12, 0}, {7, 14, 0}}, "1-4 5-8 9-11"},
      {"rests before and after are left alone", {{1, 5, 0}, {9, 12, 0}}, "1-4 5-8 9-11"},
  };
  for (const auto& c : cases) {
    standin::Document& doc = standin::Score().Measures(16).Build(host);
    for (const auto& r : c.before)
      PutMultimeasureRest(doc, static_cast<uint16_t>(r[0]), static_cast<uint16_t>(r[1]), r[2]);
    KivRegion region = Measures(5, 8);
    KivMultimeasureRest rest(5, &region);
    // No case has an older rest starting at 5, so there is no record to load and the result is not
    // checked.
    rest.Load();
    rest.SetEndMeasure(9);
    ASSERT_EQ(rest.Commit(), 1) << c.what;
    EXPECT_EQ(MultimeasureRests(doc), c.after) << c.what;
  }
}

TEST_F(KivMultimeasureRestTest, TheRestsOwnRecordIsNoNeighbour) {
  standin::Document& doc = standin::Score().Measures(12).Build(host);
  PutMultimeasureRest(doc, 5, 7);
  PutMultimeasureRest(doc, 7, 8);
  KivRegion region = Measures(5, 8);
  KivMultimeasureRest rest(5, &region);
  ASSERT_EQ(rest.Load(), 1);
  // Changes the object only; the stored record still reads 5-6 until the commit at the end of the
  // test.
  rest.SetEndMeasure(9);
  KivRegion covered;
  // The result tells whether any neighbour changed. The rest's own record at 5 also starts within
  // the region but has to be left alone.
  EXPECT_TRUE(rest.AdjustNeighbours(rest.GetRegion(covered)));
  EXPECT_EQ(MultimeasureRests(doc), "5-6") << "the rest at 7 went; the rest's own record stays";
  EXPECT_FALSE(rest.AdjustNeighbours(covered)) << "nothing else to change";
  EXPECT_EQ(MultimeasureRests(doc), "5-6");
  ASSERT_EQ(rest.Commit(), 1);
  EXPECT_EQ(MultimeasureRests(doc), "5-8");
}

TEST_F(KivMultimeasureRestTest, TheThresholdRule) {
  standin::Document& doc = standin::Score().Measures(12).Build(host);
  PutMultimeasureRest(doc, 3, 8, 4);
  PutMultimeasureRest(doc, 9, 12, 9);
  KivMultimeasureRest kept(3);
  ASSERT_EQ(kept.Load(), 1);
  EXPECT_EQ(kept.ThresholdExceeded(), 0);
  // The rest shrinks from five measures to two, so its threshold of 4, which the count had met at
  // load, is lowered to 2 on commit.
  kept.SetEndMeasure(5);
  ASSERT_EQ(kept.Commit(), 1);
  EXPECT_EQ(StoredThreshold(doc, 3), 2) << "kept at or below the rest's count";
  // Three measures against a threshold of 9: already above the count when loaded, so the commit
  // doesn't lower it.
  KivMultimeasureRest above(9);
  ASSERT_EQ(above.Load(), 1);
  EXPECT_EQ(above.ThresholdExceeded(), 1);
  ASSERT_EQ(above.Commit(), 1);
  EXPECT_EQ(StoredThreshold(doc, 9), 9) << "above the count at load, it stays";

  KivMultimeasureRest none(6);
  // An end equal to the first measure covers nothing, and the commit refuses it with a pending
  // error.
  none.SetEndMeasure(6);
  EXPECT_EQ(none.Commit(), 0) << "a rest of no measures";
  EXPECT_NE(PendingText(), "");
  KivException::DiscardPending();
  EXPECT_EQ(MultimeasureRests(doc), "3-4 9-11");

  // A rest read by a walk, forward or back, keeps a threshold that was above its count too.
  KivMultimeasureRest walked(3);
  ASSERT_EQ(walked.LoadNext(), 1);
  ASSERT_EQ(walked.FirstMeasure(), 9);
  ASSERT_EQ(walked.Commit(), 1);
  EXPECT_EQ(StoredThreshold(doc, 9), 9);
  KivMultimeasureRest last;
  ASSERT_EQ(last.LoadLast(), 1);
  EXPECT_EQ(last.ThresholdExceeded(), 1);
  ASSERT_EQ(last.Commit(), 1);
  EXPECT_EQ(StoredThreshold(doc, 9), 9);
}

TEST_F(KivMultimeasureRestTest, ANewRestWhereOneStartsTakesItsPlace) {
  const struct {
    uint16_t end;  // of the older rest at measure 5
    std::string after;
  } cases[] = {
      {7, "5-8"},
      {9, "5-8"},
      {11, "5-8 9-10"},  // the older rest's measures beyond the new one stay a rest
  };
  for (const auto& c : cases) {
    standin::Document& doc = standin::Score().Measures(12).Build(host);
    PutMultimeasureRest(doc, 5, c.end);
    KivRegion region = Measures(5, 8);
    // The rest is not loaded, so the record already at 5 counts as an older rest and its tail
    // survives: 5-10 leaves 9-10. A loaded rest that is shortened leaves no such remainder.
    KivMultimeasureRest rest(5, &region);
    rest.SetEndMeasure(9);
    ASSERT_EQ(rest.Commit(), 1) << PendingText();
    EXPECT_EQ(MultimeasureRests(doc), c.after) << "over a rest ending at " << c.end;
    EXPECT_EQ(PendingText(), "");
  }
}

TEST_F(KivMultimeasureRestTest, TheMeasuresARestCovers) {
  standin::Document& doc = standin::Score().Staves(3).Measures(12).Build(host);
  PutMultimeasureRest(doc, 4, 8);
  KivMultimeasureRest rest(4);
  ASSERT_EQ(rest.Load(), 1);
  KivRegion covered;
  const EREGION& r = rest.GetRegion(covered).Record();
  EXPECT_EQ(r.startList, 0);
  EXPECT_EQ(r.startSlot, 1);
  // The region spans all three staves, not just one.
  EXPECT_EQ(r.endSlot, 3);
  EXPECT_EQ(r.startMeas, 4);
  EXPECT_EQ(int32_t{r.startPos}, 0);
  EXPECT_EQ(r.endMeas, 7);
  EXPECT_EQ(int32_t{r.endPos}, KivRegion::kToMeasureEnd);
  EXPECT_EQ(covered.DocumentId(), doc.Id());
  KivRegion inSystem;
  EXPECT_EQ(rest.GetRegion(inSystem, 1).Record().startList, 1) << "the staves of a staff list given";
  EXPECT_EQ(inSystem.Record().endSlot, 3);
  EXPECT_EQ(inSystem.Record().endMeas, 7);

  EXPECT_TRUE(rest.IsOutsideRegion()) << "without a region";
  // The rest covers 4-7 and must lie wholly within the region. Ending at position 0 of measure 12
  // is far enough, but starting at position 1 of measure 4 or stopping at 3000 in measure 7 cuts
  // into it.
  const struct {
    uint16_t first;
    int32_t from;
    uint16_t last;
    int32_t to;
    bool outside;
  } cases[] = {{4, 0, 7, KivRegion::kToMeasureEnd, false},
               {1, 0, 12, 0, false},
               {4, 1, 7, KivRegion::kToMeasureEnd, true},
               {4, 0, 7, 3000, true},
               {5, 0, 12, 0, true},
               {1, 0, 6, KivRegion::kToMeasureEnd, true}};
  for (const auto& c : cases) {
    KivRegion region;
    const EREGION record{0, 1, c.first, c.from, 0, 3, c.last, c.to};
    region.Assign(&record);
    KivMultimeasureRest within(4, &region);
    ASSERT_EQ(within.Load(), 1);
    EXPECT_EQ(within.IsOutsideRegion(), c.outside)
        << c.first << "@" << c.from << " - " << c.last << "@" << c.to;
  }
}

TEST_F(KivMultimeasureRestTest, ARestCopiedIntoAnotherDocument) {
  standin::Document& other = standin::Score().Staves(2).Measures(8).Build(host);
  PutMultimeasureRest(other, 2, 6, 3);
  KivEnigmaCache cache(other.Id(), 0, 0);
  ASSERT_EQ(KivMeas(2).CacheThis(cache, 0, 1), 1);
  ASSERT_EQ(KivMultimeasureRest(2).CacheDetail(cache), 1);
  KivRegion source = Measures(2, 5);

  standin::Document& doc = standin::Score().Staves(2).Measures(12).Build(host);
  PutMultimeasureRest(doc, 5, 9);
  KivMeas fromCache(2, false);
  ASSERT_EQ(fromCache.LoadFromCache(cache, nullptr, nullptr), 1);
  KivRegion target = Measures(3, 10);
  KivMultimeasureRest sourceRest(2, &source, &cache);
  KivMultimeasureRest targetRest(3, &target);
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(targetRest, sourceRest, fromCache, KivMeas(3), 0));
  // The source's four measures land on 3-6, so the older 5-8 keeps only 7-8.
  EXPECT_EQ(MultimeasureRests(doc), "3-6 7-8") << "four measures; the rest at 5 now starts after them";
  EXPECT_EQ(StoredThreshold(doc, 3), 3);

  // Where the source lands: its measures from the target's cursor measure.
  sourceRest.Reset(0);
  ASSERT_EQ(sourceRest.Load(), 1);
  KivMultimeasureRest again(8, &target);
  KivRegion landed;
  ASSERT_TRUE(again.GetTargetRegion(sourceRest, 0, landed));
  // The landing place follows the region's cursor at 3, not the measure 8 the rest was constructed
  // with.
  EXPECT_EQ(landed.startMeas, 3);
  EXPECT_EQ(landed.endMeas, 6);
  ASSERT_TRUE(again.CopyMeasOtherAttributes(sourceRest, 1024, false, 0));
  EXPECT_EQ(again.TargetOffset(), 1024u);
  EXPECT_TRUE(again.SkipInTarget()) << "a rest landing inside a measure";
  // The end is still worked out from the rest's own measure, 8 plus four, even though the rest is
  // to be skipped.
  EXPECT_EQ(again.EndMeasure(), 12);

  KivMultimeasureRest loose(1);
  EXPECT_FALSE(loose.GetTargetRegion(sourceRest, 0, landed)) << "no region of its own";
  KivBeatChartElementBase chart(1, 0);
  EXPECT_FALSE(again.CopyMeasOtherAttributes(chart, 0, false, 0));
  EXPECT_NE(PendingText().find("Invalid source input."), std::string::npos);
}

TEST_F(KivMultimeasureRestTest, ACopiedRestEndsWhereTheTargetCantContinueIt) {
  standin::Document& other = standin::Score().Staves(2).Measures(8).Build(host);
  PutMultimeasureRest(other, 2, 8);
  KivEnigmaCache cache(other.Id(), 0, 0);
  ASSERT_EQ(KivMeas(2).CacheThis(cache, 0, 1), 1);
  ASSERT_EQ(KivMultimeasureRest(2).CacheDetail(cache), 1);
  KivRegion source = Measures(2, 7);

  // The target: a key shown in measure 5, music in measure 9, measure 13 ends any rest.
  standin::Document& doc = standin::Score().Staves(2).Measures(20).Key(5, 2).Music(2, 9, "1").Build(host);
  KivMeas ends(13);
  ends.Record().flags14 |= 0x0004;
  ASSERT_EQ(ends.Commit(), 1);
  KivMultimeasureRest sourceRest(2, &source, &cache);
  ASSERT_EQ(sourceRest.Load(), 1);
  const struct {
    uint16_t at, end;
    bool skipped;
    const char* what;
  } cases[] = {
      {1, 5, false, "six measures from 1 end before the key shown in 5"},
      {5, 9, false, "a rest may start at the shown key; it ends before the music in 9"},
      {11, 14, false, "it ends with measure 13"},
      {14, 20, false, "nothing stops it"},
      {9, 9, true, "a measure with music holds no rest: nothing is committed"},
  };
  // The source has six measures, so the uncut end is the start plus six: from 1 that is 7, cut to
  // 5 by the key; from 11 it is 17, cut to 14 because measure 13 itself still belongs to the rest.
  // The target region covers staff slot 1 only, yet the music in staff 2 stops the rest, so staves
  // outside the region count too.
  for (const auto& c : cases) {
    KivRegion target = Measures(c.at, 20);
    KivMultimeasureRest rest(static_cast<int16_t>(c.at), &target);
    ASSERT_TRUE(rest.CopyMeasOtherAttributes(sourceRest, 0, false, 0)) << c.what;
    EXPECT_EQ(rest.EndMeasure(), c.end) << c.what;
    EXPECT_EQ(rest.SkipInTarget(), c.skipped) << c.what;
  }
  KivRegion target = Measures(1, 20);
  KivMultimeasureRest first(1, &target);
  KivMeas fromCache(2, false);
  ASSERT_EQ(fromCache.LoadFromCache(cache, nullptr, nullptr), 1);
  // The same shortening has to hold through the whole copy, down to the committed record.
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(first, sourceRest, fromCache, KivMeas(1), 0));
  EXPECT_EQ(MultimeasureRests(doc), "1-4");
  EXPECT_EQ(PendingText(), "");
}

}  // namespace
