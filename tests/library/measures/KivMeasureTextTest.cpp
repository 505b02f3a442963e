// Measure texts with their text blocks: made, loaded and deleted together, copied within a document (a
// matched text keeps its block) and carried into another document with a text block of its own.
#include "library/measures/KivMeasureText.h"

#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_measure_text_test {

namespace tags = standin::tags;

// Follows measure texts and the text blocks they refer to through creation, loading, deletion and
// copying, both within one document and by way of a cache into another. The tests work through
// KivMeasureText objects and then compare the stored records, which the fixture's helpers turn
// into short strings and counts. Block numbers are part of those strings, so a copy sharing its
// source's block would be noticed.
class KivMeasureTextTest : public kivtest::RecordTest {
 protected:
  // The texts of a staff's measure as "text(block)" in inci order.
  static std::string Texts(const standin::Document& doc, int16_t staff, int16_t measure) {
    std::string text;
    for (const standin::RecordKey& key : doc.Records().Keys(tags::kMeasureText)) {
      // The key holds the staff in cmper1 and the measure in cmper2.
      if (key.cmper1 != staff || key.cmper2 != measure) continue;
      auto record = standin::ReadRecord<EDTMeasureText>(doc.Records(), tags::kMeasureText, key);
      auto block = standin::ReadRecord<EDTTextBlock25_4>(doc.Records(), tags::kTextBlock,
                                                         standin::RecordKey{record->textBlock, -1, 0});
      // A text whose block is missing appears as "?", so a dangling reference fails the
      // comparison.
      const std::u16string units = block ? standin::RawText(doc, tags::kTextBlockRawText, block->rawText) : u"?";
      if (!text.empty()) text += " ";
      // Each UTF-16 unit is narrowed to one char, so the helper suits only ASCII texts.
      text += std::string(units.begin(), units.end()) + "(" + std::to_string(record->textBlock) + ")";
    }
    return text;
  }
  static std::size_t Blocks(const standin::Document& doc) { return doc.Records().Keys(tags::kTextBlock).size(); }
  static std::size_t RawTexts(const standin::Document& doc) {
    return doc.Records().Keys(tags::kTextBlockRawText).size();
  }
};

TEST_F(KivMeasureTextTest, ATextMadeLoadedAndDeletedWithItsBlock) {
  standin::Document& doc = standin::Score().Staves(2).Measures(2).Build(host);
  KivMeasureText text(2, 1, -1);
  text.Text() = KivText(u"dolce");
  ASSERT_EQ(text.Commit(), 1);
  EXPECT_EQ(Texts(doc, 2, 1), "dolce(1)");
  // Committing the text also sets this bit in the measure's own record, which the test never
  // writes itself.
  EXPECT_EQ(KivMeas(1).Record().flags14 & 0x0100, 0x0100);

  KivMeasureText loaded(2, 1, 0);
  ASSERT_EQ(loaded.Load(), 1);
  EXPECT_EQ(loaded.Text().Text(), u"dolce");
  EXPECT_EQ(loaded.MeasNum(), 1);
  EXPECT_EQ(loaded.RegionStaff(), 2);
  ASSERT_EQ(loaded.Delete(), 1);
  // Back to -1, the inci the text was constructed with before it had a record.
  EXPECT_EQ(loaded.Inci(), -1);
  EXPECT_EQ(Texts(doc, 2, 1), "");
  EXPECT_EQ(Blocks(doc), 0u) << "the text block goes with it";
  EXPECT_EQ(RawTexts(doc), 0u);
  ASSERT_TRUE(loaded.UpdateMeasureFlags());
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
}

TEST_F(KivMeasureTextTest, CopiedWithinADocument) {
  standin::Document& doc = standin::Score().Staves(1).Measures(3).Build(host);
  standin::PutMeasureText(doc, 1, 1, u"rit.");
  standin::PutMeasureText(doc, 1, 1, u"a tempo");
  KivRegion source(1, 1);
  KivRegion target(1, 3);
  KivMeasureText sourceText(1, 1, 0, &source);
  KivMeasureText targetText(1, 3, -1, &target);
  // One call carries over both texts of measure 1, although sourceText is constructed for inci 0
  // only.
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(targetText, sourceText, KivMeas(1), KivMeas(3), 0));
  // Blocks 1 and 2 belong to the source texts, so the copies get 3 and 4.
  EXPECT_EQ(Texts(doc, 1, 3), "rit.(3) a tempo(4)") << "each copy with a block of its own";
  EXPECT_EQ(Texts(doc, 1, 1), "rit.(1) a tempo(2)");
  // Copied again, each finds its like in the target and keeps its block.
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(targetText, sourceText, KivMeas(1), KivMeas(3), 0));
  EXPECT_EQ(Texts(doc, 1, 3), "rit.(3) a tempo(4)");
  // Two source blocks and two copies; a second copy that failed to match would have raised the
  // count.
  EXPECT_EQ(Blocks(doc), 4u);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");

  KivMeasureText wrong(1, 1, 0);
  KivChordBase chord(1, 1, 0);
  // The source must be of the same kind: a chord is refused with false and a pending error.
  EXPECT_FALSE(wrong.CopyMeasOtherAttributes(chord, 0, false, 0));
  EXPECT_NE(PendingText().find("Invalid source input."), std::string::npos);
}

TEST_F(KivMeasureTextTest, CarriedIntoAnotherDocumentWithANewTextBlock) {
  standin::Document& other = standin::Score().Staves(1).Measures(1).Build(host);
  standin::PutText(other, 7, 9, u"unused");
  standin::PutMeasureText(other, 1, 1, u"poco a poco");
  // The cache has to be filled before the second score is built, because objects constructed
  // without a cache read the document built last.
  KivEnigmaCache cache(other.Id(), 0, 0);
  KivMeas sourceMeasure(1);
  ASSERT_EQ(sourceMeasure.CacheThis(cache, 0, 1), 1);
  KivMeasureText cached(1, 1, 0);
  ASSERT_EQ(cached.Load(), 1);
  ASSERT_EQ(cached.CacheThis(cache, 1, 1), 1);
  KivRegion source(1, 1);

  standin::Document& doc = standin::Score().Staves(1).Measures(2).Build(host);
  standin::PutText(doc, 1, 1, u"legato");
  // The false keeps the measure from being read out of the new document, whose measure 1 is a
  // different one; its data comes from the cache below.
  KivMeas fromCache(1, false);
  ASSERT_EQ(fromCache.LoadFromCache(cache, nullptr, nullptr), 1);
  KivRegion target(1, 2);
  KivMeasureText sourceText(1, 1, 0, &source, &cache);
  KivMeasureText targetText(1, 2, -1, &target);
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(targetText, sourceText, fromCache, KivMeas(2), 0));
  // Block 1 is taken by "legato", so the carried text gets 2.
  EXPECT_EQ(Texts(doc, 1, 2), "poco a poco(2)");
  EXPECT_EQ(Blocks(doc), 2u) << "the block the copy made on the way is gone again";
  EXPECT_EQ(RawTexts(doc), 2u);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
  EXPECT_EQ(PendingText(), "");
}

}  // namespace
