// The dialog controls' edge cases that a user cannot bring about, on a dialog of the test program's own
// resources run by the stand-in host, and the module's list of open modeless windows. (The controls as a
// user meets them are tested through the modeless test plug-in.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/base/KivFx.h"
#include "library/base/KivHostBinding.h"
#include "library/framework/KivCheckBox.h"
#include "library/framework/KivDialog.h"
#include "library/framework/KivDialogItems.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivEditUnits.h"
#include "library/framework/KivListBox.h"
#include "library/framework/KivModeless.h"
#include "library/framework/KivPopupList.h"
#include "library/framework/KivRadioButton.h"
#include "standin/host/Host.h"
#include "tests/library/framework/FrameworkTestStrings.h"

namespace kiv_controls_test {

// The least a KivDialog needs to run: it answers every command with 1 and does nothing else, so
// the values the tests see come from their own calls and not from a command handler.
class ControlsDialog : public KivDialog {
 public:
  ControlsDialog() : KivDialog(nullptr, IDD_TEST_CONTROLS, u"Controls") {}
  uint16_t OnCommand(HWND, uint16_t, uint8_t*) override { return 1; }
};

class Controls : public testing::Test {
 protected:
  void SetUp() override {
    // Each test builds its own host, so what the binding kept from an earlier one is dropped
    // before Run makes the dialog's first host calls.
    KivHostBinding::Forget();
    // With run flags 0 the call returns while the dialog is still open, which is why its window
    // can be fetched on the next line.
    dialog.Run(host.Window(), 0);
    window = dialog.Window();
    // A fatal failure in SetUp keeps the test body from running, so no control is ever initialized
    // with a null window.
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    // Closing comes before the check, so that rules broken while the dialog closes are counted as
    // well.
    host.Dialogs().CloseAll();
    EXPECT_EQ(host.Violations(), std::vector<std::string>{});
  }
  // The buffer starts full of question marks, so an empty result proves that the control wrote a
  // terminating zero itself. The returned string is read up to that zero, so the control has to
  // place one within the capacity.
  std::u16string ItemText(KivSequenceControlTemplate<int32_t>& control, int32_t position, uint32_t capacity) {
    std::vector<char16_t> buffer(capacity, u'?');
    control.GetItemText(position, buffer.data(), capacity);
    return buffer.data();
  }

