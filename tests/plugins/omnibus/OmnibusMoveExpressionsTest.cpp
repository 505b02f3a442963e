// Omnibus's Move Expressions window as the user meets it, on the trio with parts (tests/fixtures/documents/
// parts.json: 24 measures of 4/4) given expressions (one of them on a staff list) and a hairpin in measure 3.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/Expressions.h"
#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Selection.h"
#include "standin/host/SmartShapes.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace omnibus_move_expressions_test {

using standin::DialogUser;

constexpr uint16_t kWindow = 21404;
constexpr int32_t kFromMeasure = 1062;
constexpr int32_t kFromPosition = 1066;
constexpr int32_t kFromUnit = 1064;
constexpr int32_t kToMeasure = 1063;
constexpr int32_t kToPosition = 1067;
constexpr int32_t kToUnit = 1065;
constexpr int32_t kExpressions = 1074;
constexpr int32_t kShapes = 1075;
constexpr int32_t kShiftAll = 1069;
constexpr int32_t kPartViewNote = 1088;
constexpr uint32_t kAssignmentTag = standin::Tag("YDOS");
constexpr uint32_t kShapeTag = 0x4F085378;

// An assignment as the tests compare it: measure, definition, staff, position.
using Placed = std::tuple<int, int, int, int32_t>;

class OmnibusMoveExpressions : public PluginTest {
 protected:
  OmnibusMoveExpressions() : PluginTest("omnibus", u"Miscellaneous") {}

  void SetUp() override {
    std::string error;
    doc = standin::OpenDocumentFile(host, Fixture("documents/parts.json"), &error);
    ASSERT_NE(doc, nullptr) << error;
    standin::PutTextExpression(*doc, 1, standin::TextExpression(0, 0), u"f");
    standin::PutTextExpression(*doc, 2, standin::TextExpression(0, 0), u"p");
    standin::PutTextExpression(*doc, 3, standin::TextExpression(0, 0), u"cresc.");
    Put(1, 1, 1024);
    Put(2, 2, 1024);
    Put(1, 3, 1024);                    // a staff outside the selection
    Put(3, 1, 0);                       // another position
    Put(2, 1, 1024, kAssignPartsOnly);  // not shown in the score
    Put(3, 2, 2048);
    standin::PutStaffList(*doc, 1, {-1, 1, 2, 3, -2}, {-1, 1, 2, 3, -2}, u"All");
    EDTScoreExpression2009 onList = standin::Assignment(1, -1, 1024);  // a staff list's: never moved
    onList.staffList = 1;
    standin::PutMeasureItem(*doc, kAssignmentTag, 3, standin::AssignmentRecord(onList));
    EDTSmartShape hairpin{};
    hairpin.type = 3;
    hairpin.startStaff = 1;
    hairpin.startMeasure = 3;
    hairpin.start = 1024;
    hairpin.endStaff = 1;
    hairpin.endMeasure = 6;
    hairpin.end = 0;
    shape = standin::PutSmartShape(*doc, hairpin);
  }
  void Put(uint16_t definition, int16_t staff, int32_t position, uint16_t flags = 0) {
    standin::PutMeasureItem(
        *doc, kAssignmentTag, 3,
        standin::AssignmentRecord(standin::Assignment(definition, staff, position, flags)));
  }
  void Select(const std::string& region) { doc->Select(standin::ParseSelection(*doc, region)); }
  // A hairpin on one staff from a measure's point to another's.
  void PutHairpin(int16_t staff, int16_t startMeasure, int32_t start, int16_t endMeasure, int32_t end) {
    EDTSmartShape hairpin{};
    hairpin.type = 3;
    hairpin.startStaff = hairpin.endStaff = staff;
    hairpin.startMeasure = startMeasure;
    hairpin.start = start;
    hairpin.endMeasure = endMeasure;
    hairpin.end = end;
    standin::PutSmartShape(*doc, hairpin);
  }
  DialogUser OpenWindow() {
    return PluginTest::OpenWindow(u"Move Expressions...", kWindow);
  }
  // The points in EDU.
  static void Points(DialogUser& window, const char* from, const char* fromEdu, const char* to,
                     const char* toEdu) {
    window.Choose(kFromUnit, u"EDU");
    window.Choose(kToUnit, u"EDU");
    window.Type(kFromMeasure, from);
    window.Type(kFromPosition, fromEdu);
    window.Type(kToMeasure, to);
    window.Type(kToPosition, toEdu);
  }
  std::vector<Placed> Assignments() const {
    std::vector<Placed> placed;
    for (const standin::RecordKey& key : doc->Records().Keys(kAssignmentTag)) {
      const auto a = *standin::ReadRecord<EDTScoreExpression2009>(doc->Records(), kAssignmentTag, key);
      placed.emplace_back(key.cmper1, a.definition, a.staff,
                          static_cast<int32_t>(static_cast<uint32_t>(a.positionHigh) << 16 | a.positionLow));
    }
    std::sort(placed.begin(), placed.end());
    return placed;
  }
  // The hairpin's ends: (measure, position) of its start and its end.
  std::vector<int32_t> Hairpin() const {
    const auto s = *standin::ReadRecord<EDTSmartShape>(doc->Records(), kShapeTag, {shape, -1, 0});
    return {s.startMeasure, static_cast<int32_t>(s.start), s.endMeasure, static_cast<int32_t>(s.end)};
  }
  std::vector<int> LinkedMeasures() const {
    std::vector<int> measures;
    for (const auto& [measure, centre] : standin::SmartShapeLinks(*doc, static_cast<uint16_t>(shape)))
      measures.push_back(measure);
    return measures;
  }

