// The host's dialog runs (FX_Dialog) and the scripted user, driven with a dialog procedure of the test
// program and the templates of StandinDialogSupport.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/host/FxFunctions.h"
#include "standin/host/Host.h"
#include "tests/standin/windows/StandinDialogSupport.h"

namespace host_dialogs_test {

using standin::DialogUser;
using standin::Host;
using standin::MeasurementUnit;

// The interface version that the FX calls here take as their last argument.
constexpr uint32_t V = kKivInterfaceVersion;

// The dialog object the test hands to FX_Dialog: what its procedure saw and how it answers.
struct TestDialog {
  std::vector<std::string> log;  // "init", "command 10:0", "timer", "destroy", "close", "syscommand"
  // Set when WM_INITDIALOG arrives; the tests use it to call the FX functions on the window from
  // outside the procedure.
  HWND window = nullptr;
  void* initObject = nullptr;
  // With endOnOk or endOnCancel off, the command is still logged but the dialog stays open, which
  // is how a dialog that ignores its buttons is played.
  bool endOnOk = true;
  bool endOnCancel = true;
  bool endOnClose = false;  // ends the dialog on WM_SYSCOMMAND SC_CLOSE and WM_CLOSE
};

// Logs each message it handles before acting on it, so anything that the action sends comes later
// in the log. The object is the TestDialog that Run passed in.
INT_PTR TestProc(HWND window, uint32_t message, WPARAM first, LPARAM second, void* object) {
  auto* dialog = static_cast<TestDialog*>(object);
  switch (message) {
    case WM_INITDIALOG:
      dialog->window = window;
      dialog->initObject = reinterpret_cast<void*>(second);
      dialog->log.push_back("init");
      // Only dialogs with a control 31 get the text. Setting it sends the edit control's update
      // and change notices (1024 and 768), which is why they follow "init" in the logs.
      if (GetDlgItem(window, 31)) FX_SetDlgString_UTF16(window, 31, u"preset", V);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(first);
      // The low word is the control and the high word its notification code; a button click has
      // code 0.
      dialog->log.push_back("command " + std::to_string(id) + ":" + std::to_string(HIWORD(first)));
      if ((id == IDOK && dialog->endOnOk) || (id == IDCANCEL && dialog->endOnCancel)) FX_EndDialog(window, V);
      return TRUE;
    }
    case WM_TIMER:
      dialog->log.push_back("timer");
      return TRUE;
    case WM_SYSCOMMAND:
    case WM_CLOSE:
      dialog->log.push_back(message == WM_CLOSE ? "close" : "syscommand");
      if (dialog->endOnClose) FX_EndDialog(window, V);
      // FALSE leaves the message to the default handling, which turns an unhandled SC_CLOSE into
      // WM_CLOSE.
      return FALSE;
    case WM_DESTROY:
      dialog->log.push_back("destroy");
      return TRUE;
    default:
      return FALSE;
  }
}

// Fixture of the dialog tests. A test gives the user a script, calls Run, and then reads the log
// and the host's record of the dialog.
class HostDialogs : public testing::Test {
 protected:
  // Closes what is still open first, while the TestDialog that its procedure writes to exists. The
  // comparison makes a violation that a test didn't announce fail that test.
  void TearDown() override {
    host.Dialogs().CloseAll();
    EXPECT_EQ(host.TakeViolations(), expectedViolations);
  }
  // Flag 1 runs the dialog modally, so the call returns when it has ended; 0 opens a modeless
  // window and returns at once.
  void Run(uint16_t id, uint16_t flags) { FX_Dialog(id, TestProc, host.Window(), flags, &dialog, V); }
  bool Logged(const std::string& entry) const {
    return std::find(dialog.log.begin(), dialog.log.end(), entry) != dialog.log.end();
  }

  // Declared first and so destroyed last, after the module and the dialog object.
  Host host;
  standin::testing::DialogModule module;
  TestDialog dialog;
  std::vector<std::string> expectedViolations;
};

