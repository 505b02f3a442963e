// The stand-in's windows: dialogs built from templates, their geometry, the messages Windows sends, the
// standard controls, and the fixed font and screen metrics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows.h"
#include "standin/windows/StandinWin.h"
#include "tests/standin/windows/StandinDialogSupport.h"

namespace dialog_windows_test {

struct Message {
  UINT message;
  WPARAM first;
  LPARAM second;
};

// Shared by the callback and the tests, because a dialog procedure is a plain function with no
// object to write to. Tests clear it between steps so that a check sees only the messages of the
// step before it.
std::vector<Message> received;
// What RecordingProc answers to WM_INITDIALOG. TRUE lets the dialog set the focus to its first tab
// stop, FALSE leaves the focus alone. It has to be set before Create, which sends that message
// before it returns.
INT_PTR initAnswer = TRUE;

INT_PTR CALLBACK RecordingProc(HWND, UINT message, WPARAM first, LPARAM second) {
  received.push_back({message, first, second});
  // FALSE means the message was not handled, so the dialog's default behaviour goes ahead and the
  // tests observe that.
  return message == WM_INITDIALOG ? initAnswer : FALSE;
}

// The WM_COMMAND notifications received, as "id:code".
std::vector<std::string> Commands() {
  std::vector<std::string> commands;
  // The low word holds the control's id and the high word the notification code, so a click on
  // Cancel reads "2:0". The order of arrival is kept.
  for (const Message& m : received)
    if (m.message == WM_COMMAND)
      commands.push_back(std::to_string(LOWORD(m.first)) + ":" + std::to_string(HIWORD(m.first)));
  return commands;
}

// Returns the matches in the order they arrived, not in the order of the list, so comparing the
// result with a list checks the sequence as well.
std::vector<UINT> MessagesOf(std::initializer_list<UINT> wanted) {
  std::vector<UINT> found;
  for (const Message& m : received)
    for (UINT w : wanted)
      if (m.message == w) found.push_back(m.message);
  return found;
}

class DialogWindows : public testing::Test {
 protected:
  void SetUp() override {
    // Resetting first gives the owner window a fresh desktop, so the screen positions the tests
    // compute from it do not depend on what ran before.
    standin::win::Reset();
    received.clear();
    initAnswer = TRUE;
    owner_ = CreateWindowExW(0, u"Main", u"Main", WS_OVERLAPPEDWINDOW, 100, 50, 1000, 700, nullptr, nullptr,
                             nullptr, nullptr);
  }
  void TearDown() override { standin::win::Reset(); }
  HWND Create(int id = 100) {
    // The last argument comes back as the second parameter of WM_INITDIALOG.
    return CreateDialogParamW(module_.Instance(), MAKEINTRESOURCEW(id), owner_, RecordingProc, 1234);
  }
  // Runs what is waiting in the queue. Sent messages reach RecordingProc at once, but posted
  // commands and painting are seen only after this.
  void Drain() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  standin::testing::DialogModule module_;
  HWND owner_ = nullptr;
};

TEST_F(DialogWindows, TemplateBecomesWindowsByTheDialogUnitRule) {
  HWND dialog = Create();
  ASSERT_NE(dialog, nullptr);
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 300) << "200 units at 6 pixels for 4 units";
  EXPECT_EQ(client.bottom, 195) << "120 units at 13 pixels for 8 units";
  RECT window{};
  GetWindowRect(dialog, &window);
  // The client area lies at (10, 20) units from the owner's client area, whose origin is (103, 76).
  EXPECT_EQ(window.left, 103 + 15 - 3);
  // 10 units across are 15 pixels; 20 units down are 32.5, rounded up to 33. The frame is then
  // taken off, 3 pixels at the left and 26 at the top, because the template places the client area
  // and not the outer window.
  EXPECT_EQ(window.top, 76 + 33 - 26);
  EXPECT_EQ(window.right - window.left, 306);
  // The client height of 195, plus 26 above and 3 below. The width adds 3 on both sides to 300.
  EXPECT_EQ(window.bottom - window.top, 224);

