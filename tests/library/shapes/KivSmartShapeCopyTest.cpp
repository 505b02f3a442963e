// Comparing and copying smart shapes: a copy keeps the target's own ends, shapes are the same within a
// tolerance of their length, exactly the same at the same ends, and a custom line travels with its shape
// into another document.
#include "library/shapes/KivSmartShape.h"

#include "library/enigma/KivEnigmaCache.h"
#include "library/shapes/KivCustomLineDefinition.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"

namespace kiv_smart_shape_copy_test {

using kivtest::MeasureShape;
using kivtest::NoteShape;
namespace tags = standin::tags;
// A definition's first key number under this tag is the number that a shape's customLine holds, so
// key {5, 0} belongs to customLine 5.
constexpr uint32_t kLineTag = KivTag("slOS");

class KivSmartShapeCopyTest : public kivtest::EntryTest {
 protected:
  // Each call builds a fresh document, so shape numbers start at 1 again. Entry 13 is a grace note
  // before entry 14, at the same position in measure 2, which lets slurs end at either.
  standin::Document& Document() {
    return Build(standin::Score()
                     .Staves(2)
                     .Measures(4)
                     .StaffTime(2, 1, 3, 4)
                     .Music(1, 1, "2@11 2@12")
                     .Music(1, 2, "g8@13 1@14"));
  }
  static EDTCustomLineDefinition2012 Line(uint16_t style) {
    EDTCustomLineDefinition2012 line{};
    line.lineStyle = style;
    line.parameters40[0] = 3;
    return line;
  }
  static KivSmartShape Shape(const EDTSmartShape& record) {
    KivSmartShape shape;
    shape.Record() = record;
    return shape;
  }
};

TEST_F(KivSmartShapeCopyTest, ACopyTakesTheLookAndKeepsItsOwnEnds) {
  standin::Document& doc = Document();
  standin::PutSmartShape(doc, MeasureShape(5, 1, 1, 0, 3, 0), {{2, EDTCenterShape{}}});
  KivSmartShape source(1);
  source.Record().startAdjust = {3, 4, 0x4200};
  source.Record().customLine = 0;

  // Staff 2's measure has 3072 EDU against 4096 on staff 1: 768 * 4 / 3 = 1024 and 1536 * 4 / 3 =
  // 2048. The checks below want 768 and 1536 back, so a converted position written into the record
  // would show.
  KivSmartShape target = Shape(MeasureShape(2, 2, 1, 768, 1, 1536));  // staff 2 in 3/4: 1024 and 2048
  target.Record().startAttach = 6;
  ASSERT_EQ(target.CopyAttributes(source), 1);
  EXPECT_EQ(target.Type(), 5);
  EXPECT_EQ(target.Record().startAdjust.y, 4);
  EXPECT_EQ(target.Record().startStaff, 2);
  EXPECT_EQ(target.Record().endMeasure, 1);
  EXPECT_EQ(+target.Record().start, 768u);
  EXPECT_EQ(+target.Record().end, 1536u);
  EXPECT_EQ(target.Record().startAttach, 6);
  EXPECT_TRUE(target.CenterShapes().empty()) << "other measures: no centre shapes";

  // Centre shapes are tied to measures, so they fit here because this target spans measures 1 to 3
  // as the source does; its different type, 0 against 5, is no obstacle.
  KivSmartShape sameMeasures = Shape(MeasureShape(0, 1, 1, 0, 3, 0));
  ASSERT_EQ(sameMeasures.CopyAttributes(source), 1);
  EXPECT_EQ(sameMeasures.CenterShapes().size(), 1u) << "the same measures in one document: the source's";

  // A slur keeps its entries; a shape attached to measures that takes a slur's look takes its entries.
  KivSmartShape slur = Shape(NoteShape(1, 1, 1, 11, 2, 14));
  KivSmartShape otherSlur = Shape(NoteShape(0, 1, 1, 12, 1, 12));
  ASSERT_EQ(slur.CopyAttributes(otherSlur), 1);
  EXPECT_EQ(+slur.Record().start, 11u);
  EXPECT_EQ(+slur.Record().end, 14u);
  EXPECT_EQ(slur.Type(), 0);
  // Here start and end are EDU positions, 100 and 200. In a shape attached to notes the same
  // fields hold entry numbers, so keeping them would make the copy point to entries 100 and 200.
  KivSmartShape hairpin = Shape(MeasureShape(3, 1, 1, 100, 1, 200));
  ASSERT_EQ(hairpin.CopyAttributes(otherSlur), 1);
  EXPECT_EQ(+hairpin.Record().start, 12u);

  KivCustomLineDefinition line;
  EXPECT_EQ(hairpin.CopyAttributes(line), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivSmartShape::CopyAttributes->Input data is not a KivShape.");
}

TEST_F(KivSmartShapeCopyTest, ShapesAreTheSameWithinATolerance) {
  KivEnigmaCache cache(Document().Id(), 0, 0);
  KivSmartShape a = Shape(MeasureShape(3, 1, 1, 0, 2, 1024));
  // With 4096 EDU to a measure, a runs 4096 + 1024 = 5120 and b 5121, so a tolerance of 1 accepts
  // the pair and no tolerance refuses it.
  KivSmartShape b = Shape(MeasureShape(3, 1, 3, 0, 4, 1025));
  EXPECT_EQ(a.IsSame(b, cache), 0) << "one EDU longer";
  EXPECT_EQ(a.IsWithinFudgeFactor(b, &cache, 1), 1);
  EXPECT_EQ(a.IsWithinFudgeFactor(b, nullptr, 1), 1);
  b.Record().end = 1024;
  EXPECT_EQ(a.IsSame(b, cache), 1) << "elsewhere, as long";
  EXPECT_EQ(a.IsSameExact(b, cache), 0);
  KivSmartShape c = Shape(MeasureShape(3, 1, 1, 0, 2, 1024));
  EXPECT_EQ(a.IsSameExact(c, cache), 1);
  c.SetType(2);
  EXPECT_EQ(a.IsSame(c, cache), 0) << "another type";
  c = Shape(MeasureShape(3, 1, 1, 0, 2, 1024));
  c.Record().customLine = 4;
  EXPECT_EQ(c.IsSame(a, cache), 0) << "a shape drawn with a custom line";

  // Slurs: the same notes of the entries, and the same grace notes at one end at least.
  KivSmartShape slur = Shape(NoteShape(1, 1, 1, 11, 2, 13));
  KivSmartShape fromGrace = Shape(NoteShape(1, 1, 1, 11, 2, 13));
  EXPECT_EQ(slur.IsSameExact(fromGrace, cache), 1);
  fromGrace.Record().endAttach = 2;
  EXPECT_EQ(slur.IsSame(fromGrace, cache), 0) << "another note";
  KivSmartShape toMain = Shape(NoteShape(1, 1, 1, 11, 2, 14));
  toMain.Record().end = 13;
  EXPECT_EQ(slur.IsSame(toMain, cache), 1);
  // Half notes: entry 11 to 12 spans 0 to 2048, and entry 12 to 14 runs from 2048 to the next
  // barline, another 2048.
  KivSmartShape firstHalf = Shape(NoteShape(1, 1, 1, 11, 1, 12));
  KivSmartShape laterHalf = Shape(NoteShape(1, 1, 1, 12, 2, 14));
  EXPECT_EQ(firstHalf.IsSame(laterHalf, cache), 1) << "as long";
  EXPECT_EQ(firstHalf.IsSameExact(laterHalf, cache), 0) << "other entries";

  KivCustomLineDefinition line;
  EXPECT_EQ(a.IsSame(line, cache), 0);
  EXPECT_NE(PendingText().find("KivSmartShape::IsSame"), std::string::npos);
}

TEST_F(KivSmartShapeCopyTest, ACustomLineTravelsWithItsShapeIntoAnotherDocument) {
  standin::Document& source = Document();
  standin::Records(source).Put(kLineTag, {5, 0}, standin::ToBytes(Line(1)));
  EDTSmartShape line = MeasureShape(KivSmartShape::kCustomLineType, 1, 1, 0, 2, 0);
  line.customLine = 5;
  standin::PutSmartShape(source, line);
  EDTSmartShape bracket = MeasureShape(12, 1, 1, 0, 1, 2048);
  bracket.customLine = 7;  // no such line
  standin::PutSmartShape(source, bracket);
  KivEnigmaCache cache(source.Id(), 0, 0);
  KivSmartShape fromLine(1), fromBracket(2);
  ASSERT_EQ(fromLine.CacheThis(cache, 1, 1), 1);
  ASSERT_EQ(fromBracket.CacheThis(cache, 1, 1), 1);
  EXPECT_EQ(cache.ItemCount(), 3u) << "two shapes and one line";

  // The document built last is the current one; from here the source's shape and line have to come
  // from the cache.
  standin::Document& target = Document();
  standin::Records(target).Put(kLineTag, {1, 0}, standin::ToBytes(Line(2)));
  KivSmartShape copy = Shape(MeasureShape(0, 1, 2, 0, 3, 0));
  ASSERT_EQ(copy.CopyAttributes(fromLine), 1);
  ASSERT_EQ(copy.CopyDependentStructs(fromLine, cache, 0), 1);
  EXPECT_EQ(copy.Record().customLine, 2) << "a new line in the target";
  ASSERT_EQ(copy.Commit(), 1);
  EXPECT_TRUE(standin::RecordOf(target, kLineTag, {2, 0}));
  // The shapes hold line numbers 2 and 5, so lines are compared by their contents and not by
  // number.
  EXPECT_EQ(copy.IsSame(fromLine, cache), 1) << "the target's line looks like the source's";
  EXPECT_EQ(standin::SmartShapeLinks(target, 1).size(), 2u);

  KivSmartShape plain = Shape(MeasureShape(0, 1, 2, 0, 3, 0));
  ASSERT_EQ(plain.CopyAttributes(fromBracket), 1);
  ASSERT_EQ(plain.CopyDependentStructs(fromBracket, cache, 0), 1);
  EXPECT_EQ(plain.Record().customLine, 0) << "a bracket without its line is still a bracket";

  // A shape of the custom line type has nothing to draw without its line, so the same missing
  // number that a bracket drops to 0 is an error here.
  KivSmartShape broken = Shape(MeasureShape(KivSmartShape::kCustomLineType, 1, 2, 0, 3, 0));
  broken.Record().customLine = 7;
  EXPECT_EQ(broken.CopyDependentStructs(fromBracket, cache, 0), 0);
  EXPECT_NE(PendingText().find("custom line type with invalid custom line."), std::string::npos);
}

}  // namespace
