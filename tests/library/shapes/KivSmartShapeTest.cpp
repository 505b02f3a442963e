// Smart shapes: loaded with their centre shapes; committed in the score and in a part (the record where the
// view is, the measure links in the score), the links and centre shapes following the shape's measures;
// deleted and relinked with their entry marks; a change of direction carried into the parts; the type
// tables; positions in a staff's own time, the length and the regions a shape covers.
#include "library/shapes/KivSmartShape.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/measures/KivSmartShapeLinkIndex.h"
#include "library/regions/KivRegion.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_smart_shape_test {

using kivtest::MeasureShape;
using kivtest::NoteShape;
using standin::ReadRecord;
namespace tags = standin::tags;
using Links = std::vector<std::pair<int16_t, uint16_t>>;

class KivSmartShapeTest : public kivtest::EntryTest {
 protected:
  // Two staves, six measures of 4/4 (staff 2 in 3/4 in measure 1), music on staff 1; part 1 shows both
  // staves, part 2 staff 2 only.
  standin::Document& Build() {
    return EntryTest::Build(standin::Score()
                                .Staves(2)
                                .Measures(6)
                                .StaffTime(2, 1, 3, 4)
                                .Music(1, 1, "2@11 2@12")
                                .Music(1, 2, "1@13")
                                .Music(1, 3, "g8@14 1@15")
                                .Part(1, u"Both")
                                .Part(2, u"Lower", {2}));
  }
  static bool HasShapesBit(const standin::Document& doc, int32_t measure) {
    auto record = ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, {measure, -1, 0});
    return record && (record->flags12 & kMeasureHasSmartShapes);
  }
  static std::optional<EDTSmartShape> Stored(const standin::Document& doc, int16_t number, int16_t part = 0) {
    return ReadRecord<EDTSmartShape>(doc.Records(), tags::kSmartShape, {number, -1, 0}, part);
  }
  static std::optional<EDTCenterShape> Centre(const standin::Document& doc, int16_t shape, int16_t number,
                                              int16_t part = 0) {
    return ReadRecord<EDTCenterShape>(doc.Records(), tags::kCentreShape, {shape, number, 0}, part);
  }
  static Links LinksOf(const standin::Document& doc, uint16_t shape) {
    return standin::SmartShapeLinks(doc, shape);
  }
};

TEST_F(KivSmartShapeTest, LoadsWithTheCentreShapesItsLinksName) {
  standin::Document& doc = Build();
  EDTCenterShape middle{};
  middle.startAdjust = {5, -7, 0x4100};
  standin::PutSmartShape(doc, MeasureShape(2, 1, 1, 512, 4, 0), {{2, middle}, {3, EDTCenterShape{}}});
  KivSmartShape shape(1);
  ASSERT_EQ(shape.IsLoaded(), 1);
  EXPECT_EQ(shape.AssignedStartMeasure(), 1);
  EXPECT_EQ(shape.AssignedEndMeasure(), 4);
  ASSERT_EQ(shape.CenterShapes().size(), 2u);
  EXPECT_EQ(+shape.CenterShapes().at(2).StartAdjust().y, -7);
  EXPECT_EQ(shape.CenterShapes().at(3).Cmper2(), 2);

  KivSmartShape missing(9);
  EXPECT_EQ(missing.IsLoaded(), 0);
  EXPECT_TRUE(missing.CenterShapes().empty());
}

