// The lists and the status line of a window, on a dialog of the test program's resources: the pop-up of a
// document's measure-number regions, the pop-up of the plug-in's own menu items, the status line fitted to
// its text; and a remembered answer looked up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/base/KivHostBinding.h"
#include "library/base/KivModule.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivDialog.h"
#include "library/framework/KivDialogItems.h"
#include "library/framework/KivPopupMeasNumRegionsList.h"
#include "library/framework/KivPopupPluginMenuItems.h"
#include "library/framework/KivSettingsStore.h"
#include "standin/host/Host.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/framework/FrameworkTestStrings.h"
#include "tests/support/ProgramModuleMenu.h"

namespace kiv_lists_and_status_test {

// Opened from the dialog template that holds the pop-up and the status controls. It answers 1 to
// every command, so no logic of its own mixes into what the tests read from the controls.
class ListsDialog : public KivDialog {
 public:
  ListsDialog() : KivDialog(nullptr, IDD_TEST_CONTROLS, u"Controls") {}
  uint16_t OnCommand(HWND, uint16_t, uint8_t*) override { return 1; }
};

// Each test fills or sizes controls of one open dialog through the library's functions, then reads
// them back with plain window calls. Host window first, dialog second, window handle last: the
// handle exists only once the dialog has run.
class ListsAndStatus : public testing::Test {
 protected:
  void SetUp() override {
    KivHostBinding::Forget();
    KivModule::SetHostWindow(host.Window());
    // With 0 the call comes back while the window is still open, which the tests need: they work
    // on its controls afterwards.
    dialog.Run(host.Window(), 0);
    window = dialog.Window();
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    // These texts are set outside the fixture's members, so they are emptied here to keep one
    // test's menu from showing up in the next.
    kivtest::SetProgramMenuTexts({});
    host.Dialogs().CloseAll();
    // Looked at after the dialogs are closed, so that the closing is covered too.
    EXPECT_EQ(host.Violations(), std::vector<std::string>{});
  }
  template <typename Popup>
  std::vector<std::u16string> Entries(Popup& popup) {
    std::vector<std::u16string> texts;
    // Positions count from 1 up to and including the item count; an empty list gives no texts.
    for (int32_t position = 1; position <= popup.ItemCount(); ++position) {
      char16_t text[1024];
      texts.push_back(popup.GetItemText(position, text, 1024));
    }
    return texts;
  }
  std::u16string Text(uint16_t item) const {
    WCHAR text[256] = {};
    GetWindowTextW(GetDlgItem(window, item), text, 255);
    return KivU16(text);
  }
  int32_t Width(uint16_t item) const {
    RECT rect{};
    GetWindowRect(GetDlgItem(window, item), &rect);
    return rect.right - rect.left;
  }

  // Declared before the dialog, so it is built first and still stands when the dialog is
  // destroyed.
  standin::Host host;
  ListsDialog dialog;
  HWND window = nullptr;
};

TEST_F(ListsAndStatus, TheRegionsPopupListsEveryRegionAndChoosesOne) {
  standin::Document& doc = standin::Score().Measures(20).Build(host);
  // The second measure number is the first one past the region: 1 and 5 are listed as measures 1 -
  // 4. Region 2 has the seven measures 5 to 11, hence the letters a to g. Region 3 adds 99 to
  // numbers that start at 1, so measure 14 shows 100 and measure 20 shows 106.
  standin::PutNumberRegion(doc, 1, 1, 5);
  standin::PutNumberRegion(doc, 2, 5, 12, 0, standin::NumberStyle::Letters());
  standin::PutNumberRegion(doc, 3, 14, 21, 99);
  KivPopupMeasNumRegionsList popup(IDC_TEST_COMBO);
  popup.FillForMeasure(window, 7);
  EXPECT_EQ(Entries(popup), (std::vector<std::u16string>{u"Region 1, Measure 1 - 4, Display as '1 - 4'",
                                                         u"Region 2, Measure 5 - 11, Display as 'a - g'",
                                                         u"Region 3, Measure 14 - 20, Display as '100 - 106'"}));
  EXPECT_EQ(popup.Values(), (std::vector<uint16_t>{1, 2, 3}));
  EXPECT_EQ(popup.Value(), 2) << "the region that holds measure 7";
  // The dropped list must be wide enough for its longest row, here the third, plus an edge on both
  // sides and a scroll bar.
  const LRESULT dropped = SendMessageW(GetDlgItem(window, IDC_TEST_COMBO), CB_GETDROPPEDWIDTH, 0, 0);
  EXPECT_EQ(dropped, GetDlgItemTextWidth(window, IDC_TEST_COMBO, u"Region 3, Measure 14 - 20, Display as '100 - 106'") +
                         2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL));