TEST_F(HostDialogs, AModalRunPlaysTheScriptThroughTheControlsMessages) {
  // The script has to be in place before Run, since a modal run plays it to the end before it
  // returns.
  host.TheUser().OnDialog(100, [](DialogUser& d) {
    EXPECT_EQ(d.Title(), u"Options");
    EXPECT_EQ(d.Text(31), u"preset");
    d.Tick(10);
    d.Type(31, "12");
    d.Press(IDOK);
    EXPECT_FALSE(d.IsOpen());
  });
  // Gives the owner the focus to begin with, so that the check at the end can tell whether it came
  // back.
  SetFocus(host.Window());
  Run(100, 1);
  EXPECT_EQ(dialog.initObject, &dialog) << "WM_INITDIALOG carries the dialog object";
  // In order: the preset text (1024, 768), the tick, the focus entering the edit control (256), an
  // update and a change for each of the two characters typed, the focus leaving it (512), OK, and
  // the end.
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "command 31:1024", "command 31:768", "command 10:0",
                                                  "command 31:256", "command 31:1024", "command 31:768",
                                                  "command 31:1024", "command 31:768", "command 31:512",
                                                  "command 1:0", "destroy"}));
  ASSERT_EQ(host.Dialogs().Shown().size(), 1u);
  const standin::ShownDialog& shown = host.Dialogs().Shown()[0];
  EXPECT_TRUE(shown.modal);
  // The record shows the dialog as it opened: it has the preset text and not the "12" typed later.
  EXPECT_EQ(shown.Control(31)->text, u"preset");
  EXPECT_FALSE(shown.Control(60)->visible);
  EXPECT_FALSE(host.Dialogs().IsOpen(100));
  EXPECT_TRUE(IsWindowEnabled(host.Window())) << "the owner is enabled again";
  EXPECT_EQ(GetFocus(), host.Window()) << "the owner, enabled before the dialog went, has the focus back";
}

TEST_F(HostDialogs, AnUnansweredOrUnfinishedModalDialogIsAViolationAndCancelled) {
  // Without a script the host reports the dialog and cancels it, so the run can't hang.
  Run(100, 1);
  EXPECT_TRUE(Logged("command 2:0"));
  EXPECT_TRUE(Logged("destroy"));

  // A new object empties the log, so that the "destroy" found below belongs to the second run.
  dialog = TestDialog{};
  dialog.endOnCancel = false;
  host.TheUser().OnDialog(100, [](DialogUser& d) { d.Tick(10); });
  Run(100, 1);
  EXPECT_TRUE(Logged("destroy")) << "a dialog that ignores Cancel is destroyed";
  // The first violation is from the run without a script. The second run adds two, for the script
  // that left the dialog open and for the Cancel that didn't end it.
  expectedViolations = {"dialog 100 opened, but the user has no script for it",
                        "dialog 100: the user's script left it open",
                        "dialog 100 did not end when it was cancelled"};
}

TEST_F(HostDialogs, AScriptForEveryShowingPlaysEachTimeAfterTheOnesGivenOnceUntilForgotten) {
  std::vector<std::string> played;
  host.TheUser().OnDialog(100, [&](DialogUser& d) {
    played.push_back("once");
    d.Press(IDOK);
  });
  host.TheUser().OnEveryDialog(100, [&](DialogUser& d) {
    played.push_back("every");
    d.Press(IDOK);
  });
  // The script given once plays first and the standing one plays the other eleven.
  for (int showing = 0; showing < 12; ++showing) Run(100, 1);
  ASSERT_EQ(played.size(), 12u) << "a dialog shown twelve times meets a script each time";
  EXPECT_EQ(played.front(), "once");
  EXPECT_EQ(played.back(), "every");
  EXPECT_EQ(host.TheUser().UnplayedDialogScripts(), 0u)
      << "a script for every showing is never left unplayed";

  host.TheUser().OnDialog(100, [&](DialogUser& d) { d.Press(IDOK); });
  // Drops the standing script together with the one just added, so the next showing meets none and
  // is a violation.
  host.TheUser().ForgetDialogScripts(100);
  EXPECT_EQ(host.TheUser().UnplayedDialogScripts(), 0u);
  Run(100, 1);
  expectedViolations = {"dialog 100 opened, but the user has no script for it"};
}