TEST_F(KivSmartShapeTest, ANewShapeIsLinkedToItsMeasuresAndTheLinksFollowTheMeasures) {
  standin::Document& doc = Build();
  KivSmartShape shape;
  shape.Record() = MeasureShape(3, 1, 2, 1024, 5, 0);
  ASSERT_EQ(shape.Commit(), 1);
  EXPECT_EQ(shape.Cmper1(), 1);
  EXPECT_EQ(LinksOf(doc, 1), (Links{{2, 0}, {3, 1}, {4, 2}, {5, 0}}))
      << "centre shapes inside the shape only";
  EXPECT_TRUE(Centre(doc, 1, 1) && Centre(doc, 1, 2));
  EXPECT_TRUE(HasShapesBit(doc, 5));
  EXPECT_FALSE(HasShapesBit(doc, 1));

  // The end moves back to measure 3: measures 4 and 5 lose their links, measure 3 its centre shape.
  shape.Record().endMeasure = 3;
  ASSERT_EQ(shape.Commit(), 1);
  EXPECT_EQ(LinksOf(doc, 1), (Links{{2, 0}, {3, 0}}));
  EXPECT_FALSE(Centre(doc, 1, 1));
  EXPECT_FALSE(Centre(doc, 1, 2));
  EXPECT_FALSE(HasShapesBit(doc, 4));
  EXPECT_FALSE(HasShapesBit(doc, 5));

  // A shape in one measure has one link and no centre shape.
  KivSmartShape one;
  one.Record() = MeasureShape(11, 1, 3, 0, 3, 2048);
  ASSERT_EQ(one.Commit(), 1);
  EXPECT_EQ(LinksOf(doc, 2), (Links{{3, 0}}));
  EXPECT_EQ(doc.Records().Keys(tags::kSmartShapeLink).size(), 3u) << "measure 3 links both shapes";
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
}

TEST_F(KivSmartShapeTest, InAPartTheRecordIsThePartsAndTheLinksAreTheScores) {
  standin::Document& doc = Build();
  standin::PutSmartShape(doc, MeasureShape(3, 1, 1, 0, 2, 0));
  FX_SetCurrentPartID(1);
  KivSmartShape shape(1);
  ASSERT_EQ(shape.IsLoaded(), 1);
  shape.Record().startAdjust = {12, 34, 0x4000};
  shape.Record().endMeasure = 3;
  ASSERT_EQ(shape.Commit(), 1);
  EXPECT_EQ(+Stored(doc, 1, 1)->startAdjust.y, 34);
  EXPECT_EQ(+Stored(doc, 1, 0)->startAdjust.y, 0) << "the score keeps its own";
  EXPECT_EQ(+Stored(doc, 1, 0)->endMeasure, 2);
  EXPECT_EQ(LinksOf(doc, 1), (Links{{1, 0}, {2, 1}, {3, 0}})) << "the links are the score's";
  EXPECT_EQ(FX_GetCurrentPartID(), 1);

  // The current middle piece alone: a commit in endpoint mode 3 writes the centre shape and nothing else.
  standin::PutSmartShape(doc, MeasureShape(3, 1, 1, 0, 4, 0), {{2, EDTCenterShape{}}});
  KivSmartShape wide(2);
  wide.SetEndpointMode(KivSmartShape::kMiddlePiece);
  wide.CurrentCenterShape().SetCmper2(1);
  ASSERT_EQ(wide.CurrentCenterShape().Load(), 1);
  wide.SetEndXForSegment(40);
  wide.Record().endMeasure = 6;
  ASSERT_EQ(wide.Commit(), 1);
  EXPECT_EQ(+Centre(doc, 2, 1, 1)->endAdjust.x, 40);
  EXPECT_EQ(+Centre(doc, 2, 1, 0)->endAdjust.x, 0);
  EXPECT_EQ(+Stored(doc, 2, 1)->endMeasure, 4) << "the record stays as it is";
}

