// Omnibus's Find Articulation and Find Expression as the user meets them, on a trio with accents
// (tests/fixtures/documents/omnibus-find.json): articulation 1 on the flute's first notes of measures 1 and
// 2 (twice on the one of measure 2) and on the first horn's second note of measure 5, articulation 2 on the
// flute's last note of measure 4; text expression 1 on the first horn in measure 3 and on the flute in
// measure 6.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "library/host/KivMeasureRecords.h"
#include "standin/host/Expressions.h"
#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/Selection.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace omnibus_find_test {

// Where a selection stands: start measure, slot, position and end slot.
struct Selected {
  uint16_t measure;
  uint16_t slot;
  int32_t position;
  uint16_t endSlot;
  bool operator==(const Selected&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Selected& s) {
  return out << "m" << s.measure << " slot " << s.slot << "-" << s.endSlot << " @" << s.position;
}

class OmnibusFind : public PluginTest {
 protected:
  OmnibusFind() : PluginTest("omnibus", u"Miscellaneous") {}

  void SetUp() override {
    std::string error;
    doc = standin::OpenDocumentFile(host, Fixture("documents/omnibus-find.json"), &error);
    ASSERT_NE(doc, nullptr) << error;
  }
  void Select(const std::string& region) { doc->Select(standin::ParseSelection(*doc, region)); }
  // The user picks a definition in the host's selection dialog (and, for expressions, its kind).
  void Pick(uint16_t definition, uint16_t kind = 1) {
    host.TheUser().OnSelectionDialog([definition, kind](standin::SelectionRequest& r) {
      std::memcpy(r.item, &definition, sizeof definition);
      if (r.further) std::memcpy(r.further, &kind, sizeof kind);
      return uint16_t{1};
    });
  }
  std::optional<uint16_t> Find(const std::u16string& item, bool shift) {
    return Choose(item, shift);
  }
  Selected Selection() const {
    const EREGION& r = *doc->Selection();
    return {r.startMeas, r.startSlot, r.startPos, r.endSlot};
  }
  std::string LastAlert() const { return host.Alerts().empty() ? "" : Utf8(host.Alerts().back().text); }