TEST_F(HostDialogs, TheCloseBoxEndsTheDialogWithoutACommand) {
  dialog.endOnClose = true;
  host.TheUser().OnDialog(100, [](DialogUser& d) { d.CloseBox(); });
  Run(100, 1);
  // The two notices after "init" come from the preset text. The dialog ends while SC_CLOSE is
  // handled, so nothing but "destroy" follows.
  EXPECT_EQ(dialog.log,
            (std::vector<std::string>{"init", "command 31:1024", "command 31:768", "syscommand", "destroy"}))
      << "WM_CLOSE and the Cancel it posts never reach an ended dialog";
}

TEST_F(HostDialogs, TheUserCannotReachHiddenDisabledOrMissingControls) {
  host.TheUser().OnDialog(100, [](DialogUser& d) {
    // A step the user can't take is noted as a violation and the script goes on, so one script
    // shows five of them in order.
    d.Click(60);
    d.Click(61);
    d.Type(99, "x");
    d.Tick(11);  // a plain check box: the dialog does not tick it
    d.Press(IDOK);
    // The first press has ended the dialog, so this one finds it closed.
    d.Press(IDOK);
  });
  Run(100, 1);
  expectedViolations = {"dialog 100: the user cannot click control 60: it is hidden",
                        "dialog 100: the user cannot click control 61: it is disabled",
                        "dialog 100: there is no control 99 to type into",
                        "dialog 100: control 11 is not ticked after the user clicked it",
                        "dialog 100: the dialog is not open; the user cannot click control 1"};
}

TEST_F(HostDialogs, AModelessWindowStaysOpenTicksOnTheClockAndEndsAtOnce) {
  host.TheUser().OnDialog(200, [](DialogUser& d) { d.Press(IDCANCEL); });
  // Lets the window outlive the script's Cancel, which is logged but ends nothing.
  dialog.endOnCancel = false;
  Run(200, 0);
  ASSERT_TRUE(host.Dialogs().IsOpen(200));
  EXPECT_EQ(dialog.log, std::vector<std::string>{"init"}) << "the script waits for the message loop";
  FX_SetTimer(dialog.window, 1, 100, V);
  // The waiting script plays first. A timer of 100 ms then fires at 100 and 200 within the 250,
  // which makes two ticks.
  host.Pump(250);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"init", "command 2:0", "timer", "timer"}));

  // Gives the test a user for a window that is already open, outside a script.
  DialogUser window = host.Dialogs().Open(200);
  EXPECT_EQ(window.Text(1), u"Ticks");
  FX_KillTimer(dialog.window, 1, V);
  // Time enough for five more ticks, so a count that stays at two shows that the timer is gone.
  host.Pump(500);
  EXPECT_EQ(std::count(dialog.log.begin(), dialog.log.end(), "timer"), 2);
  FX_EndDialog(dialog.window, V);
  EXPECT_EQ(dialog.log.back(), "destroy") << "a modeless window goes at once";
  EXPECT_FALSE(host.Dialogs().IsOpen(200));
}

