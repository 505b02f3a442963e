// KivDialog in one process with the stand-in host: titles, the dialog procedure's message table, and the
// operations around it. (Dialogs as a user meets them are tested through the dialog test plug-in.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivHostBinding.h"
#include "library/framework/Kiv.h"
#include "library/framework/KivDialog.h"
#include "library/framework/KivDialogItems.h"
#include "library/framework/KivHostSelectionDialog.h"
#include "standin/host/Host.h"
#include "standin/host/RecordBuilder.h"

namespace kiv_dialog_test {

using standin::Host;

// A plug-in without configuration data, for the tests that need an owner, a region or a string.
// Its name is what GetString gives for the id 0.
class Plugin : public Kiv {
 public:
  Plugin() : Kiv(nullptr, 100, 0) {}
  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  const char16_t* Name() override { return u"Plug-in"; }
};

// Logs the operations the dialog procedure calls.
class Recording : public KivDialog {
 public:
  explicit Recording(Kiv* owner = nullptr, uint16_t id = 20001) : KivDialog(owner, id, u"Recording") {}
  // Takes a null title too, which means the dialog has no title of its own.
  Recording(const char16_t* title, const char16_t* version)
      : KivDialog(nullptr, 1, u"Name", title, version) {}
  std::vector<std::string> log;
  // What OnCommand returns, so that a test can follow the answer through the dialog procedure.
  uint16_t commandAnswer = 1;
  // When set, OnCommand closes the dialog and reports the command as handled.
  uint8_t closeOnCommand = 0;
  // Starts at 99, a count no run here reaches, so a counter that was never read cannot pass for 0
  // or 1.
  uint16_t modalCounterSeen = 99;

  // Stands in for Run where a test sends messages straight to the dialog procedure; flag 1 makes
  // the dialog modal.
  void SetRunFlags(uint16_t flags) { runFlags_ = flags; }
  void OnPreInitializeWindow(HWND) override { log.push_back("pre"); }
  uint16_t OnInitializeWindow(HWND) override {
    log.push_back("init");
    // Read while the dialog is starting, since the owner's counter is back at 0 by the time Run
    // returns.
    if (Owner()) modalCounterSeen = Owner()->ModalCounter();
    return 1;
  }
  uint16_t OnAfterInitialize() override {
    log.push_back("after");
    return 2;
  }
  void OnPostInitializeWindow(HWND) override { log.push_back("post"); }
  uint16_t OnCommand(HWND window, uint16_t id, uint8_t* handled) override {
    log.push_back("command " + std::to_string(id) + " " +
                  std::to_string(static_cast<int64_t>(Notification())));
    if (closeOnCommand) {
      Close(window);
      *handled = 1;
    }
    return commandAnswer;
  }
  void OnTimer(HWND) override { log.push_back("timer"); }
  void OnDocumentChanged(HWND) override { log.push_back("document"); }
  INT_PTR ControlColor(HWND, uint16_t id, HDC, uint32_t kind) override {
    log.push_back("color " + std::to_string(id) + " " + std::to_string(kind));
    // Wider than 32 bits, so a brush cut to an int on its way through the procedure would be
    // noticed.
    return static_cast<INT_PTR>(0x12345678ABCDLL);
  }
  uint16_t OnOtherMessage(HWND, uint32_t message, WPARAM, LPARAM) override {
    log.push_back("other " + std::to_string(message));
    return 0;
  }
  uint16_t OnMinimize(HWND window) override {
    log.push_back("minimize");
    return KivDialog::OnMinimize(window);
  }
};

// Sends messages straight to KivDialog::DialogProc for a plain window the fixture makes itself.
// Each test thus decides which messages a dialog gets and in what order; the tests that call Run
// get a dialog of the host instead.
class Dialog : public testing::Test {
 protected:
  void SetUp() override {
    KivHostBinding::Forget();
    window = CreateWindowExW(0, u"#32770", u"Caption", WS_POPUP | WS_CAPTION, 10, 10, 200, 100, host.Window(),
                             nullptr, nullptr, nullptr);
    // For a child window the menu argument is its control id, so this button is item 7.
    child = CreateWindowExW(0, u"Button", u"OK", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(7)), nullptr, nullptr);
  }
  // The dialog object travels as the last argument of the procedure. Naming another window in the
  // last parameter imitates a message that is not meant for the dialog itself.
  INT_PTR Send(Recording& dialog, UINT message, WPARAM first = 0, LPARAM second = 0, HWND to = nullptr) {
    return KivDialog::DialogProc(to ? to : window, message, first, second, &dialog);
  }
  // The stamp of the document (its general preferences, 'pgfp' u16 at offset 30), opened on first use.
  void SetDocumentStamp(uint16_t stamp) {
    if (!document) document = &host.NewDocument();
    // The whole record is read, one word in it changed and the record put back, so the other
    // preferences keep their values.
    const standin::Bytes prefs = *standin::RecordOf(*document, standin::Tag("pgfp"), {0});
    standin::Records(*document).Put(standin::Tag("pgfp"), {0}, standin::WithWord(prefs, 30, stamp));
  }
  std::u16string WindowText() {
    char16_t text[300] = {};
    GetWindowTextW(window, text, 300);
    return text;
  }

