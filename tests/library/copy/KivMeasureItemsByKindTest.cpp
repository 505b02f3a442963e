// The measure items by kind, one bit of the mask at a time: each kind is copied from a measure of one staff
// onto a measure of another staff of the same document and view, of another part and of another document,
// cleared and relinked; the other kinds stay as they were. Then the finer rules of the copy: the landing
// offset, the matching window, the update-only copy and the pairing of equal items.
#include <functional>
#include <string>
#include <vector>

#include "library/base/KivFx.h"
#include "library/copy/KivMeasureItemsCopy.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"
#include "standin/host/Expressions.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/StaffPositions.h"
#include "standin/host/StaffStyles.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/copy/MeasureItemsTestSupport.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_measure_items_by_kind_test {

using standin::Document;
using standin::FromBytes;
namespace tags = standin::tags;

// Assignments are keyed by measure first and then by a running number, as in RecordKey{1, -1, 2}
// for the third one of measure 1. The staff is a field of the record, so readers have to filter on
// it themselves.
constexpr uint32_t kExpressionTag = standin::Tag("YDOS");

// What a document holds of the kinds a summary groups (the two expression kinds, the beat chart and the note
// spacing, and the measure's extra space share theirs with a kind they live beside).
enum Group { kShapes, kExpressions, kClefs, kTexts, kStyles, kChords, kChart, kWidth, kSpace, kRests, kGroups };

// Takes a single bit. A mask of several bits, or a kind without a case of its own, falls through
// to kRests along with the multimeasure rests, so a new kind needs a case here or its test
// compares the wrong summary.
Group GroupOf(uint32_t bit) {
  switch (bit) {
    case kMeasureItemSmartShapes: return kShapes;
    case kMeasureItemExpressions:
    case kMeasureItemNoteExpressions:
    case kMeasureItemNoteExpressionsAny: return kExpressions;
    case kMeasureItemClefs: return kClefs;
    case kMeasureItemTexts: return kTexts;
    case kMeasureItemCopyableStyles:
    case kMeasureItemOtherStyles: return kStyles;
    case kMeasureItemChords: return kChords;
    case kMeasureItemBeatCharts:
    case kMeasureItemNoteSpacing: return kChart;
    case kMeasureItemWidth: return kWidth;
    case kMeasureItemExtraSpace: return kSpace;
    default: return kRests;
  }
}

// Turns the state of a document into short strings, one per group, so that a test can replace the
// one entry it expects to change and compare the whole list. An unwanted effect on another kind
// then fails the same comparison.
class KivMeasureItemsByKindTest : public kivtest::RecordTest {
 protected:
  Document& Plain() { return kivtest::PlainMeasures(host); }
  Document& Furnished() { return kivtest::FurnishedMeasures(host); }