  standin::Document* doc = nullptr;
  int16_t shape = 0;
};

// From 3:1024 to 5:2048 over the flute and the first horn (two measures: every item stays at its distance
// 0 from the From point): the two shown there move into measure 5, the others stay; the hairpin's start
// follows. A To point past the measure's end carries over; at exactly its end it stays.
TEST_F(OmnibusMoveExpressions, WhatStandsAtTheFromPointMovesToTheToPoint) {
  Select("1:3.0-2:4.end");
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Text(kFromMeasure), u"3");
  EXPECT_EQ(window.Text(kToMeasure), u"4");
  EXPECT_FALSE(window.IsEnabled(kShiftAll)) << "a selection of two measures";
  EXPECT_FALSE(window.IsVisible(kPartViewNote));
  Points(window, "3", "1024", "5", "2048");
  window.Press(IDOK);
  EXPECT_EQ(Assignments(), (std::vector<Placed>{{3, 1, -1, 1024},
                                                {3, 1, 3, 1024},
                                                {3, 2, 1, 1024},
                                                {3, 3, 1, 0},
                                                {3, 3, 2, 2048},
                                                {5, 1, 1, 2048},
                                                {5, 2, 2, 2048}}));
  EXPECT_EQ(Hairpin(), (std::vector<int32_t>{5, 2048, 6, 0}));
  EXPECT_EQ(LinkedMeasures(), (std::vector<int>{5, 6}));
  EXPECT_EQ(Utf8(host.KeptEdits()), std::vector<std::string>{"Move Expressions"});

  // To the very end of measure 5: kept in measure 5; one EDU further: into measure 6.
  Points(window, "5", "2048", "5", "4096");
  window.Press(IDOK);
  EXPECT_EQ(Hairpin(), (std::vector<int32_t>{5, 4096, 6, 0}));
  Points(window, "5", "4096", "5", "4097");
  window.Press(IDOK);
  EXPECT_EQ(Assignments(), (std::vector<Placed>{{3, 1, -1, 1024},
                                                {3, 1, 3, 1024},
                                                {3, 2, 1, 1024},
                                                {3, 3, 1, 0},
                                                {3, 3, 2, 2048},
                                                {6, 1, 1, 1},
                                                {6, 2, 2, 1}}));
  EXPECT_EQ(Hairpin(), (std::vector<int32_t>{6, 1, 6, 1})) << "its end, passed by its start, goes along to it";
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(*doc), "") << "measure 5 has no expression left";
  EXPECT_EQ(host.KeptEdits().size(), 3u);

  // A To measure past the document's end is refused by the field's name before anything moves.
  const std::vector<Placed> before = Assignments();
  host.ClearAlerts();
  Points(window, "6", "1", "30", "0");
  window.Press(IDOK);
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_NE(Utf8(host.Alerts()[0].text).find("” takes a measure of the document, from 1 to "),
            std::string::npos)
      << Utf8(host.Alerts()[0].text);
  EXPECT_EQ(Assignments(), before);
  EXPECT_EQ(host.KeptEdits().size(), 3u);
  window.Press(IDCANCEL);
}

