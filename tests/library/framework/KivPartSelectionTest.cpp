// Sets of parts: chosen by a choice, classified and described by name; the parts listed by their order
// with the rows of all parts; the dialog that chooses them as a user drives it; a record deleted in one
// part or only hidden there while another view shows it; the host's selection set from a region.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivHostBinding.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/framework/KivPartSelectDlg.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivSelectedPartsList.h"
#include "library/regions/KivRegion.h"
#include "standin/host/Expressions.h"
#include "standin/host/Host.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/support/StrictHost.h"

namespace kiv_part_selection_test {

// The tests share a small document of three parts with one staff each; id 0 stands for the score.
// What a set means depends on the part in view, so tests that switch it do so right before the
// call that must see it.
class PartSelection : public testing::Test {
 protected:
  // Host functions found earlier are kept, so they are forgotten before each test; otherwise a
  // function hidden in one test could still count as missing in the next.
  void SetUp() override { KivHostBinding::Forget(); }
  // A pending exception isn't part of the host object and would outlive the test that raised it.
  void TearDown() override { KivException::DiscardPending(); }

  static KivSelectedPartsList Set(std::initializer_list<int16_t> parts) {
    KivSelectedPartsList set;
    // The order given here doesn't matter: the set keeps its ids ascending.
    for (int16_t part : parts) set.Insert(part);
    return set;
  }
  static std::u16string Described(std::initializer_list<int16_t> parts) {
    const KivVarStringUtf16 text = Set(parts).Description();
    return text.Text();
  }

