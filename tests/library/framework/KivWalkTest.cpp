// The document walk of a plug-in object over measure stacks (in process, over a stand-in music document).
#include <gtest/gtest.h>

#include <string>

#include "library/base/KivErrors.h"
#include "library/framework/Kiv.h"
#include "library/host/KivMeasureRecords.h"
#include "library/host/KivTag.h"
#include "library/measures/KivTextExpression.h"
#include "standin/host/Expressions.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"

namespace kiv_walk_test {

// Notes the measures the walk visits: "1@1 2@1 ...".
class Walker : public Kiv {
 public:
  Walker() : Kiv(nullptr, 400, 0) {}
  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  const char16_t* Name() override { return u"Walker"; }
  uint16_t StartProcessDocument() override { return start; }
  // Logs the visit and returns 1 to let the walk go on. The marker map has to be read here, during
  // the visit, because its content changes from measure to measure.
  uint16_t ProcessMeasStack(uint16_t measure, uint16_t system) override {
    visits += (visits.empty() ? "" : " ") + std::to_string(measure) + "@" + std::to_string(system);
    std::string found;
    for (const auto& [inci, bits] : MeasureMarkers())
      found += (found.empty() ? "" : ",") + std::to_string(inci) + "=" + std::to_string(bits);
    markers += (markers.empty() ? "" : " ") + std::to_string(measure) + ":" + found;
    return 1;
  }