  // Declared before the dialog and therefore destroyed after it: the dialog's destructor still
  // finds a living host.
  standin::Host host;
  ControlsDialog dialog;
  HWND window = nullptr;
};

TEST_F(Controls, ARadioGroupWithNoButtonCheckedReadsMinusOne) {
  KivRadioButton radio(IDC_TEST_RADIO_FIRST, IDC_TEST_RADIO_LAST);
  radio.Initialize(window, 1, 1);
  EXPECT_EQ(radio.Value(), 1);
  // Values count from 0, so value 1 is the button IDC_TEST_RADIO_FIRST + 1. Clearing it through
  // the host, behind the control's back, leaves the group without a checked button.
  FX_SetDlgItemVal(window, IDC_TEST_RADIO_FIRST + 1, 2, 0);
  EXPECT_EQ(radio.Value(), -1);
}

TEST_F(Controls, ItemTextsAreCutToTheBuffer) {
  KivListBoxInt<int32_t> list(IDC_TEST_LIST, 0);
  KivPopupListInt<int32_t> combo(IDC_TEST_COMBO, 0, 0, nullptr, 0, 0);
  // Both controls are driven through their common base, so the list box and the pop-up are held to
  // the same cutting rule.
  for (KivSequenceControlTemplate<int32_t>* control :
       std::initializer_list<KivSequenceControlTemplate<int32_t>*>{&list, &combo}) {
    control->Initialize(window, 0, 1);
    control->AddItem(u"Accidentals", 5);
    // Positions count from 1. A capacity of 4 includes the terminating zero, which leaves three
    // units of the text.
    EXPECT_EQ(ItemText(*control, 1, 4), u"Acc");
    EXPECT_EQ(ItemText(*control, 1, 64), u"Accidentals");
    EXPECT_EQ(ItemText(*control, 2, 64), u"") << "no such entry";
  }
  char16_t text[16];
  // The text is made for the value, not looked up among the entries: the list's only entry has the
  // value 5.
  EXPECT_EQ(std::u16string(list.GetTextOfValue(12, text, 16)), u"Item 12");
  EXPECT_EQ(list.Value(), 0) << "a single-selection list without a selection";
  list.SetValue(1);
  EXPECT_EQ(list.Value(), 1);
}

TEST_F(Controls, APopUpFilledFromTheStringTableAndAnItemPlacedRightOfAnother) {
  // These are the values the two entries carry; their texts come from the string table, beginning
  // at IDS_TEST_PLUGIN_NAME.
  const int32_t values[] = {4, 9};
  KivPopupListInt<int32_t> combo(IDC_TEST_COMBO, 2, IDS_TEST_PLUGIN_NAME, values, 2, 0);
  combo.Initialize(window, 0, 1);
  EXPECT_EQ(ItemText(combo, 1, 64), u"Kiv Menu");
  EXPECT_EQ(ItemText(combo, 2, 64), u"Does one thing (100%).");
  EXPECT_EQ(ItemText(combo, 3, 64), u"") << "two entries";

  const auto rect = [this](uint16_t item) {
    RECT r{};
    GetWindowRect(GetDlgItem(window, item), &r);
    // GetWindowRect answers in screen coordinates. Mapping the rectangle as two points from the
    // screen (the null window) into the dialog makes it independent of where the dialog stands,
    // which the check for a left edge of 5 relies on.
    MapWindowPoints(nullptr, window, reinterpret_cast<LPPOINT>(&r), 2);
    return r;
  };
  const RECT before = rect(IDC_TEST_LINKED);
  PlaceDlgItemRightOf(window, IDC_TEST_LINKED, IDC_TEST_NUMBER);
  const RECT after = rect(IDC_TEST_LINKED);
  // Only the left edge may move, to 5 beyond the right edge of the reference item; the top, width
  // and height stay as they were.
  EXPECT_EQ(after.left, rect(IDC_TEST_NUMBER).right + 5);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  PlaceDlgItemRightOf(window, IDC_TEST_LINKED, 999);
  EXPECT_EQ(rect(IDC_TEST_LINKED).left, 5) << "no reference item: 5 from the left";
}

TEST_F(Controls, RemovingTheLastOfThreeEntriesChoosesTheNewLast) {
  const int32_t values[] = {7, 8, 9};
  KivPopupListInt<int32_t> combo(IDC_TEST_COMBO, 0, 0, nullptr, 0, 0);
  combo.Initialize(window, 0, 1);
  for (int32_t value : values) combo.AddItem(u"x", value);
  // SetValue and Value deal in positions from 1, while ValueAt and Values give what the entries
  // carry. Position 3 carries 9; once it is removed the selection would point past the end, so it
  // falls back to position 2, which carries 8.
  combo.SetValue(3);
  combo.RemoveItem(3);
  EXPECT_EQ(combo.Value(), 2);
  EXPECT_EQ(combo.Values(), (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(combo.ValueAt(3), 0) << "outside the entries";
}

TEST_F(Controls, AChoiceOfThePopUp) {
  KivPopupListInt<int32_t> combo(IDC_TEST_COMBO, 0, 0, nullptr, 1, -1);
  combo.Initialize(window, 0, 1);
  combo.AddItem(u"a", 1);
  // The entry carrying -1, the constructor's last argument, is the placeholder: it can be shown in
  // the list but does not count as a choice.
  combo.AddItem(u"-", -1);
  combo.SetValue(1);
  EXPECT_EQ(combo.HandleSelectionChange(IDC_TEST_COMBO, CBN_SELENDOK), 1) << "the same entry again";
  combo.SetRepeat(1);
  EXPECT_EQ(combo.HandleSelectionChange(IDC_TEST_COMBO, CBN_SELENDOK), 0) << "unless repeats are no change";
  EXPECT_EQ(combo.HandleSelectionChange(IDC_TEST_LIST, CBN_SELENDOK), 0) << "another control's command";
  // Moves the box to the second entry directly, as a user would, so the control learns of it only
  // through the notifications that follow.
  FX_SetDlgCntlVal(window, IDC_TEST_COMBO, 0, 2);
  EXPECT_EQ(combo.HandleSelectionChange(IDC_TEST_COMBO, CBN_SELCHANGE), 0) << "not yet a choice";
  EXPECT_EQ(combo.HandleSelectionChange(IDC_TEST_COMBO, CBN_SELENDOK), 0) << "the placeholder";
  // Refusing the placeholder also puts the earlier choice, entry 1, back.
  EXPECT_EQ(combo.CurrentSelection(), 1u);
}

TEST_F(Controls, ANumberThatDidNotChangeLeavesItsLinkAlone) {
  KivCheckBox linked(IDC_TEST_LINKED);
  linked.Initialize(window, 0, 1);
  KivEditReplicateNumber count(IDC_TEST_NUMBER);
  count.SetLink(&linked);
  count.Initialize(window, 3, 1);
  // The box still holds the 3 it was opened with, so no change is reported and the linked check
  // box is not ticked.
  EXPECT_EQ(count.CheckValueChanged(), 0);
  EXPECT_EQ(linked.Value(), 0);
  // Without a link a change from 3 to 4 is still reported and stored, and the check box linked
  // before stays unticked.
  count.SetLink(nullptr);
  FX_SetDlgString_UTF16(window, IDC_TEST_NUMBER, u"4");
  EXPECT_EQ(count.CheckValueChanged(), 1);
  EXPECT_EQ(count.StoredValue(), 4);
  EXPECT_EQ(linked.Value(), 0);
}

// A modeless window that is never run: constructing it enters it in the list of open windows and
// deleting it takes it out, so the list can be tested without a dialog.
class Window : public KivModeless {
 public:
  explicit Window(uint16_t index) : KivModeless(nullptr, index, 100, u"Window") {}
  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  const char16_t* Name() override { return u"Window"; }
  uint16_t OnCommand(HWND, uint16_t, uint8_t*) override { return 1; }
  uint16_t AllOpenDocuments() override { return 0; }
};

TEST(ModelessWindows, TheNewestOpenWindowIsFirst) {
  // Made on the heap so that the test can end them in an order of its own choosing.
  auto* first = new Window(0);
  auto* second = new Window(3);
  EXPECT_EQ(KivModeless::FirstOpenWindow(), second);
  EXPECT_EQ(second->NextOpenWindow(), first);
  EXPECT_EQ(KivModeless::FindOpenWindow(0), first);
  EXPECT_EQ(KivModeless::FindOpenWindow(1), nullptr);
  // The older window goes first although the newer one's link points at it; that link must become
  // null and not be left dangling.
  delete first;
  EXPECT_EQ(second->NextOpenWindow(), nullptr);
  // The list is shared by the whole process, so it has to be empty again for the tests that
  // follow.
  delete second;
  EXPECT_EQ(KivModeless::FirstOpenWindow(), nullptr);
}


TEST_F(Controls, ANumberBoxIsReadOnceAValue) {
  // What the box holds, the value read and the value stored: the box asked once for each read, and again
  // for the next (the user may have typed in between).
  KivEditNumber number(IDC_TEST_NUMBER, {1, 100});
  number.Initialize(window, 7, 1);
  // 100 is the upper limit and still counts. 101 is beyond it, 2.5 is not whole and the rest are
  // no numbers, so they read as the 7 the box was opened with. That 101 gives 7 and not the 100
  // read just before shows that reading does not replace the stored value.
  const struct {
    const char16_t* typed;
    int32_t value;
  } cases[] = {{u"12", 12}, {u"100", 100}, {u"101", 7}, {u"2.5", 7}, {u"abc", 7}, {u"", 7}};
  for (const auto& one : cases) {
    FX_SetDlgString_UTF16(window, IDC_TEST_NUMBER, one.typed);
    // Cleared after the text is set, so that only the calls made by the two reads are counted.
    host.ClearCalls();
    EXPECT_EQ(number.Value(), one.value);
    EXPECT_EQ(number.Value(), one.value);
    EXPECT_EQ(host.CallCount("FX_GetDlgItemUser"), 2u) << "case " << &one - cases;
  }
}

TEST_F(Controls, ADistanceBoxIsReadOnceAValue) {
  // As a number box: the host asked once a read, whether the box holds a distance or not.
  KivEditEVPUUnits evpu(IDC_TEST_NUMBER, {-1000, 1000});
  KivEditEFIXUnits efix(IDC_TEST_NUMBER, {-64000, 64000});
  evpu.Initialize(window, 7, 1);
  efix.Initialize(window, 7, 1);
  for (KivEditNumber* box : {static_cast<KivEditNumber*>(&evpu), static_cast<KivEditNumber*>(&efix)}) {
    for (const char16_t* typed : {u"0.5", u"abc", u"", u"1e9"}) {
      // Narrowing unit by unit is enough for the trace, as the typed texts are plain ASCII.
      SCOPED_TRACE(std::string(typed, typed + std::char_traits<char16_t>::length(typed)));
      FX_SetDlgString_UTF16(window, IDC_TEST_NUMBER, typed);
      host.ClearCalls();
      // What a text is worth depends on the box's unit and is not the point here; the two reads
      // only have to agree.
      const int32_t value = box->Value();
      EXPECT_EQ(box->Value(), value);
      EXPECT_EQ(host.CallCount("FX_GetDlgItemUser"), 2u);
    }
  }
}

TEST_F(Controls, AnItemTheDialogShowsEnabledIsNotEnabledAgainAsItsControlOpens) {
  // The item enabled or disabled before the control opens; what the control is opened with; the host's
  // enabling calls then.
  const struct {
    bool enabledBefore;
    uint16_t enable;
    // Calls for one item. The host is spared only when the item is already enabled and is to be
    // enabled; an item that is to be disabled costs a call even if it is disabled already.
    uint64_t calls;
  } cases[] = {{true, 1, 0}, {false, 1, 1}, {true, 0, 1}, {false, 0, 1}};
  for (const auto& one : cases) {
    SCOPED_TRACE(&one - cases);
    FX_EnableDlgItem(window, IDC_TEST_LINKED, one.enabledBefore ? 1 : 0);
    for (uint32_t id = IDC_TEST_RADIO_FIRST; id <= IDC_TEST_RADIO_LAST; ++id)
      FX_EnableDlgItem(window, id, one.enabledBefore ? 1 : 0);
    KivCheckBox box(IDC_TEST_LINKED);
    KivRadioButton radio(IDC_TEST_RADIO_FIRST, IDC_TEST_RADIO_LAST);
    host.ClearCalls();
    box.Initialize(window, 1, one.enable);
    EXPECT_EQ(host.CallCount("FX_EnableDlgItem"), one.calls);
    EXPECT_EQ(box.IsEnabled(), one.enable);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(window, IDC_TEST_LINKED)) != 0, one.enable != 0);
    // Cleared again so that the check box's call is not counted with those of the group.
    host.ClearCalls();
    radio.Initialize(window, 0, one.enable);
    EXPECT_EQ(host.CallCount("FX_EnableDlgItem"), one.calls * 3) << "a group's every button";
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(window, IDC_TEST_RADIO_LAST)) != 0, one.enable != 0);
  }
  // A group with one button disabled is enabled whole.
  FX_EnableDlgItem(window, IDC_TEST_RADIO_LAST, 0);
  // Two of the three buttons are still enabled here, so a control that judged the group by its
  // first button would leave the last one disabled.
  KivRadioButton radio(IDC_TEST_RADIO_FIRST, IDC_TEST_RADIO_LAST);
  radio.Initialize(window, 0, 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_TEST_RADIO_LAST)));
}

}  // namespace