  Host host;
  standin::Document* document = nullptr;
  HWND window = nullptr;
  HWND child = nullptr;
};

TEST_F(Dialog, TitlesAndVersionSuffixes) {
  const std::u16string version70(70, u'9');
  struct Case {
    const char* what;
    std::u16string title;
    bool hasTitle;
    std::u16string version;
    std::u16string expectedTitle;
    std::u16string expectedSuffix;
  };
  // A suffix is " v" and at most 61 units of the version; title and suffix together stop at 255.
  // So 250 + 5 just fits, 252 leaves room for " v1" only, and a title cut to 255 leaves none.
  // Suffix() still gives the suffix as it was before the title cut it.
  const Case cases[] = {
      {"a version of 70 units keeps 61", u"T", true, version70, u"T v" + version70.substr(0, 61),
       u" v" + version70.substr(0, 61)},
      {"title and suffix within 255 units", std::u16string(250, u'a'), true, u"123",
       std::u16string(250, u'a') + u" v123", u" v123"},
      {"the suffix cut at 255 units", std::u16string(252, u'a'), true, u"123",
       std::u16string(252, u'a') + u" v1", u" v123"},
      {"a title of 255 units takes no suffix", std::u16string(300, u'b'), true, u"1",
       std::u16string(255, u'b'), u" v1"},
      {"no title", u"", false, u"2.0", u"", u" v2.0"},
  };
  for (const Case& c : cases) {
    Recording with(c.hasTitle ? c.title.c_str() : nullptr, c.version.c_str());
    EXPECT_EQ(std::u16string(with.Title()), c.expectedTitle) << c.what;
    EXPECT_EQ(std::u16string(with.Suffix()), c.expectedSuffix) << c.what;
    EXPECT_EQ(with.HasTitle(), c.hasTitle ? 1 : 0) << c.what;
  }
}

TEST_F(Dialog, TheWindowTitleIsTheOwnTitleOrTheCaptionWithTheSuffix) {
  Recording titled(u"Tether", u"6.10");
  titled.SetWindowTitle(window);
  EXPECT_EQ(WindowText(), u"Tether v6.10");
  Recording untitled(nullptr, u"6.10");
  // The caption is read from the window when the title is set, so a text put there after the
  // dialog was constructed is the one that gets the suffix.
  SetWindowTextW(window, u"Options");
  untitled.SetWindowTitle(window);
  EXPECT_EQ(WindowText(), u"Options v6.10");
}

TEST_F(Dialog, CommandsArriveOnlyOnceTheDialogIsReady) {
  Recording dialog;
  // Before WM_INITDIALOG a command is answered with 0 and OnCommand is not called, so a handler
  // never meets controls that are not yet initialized.
  EXPECT_EQ(Send(dialog, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED)), 0);
  EXPECT_TRUE(dialog.log.empty());
  EXPECT_EQ(Send(dialog, WM_INITDIALOG), 1);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"pre", "init", "after", "post"}));
  EXPECT_TRUE(dialog.IsReady());
  dialog.log.clear();
  dialog.commandAnswer = 0xFFFF;
  // EN_CHANGE is 0x300, logged as 768. The answer 0xFFFF is taken as a signed 16-bit number and so
  // arrives as -1, not as 65535.
  EXPECT_EQ(Send(dialog, WM_COMMAND, MAKEWPARAM(7, EN_CHANGE)), -1) << "the 16-bit answer, sign-extended";
  EXPECT_EQ(Send(dialog, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), 0, child), 0) << "another window's message";
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"command 7 768"}));
  EXPECT_FALSE(dialog.IsInCommand());
}

