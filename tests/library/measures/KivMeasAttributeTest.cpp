// Measure attributes: width, extra space and note spacing copied from measure to measure (and from another
// document through the cache), a copy landing inside a measure left uncommitted, and deleting them.
#include "library/measures/KivMeasAttribute.h"

#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivNoteSpacing.h"
#include "library/regions/KivRegion.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_meas_attribute_test {

using standin::BeatChartText;

// The tests change attributes through the wrappers and then read the measure record or the beat
// chart from the document. Width, front space and back space share one measure record, so each
// test also watches the neighbours of the field it changes.
class KivMeasAttributeTest : public kivtest::RecordTest {
 protected:
  // Dereferences the record unchecked, so the measure must exist in the document.
  static EDTMeasureSpec2014 Measure(const standin::Document& doc, int16_t measure) {
    return *standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), standin::tags::kMeasure,
                                                    standin::RecordKey{measure, -1, 0});
  }
  // Copies one kind of attribute of measure `from` into measure `to` of the current document.
  template <typename Kind>
  static bool Copy(int16_t from, int16_t to) {
    // The items hold pointers to these regions, so the regions are declared first and outlive
    // them. Neither item is loaded here: CopyItemsFromMeasure does the reading and the saving,
    // which is why callers check the document without a commit.
    KivRegion source(1, from);
    KivRegion target(1, to);
    Kind sourceItem(from, &source);
    Kind targetItem(to, &target);
    return KivMeasOther::CopyItemsFromMeasure(targetItem, sourceItem, KivMeas(from), KivMeas(to), 0);
  }
};

TEST_F(KivMeasAttributeTest, WidthAndExtraSpaceCopiedBetweenMeasures) {
  standin::Document& doc = standin::Score().Measures(3).Build(host);
  standin::SetMeasureSpacing(doc, 1, 640, 24, -12);
  standin::SetMeasureSpacing(doc, 3, 300, 5, 6);
  // Measure 3 starts as 300, 5 and 6. After this copy it must be 640, 5 and 6, and the two copies
  // that follow bring in 24 and -12.
  ASSERT_TRUE(Copy<KivMeasWidth>(1, 3));
  EXPECT_EQ(Measure(doc, 3).width, 640);
  EXPECT_EQ(Measure(doc, 3).frontSpace, 5) << "the width alone";
  ASSERT_TRUE(Copy<KivMeasExtraSpaceFront>(1, 3));
  ASSERT_TRUE(Copy<KivMeasExtraSpaceBack>(1, 3));
  EXPECT_EQ(Measure(doc, 3).frontSpace, 24);
  EXPECT_EQ(Measure(doc, 3).backSpace, -12);

  // Deleting extra space clears it; a cleared attribute neither loads nor deletes again.
  KivMeasExtraSpaceBack back(3);
  ASSERT_EQ(back.Load(), 1);
  ASSERT_EQ(back.Delete(), 1);
  EXPECT_EQ(Measure(doc, 3).backSpace, 0);
  EXPECT_EQ(Measure(doc, 3).frontSpace, 24);
  // Zero extra space counts as no attribute at all, so both Load and Delete report 0 from here on.
  EXPECT_EQ(back.Load(), 0);
  EXPECT_EQ(back.Delete(), 0);
  KivMeasWidth width(3);
  ASSERT_EQ(width.Delete(), 1) << "a width has nothing to clear";
  EXPECT_EQ(Measure(doc, 3).width, 640);

  // Deleted without being loaded: the measure's own record is read first, and only the attribute goes.
  EDTMeasureSpec2014 expected = Measure(doc, 1);
  // Measure 1 still has width 640, front 24 and back -12. Only the front space may turn to 0.
  expected.frontSpace = 0;
  KivMeasExtraSpaceFront front(1);
  ASSERT_EQ(front.Delete(), 1);
  // Comparing whole records byte by byte also catches a change to a field this test does not name,
  // such as one caused by saving a record that had not been read first.
  EXPECT_EQ(standin::ToBytes(Measure(doc, 1)), standin::ToBytes(expected));
}

TEST_F(KivMeasAttributeTest, ACopyLandingInsideAMeasureIsNotCommitted) {
  standin::Document& doc = standin::Score().Measures(2).Build(host);
  standin::SetMeasureSpacing(doc, 1, 640);
  standin::SetMeasureSpacing(doc, 2, 300);
  KivRegion source(1, 1);
  KivRegion target(1, 2);
  KivMeasWidth sourceItem(1, &source);
  ASSERT_EQ(sourceItem.Load(), 1);
  KivMeasWidth targetItem(2, &target);
  // Offset 512 lies inside measure 2. The call succeeds, but the item just remembers the offset
  // and asks to be skipped, while its measure number stays 2.
  ASSERT_TRUE(targetItem.CopyMeasOtherAttributes(sourceItem, 512, false, 0));
  EXPECT_EQ(targetItem.TargetOffset(), 512u);
  EXPECT_TRUE(targetItem.SkipInTarget());
  EXPECT_EQ(targetItem.MeasNum(), 2);

  // A beat chart element is the wrong kind of source for a width: the copy answers false and
  // leaves an error pending.
  KivBeatChartElementBase wrong(1, 0);
  EXPECT_FALSE(targetItem.CopyMeasOtherAttributes(wrong, 0, false, 0));
  EXPECT_NE(PendingText().find("Invalid source input."), std::string::npos);
  (void)doc;
}

