// Smart shapes as items attached to measures: which links a copy takes them from, the key under which like
// shapes are counted, copies into a target region (within a document and from another one, with the custom
// line), the strict load of a link whose shape is gone, and the refusals of a link without its shape.
#include "library/shapes/KivSmartShapeMeas.h"

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_smart_shape_meas_test {

using kivtest::MeasureShape;
using kivtest::NoteShape;
using standin::ReadRecord;
namespace tags = standin::tags;
using Links = std::vector<std::pair<int16_t, uint16_t>>;
constexpr uint32_t kLineTag = KivTag("slOS");

class KivSmartShapeMeasTest : public kivtest::EntryTest {
 protected:
  standin::Document& Document() {
    return Build(standin::Score().Staves(2).Measures(6).Music(1, 1, "2@11 2@12").Music(1, 2, "1@13"));
  }
  // A region of the current document on one slot, its cursor on a measure of it.
  static KivRegion RegionOf(uint16_t slot, uint16_t first, uint16_t last, uint16_t cursor) {
    KivRegion region;
    // The region runs from position 0 of the first measure to the end of the last. An item given
    // it takes its staff from there: with slot 2 a copy lands on staff 2 and an error names Staff
    // 2.
    const EREGION record{0, slot, first, 0, 0, slot, last, KivRegion::kToMeasureEnd};
    region.Assign(&record);
    region.SetCursor(slot, cursor, 0);
    return region;
  }
  // Reads the document's own record, so a check sees what was written and not what an item holds
  // in memory; empty when no such shape is stored.
  static std::optional<EDTSmartShape> Stored(const standin::Document& doc, int16_t number) {
    return ReadRecord<EDTSmartShape>(doc.Records(), tags::kSmartShape, {number, -1, 0});
  }
};

TEST_F(KivSmartShapeMeasTest, OnlyTheStartLinkOfAShapeAttachedToMeasuresIsASource) {
  kivtest::LeavesUnsoundDocuments("a damaged document: a measure's link to a shape it doesn't have");
  standin::Document& doc = Document();
  standin::PutSmartShape(doc, MeasureShape(3, 1, 1, 0, 3, 0), {{2, EDTCenterShape{}}});
  standin::PutSmartShape(doc, NoteShape(1, 1, 1, 11, 2, 13));
  // Twelve zero bytes with 9 in the first word, the shape's number. It is the second link of
  // measure 3, after the hairpin's, so the cases reach it with inci 1.
  standin::PutMeasureItem(doc, tags::kSmartShapeLink, 3, standin::WithWord(standin::Bytes(12, 0), 0, 9));
  // Both ends of the hairpin count as sources; the link in measure 2, between them, does not. Inci
  // 1 in measure 1 is the slur, put in after the hairpin.
  const struct {
    int16_t measure, inci;
    uint16_t include;
    bool skip;
    const char* what;
  } cases[] = {
      {1, 0, 0, false, "the start of a hairpin"}, {2, 0, 0, true, "a measure the hairpin passes through"},
      {3, 0, 0, false, "the end of the hairpin"}, {1, 1, 0, true, "a slur"},
      {1, 1, 1, false, "a slur, asked for"},      {3, 1, 0, true, "a link whose shape is gone"},
  };
  for (const auto& c : cases) {
    KivSmartShapeMeas link(c.measure);
    link.SetInci(c.inci);
    link.SetIncludeEntryAttached(c.include);
    ASSERT_EQ(link.Load(), 1) << c.what;
    // The three answers go together: a link not taken as a source is also left alone when its
    // measure is cleared or relinked.
    EXPECT_EQ(link.SkipAsSource(), c.skip) << c.what;
    EXPECT_EQ(link.KeepOnClear(), c.skip) << c.what;
    EXPECT_EQ(link.KeepOnRelink(), c.skip) << c.what;
  }
}

TEST_F(KivSmartShapeMeasTest, LikeShapesAreCountedByTypeLineStartAndLength) {
  standin::Document& doc = Document();
  EDTSmartShape line = MeasureShape(KivSmartShape::kCustomLineType, 1, 2, 1024, 3, 0);
  line.customLine = 5;
  standin::PutSmartShape(doc, line);
  standin::PutSmartShape(doc, MeasureShape(-2, 1, 4, 512, 4, 1536));
  KivMeasOther::DuplicateKey key;
  KivSmartShapeMeas first(2);
  ASSERT_EQ(first.Load(), 1);
  ASSERT_TRUE(first.GetDuplicateKey(key));
  // The custom line's number goes into the upper 16 bits and the type, 29, into the lower. The
  // length is 4096 - 1024 = 3072, from measure 2 at 1024 to the start of measure 3.
  EXPECT_EQ(key.first, 5u << 16 | 29);
  EXPECT_EQ(key.second, 1024u);
  EXPECT_EQ(key.third, 3072u);
  KivSmartShapeMeas second(4);
  ASSERT_EQ(second.Load(), 1);
  ASSERT_TRUE(second.GetDuplicateKey(key));
  // Type -2 is sign-extended to 32 bits, so its ones also fill the half that holds the line's
  // number. The length is 1536 - 512 = 1024.
  EXPECT_EQ(key.first, 0xFFFFFFFEu) << "the type as a signed number";
  EXPECT_EQ(key.third, 1024u);
  EXPECT_EQ(second.MeasPos(), 512);
}

TEST_F(KivSmartShapeMeasTest, AShapeIsCopiedIntoATargetRegionWithAllItsLinks) {
  standin::Document& doc = Document();
  standin::PutSmartShape(doc, MeasureShape(3, 1, 1, 1024, 2, 2048));
  standin::PutSmartShape(doc, MeasureShape(2, 1, 2, 0, 2, 1024));  // starts outside measure 1
  KivRegion source = RegionOf(1, 1, 2, 1);
  KivRegion target = RegionOf(2, 4, 6, 4);
  KivSmartShapeMeas from(1, &source);
  KivSmartShapeMeas into(4, &target);
  // Measures move by 4 - 1 = 3, so the hairpin's ends go from 1 and 2 to 4 and 5. The copy becomes
  // shape 3, after the two already stored.
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(into, from, KivMeas(1), KivMeas(4), 0));
  const auto copy = Stored(doc, 3);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->type, 3);
  EXPECT_EQ(copy->startStaff, 2);
  EXPECT_EQ(copy->startMeasure, 4);
  EXPECT_EQ(+copy->start, 1024u);
  EXPECT_EQ(copy->endMeasure, 5);
  EXPECT_EQ(+copy->end, 2048u);
  EXPECT_EQ(standin::SmartShapeLinks(doc, 3), (Links{{4, 0}, {5, 0}}));
  EXPECT_FALSE(Stored(doc, 4)) << "one shape copied";

  // Copied again, the shape finds its copy.
  KivSmartShapeMeas again(4, &target);
  // The equal shape already on the target is recognised, so a repeated copy neither stores a shape
  // 4 nor adds a link to measure 4.
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(again, from, KivMeas(1), KivMeas(4), 0));
  EXPECT_FALSE(Stored(doc, 4));
  EXPECT_EQ(doc.Records().Under(tags::kSmartShapeLink, 4).size(), 1u) << "never two links of one shape";
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");

  // A loaded item moves its shape by the distance of the start; its end keeps the source's length.
  KivSmartShapeMeas moved(4, &target);
  ASSERT_EQ(moved.Load(), 1);
  // A change in memory that shows where the end comes from: the start becomes 1024 + 512 = 1536
  // and the end 2048 + 512 = 2560, with the source's length; the item's own 1024 would have given
  // 1536.
  moved.Shape().Record().end = 1024;  // shorter than the source
  from.Reset(0);
  ASSERT_EQ(from.Load(), 1);
  ASSERT_TRUE(moved.CopyMeasOtherAttributes(from, 512, true, 0));
  EXPECT_EQ(+moved.Shape().Record().start, 1536u);
  EXPECT_EQ(moved.Shape().Record().startMeasure, 4);
  EXPECT_EQ(+moved.Shape().Record().end, 2560u);
  EXPECT_EQ(moved.Shape().Record().endMeasure, 5);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivSmartShapeMeasTest, AShapeFromAnotherDocumentBringsItsCustomLine) {
  standin::Document& other = Document();
  EDTCustomLineDefinition2012 definition{};
  definition.lineStyle = 1;
  standin::Records(other).Put(kLineTag, {5, 0}, standin::ToBytes(definition));
  EDTSmartShape line = MeasureShape(KivSmartShape::kCustomLineType, 1, 1, 512, 3, 0);
  line.customLine = 5;
  standin::PutSmartShape(other, line, {{2, EDTCenterShape{}}});
  KivRegion source = RegionOf(1, 1, 3, 1);
  KivEnigmaCache cache(other.Id(), 0, 0);
  KivMeas sourceMeasure(1);
  ASSERT_EQ(sourceMeasure.CacheThis(cache, 0, 1), 1);
  const std::size_t before = cache.ItemCount();
  ASSERT_EQ(KivSmartShapeMeas(1, &source).CacheDetail(cache), 1);
  EXPECT_EQ(cache.ItemCount(), before + 4) << "the link, the shape, its line and the next measure's link";

  // The source document is no longer current from here on, so its measure and the shape's link are
  // read from the cache, which had to be filled before this line.
  standin::Document& doc = Document();
  KivMeas fromCache(1, false);
  ASSERT_EQ(fromCache.LoadFromCache(cache, nullptr, nullptr), 1);
  KivRegion target = RegionOf(2, 2, 6, 2);
  KivSmartShapeMeas from(1, &source, &cache);
  KivSmartShapeMeas into(2, &target);
  ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(into, from, fromCache, KivMeas(2), 0));
  const auto copy = Stored(doc, 1);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->customLine, 1) << "the line, new in this document";
  EXPECT_TRUE(standin::RecordOf(doc, kLineTag, {1, 0}));
  EXPECT_EQ(copy->startMeasure, 2);
  EXPECT_EQ(copy->endMeasure, 4);
  // Each pair is a measure and the number of the centre shape its link names, 0 at the two ends.
  // Measures 1 to 3 have become 2 to 4, and the middle one has centre shape 1.
  EXPECT_EQ(standin::SmartShapeLinks(doc, 1), (Links{{2, 0}, {3, 1}, {4, 0}}));
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
}

