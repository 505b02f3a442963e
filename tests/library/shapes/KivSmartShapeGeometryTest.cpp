// The geometry of a smart shape's system pieces: which record each coordinate of the addressed piece is
// stored in, records taken into use with the shape's direction, the staff's custom lines as the vertical
// base, whether an end was placed, and the attachment codes the host gives the ends of slurs.
#include "library/shapes/KivSmartShape.h"

#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"

namespace kiv_smart_shape_geometry_test {

using kivtest::MeasureShape;
using kivtest::NoteShape;
namespace tags = standin::tags;

class KivSmartShapeGeometryTest : public kivtest::EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    doc = &Build(
        standin::Score().Staves(2).Measures(3).Music(1, 1, "1@11").Music(1, 2, "4@12 g8@13 4@14 2@15"));
  }
  // Staff 1's line words: bit 0 of the first says it has custom lines.
  void SetStaffLines(uint16_t lineFlags, uint16_t lines) {
    auto staff = *standin::ReadRecord<EDTStaffSpec2014>(doc->Records(), tags::kStaff, {1, -1, 0});
    staff.lineFlags = lineFlags;
    staff.lines = lines;
    standin::WriteRecord(doc->Records(), tags::kStaff, {1, -1, 0}, staff);
  }
  static KivSmartShape Shape(const EDTSmartShape& record, uint32_t mode = KivSmartShape::kWholeShape) {
    KivSmartShape shape;
    shape.Record() = record;
    shape.SetEndpointMode(mode);
    return shape;
  }
  static int16_t Y(const EDTSmartShapeAdjust& adjust) { return adjust.y; }
  static uint16_t FlagsOf(const EDTSmartShapeAdjust& adjust) { return adjust.flags; }

  standin::Document* doc = nullptr;
};

TEST_F(KivSmartShapeGeometryTest, EachModeWritesItsPieceIntoItsOwnRecords) {
  // The whole shape: the two ends' adjustments, left as they are in use.
  KivSmartShape whole = Shape(MeasureShape(3, 1, 1, 0, 2, 0));
  whole.SetEndpointOffsets(10, 20, 30, 40);
  EXPECT_EQ(whole.Record().startAdjust.x, 10);
  EXPECT_EQ(Y(whole.Record().startAdjust), 20);
  EXPECT_EQ(whole.Record().endAdjust.x, 30);
  EXPECT_EQ(Y(whole.Record().endAdjust), 40);
  EXPECT_EQ(FlagsOf(whole.Record().startAdjust), 0);
  EXPECT_EQ(whole.StartYForSegment(), 20);

  // The first piece ends at the start break, whose y is kept relative to the start: moving the start keeps
  // the end where it is.
  KivSmartShape first = Shape(MeasureShape(1, 1, 1, 0, 2, 0), KivSmartShape::kFirstPiece);
  first.Record().startAdjust.y = 20;
  first.SetEndYForSegment(50);
  EXPECT_EQ(Y(first.Record().startBreak), 30);
  EXPECT_EQ(FlagsOf(first.Record().startBreak), 0x4200) << "taken into use for a shape above";
  first.SetEndpointOffsets(0, 25, 6, 50);
  EXPECT_EQ(Y(first.Record().startAdjust), 25);
  EXPECT_EQ(Y(first.Record().startBreak), 25);
  EXPECT_EQ(first.Record().startBreak.x, 6);

  // The last piece starts at the end break, whose y is kept relative to the end: moving the end keeps the
  // start where it is.
  KivSmartShape last = Shape(MeasureShape(0, 1, 1, 0, 2, 0), KivSmartShape::kLastPiece);
  last.Record().endAdjust.y = 10;
  last.SetStartYForSegment(15);
  EXPECT_EQ(Y(last.Record().endBreak), 5);
  EXPECT_EQ(FlagsOf(last.Record().endBreak), 0x4100) << "taken into use for a shape below";
  last.SetEndYForSegment(30);
  EXPECT_EQ(Y(last.Record().endAdjust), 30);
  EXPECT_EQ(Y(last.Record().endBreak), -15);
  EXPECT_EQ(last.StartYForSegment(), 15);
  last.SetStartXForSegment(-4);
  EXPECT_EQ(last.Record().endBreak.x, -4);
  EXPECT_EQ(last.Record().startAdjust.x, 0);

  // A middle piece: the current centre shape, its records seeded from the shape's ends when first used.
  KivSmartShape middle = Shape(MeasureShape(3, 1, 1, 0, 3, 0), KivSmartShape::kMiddlePiece);
  middle.Record().startAdjust.y = -8;
  middle.Record().endAdjust.y = 12;
  EXPECT_EQ(middle.StartYForSegment(), -8) << "the start's while the centre is not in use";
  middle.SetStartXForSegment(7);
  EXPECT_EQ(middle.CurrentCenterShape().StartAdjust().x, 7);
  EXPECT_EQ(Y(middle.CurrentCenterShape().StartAdjust()), -8);
  EXPECT_EQ(FlagsOf(middle.CurrentCenterShape().StartAdjust()), 0x4000) << "a shape without direction";
  middle.SetEndXForSegment(9);
  EXPECT_EQ(Y(middle.CurrentCenterShape().EndAdjust()), 12);
  middle.SetEndpointOffsets(1, 2, 3, 4);
  EXPECT_EQ(Y(middle.CurrentCenterShape().StartAdjust()), 2);
  EXPECT_EQ(Y(middle.CurrentCenterShape().EndAdjust()), 4);
  EXPECT_EQ(Y(middle.Record().startAdjust), -8) << "the shape's own ends stay";
  EXPECT_EQ(middle.StartYForSegment(), 2);
}