TEST_F(KivSmartShapeTest, ACentreShapeReadInTheScoreIsCommittedThereAndInTheCurrentPart) {
  standin::Document& doc = Build();
  standin::PutSmartShape(doc, MeasureShape(3, 1, 1, 0, 4, 0), {{2, EDTCenterShape{}}});
  KivCenterShape centre(1, 1);
  ASSERT_EQ(centre.Load(), 1);
  EXPECT_EQ(centre.PartId(), 0);
  FX_SetCurrentPartID(2);
  centre.StartAdjust() = {1, 2, 0x4000};
  ASSERT_EQ(centre.Commit(), 1);
  EXPECT_EQ(+Centre(doc, 1, 1, 0)->startAdjust.y, 2);
  EXPECT_EQ(+Centre(doc, 1, 1, 2)->startAdjust.y, 2);
  EXPECT_TRUE(doc.Records().Parts().at(2).count({tags::kCentreShape, standin::RecordKey{1, 1, 0}}))
      << "the part holds a version of its own";
  EXPECT_EQ(FX_GetCurrentPartID(), 2);
  KivException::DiscardPending();
  KivSmartShape notACentre;
  EXPECT_EQ(centre.CopyAttributes(notACentre), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at short __cdecl KivCenterShape::CopyAttributes(const class "
            "KivEnigmaData &)->Input data is not a KivCenterShape.");
}

TEST_F(KivSmartShapeTest, ADirectionChangeIsCarriedIntoThePartsThatShowTheShape) {
  standin::Document& doc = Build();
  EDTSmartShape bracket = MeasureShape(12, 1, 1, 0, 3, 0);
  bracket.startBreak.flags = 0x4100;
  EDTCenterShape middle{};
  middle.endAdjust = {0, 8, 0x4100};
  standin::PutSmartShape(doc, bracket, {{2, middle}});
  standin::Records(doc)
      .InPart(1)
      .Put(tags::kSmartShape, {1, 0}, standin::ToBytes(bracket))
      .InPart(2)
      .Put(tags::kSmartShape, {1, 0}, standin::ToBytes(bracket));

  KivSmartShape shape(1);
  ASSERT_EQ(shape.TypeWithOtherDirection(), 13);
  shape.SetType(shape.TypeWithOtherDirection());
  shape.SetDirectionChanged(1);
  ASSERT_EQ(shape.Commit(), 1);
  EXPECT_EQ(shape.DirectionChanged(), 0);
  EXPECT_EQ(+Stored(doc, 1, 0)->type, 13);
  EXPECT_EQ(+Stored(doc, 1, 1)->type, 13) << "part 1's own version follows";
  EXPECT_EQ(+Stored(doc, 1, 1)->startBreak.flags, 0x4200) << "with the new direction's bits";
  EXPECT_EQ(+Stored(doc, 1, 2)->type, 12) << "part 2 doesn't show staff 1";
  EXPECT_EQ(+Centre(doc, 1, 1)->endAdjust.flags, 0x4200) << "the centre shapes too";
  EXPECT_EQ(LinksOf(doc, 1), (Links{{1, 0}, {2, 1}, {3, 0}})) << "the links are written again";
  EXPECT_EQ(shape.TypeWithOtherDirection(), 12) << "and back";

  // From a part: the part's record, then the score's and the other parts' versions.
  EDTSmartShape lower = MeasureShape(6, 2, 1, 0, 1, 1024);
  standin::PutSmartShape(doc, lower);
  standin::Records(doc).InPart(2).Put(tags::kSmartShape, {2, 0}, standin::ToBytes(lower));
  FX_SetCurrentPartID(1);
  KivSmartShape onStaff2(2);
  onStaff2.SetType(onStaff2.TypeWithOtherDirection());
  onStaff2.SetDirectionChanged(1);
  ASSERT_EQ(onStaff2.Commit(), 1);
  EXPECT_EQ(+Stored(doc, 2, 1)->type, 7);
  EXPECT_EQ(+Stored(doc, 2, 0)->type, 7);
  EXPECT_EQ(+Stored(doc, 2, 2)->type, 7);
  EXPECT_EQ(FX_GetCurrentPartID(), 1);
}

TEST_F(KivSmartShapeTest, DeleteRemovesTheLinksAndTheCentreShapesWithTheRecord) {
  standin::Document& doc = Build();
  standin::PutSmartShape(doc, MeasureShape(3, 1, 1, 0, 2, 0));
  standin::PutSmartShape(doc, MeasureShape(3, 1, 1, 0, 4, 0), {{2, EDTCenterShape{}}, {3, EDTCenterShape{}}});
  standin::Records(doc).InPart(1).Put(tags::kCentreShape, {2, 1, 0}, standin::Filled(30, 1));
  KivSmartShape shape(2);
  ASSERT_EQ(shape.Delete(), 1);
  EXPECT_EQ(shape.IsLoaded(), 0);
  EXPECT_FALSE(Stored(doc, 2));
  EXPECT_TRUE(LinksOf(doc, 2).empty());
  EXPECT_TRUE(doc.Records().Keys(tags::kCentreShape).empty());
  EXPECT_TRUE(doc.Records().Parts().empty()) << "the parts' versions go with them";
  EXPECT_TRUE(HasShapesBit(doc, 2)) << "shape 1 is still linked there";
  EXPECT_FALSE(HasShapesBit(doc, 3));
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");

  KivSmartShape never;
  never.Record() = MeasureShape(3, 1, 1, 0, 2, 0);
  EXPECT_EQ(never.DeleteFromMeasures(1, 0), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivSmartShape::DeleteFromMeasures->Original measures are zero.");
}

// A linked part may keep a version of a shape that reaches other measures than the score's (a commit in the
// part moves its end): a delete, in the score or in the part, and a relink take the links of every measure
// either version crosses, and the measures left without links lose their bit.
TEST_F(KivSmartShapeTest, ADeleteOrRelinkTakesTheLinksOfTheMeasuresOnlyAnotherViewsVersionCrosses) {
  for (const int16_t view : {0, 1})
    for (const bool partReachesFurther : {true, false})
      for (const bool relink : {false, true}) {
        standin::Document& doc = Build();
        const EDTSmartShape wide = MeasureShape(3, 1, 1, 0, 4, 0);
        const EDTSmartShape narrow = MeasureShape(3, 1, 1, 0, 2, 0);
        standin::PutSmartShape(doc, wide);
        doc.Records().Put(tags::kSmartShape, {1, -1, 0}, standin::ToBytes(partReachesFurther ? narrow : wide));
        doc.Records().Put(tags::kSmartShape, {1, -1, 0}, standin::ToBytes(partReachesFurther ? wide : narrow), 1);
        ASSERT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
        const std::string what = std::string(view ? "in the part" : "in the score") +
                                 (partReachesFurther ? ", the part's version reaching further" : "") +
                                 (relink ? ", relinked" : ", deleted");
        FX_SetCurrentPartID(view);
        KivSmartShape shape(1);
        ASSERT_EQ(relink ? shape.Relink() : shape.Delete(), 1) << what << ": " << PendingText();
        // A relink makes the version it loaded the score's, linked in its own measures alone (the measures
        // inside it with centre shapes).
        const bool loadedWide = (view == 1) == partReachesFurther;
        const Links relinked = loadedWide ? Links{{1, 0}, {2, 1}, {3, 2}, {4, 0}} : Links{{1, 0}, {2, 0}};
        EXPECT_EQ(LinksOf(doc, 1), relink ? relinked : Links{}) << what;
        EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "") << what;
        EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{}) << what;
        FX_SetCurrentPartID(0);
        host.CloseDocument(doc.Id());
      }
}