  // A group's items at a staff and measure as a view sees them.
  static std::string Summary(const Document& doc, Group group, uint16_t staff, int16_t measure, int16_t part) {
    std::string text;
    const auto add = [&text](const std::string& item) { text += (text.empty() ? "" : " ") + item; };
    const standin::RecordStore& records = doc.Records();
    switch (group) {
      case kShapes:
        // Smart shapes are not keyed by staff or measure, so every shape is looked at and kept by
        // where it starts; one that merely passes through or ends here is not listed.
        // "12:0-3/2048" reads as type 12, from position 0 to position 2048 of measure 3.
        for (const standin::RecordKey& key : records.Keys(tags::kSmartShape)) {
          const auto shape = FromBytes<EDTSmartShape>(*records.Find(tags::kSmartShape, key, part));
          if (shape.startStaff == staff && shape.startMeasure == measure)
            add(std::to_string(shape.type) + ":" + std::to_string(shape.start) + "-" +
                std::to_string(shape.endMeasure) + "/" + std::to_string(shape.end));
        }
        break;
      case kExpressions:
        for (const auto& [key, bytes] : records.Under(kExpressionTag, measure)) {
          // The record is looked up again with the part, because the bytes from the walk are not
          // asked for by part. The result is dereferenced unchecked, so each key listed must be
          // found for that part.
          const auto a = FromBytes<EDTScoreExpression2009>(*records.Find(kExpressionTag, key, part));
          if (a.staff == staff) add(std::to_string(a.definition) + "@" + std::to_string(a.positionLow));
        }
        break;
      case kClefs: {
        const auto holder = standin::ReadRecord<EDTGfhold2004>(records, tags::kFrameHolder,
                                                               standin::RecordKey{staff, measure, 0});
        // The holder's clef field is followed as the number of a clef list only when the flag says
        // so. A measure without that flag gives an empty summary, even if its holder names a clef.
        if (holder && (holder->flags & kGfholdClefList))
          for (const auto& [key, bytes] : records.Under(tags::kClefList, holder->clef)) {
            const auto item = FromBytes<EDTClefExtra>(*bytes);
            add(std::to_string(item.clef) + "@" + std::to_string(item.position));
          }
        break;
      }
      case kTexts:
        for (const standin::RecordKey& key : records.Keys(tags::kMeasureText))
          if (key.cmper1 == staff && key.cmper2 == measure)
            add(std::string(standin::ShownText(
                                doc, FromBytes<EDTMeasureText>(*records.Find(tags::kMeasureText, key)).textBlock)
                                .size(),
                            '*'));
        break;
      // The assignments of the whole staff are returned, whatever the measure asked for; the
      // measure shows up inside the string instead, as in "1:3/1024-3/end".
      case kStyles: return standin::StyleAssignments(doc, staff, part);
      case kChords:
        for (const standin::RecordKey& key : records.Keys(tags::kChord))
          if (key.cmper1 == staff && key.cmper2 == measure) {
            const auto chord = FromBytes<EDTChord2010>(*records.Find(tags::kChord, key));
            // The root is printed in decimal, so a root of 0x0102 at position 1024 appears as
            // "258@1024".
            add(std::to_string(chord.root) + "@" + std::to_string(chord.position));
          }
        break;
      case kChart: return standin::BeatChartText(doc, static_cast<uint16_t>(measure));
      case kWidth:
      case kSpace: {
        // Both kinds read the same measure record, which is dereferenced unchecked: the measure
        // must exist in the document.
        const auto record = standin::ReadRecord<EDTMeasureSpec2014>(records, tags::kMeasure,
                                                                    standin::RecordKey{measure, -1, 0});
        return group == kWidth ? std::to_string(record->width)
                               : std::to_string(record->frontSpace) + "/" + std::to_string(record->backSpace);
      }
      // Rests are listed for the whole document, so staff and measure play no part. A copy to
      // measure 4 therefore still shows the rest that was already at measure 1: "1-1 4-4".
      default: return standin::MultimeasureRests(doc);
    }
    return text;
  }
  static std::vector<std::string> Summaries(const Document& doc, uint16_t staff, int16_t measure, int16_t part) {
    std::vector<std::string> all;
    // The entries follow the order of the enum, which is what lets a test index the list with a
    // Group. kGroups has to stay the last enumerator, since it serves as the count.
    for (int group = 0; group < kGroups; ++group) all.push_back(Summary(doc, Group(group), staff, measure, part));
    return all;
  }

  // A region of one slot over one whole measure of the current document and view, its cursor on it.
  static KivRegion RegionOf(uint16_t slot, uint16_t measure) {
    KivRegion region;
    const EREGION record{0, slot, measure, 0, 0, slot, measure, KivRegion::kToMeasureEnd};
    region.Assign(&record);
    // The copy takes its staff and measure from the cursor, not from the region's bounds, so the
    // cursor has to be set as well.
    region.SetCursor(slot, measure, 0);
    return region;
  }
  // Regions are built for whatever document and view are current, so this has to come before
  // RegionOf and before any caching.
  void MakeCurrent(const Document& doc, int16_t part) {
    host.SetCurrentDocument(doc.Id());
    FX_SetCurrentPartID(part);
  }

  // Copies the kinds of staff 1, measure 1 of the source view onto staff 2 of a measure of the target view
  // (through a source cache when the views differ), at an offset, with a window and the create flag.
  uint16_t Copy(const Document& source, int16_t sourcePart, const Document& target, int16_t targetPart,
                uint32_t kinds, int16_t targetMeasure = 3, int32_t offset = 0, int32_t window = 0,
                uint16_t create = 1) {
    MakeCurrent(source, sourcePart);
    KivRegion from = RegionOf(1, 1);
    KivEnigmaCache cache(source.Id(), static_cast<uint16_t>(sourcePart), 1);
    // Documents are compared by address. Within one document and view the cache stays unfilled,
    // yet it is still passed to the copy below.
    if (&source != &target || sourcePart != targetPart) {
      EXPECT_EQ(from.LoadSourceCache(), 1);
      EXPECT_EQ(from.CacheSourceMeasures(kinds, cache), 1) << PendingText();
    }
    // The switch has to wait until the source is cached, and the target region has to wait for the
    // switch, since each works on the current document and view.
    MakeCurrent(target, targetPart);
    KivRegion to = RegionOf(2, static_cast<uint16_t>(targetMeasure));
    const KivMeas measure(targetMeasure);
    const uint16_t copied = CopyMeasureItems(measure, kinds, from, to, &cache, offset, window, create, 0);
    from.FreeSourceCache();
    return copied;
  }
};