TEST_F(KivSmartShapeGeometryTest, CustomStaffLinesMoveTheVerticalBase) {
  const struct {
    uint16_t lineFlags, lines;
    int16_t base;
  } cases[] = {
      {0x0000, 0x0000, 0},     // five standard lines
      {0x0800, 0x0000, 0},     // upper lines without the custom-lines bit
      {0x0801, 0x0000, -120},  // custom: the top line 5 steps up
      {0x0001, 0x0004, 48},    // custom, no upper lines: the top line 2 steps down
      {0x0001, 0x0000, 0},
  };
  for (const auto& c : cases) {
    SetStaffLines(c.lineFlags, c.lines);
    KivSmartShape shape = Shape(MeasureShape(3, 1, 1, 0, 1, 0));
    shape.SetEndpointOffsets(0, 10, 0, 20);
    EXPECT_EQ(Y(shape.Record().startAdjust), 10 + c.base) << c.lineFlags << " " << c.lines;
    EXPECT_EQ(Y(shape.Record().endAdjust), 20 + c.base);
  }
  KivSmartShape slur = Shape(NoteShape(1, 1, 1, 11, 1, 11));
  slur.SetEndpointOffsets(0, 10, 0, 20);
  EXPECT_EQ(Y(slur.Record().startAdjust), 10) << "no base for a shape attached to notes";
}

TEST_F(KivSmartShapeGeometryTest, AnEndIsPlacedWhenItsRecordCarriesTheDefaultAndTheDirection) {
  KivSmartShape hairpin = Shape(MeasureShape(3, 1, 1, 0, 2, 0));
  EXPECT_EQ(hairpin.StartIsAdjusted(), 0);
  hairpin.Record().startAdjust.flags = 0x4000;
  EXPECT_EQ(hairpin.StartIsAdjusted(), 1);
  hairpin.Record().startAdjust.flags = 0x4200;
  EXPECT_EQ(hairpin.StartIsAdjusted(), 0) << "the bits of another direction";
  hairpin.SetEndpointMode(KivSmartShape::kLastPiece);
  EXPECT_EQ(hairpin.StartIsAdjusted(), 0) << "the end break is not in use";
  hairpin.Record().endBreak.flags = 0x4000;
  EXPECT_EQ(hairpin.StartIsAdjusted(), 1);

  // A slur over a whole note: the host attaches it with code 1.
  KivSmartShape slur = Shape(NoteShape(1, 1, 1, 11, 1, 11));
  EXPECT_EQ(slur.StartAttachFlags(), 1);
  EXPECT_EQ(slur.EndAttachFlags(), 1);
  slur.Record().startAdjust.flags = 0x4201;
  slur.Record().endAdjust.flags = 0x4202;
  EXPECT_EQ(slur.StartIsAdjusted(), 1);
  EXPECT_EQ(slur.EndIsAdjusted(), 0);
  slur.SetEndpointMode(KivSmartShape::kFirstPiece);
  EXPECT_EQ(slur.StartAttachFlags(), 1);
  EXPECT_EQ(slur.EndAttachFlags(), 0) << "the first piece ends at the system break";
  EXPECT_EQ(slur.StartIsAdjusted(), 1) << "in the first piece any flag word places the start";

  // The overrides stand in for an end that was not placed.
  KivSmartShape overridden = Shape(MeasureShape(3, 1, 1, 0, 2, 0));
  overridden.Record().startAdjust.y = 5;
  overridden.SetYOverrides(static_cast<uint16_t>(-30), 0, 1);
  EXPECT_EQ(overridden.StartYForSegment(), -30);
  overridden.Record().startAdjust.flags = 0x4000;
  EXPECT_EQ(overridden.StartYForSegment(), 5);
}