// A shape knows the measures whose links it read when it was loaded. Moved to other measures or deleted while
// the host refuses one read of the document in turn, it never takes such a link for missing (a second link
// made beside it, or the old one left to name a shape that no longer crosses its measure): it is committed
// or deleted as without the refusal, or it answers 0 with the error pending and the document as it was.
TEST_F(KivSmartShapeTest, ALinkReadAtLoadThatCantBeReadAgainIsAnErrorNotAMissingLink) {
  const struct {
    const char* what;
    int16_t start, end;  // the measures the shape is moved to (0: it is deleted)
  } cases[] = {{"moved on by a measure", 3, 5}, {"made longer", 2, 5}, {"deleted", 0, 0}};
  for (const auto& c : cases) {
    const auto build = [&]() -> standin::Document& {
      standin::Document& doc = Build();
      standin::PutSmartShape(doc, MeasureShape(3, 1, 2, 0, 4, 0), {{3, EDTCenterShape{}}});
      return doc;
    };
    const auto run = [&](KivSmartShape& shape) -> uint16_t {
      if (c.start == 0) return shape.Delete();
      shape.Record().startMeasure = c.start;
      shape.Record().endMeasure = c.end;
      return shape.Commit();
    };
    standin::Document* doc = &build();
    KivSmartShape clean(1);
    ASSERT_EQ(clean.IsLoaded(), 1);
    const std::size_t reads = CallCount("FX_LoadEData");
    ASSERT_EQ(run(clean), 1) << c.what;
    const std::size_t calls = CallCount("FX_LoadEData") - reads;
    const Links links = LinksOf(*doc, 1);
    for (std::size_t n = 1; n <= calls; ++n) {
      host.CloseDocument(doc->Id());
      doc = &build();
      KivSmartShape shape(1);
      ASSERT_EQ(shape.IsLoaded(), 1);
      const standin::Document::Snapshot before = doc->TakeSnapshot();
      host.ArmFailure("FX_LoadEData", n);
      const uint16_t answer = run(shape);
      host.ArmFailure("FX_LoadEData", 0);
      const std::string what = std::string(c.what) + ", read " + std::to_string(n) + " refused";
      if (answer) {
        EXPECT_EQ(PendingText(), "") << what;
        EXPECT_EQ(LinksOf(*doc, 1), links) << what;
      } else {
        EXPECT_NE(PendingText(), "") << what;
        EXPECT_EQ(standin::DiffStores(before.records, doc->Records()), "") << what;
      }
      KivException::DiscardPending();
    }
    host.CloseDocument(doc->Id());
  }
}