  standin::Document* doc = nullptr;
};

// From the selection on: both accents of one note one after the other, the next staff's, then round from
// measure 1.
TEST_F(OmnibusFind, ArticulationsFoundOneAfterTheOtherAndRoundFromTheStart) {
  Pick(1);
  ASSERT_EQ(Find(u"Find Articulation...", false), std::optional<uint16_t>(1));
  EXPECT_EQ(Selection(), (Selected{2, 1, 0, 1}));
  const std::vector<Selected> expected = {{2, 1, 0, 1}, {5, 2, 1024, 2}, {1, 1, 0, 1}, {2, 1, 0, 1}};
  for (const Selected& next : expected) {
    ASSERT_EQ(Find(u"Find Articulation...", true), std::optional<uint16_t>(1));
    EXPECT_EQ(Selection(), next);
  }
  EXPECT_EQ(host.TheUser().SelectionDialogsSeen().size(), 1u) << "Shift repeats without asking";
  EXPECT_FALSE(host.Scrolls().empty());
  EXPECT_TRUE(host.Alerts().empty());
  EXPECT_TRUE(host.KeptEdits().size() <= 1u) << "only the selection dialog's own edit";
  EXPECT_EQ(host.OpenEdits(), 0);

  // Another selection starts afresh there; without Shift the dialog asks again.
  Select("2:5.0-2:5.end");
  Pick(1);
  ASSERT_EQ(Find(u"Find Articulation...", false), std::optional<uint16_t>(1));
  EXPECT_EQ(Selection(), (Selected{5, 2, 1024, 2}));

  // Without a selection the search starts at the document's start, after its last staff; Finale is given a
  // selection tool first, so that it can show the hit.
  doc->Select(std::nullopt);
  host.MenuCommands().clear();
  Pick(1);
  ASSERT_EQ(Find(u"Find Articulation...", false), std::optional<uint16_t>(1));
  EXPECT_EQ(host.MenuCommands(), std::vector<uint32_t>{33017});
  EXPECT_EQ(Selection(), (Selected{2, 1, 0, 1}));
}

// A search that starts on a lower staff comes round to the staves above it in its own measure; with a single
// match a repeat then finds nothing. A cancelled dialog searches nothing.
TEST_F(OmnibusFind, TheSearchComesRoundToItsOwnMeasure) {
  Select("3:4.0-3:4.end");
  Pick(2);
  ASSERT_EQ(Find(u"Find Articulation...", false), std::optional<uint16_t>(1));
  EXPECT_EQ(Selection(), (Selected{4, 1, 2048, 1}));
  EXPECT_EQ(LastAlert(), "");

  EXPECT_EQ(Find(u"Find Articulation...", true), std::optional<uint16_t>(0));
  EXPECT_EQ(LastAlert(), "Articulation not found.");
  EXPECT_EQ(Selection(), (Selected{4, 1, 2048, 1})) << "the selection stays";

  host.ClearAlerts();
  host.TheUser().OnSelectionDialog([](standin::SelectionRequest&) { return uint16_t{0}; });
  EXPECT_EQ(Find(u"Find Articulation...", false), std::optional<uint16_t>(1));
  EXPECT_TRUE(host.Alerts().empty());
  EXPECT_EQ(host.OpenEdits(), 0);
}

// In the flute's part a hit on a horn is still selected, and the user is told where it is.
TEST_F(OmnibusFind, AHitTheViewDoesntShowIsNamed) {
  doc->SetCurrentPart(1);
  Select("1:5.0-1:5.end");
  Pick(1);
  ASSERT_EQ(Find(u"Find Articulation...", false), std::optional<uint16_t>(1));
  EXPECT_EQ(LastAlert().rfind("Articulation found at Horn", 0), 0u) << LastAlert();
  EXPECT_NE(LastAlert().find("but it is not visible in the current view."), std::string::npos);
  EXPECT_EQ(doc->CurrentPart(), 1) << "the user's view stays";
}

// Text expressions of one definition, found in record order and round again; a shape expression with the same
// number is found only when shapes are asked for.
TEST_F(OmnibusFind, ExpressionsOfTheChosenKindFoundInTurn) {
  EDTShapeExpression2004 shape{};
  standin::PutShapeExpression(*doc, 1, shape);
  standin::PutMeasureItem(*doc, standin::Tag("YDOS"), 4,
                          standin::AssignmentRecord(standin::Assignment(1, 1, 0, kAssignShape)));
  Select("1:1.0-1:1.end");
  Pick(1, 1);
  ASSERT_EQ(Find(u"Find Expression...", false), std::optional<uint16_t>(1));
  EXPECT_EQ(Selection().measure, 3);
  EXPECT_EQ(Selection().slot, 2);
  ASSERT_EQ(Find(u"Find Expression...", true), std::optional<uint16_t>(1));
  EXPECT_EQ(Selection(), (Selected{6, 1, 2048, 1}));
  ASSERT_EQ(Find(u"Find Expression...", true), std::optional<uint16_t>(1));
  EXPECT_EQ(Selection().measure, 3) << "round again";

  Pick(1, 0);
  ASSERT_EQ(Find(u"Find Expression...", false), std::optional<uint16_t>(1));
  EXPECT_EQ(Selection().measure, 4);
  EXPECT_EQ(Find(u"Find Expression...", true), std::optional<uint16_t>(0));
  EXPECT_EQ(LastAlert(), "Expression not found.");
}

// An expression on a staff list (its bottom-staff record, in page view) is selected over every staff of its
// measure, and counts as shown.
TEST_F(OmnibusFind, AStaffListExpressionIsSelectedOverEveryStaff) {
  standin::PutTextExpression(*doc, 2, standin::TextExpression(0, 0), u"rit.");
  standin::PutStaffList(*doc, 1, {-1, 1, 2, 3, -2}, {-1, 1, 2, 3, -2}, u"All");
  EDTScoreExpression2009 bottom = standin::Assignment(2, -2, 512);
  bottom.staffList = 1;
  standin::PutMeasureItem(*doc, standin::Tag("YDOS"), 7, standin::AssignmentRecord(bottom));
  host.SetPageView(true);
  Select("1:1.0-1:1.end");
  Pick(2, 1);
  ASSERT_EQ(Find(u"Find Expression...", false), std::optional<uint16_t>(1));
  EXPECT_EQ(Selection(), (Selected{7, 1, 512, 3}));
  EXPECT_TRUE(host.Alerts().empty()) << LastAlert();
}

}  // namespace
}  // namespace kivtest