TEST_F(KivMeasAttributeTest, NoteSpacingCopiedLoadedAndDeleted) {
  standin::Document& doc = standin::Score().Measures(4).Time(3, 3, 4).Build(host);
  // Each element gives its position in the measure, then its start and end in the chart's width;
  // the next element starts where the last one ended.
  standin::PutBeatChart(doc, 1, 800, {{0, 0, 200}, {1024, 200, 500}, {2048, 500, 800}});
  standin::PutBeatChart(doc, 2, 400, {{0, 0, 400}});
  KivNoteSpacing spacing(1);
  ASSERT_EQ(spacing.Load(), 1);
  ASSERT_EQ(spacing.Elements().size(), 4u) << "the header and three elements";
  // Index 0 is the header, so index 2 is the second element, at 1024. Its end position is where
  // the third begins.
  EXPECT_EQ(spacing.Elements()[2].endPosition, 2048u);

  // Into a measure of 3/4: the header takes that measure's duration.
  ASSERT_TRUE(Copy<KivNoteSpacing>(1, 3));
  EXPECT_EQ(BeatChartText(doc, 3), "w800 f1: 0[0-200] 1024[200-500] 2048[500-800]");
  // The first record of a chart is its header. Its position holds the measure's duration: three
  // quarters of 1024 make 3072.
  EXPECT_EQ(standin::ReadRecord<MyEDTBeatChartElement>(doc.Records(), standin::tags::kBeatChart,
                                                       standin::RecordKey{3, -1, 0})
                ->position,
            3072u);
  EXPECT_EQ(Measure(doc, 3).flags12 & kMeasureBeatChartBits, kMeasureHasBeatChart);
  // Over a longer chart, the records beyond the copied ones go.
  standin::PutBeatChart(doc, 4, 800, {{0, 0, 100}, {512, 100, 200}, {1024, 200, 300}, {1536, 300, 800}});
  // The source has two records, a header and one element, and lands on a chart of five. Three
  // leftovers would corrupt the shorter chart if they stayed.
  ASSERT_TRUE(Copy<KivNoteSpacing>(2, 4));
  EXPECT_EQ(BeatChartText(doc, 4), "w400 f1: 0[0-400]");
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");

  // A measure without a chart copies as no chart (its list is empty).
  KivNoteSpacing copy = *spacing.MakeSharedCopy();
  // Emptying the original's list shows that the copy has its own elements.
  spacing.Elements().clear();
  EXPECT_EQ(copy.Elements().size(), 4u) << "a shared copy is independent";
  // The second copy gives measure 3 the short chart from measure 4, so the delete below has
  // something to remove.
  ASSERT_TRUE(Copy<KivNoteSpacing>(3, 2) && Copy<KivNoteSpacing>(4, 3));
  KivNoteSpacing empty(3);
  ASSERT_EQ(empty.Delete(), 1);
  EXPECT_EQ(BeatChartText(doc, 3), "");
  // Copying "no chart" over measure 1 must remove its chart and also reset the chart bits in its
  // measure record.
  ASSERT_TRUE(Copy<KivNoteSpacing>(3, 1));
  EXPECT_EQ(BeatChartText(doc, 1), "");
  EXPECT_EQ(Measure(doc, 1).flags12 & kMeasureBeatChartBits, kMeasureNoBeatChart);
  EXPECT_TRUE(Copy<KivNoteSpacing>(1, 3)) << "no chart into a measure without one";
  EXPECT_EQ(BeatChartText(doc, 3), "");
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
}

TEST_F(KivMeasAttributeTest, NoteSpacingFromAnotherDocument) {
  standin::Document& other = standin::Score().Measures(1).Build(host);
  standin::PutBeatChart(other, 1, 600, {{0, 0, 250}, {2048, 250, 600}});
  KivEnigmaCache cache(other.Id(), 0, 0);
  KivMeas sourceMeasure(1);
  // The copy needs both the measure record and its chart, and they are cached by separate calls
  // while their document is still current.
  ASSERT_EQ(sourceMeasure.CacheThis(cache, 0, 1), 1);
  ASSERT_EQ(KivNoteSpacing(1).CacheDetail(cache), 1);
  KivRegion source(1, 1);

  standin::Document& doc = standin::Score().Measures(2).Time(2, 2, 4).Build(host);
  KivMeas fromCache(1, false);
  // Measure 1 of the new document is a different measure, so the source's record has to come from
  // the cache.
  ASSERT_EQ(fromCache.LoadFromCache(cache, nullptr, nullptr), 1);
  KivRegion target(1, 2);
  // The cache is handed to the source item alone; the target item works on the current document.
  KivNoteSpacing sourceItem(1, &source, &cache);
  KivNoteSpacing targetItem(2, &target);
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(targetItem, sourceItem, fromCache, KivMeas(2), 0));
  EXPECT_EQ(BeatChartText(doc, 2), "w600 f1: 0[0-250] 2048[250-600]");
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
  EXPECT_EQ(PendingText(), "");
}

}  // namespace