  RECT ok{};
  GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
  // The rectangle is passed as two points, its corners, hence the count of 2. Null as the source
  // means screen coordinates.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&ok), 2);
  EXPECT_EQ(ok.left, 210);
  EXPECT_EQ(ok.top, 163);
  EXPECT_EQ(ok.right, 285);
  EXPECT_EQ(ok.bottom, 186);
  RECT combo{};
  GetWindowRect(GetDlgItem(dialog, 40), &combo);
  EXPECT_EQ(combo.bottom - combo.top, 21) << "a drop-down list is one line high";
  EXPECT_FALSE(IsWindowVisible(dialog)) << "the template has no WS_VISIBLE";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 60)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 61)));
}

TEST_F(DialogWindows, CreationSendsFontInitAndFocusAndShowingSendsPositionAndActivation) {
  HWND dialog = Create();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.front().message, static_cast<UINT>(WM_SETFONT));
  // Searched for rather than expected at a fixed place, so other messages may come between the
  // font and the initialisation.
  const auto init = std::find_if(received.begin(), received.end(),
                                 [](const Message& m) { return m.message == WM_INITDIALOG; });
  ASSERT_NE(init, received.end());
  EXPECT_EQ(init->second, 1234);
  // The first parameter names the control about to get the focus, and since the procedure answers
  // TRUE the focus really goes there.
  EXPECT_EQ(reinterpret_cast<HWND>(init->first), GetDlgItem(dialog, IDOK))
      << "the first control with a tab stop";
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));

  received.clear();
  ShowWindow(dialog, SW_SHOW);
  EXPECT_EQ(MessagesOf({WM_SHOWWINDOW, WM_WINDOWPOSCHANGED, WM_ACTIVATE}),
            (std::vector<UINT>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGED, WM_ACTIVATE}));
  received.clear();
  RECT r{};
  GetWindowRect(dialog, &r);
  // Moves the window to where it already is. The zero width and height are ignored because of
  // SWP_NOSIZE, here and in the next move.
  SetWindowPos(dialog, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(MessagesOf({WM_WINDOWPOSCHANGED}).empty()) << "nothing changed";
  SetWindowPos(dialog, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(MessagesOf({WM_WINDOWPOSCHANGED}).size(), 1u);
  GetWindowRect(dialog, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.right - r.left, 306) << "the size stays";

  // The font made from the template goes with the dialog, as on Windows.
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  // The font handle has to be fetched before this, as a destroyed window can no longer be asked
  // for it. The failing DeleteObject afterwards shows that the handle is already gone.
  DestroyWindow(dialog);
  EXPECT_FALSE(DeleteObject(font)) << "already deleted";
}

TEST_F(DialogWindows, CentredDialogAndMinimisedWindows) {
  initAnswer = FALSE;
  HWND window = Create(200);
  EXPECT_TRUE(IsWindowVisible(window)) << "WS_VISIBLE in the template";
  EXPECT_EQ(GetFocus(), nullptr) << "the procedure answered FALSE to WM_INITDIALOG";
  RECT r{};
  GetWindowRect(window, &r);
  // The client area is 150 by 81 and the frame adds 6 and 29, so the window is 156 by 110 and its
  // corner lies at (882, 485) on a screen of 1920 by 1080.
  EXPECT_EQ(r.left, (1920 - (150 + 6)) / 2);
  EXPECT_EQ(r.top, (1080 - (81 + 29)) / 2);

  SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(window));
  RECT minimised{};
  GetWindowRect(window, &minimised);
  // Windows parks a minimised window far off the screen at this coordinate. The position from
  // before is in r, to compare with after restoring.
  EXPECT_EQ(minimised.left, -32000);
  SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  RECT restored{};
  GetWindowRect(window, &restored);
  EXPECT_EQ(restored.left, r.left);
  EXPECT_FALSE(IsIconic(window));
}

