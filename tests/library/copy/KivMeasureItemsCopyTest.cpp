// The measure-level copy end to end: the items of a source region's measures are cached in the source
// document and copied into the measures of a target region of another document, measure k into measure k,
// until the shorter region ends; per-staff kinds go from the source cursor's staff to the target cursor's.
// The target's records are held against the source's, kind by kind.
#include "library/copy/KivMeasureItemsCopy.h"

#include <string>

#include "library/enigma/KivEnigmaCache.h"
#include "library/regions/KivRegion.h"
#include "library/measures/KivMeas.h"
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
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_measure_items_copy_test {

using standin::Document;
using standin::FromBytes;

constexpr uint32_t kExpressionTag = standin::Tag("YDOS");
constexpr uint16_t kTreble = 0, kBass = 3;
// Every kind that travels between documents (chords stay within theirs; note spacing stands for the beat
// chart as a whole).
constexpr uint32_t kEveryKind = kMeasureItemSmartShapes | kMeasureItemExpressions | kMeasureItemClefs |
                                kMeasureItemTexts | kMeasureItemCopyableStyles | kMeasureItemOtherStyles |
                                kMeasureItemWidth | kMeasureItemNoteSpacing | kMeasureItemExtraSpace |
                                kMeasureItemMultimeasureRests;

class KivMeasureItemsCopyTest : public kivtest::RecordTest {
 protected:
  // The source: staff 2 carries in measure 1 an expression ("Allegro" at 1024) and the start of a staff
  // style ("Slash", 1/1024 to the end of measure 2), in measure 2 a smart shape (0 to 2048) and a bass
  // clef from 2048; measure 3 an expression and measure 4 a style, which the copy never reaches. Staves 1
  // and 3 carry items that the copy leaves, being on other staves than the cursor's.
  KivMeasureItemsCopyTest() {
    standin::PutCategory(source, 11, {.type = 4, .name = u"Tempo"});
    standin::PutText(source, 5, 9, u"Allegro");
    EDTTextExpression2012 allegro = standin::TextExpression(5, 11);
    allegro.flags = 0x0400;
    standin::PutTextExpression(source, 1, allegro, u"");
    standin::PutMeasureItem(source, kExpressionTag, 1,
                            standin::AssignmentRecord(standin::Assignment(1, 2, 1024)));
    standin::PutMeasureItem(source, kExpressionTag, 1,
                            standin::AssignmentRecord(standin::Assignment(1, 1, 0)));
    standin::PutMeasureItem(source, kExpressionTag, 3,
                            standin::AssignmentRecord(standin::Assignment(1, 2, 0)));
    standin::PutSmartShape(source, kivtest::MeasureShape(12, 2, 2, 0, 2, 2048));
    standin::PutClefChanges(source, 2, 2, {{0, kTreble}, {2048, kBass}});
    EDTStaffStyle2014 slash = standin::StaffStyle(u"Slash", kStyleOverridesNotation);
    slash.notation = 1;
    slash.fullName = 7;
    slash.flags80 = kStaffStyleCopyable;
    standin::PutStaffStyle(source, 1, slash);
    standin::PutText(source, 7, 7, u"Slashes");
    standin::AssignStaffStyle(source, 2, 1, 1, 1024, 2, kStyleToMeasureEnd);
    standin::AssignStaffStyle(source, 2, 1, 4, 0, 4, kStyleToMeasureEnd);
    standin::AssignStaffStyle(source, 3, 1, 1, 0, 2, kStyleToMeasureEnd);
    standin::PutMeasureText(source, 2, 1, u"Solo");
    standin::PutMeasureText(source, 1, 1, u"Tutti");
    standin::PutBeatChart(source, 1, 800, {{0, 0, 200}, {2048, 200, 800}});
    standin::SetMeasureSpacing(source, 2, 700, 30, 40);
    standin::PutMultimeasureRest(source, 1, 3);
  }

  // A region of one slot over whole measures.
  static KivRegion RegionOf(uint16_t document, uint16_t slot, uint16_t first, uint16_t last) {
    KivRegion region;
    const EREGION record{0, slot, first, 0, 0, slot, last, KivRegion::kToMeasureEnd};
    region.Assign(&record);
    region.SetDocumentId(document);
    return region;
  }

  // Caches the source region's measures, then copies them into target measures 3-4 on staff 1.
  bool Copy(uint32_t kinds) {
    host.SetCurrentDocument(source.Id());
    KivEnigmaCache cache(source.Id(), 0, 0);
    KivRegion from = RegionOf(source.Id(), 2, 1, 4);
    bool cached = true;
    for (int16_t measure = 1; measure <= 4; ++measure) {
      KivMeas record(measure);
      cached = record.CacheThis(cache, 0, 1) && CacheMeasureItems(record, kinds, from, cache) && cached;
    }
    EXPECT_TRUE(cached);
    host.SetCurrentDocument(target.Id());
    KivRegion to = RegionOf(target.Id(), 1, 3, 4);
    const bool copied = CopyMeasureItemsInRegion(to, kinds, from, &cache, 0);
    EXPECT_EQ(from.CursorMeasure(), 3) << "the walk ended with the target region";
    return copied;
  }

  // The target's expression assignments of a measure: "text@position/staff".
  std::string Expressions(int16_t measure) const {
    std::string text;
    for (const auto& [key, bytes] : target.Records().Under(kExpressionTag, measure)) {
      const auto a = FromBytes<EDTScoreExpression2009>(*bytes);
      const auto definition = standin::ReadRecord<EDTTextExpression2012>(
          target.Records(), standin::tags::kTextExpression, standin::RecordKey{a.definition, -1, 0});
      text += (text.empty() ? "" : " ") +
              std::string(definition ? "def" + std::to_string(a.definition) : "none") + "@" +
              std::to_string(a.positionLow) + "/" + std::to_string(a.staff);
    }
    return text;
  }

  // A staff's clefs in a measure as "clef@position ..." when the measure has a list of them.
  std::string Clefs(uint16_t staff, int16_t measure) const {
    const auto holder = standin::ReadRecord<EDTGfhold2004>(target.Records(), standin::tags::kFrameHolder,
                                                           standin::RecordKey{staff, measure, 0});
    if (!holder || !(holder->flags & kGfholdClefList)) return "";
    std::string clefs;
    for (const auto& [key, bytes] : target.Records().Under(standin::tags::kClefList, holder->clef)) {
      const auto item = FromBytes<EDTClefExtra>(*bytes);
      clefs += (clefs.empty() ? "" : " ") + std::to_string(item.clef) + "@" + std::to_string(item.position);
    }
    return clefs;
  }
  // What the target holds of every kind.
  std::string Summary() const {
    std::string shapes;
    for (const standin::RecordKey& key : target.Records().Keys(standin::tags::kSmartShape))
      shapes += std::to_string(key.cmper1) + " ";
    return Expressions(3) + "|" + Expressions(4) + "|" + shapes + "|" + Clefs(1, 3) + "|" + Clefs(1, 4) +
           "|" + standin::StyleAssignments(target, 1);
  }

  Document& source = standin::Score().Staves(3).Measures(4).Build(host);
  Document& target = standin::Score().Staves(2).Measures(5).Build(host);
};

TEST_F(KivMeasureItemsCopyTest, EveryKindTravelsMeasureByMeasureUntilTheShorterRegionEnds) {
  ASSERT_TRUE(Copy(kEveryKind));
  EXPECT_EQ(PendingText(), "");

  // Expressions: source measure 1 into target measure 3, with a definition of the same text.
  EXPECT_EQ(Expressions(3), "def1@1024/1");
  EXPECT_EQ(Expressions(4) + Expressions(5), "") << "source measure 3 lies past the target region";
  const auto definition = standin::ReadRecord<EDTTextExpression2012>(
      target.Records(), standin::tags::kTextExpression, standin::RecordKey{1, -1, 0});
  ASSERT_TRUE(definition);
  EXPECT_EQ(standin::ShownText(target, definition->textBlock), u"Allegro");

  // The smart shape of source measure 2 in target measure 4, on staff 1.
  ASSERT_EQ(target.Records().Keys(standin::tags::kSmartShape).size(), 1u);
  const auto shape = standin::ReadRecord<EDTSmartShape>(target.Records(), standin::tags::kSmartShape,
                                                        standin::RecordKey{1, -1, 0});
  EXPECT_EQ(int{shape->startMeasure}, 4);
  EXPECT_EQ(int{shape->endMeasure}, 4);
  EXPECT_EQ(int{shape->startStaff}, 1);
  EXPECT_EQ(uint32_t{shape->start}, 0u);
  EXPECT_EQ(uint32_t{shape->end}, 2048u);

  // The clef change inside source measure 2 inside target measure 4 of staff 1.
  EXPECT_EQ(Clefs(1, 4), "0@0 3@2048");

  // The style assignment of staff 2 from 1/1024, with its style and the style's name text.
  EXPECT_EQ(standin::StyleAssignments(target, 1), "1:3/1024-4/end");
  EXPECT_EQ(standin::StyleAssignments(target, 2), "");
  const auto style = standin::ReadRecord<EDTStaffStyle2014>(target.Records(), standin::tags::kStaffStyle,
                                                            standin::RecordKey{1, -1, 0});
  ASSERT_TRUE(style);
  EXPECT_EQ(std::u16string(style->name), u"Slash");
  EXPECT_EQ(standin::ShownText(target, style->fullName), u"Slashes");
  // The measure text of staff 2, with a text block of its own; the measure's spacing and chart; the rest.
  std::string texts;
  for (const standin::RecordKey& key : target.Records().Keys(standin::tags::kMeasureText)) {
    const auto text = standin::ReadRecord<EDTMeasureText>(target.Records(), standin::tags::kMeasureText, key);
    texts += std::to_string(key.cmper1) + "/" + std::to_string(key.cmper2) + ":" +
             std::string(standin::ShownText(target, text->textBlock).size(), '*') + " ";
  }
  EXPECT_EQ(texts, "1/3:**** ");
  EXPECT_EQ(standin::ShownText(
                target, standin::ReadRecord<EDTMeasureText>(target.Records(), standin::tags::kMeasureText,
                                                            standin::RecordKey{1, 3, 0})
                            ->textBlock),
            u"Solo");
  const KivMeas fourth(4);
  EXPECT_EQ(fourth.Record().width, 700);
  EXPECT_EQ(fourth.Record().frontSpace, 30);
  EXPECT_EQ(fourth.Record().backSpace, 40);
  EXPECT_EQ(standin::BeatChartText(target, 3), standin::BeatChartText(source, 1));
  EXPECT_EQ(standin::MultimeasureRests(target), "")
      << "the expression copied before it keeps measure 3 from a rest";
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(target), "");

  // A copy repeated finds what the first one made and adds nothing.
  const std::string before = Summary();
  ASSERT_TRUE(Copy(kEveryKind));
  EXPECT_EQ(Summary(), before);
  EXPECT_EQ(target.Records().Keys(standin::tags::kTextExpression).size(), 1u);
  EXPECT_EQ(target.Records().Keys(standin::tags::kStaffStyle).size(), 1u);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivMeasureItemsCopyTest, WithinOneDocumentChordsAndBeatChartsTravelTooUntilTheSourceEnds) {
  host.SetCurrentDocument(source.Id());
  EDTChord2010 chord{};
  chord.bits = 3;
  chord.position = 1024;
  chord.root = 0x0102;
  standin::PutMeasureItem(source, standin::tags::kChord, 2, standin::ToBytes(chord), 2);
  KivRegion from = RegionOf(source.Id(), 2, 1, 2);
  KivRegion to = RegionOf(source.Id(), 1, 3, 4);
  standin::SetMeasureSpacing(source, 3, 800);
  const uint32_t kinds = kMeasureItemChords | kMeasureItemBeatCharts | kMeasureItemCopyableStyles;
  // Source measures 1-2 onto 3-4 of staff 1: the walk ends with the source region.
  ASSERT_TRUE(CopyMeasureItemsInRegion(to, kinds, from, nullptr, 0));
  EXPECT_FALSE(from.CursorValid());
  const auto copied =
      standin::ReadRecord<EDTChord2010>(source.Records(), standin::tags::kChord, standin::RecordKey{1, 4, 0});
  ASSERT_TRUE(copied);
  EXPECT_EQ(int{copied->position}, 1024);
  EXPECT_EQ(int{copied->root}, 0x0102);
  EXPECT_EQ(standin::BeatChartText(source, 3), "w800 f1: 0[0-400] 2048[400-800]")
      << "the source's positions, splitting the target measure's width in proportion";
  EXPECT_EQ(standin::StyleAssignments(source, 1), "1:3/1024-4/end");
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(source), "");
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivMeasureItemsCopyTest, AMaskSelectsTheKindsAndNothingIsTheAllViewsBitAlone) {
  const struct {
    uint32_t kinds;
    std::size_t expressions, shapes, styles;
    const char* rests;
  } cases[] = {{0, 0, 0, 0, ""},
               {kMeasureItemStylesInAllViews, 0, 0, 0, ""},
               {kMeasureItemExpressions, 1, 0, 0, ""},
               {kMeasureItemSmartShapes, 0, 1, 0, ""},
               {kMeasureItemCopyableStyles, 0, 0, 1, ""},
               {kMeasureItemOtherStyles, 0, 0, 0, ""},  // the style is marked copyable
               {kMeasureItemMultimeasureRests, 0, 0, 0, "3-4"}};
  for (const auto& c : cases) {
    const standin::RecordStore empty = target.Records();
    ASSERT_TRUE(Copy(c.kinds)) << c.kinds;
    EXPECT_EQ(target.Records().Under(kExpressionTag, 3).size(), c.expressions) << c.kinds;
    EXPECT_EQ(target.Records().Keys(standin::tags::kSmartShape).size(), c.shapes) << c.kinds;
    EXPECT_EQ(target.Records().Under(standin::tags::kStyleAssign, 1).size(), c.styles) << c.kinds;
    EXPECT_EQ(standin::MultimeasureRests(target), c.rests) << c.kinds;
    target.Records() = empty;
  }
  EXPECT_EQ(PendingText(), "");
}

}  // namespace