// A slur whose two ends stand at one point (a laissez-vibrer tie's) moved to a To point that carries over onto
// the very end of a measure: its start, which can't stand at a measure's end, goes to the next measure's
// start, and its end goes along, never left behind in the measure before. With Shift All alike, and over
// the slurs that Add "Laissez vibrer" Ties made while the window stood open.
TEST_F(OmnibusMoveExpressions, AShapeWhoseEndsMeetStaysWholeAtAMeasuresEnd) {
  const auto slurAt = [this](int16_t measure, uint32_t position) {
    EDTSmartShape slur{};
    slur.type = 1;
    slur.startStaff = slur.endStaff = 1;
    slur.startMeasure = slur.endMeasure = measure;
    slur.start = slur.end = position;
    return standin::PutSmartShape(*doc, slur);
  };
  const auto ends = [this](int16_t number) {
    const auto s = *standin::ReadRecord<EDTSmartShape>(doc->Records(), kShapeTag, {number, -1, 0});
    return std::vector<int32_t>{s.startMeasure, static_cast<int32_t>(s.start), s.endMeasure,
                                static_cast<int32_t>(s.end)};
  };
  const int16_t lv = slurAt(3, 1024);
  Select("1:3.0-2:4.end");
  DialogUser window = OpenWindow();
  // Measure 5 from 8192 EDU: measure 6's end.
  Points(window, "3", "1024", "5", "8192");
  window.Press(IDOK);
  EXPECT_EQ(ends(lv), (std::vector<int32_t>{7, 0, 7, 0}));
  EXPECT_EQ(Hairpin(), (std::vector<int32_t>{7, 0, 7, 0}));

  // Shift All: a selection of one measure, the slur 1024 after the From point, shifted onto measure 9's end.
  const int16_t shifted = slurAt(8, 2048);
  Select("1:8.0-1:8.end");
  host.Pump(250);
  Points(window, "8", "1024", "8", "7168");
  ASSERT_TRUE(window.IsEnabled(kShiftAll));
  ASSERT_TRUE(window.IsTicked(kShiftAll));
  window.Press(IDOK);
  EXPECT_EQ(ends(shifted), (std::vector<int32_t>{10, 0, 10, 0}));
  window.Press(IDCANCEL);
}

// A selection of one measure that holds the From point offers Shift All: everything of the selected staves
// inside the selection moves by the From point's distance to the To point.
TEST_F(OmnibusMoveExpressions, ShiftAllMovesTheSelectionsItemsByTheSameDistance) {
  Select("1:3.512-2:3.3072");
  DialogUser window = OpenWindow();
  Points(window, "3", "1024", "4", "0");
  ASSERT_TRUE(window.IsEnabled(kShiftAll));
  ASSERT_TRUE(window.IsTicked(kShiftAll));
  window.Press(IDOK);
  EXPECT_EQ(Assignments(), (std::vector<Placed>{{3, 1, -1, 1024},
                                                {3, 1, 3, 1024},
                                                {3, 2, 1, 1024},
                                                {3, 3, 1, 0},
                                                {4, 1, 1, 0},
                                                {4, 2, 2, 0},
                                                {4, 3, 2, 1024}}));
  EXPECT_EQ(Hairpin(), (std::vector<int32_t>{4, 0, 6, 0}));

  // A From point outside the selection: no Shift All. In a part Go is off and the note shown.
  Points(window, "3", "0", "4", "0");
  EXPECT_FALSE(window.IsEnabled(kShiftAll));
  doc->SetCurrentPart(1);
  host.Pump(250);
  EXPECT_FALSE(window.IsEnabled(IDOK));
  EXPECT_TRUE(window.IsVisible(kPartViewNote));
  doc->SetCurrentPart(0);
  host.Pump(250);
  EXPECT_TRUE(window.IsEnabled(IDOK));
  window.Click(kExpressions);
  window.Click(kShapes);
  EXPECT_FALSE(window.IsEnabled(IDOK)) << "nothing to move";
  window.Press(IDCANCEL);
}

