// Position Page-Oriented Expressions as the user meets it: right-barline expressions of the category
// "Page-Oriented" (or described "Page-Oriented ...") are moved to the page's margins or a system's music by
// their justification, "Header" and "Footer" also to the top or bottom margin; other alignments are left
// with one warning each; with Shift and no selection the score and every part, after asking.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "library/host/KivEnigmaRecords.h"
#include "library/host/KivLayoutRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Expressions.h"
#include "standin/host/Host.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/TextBuilders.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace omnibus_page_oriented_test {

constexpr uint32_t kAssignmentTag = standin::Tag("YDOS");
constexpr uint32_t kSystemTag = standin::Tag("SSOS");
constexpr uint32_t kGeneralPrefsTag = standin::Tag("pgfp");
constexpr uint16_t kAlertDialog = 20001;
constexpr uint16_t kCategory = 11;
constexpr int16_t kRightBarline = 6;
constexpr int16_t kReferenceLine = 3;
constexpr int16_t kLeft = 0;
constexpr int16_t kCentre = 1;
constexpr int16_t kRight = 2;
// The stand-in's page: 2448 x 3168 with margins of 144 on every side, at 100 %.
constexpr int16_t kPageLeft = 144;
constexpr int16_t kPageCentre = (2448 - 144 - 144) / 2 + 144;
constexpr int16_t kPageRight = 2448 - 144;
constexpr int16_t kPageTop = 3168 - 144;
constexpr int16_t kPageBottom = 144;

struct Definition {
  std::u16string description;
  int16_t justification = kLeft;
  int16_t alignment = kRightBarline;
  int16_t vertical = kReferenceLine;
  uint16_t category = 0;
};

class OmnibusPageOriented : public PluginTest {
 protected:
  OmnibusPageOriented() : PluginTest("omnibus", u"Miscellaneous") {}

  // Two systems of four measures on one page, system 2 indented by 100; the category "Page-Oriented" unless
  // told otherwise (then the category of its number has another name); each definition n assigned at 10, 20
  // on staff 1 of its measure.
  standin::Document& Build(const std::vector<std::pair<int, Definition>>& assigned, bool withCategory = true,
                           std::vector<int16_t> parts = {}, int measures = 8) {
    standin::Score score;
    score.Staves(2).Measures(measures);
    for (int16_t part : parts) score.Part(part, u"Part", {1});
    standin::Document& doc = score.Build(host);
    standin::PutCategory(doc, kCategory, {.type = 4, .name = withCategory ? u"Page-Oriented" : u"Misc"});
    auto system = standin::ReadRecord<EDTStaffSystemSpec2005>(doc.Records(), kSystemTag, {2, -1, 0}).value();
    system.leftMargin = 100;
    standin::WriteRecord(doc.Records(), kSystemTag, {2, -1, 0}, system);
    int16_t n = 1;
    for (const auto& [measure, definition] : assigned) {
      EDTTextExpression2012 fixed = standin::TextExpression(static_cast<uint16_t>(n), definition.category);
      fixed.placement = definition.alignment;
      fixed.justification = static_cast<uint16_t>(definition.justification);
      fixed.position24 = definition.vertical;
      standin::PutText(doc, n, n, u"text");
      standin::PutTextExpression(doc, n, fixed, definition.description);
      EDTScoreExpression2009 assignment = standin::Assignment(static_cast<uint16_t>(n), 1, 0);
      assignment.horizontalOffset = 10;
      assignment.verticalOffset = 20;
      standin::PutMeasureItem(doc, kAssignmentTag, measure, standin::AssignmentRecord(assignment));
      ++n;
    }
    doc.Select(standin::ParseSelection(doc, "1:1.0-2:" + std::to_string(measures) + ".end"));
    return doc;
  }
  std::optional<uint16_t> Choose() {
    return PluginTest::Choose(u"Position Page-Oriented Expressions");
  }
  // Answers the next `count` alerts with the button (OK, Yes), keeping their texts.
  void AnswerAlerts(int count, int32_t button = IDOK) {
    for (int i = 0; i < count; ++i)
      host.TheUser().OnDialog(kAlertDialog, [this, button](standin::DialogUser& d) {
        shown.push_back(d.Text(3));
        d.Press(button);
      });
  }
  // The offsets of the measure's assignment at inci.
  static std::pair<int16_t, int16_t> Offsets(standin::Document& doc, int measure, int inci,
                                             int16_t part = 0) {
    const auto record = standin::ReadRecord<EDTScoreExpression2009>(
                            doc.Records(), kAssignmentTag, {measure, -1, static_cast<int16_t>(inci)}, part)
                            .value();
    return {record.horizontalOffset, record.verticalOffset};
  }
  static std::pair<int16_t, int16_t> At(int x, int y) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  }

  std::vector<std::u16string> shown;
};

