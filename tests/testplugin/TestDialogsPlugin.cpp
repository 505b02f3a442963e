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
#include "library/framework/KivEntryPoints.h"
#include "library/framework/KivHostSelectionDialog.h"
#include "library/framework/KivMenuItem.h"
#include "library/framework/KivSavedSettings.h"
#include "tests/testplugin/kivtest_dialogs_ids.h"

namespace {

constexpr int16_t kItemCount = 11;
constexpr int16_t kLastCommand = kItemCount - 1;

// ---- The options plug-in and its dialog ----

struct OptionsConfig {
  uint16_t box;
  uint16_t radio;
  int32_t distance;  // EVPU
  uint16_t choice;   // 1-based entry of the combo box
  uint16_t reserved;
};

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

}  // namespace

extern const KivStartupJob KivPlugInStartupJob = nullptr;

KIV_EXPORT uint16_t FinaleExtensionEnumerate_UTF16(HWND, int16_t index, MenuItemRecord* item) {
  if (index < 0 || index >= kItemCount) return 0;
  KivFillMenuItem(item, KivVarStringUtf16(KIVDLG_STR_ITEM_FIRST + static_cast<uint32_t>(index)).Text(),
                  KivVarStringUtf16(KIVDLG_STR_DESCRIPTION).Text(), 0);
  return 1;
}

KIV_EXPORT uint16_t FinaleExtensionGetMenuStatus(uint16_t) {
  return 1;
}

KIV_EXPORT uint16_t FinaleExtensionInvoke(HWND host, uint16_t index, EREGION* selection, EREGION* whole) {
  uint16_t result = 0;
  switch (index) {
    case 0:
      result = Report(ShowDontShowAgainAlert(nullptr, host, KivAlert::kYesNo, KIVDLG_STR_QUESTION, 3));
      break;
    case 1:
      result = Report(ShowDontShowAgainAlert(nullptr, host, KivAlert::kOkCancel, KIVDLG_STR_CONFIRM));
      break;
    case 2:
      result = Report(ShowDontShowAgainAlert(nullptr, host, KivAlert::kMessage, KIVDLG_STR_NOTE));
      break;
    case 3: {
      uint16_t answer = 0;
      result = GetDontShowAgainAnswer(nullptr, KivAlert::kYesNo, KIVDLG_STR_QUESTION, &answer)
                   ? ShowAlertMessage("remembered %u", answer)
                   : ShowAlertMessage("not remembered");
      break;
    }
    case 5:
      if (!Monitor::open) (new Monitor())->Run(host, 0);
      result = 1;
      break;
    case 6: {
      uint16_t item = 0;
      const uint16_t found = RunHostSelectionDialog(host, 5, &item, nullptr, KIVDLG_STR_FIND_PROMPT);
      result = ShowAlertMessage("found %u item %u", found, item);
      break;
    }
    case 7: {
      Scope scope(host, index);
      result = scope.Run(selection, whole);
      break;
    }
    case 8: {
      Scope scope(host, index);
      scope.ResetDontShowAgain();
      result = 1;
      break;
    }
    case 9:
      result = Report(ShowDontShowAgainAlert(nullptr, host, 3, KIVDLG_STR_NOTE));
      break;
    case 10:
      KivSetSavedSettingsRestartNeeded();
      result = 1;
      break;
    default: {  // 4, and the saved settings of the options plug-in
      Options options(host, index);
      result = options.Run(selection, whole);
      break;
    }
  }
  KivException::ReportPending();
  return result;
}