// Each bit alone: what target staff 2 of a measure (3; rests go to the empty measure 4) holds of its kind
// afterwards, within the document, from another part and from another document (none: as within the
// document; definitions and styles are numbered anew in another document).
const struct KindCase {
  uint32_t bit;
  const char* copied;
  const char* fromPart;
  // Null and "" differ in these columns: null falls back to the first column, while "" is itself
  // the expected result, as for chords, of which nothing arrives in another document.
  const char* fromDocument;
} kKindCases[] = {
    {kMeasureItemSmartShapes, "12:0-3/2048", nullptr, nullptr},
    {kMeasureItemExpressions, "1@1024", nullptr, nullptr},
    {kMeasureItemNoteExpressions, "2@2048", nullptr, "1@2048"},
    {kMeasureItemNoteExpressionsAny, "2@3072", nullptr, "1@3072"},
    {kMeasureItemClefs, "0@0 3@2048", nullptr, nullptr},
    {kMeasureItemTexts, "****", nullptr, nullptr},
    {kMeasureItemCopyableStyles, "1:3/1024-3/end", nullptr, nullptr},
    {kMeasureItemOtherStyles, "2:3/0-3/1023", nullptr, "1:3/0-3/1023"},
    {kMeasureItemChords, "258@1024", nullptr, ""},  // not between documents (below)
    {kMeasureItemBeatCharts, "w800 f1: 0[0-400] 2048[400-800]", nullptr, nullptr},
    {kMeasureItemWidth, "700", nullptr, nullptr},
    {kMeasureItemNoteSpacing, "w700 f1: 0[0-200] 2048[200-700]", nullptr, nullptr},
    {kMeasureItemMultimeasureRests, "1-1 4-4", nullptr, "4-4"},
    {kMeasureItemExtraSpace, "30/40", nullptr, nullptr},
};

// Runs fourteen kinds from three places, 42 copies in all. The chart rows show how two kinds
// differ: a beat chart brings its positions and divides the target's width anew, so 2048 lands at
// 400 of 800, while note spacing brings the source's own 200 of 700 and leaves the measure's width
// as it was.
TEST_F(KivMeasureItemsByKindTest, EachKindAloneIsCopiedWithinADocumentFromAPartAndFromAnotherDocument) {
  enum Where { kSameView, kFromAPart, kFromADocument };
  for (const KindCase& c : kKindCases) {
    for (Where where : {kSameView, kFromAPart, kFromADocument}) {
      SCOPED_TRACE(std::to_string(c.bit) + " from " + std::to_string(where));
      Document& source = Furnished();
      Document& target = where == kFromADocument ? Plain() : source;
      const int16_t sourcePart = where == kFromAPart ? 1 : 0;
      const int16_t measure = c.bit == kMeasureItemMultimeasureRests ? 4 : 3;
      // The other document's measure 3 needs the width of 800 that the expected beat chart is
      // divided over. It is set before the first summary, so that it doesn't count as a change
      // made by the copy.
      if (&target != &source) standin::SetMeasureSpacing(target, 3, 800);
      const std::vector<std::string> before = Summaries(target, 2, measure, 0);
      const bool refused = c.bit == kMeasureItemChords && where == kFromADocument;
      EXPECT_EQ(Copy(source, sourcePart, target, 0, c.bit, measure), refused ? 0 : 1) << PendingText();
      EXPECT_EQ(PendingText(), refused ? "Internal Application Error at KivChord::IsSame->Copying chords from "
                                         "one document to another is not supported."
                                       : "");
      std::vector<std::string> expected = before;
      const char* copied = where == kFromAPart && c.fromPart         ? c.fromPart
                           : where == kFromADocument && c.fromDocument ? c.fromDocument
                                                                       : c.copied;
      // Only this entry may differ from the summaries taken before the copy; all the others are
      // compared unchanged.
      expected[GroupOf(c.bit)] = copied;
      EXPECT_EQ(Summaries(target, 2, measure, 0), expected);
      EXPECT_EQ(standin::MeasureItemFlagDisagreements(target), "");
      // The refused chord copy raises an error on purpose. Dropping what is pending lets the next
      // round expect an empty text again.
      KivException::DiscardPending();
    }
  }
}