// A shape found through an index that is wrong about its measures (told of writes that were never made)
// still reads and deletes its own links: a listed place that names another shape's link, or a measure whose
// list lacks the shape, leaves the measure's links sought from the first, as without an index.
TEST_F(KivSmartShapeTest, LinksAreFoundThroughTheIndexOrSoughtWhenItIsWrong) {
  standin::Document& doc = Build();
  standin::PutSmartShape(doc, MeasureShape(3, 1, 1, 0, 2, 0));
  for (const bool wrong : {false, true}) {
    // Shape 2, linked after shape 1 in measures 1 and 2.
    ASSERT_EQ(standin::PutSmartShape(doc, MeasureShape(3, 1, 1, 0, 4, 0), {{2, EDTCenterShape{}}, {3, EDTCenterShape{}}}),
              2);
    KivSmartShapeLinkIndex index;
    for (int16_t measure = 1; measure <= 4; ++measure) index.ShapesIn(measure);
    if (wrong) {
      index.Removed(1, 0);  // shape 2 listed at inci 0 of measures 1 and 2, where shape 1's links are
      index.Removed(2, 0);
      index.Removed(3, 0);  // and not listed in measure 3
      index.Added(3, 0, 9);
    }
    KivSmartShape shape(2, &index);
    ASSERT_EQ(shape.IsLoaded(), 1);
    EXPECT_EQ(shape.CenterShapes().size(), 2u);
    ASSERT_EQ(shape.Delete(), 1);
    EXPECT_TRUE(LinksOf(doc, 2).empty());
    EXPECT_EQ(LinksOf(doc, 1), (Links{{1, 0}, {2, 0}}));
  }
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
}

TEST_F(KivSmartShapeTest, RelinkMakesThePartsShowTheScoresShapeAgainWithItsCentreShapesAndMarks) {
  standin::Document& doc = Build();
  EDTCenterShape middle{};
  middle.endAdjust = {3, 4, 0x4000};
  // A slur from entry 12 to entry 15, whose marks are missing.
  const EDTSmartShape slur = NoteShape(1, 1, 1, 12, 3, 15);
  standin::Records(doc).Put(tags::kSmartShape, {1, 0}, standin::ToBytes(slur));
  standin::PutSmartShape(doc, MeasureShape(3, 1, 1, 0, 3, 0), {{2, middle}}, 2);
  standin::Records(doc).InPart(1).Put(tags::kSmartShape, {2, 0}, standin::Filled(92, 9));
  KivSmartShape hairpin(2);
  ASSERT_EQ(hairpin.Relink(), 1);
  EXPECT_TRUE(doc.Records().Parts().empty());
  EXPECT_EQ(LinksOf(doc, 2), (Links{{1, 0}, {2, 1}, {3, 0}})) << "the centre shape keeps its number";
  EXPECT_EQ(+Centre(doc, 2, 1)->endAdjust.y, 4);

  KivSmartShape marked(1);
  marked.Record() = slur;
  ASSERT_EQ(marked.AssignToMeasures(0), 1);
  ASSERT_EQ(marked.Relink(), 1);
  EXPECT_EQ(standin::SmartShapeMarks(doc, 12, tags::kSmartShapeMark), std::vector<uint16_t>{1});
  EXPECT_EQ(standin::SmartShapeMarks(doc, 15, tags::kSmartShapeMark), std::vector<uint16_t>{1});
  // The entries' flags for their marks reach the document with their frames.
  EXPECT_EQ((*StoredEntries(doc, 1, 1))[1].flags2 & kEntry2SmartShapeMarks, kEntry2SmartShapeMarks);
  EXPECT_EQ((*StoredEntries(doc, 1, 3))[1].flags2 & kEntry2SmartShapeMarks, kEntry2SmartShapeMarks);
  ASSERT_EQ(marked.Relink(), 1);
  EXPECT_EQ(standin::SmartShapeMarks(doc, 12, tags::kSmartShapeMark).size(), 1u)
      << "an existing mark is reused";
}

