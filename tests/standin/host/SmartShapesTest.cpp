// Smart shapes in the stand-in host: the builder's shape with its links, centre shapes and marks, centre
// shapes numbered by the host, the versions of shapes and centre shapes that linked parts keep, and the
// walk over a shape's centre shapes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "library/host/KivMeasureRecords.h"
#include "standin/host/MusicTags.h"
#include "standin/host/SmartShapes.h"
#include "tests/standin/host/MusicTestSupport.h"
#include "tests/support/StrictHost.h"

namespace smart_shapes_test {

using standin::Bytes;
using standin::ReadRecord;
using standin::RecordKey;
namespace tags = standin::tags;
using kivtest::kV;

// The tests put smart shapes into a small score, either with the builder's PutSmartShape or with
// the bare FX record calls, and then read the records, measure bits and entry flags that result.
// Build gives the score most of them share, and Shape fills in a shape record for it. HasShapesBit
// and SecondFlags look at the two places outside the shape's own records that must agree with it:
// its measures and its entries. The current part decides which version of a record the FX calls
// write, so a test that changes it also changes what its later calls do.
class SmartShapes : public kivtest::MusicTest {
 protected:
  standin::Document& Build() {
    // Entries 11 and 12 stand in measure 1 and entry 13 in measure 3, all on staff 1. The tests
    // name these numbers, and rely on measure 5 being the last and on part 1 being there.
    return standin::Score()
        .Staves(2)
        .Measures(5)
        .Music(1, 1, "2@11 2@12")
        .Music(1, 3, "1@13")
        .Parts({1})
        .Build(host);
  }
  // What start and end mean depends on the flags: with kShapeEntryAttached they are entry numbers,
  // otherwise positions within the first and last measure. Both ends are on staff 1.
  static EDTSmartShape Shape(int16_t type, int16_t firstMeasure, uint32_t start, int16_t lastMeasure,
                             uint32_t end, uint32_t flags = 0) {
    EDTSmartShape shape{};
    shape.type = type;
    shape.flags = flags;
    shape.startStaff = shape.endStaff = 1;
    shape.startMeasure = firstMeasure;
    shape.start = start;
    shape.endMeasure = lastMeasure;
    shape.end = end;
    return shape;
  }
  // A measure without a record answers false, the same as one whose bit is clear.
  static bool HasShapesBit(const standin::Document& doc, int32_t measure) {
    auto record = ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, {measure, -1, 0});
    return record && (record->flags12 & kMeasureHasSmartShapes);
  }
  // The frame is used without a check, so the measure must have music on staff 1 and the index
  // must be within its entries. In the score of Build that means measures 1 and 3.
  static uint16_t SecondFlags(const standin::Document& doc, uint16_t measure, std::size_t index) {
    return doc.Frames().Find({1, measure, 0})->entries[index].flags2;
  }
};