TEST_F(KivMeasureItemsByKindTest, EachKindAloneIsClearedInsideTheRegionAndTheWidthIsLeft) {
  // Staff 1, measure 1; staff 2 and measure 2 hold items of their own.
  const struct {
    uint32_t bit;
    // What staff 1, measure 1 shows of the bit's group afterwards. Either note expression bit
    // removes both 2@2048 and 2@3072, although in a copy each bit takes just one of them. The
    // width stays at 700, as a measure can't be without one, while the extra space goes to zero.
    const char* left;
  } cases[] = {
      {kMeasureItemSmartShapes, ""},
      {kMeasureItemExpressions, "2@2048 2@3072"},
      {kMeasureItemNoteExpressions, "1@1024"},
      {kMeasureItemNoteExpressionsAny, "1@1024"},
      {kMeasureItemClefs, ""},
      {kMeasureItemTexts, ""},
      {kMeasureItemCopyableStyles, "2:1/0-1/1023"},
      {kMeasureItemOtherStyles, "1:1/1024-1/end"},
      {kMeasureItemChords, ""},
      {kMeasureItemBeatCharts, "w700 f1: 0[0-700]"},  // the element at 0 stays, over the whole width
      {kMeasureItemWidth, "700"},
      {kMeasureItemNoteSpacing, ""},
      {kMeasureItemMultimeasureRests, ""},
      {kMeasureItemExtraSpace, "0/0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bit);
    Document& doc = Furnished();
    // Neighbours of the cleared region: a text in the same measure on staff 2, and an expression
    // on staff 1 in measure 2. Each shares one coordinate with the region, so a clear that checked
    // the staff alone or the measure alone would take one of them.
    standin::PutMeasureText(doc, 2, 1, u"Tutti");
    standin::PutMeasureItem(doc, kExpressionTag, 2, standin::AssignmentRecord(standin::Assignment(1, 1, 0)));
    const std::vector<std::string> before = Summaries(doc, 1, 1, 0);
    KivRegion region = RegionOf(1, 1);
    ASSERT_EQ(ClearMeasureItems(KivMeas(1), c.bit, region), 1) << PendingText();
    std::vector<std::string> expected = before;
    expected[GroupOf(c.bit)] = c.left;
    EXPECT_EQ(Summaries(doc, 1, 1, 0), expected);
    EXPECT_EQ(Summary(doc, kTexts, 2, 1, 0), "*****") << "another staff";
    EXPECT_EQ(Summary(doc, kExpressions, 1, 2, 0), "1@0") << "another measure";
    EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
  }
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivMeasureItemsByKindTest, RelinkTakesSmartShapesExpressionsTextsAndChordsInsideTheRegion) {
  // Walks the single bits from 1 up to the extra space; a kind given a higher bit would not be
  // reached by this loop.
  for (uint32_t bit = 1; bit <= kMeasureItemExtraSpace; bit <<= 1) {
    SCOPED_TRACE(bit);
    Document& doc = Furnished();
    // Part 1 moves the measure's first expression and its smart shape.
    const standin::RecordKey first{1, -1, 0};
    // The trailing 1 stores the record for part 1 alone. The score keeps its expression at 1024
    // while the part sees it at 1536, which gives the relink a difference to undo.
    doc.Records().Put(kExpressionTag, first,
                      standin::AssignmentRecord(standin::Assignment(1, 1, 1536)), 1);
    const standin::RecordKey shapeKey = doc.Records().Keys(tags::kSmartShape).front();
    EDTSmartShape moved = FromBytes<EDTSmartShape>(*doc.Records().Find(tags::kSmartShape, shapeKey));
    moved.end = 1024;
    doc.Records().Put(tags::kSmartShape, shapeKey, standin::ToBytes(moved), 1);
    KivRegion region = RegionOf(1, 1);
    // The counter keeps running over the rounds, so each round compares against its own starting
    // value.
    const std::size_t deletes = CallCount("FX_DeleteEData");
    ASSERT_EQ(RelinkMeasureItems(KivMeas(1), bit, region, 0), 1) << PendingText();
    const bool relinked = bit == kMeasureItemSmartShapes || GroupOf(bit) == kExpressions ||
                          bit == kMeasureItemTexts || bit == kMeasureItemChords;
    // Relinking shows as deletions of records. For texts, chords and the note expressions this
    // count is the main evidence, as the part's view is read back only for the two kinds below.
    // The other kinds still return 1 but must delete nothing.
    EXPECT_EQ(CallCount("FX_DeleteEData") > deletes, relinked);
    if (bit == kMeasureItemExpressions) {
      EXPECT_EQ(Summary(doc, kExpressions, 1, 1, 1), "1@1024 2@2048 2@3072") << "the part follows the score";
    }
    if (bit == kMeasureItemSmartShapes) {
      EXPECT_EQ(Summary(doc, kShapes, 1, 1, 1), "12:0-1/2048");
    }
    EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
  }
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivMeasureItemsByKindTest, OfThreeItemsTheOneOutsideTheRegionIsNotRelinkedAndTheOthersOnce) {
  Document& doc = Furnished();
  // Expressions 1024 (staff 1), 2048 (staff 1) and 3072 (staff 1); part 1 moves each; the region ends
  // before 3072... and the one in the middle is taken to staff 2, out of the region.
  EDTScoreExpression2009 other = standin::Assignment(1, 2, 2048);
  // Replaces the second assignment in the score, moving it to staff 2. The region covers the whole
  // of measure 1 on staff 1, so the expressions at 1024 and 3072 remain inside it.
  doc.Records().Put(kExpressionTag, standin::RecordKey{1, -1, 1}, standin::AssignmentRecord(other));
  for (int16_t inci = 0; inci < 3; ++inci) {
    auto a = FromBytes<EDTScoreExpression2009>(*doc.Records().Find(kExpressionTag, standin::RecordKey{1, -1, inci}));
    a.horizontalOffset = 99;
    doc.Records().Put(kExpressionTag, standin::RecordKey{1, -1, inci}, standin::AssignmentRecord(a), 1);
  }
  KivRegion region = RegionOf(1, 1);
  const std::size_t deletes = CallCount("FX_DeleteEData");
  // All three expression bits are given together, so one expression could be met under more than
  // one of them. Two deletions for the two expressions inside the region show that neither is
  // handled twice.
  ASSERT_EQ(RelinkMeasureItems(KivMeas(1), kMeasureItemExpressions | kMeasureItemNoteExpressionsAny |
                                               kMeasureItemNoteExpressions, region, 0),
            1)
      << PendingText();
  EXPECT_EQ(CallCount("FX_DeleteEData") - deletes, 2u);
  std::string offsets;
  // Reads what part 1 sees: 99 is an offset of the part's own, 0 is the score's value showing
  // through after the relink.
  for (const auto& [key, bytes] : doc.Records().Under(kExpressionTag, 1))
    offsets += std::to_string(FromBytes<EDTScoreExpression2009>(*doc.Records().Find(kExpressionTag, key, 1)).horizontalOffset) + " ";
  EXPECT_EQ(offsets, "99 0 0 ") << "the one on staff 2 keeps the part's version";
  EXPECT_EQ(PendingText(), "");
}


TEST_F(KivMeasureItemsByKindTest, AnItemLandsAtTheOffsetAndAnEqualTargetItemWithinTheWindowIsUpdated) {
  Document& doc = Furnished();
  const auto put = [&doc](uint16_t definition, int16_t staff, int32_t position, uint16_t flags = 0) {
    standin::PutMeasureItem(doc, kExpressionTag, 3,
                            standin::AssignmentRecord(standin::Assignment(definition, staff, position, flags)));
  };
  // A copy of the whole store, not a reference; each case starts again from it, so items put or
  // copied by one case don't reach the next.
  const standin::RecordStore plain = doc.Records();
  const struct {
    const char* name;
    uint32_t kinds;
    std::function<void()> arrange;
    // The offset is added to the source position before matching: 1024 + 512 lands at 1536, and
    // the window is measured from there. The window includes its limit: an equal item at 1124 is
    // 100 away from 1024, so a window of 100 finds it and moves it to 1024, while 99 misses it and
    // a second item is made.
    int32_t offset, window;
    // With 0 nothing new is made: an equal item in the window is updated, and without one the
    // target stays as it is. The call still returns 1 in both cases.
    uint16_t create;
    const char* expressions;  // staff 2, measure 3 afterwards
  } cases[] = {
      {"a new one at the offset", kMeasureItemExpressions, [] {}, 512, 0, 1, "1@1536"},
      {"an equal one where it lands", kMeasureItemExpressions, [&] { put(1, 2, 1536); }, 512, 0, 1, "1@1536"},
      {"an equal one out of the window", kMeasureItemExpressions, [&] { put(1, 2, 1124); }, 0, 99, 1,
       "1@1124 1@1024"},
      {"an equal one within the window", kMeasureItemExpressions, [&] { put(1, 2, 1124); }, 0, 100, 1, "1@1024"},
      {"another definition", kMeasureItemExpressions, [&] { put(2, 2, 1024); }, 0, 100, 1, "2@1024 1@1024"},
      {"update only, none there", kMeasureItemExpressions, [] {}, 0, 100, 0, ""},
      {"update only, one there", kMeasureItemExpressions, [&] { put(1, 2, 1124); }, 0, 100, 0, "1@1024"},
      {"update only, another there", kMeasureItemExpressions, [&] { put(2, 2, 1024); }, 0, 100, 0, "2@1024"},
      {"a note-attached one is matched on its note only", kMeasureItemNoteExpressions,
       [&] { put(2, 2, 1024, 1); }, 0, 1024, 1, "2@1024 2@2048"},
      {"two equal ones take two", kMeasureItemExpressions,
       [&] {
         standin::PutMeasureItem(doc, kExpressionTag, 1,  // a second one in the source
                                 standin::AssignmentRecord(standin::Assignment(1, 1, 1024)));
         // Both targets lie within 100 of the landing position 1024, at distances of 24 and 26. A
         // target item already taken by one source item is not matched again, so both end at 1024
         // instead of one being updated twice and the other left behind.
         put(1, 2, 1000);
         put(1, 2, 1050);
       },
       0, 100, 1, "1@1024 1@1024"},
      {"two equal ones and one there", kMeasureItemExpressions,
       [&] {
         standin::PutMeasureItem(doc, kExpressionTag, 1,
                                 standin::AssignmentRecord(standin::Assignment(1, 1, 1024)));
         // The first source item takes this one; the second finds no free match and has to be
         // created, which is the single creation counted below.
         put(1, 2, 1000);
       },
       0, 100, 1, "1@1024 1@1024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    doc.Records() = plain;
    c.arrange();
    const std::size_t creates = CallCount("FX_CreateEData");
    ASSERT_EQ(Copy(doc, 0, doc, 0, c.kinds, 3, c.offset, c.window, c.create), 1) << PendingText();
    EXPECT_EQ(Summary(doc, kExpressions, 2, 3, 0), c.expressions);
    // The conversion to a string makes this a comparison of the text; two plain character pointers
    // would be compared by address.
    if (std::string(c.name) == "two equal ones and one there") {
      EXPECT_EQ(CallCount("FX_CreateEData") - creates, 1u) << "one updated, one made";
    }
    EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
  }
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivMeasureItemsByKindTest, MeasureWideKindsGoFromTheFirstSlotOnlyAndAMissingSourceMeasureCopiesNothing) {
  Document& doc = Furnished();
  const standin::RecordStore before = doc.Records();
  // The order matters: slot 2 must run first, while the target still has its width of 800. After
  // slot 1 has copied 700 the skipped copy could no longer be told from a performed one.
  for (uint16_t slot : {2, 1}) {
    KivRegion from = RegionOf(1, 1);
    // Widens the region to two slots, so that slot 2 lies inside it but is not its first. The
    // skipped copy still returns 1, as there is no failure.
    from.endSlot = 2;
    from.SetCursor(slot, 1, 0);
    KivRegion to = RegionOf(2, 3);
    ASSERT_EQ(CopyMeasureItems(KivMeas(3), kMeasureItemWidth, from, to, nullptr, 0, 0, 1, 0), 1);
    EXPECT_EQ(Summary(doc, kWidth, 2, 3, 0), slot == 1 ? "700" : "800") << slot;
  }
  // Undoes the width copied above, so that the final comparison measures the failing call alone.
  doc.Records() = before;
  KivRegion from = RegionOf(1, 1);
  // Puts the cursor on a measure the document doesn't have. The copy must return 0 and leave an
  // error pending, and the comparison of the whole store shows that it stops before writing
  // anything for any kind in the mask.
  from.SetCursor(1, 9, 0);
  KivRegion to = RegionOf(2, 3);
  EXPECT_EQ(CopyMeasureItems(KivMeas(3), 0x3FFF, from, to, nullptr, 0, 0, 1, 0), 0);
  EXPECT_NE(PendingText(), "");
  EXPECT_TRUE(doc.Records() == before);
}

}  // namespace
