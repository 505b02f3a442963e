// A smart shape across staff systems and in a staff's own time: whether it crosses a system break, its
// middle pieces, the text of a system's measures, whether its ends may differ in height, a vertical shift
// of each piece, a new slur's fields, and its positions in the staff's time on both kinds of host.
#include <cstring>
#include <string>

#include "library/base/KivModule.h"
#include "library/layout/KivStaffSystem.h"
#include "library/shapes/KivSmartShape.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"

namespace kiv_smart_shape_systems_test {

using kivtest::MeasureShape;
using kivtest::NoteShape;
namespace tags = standin::tags;

class KivSmartShapeSystemsTest : public kivtest::EntryTest {
 protected:
  // Two staves (staff 2 in 3/4 in measure 1), twelve measures in systems 1-4, 5-8, 9 and 10-12.
  standin::Document& Build() {
    doc = &EntryTest::Build(standin::Score()
                                .Staves(2)
                                .Measures(12)
                                .StaffTime(2, 1, 3, 4)
                                .SystemBreak(10)
                                .Music(1, 1, "4@11 4@12 2@13")
                                .Music(1, 2, "1@14"));
    return *doc;
  }
  // A line from measure 3 to measure 11 on staff 1, with centre shapes where it begins systems 2 and 3.
  int16_t PutLongLine(bool withCentres = true) {
    EDTCenterShape centre{};
    centre.startAdjust = {7, -20, 0x4000};
    centre.endAdjust = {9, -30, 0x4000};
    std::map<int16_t, EDTCenterShape> centres;
    if (withCentres) centres = {{5, centre}, {9, EDTCenterShape{}}};
    return standin::PutSmartShape(*doc, MeasureShape(11, 1, 3, 0, 11, 512), centres);
  }
  static KivSmartShape Loaded(int16_t number) { return KivSmartShape(number); }