TEST_F(Dialog, TheMessageTable) {
  Recording dialog;
  Send(dialog, WM_INITDIALOG);
  dialog.log.clear();
  NMHDR tabChange{child, 7, 0xFFFFFDD9};
  NMHDR otherNotice{child, 7, 0xFFFFFFF0};
  EXPECT_EQ(Send(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&otherNotice)), 0);
  EXPECT_EQ(Send(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tabChange)), 1);
  EXPECT_EQ(Send(dialog, WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(child)), 0x12345678ABCDLL)
      << "a brush is handed on whole";
  // The kind counts from WM_CTLCOLORMSGBOX, 0x132: WM_CTLCOLOREDIT is 0x133 and gives 1,
  // WM_CTLCOLORSTATIC is 0x138 and gives 6.
  Send(dialog, WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(child));
  // Windows uses the low four bits of a system command for itself, so they have to be masked off
  // before comparing; the added 2 checks that.
  EXPECT_EQ(Send(dialog, WM_SYSCOMMAND, SC_MINIMIZE | 2), 0);
  EXPECT_TRUE(dialog.IsMinimised());
  Send(dialog, WM_SYSCOMMAND, SC_RESTORE);
  EXPECT_FALSE(dialog.IsMinimised());
  // Answered with 0 and kept from OnOtherMessage: the log below has no entry for it.
  EXPECT_EQ(Send(dialog, WM_SETCURSOR), 0);
  Send(dialog, WM_USER + 5);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"command 7 -552", "color 7 6", "color 7 1", "minimize",
                                                  "other " + std::to_string(WM_USER + 5)}));

  std::vector<HWND> ended;
  // Only notes the call and leaves the window open, so that the second way of closing can be tried
  // on the same dialog.
  host.Intercept<FX_EndDialog_t>("FX_EndDialog", [&](HWND w, uint32_t) -> uint16_t {
    ended.push_back(w);
    return 1;
  });
  // Makes the library look its host functions up again; otherwise it could go on calling the one
  // it found before the intercept.
  KivHostBinding::Forget();
  EXPECT_EQ(Send(dialog, WM_CLOSE), 0);
  EXPECT_EQ(Send(dialog, WM_SYSCOMMAND, SC_CLOSE), 0);
  EXPECT_EQ(ended, (std::vector<HWND>{window, window}));
}

TEST_F(Dialog, TheTimerTicksOutsideCommandsAndReportsDocumentChangesOfModelessDialogs) {
  SetDocumentStamp(5);
  Recording modeless;
  Send(modeless, WM_INITDIALOG);
  modeless.log.clear();
  EXPECT_EQ(Send(modeless, WM_TIMER, 1), 1);
  EXPECT_EQ(Send(modeless, WM_TIMER, 1), 1);
  // The first tick meets a document the dialog has not seen yet and reports it before ticking. The
  // second finds the stamp still at 5 and only ticks.
  EXPECT_EQ(modeless.log, (std::vector<std::string>{"document", "timer", "timer"}));

  Recording modal;
  modal.SetRunFlags(1);
  Send(modal, WM_INITDIALOG);
  modal.log.clear();
  Send(modal, WM_TIMER, 1);
  EXPECT_EQ(modal.log, std::vector<std::string>{"timer"}) << "a modal dialog does not watch the document";

  modeless.closeOnCommand = 1;  // handled: the command stays in progress
  host.Intercept<FX_EndDialog_t>("FX_EndDialog", [](HWND, uint32_t) -> uint16_t { return 1; });
  KivHostBinding::Forget();
  Send(modeless, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED));
  modeless.log.clear();
  // A new stamp, so this tick would have both a document change and a timer call to deliver;
  // during a command it delivers neither, yet the message is still answered with 1.
  SetDocumentStamp(6);
  EXPECT_EQ(Send(modeless, WM_TIMER, 1), 1);
  EXPECT_TRUE(modeless.log.empty()) << "no tick inside a command";
}

// A window that closes itself when its document changes: nothing may touch it afterwards.
class SelfClosing : public Recording {
 public:
  // When this returns the object is gone, so the dialog procedure may neither read a member nor
  // call OnTimer on it.
  void OnDocumentChanged(HWND window) override {
    DestroyWindow(window);
    delete this;
  }
};