  // Measure 13 lies in the gap: region 2 ends with 11 and region 3 starts at 14.
  popup.FillForMeasure(window, 13);
  EXPECT_EQ(popup.Value(), 1) << "a measure of no region: the first";
  popup.Fill(window, 3);
  EXPECT_EQ(popup.Value(), 3);
  popup.Fill(window, 9);
  EXPECT_EQ(popup.Value(), 3) << "a position beyond the list: the last";
  popup.Fill(window, 0);
  EXPECT_EQ(popup.Value(), 1);
}

TEST_F(ListsAndStatus, ThePlugInsMenuItemsAreListedAsTheMenuShowsThem) {
  // Only the second text lacks the trailing dots, so the list has to cut them from the others and
  // leave this one as it is.
  kivtest::SetProgramMenuTexts({u"Stride 6.10...", u"Stride 6.10 Wide", u"Stride 6.10 Tight..."});
  KivPopupPluginMenuItems popup(IDC_TEST_COMBO);
  popup.Initialize(window, 0, 1);
  // Fill takes the item counted from 0, while Value answers the position counted from 1: item 2 is
  // position 3.
  popup.Fill(2);
  EXPECT_EQ(Entries(popup), (std::vector<std::u16string>{u"Stride 6.10", u"Stride 6.10 Wide", u"Stride 6.10 Tight"}));
  EXPECT_EQ(popup.Values(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(popup.Value(), 3);
  // Unlike the regions list, which goes to its last row for a number too high, this one falls back
  // to the first.
  popup.Fill(7);
  EXPECT_EQ(popup.Value(), 1) << "no such item: the first";

  kivtest::SetProgramMenuTexts({u"..."});
  // Fill reads the menu texts anew, so the changed menu shows without another Initialize.
  popup.Fill(0);
  EXPECT_EQ(Entries(popup), std::vector<std::u16string>{u"..."}) << "a text of only the dots keeps them";
}

TEST_F(ListsAndStatus, TheStatusLineFitsItsText) {
  ShowStatusString(window, IDS_TEST_STATUS);
  EXPECT_EQ(Text(IDC_TEST_STATUS), u"Regions shown:");
  // The item is made as wide as the text in its own font, and 2 more.
  EXPECT_EQ(Width(IDC_TEST_STATUS), GetDlgItemTextWidth(window, IDC_TEST_STATUS, u"Regions shown:") + 2);

  SetDlgTextFitted(window, IDC_TEST_STATUS, u"12 regions");
  const int32_t fitted = Width(IDC_TEST_STATUS);
  EXPECT_EQ(fitted, GetDlgItemTextWidth(window, IDC_TEST_STATUS, u"12 regions") + 2);
  // The width of 5 is a marker: had the next call fitted the item again, its width would be back
  // at the fitted one.
  SizeDlgItem(window, IDC_TEST_STATUS, -1, 5);
  SetDlgTextFitted(window, IDC_TEST_STATUS, u"12 regions");
  EXPECT_EQ(Width(IDC_TEST_STATUS), 5) << "the text shown already: the item is left alone";

  ShowStatusLabelAndEdit(window, IDS_TEST_STATUS, 42);
  EXPECT_EQ(Text(IDC_TEST_STATUS_EDIT), u"42");
  RECT label{};
  RECT edit{};
  GetWindowRect(GetDlgItem(window, IDC_TEST_STATUS), &label);
  GetWindowRect(GetDlgItem(window, IDC_TEST_STATUS_EDIT), &edit);
  // The edit is placed from the label's right edge, so the label has to have its new text and
  // width first. Both rectangles are in screen coordinates and can be compared directly.
  EXPECT_EQ(edit.left, label.right + 5);
  EXPECT_EQ(GetFocus(), GetDlgItem(window, IDC_TEST_STATUS_EDIT));
}

TEST_F(ListsAndStatus, ARememberedAnswerIsLookedUp) {
  uint16_t answer = 0;
  EXPECT_EQ(LookUpDontShowAgainAnswer(nullptr, &answer), 0) << "nothing remembered";
  // The second word is the answer that comes back through the pointer. The name, number and
  // section given to the save must be those the lookup reads, or it goes on answering 0.
  const uint16_t remembered[2] = {1, 7};
  ASSERT_TRUE(VLFX_SaveSettings("CKAT", 20103, remembered, sizeof remembered, "Dont Show Again Alert"));
  EXPECT_EQ(LookUpDontShowAgainAnswer(nullptr, &answer), 1);
  EXPECT_EQ(answer, 7);
}

}  // namespace