  // The answer to StartProcessDocument; 0 keeps the walk from starting.
  uint16_t start = 1;
  std::string visits;
  std::string markers;  // "1:0=8 2: ..." the marker map as each measure saw it
};

class KivWalkTest : public testing::Test {
 protected:
  // Drops an exception still pending, so that it cannot reach the next test.
  void TearDown() override {
    KivException::DiscardPending();
  }
  // Must stand before doc, whose initializer builds the score in this host: members are
  // constructed in the order of their declaration.
  standin::Host host;
  standin::Document& doc = standin::Score().Staves(2).Measures(6).Build(host);
  Walker walker;
};

// An end beyond the document is cut to its last measure: 20 becomes 6. A first measure of -1
// leaves the start at the region's measure 1, while 3 moves it to measure 3.
TEST_F(KivWalkTest, TheWalkRunsFromTheFirstMeasureAskedForToTheDocumentsLastMeasure) {
  struct Case {
    uint16_t endMeasure;
    int16_t firstMeasure;
    std::string visits;
  };
  const Case cases[] = {{20, -1, "1@1 2@1 3@1 4@1 5@2 6@2"}, {4, 3, "3@1 4@1"}};
  for (const Case& c : cases) {
    // A new object for each case, since visits and markers grow with every measure and are not
    // cleared by a walk.
    Walker walker;
    EREGION region{0, 1, 1, 0, 0, 2, c.endMeasure, 0x7FFFFFFF};
    uint16_t going = 1;
    EXPECT_EQ(walker.DoProcessDocument(&region, 4, 1, 1, 0, c.firstMeasure, 0, 0, &going), 1);
    EXPECT_EQ(walker.visits, c.visits);
    EXPECT_EQ(walker.CurrentMeasure(), c.endMeasure == 4 ? 4 : 6) << "the last measure walked";
  }
}

TEST_F(KivWalkTest, MeasuresInsideAMultimeasureRestArePassedOverWhenAsked) {
  EDTMultimeasureRest rest{};
  rest.endMeasure = 5;  // measures 2 to 4
  // The rest is stored under its first measure, 2, and its endMeasure is the measure after it. The
  // walk therefore visits 2 and goes on at 5.
  standin::Records(doc).Put(KivTag("IX\2O"), {2, 0}, standin::ToBytes(rest));
  EREGION region = standin::WholeDocumentRegion(doc);
  uint16_t going = 1;
  // The 1 before the last argument asks for the skipping; the second walk passes 0 there and
  // visits all six measures.
  walker.DoProcessDocument(&region, 4, 1, 1, 0, -1, 0, 1, &going);
  EXPECT_EQ(walker.visits, "1@1 2@1 5@2 6@2") << "the rest's first measure is visited";
  Walker all;
  all.DoProcessDocument(&region, 4, 1, 1, 0, -1, 0, 0, &going);
  EXPECT_EQ(all.visits, "1@1 2@1 3@1 4@1 5@2 6@2");
}

// The mask 0x0018 joins 8, for "Hiatus: skip", and 16, for "Stride: skip measure". Measure 3 holds
// "Warble: skip" first, whose bit 128 is not asked for, and Stride second, so its map is 1=16: the
// key is the assignment's place in the measure, counted from 0, and entries left out still count.
TEST_F(KivWalkTest, AMarkerMaskCollectsEachMeasuresMarkedExpressions) {
  // Definitions 1 to 3 carry "Hiatus: skip", "Stride: skip measure" and "Warble: skip".
  const char16_t* words[] = {u"Hiatus: skip", u"Stride: skip measure", u"Warble: skip"};
  for (int16_t number = 1; number <= 3; ++number)
    standin::PutTextExpression(doc, number, standin::TextExpression(0, 0), words[number - 1]);
  const auto put = [&](uint16_t measure, uint16_t definition, uint16_t flags) {
    standin::PutMeasureItem(doc, KivTag("YDOS"), measure,
                            standin::AssignmentRecord(standin::Assignment(definition, 1, 0, flags)));
  };
  standin::PutShapeExpression(doc, 1, EDTShapeExpression2004{});
  put(1, 1, 0);
  put(1, 2, kAssignPartsOnly);  // not shown in the score
  // Definition 1 also exists as a text with a marker, so a walk that overlooked the shape flag
  // would report 2:0=8.
  put(2, 1, kAssignShape);      // shape expression 1: no text definition's words
  put(3, 3, 0);
  put(3, 2, 0);
  EREGION region = standin::WholeDocumentRegion(doc);
  uint16_t going = 1;
  ASSERT_EQ(walker.DoProcessDocument(&region, 4, 1, 1, 0, -1, 0x0018, 0, &going), 1);
  EXPECT_EQ(walker.markers, "1:0=8 2: 3:1=16 4: 5: 6:");
  Walker unmarked;
  ASSERT_EQ(unmarked.DoProcessDocument(&region, 4, 1, 1, 0, -1, 0, 0, &going), 1);
  EXPECT_EQ(unmarked.markers, "1: 2: 3: 4: 5: 6:") << "no mask, no markers";
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(KivWalkTest, TheDocumentDriverPassesAPlugInsFixedArgumentsToEachWalk) {
  standin::PutTextExpression(doc, 1, standin::TextExpression(0, 0), u"Warble: skip");
  standin::PutMeasureItem(doc, KivTag("YDOS"), 4, standin::AssignmentRecord(standin::Assignment(1, 1, 0, 0)));
  EREGION whole = standin::WholeDocumentRegion(doc);
  // The driver takes no region as an argument, so it has to be set on the object before the call.
  walker.SetRegion(nullptr, &whole);
  KivDriverArguments arguments;
  arguments.mode = 4;
  arguments.firstMeasure = 3;
  // The constant is the bit 128, seen below as 0=128 in measure 4, the one measure with an
  // expression.
  arguments.markerMask = KivTextExpression::kWarbleSkip;
  EXPECT_EQ(walker.ProcessAllOpenDocuments(arguments), 1);
  EXPECT_EQ(walker.visits, "3@1 4@1 5@2 6@2");
  EXPECT_EQ(walker.markers, "3: 4:0=128 5: 6:");
  EXPECT_EQ(host.KeptEdits().size(), 1u) << "one undoable edit for the document";
}

// A refused start returns 0 and also clears the caller's going flag. The host's log still holds
// one mass edit, so even a walk without visits has to end it.
TEST_F(KivWalkTest, AWalkThatDoesNotStartVisitsNothing) {
  walker.start = 0;
  EREGION region = standin::WholeDocumentRegion(doc);
  uint16_t going = 1;
  EXPECT_EQ(walker.DoProcessDocument(&region, 4, 1, 1, 0, -1, 0, 0, &going), 0);
  EXPECT_EQ(going, 0);
  EXPECT_EQ(walker.visits, "");
  ASSERT_EQ(host.MassEditLog().Edits().size(), 1u);
  EXPECT_EQ(host.MassEditLog().Edits()[0].stopped, 1) << "the mass edit ends stopped";
}

}  // namespace

namespace kiv_walk_test {

// Notes what the document driver hands each document's walk.
class DriverArguments : public Walker {
 public:
  // Stands in for the walk, so no measure is visited. The text is replaced at each call and lists
  // the mode, the staff, measure and layer flags, the first measure, the marker mask and the skip
  // flag, in that order.
  uint16_t ProcessDocument(EREGION*, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag, int16_t layerFlag,
                           int16_t firstMeasure, uint32_t markerMask, uint16_t skipMultimeasureRests,
                           uint16_t*) override {
    arguments = std::to_string(mode) + " " + std::to_string(staffFlag) + " " + std::to_string(measureFlag) + " " +
                std::to_string(layerFlag) + " " + std::to_string(firstMeasure) + " " + std::to_string(markerMask) +
                " " + std::to_string(skipMultimeasureRests);
    return 1;
  }
  std::string arguments;
};

TEST_F(KivWalkTest, EachFormOfTheDocumentDriverHandsTheWalkItsArguments) {
  EREGION whole = standin::WholeDocumentRegion(doc);
  DriverArguments driver;
  driver.SetRegion(nullptr, &whole);
  // The second argument arrives as the staff flag, and the measure flag is 1 although the caller
  // never gives it.
  EXPECT_EQ(driver.ProcessAllOpenDocuments(0, 1, 3), 1);
  EXPECT_EQ(driver.arguments, "0 1 1 0 3 0 0") << "a walk mode, the progress flag and a first measure";
  EXPECT_EQ(driver.ProcessAllOpenDocuments(4, 0, -1), 1);
  EXPECT_EQ(driver.arguments, "4 0 1 0 -1 0 0");
  // Without arguments both flags are 0 and a mask is set: 3856 is 0x0F10, which includes the bit
  // 16 for "Stride: skip measure" but neither 8 nor 128.
  EXPECT_EQ(driver.ProcessAllOpenDocuments(), 1);
  EXPECT_EQ(driver.arguments, "4 0 0 0 -1 3856 0") << "the fixed form";
  // The second argument has the exact type int16_t, where a plain 0 would be an int. This form
  // turns on both the staff and the measure flag and leaves the first measure at -1.
  EXPECT_EQ(driver.ProcessAllOpenDocuments(2, int16_t{0}), 1);
  EXPECT_EQ(driver.arguments, "2 1 1 0 -1 0 0");
}

}  // namespace