TEST_F(DialogWindows, ControlsAskTheDialogForTheirColoursWhenTheyArePainted) {
  HWND dialog = Create();
  ShowWindow(dialog, SW_SHOW);
  // Drops the messages of creating and showing. The colour questions come with painting, which
  // waits for Drain.
  received.clear();
  Drain();
  std::vector<std::pair<UINT, int>> colours;  // message, control id
  // Keeps the colour messages, whose numbers form one range from edit to static, and pairs each
  // with the id of the control whose handle is in the second parameter. It also empties the record
  // for the next round.
  auto collect = [&] {
    colours.clear();
    for (const Message& m : received)
      if (m.message >= WM_CTLCOLOREDIT && m.message <= WM_CTLCOLORSTATIC)
        colours.emplace_back(m.message, GetDlgCtrlID(reinterpret_cast<HWND>(m.second)));
    received.clear();
  };
  collect();
  // Fatal, because the checks below index the list up to 12.
  ASSERT_EQ(colours.size(), 13u) << "every visible control once (the hidden text is not painted)";
  EXPECT_EQ(colours[0], std::make_pair(static_cast<UINT>(WM_CTLCOLORBTN), IDOK));
  EXPECT_EQ(colours[2], std::make_pair(static_cast<UINT>(WM_CTLCOLORSTATIC), 10)) << "a check box";
  EXPECT_EQ(colours[8], std::make_pair(static_cast<UINT>(WM_CTLCOLOREDIT), 30));
  EXPECT_EQ(colours[10], std::make_pair(static_cast<UINT>(WM_CTLCOLOREDIT), 40)) << "a combo box";
  EXPECT_EQ(colours[11], std::make_pair(static_cast<UINT>(WM_CTLCOLORLISTBOX), 50));
  EXPECT_EQ(colours[12], std::make_pair(static_cast<UINT>(WM_CTLCOLORSTATIC), 61)) << "a disabled text";

  SendMessageW(GetDlgItem(dialog, 10), BM_SETCHECK, BST_CHECKED, 0);
  // Drain has already painted everything once, so only the two controls changed here are due
  // again, in their order in the dialog.
  EnableWindow(GetDlgItem(dialog, 30), FALSE);
  Drain();
  collect();
  EXPECT_EQ(colours, (std::vector<std::pair<UINT, int>>{{WM_CTLCOLORSTATIC, 10}, {WM_CTLCOLORSTATIC, 30}}))
      << "changed controls are painted again; a disabled edit is painted as a static";
}

TEST_F(DialogWindows, SystemColoursAndTheColoursOfAText) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_NE(face, nullptr);
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face) << "one brush per system colour";
  // The call reports success yet leaves the brush in place, so code that deletes it by habit goes
  // on working.
  EXPECT_TRUE(DeleteObject(face));
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face) << "which no program deletes";

  HDC dc = GetDC(nullptr);
  // The setters return the colour that was in force before, so the answer to one call tells what
  // the previous one stored.
  EXPECT_EQ(SetTextColor(dc, RGB(204, 0, 0)), RGB(0, 0, 0)) << "black at first";
  EXPECT_EQ(SetTextColor(dc, RGB(0, 0, 255)), RGB(204, 0, 0));
  EXPECT_EQ(SetBkColor(dc, GetSysColor(COLOR_BTNFACE)), RGB(255, 255, 255)) << "white at first";
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID) << "a context released";
}

TEST_F(DialogWindows, ClosingPostsCancelUnlessTheCancelButtonIsDisabled) {
  HWND dialog = Create();
  SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(IsWindow(dialog)) << "a dialog is not destroyed by closing";
  // Closing posts the cancel command instead of sending it, so nothing is recorded until the queue
  // runs.
  Drain();
  EXPECT_EQ(Commands(), std::vector<std::string>{"2:0"});
  received.clear();
  EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
  SendMessageW(dialog, WM_CLOSE, 0, 0);
  Drain();
  EXPECT_TRUE(Commands().empty());
  // The default button's id is in the low word and the mark that there is one in the high word.
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
}