TEST_F(KivSmartShapeTest, AFailedFrameSaveOfANewMarkIsASaveError) {
  kivtest::LeavesUnsoundDocuments(
      "a shape written through the record layer without its links; the refused save leaves its new mark "
      "without the entry's bit");
  standin::Document& doc = Build();
  standin::Records(doc).Put(tags::kSmartShape, {1, 0}, standin::ToBytes(NoteShape(1, 1, 1, 12, 1, 12)));
  KivSmartShape slur(1);
  host.RefuseNext("FX_SaveTGF");
  EXPECT_EQ(slur.RelinkEntryMarks(), 0);
  EXPECT_EQ(KivException::Pending()->StringId(), 29996u);
  EXPECT_EQ((*StoredEntries(doc, 1, 1))[1].flags2 & kEntry2SmartShapeMarks, 0);
}

TEST_F(KivSmartShapeTest, DirectionsAndTheTypesOfTheOtherDirection) {
  Build();
  struct Case {
    int16_t type;
    uint32_t flags;
    uint32_t direction;
    int16_t other;
  } cases[] = {
      {0, 0, 2, 1},
      {1, 0, 1, 0},
      {2, 0, 0, 3},
      {3, 0, 0, 2},
      {12, 0, 2, 13},
      {13, 0, 1, 12},
      {18, 0, 1, 19},
      {19, 0, 2, 18},
      {34, 0, 0, 35},
      {37, 0, 0, 36},
      {41, 0, 1, 40},
      {14, 0, 0, 14},
      {29, 0, 0, 29},
      {24, 0, 0, 24},
      {43, 0, 0, 43},
      {38, 0, 0, 38},
      {1, kShapeEntryAttached, 1, 1},
      {4, kShapeEntryAttachedOther, 2, 4},
      {15, 0, 0, 15},  // the direction of the placed slur types needs the entries the shape is attached to
  };
  for (const Case& c : cases) {
    KivSmartShape shape;
    shape.SetType(c.type);
    shape.Record().flags = c.flags;
    EXPECT_EQ(shape.Direction(), c.direction) << c.type;
    EXPECT_EQ(shape.TypeWithOtherDirection(), c.other) << c.type;
  }
}

TEST_F(KivSmartShapeTest, PositionsOnTheMeasuresTimeLineAndInTheStaffsOwnTime) {
  Build();
  KivSmartShape shape;
  shape.Record() = MeasureShape(3, 2, 1, 1536, 2, 1024);  // staff 2: 3/4 in measure 1
  EXPECT_EQ(shape.GetStartPosFromStaffTime(), 2048) << "half of 3/4 is half of the 4/4 measure";
  EXPECT_EQ(shape.GetEndPosFromStaffTime(), 1024);
  shape.SetStartPosToStaffTime(1024);
  EXPECT_EQ(+shape.Record().start, 768u);
  shape.SetStartPosToStaffTime(0);
  EXPECT_EQ(+shape.Record().start, 0u) << "0 is never rescaled";
  shape.Record().start = 1536;
  EXPECT_EQ(shape.SpanEDU(), 4096 - 2048 + 1024);

  // Older hosts keep the measure's time line.
  KivModule::SetHostVersion(0x11000000);
  EXPECT_EQ(shape.GetStartPosFromStaffTime(), 1536);
  shape.SetStartPosToStaffTime(1024);
  EXPECT_EQ(+shape.Record().start, 1024u);
  KivModule::SetHostVersion(KivModule::kInitialHostVersion);

  // A shape attached to entries takes its entries' times; a missing end entry means the measure's end.
  KivSmartShape slur;
  slur.Record() = NoteShape(1, 1, 1, 12, 2, 99);
  EXPECT_EQ(slur.GetStartPosFromStaffTime(), 2048);
  EXPECT_EQ(slur.GetEndPosFromStaffTime(), 4096);
  slur.SetStartPosToStaffTime(5);
  EXPECT_EQ(+slur.Record().start, 12u) << "an entry number is not a position";
}