  standin::Host host;
  // A reference into the host, which therefore has to be declared first. The second part's name
  // carries a caret command, to show how names are put into plain form.
  standin::Document& doc = standin::Score()
                               .Staves(3)
                               .Measures(4)
                               .Part(1, u"Flute", {1})
                               .Part(2, u"Oboe^flat()", {2})
                               .Part(3, u"Horn", {3})
                               .Build(host);
};

TEST_F(PartSelection, ASetIsClassifiedAndDescribed) {
  EXPECT_EQ(Set({1, 2, 3}).Classify(), KivSelectedPartsList::kAllParts);
  EXPECT_EQ(Described({1, 2, 3}), u"All Parts");
  EXPECT_EQ(Set({0, 1, 2, 3}).Classify(), KivSelectedPartsList::kAllPartsAndScore);
  EXPECT_EQ(Described({0, 1, 2, 3}), u"All Parts and Score");
  // Part 2 is missing, so this is neither all parts nor all with the score, and the names are
  // listed one by one.
  EXPECT_EQ(Set({0, 1, 3}).Classify(), KivSelectedPartsList::kSelected);
  EXPECT_EQ(Described({3, 0, 1}), u"Score, Flute, Horn") << "in ascending id order";
  EXPECT_EQ(Described({2}), u"Oboeb") << "a caret command in its plain form";
  EXPECT_EQ(Set({}).Classify(), KivSelectedPartsList::kCurrent);
  EXPECT_EQ(Described({}), u"");
  EXPECT_EQ(Set({0}).Classify(), KivSelectedPartsList::kCurrent) << "the score in view";
  // The same sets change their class with the view: {0} was the current one while the score was
  // shown and is an explicit selection once part 2 is.
  doc.SetCurrentPart(2);
  EXPECT_EQ(Set({2}).Classify(), KivSelectedPartsList::kCurrent);
  EXPECT_EQ(Set({0}).Classify(), KivSelectedPartsList::kSelected);

  // Hiding alone isn't enough: the binding has to be forgotten too, so that the function is looked
  // up again and found missing. Without a count, a full set can't be told from a partial one.
  host.Hide("FX_CountParts");
  KivHostBinding::Forget();
  EXPECT_EQ(Set({1, 2, 3}).Classify(), KivSelectedPartsList::kSelected) << "a host that doesn't count its parts";
}

TEST_F(PartSelection, AChoiceMakesItsSet) {
  KivSelectedPartsList set = Set({2});
  set.FromChoice(KivSelectedPartsList::kAllPartsAndScore);
  EXPECT_EQ(set.Parts(), (std::set<int16_t>{0, 1, 2, 3}));
  // The choice replaces the set and doesn't add to it: the score's 0 from the choice before is
  // gone.
  set.FromChoice(KivSelectedPartsList::kAllParts);
  EXPECT_EQ(set.Parts(), (std::set<int16_t>{1, 2, 3}));
  doc.SetCurrentPart(3);
  set.FromChoice(KivSelectedPartsList::kCurrent);
  EXPECT_EQ(set.Parts(), std::set<int16_t>{3});
  set.FromChoice(KivSelectedPartsList::kSelected);
  EXPECT_EQ(set.Parts(), std::set<int16_t>{3}) << "an explicit choice keeps the set";
}

// A list of rows "text=value".
class Rows : public KivItemList {
 public:
  // The tests fill one list several times, so rows of an earlier filling must go before new ones
  // are appended.
  void ClearItems() override { rows.clear(); }
  void AppendItem(const char16_t* text, int32_t value) override {
    // The number is made only of digits and a minus sign, so it can be widened character by
    // character: part 3 gives "Horn=3" and the separator "-=-1".
    const std::string number = std::to_string(value);
    rows.push_back(std::u16string(text) + u"=" + std::u16string(number.begin(), number.end()));
  }
  int32_t ItemCount() const override { return static_cast<int32_t>(rows.size()); }
  std::vector<std::u16string> rows;
};

TEST_F(PartSelection, PartsAreListedByTheirOrderWithTheRowsOfAllParts) {
  // The stored record is read, changed in one field and written back, so the part keeps its name
  // and everything else.
  auto flute = *standin::ReadRecord<EDTPartDefinition>(doc.Records(), standin::Tag("Dpto"), {1, -1, 0});
  flute.order = 5;  // the flute after the others
  standin::WriteRecord(doc.Records(), standin::Tag("Dpto"), {1, -1, 0}, flute);
  Rows list;
  const uint16_t document = doc.Id();
  // The answer is the position, counted from 1, of the row for the view's part: part 3 stands
  // second, after the oboe. The separator and the rows for all parts carry negative values, which
  // can't be mistaken for part ids.
  EXPECT_EQ(FillPartListControl(list, KivPartView(document, 3), kKivListAllParts | kKivListAllPartsAndScore), 2);
  EXPECT_EQ(list.rows, (std::vector<std::u16string>{u"Oboeb=2", u"Horn=3", u"Flute=1", u"-=-1", u"All Parts=-100",
                                                    u"All Parts and Score=-101"}));
  // The separator counts as a row: score, three parts, separator, and all parts with the score
  // make 6. The row for all parts alone wasn't asked for and is left out.
  EXPECT_EQ(FillPartListControl(list, KivPartView(document, kKivAllPartsAndScore), kKivListScore | kKivListAllPartsAndScore), 6);
  EXPECT_EQ(list.rows.front(), u"Score=0");
  EXPECT_EQ(list.rows.back(), u"All Parts and Score=-101");
  EXPECT_EQ(FillPartListControl(list, KivPartView(document, 7), 0), 1) << "a part not listed: the first row";
}

TEST_F(PartSelection, TheDialogChoosesPartsAsTheUserSelectsThem) {
  // Runs the dialog once and returns the rows it opened with, the selected row, and the resulting
  // ids as one string, marked when the user cancelled. The set that holds the first selection is
  // also the one the result is read from.
  const auto run = [&](std::initializer_list<int16_t> first, uint16_t includeScore,
                       std::function<void(standin::DialogUser&)> act) {
    KivPartSelectDlg dialog(nullptr, u"Parts");
    for (int16_t part : first) dialog.Result().Insert(part);
    dialog.SetIncludeScore(includeScore);
    std::vector<std::u16string> items;
    int selected = -2;
    // The script has to be in place before Run, which returns only after the dialog is closed.
    // Rows and selection are read before the user acts, so they show the opening state.
    host.TheUser().OnDialog(KivPartSelectDlg::kDialogId, [&](standin::DialogUser& d) {
      items = d.Items(6);
      selected = d.Selected(6);
      act(d);
    });
    dialog.Run(host.Window(), 1);
    std::string chosen = dialog.Accepted() ? "" : "cancelled ";
    for (int16_t part : dialog.Result().Parts()) chosen += std::to_string(part) + " ";
    return std::make_tuple(items, selected, chosen);
  };
  auto [items, selected, chosen] = run({2, 0}, 1, [](standin::DialogUser& d) { d.Press(IDOK); });
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Score", u"Flute", u"Oboeb", u"Horn"}));
  EXPECT_EQ(chosen, "0 2 ") << "the first selection, kept";

  // The score is in the first selection but has no row here, so OK drops it from the set.
  std::tie(items, selected, chosen) = run({2, 0}, 0, [](standin::DialogUser& d) { d.Press(IDOK); });
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Flute", u"Oboeb", u"Horn"}));
  EXPECT_EQ(chosen, "2 ") << "the score isn't listed";

  std::tie(items, selected, chosen) = run({1}, 1, [](standin::DialogUser& d) {
    d.Press(3);  // Select All
    d.Press(IDOK);
  });
  EXPECT_EQ(chosen, "0 1 2 3 ");
  std::tie(items, selected, chosen) = run({1, 3}, 1, [](standin::DialogUser& d) {
    d.Press(5);  // Select Current: the score is in view
    d.Press(IDOK);
  });
  EXPECT_EQ(chosen, "0 ");
  std::tie(items, selected, chosen) = run({1, 3}, 1, [](standin::DialogUser& d) {
    d.Press(4);  // Select None
    d.Press(IDOK);
  });
  EXPECT_EQ(chosen, "");
  std::tie(items, selected, chosen) = run({1}, 1, [](standin::DialogUser& d) {
    // Rows count from 0 with the score first, so index 3 is the horn. Cancel must keep this change
    // out of the result.
    d.ChooseIndex(6, 3);
    d.Press(IDCANCEL);
  });
  EXPECT_EQ(chosen, "cancelled 1 ") << "the set as it was";
}

TEST_F(PartSelection, AnExpressionIsOnlyHiddenInAPartWhileAnotherViewShowsIt) {
  kivtest::LeavesUnsoundDocuments(
      "the delete of a measure's last assignment leaves the measure's bit for them");
  standin::PutText(doc, 1, 1, u"^font(Arial)^size(12)^nfx(0)f");
  standin::PutTextExpression(doc, 1, standin::TextExpression(1, 0), u"");
  standin::PutMeasureItem(doc, standin::Tag("YDOS"), 2, standin::AssignmentRecord(standin::Assignment(1, 1, 0)));
  // Measure 3's is the score's only: no other view shows it.
  standin::PutMeasureItem(doc, standin::Tag("YDOS"), 3,
                          standin::AssignmentRecord(standin::Assignment(1, 1, 0, kAssignScoreOnly)));
  // Tells how a part sees the first assignment of a measure: none stored, shown or hidden. It
  // always leaves part 1 in view, whatever was there before, so a test that needs another view
  // must set it after the last call of this.
  const auto state = [&](int16_t measure, int16_t part) {
    doc.SetCurrentPart(part);
    KivScoreExpr record(measure, 0);
    const std::string answer = !record.Load() ? "none" : record.IsVisible() ? "shown" : "hidden";
    doc.SetCurrentPart(1);
    return answer;
  };
  doc.SetCurrentPart(1);
  // The record is loaded with part 1 in view, so the delete below is asked for from that part.
  KivScoreExpr shown(2, 0);
  ASSERT_EQ(shown.Load(), 1);
  EXPECT_EQ(shown.DeleteOrKeepUnlinked(), 1);
  EXPECT_EQ(FX_GetCurrentPartID(), 1) << "the current part as before";
  // Either answer but "shown" will do: the part may hold a hidden assignment or none at all.
  EXPECT_NE(state(2, 1), "shown") << "not shown in this part";
  EXPECT_EQ(state(2, 0), "shown") << "the score still shows it";
  EXPECT_EQ(state(2, 2), "shown");

  // Part 1 is in view again, where this assignment doesn't show. The call still answers 1, yet it
  // must not touch what the score shows.
  KivScoreExpr notInParts(3, 0);
  ASSERT_EQ(notInParts.Load(), 1);
  EXPECT_EQ(notInParts.DeleteOrKeepUnlinked(), 1) << "not shown in this part: left alone";
  EXPECT_EQ(state(3, 0), "shown");
  // The same object is loaded again under the score, so that it holds the score's state and not
  // the part's. With no other view showing the assignment, it is now really deleted.
  doc.SetCurrentPart(0);
  ASSERT_EQ(notInParts.Load(), 1);
  EXPECT_EQ(notInParts.DeleteOrKeepUnlinked(), 1);
  EXPECT_EQ(state(3, 0), "none") << "deleted: no part shows it";
  EXPECT_EQ(state(2, 0), "shown");
}

TEST_F(PartSelection, ARegionBecomesTheHostsSelectionOnlyWhereTheHostCanSetIt) {
  EREGION record{0, 2, 2, 0, 0, 3, 3, 0x7FFFFFFF};
  KivRegion region;
  region.Assign(&record);
  EXPECT_EQ(region.SelectInHost(), 1);
  uint64_t unused = 0;
  EREGION selected{};
  EREGION whole{};
  ASSERT_NE(FX_GetCurERegions(&unused, &selected, &whole), 0);
  // One field of the start and one of the end are read back, so a selection only half taken over
  // would be noticed.
  EXPECT_EQ(selected.startSlot, 2);
  EXPECT_EQ(selected.endMeas, 3);

  // The host has the function, but its next call fails. That must end like a missing function
  // does: answer 0 and a pending exception, so the caller can't go on unaware.
  host.ArmFailure("FX_SetCurERegion", 1);
  EXPECT_EQ(region.SelectInHost(), 0);
  ASSERT_TRUE(KivException::IsPending()) << "not taken: a host command would act on the selection before";
  // Cleared so that the next check can only be met by an exception from the second attempt.
  KivException::DiscardPending();

  host.Hide("FX_SetCurERegion");
  KivHostBinding::Forget();
  EXPECT_EQ(region.SelectInHost(), 0);
  ASSERT_TRUE(KivException::IsPending()) << "refused: a host command would act on another selection";
  EXPECT_EQ(KivException::Pending()->StringId(), 29999u);
}

}  // namespace