TEST_F(KivSmartShapeMeasTest, ClearingAMeasureDeletesTheShapesThatStartThereAndKeepsTheSlurs) {
  standin::Document& doc = Document();
  standin::PutSmartShape(doc, MeasureShape(3, 1, 1, 0, 3, 0), {{2, EDTCenterShape{}}});
  standin::PutSmartShape(doc, NoteShape(1, 1, 1, 11, 2, 13));
  standin::PutSmartShape(doc, MeasureShape(2, 1, 2, 0, 2, 1024));
  KivRegion region = RegionOf(1, 1, 3, 1);
  KivSmartShapeMeas link(1, &region);
  // Clearing measure 1 reaches beyond it: the hairpin starting there also loses its links in
  // measures 2 and 3 and its centre shape, which would otherwise refer to a deleted shape.
  ASSERT_EQ(link.CleanUpMeasure(KivMeas(1)), 1);
  EXPECT_FALSE(Stored(doc, 1));
  EXPECT_TRUE(standin::SmartShapeLinks(doc, 1).empty()) << "every link of the hairpin goes";
  EXPECT_TRUE(doc.Records().Keys(tags::kCentreShape).empty());
  EXPECT_EQ(standin::SmartShapeLinks(doc, 2).size(), 2u) << "the slur travels with its entries";
  EXPECT_EQ(standin::SmartShapeLinks(doc, 3).size(), 1u) << "it starts in another measure";
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
}

