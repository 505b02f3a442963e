// The offsets the host gives the ends of a shape attached to notes until a user moves them, read from
// where the host drew the entries and the shape's ends (the stand-in draws an end 12 EVPU beyond the entry,
// at the middle of its notehead, 24 EVPU wide), and written into the shape as the host would place them.
#include "library/shapes/KivSmartShape.h"
#include "standin/host/Metrics.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"

namespace kiv_smart_shape_defaults_test {

using kivtest::MeasureShape;
using kivtest::NoteShape;
namespace tags = standin::tags;

class KivSmartShapeDefaultsTest : public kivtest::EntryTest {
 protected:
  // One staff, eight measures in systems 1-4 and 5-8: quarters and halves with their stems up, a whole note
  // (no stem), a rest.
  void SetUp() override {
    EntryTest::SetUp();
    doc = &Build(standin::Score()
                     .Staves(1)
                     .Measures(8)
                     .Music(1, 1, "4:e4@11 4:e4@12 2:e4@13")
                     .Music(1, 2, "1:e4@14")
                     .Music(1, 3, "4r@15 4:e4@16 2:e4@17")
                     .Music(1, 5, "1:e4@18"));
  }
  KivSmartShape Put(const EDTSmartShape& record) {
    return KivSmartShape(standin::PutSmartShape(*doc, record));
  }
  void SetSystemPercent(uint16_t system, uint16_t percent) {
    auto record =
        *standin::ReadRecord<EDTStaffSystemSpec2005>(doc->Records(), tags::kSystem, {system, -1, 0});
    record.percent = percent;
    standin::WriteRecord(doc->Records(), tags::kSystem, {system, -1, 0}, record);
  }