TEST_F(KivSmartShapeTest, LongMeasuresDontTurnPositionsNegative) {
  EntryTest::Build(standin::Score().Staves(2).Measures(1).Time(128, 4).StaffTime(2, 1, 64, 4));
  KivSmartShape shape;
  shape.Record() = MeasureShape(3, 2, 1, 60000, 1, 0);
  EXPECT_EQ(shape.GetStartPosFromStaffTime(), 120000);
  shape.SetStartPosToStaffTime(120000);
  EXPECT_EQ(+shape.Record().start, 60000u);
}

TEST_F(KivSmartShapeTest, ShapesPutOnRegionsAndTheRegionsTheyCover) {
  standin::Document& doc = Build();
  KivRegion region(1, 2);  // staff 1, measure 2
  region.endMeas = 3;
  region.endPos = 1023;
  KivSmartShape shape;
  shape.Record() = MeasureShape(3, 2, 1, 1, 1, 1);
  shape.Record().startAttach = 7;
  ASSERT_EQ(shape.SetToRegion(region), 1);
  EXPECT_EQ(+shape.Record().startStaff, 1);
  EXPECT_EQ(+shape.Record().startMeasure, 2);
  EXPECT_EQ(+shape.Record().start, 0u);
  EXPECT_EQ(+shape.Record().endMeasure, 3);
  EXPECT_EQ(+shape.Record().end, 1023u);
  EXPECT_EQ(+shape.Record().startAttach, 0);

  KivRegion covered;
  ASSERT_EQ(shape.GetTargetRegion(covered, region), 1);
  EXPECT_EQ(+covered.startSlot, 1);
  EXPECT_EQ(+covered.startMeas, 2);
  EXPECT_EQ(+covered.endMeas, 3);
  EXPECT_EQ(+covered.endPos, 1023);
  EXPECT_EQ(shape.IsInRegion(region), 1);
  shape.Record().end = 1024;
  EXPECT_EQ(shape.IsInRegion(region), 1) << "a shape may end one EDU after the region";
  shape.Record().end = 1025;
  EXPECT_EQ(shape.IsInRegion(region), 0);
  shape.Record().end = 0;
  shape.Record().start = 0;
  shape.Record().startMeasure = 1;
  EXPECT_EQ(shape.IsInRegion(region), 0) << "it starts before the region";

  // A slur covers its last entry to its end, within the region.
  KivSmartShape slur;
  slur.Record() = NoteShape(1, 1, 1, 11, 1, 12);
  KivRegion whole(1, 1);
  ASSERT_EQ(slur.GetTargetRegion(covered, whole), 1);
  EXPECT_EQ(+covered.endPos, 4095);
  EXPECT_EQ(slur.IsInRegion(whole), 1);

  struct Refusal {
    const char* text;
    KivRegion region;
    EDTSmartShape shape;
  };
  KivRegion noStaff(1, 2);
  noStaff.endSlot = 9;
  KivRegion elsewhere(1, 2);
  elsewhere.SetDocumentId(static_cast<uint16_t>(doc.Id() + 1));
  const Refusal refusals[] = {
      {"Attempted to set a note-attached shape to a region.", region, NoteShape(1, 1, 1, 11, 1, 12)},
      {"Region document does not match shape document.", elsewhere, MeasureShape(3, 1, 1, 0, 1, 0)},
      {"End Slot does not exist.", noStaff, MeasureShape(3, 1, 1, 0, 1, 0)},
  };
  for (const Refusal& r : refusals) {
    KivException::DiscardPending();
    KivSmartShape refused;
    refused.Record() = r.shape;
    EXPECT_EQ(refused.SetToRegion(r.region), 0);
    EXPECT_EQ(PendingText(),
              std::string("Internal Application Error at KivSmartShape::SetToRegion->") + r.text);
  }
  KivRegion other(2, 1);
  KivSmartShape onStaff3;
  onStaff3.Record() = MeasureShape(3, 3, 1, 0, 1, 0);
  EXPECT_EQ(onStaff3.GetTargetRegion(covered, other), 0) << "no staff 3";
}

}  // namespace
