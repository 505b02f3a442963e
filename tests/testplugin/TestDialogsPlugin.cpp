// A plug-in that runs the library's dialogs, for the tests to drive as a user would. Its items (an item
// reports what happened in an alert: "answer 6", "box 1 radio 2 distance 360 choice 3" ...):
//   0  asks the Yes/No question "Process all 3 open documents?" that the user may switch off
//   1  asks the OK/Cancel question "The selection will be cleared. Continue?"
//   2  shows the message "Done." (OK only)
//   3  reports the remembered answer of question 0 ("remembered 6", or "not remembered")
//   4  Options...: the options plug-in (a Kiv with its configuration in the settings store); index 11 and
//      beyond are its saved settings
//   5  Monitor...: a modeless window that counts the host timer's ticks and the document's changes
//   6  Find Expression...: the host's expression selection dialog ("found 2 item 7")
//   7  Scope: a Kiv that asks its scope questions and reports "ran all 1"
//   8  Ask Again: deletes the remembered answers of the scope questions
//   9  Odd Question: a question of an unknown type (the library reports "Invalid Alert Type.")
//  10  Rewrite Saved Settings: as the Save Settings dialog does, so that saved-setting items need a restart
#include <cstdio>
#include <cstring>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/Kiv.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivDialog.h"
#include "library/framework/KivDialogItems.h"
#include "library/framework/KivHostSelectionDialog.h"
#include "library/framework/KivPlugInEntries.h"
#include "library/framework/KivSavedSettings.h"
#include "tests/testplugin/TestDialogsPlugin.h"
#include "tests/testplugin/TestPlugInItems.h"
#include "tests/testplugin/kivtest_dialogs_ids.h"

namespace {

using namespace kivtest;

constexpr int16_t kLastCommand = kFirstSavedSetting - 1;

// ---- The options plug-in and its dialog ----

class OptionsDialog : public KivDialog {
 public:
  OptionsDialog(Kiv* owner, OptionsConfig* config, const char16_t* title)
      : KivDialog(owner, KIVDLG_OPTIONS, u"Kiv Test Options", title, u"1.2"), config_(config) {}
  bool Accepted() const { return accepted_; }

  uint16_t OnInitializeWindow(HWND window) override {
    FX_SetDlgItemVal(window, KIVDLG_OPTIONS_BOX, 1, config_->box);
    FX_SetDlgItemVal(window, KIVDLG_OPTIONS_RADIO_FIRST + config_->radio, 2, 1);
    FX_SetDlgItemUser(window, KIVDLG_OPTIONS_DISTANCE, 0, config_->distance);
    AddResourceStringsToCombo(window, KIVDLG_OPTIONS_CHOICE, 3, KIVDLG_STR_FRUIT_FIRST);
    FX_SetDlgCntlVal(window, KIVDLG_OPTIONS_CHOICE, 0, config_->choice);
    return 1;
  }

  uint16_t OnCommand(HWND window, uint16_t control, uint8_t* handled) override {
    switch (control) {
      case IDOK:
        CopyDialogToConfigData(window);
        accepted_ = true;
        Close(window);
        *handled = 1;
        break;
      case IDCANCEL:
        Close(window);
        *handled = 1;
        break;
      case KIVDLG_OPTIONS_REMOVE:
        RemoveComboItem(window, KIVDLG_OPTIONS_CHOICE, FX_GetDlgCntlVal(window, KIVDLG_OPTIONS_CHOICE, 0, 0));
        break;
      case KIVDLG_OPTIONS_HIDE: {
        const uint16_t hide = static_cast<uint16_t>(FX_GetDlgItemVal(window, KIVDLG_OPTIONS_HIDE, 1));
        ShowDlgItemWithText(window, KIVDLG_OPTIONS_HIDDEN, hide ? -1 : KIVDLG_STR_SHOWN, hide);
        break;
      }
      case KIVDLG_OPTIONS_GROW: {
        RECT client{};
        GetClientRect(window, &client);
        SetWindowClientSize(window, client.right + 60, client.bottom + 30);
        MoveDlgItem(window, IDCANCEL, -1, 300, 1);  // keeps its right edge: wider
        SizeDlgItem(window, IDOK, 30, -1);          // taller
        ShiftDlgItemTop(window, KIVDLG_OPTIONS_GROW, 5, 2);
        break;
      }
      default:
        break;
    }
    return 1;
  }

  // The distance box turns grey while it holds no number.
  INT_PTR ControlColor(HWND window, uint16_t control, HDC, uint32_t kind) override {
    double value = 0;
    if (control != KIVDLG_OPTIONS_DISTANCE || kind != 1 || FX_GetDlgItemUser(window, control, 1, &value))
      return 0;
    return reinterpret_cast<INT_PTR>(GetStockObject(LTGRAY_BRUSH));
  }

  uint16_t CopyDialogToConfigData(HWND window) override {
    config_->box = static_cast<uint16_t>(FX_GetDlgItemVal(window, KIVDLG_OPTIONS_BOX, 1));
    for (uint16_t i = 0; i < 3; ++i)
      if (FX_GetDlgItemVal(window, KIVDLG_OPTIONS_RADIO_FIRST + i, 2)) config_->radio = i;
    config_->distance = ReadEditNumber(window, KIVDLG_OPTIONS_DISTANCE);
    config_->choice = static_cast<uint16_t>(FX_GetDlgCntlVal(window, KIVDLG_OPTIONS_CHOICE, 0, 0));
    return 1;
  }