TEST_F(HostDialogs, ItemValuesAndMeasurements) {
  host.TheUser().OnDialog(100, [this](DialogUser& d) {
    HWND w = dialog.window;
    // Measurements are in EVPU, 288 to the inch: 144 is 0.5 inch and 288 is 2.54 cm. A point is 4,
    // a pica 48 and a space 24, so 6, 96 and 36 show as 1.5, 2 and 1.5.
    struct Case {
      MeasurementUnit unit;
      double evpu;
      const char16_t* shown;
    } cases[] = {
        {MeasurementUnit::kInches, 144, u"0.5"},       {MeasurementUnit::kEvpu, -7, u"-7"},
        {MeasurementUnit::kCentimeters, 288, u"2.54"}, {MeasurementUnit::kPoints, 6, u"1.5"},
        {MeasurementUnit::kPicas, 96, u"2"},           {MeasurementUnit::kSpaces, 36, u"1.5"},
        {MeasurementUnit::kMillimeters, 288, u"25.4"},
    };
    for (const Case& c : cases) {
      // Set before the value is written, because the unit decides both the text shown and how it
      // is read back.
      host.Dialogs().SetMeasurementUnit(c.unit);
      FX_SetDlgItemUser(w, 31, 0, c.evpu, V);
      EXPECT_EQ(d.Text(31), c.shown);
      double value = 0;
      EXPECT_EQ(FX_GetDlgItemUser(w, 31, 0, &value, V), 1);
      EXPECT_NEAR(value, c.evpu, 1e-9);
    }
    d.Type(31, " 1.25 ");
    double value = 0;
    // Kind 1 is a plain number: millimeters are still set from the last case, yet 1.25 comes back
    // unconverted, and the spaces around it don't matter.
    EXPECT_EQ(FX_GetDlgItemUser(w, 31, 1, &value, V), 1);
    EXPECT_EQ(value, 1.25);
    d.Type(31, "1,5");
    value = 7;
    EXPECT_EQ(FX_GetDlgItemUser(w, 31, 1, &value, V), 0);
    EXPECT_EQ(value, 7) << "no number: the value is left alone";

    FX_SetDlgItemVal(w, 11, 1, 1, V);
    EXPECT_TRUE(d.IsTicked(11));
    EXPECT_EQ(FX_GetDlgItemVal(w, 11, 1, V), 1);
    FX_SetDlgItemVal(w, 30, 3, 42, V);
    EXPECT_EQ(FX_GetDlgItemVal(w, 30, 3, V), 42);
    HWND combo = GetDlgItem(w, 40);
    for (const char16_t* item : {u"a", u"b", u"c"})
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // The value counts the combo box's items from 1, so 2 selects index 1, and choosing the third
    // item reads back as 3.
    FX_SetDlgCntlVal(w, 40, 0, 2, V);
    EXPECT_EQ(d.Selected(40), 1);
    d.Choose(40, u"c");
    EXPECT_EQ(FX_GetDlgCntlVal(w, 40, 0, 0, V), 3);
    FX_EnableDlgItem(w, 10, 0, V);
    FX_ShowHideDlgItem(w, 60, 1, V);
    EXPECT_FALSE(d.IsEnabled(10));
    EXPECT_TRUE(d.IsVisible(60));
    // Room for three letters and the terminator, so the text of control 60 is cut.
    char16_t text[4];
    FX_GetDlgString_UTF16(w, 60, text, 4, V);
    EXPECT_EQ(std::u16string(text), u"Hid");
    FX_SetDlgItemVal(w, 77, 1, 1, V);
    d.Press(IDOK);
  });
  Run(100, 1);
  // Code 1 is the changed selection and 9 the accepted one, both sent by the user's choice.
  EXPECT_TRUE(Logged("command 40:1")) << "the user's choice notified the dialog";
  EXPECT_TRUE(Logged("command 40:9"));
  expectedViolations = {"FX_SetDlgItemVal: dialog 100 has no item 77"};
}

TEST_F(HostDialogs, SelectionDialogsAnswerFromTheScript) {
  host.TheUser().OnSelectionDialog([](standin::SelectionRequest& r) {
    *static_cast<uint16_t*>(r.item) = 12;
    // What the script returns becomes the dialog's answer, so the 3 below shows that the request
    // was marked as one for an expression.
    return static_cast<uint16_t>(r.expression ? 3 : 1);
  });
  uint16_t item = 0;
  uint16_t out = 0;
  EXPECT_EQ(FX_SelectExpressionDialog(host.Window(), &item, &out, nullptr, V), 3);
  EXPECT_EQ(item, 12);
  EXPECT_EQ(FX_SelectionDialog(host.Window(), 2, &item, &out, V), 0) << "without a script the user cancels";
  // Both requests are recorded by kind, the cancelled one too; the expression dialog counts as
  // kind 5.
  EXPECT_EQ(host.TheUser().SelectionDialogsSeen(), (std::vector<uint16_t>{5, 2}));
}

}  // namespace host_dialogs_test