TEST_F(Dialog, AWindowThatClosesWhenItsDocumentChangesGetsNoTickAfterwards) {
  SetDocumentStamp(5);
  // On the heap because the object deletes itself.
  auto* dialog = new SelfClosing();
  Send(*dialog, WM_INITDIALOG);
  EXPECT_EQ(KivDialog::DialogProc(window, WM_TIMER, 1, 0, dialog), 1) << "the sanitizer sees any later use";
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(Dialog, EditNumbersRoundHalfAwayFromZero) {
  // Captured by reference, so each case changes what the host reports without a new intercept.
  double shown = 0;
  host.Intercept<FX_GetDlgItemUser_t>(
      "FX_GetDlgItemUser", [&](HWND, uint32_t, uint16_t flag, double* value, uint32_t) -> uint16_t {
        EXPECT_EQ(flag, 0);
        *value = shown;
        return 1;
      });
  KivHostBinding::Forget();
  // Halves go away from zero: 2.5 to 3 and -2.5 to -3. Numbers beyond 32 bits stop at the limits
  // and NaN reads as 0; such values must be caught before the conversion, since casting them to an
  // integer is undefined in C++.
  const struct {
    double value;
    int32_t number;
  } cases[] = {{2.5, 3},
               {-2.5, -3},
               {2.49, 2},
               {-0.4, 0},
               {1e12, INT32_MAX},
               {-1e12, INT32_MIN},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  Recording dialog;
  for (const auto& c : cases) {
    shown = c.value;
    EXPECT_EQ(dialog.ReadEditNumber(window, 7), c.number) << c.value;
  }
}

TEST_F(Dialog, TheBaseCopyToConfigurationReportsThatItWasNotOverridden) {
  Recording dialog;
  // Called by its qualified name, so the base version runs whatever Recording overrides.
  dialog.KivDialog::CopyDialogToConfigData(window);
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_EQ(host.Alerts()[0].text,
            u"Internal Application Error at KivDialog::CopyDialogToConfigData->Base version "
            u"of function was called, which does nothing.");
}

TEST_F(Dialog, AModalRunRaisesItsOwnersModalCounter) {
  Plugin owner;
  Recording dialog(&owner);
  // A modal Run returns only once the dialog has ended, so the command from the button must close
  // it.
  dialog.closeOnCommand = 1;
  // Set before Run, because the test gets no turn of its own while the modal dialog is open.
  host.TheUser().OnDialog(20001, [](standin::DialogUser& d) { d.Press(IDOK); });
  dialog.Run(host.Window(), 1);
  EXPECT_EQ(dialog.modalCounterSeen, 1);
  EXPECT_EQ(owner.ModalCounter(), 0);
  // IDOK is 1 and its notification, BN_CLICKED, is 0.
  EXPECT_EQ(dialog.log.back(), "command 1 0");
  EXPECT_EQ(dialog.CurrentRunFlags(), 1);

  host.TheUser().OnDialog(20001, [](standin::DialogUser& d) { d.Press(IDOK); });
  dialog.log.clear();
  dialog.Run(host.Window(), 1);
  // A second "init" shows that the ready state of the first run does not linger and keep the new
  // window from being initialized.
  EXPECT_NE(std::find(dialog.log.begin(), dialog.log.end(), "init"), dialog.log.end())
      << "the same object runs again in a new window";
  EXPECT_EQ(dialog.log.back(), "command 1 0");
}

// OK whose window the host would not end, then Cancel: the dialog ends cancelled, not accepted.
TEST_F(Dialog, OkThatTheHostCouldNotEndIsNotAcceptedWhenTheUserThenCancels) {
  class Accepting : public Recording {
   public:
    uint16_t OnCommand(HWND window, uint16_t id, uint8_t* handled) override {
      *handled = 1;
      if (id == IDOK) Accept(window);
      if (id == IDCANCEL) Close(window);
      return 1;
    }
  };
  Accepting dialog;
  host.TheUser().OnDialog(20001, [](standin::DialogUser& d) {
    d.Press(IDOK);
    EXPECT_TRUE(d.IsOpen());
    d.Press(IDCANCEL);
  });
  // Makes the first attempt to end the dialog fail: OK leaves it open, as the handler above
  // checks, and the later Cancel ends it.
  host.ArmFailure("FX_EndDialog", 1);
  dialog.Run(host.Window(), 1);
  host.ArmFailure("FX_EndDialog", 0);
  EXPECT_EQ(dialog.Accepted(), 0);
  EXPECT_TRUE(host.TakeViolations().empty());

  // The same object run once more with the host ending the dialog at once: now OK does count, so
  // the 0 above came from the failed end and the Cancel.
  host.TheUser().OnDialog(20001, [](standin::DialogUser& d) { d.Press(IDOK); });
  dialog.Run(host.Window(), 1);
  EXPECT_EQ(dialog.Accepted(), 1);
}

TEST_F(Dialog, TheHostsSelectionDialogEditIsCancelledWhenAnErrorIsPending) {
  host.NewDocument();
  host.TheUser().OnSelectionDialog([](standin::SelectionRequest& request) {
    EXPECT_FALSE(request.expression);
    EXPECT_EQ(request.kind, 2);
    // Raised while the host's dialog is open and followed by the answer 1, so the user's agreement
    // and a pending error meet when the dialog returns.
    KivException::Raise(KivAppError("Find", "failed"));
    return static_cast<uint16_t>(1);
  });
  uint16_t item = 0;
  // The caller still gets the user's answer, 1; the error shows only in the edit, which is begun
  // and then cancelled.
  EXPECT_EQ(RunHostSelectionDialog(host.Window(), 2, &item, nullptr, 20001), 1);
  ASSERT_EQ(host.Edits().size(), 2u);
  EXPECT_EQ(host.Edits()[0].name, u"Yes") << "named by the prompt";
  EXPECT_EQ(host.Edits()[1].kind, standin::EditEvent::kCancel);
  // The pending error would otherwise outlive this test and be met by the next one.
  KivException::DiscardPending();
}

TEST_F(Dialog, TextWidthsInTheItemsFontOrTheMessageFont) {
  EXPECT_EQ(GetDlgItemTextWidth(window, 7, u"Yes"), 3 * 7) << "an item without a font: the system font";
  LOGFONTW shellDlg{};
  // A negative height asks for the height of the characters and not of the whole cell.
  shellDlg.lfHeight = -11;
  HFONT font = CreateFontIndirectW(&shellDlg);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  EXPECT_EQ(GetDlgItemTextWidth(window, 7, u"Yes"), 3 * 6);
  EXPECT_EQ(GetDlgItemTextWidth(window, 99, u"Yes"), 3 * 6)
      << "no such item: the message font (Segoe UI, -12)";
  DeleteObject(font);
}

TEST_F(Dialog, TheRegionAndItsFlags) {
  struct Case {
    const char* what;
    bool selected;
    EREGION selection;
    uint16_t wholeMeasures, allStaves, noSelection;
  };
  // The whole document runs over staves 1 to 4 of staff list 0 and measures 1 to 12, to the very
  // end of the last measure.
  const EREGION whole{0, 1, 1, 0, 0, 4, 12, 0x7FFFFFFF};
  // Without a selection the whole region is used and every flag is set. A selection that ends at
  // 100 within its last measure still counts as whole measures here. The last case covers staves 1
  // to 4 as well, but of list 2, so it is not all staves.
  const Case cases[] = {
      {"no selection", false, {}, 1, 1, 1},
      {"every measure of two staves", true, {0, 2, 1, 0, 0, 3, 12, 100}, 1, 0, 0},
      {"some measures of every staff", true, {0, 1, 3, 0, 0, 4, 5, 100}, 0, 1, 0},
      {"every staff of another staff list", true, {2, 1, 1, 0, 2, 4, 12, 100}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    Plugin plugin;
    // SetRegion takes pointers to regions that are not const, so each case hands over copies and
    // keeps the table and the whole region as they are.
    EREGION selection = c.selection;
    EREGION wholeRegion = whole;
    plugin.SetRegion(c.selected ? &selection : nullptr, &wholeRegion);
    EXPECT_EQ(plugin.WholeMeasureRange(), c.wholeMeasures) << c.what;
    EXPECT_EQ(plugin.AllStaves(), c.allStaves) << c.what;
    EXPECT_EQ(plugin.NoSelection(), c.noSelection) << c.what;
    const uint16_t start = plugin.Region().startMeas;  // packed fields are read, not bound
    const uint16_t expected = c.selected ? c.selection.startMeas : whole.startMeas;
    EXPECT_EQ(start, expected) << c.what;
  }
}

TEST_F(Dialog, PlugInStrings) {
  Plugin plugin;
  char16_t text[8];
  std::fill(text, text + 8, u'?');
  plugin.GetString(text, 4, 0);
  // Comparing four units, the zero included, shows that the cut name is terminated inside the
  // capacity: of "Plug-in" three units remain.
  EXPECT_EQ(std::u16string(text, 4), std::u16string(u"Plu\0", 4)) << "at most capacity - 1 units";
  plugin.GetString(text, 8, 20002);
  EXPECT_EQ(std::u16string(text), u"No");
  text[0] = u'x';
  plugin.GetString(text, 0, 0);
  EXPECT_EQ(text[0], u'x') << "no room: untouched";
}

}  // namespace