TEST_F(OmnibusPageOriented, ExpressionsGoToTheirPlaceOnThePage) {
  standin::Document& doc = Build({
      {1, {u"Page-Oriented Footer", kCentre}},  // prefix, a blank, Footer
      {1, {u"Page-OrientedHeader", kLeft}},     // prefix directly followed by Header
      {1, {u"page-oriented Footer", kCentre}},  // lower case: not by its prefix
      {1, {u"Header", kRight, kRightBarline, kReferenceLine, kCategory}},  // a category member
      {1, {u"Page-Oriented", kRight, kRightBarline, 0}},                   // no region word: across only
      {1, {u"Page-Oriented Bottom System Footer", kLeft}},                 // the page's last system's music
      {5, {u"Page-Oriented System", kLeft}},                               // its own system's music
      {5, {u"Page-Oriented Footer", kCentre, 3}},                          // not right barline: warned once
      {6, {u"Page-Oriented", kCentre, 4}},                        // not right barline: not warned again
      {6, {u"Page-Oriented Header", kCentre, kRightBarline, 0}},  // no reference line: warned
  });
  auto prefs = standin::ReadRecord<EDTGeneralPrefs27_3>(doc.Records(), kGeneralPrefsTag, {0, -1, 0}).value();
  prefs.autoUpdateLayout = 1;
  standin::WriteRecord(doc.Records(), kGeneralPrefsTag, {0, -1, 0}, prefs);
  AnswerAlerts(2);
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Position Page-Oriented Expressions 1-8"});
  EXPECT_NE(
      standin::ReadRecord<EDTGeneralPrefs27_3>(doc.Records(), kGeneralPrefsTag, {0, -1, 0})->autoUpdateLayout,
      0)
      << "Automatic Update Layout is on again";

  EXPECT_EQ(Offsets(doc, 1, 0), At(kPageCentre + 10, kPageBottom + 20));
  EXPECT_EQ(Offsets(doc, 1, 1), At(kPageLeft + 10, kPageTop + 20));
  EXPECT_EQ(Offsets(doc, 1, 2), At(10, 20));
  EXPECT_EQ(Offsets(doc, 1, 3), At(kPageRight + 10, kPageTop + 20));
  EXPECT_EQ(Offsets(doc, 1, 4), At(kPageRight + 10, 20));
  EXPECT_EQ(Offsets(doc, 1, 5), At(kPageLeft + 100 + 10, kPageBottom + 20)) << "system 2's indented music";
  EXPECT_EQ(Offsets(doc, 5, 0), At(kPageLeft + 100 + 10, 20));
  EXPECT_EQ(Offsets(doc, 5, 1), At(10, 20));
  EXPECT_EQ(Offsets(doc, 6, 0), At(10, 20));
  EXPECT_EQ(Offsets(doc, 6, 1), At(10, 20));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(
      shown[0],
      u"This plugin only processes text expressions with horizontal alignment of Right Barline. (Use Left, "
      u"Center, or Right justification for the corresponding alignment on the page.)");
  EXPECT_EQ(
      shown[1],
      u"Vertical alignment must be set to Staff Reference Line for 'Header' or 'Footer' in the Description "
      u"to affect vertical aligment on the page.");
}

// Without the category only described expressions count, after saying so; a justification of no side ends
// its measure; a staff outside the selection and a staff drawn at no scale are passed over.
TEST_F(OmnibusPageOriented, WithoutTheCategoryAndOnTheEdges) {
  standin::Document& doc = Build(
      {
          {1, {u"Header", kRight, kRightBarline, kReferenceLine, kCategory}},
          {1, {u"Page-Oriented", kRight}},
          {2, {u"Page-Oriented", 3}},  // no side: the measure ends here
          {2, {u"Page-Oriented", kLeft}},
          {3, {u"Page-Oriented", kLeft}},
      },
      false);
  AnswerAlerts(1);
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            u"This plugin processes expressions in an Expression Category called 'Page-Oriented'. It "
            u"also processes any expression that has a Description beginning with 'Page-Oriented'.");
  EXPECT_EQ(Offsets(doc, 1, 0), At(10, 20)) << "no category: the member doesn't count";
  EXPECT_EQ(Offsets(doc, 1, 1), At(kPageRight + 10, 20));
  EXPECT_EQ(Offsets(doc, 2, 1), At(10, 20));
  EXPECT_EQ(Offsets(doc, 3, 0), At(kPageLeft + 10, 20));

  // Staff 2 only selected: staff 1's expressions stay. A system drawn at 0 % gives no scale: passed over.
  AnswerAlerts(2);
  doc.Select(standin::ParseSelection(doc, "2:1.0-2:8.end"));
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  EXPECT_EQ(Offsets(doc, 3, 0), At(kPageLeft + 10, 20));
  auto system = standin::ReadRecord<EDTStaffSystemSpec2005>(doc.Records(), kSystemTag, {1, -1, 0}).value();
  system.percent = 0;
  standin::WriteRecord(doc.Records(), kSystemTag, {1, -1, 0}, system);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:4.end"));
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  EXPECT_EQ(Offsets(doc, 3, 0), At(kPageLeft + 10, 20));
}

