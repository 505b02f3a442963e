// Contour keeps what the user typed: the chosen shape's positions are stored as typed in its staff's own
// time (also on a staff with a time of its own, and when the shape moves to measures of another time), a
// shape that would end before it starts is refused by name with nothing written, and values its fields or
// the document can't take are refused by the field's name, the document left alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace contour_typed_values_test {

using standin::DialogUser;
namespace tags = standin::tags;

constexpr uint16_t kWindow = 21900;
enum Control : int32_t {
  kShapes = 1001,
  kStartMeasure = 1002,
  kStartUnit = 1003,
  kStartPosition = 1004,
  kStartY = 1006,
  kEndMeasure = 1009,
  kEndUnit = 1010,
  kEndPosition = 1011,
  kApplyBeat = 1018,
  kEndY = 1021,
  kApplyBeatTo = 1025,
  kKeepAngle = 1028,
  kBothEnds = 1032,
  kStartOnly = 1033,
  kEndOnly = 1034,
};
constexpr int16_t kCrescendo = 3;

// The window over the whole of the document's first staff, the first shape chosen.
DialogUser OpenWindow(standin::Host& host, standin::Document& doc) {
  host.Dialogs().SetMeasurementUnit(standin::MeasurementUnit::kEvpu);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:8.end"));
  if (!host.Start(BuiltModule("contour"))) Abandon("contour did not start");
  return kivtest::OpenWindow(host, u"Contour...", kWindow);
}

EDTSmartShape Stored(const standin::Document& doc, int16_t number) {
  auto shape = standin::ReadRecord<EDTSmartShape>(doc.Records(), tags::kSmartShape, {number, -1, 0});
  if (!shape) Abandon("shape " + std::to_string(number) + " is gone");
  return *shape;
}

// Where a shape's ends stand: "measure:position - measure:position".
std::string Ends(const EDTSmartShape& shape) {
  return std::to_string(shape.startMeasure) + ":" + std::to_string(+shape.start) + " - " +
         std::to_string(shape.endMeasure) + ":" + std::to_string(+shape.end);
}

// A score of eight measures of 4/4 on one staff.
standin::Document& Plain(standin::Host& host) {
  return standin::Score().Staves(1).Measures(8).Music(1, 1, "4:c4").Build(host);
}

// The same with the staff in its own time (beats of quarters) in measures 1 to `last`, and a crescendo on
// it: the window open with the angle free.
DialogUser OwnTimeWindow(standin::Host& host, int beats, int last, const EDTSmartShape& shape,
                         standin::Document*& doc) {
  standin::Score score;
  score.Staves(1).Measures(8).Music(1, 1, "4:c4");
  for (int measure = 1; measure <= last; ++measure) score.StaffTime(1, measure, beats, 4);
  doc = &score.Build(host);
  standin::PutSmartShape(*doc, shape, {}, 1);
  DialogUser window = OpenWindow(host, *doc);
  window.Untick(kKeepAngle);
  return window;
}

TEST(ContourTypedValuesTest, AShapeMovedIntoMeasuresOfAnotherStaffTimeKeepsThePositionsTyped) {
  // The staff in 3/4 against the score's 4/4 in measures 1-4, in 4/4 from measure 5.
  standin::Host host;
  standin::Document* doc = nullptr;
  DialogUser window = OwnTimeWindow(host, 3, 4, MeasureShape(kCrescendo, 1, 1, 0, 2, 1024), doc);
  window.Choose(kStartUnit, u"EDU");
  window.Choose(kEndUnit, u"EDU");
  window.Type(kStartMeasure, "5");
  window.Type(kEndMeasure, "6");
  window.Type(kStartPosition, "768");
  window.Type(kEndPosition, "1536");
  window.Press(IDOK);
  EXPECT_EQ(Ends(Stored(*doc, 1)), "5:768 - 6:1536");
  EXPECT_EQ(window.Text(kStartPosition), u"768");
  window.Press(IDCANCEL);
}

TEST(ContourTypedValuesTest, ABeatTypedOnAStaffOfItsOwnTimeIsStoredAsTypedAndTheOtherEndStays) {
  // The staff in 5/4 against the score's 4/4: a beat is 1024 EDU of its own 5120.
  standin::Host host;
  standin::Document* doc = nullptr;
  DialogUser window = OwnTimeWindow(host, 5, 8, MeasureShape(kCrescendo, 1, 2, 0, 2, 3072), doc);
  EXPECT_EQ(window.Text(kEndPosition), u"4");
  window.Type(kStartPosition, "1.5");
  window.Press(IDOK);
  EXPECT_EQ(Ends(Stored(*doc, 1)), "2:512 - 2:3072") << "one rounding neither way";
  window.Press(IDCANCEL);
}