TEST_F(DialogWindows, ButtonsClickAsOnWindows) {
  HWND dialog = Create();
  HWND autoBox = GetDlgItem(dialog, 10);
  HWND plainBox = GetDlgItem(dialog, 11);
  SendMessageW(autoBox, BM_CLICK, 0, 0);
  SendMessageW(plainBox, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(autoBox, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(plainBox, BM_GETCHECK, 0, 0), BST_UNCHECKED)
      << "a plain check box leaves it to the dialog";
  EXPECT_EQ(GetFocus(), plainBox) << "a click takes the focus";

  // Checks 23 by message rather than by click, which sends no command; that is why 23 is missing
  // from the list at the end. Clicking 20 and then 22 clears 20, while 23 lies in the next group
  // and stays checked.
  SendMessageW(GetDlgItem(dialog, 23), BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(GetDlgItem(dialog, 20), BM_CLICK, 0, 0);
  SendMessageW(GetDlgItem(dialog, 22), BM_CLICK, 0, 0);
  std::vector<LRESULT> checks;
  for (int id : {20, 21, 22, 23}) checks.push_back(SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
  EXPECT_EQ(checks, (std::vector<LRESULT>{0, 0, 1, 1})) << "a group ends at the next WS_GROUP";

  EnableWindow(autoBox, FALSE);
  SendMessageW(autoBox, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(autoBox, BM_GETCHECK, 0, 0), BST_CHECKED) << "a disabled button ignores clicks";
  // The click on the disabled box left no entry, so 10 appears just once.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"10:0", "11:0", "20:0", "22:0"}));
}

TEST_F(DialogWindows, EditsTypeNotifyAndKeepTheirSelection) {
  HWND dialog = Create();
  HWND number = GetDlgItem(dialog, 30);
  received.clear();
  SetFocus(number);
  // The 1 and the 2 are accepted and the a is refused without a notification. With the backspace
  // that makes three changes, hence the three pairs of update and change below.
  for (char16_t c : std::u16string(u"1a2")) SendMessageW(number, WM_CHAR, c, 1);
  SendMessageW(number, WM_CHAR, VK_BACK, 1);
  SetFocus(GetDlgItem(dialog, 31));
  char16_t text[16];
  GetWindowTextW(number, text, 16);
  EXPECT_EQ(std::u16string(text), u"1") << "ES_NUMBER took no letter; backspace deleted the 2";
  // EN_SETFOCUS, then EN_UPDATE and EN_CHANGE per change, EN_KILLFOCUS; the other edit's EN_SETFOCUS.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"30:256", "30:1024", "30:768", "30:1024", "30:768",
                                                  "30:1024", "30:768", "30:512", "31:256"}));

  HWND edit = GetDlgItem(dialog, 31);
  SetWindowTextW(edit, u"12.5");
  // Starting from 9 proves that the zeros were written by the message.
  DWORD start = 9, end = 9;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u) << "setting the text leaves no selection";
  // An end of -1 selects to the end of the text, which is position 4 in "12.5".
  SendMessageW(edit, EM_SETSEL, 1, -1);
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(end, 4u);
  SendMessageW(edit, EM_LIMITTEXT, 2, 0);
  // The selection is removed first, because typing over it would replace three characters and
  // could bring the text within the limit. The text was already longer than 2 and is not cut.
  SendMessageW(edit, EM_SETSEL, 0, 0);
  SendMessageW(edit, WM_CHAR, u'9', 1);
  EXPECT_EQ(GetWindowTextLengthW(edit), 4) << "over the limit: not typed";
}