TEST_F(KivSmartShapeMeasTest, ALinkWithoutItsShape) {
  standin::Document& doc = Document();
  kivtest::LeavesUnsoundDocuments("a damaged document: a measure's link to a shape it doesn't have");
  standin::PutMeasureItem(doc, tags::kSmartShapeLink, 3, standin::WithWord(standin::Bytes(12, 0), 0, 9));
  KivRegion region = RegionOf(2, 3, 3, 3);

  KivSmartShapeMeas strict(3, &region);
  strict.SetStrict(1);
  EXPECT_EQ(strict.Load(), 0);
  EXPECT_EQ(strict.Inci(), -1);
  EXPECT_EQ(PendingText(),
            "short __cdecl KivSmartShapeMeas::Load(void)->Error loading underlying Smart Shape in Staff 2, "
            "Measure 3.");
  KivException::DiscardPending();

  KivSmartShapeMeas loose(3, &region);
  // Without strict, the link loads although its shape is missing. Having no shape it has no place
  // either, so it counts as outside the region and off its staff, and Commit and Relink refuse it.
  ASSERT_EQ(loose.Load(), 1);
  EXPECT_TRUE(loose.IsOutsideRegion());
  EXPECT_FALSE(loose.IsOnRegionStaff());
  EXPECT_EQ(loose.Commit(), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivSmartShapeMeas::Commit->Attempted to Commit shape without "
            "loading it.");
  KivException::DiscardPending();
  EXPECT_EQ(loose.Relink(), 0);
  EXPECT_NE(PendingText().find("Attempted to Relink shape without loading it."), std::string::npos);
  KivException::DiscardPending();
  loose.SetStrict(1);
  EXPECT_EQ(loose.Delete(), 0);
  EXPECT_NE(PendingText().find("Attempted to Delete shape without loading it."), std::string::npos);
  KivException::DiscardPending();
  // Without strict the bare link may be deleted, which is how a link to a missing shape can be
  // taken out of a measure.
  loose.SetStrict(0);
  ASSERT_EQ(loose.Delete(), 1);
  EXPECT_TRUE(doc.Records().Under(tags::kSmartShapeLink, 3).empty());

  // The measure's bit is the first answer, a link found the second.
  standin::PutSmartShape(doc, MeasureShape(3, 1, 4, 0, 4, 0));
  KivMeas fourth(4);
  // This clears the bits in the loaded measure only; the stored link remains, and finding it is
  // enough for a yes.
  fourth.Record().flags12 = 0;
  EXPECT_TRUE(KivSmartShapeMeas(4).MeasHasThisOther(fourth));
  EXPECT_FALSE(KivSmartShapeMeas(5).MeasHasThisOther(KivMeas(5)));

  // A loaded link names its shape.
  KivSmartShapeMeas wrong(4);
  ASSERT_EQ(wrong.Load(), 1);
  // The item holds shape 1; writing the link with number 2 would tie the measure to a shape other
  // than the one loaded.
  wrong.Record().shape = 2;
  EXPECT_EQ(wrong.Commit(), 0);
  EXPECT_NE(PendingText().find("Attempted to Commit with wrong Shape ID."), std::string::npos);
}

TEST_F(KivSmartShapeMeasTest, ACreateOverTheShapesStoredLinkKeepsItsOtherBytes) {
  kivtest::LeavesUnsoundDocuments(
      "a measure's link written through the record layer, of a shape the test never makes");
  standin::Document& doc = Document();
  const standin::Bytes stored = {9, 0, 5, 0, 1, 2, 3, 4, 5, 6, 7, 8};  // shape 9, its centre shape 5
  standin::PutMeasureItem(doc, tags::kSmartShapeLink, 3, stored);
  KivSmartShapeMeas item(3);
  // Nothing but the shape's number is set. Create finds the link of shape 9 already in measure 3
  // and adopts it; writing the item's own record over it would lose the stored bytes from the
  // third on.
  item.Record().shape = 9;
  ASSERT_EQ(item.Create(), 1);
  EXPECT_EQ(item.Inci(), 0) << "the item is the stored link";
  const auto links = doc.Records().Under(tags::kSmartShapeLink, 3);
  ASSERT_EQ(links.size(), 1u) << "no second link";
  EXPECT_EQ(standin::ToBytes(*ReadRecord<EDTSmartShapeMeas>(doc.Records(), tags::kSmartShapeLink, {3, -1, 0})),
            stored);
}

}  // namespace