  standin::Document* doc = nullptr;
};

TEST_F(KivSmartShapeSystemsTest, AShapeCrossesSystemsWhenItsEndsLieInDifferentSystems) {
  Build();
  EXPECT_EQ(Loaded(PutLongLine()).SpansStaffSystems(), 1);
  EXPECT_EQ(Loaded(standin::PutSmartShape(*doc, MeasureShape(11, 1, 1, 0, 4, 0))).SpansStaffSystems(), 0);
  EXPECT_EQ(Loaded(standin::PutSmartShape(*doc, MeasureShape(11, 1, 4, 0, 5, 0))).SpansStaffSystems(), 1);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivSmartShapeSystemsTest, OnlyASystemStrictlyInsideTheShapeHoldsAMiddlePiece) {
  Build();
  const int16_t number = PutLongLine();
  KivSmartShape shape = Loaded(number);
  shape.SetMiddlePart(KivStaffSystem(uint16_t{2}));
  EXPECT_EQ(shape.EndpointMode(), KivSmartShape::kMiddlePiece);
  EXPECT_EQ(shape.MiddleSystem(), 2);
  EXPECT_EQ(shape.CurrentCenterShape().StartAdjust().x, 7);
  EXPECT_EQ(shape.CurrentCenterShape().EndAdjust().y, -30);
  EXPECT_EQ(PendingText(), "");
  shape.SetMiddlePart(KivStaffSystem(uint16_t{3}));
  EXPECT_EQ(shape.MiddleSystem(), 3);

  // The systems that hold the shape's ends have no middle piece; nothing changes.
  for (uint16_t system : {1, 4}) {
    KivSmartShape whole = Loaded(number);
    whole.SetMiddlePart(KivStaffSystem(system));
    EXPECT_EQ(whole.EndpointMode(), KivSmartShape::kWholeShape);
    EXPECT_EQ(
        PendingText(),
        "Internal Application Error at void __cdecl KivSmartShape::SetMiddlePart(const class KivStaffSystem "
        "&)->No center shape in system " +
            std::to_string(system));
    KivException::DiscardPending();
  }

  // A shape whose link names no centre shape there.
  KivSmartShape bare = Loaded(PutLongLine(false));
  bare.SetMiddlePart(KivStaffSystem(uint16_t{2}));
  EXPECT_EQ(bare.EndpointMode(), KivSmartShape::kWholeShape);
  EXPECT_NE(PendingText().find("No center shape record for measure 5"), std::string::npos) << PendingText();
}

TEST_F(KivSmartShapeSystemsTest, ASystemsMeasuresAsTheHostNumbersThem) {
  Build();
  EXPECT_EQ(std::u16string(KivStaffSystem(uint16_t{2}).MeasureRangeText().Text()), u"5 - 8");
  EXPECT_EQ(std::u16string(KivStaffSystem(uint16_t{3}).MeasureRangeText().Text()), u"9 - 9");
  // The buffer's room holds.
  std::u16string buffer(kMeasureRangeUnits, u'x');
  FormatMeasureRangeText(10, 12, buffer.data());
  EXPECT_EQ(std::u16string(buffer.c_str()), u"10 - 12");
}

TEST_F(KivSmartShapeSystemsTest, WhichShapesMayHaveEndsAtDifferentHeights) {
  Build();
  EDTCustomLineDefinition2012 level{};
  level.word28 = 1;
  standin::WriteRecord(doc->Records(), standin::Tag("slOS"), {3, -1, 0}, level);
  standin::WriteRecord(doc->Records(), standin::Tag("slOS"), {4, -1, 0}, EDTCustomLineDefinition2012{});
  struct Case {
    int16_t type;
    uint32_t flags;
    uint16_t customLine;
    uint16_t slants;
  } cases[] = {
      {0, 0, 0, 1},
      {42, 0x400, 0, 1},  // slurs and curves, whatever flag bit 10 says
      {5, 0, 0, 0},
      {14, 0, 0, 0},
      {17, 0, 0, 0},
      {21, 0, 0, 0},  // octave lines and trills
      {11, 0, 0, 1},
      {11, 0x400, 0, 0},  // a line, unless its ends stay level
      {29, 0, 3, 0},
      {29, 0, 4, 1},
      {29, 0x400, 4, 0},
      {29, 0, 9, 1},  // custom lines
      {11, kShapeEntryAttached, 0, 1},
      {4, kShapeEntryAttachedOther, 0, 1},
      {38, 0x400, 0, 1},
  };
  for (const Case& c : cases) {
    KivSmartShape shape;
    shape.SetType(c.type);
    shape.Record().flags = c.flags;
    shape.Record().customLine = c.customLine;
    EXPECT_EQ(shape.CanSlant(), c.slants) << c.type << " " << c.flags << " " << c.customLine;
  }
}

TEST_F(KivSmartShapeSystemsTest, AVerticalShiftMovesBothEndsOfTheAddressedPiece) {
  Build();
  // The whole shape.
  KivSmartShape whole;
  whole.Record() = MeasureShape(1, 1, 1, 0, 2, 0);
  whole.Record().startAdjust.y = 10;
  whole.Record().endAdjust.y = 40;
  whole.ShiftVertical(-6);
  EXPECT_EQ(whole.Record().startAdjust.y, 4);
  EXPECT_EQ(whole.Record().endAdjust.y, 34);

  // The first piece: its end is kept relative to its start.
  KivSmartShape first = whole;
  first.SetEndpointMode(KivSmartShape::kFirstPiece);
  first.Record().startBreak = {0, 20, 0x4200};
  first.ShiftVertical(5);
  EXPECT_EQ(first.Record().startAdjust.y, 9);
  EXPECT_EQ(first.StartYForSegment() + first.Record().startBreak.y, 4 + 20 + 5);
  EXPECT_EQ(first.Record().endAdjust.y, 34) << "the last piece's end stays";

  // The last piece: its start is kept relative to the end.
  KivSmartShape last = whole;
  last.SetEndpointMode(KivSmartShape::kLastPiece);
  last.Record().endBreak = {0, -8, 0x4200};
  last.ShiftVertical(5);
  EXPECT_EQ(last.Record().endAdjust.y, 39);
  EXPECT_EQ(last.StartYForSegment(), 34 - 8 + 5);
  EXPECT_EQ(last.Record().startAdjust.y, 4) << "the first piece's start stays";

  // A middle piece: its record is taken into use.
  KivSmartShape middle = whole;
  middle.SetEndpointMode(KivSmartShape::kMiddlePiece);
  middle.ShiftVertical(3);
  EXPECT_EQ(middle.CurrentCenterShape().StartAdjust().y, 7);
  EXPECT_EQ(middle.CurrentCenterShape().StartAdjust().flags, 0x4200);
  EXPECT_EQ(middle.CurrentCenterShape().EndAdjust().y, 37);
  EXPECT_EQ(middle.CurrentCenterShape().EndAdjust().flags, 0x4200);
  EXPECT_EQ(middle.Record().startAdjust.y, 4);
}

TEST_F(KivSmartShapeSystemsTest, ANewSlurIsAttachedToMeasuresWithBothEndsPlaced) {
  for (int16_t type : {0, 1}) {
    KivSmartShape slur;
    slur.InitializeForType(type);
    EXPECT_EQ(slur.Type(), type);
    EXPECT_EQ(slur.Flags(), 0x20008201u);
    EXPECT_EQ(slur.Record().startAdjust.flags, 0x4000);
    EXPECT_EQ(slur.Record().endAdjust.flags, 0x4000);
    EXPECT_FALSE(slur.IsEntryAttached());
    EXPECT_EQ(slur.Direction(), type == 1 ? 1u : 2u);
  }
  KivSmartShape line;
  line.InitializeForType(11);
  EXPECT_EQ(line.Type(), 11);
  EXPECT_EQ(line.Flags(), 0u);
}

TEST_F(KivSmartShapeSystemsTest, PositionsTypedInTheStaffsTimeAndShownInIt) {
  Build();
  KivSmartShape shape;
  shape.Record() = MeasureShape(3, 2, 1, 0, 2, 0);  // staff 2: 3/4 in measure 1
  // Hosts after 0x11000000 keep the staff's time: nothing to convert.
  shape.SetStartPosFromStaffTime(1536);
  EXPECT_EQ(+shape.Record().start, 1536u);
  EXPECT_EQ(shape.GetStartPosForStaff(), 1536);
  EXPECT_EQ(shape.GetStartPosFromStaffTime(), 2048) << "half of 3/4 is half of the 4/4 measure";

  // Older hosts keep the measure's time line.
  KivModule::SetHostVersion(0x11000000);
  shape.SetStartPosFromStaffTime(1536);
  EXPECT_EQ(+shape.Record().start, 2048u);
  EXPECT_EQ(shape.GetStartPosForStaff(), 1536);
  shape.SetEndPosFromStaffTime(512);
  EXPECT_EQ(+shape.Record().end, 512u) << "staff 2 is in 4/4 in measure 2";
  shape.SetStartPosFromStaffTime(0);
  EXPECT_EQ(+shape.Record().start, 0u) << "0 is never rescaled";
  // A measure without a duration (here one the document lacks) leaves the position as it is.
  shape.Record().startMeasure = 99;
  shape.SetStartPosFromStaffTime(1536);
  EXPECT_EQ(+shape.Record().start, 1536u);
  EXPECT_EQ(shape.GetStartPosForStaff(), 1536);
  EXPECT_NE(PendingText(), "") << "the measure that doesn't load is reported";
  KivException::DiscardPending();
  // A staff whose duration the host can't tell (0) likewise: nothing is divided by 0.
  shape.Record() = MeasureShape(3, 2, 1, 0, 1, 0);
  host.ArmFailure("FX_GetMeasureDuration", 2);  // the staff's, after staff 0's
  shape.SetStartPosFromStaffTime(1536);
  EXPECT_TRUE(host.Failed());
  EXPECT_EQ(+shape.Record().start, 1536u);
  shape.Record().start = 2048;
  host.ArmFailure("FX_GetMeasureDuration", 2);
  EXPECT_EQ(shape.GetStartPosForStaff(), 2048);
  host.ArmFailure("FX_GetMeasureDuration", 0);
  KivModule::SetHostVersion(KivModule::kInitialHostVersion);

  // A shape attached to entries: its entries' times; a missing end entry means the end of the measure.
  KivSmartShape slur;
  slur.Record() = NoteShape(1, 1, 1, 12, 2, 99);
  EXPECT_EQ(slur.GetStartPosForStaff(), 1024);
  EXPECT_EQ(slur.GetEndPosForStaff(), 4096);
  slur.SetStartPosFromStaffTime(5);
  EXPECT_EQ(+slur.Record().start, 12u) << "an entry number is not a position";
}

TEST_F(KivSmartShapeSystemsTest, LongMeasuresDontOverflowOnOlderHosts) {
  EntryTest::Build(standin::Score().Staves(2).Measures(1).Time(128, 4).StaffTime(2, 1, 64, 4));
  KivModule::SetHostVersion(0x11000000);
  KivSmartShape shape;
  shape.Record() = MeasureShape(3, 2, 1, 0, 1, 0);
  shape.SetStartPosFromStaffTime(60000);
  EXPECT_EQ(+shape.Record().start, 120000u);
  EXPECT_EQ(shape.GetStartPosForStaff(), 60000);
  KivModule::SetHostVersion(KivModule::kInitialHostVersion);
}

}  // namespace