// An assignment that moves to another measure is made there before the old one is deleted: the writes of a
// move are a copy and then a delete, for each assignment moved.
TEST_F(OmnibusMoveExpressions, EachAssignmentIsCopiedBeforeItsOldOneIsDeleted) {
  Select("1:3.0-2:4.end");
  DialogUser window = OpenWindow();
  Points(window, "3", "1024", "5", "2048");
  window.Click(kShapes);
  host.LogCalls(true);
  host.ClearCalls();
  window.Press(IDOK);
  std::string writes;
  for (const standin::FxCall& call : host.Calls()) {
    const std::string name = call.name;
    if (name == "FX_CreateEData") writes += "copy ";
    if (name == "FX_DeleteEData") writes += "delete ";
  }
  host.LogCalls(false);
  EXPECT_EQ(writes, "copy delete copy delete ");
  EXPECT_EQ(Assignments(), (std::vector<Placed>{{3, 1, -1, 1024},
                                                {3, 1, 3, 1024},
                                                {3, 2, 1, 1024},
                                                {3, 3, 1, 0},
                                                {3, 3, 2, 2048},
                                                {5, 1, 1, 2048},
                                                {5, 2, 2, 2048}}));
  window.Press(IDCANCEL);
}

// A refused write stops the move there: the old assignment is never deleted after its copy was refused, and
// a shape whose commit is refused is not met again and again.
TEST_F(OmnibusMoveExpressions, ARefusedWriteStopsTheMove) {
  Select("1:3.0-2:4.end");
  const std::vector<Placed> before = Assignments();
  const std::vector<int32_t> hairpin = Hairpin();
  DialogUser window = OpenWindow();
  Points(window, "3", "1024", "5", "2048");
  struct Case {
    const char* call;
    bool expressions;
  };
  for (const Case& c : {Case{"FX_CreateEData", true}, Case{"FX_SaveEData", false}}) {
    if (!c.expressions) window.Click(kExpressions);
    host.ClearAlerts();
    host.LogCalls(true);
    host.ClearCalls();
    host.ArmFailure(c.call, 1);
    window.Press(IDOK);
    EXPECT_TRUE(host.Failed()) << c.call;
    // No record written or deleted after the refused one.
    int writesAfter = -1;
    for (const standin::FxCall& call : host.Calls()) {
      const std::string name = call.name;
      const bool write = name == "FX_CreateEData" || name == "FX_SaveEData" || name == "FX_DeleteEData";
      if (writesAfter < 0 && name == c.call)
        writesAfter = 0;
      else if (writesAfter >= 0 && write)
        ++writesAfter;
    }
    host.LogCalls(false);
    EXPECT_EQ(writesAfter, 0) << c.call;
    EXPECT_EQ(host.Alerts().size(), 1u) << c.call;
    EXPECT_EQ(Assignments(), before) << c.call;
    EXPECT_EQ(Hairpin(), hairpin) << c.call;
    EXPECT_TRUE(host.KeptEdits().empty()) << c.call;
    EXPECT_EQ(host.OpenEdits(), 0);
  }
  window.Press(IDCANCEL);
}