TEST_F(KivSmartShapeGeometryTest, TheDefaultAttachmentCodes) {
  const struct {
    const char* what;
    EDTSmartShape shape;
    uint16_t start, end;
  } cases[] = {
      {"a slur below a whole note", NoteShape(0, 1, 1, 11, 1, 11), 3, 3},
      {"a glissando", NoteShape(25, 1, 2, 12, 2, 14), 13, 12},
      {"a tab slide", NoteShape(26, 1, 2, 12, 2, 14), 13, 12},
      {"a trill", NoteShape(14, 1, 2, 12, 2, 14), 0, 0},
      {"a slur attached by the other bit",
       [] {
         EDTSmartShape s = NoteShape(1, 1, 1, 11, 1, 11);
         s.flags = kShapeEntryAttachedOther;
         return s;
       }(),
       0, 0},
      {"a slur attached to measures", MeasureShape(1, 1, 1, 0, 1, 0), 0, 0},
  };
  for (const auto& c : cases) {
    KivSmartShape shape = Shape(c.shape);
    EXPECT_EQ(shape.StartAttachFlags(), c.start) << c.what;
    EXPECT_EQ(shape.EndAttachFlags(), c.end) << c.what;
  }
  KivSmartShape last = Shape(NoteShape(25, 1, 2, 12, 2, 14), KivSmartShape::kLastPiece);
  EXPECT_EQ(last.StartAttachFlags(), 0) << "the last piece starts at the system break";
  EXPECT_EQ(last.EndAttachFlags(), 12);
}

}  // namespace

namespace kiv_smart_shape_geometry_test {

class KivSmartShapeEntriesTest : public kivtest::EntryTest {
 protected:
  // Quarters low on the staff (stems up) and high (stems down), a grace note before a main note, a whole
  // note.
  standin::Document& Document() {
    return Build(standin::Score()
                     .Staves(1)
                     .Measures(3)
                     .Music(1, 1, "4:c4@21 4:c4@22 4:c6@23 4:c6@24")
                     .Music(1, 2, "g8:c4@25 4:c6@26 2.:c6@27")
                     .Music(1, 3, "1:c6@28"));
  }
  static KivSmartShape Load(int16_t number) { return KivSmartShape(number); }
};

TEST_F(KivSmartShapeEntriesTest, SlursAttachByTheirDirectionAndTheStemsOfTheirEntries) {
  standin::Document& doc = Document();
  const struct {
    const char* what;
    EDTSmartShape shape;
    uint16_t start, end;
  } cases[] = {
      {"over notes whose stems point up", NoteShape(1, 1, 1, 21, 1, 22), 5, 4},
      {"under notes whose stems point down", NoteShape(0, 1, 1, 23, 1, 24), 6, 7},
      {"under, from a grace note to its main note", NoteShape(0, 1, 2, 25, 2, 26), 3, 2},
      {"over, from a note whose stem points down", NoteShape(1, 1, 1, 24, 2, 27), 1, 1},
      {"under, to a whole note", NoteShape(0, 1, 2, 26, 3, 28), 6, 3},
  };
  for (const auto& c : cases) {
    KivSmartShape shape(standin::PutSmartShape(doc, c.shape));
    EXPECT_EQ(shape.StartAttachFlags(), c.start) << c.what;
    EXPECT_EQ(shape.EndAttachFlags(), c.end) << c.what;
  }
  KivSmartShape placed(1);
  placed.Record().startAdjust.flags = 0x4205;
  EXPECT_EQ(placed.StartIsAdjusted(), 1) << "the default code with the shape's direction";
}

TEST_F(KivSmartShapeEntriesTest, APlacedSlurTakesItsDirectionFromWhereTheHostDrewIt) {
  standin::Document& doc = Document();
  const int16_t below = standin::PutSmartShape(doc, NoteShape(15, 1, 1, 21, 1, 22));  // stems up
  const int16_t above = standin::PutSmartShape(doc, NoteShape(42, 1, 1, 23, 1, 24));  // stems down
  EDTSmartShape acrossStems = NoteShape(16, 1, 1, 22, 1, 23);
  acrossStems.startAdjust.flags = 0x4200;
  const int16_t across = standin::PutSmartShape(doc, acrossStems);
  EDTSmartShape byMeasure = NoteShape(15, 1, 1, 21, 1, 22);
  byMeasure.flags = 0;
  const int16_t measureAttached = standin::PutSmartShape(doc, byMeasure);
  EXPECT_EQ(Load(below).Direction(), 2u);
  EXPECT_EQ(Load(below).DirectionBits(), kShapeAdjustBelow);
  EXPECT_EQ(Load(above).Direction(), 1u);
  EXPECT_EQ(Load(across).Direction(), 1u) << "the ends disagree: the start's adjustment decides";
  EXPECT_EQ(Load(measureAttached).Direction(), 0u);
  EXPECT_EQ(Load(above).TypeWithOtherDirection(), 42) << "attached to notes: no other direction";

  // Once worked out, the direction is kept; one that can't be worked out is asked again.
  KivSmartShape shape(above);
  ASSERT_EQ(shape.Direction(), 1u);
  const std::size_t calls = CallCount("FX_GetEntryMetrics2014");
  EXPECT_EQ(shape.Direction(), 1u);
  EXPECT_EQ(CallCount("FX_GetEntryMetrics2014"), calls);
}

}  // namespace