TEST_F(DialogWindows, ComboAndListBoxes) {
  HWND dialog = Create();
  HWND combo = GetDlgItem(dialog, 40);
  for (const char16_t* item : {u"Pear", u"apple", u"Fig"})
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  char16_t text[16];
  SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"apple") << "CBS_SORT ignores case";
  // Sorted, the items are apple, Fig, Pear, so index 2 is Pear. Once apple is deleted Pear moves
  // to 1 and Fig to 0, which the next checks expect.
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 2, 0), 2);
  GetWindowTextW(combo, text, 16);
  EXPECT_EQ(std::u16string(text), u"Pear");
  SendMessageW(combo, CB_DELETESTRING, 0, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1) << "the selection follows its item";
  EXPECT_EQ(
      SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"FIG")), 0);
  received.clear();
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  // 7 and 8 are the codes for the list opening and closing.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"40:7", "40:8"}));

  HWND list = GetDlgItem(dialog, 50);
  for (const char16_t* item : {u"a", u"b", u"c"})
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessageW(list, LB_SETSEL, TRUE, 0);
  SendMessageW(list, LB_SETSEL, TRUE, 2);
  int selected[3] = {};
  // The 3 is the room in the array; the answer is how many indices were copied, here 0 and 2.
  EXPECT_EQ(SendMessageW(list, LB_GETSELITEMS, 3, reinterpret_cast<LPARAM>(selected)), 2);
  EXPECT_EQ(selected[1], 2);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), LB_ERR)
      << "a multiple-selection list has no single selection";
}

TEST_F(DialogWindows, TheDialogComesInTheUsersLanguage) {
  // Has to come before Create, since the template is picked by language at creation.
  standin::win::SetLanguage(standin::win::kSpanish);
  HWND dialog = Create();
  char16_t text[32];
  GetWindowTextW(dialog, text, 32);
  EXPECT_EQ(std::u16string(text), u"Opciones");
  // The Spanish dialog is a template of its own with other controls, not the English one with its
  // texts translated.
  EXPECT_EQ(GetDlgItem(dialog, 10), nullptr);
  EXPECT_EQ(CreateDialogParamW(module_.Instance(), MAKEINTRESOURCEW(999), owner_, RecordingProc, 0), nullptr);
}

TEST_F(DialogWindows, FontsScreenAndArithmetic) {
  HDC dc = GetDC(nullptr);
  SIZE size{};
  GetTextExtentPoint32W(dc, u"Do not show again.", 18, &size);
  EXPECT_EQ(size.cx, 18 * 7) << "the system font";
  LOGFONTW font{};
  // A negative height asks for the height of the characters without the internal leading. This is
  // the usual conversion of 8 points to pixels; at 96 pixels per inch it gives -11.
  font.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
  HFONT shellDlg = CreateFontIndirectW(&font);
  SelectObject(dc, shellDlg);
  GetTextExtentPoint32W(dc, u"Yes", 3, &size);
  // Three characters of 6 pixels. With the height of 13 these are the same measures that turn
  // dialog units into pixels.
  EXPECT_EQ(size.cx, 18);
  EXPECT_EQ(size.cy, 13);
  // The context goes first, since a font should not be deleted while it is selected into one.
  ReleaseDC(nullptr, dc);
  EXPECT_TRUE(DeleteObject(shellDlg));

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = 500;
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 500, &metrics, 0)) << "the size is checked";
  metrics.cbSize = sizeof metrics;
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  EXPECT_EQ(metrics.lfMessageFont.lfHeight, -12);

  // 21 / 2 is 10.5 and rounds to 11; halves go away from zero, so the negative case gives -11. A
  // zero divisor answers -1.
  EXPECT_EQ(MulDiv(7, 3, 2), 11);
  EXPECT_EQ(MulDiv(-7, 3, 2), -11);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);

  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  // The rectangle spans both monitors, from -1280 to 1920, so the virtual screen is 3200 wide and
  // starts left of zero.
  standin::win::SetMonitors(2, RECT{-1280, 0, 1920, 1080});
  EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1280);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  standin::win::SetScreen(1024, 768);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

}  // namespace