// Hairpins that start at the From point cross the same measures; each finds its links there through the
// run's index of those measures' links, so every hairpin more costs the same host calls however many share
// its measures (each load and commit used to read the To measure's links from the first: for k hairpins
// some k * k reads).
TEST_F(OmnibusMoveExpressions, EachHairpinMovedCostsTheSameHostCallsHoweverManyShareItsMeasures) {
  Select("1:3.0-2:4.end");
  DialogUser window = OpenWindow();
  host.KeepUndo(true);
  const auto startingAt = [this](int32_t measure, int32_t position) {
    int count = 0;
    for (const standin::RecordKey& key : doc->Records().Keys(kShapeTag)) {
      const auto s = *standin::ReadRecord<EDTSmartShape>(doc->Records(), kShapeTag, key);
      if (s.startMeasure == measure && static_cast<int32_t>(s.start) == position) ++count;
    }
    return count;
  };
  std::vector<uint64_t> calls;
  int hairpins = 0;
  for (const int wanted : {4, 8, 16}) {
    for (; hairpins < wanted; ++hairpins) {
      PutHairpin(2, 3, 1024, 4, 2048);
    }
    Points(window, "3", "1024", "4", "0");
    host.ClearCalls();
    window.Press(IDOK);
    calls.push_back(host.CallCount());
    EXPECT_EQ(startingAt(4, 0), wanted + 1) << "the hairpins and the one of every test";
    ASSERT_TRUE(host.Undo().has_value());
  }
  EXPECT_EQ(calls[2] - calls[1], 2 * (calls[1] - calls[0]));
  window.Press(IDCANCEL);
}

// Where the command stands: an assignment moved costs its read and its two writes (its definition read
// once a run); a hairpin its link's and its own read, the read of what its save takes back, its writes and
// its measures' links read again after a write of them.
constexpr int64_t kHalfCallsAnItemMore = 5;  // in halves: 2.5 calls a call of the floor
// A key, in halves: the field's value read once (its measure and duration; a measure's text once) and the
// window's state asked (document, part, selection).
constexpr int64_t kHalfCallsAKey = 12;
// Opening the window: its fields and controls set from the selection, each position shown in beats of its
// measure (what beats count in: the document's preferences are not read for it).
constexpr int64_t kOpeningCalls = 64;

// A Go's host calls grow with what it moves, near what each item must cost: its record read once and its
// writes (an assignment made in its new measure and deleted from its old one; a hairpin's ends and links
// written), whatever else the run reads once. The window reads a typed field once a change and sets a
// control only when it is to change: every key typed into a point costs a few calls.
TEST_F(OmnibusMoveExpressions, AGosHostCallsStayNearWhatItMoves) {
  // The calls, the floor (a read and the writes of each item moved) of a Go moving `each` assignments
  // and `each` hairpins of every staff from measure:1536 to the next measure at 512; and the calls of
  // typing the points.
  struct Cost {
    int64_t calls;
    int64_t floor;
    int64_t typing;
    int64_t keys;
    int64_t opening;
  };
  const auto go = [this](int each, int16_t measure) {
    const auto next = static_cast<int16_t>(measure + 1);
    for (int k = 0; k < each; ++k)
      for (int16_t staff = 1; staff <= 3; ++staff) {
        standin::PutMeasureItem(*doc, kAssignmentTag, static_cast<uint16_t>(measure),
                                standin::AssignmentRecord(standin::Assignment(1, staff, 1536)));
        PutHairpin(staff, measure, 1536, next, 1024);
      }
    Select("1:" + std::to_string(measure) + ".0-3:" + std::to_string(measure + 2) + ".end");
    host.ClearCalls();
    DialogUser window = OpenWindow();
    const auto opening = static_cast<int64_t>(host.CallCount());
    window.Choose(kFromUnit, u"EDU");
    window.Choose(kToUnit, u"EDU");
    Cost cost{};
    cost.opening = opening;
    const std::vector<std::pair<int32_t, std::string>> points = {{kFromMeasure, std::to_string(measure)},
                                                                 {kFromPosition, "1536"},
                                                                 {kToMeasure, std::to_string(next)},
                                                                 {kToPosition, "512"}};
    host.ClearCalls();
    for (const auto& [field, text] : points) {
      window.Type(field, text);
      cost.keys += static_cast<int64_t>(text.size());
    }
    cost.typing = static_cast<int64_t>(host.CallCount());
    const RunCost run = CostOf(host, *doc, [&window] { window.Press(IDOK); });
    EXPECT_EQ(KeptEdits().back(), "Move Expressions");
    window.Press(IDCANCEL);
    cost.calls = run.calls;
    cost.floor = 2 * 3 * each + run.writes;
    return cost;
  };
  const Cost one = go(1, 7);
  const Cost two = go(2, 13);
  EXPECT_LE(2 * (two.calls - one.calls), kHalfCallsAnItemMore * (two.floor - one.floor))
      << "calls " << two.calls - one.calls << ", floor " << two.floor - one.floor << " for an item more a staff";
  EXPECT_LE(2 * one.typing, kHalfCallsAKey * one.keys) << one.typing << " calls for " << one.keys << " keys";
  EXPECT_LE(one.opening, kOpeningCalls) << one.opening << " calls to open the window";
}