TEST_F(SmartShapes, TheBuilderLinksEveryMeasureAndMarksTheEntries) {
  kivtest::LeavesUnsoundDocuments("the host's numbering of shapes and links shown with bare records");
  standin::Document& doc = Build();
  EDTCenterShape middle{};
  middle.startAdjust = {10, 20, 0x4000};
  // The hairpin runs from position 512 of measure 1 to the start of measure 4, with a centre shape
  // in each of the two measures between.
  const int16_t hairpin = standin::PutSmartShape(doc, Shape(3, 1, 512, 4, 0), {{2, middle}, {3, middle}});
  const int16_t slur = standin::PutSmartShape(doc, Shape(1, 1, 12, 3, 13, kShapeEntryAttached));
  EXPECT_EQ(hairpin, 1);
  EXPECT_EQ(slur, 2);
  using Links = std::vector<std::pair<int16_t, uint16_t>>;
  // Each pair is a measure and the number of its centre shape, 0 where it has none. Measures 2 and
  // 3 hold centre shapes 1 and 2.
  EXPECT_EQ(standin::SmartShapeLinks(doc, 1), (Links{{1, 0}, {2, 1}, {3, 2}, {4, 0}})) << "centres from 1";
  EXPECT_EQ(standin::SmartShapeLinks(doc, 2), (Links{{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_TRUE(HasShapesBit(doc, 4));
  EXPECT_FALSE(HasShapesBit(doc, 5));
  EXPECT_EQ(ReadRecord<EDTCenterShape>(doc.Records(), tags::kCentreShape, {1, 2, 0})->startAdjust.y, 20);
  EXPECT_EQ(standin::SmartShapeMarks(doc, 12, tags::kSmartShapeMark), std::vector<uint16_t>{2});
  EXPECT_EQ(standin::SmartShapeMarks(doc, 13, tags::kSmartShapeMark), std::vector<uint16_t>{2});
  EXPECT_EQ(SecondFlags(doc, 1, 0), 0) << "entry 11 carries no mark";
  EXPECT_EQ(SecondFlags(doc, 1, 1), 0x20);
  EXPECT_EQ(SecondFlags(doc, 3, 0), 0x20);
  // Entry 99 doesn't exist, and in the next case measure 6 is past the score's five: the builder
  // refuses both.
  EXPECT_THROW(standin::PutSmartShape(doc, Shape(1, 1, 11, 2, 99, kShapeEntryAttached)),
               std::invalid_argument);
  EXPECT_THROW(standin::PutSmartShape(doc, Shape(3, 5, 0, 6, 0)), std::invalid_argument);
}

TEST_F(SmartShapes, TheHostNumbersAShapesCentreShapesAndWalksThemInSignedOrder) {
  kivtest::LeavesUnsoundDocuments("the host's numbering of shapes and links shown with bare records");
  standin::Document& doc = Build();
  standin::PutSmartShape(doc, Shape(3, 1, 0, 4, 0), {{2, EDTCenterShape{}}});
  EDTCenterShape centre{};
  // 0xFFFF in the second word asks the host to choose the number, which it writes back into the
  // key. Shape 1 already has centre shape 1, so the new one becomes 2.
  uint16_t key[3] = {1, 0xFFFF, 0};
  ASSERT_EQ(FX_CreateEData(tags::kCentreShape, key, &centre, sizeof centre, kV), 1);
  EXPECT_EQ(key[1], 2) << "the next centre shape of shape 1";
  // Numbers are counted for each shape separately, and the host takes a centre shape even for a
  // shape that has no record.
  key[0] = 7;
  key[1] = 0xFFFF;
  ASSERT_EQ(FX_CreateEData(tags::kCentreShape, key, &centre, sizeof centre, kV), 1);
  EXPECT_EQ(key[1], 1) << "shape 7's first";

  // Read as signed, 0xFFFF is -1 and sorts before 1. Read as unsigned it would come after every
  // centre shape of shape 1, and the walk would miss them.
  uint16_t walk[3] = {1, 0xFFFF, 0};  // before shape 1's first centre shape
  std::vector<uint16_t> seen;
  // The walk doesn't stop at the end of a shape: after 1/2 it goes on to shape 7's centre shape,
  // so the loop has to check the shape's number itself.
  while (FX_NextEData(tags::kCentreShape, walk, &centre, sizeof centre, kV) && walk[0] == 1)
    seen.push_back(walk[1]);
  EXPECT_EQ(seen, (std::vector<uint16_t>{1, 2}));
}

TEST_F(SmartShapes, APartKeepsItsOwnVersionOfShapesAndCentreShapes) {
  kivtest::LeavesUnsoundDocuments("the host's numbering of shapes and links shown with bare records");
  standin::Document& doc = Build();
  standin::PutSmartShape(doc, Shape(3, 1, 0, 4, 0), {{2, EDTCenterShape{}}});
  // From here the FX calls work in part 1's view: a load falls back to the score's record while
  // the part has none, and a save makes the part's own version.
  FX_SetCurrentPartID(1, kV);
  EDTSmartShape shape{};
  uint32_t size = sizeof shape;
  uint16_t key[2] = {1, 0};
  ASSERT_EQ(FX_LoadEData(tags::kSmartShape, key, &shape, &size, kV), 1) << "the part reads the score's";
  shape.type = 2;
  ASSERT_EQ(FX_SaveEData(tags::kSmartShape, key, &shape, sizeof shape, kV), 1);
  EDTCenterShape centre{};
  centre.endAdjust.y = -5;
  uint16_t centreKey[3] = {1, 1, 0};
  ASSERT_EQ(FX_SaveEData(tags::kCentreShape, centreKey, &centre, sizeof centre, kV), 1);
  // The last argument picks the view, 1 for the part and 0 for the score, whose type 3 must
  // survive the part's save.
  EXPECT_EQ(ReadRecord<EDTSmartShape>(doc.Records(), tags::kSmartShape, {1, -1, 0}, 1)->type, 2);
  EXPECT_EQ(ReadRecord<EDTSmartShape>(doc.Records(), tags::kSmartShape, {1, -1, 0}, 0)->type, 3);
  EXPECT_EQ(ReadRecord<EDTCenterShape>(doc.Records(), tags::kCentreShape, {1, 1, 0}, 1)->endAdjust.y, -5);
  EXPECT_EQ(ReadRecord<EDTCenterShape>(doc.Records(), tags::kCentreShape, {1, 1, 0}, 0)->endAdjust.y, 0);

  // A delete in any view removes the record with every part's version.
  ASSERT_EQ(FX_DeleteEData(tags::kSmartShape, key, kV), 1);
  // The delete was made in the part's view, so looking again from the score shows that the score's
  // record went too.
  FX_SetCurrentPartID(0, kV);
  EXPECT_EQ(FX_LoadEData(tags::kSmartShape, key, &shape, &size, kV), 0);
  // Deleting the shape leaves its centre shapes alone, so the part's version of centre shape 1 is
  // still there until its own delete.
  EXPECT_TRUE(doc.Records().Parts().at(1).count({tags::kCentreShape, RecordKey{1, 1, 0}}));
  ASSERT_EQ(FX_DeleteEData(tags::kCentreShape, centreKey, kV), 1);
  EXPECT_TRUE(doc.Records().Parts().empty());
}

TEST_F(SmartShapes, MarksOnLyricSyllablesHaveATagOfTheirOwn) {
  standin::Document& doc = Build();
  EDTSmartShapeEntMark mark{};
  mark.shape = 4;
  // The key begins with entry 12, and the 0xFFFF leaves the mark's number to the host. The score
  // has no shape 4, but the mark is stored all the same.
  uint16_t key[3] = {12, 0, 0xFFFF};
  ASSERT_EQ(FX_CreateEData(KivTag("xLde"), key, &mark, sizeof mark, kV), 1);
  EXPECT_EQ(standin::SmartShapeMarks(doc, 12, KivTag("xLde")), std::vector<uint16_t>{4});
  EXPECT_TRUE(standin::SmartShapeMarks(doc, 12, tags::kSmartShapeMark).empty());
}

}  // namespace

namespace smart_shapes_test {

// The attachment points of an entry's metrics, taken before the host takes the lists back.
std::vector<EMetricsAttachment> PointsOf(uint16_t staff, uint16_t measure, uint32_t entry) {
  // The list belongs to the host and is gone after FX_FreeEntryMetrics, so the points are copied
  // first. The result is empty both when the entry isn't drawn and when it has no points.
  EEntryMetrics2014 metrics{};
  EMeasureMetrics2014 measureMetrics{};
  if (!FX_GetEntryMetrics2014(staff, measure, entry, &metrics, &measureMetrics, 0, kV)) return {};
  std::vector<EMetricsAttachment> points(metrics.attachments, metrics.attachments + metrics.attachmentCount);
  FX_FreeEntryMetrics(&metrics, kV);
  return points;
}

TEST_F(SmartShapes, TheEndsOfShapesAreAmongTheirEntriesAttachmentPoints) {
  standin::Document& doc =
      standin::Score().Staves(1).Measures(1).Music(1, 1, "4:c4@1 4:c4@2 4:c6@3 4:c6@4").Build(host);
  // Entry 2 is the end of this shape and the start of the next one, so it must list two points, in
  // the order of the shapes' numbers.
  const int16_t placed = standin::PutSmartShape(doc, Shape(15, 1, 1, 1, 2, kShapeEntryAttached));
  const int16_t over = standin::PutSmartShape(doc, Shape(1, 1, 2, 1, 3, kShapeEntryAttached));
  standin::PutSmartShape(doc, Shape(3, 1, 0, 1, 1024));  // attached to measures: no points
  const auto first = PointsOf(1, 1, 1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].tag, tags::kSmartShape);
  EXPECT_EQ(first[0].number, static_cast<uint32_t>(placed));
  EXPECT_EQ(first[0].x2 - first[0].x, 24) << "the start leaves to the right";
  EXPECT_EQ(first[0].y2 - first[0].y, -24) << "below, away from the stem";
  const auto second = PointsOf(1, 1, 2);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].x2 - second[0].x, -24) << "the placed slur's end leaves to the left";
  EXPECT_EQ(second[1].number, static_cast<uint32_t>(over));
  EXPECT_EQ(second[1].y2 - second[1].y, 24) << "a slur over stays over";
  EXPECT_GT(second[1].y, second[0].y);
  // Entry 4 is drawn, but no shape begins or ends on it.
  EXPECT_TRUE(PointsOf(1, 1, 4).empty());
}

}  // namespace