// Start Point (or End Point) carried to every shape of the list: one that would then end before it starts
// refuses the Apply by its name, and nothing is written; a shape that can take it does.
TEST(ContourTypedValuesTest, ACarriedEndThatWouldReverseAShapeRefusesTheApplyByTheShapesName) {
  struct Case {
    const char* name;
    int32_t end;           // Start Point or End Point
    const char* measure;   // typed into the carried end's measure
    const char* position;  // and its position, in EDU
    EDTSmartShape other;   // the shape it is carried to
    bool refused;
  };
  const Case cases[] = {
      {"start after the other's end", kStartOnly, "3", "0", MeasureShape(kCrescendo, 1, 1, 0, 1, 2048), true},
      {"end before the other's start", kEndOnly, "3", "1024", MeasureShape(kCrescendo, 1, 3, 2048, 3, 3072),
       true},
      {"start before the other's end", kStartOnly, "1", "2048", MeasureShape(kCrescendo, 1, 1, 0, 2, 0),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Host host;
    standin::Document& doc = Plain(host);
    standin::PutSmartShape(doc, MeasureShape(kCrescendo, 1, 1, 0, 3, 3072), {}, 1);
    standin::PutSmartShape(doc, c.other, {}, 2);
    const std::string other = Ends(c.other);
    DialogUser window = OpenWindow(host, doc);
    window.ChooseIndex(kShapes, 0);
    ASSERT_EQ(Ends(Stored(doc, 1)), "1:0 - 3:3072");
    window.Untick(kKeepAngle);
    window.Tick(kApplyBeat);
    window.Choose(kApplyBeatTo, u"All in List");
    window.Tick(c.end);
    const bool start = c.end == kStartOnly;
    window.Choose(start ? kStartUnit : kEndUnit, u"EDU");
    window.Type(start ? kStartMeasure : kEndMeasure, c.measure);
    window.Type(start ? kStartPosition : kEndPosition, c.position);
    host.ClearAlerts();
    window.Press(IDOK);
    if (c.refused) {
      EXPECT_EQ(Alerts(host),
                std::vector<std::string>{"“Crescendo - [Staff 1]” would end before it starts. "
                                         "Nothing was changed."});
      EXPECT_EQ(Ends(Stored(doc, 1)), "1:0 - 3:3072") << "the chosen shape neither";
      EXPECT_EQ(Ends(Stored(doc, 2)), other);
      EXPECT_TRUE(host.KeptEdits().empty());
      EXPECT_TRUE(window.IsOpen());
    } else {
      EXPECT_TRUE(Alerts(host).empty());
      EXPECT_EQ(Ends(Stored(doc, 2)), "1:2048 - 2:0");
    }
    window.Press(IDCANCEL);
  }
}

// Values the fields or the document can't take: refused by the field's name with what it takes, the
// document unchanged, the window open.
TEST(ContourTypedValuesTest, WhatTheShapeCantTakeIsRefusedByTheFieldsName) {
  struct Case {
    const char* name;
    std::function<void(DialogUser&)> type;
    const char* alert;
  };
  const Case cases[] = {
      {"a measure beyond the document's, in beats", [](DialogUser& d) { d.Type(kEndMeasure, "99"); },
       "The field “End Point: Measure” takes a measure of the document, from 1 to 8."},
      {"a measure beyond the document's, in EDU",
       [](DialogUser& d) {
         d.Choose(kStartUnit, u"EDU");
         d.Type(kStartMeasure, "99");
       },
       "The field “Start Point: Measure” takes a measure of the document, from 1 to 8."},
      {"an end measure before the start's",
       [](DialogUser& d) {
         d.Type(kStartMeasure, "3");
         d.Type(kEndMeasure, "2");
       },
       "The field “End Point: Measure” takes a measure of the document, from 3 to 8."},
      {"a beat before the measure", [](DialogUser& d) { d.Type(kStartPosition, "-1"); },
       "The field “Start Point: Beat” takes a number from 1 to 5."},
      {"a beat beyond the measure", [](DialogUser& d) { d.Type(kEndPosition, "999"); },
       "The field “End Point: Beat” takes a number from 1 to 5."},
      {"a beat beyond the measure, the start in EDU",
       [](DialogUser& d) {
         d.Choose(kStartUnit, u"EDU");
         d.Type(kEndPosition, "999");
       },
       "The field “End Point: Beat” takes a number from 1 to 5."},
      {"an EDU beyond the measure, the end in beats",
       [](DialogUser& d) {
         d.Choose(kStartUnit, u"EDU");
         d.Type(kStartPosition, "5000");
       },
       "The field “Start Point: EDU” takes a whole number from 0 to 4096."},
      {"an end before the start in one measure",
       [](DialogUser& d) {
         d.Type(kEndMeasure, "2");
         d.Choose(kStartUnit, u"EDU");
         d.Choose(kEndUnit, u"EDU");
         d.Type(kStartPosition, "2048");
         d.Type(kEndPosition, "1024");
       },
       "The field “End Point: EDU” takes a whole number from 2048 to 4096."},
      {"an offset beyond 16 bits", [](DialogUser& d) { d.Type(kStartY, "40000"); },
       "The field “Start Point: Vertical” takes a distance from -32768 to 32767 EVPU (288 EVPU to the "
       "inch)."},
      {"the angle kept past 16 bits",
       [](DialogUser& d) {
         d.Untick(kKeepAngle);
         d.Type(kEndY, "100");
         d.Tick(kKeepAngle);
         d.Type(kStartY, "32767");
       },
       "The field “Start Point: Vertical” takes a distance from -32768 to 32667 EVPU (288 EVPU to the "
       "inch)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Host host;
    standin::Document& doc = Plain(host);
    standin::PutSmartShape(doc, MeasureShape(kCrescendo, 1, 2, 0, 2, 3072), {}, 1);
    const auto before = doc.TakeSnapshot();
    DialogUser window = OpenWindow(host, doc);
    c.type(window);
    host.ClearAlerts();
    window.Press(IDOK);
    EXPECT_EQ(Alerts(host), std::vector<std::string>{c.alert});
    EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "");
    EXPECT_TRUE(host.KeptEdits().empty());
    EXPECT_TRUE(window.IsOpen());
    window.Press(IDCANCEL);
  }
}

}  // namespace
}  // namespace kivtest