// What a Go asks of the host once for an item, by function: a hairpin more (of each staff) costs its link's
// and its own read and no read more before its write (the bytes it was loaded with are what its write takes
// back); expressions moved alone ask no staff's duration of the To measure (a point inside the measure never
// needs to know whether it stands at a staff's end), only the measure's own.
TEST_F(OmnibusMoveExpressions, AGoReadsEachItemOnceAndNoStaffsTimeItDoesntNeed) {
  const auto callsOf = [this](const char* function) {
    int64_t count = 0;
    for (const standin::FxCall& call : host.Calls())
      if (std::string(call.name) == function) ++count;
    return count;
  };
  // A Go from measure:1536 to the next measure at 512 over the three staves, moving `each` items a staff of
  // the kind asked for.
  const auto go = [&](int each, int16_t measure, bool shapes) {
    const auto next = static_cast<int16_t>(measure + 1);
    for (int k = 0; k < each; ++k)
      for (int16_t staff = 1; staff <= 3; ++staff) {
        if (!shapes) {
          standin::PutMeasureItem(*doc, kAssignmentTag, static_cast<uint16_t>(measure),
                                  standin::AssignmentRecord(standin::Assignment(1, staff, 1536)));
          continue;
        }
        PutHairpin(staff, measure, 1536, next, 1024);
      }
    Select("1:" + std::to_string(measure) + ".0-3:" + std::to_string(measure + 2) + ".end");
    DialogUser window = OpenWindow();
    Points(window, std::to_string(measure).c_str(), "1536", std::to_string(next).c_str(), "512");
    window.Click(shapes ? kExpressions : kShapes);
    host.LogCalls(true);
    host.ClearCalls();
    window.Press(IDOK);
    host.LogCalls(false);
    EXPECT_EQ(KeptEdits().back(), "Move Expressions");
    window.Press(IDCANCEL);
  };
  go(1, 7, true);
  const int64_t oneHairpin = callsOf("FX_LoadEData");
  go(2, 13, true);
  const int64_t twoHairpins = callsOf("FX_LoadEData");
  // Three hairpins more: their links and records, and the links of the measures they reach (14); with each
  // shape read again before its write, 17.
  EXPECT_LE(twoHairpins - oneHairpin, 14) << "reads for a hairpin more on each of three staves";

  go(2, 19, false);
  // The measures' own durations, asked again after a write of the measure's record (4); with each staff's
  // duration of the To measure asked, 7.
  EXPECT_LE(callsOf("FX_GetMeasureDuration"), 4) << "no staff's duration of the To measure";
  // The document's last measure asked once for the fields' checks of their measures (the first field asks
  // it, the others take it kept), the selection once by Go itself: 2 (7 with each field asking it).
  EXPECT_LE(callsOf("FX_GetCurERegions"), 2) << "the document's last measure asked again";
}

}  // namespace
}  // namespace kivtest