// Shift without a selection: the score and every part after the question; No changes nothing. With a
// selection Shift asks nothing and stays in the view.
TEST_F(OmnibusPageOriented, WithShiftTheScoreAndEveryPart) {
  standin::Document& doc = Build({{1, {u"Page-Oriented", kRight}}}, true, {1});
  // The part's own version of the assignment, as where it was placed in the part.
  const standin::Bytes* score = doc.Records().Find(kAssignmentTag, {1, -1, 0});
  ASSERT_NE(score, nullptr);
  doc.Records().Put(kAssignmentTag, {1, -1, 0}, *score, 1);
  doc.Select(std::nullopt);
  host.TheUser().HoldShift(true);
  AnswerAlerts(1, IDCANCEL);
  EXPECT_EQ(Choose(), std::optional<uint16_t>(0));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            u"This function will re-position Page-Oriented Expressions in the score and all parts. Do "
            u"you wish to continue?");
  EXPECT_EQ(Offsets(doc, 1, 0), At(10, 20));

  AnswerAlerts(1);
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  EXPECT_EQ(Offsets(doc, 1, 0), At(kPageRight + 10, 20));
  EXPECT_EQ(Offsets(doc, 1, 0, 1), At(kPageRight + 10, 20)) << "the part's own";
  EXPECT_EQ(doc.CurrentPart(), 0);

  shown.clear();
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  host.TheUser().HoldShift(false);
  EXPECT_TRUE(shown.empty()) << "with a selection nothing is asked";
  EXPECT_EQ(Offsets(doc, 1, 0, 1), At(kPageRight + 10, 20)) << "the part is not visited";
}

// The host calls of a run grow by what a measure holds: a measure without expressions costs the walk's own
// reads of it (its system, the progress) and the one read that finds no expression, nothing of its page or
// staves.
TEST_F(OmnibusPageOriented, AMeasureWithoutExpressionsIsReadOnce) {
  const auto callsOfRun = [this](int measures) {
    standin::Document& doc = Build({{1, {u"Page-Oriented", kRight}}}, true, {}, measures);
    host.ClearCalls();
    EXPECT_EQ(Choose(), std::optional<uint16_t>(1));
    EXPECT_EQ(Offsets(doc, 1, 0), At(kPageRight + 10, 20));
    return static_cast<int64_t>(host.CallCount());
  };
  const int64_t eight = callsOfRun(8);
  const int64_t twentyFour = callsOfRun(24);
  EXPECT_LE(twentyFour - eight, 16 * 5) << eight << " calls for 8 measures, " << twentyFour << " for 24";
}

// A run that starts late in the score finds the system of its first measure in a few reads of systems, not
// a read of every system before it: over the last eight measures of a score of 256 (64 systems) it costs
// little more than over the first eight (the same floor: a measure a read).
TEST_F(OmnibusPageOriented, ARunStartingLateFindsItsFirstSystemInAFewReads) {
  constexpr int kMeasures = 256;
  const auto callsOfRun = [this](int first) {
    standin::Document& doc = Build({}, true, {}, kMeasures);
    doc.Select(standin::ParseSelection(
        doc, "1:" + std::to_string(first) + ".0-2:" + std::to_string(first + 7) + ".end"));
    host.ClearCalls();
    EXPECT_EQ(Choose(), std::optional<uint16_t>(1));
    const auto calls = static_cast<int64_t>(host.CallCount());
    host.CloseDocument(doc.Id());
    return calls;
  };
  const int64_t early = callsOfRun(1);
  const int64_t late = callsOfRun(kMeasures - 7);
  EXPECT_LE(late - early, 16) << early << " calls over measures 1-8, " << late << " over the last eight";
}

}  // namespace
}  // namespace kivtest