 private:
  OptionsConfig* config_;
  bool accepted_ = false;
};

class Options : public Kiv {
 public:
  Options(HWND host, uint16_t index) : Kiv(host, KIVDLG_STR_OPTIONS_NAME, index) {}
  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  const char16_t* Name() override {
    name_.SetSize(0);
    name_.AppendResourceString(KIVDLG_STR_OPTIONS_NAME);
    return name_.Text();
  }
  int16_t LastCommandIndex() override { return kLastCommand; }
  void LoadConfig() override {
    if (!ReadStoredSettings(Name(), &config_, sizeof config_)) config_ = OptionsConfig{1, 0, 144, 1, 0};
  }
  void SaveConfig() override { WriteStoredSettings(); }
  uint16_t PrepareRun(EREGION*, EREGION*) override {
    if (IsQuickRun()) return 1;
    char16_t title[128];
    OptionsDialog dialog(this, &config_, GetString(title, 128, 0));
    dialog.Run(HostWindow(), 1);
    if (ModalCounter() != 0) ShowAlertMessage("the modal counter stayed raised");
    return dialog.Accepted() ? 1 : 0;
  }
  uint16_t DoPlugIn(EREGION*, EREGION*) override {
    return ShowAlertMessage("command %d box %u radio %u distance %d choice %u", CommandIndex(), config_.box,
                            config_.radio, config_.distance, config_.choice);
  }

 private:
  OptionsConfig config_{};
  KivVarStringUtf16 name_;
};

// ---- The monitor window ----

class Monitor : public KivDialog {
 public:
  Monitor() : KivDialog(nullptr, KIVDLG_MONITOR, u"Kiv Test Monitor", nullptr, u"2.0") {}
  static bool open;

  uint16_t OnInitializeWindow(HWND window) override {
    open = true;
    StartHostTimer(window);
    Show(window);
    return 1;
  }
  void OnTimer(HWND window) override {
    ++ticks_;
    Show(window);
  }
  void OnDocumentChanged(HWND) override { ++changes_; }
  uint16_t OnCommand(HWND window, uint16_t control, uint8_t* handled) override {
    if (control == IDCANCEL) {
      Close(window);
      *handled = 1;
    }
    return 1;
  }
  uint16_t OnDestroy(HWND window) override {
    KivDialog::OnDestroy(window);
    open = false;
    delete this;
    return 1;
  }

 private:
  void Show(HWND window) {
    char text[64];
    std::snprintf(text, sizeof text, "%d ticks, %d changes", ticks_, changes_);
    SetItemTextNarrow(window, text);
  }
  int ticks_ = 0;
  int changes_ = 0;
};

bool Monitor::open = false;

// ---- The scope questions ----

class Scope : public Kiv {
 public:
  Scope(HWND host, uint16_t index) : Kiv(host, KIVDLG_STR_OPTIONS_NAME, index) {}
  uint32_t ConfigSize() override { return 0; }
  void* ConfigData() override { return nullptr; }
  const char16_t* Name() override { return u"Scope"; }
  int16_t LastCommandIndex() override { return kLastCommand; }
  uint16_t WholeDocumentPromptId() override { return KIVDLG_STR_WHOLE_DOCUMENT; }
  uint16_t AllDocumentsPromptId() override { return KIVDLG_STR_ALL_DOCUMENTS; }
  uint16_t SelectionAllDocumentsPromptId() override { return KIVDLG_STR_SELECTION_ALL_DOCUMENTS; }
  uint16_t DoPlugIn(EREGION*, EREGION*) override {
    return ShowAlertMessage("ran all %u", AllOpenDocuments());
  }
};

uint16_t Report(uint16_t answer) {
  return ShowAlertMessage("answer %u", answer);
}

class DialogsPlugIn : public TestPlugInItems {
 public:
  DialogsPlugIn() : TestPlugInItems(KIVDLG_STR_ITEM_FIRST, kFirstSavedSetting, KIVDLG_STR_DESCRIPTION) {}

 protected:
  uint16_t RunCommand(HWND host, uint16_t index, EREGION* selection, EREGION* whole) override {
    switch (index) {
      case kQuestion:
        return Report(ShowDontShowAgainAlert(nullptr, host, KivAlert::kYesNo, KIVDLG_STR_QUESTION, 3));
      case kConfirmation:
        return Report(ShowDontShowAgainAlert(nullptr, host, KivAlert::kOkCancel, KIVDLG_STR_CONFIRM));
      case kMessage:
        return Report(ShowDontShowAgainAlert(nullptr, host, KivAlert::kMessage, KIVDLG_STR_NOTE));
      case kRememberedAnswer: {
        uint16_t answer = 0;
        return GetDontShowAgainAnswer(nullptr, KivAlert::kYesNo, KIVDLG_STR_QUESTION, &answer)
                   ? ShowAlertMessage("remembered %u", answer)
                   : ShowAlertMessage("not remembered");
      }
      case kMonitor:
        if (!Monitor::open) (new Monitor())->Run(host, 0);
        return 1;
      case kFindExpression: {
        uint16_t item = 0;
        const uint16_t found = RunHostSelectionDialog(host, 5, &item, nullptr, KIVDLG_STR_FIND_PROMPT);
        return ShowAlertMessage("found %u item %u", found, item);
      }
      case kScope:
        return KivRunOnStack<Scope>(host, index, selection, whole);
      case kAskAgain: {
        Scope scope(host, index);
        scope.ResetDontShowAgain();
        return 1;
      }
      case kOddQuestion:
        return Report(ShowDontShowAgainAlert(nullptr, host, 3, KIVDLG_STR_NOTE));
      case kRewriteSavedSettings:
        KivSetSavedSettingsRestartNeeded();
        return 1;
      default:  // kOptions, and the saved settings of the options plug-in
        return KivRunOnStack<Options>(host, index, selection, whole);
    }
  }
};

}  // namespace

KivPlugInEntries& KivThePlugIn() {
  static DialogsPlugIn plugIn;
  return plugIn;
}