  standin::Document* doc = nullptr;
  static constexpr int16_t kHalfHead = standin::MetricsRule::kHeadWidth / 2;
};

TEST_F(KivSmartShapeDefaultsTest, EachAttachmentKindMeasuresFromItsOwnEdges) {
  // A slur over stems that point up: its ends attach at the stems' ends (kinds 5 and 4), above them.
  KivSmartShape over = Put(NoteShape(1, 1, 1, 11, 1, 12));
  EXPECT_EQ(over.StartAttachFlags(), 5);
  EXPECT_EQ(over.EndAttachFlags(), 4);
  over.ComputeDefaultOffsets();
  ASSERT_EQ(over.DefaultsComputed(), 1);
  EXPECT_EQ(over.DefaultStartDx(), -kHalfHead) << "from the stem's right edge";
  EXPECT_EQ(over.DefaultStartDy(), 12);
  EXPECT_EQ(over.DefaultEndDx(), 2 - kHalfHead) << "from the stem's left edge";
  EXPECT_EQ(over.DefaultEndDy(), 12);

  // A slur under the same notes: at the noteheads (kind 3), measured from their middle.
  KivSmartShape under = Put(NoteShape(0, 1, 1, 12, 1, 13));
  EXPECT_EQ(under.StartAttachFlags(), 3);
  EXPECT_EQ(under.EndAttachFlags(), 3);
  under.ComputeDefaultOffsets();
  ASSERT_EQ(under.DefaultsComputed(), 1);
  EXPECT_EQ(under.DefaultStartDx(), kHalfHead - (kHalfHead + 1));  // N((24 + 1) / 2) is 13
  EXPECT_EQ(under.DefaultStartDy(), -12);
  EXPECT_EQ(under.DefaultEndDy(), -12);

  // A whole note over: kind 1, from the notehead's top.
  KivSmartShape whole = Put(NoteShape(1, 1, 1, 13, 2, 14));
  EXPECT_EQ(whole.EndAttachFlags(), 1);
  whole.ComputeDefaultOffsets();
  ASSERT_EQ(whole.DefaultsComputed(), 1);
  EXPECT_EQ(whole.DefaultEndDx(), -1);
  EXPECT_EQ(whole.DefaultEndDy(), 12);

  // What the host would give: a kind this shape's end doesn't use (the point stays the shape's).
  int16_t dx = 99;
  int16_t dy = 99;
  ASSERT_EQ(over.DefaultEndpointOffset(over.StartEntry(), 0, 7, dx, dy), 1);
  EXPECT_EQ(dx, 2 - kHalfHead) << "from the stem's left edge";
  EXPECT_EQ(dy, standin::MetricsRule::kStemLength + 12) << "from the stem's bottom";
}

TEST_F(KivSmartShapeDefaultsTest, NoDefaultOffsetsWhereTheHostGivesNone) {
  int16_t dx = 77;
  int16_t dy = 77;
  KivSmartShape slur = Put(NoteShape(1, 1, 3, 16, 3, 17));
  // Kinds without defaults, a note the entry doesn't have, a rest.
  for (uint16_t kind : {8, 11, 14})
    EXPECT_EQ(slur.DefaultEndpointOffset(slur.StartEntry(), 0, kind, dx, dy), 0);
  EXPECT_EQ(slur.DefaultEndpointOffset(slur.StartEntry(), 42, 5, dx, dy), 0);
  const KivEntryPtr rest(15u, 1, 3);
  EXPECT_EQ(slur.DefaultEndpointOffset(rest, 0, 5, dx, dy), 0);
  EXPECT_EQ(dx, 77);
  EXPECT_EQ(dy, 77);

  // Shapes without defaults: attached to measures, across systems, a bend, a lyric shape; and a shape whose
  // defaults exist only for its whole.
  KivSmartShape across = Put(NoteShape(1, 1, 3, 16, 5, 18));
  KivSmartShape line = Put(MeasureShape(11, 1, 1, 0, 1, 512));
  KivSmartShape bend = Put(NoteShape(28, 1, 3, 16, 3, 17));
  KivSmartShape lyric = Put(NoteShape(38, 1, 3, 16, 3, 17));
  KivSmartShape piece = Put(NoteShape(1, 1, 3, 16, 3, 17));
  piece.SetEndpointMode(KivSmartShape::kFirstPiece);
  for (KivSmartShape* shape : {&across, &line, &bend, &lyric, &piece}) {
    shape->ComputeDefaultOffsets();
    EXPECT_EQ(shape->DefaultsComputed(), 0) << shape->Type();
    EXPECT_EQ(shape->DefaultStartDy(), 0);
  }
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivSmartShapeDefaultsTest, AScaleOfZeroOrLessGivesNoDefaults) {
  // A damaged system record: a percentage of 0 draws the staff at scale 0.
  SetSystemPercent(1, 0);
  KivSmartShape slur = Put(NoteShape(1, 1, 1, 11, 1, 12));
  int16_t dx = 5;
  int16_t dy = 5;
  EXPECT_EQ(slur.DefaultEndpointOffset(slur.StartEntry(), 0, 5, dx, dy), 0);
  slur.ComputeDefaultOffsets();
  EXPECT_EQ(slur.DefaultsComputed(), 0);
  EXPECT_EQ(dx, 5);
  EXPECT_EQ(dy, 5);
}

TEST_F(KivSmartShapeDefaultsTest, AppliedDefaultsPlaceTheEndsAsTheHostWould) {
  KivSmartShape slur = Put(NoteShape(1, 1, 1, 11, 1, 12));
  EXPECT_EQ(slur.StartIsAdjusted(), 0);
  slur.ApplyDefaultOffsets(0);
  EXPECT_EQ(slur.DefaultsComputed(), 1);
  EXPECT_EQ(slur.Record().startAdjust.flags, 0) << "computed, not written";
  EXPECT_EQ(slur.StartYForSegment(), 12) << "an end not adjusted shows its default";

  slur.ApplyDefaultOffsets(1);
  EXPECT_EQ(slur.Record().startAdjust.flags, 0x4000 | 0x200 | 5);
  EXPECT_EQ(slur.Record().endAdjust.flags, 0x4000 | 0x200 | 4);
  EXPECT_EQ(slur.Record().startAdjust.x, -kHalfHead);
  EXPECT_EQ(slur.Record().startAdjust.y, 12);
  EXPECT_EQ(slur.Record().endAdjust.x, 2 - kHalfHead);
  EXPECT_EQ(slur.Record().endAdjust.y, 12);
  EXPECT_EQ(slur.StartIsAdjusted(), 1);
  EXPECT_EQ(slur.EndIsAdjusted(), 1);

  // Ends a user placed stay where they are.
  slur.Record().startAdjust.y = 40;
  slur.ApplyDefaultOffsets(1);
  EXPECT_EQ(slur.Record().startAdjust.y, 40);
}

}  // namespace
