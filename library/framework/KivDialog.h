// KivDialog: a window of a plug-in, run by the host (FX_Dialog) from a dialog template of the plug-in's
// resources with the library's dialog procedure, which turns window messages into the virtual operations
// below. A dialog keeps a title (with an optional version suffix), remembers its screen position in the
// settings store (record "WPOS" in the section named by its dialog name) and may run the host's 100 ms timer,
// which reports changes of the current document and ticks.
//
// A modal run (run flag bit 0) returns when the dialog has closed; a modeless window stays open. Once the
// dialog has ended (Close), the object may be gone: an operation that closes the dialog sets the handled
// flag of OnCommand, and nothing touches the object after that.
#pragma once

#include <cstdint>

#include "platform/windows.h"

class Kiv;

class KivDialog {
 public:
  static constexpr uint32_t kTitleUnits = 256;
  static constexpr uint32_t kNameUnits = 256;
  static constexpr uint32_t kSuffixUnits = 64;
  static constexpr uint32_t kVersionUnits = 61;
  static constexpr int16_t kNoPosition = -32768;
  static constexpr uint16_t kHostTimer = 1;
  static constexpr uint32_t kHostTimerMilliseconds = 100;

  // The dialog of `resourceId` belonging to `owner` (may be none). `dialogName` names the section of its
  // window position; a title (none: the template's caption) and a version text ("1.2" shows " v1.2" after
  // the title) are optional.
  KivDialog(Kiv* owner, uint16_t resourceId, const char16_t* dialogName, const char16_t* title = nullptr,
            const char16_t* version = nullptr);
  KivDialog(const KivDialog&) = delete;
  KivDialog& operator=(const KivDialog&) = delete;

  // 1.
  virtual ~KivDialog();
  // 2. Ends the window (FX_EndDialog).
  // Ends the window (FX_EndDialog); answers 0 when the host kept it open.
  virtual uint16_t Close(HWND window);
  // 3. Reads the "WPOS" record of the position key into the saved position; 1 when one was stored.
  virtual uint16_t LoadPosition(uint16_t keyOffset);
  // 4. The key offset of the window position (0: the resource id is the key).
  virtual uint16_t PositionKeyOffset();
  // 5. The answer to a control-colour message (a brush, or 0): kind 1 edit, 3 button, 6 static.
  virtual INT_PTR ControlColor(HWND window, uint16_t controlId, HDC dc, uint32_t kind);
  // 6. Run flags added to those of a run.
  virtual uint16_t RunFlags(HWND parent, uint16_t flags);
  // 7. Sets the controls when the dialog opens; 0 leaves the dialog not ready.
  virtual uint16_t OnInitializeWindow(HWND window);
  // 8, 9. Before and after OnInitializeWindow.
  virtual void OnPreInitializeWindow(HWND window);
  virtual void OnPostInitializeWindow(HWND window);
  // 10.
  virtual uint16_t OnActivate(HWND window);
  // 11. A control's command (its notification is Notification()). Sets *handled to 1 when it closed the
  // dialog.
  virtual uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) = 0;
  // 12. Saves the window's position (unless minimised) and stops the host timer.
  virtual uint16_t OnDestroy(HWND window);
  // 13. The host timer ticked.
  virtual void OnTimer(HWND window);
  // 14. The current document changed between two ticks (modeless dialogs only).
  virtual void OnDocumentChanged(HWND window);
  // 15-17.
  virtual uint16_t OnPaint(HWND window);
  virtual uint16_t OnChar(HWND window);
  virtual uint16_t OnOtherMessage(HWND window, uint32_t message, WPARAM first, LPARAM second);
  // 18-20. Keep the minimised state.
  virtual uint16_t OnMinimize(HWND window);
  virtual uint16_t OnMaximize(HWND window);
  virtual uint16_t OnRestore(HWND window);
  // 21. Called during initialisation; its answer is not used.
  virtual uint16_t OnAfterInitialize();
  // 22. Copies the controls into the plug-in's settings (the base reports that it was not overridden).
  virtual uint16_t CopyDialogToConfigData(HWND window);
  // 23. The settings field behind an edit box, or none.
  virtual int32_t* EditBoxValueHolder(HWND window, uint16_t controlId);
  // 24. A control's value changed (plug-in dialogs enable or disable others here).
  virtual void OnControlChanged(HWND window, uint16_t controlId, uint32_t value);
  // 25. The value a check box with a sub-dialog takes after its sub-dialog ended with OK (here 0: typically
  // whether any option of the sub-dialog is on).
  virtual int16_t CheckBoxDialogValue(HWND window, uint16_t controlId);
  // 26. The sub-dialog that belongs to a check box (made on the heap), or none.
  virtual KivDialog* CheckBoxDialog(HWND window, uint16_t controlId, uint32_t value);
  // 27. An edit box's number (FX_GetDlgItemUser, flag 0) rounded half away from zero.
  virtual int32_t ReadEditNumber(HWND window, int16_t controlId);
  // 28. Whether a click of the control acts on the values typed into the dialog, so that each number box
  // must hold what its field takes before the dialog sees the click (TypedValuesTaken): here OK and every
  // push button but Cancel. A dialog answers 0 for its buttons that don't (one that shows another view, opens
  // a chooser or puts the document's values into the boxes).
  virtual uint16_t ActsOnTypedValues(HWND window, uint16_t controlId);
  // 29. Whether a button that acts on the typed values takes the value of this number field (a button that
  // works with some of the fields only answers 0 for the others): here every field.
  virtual uint16_t TakesField(uint16_t button, uint16_t field);

  // Sets the own title (none clears it): at most 255 units, the version suffix appended within them.
  void SetTitle(const char16_t* title);
  // Gives the window its title: the own one, or the template's caption followed by the suffix.
  void SetWindowTitle(HWND window);
  // Moves the window to the saved position when that lies on the screen (the primary one, or with several
  // monitors the virtual screen).
  void RestorePosition(HWND window);
  // Runs the dialog through the host (flag bit 0: modal, returning when it closed).
  void Run(HWND parent, uint16_t flags);
  void StartHostTimer(HWND window);
  void StopHostTimer(HWND window);
  uint16_t DispatchCommand(HWND window, uint16_t controlId, uint16_t notification);

  // The dialog procedure handed to FX_Dialog.
  static INT_PTR DialogProc(HWND window, uint32_t message, WPARAM first, LPARAM second, void* dialog);
  // Whether each number box of the dialog that the button takes (TakesField), shown and enabled, holds what
  // its field takes; when one doesn't, the user is told which and what it takes (KivEditNumber), and the
  // answer is false. Each button that acts on the typed values (ActsOnTypedValues) is checked so before the
  // dialog's OnCommand sees it, and the Save Settings button before it saves (RunSaveSettingsDialog).
  bool TypedValuesTaken(HWND window, uint16_t button);
  // Sets the text of item 3 (the message item of the library's dialogs), or of the given item, from UTF-8
  // text (none: empty).
  static void SetItemTextNarrow(HWND dialog, const char* text);
  static void SetItemTextNarrow(HWND dialog, uint16_t controlId, const char* text);

  // Check boxes that the dialog toggles itself. SetCheckAndNotify sets the box (FX_SetDlgItemVal, flag 1)
  // and tells OnControlChanged, for a cleared box only when asked to. RunCheckBoxDialog takes the state the
  // user asked for: cleared, the box is cleared; checked, the box's options sub-dialog (CheckBoxDialog)
  // runs modally, placed 10 right of and 30 below this window's top-left corner unless it has a stored
  // position, and the box takes CheckBoxDialogValue when the sub-dialog ended with OK (notifying
  // OnControlChanged for a checked box), or is cleared when it was cancelled. Without a sub-dialog an error
  // that it left pending is reported and the box stays as it was.
  void SetCheckAndNotify(HWND window, uint16_t controlId, uint32_t value, uint16_t notifyWhenCleared);
  // The user edited a number box: its number (ReadEditNumber) goes into the field EditBoxValueHolder names.
  // Answers 1 when the number changed and is not 0 (or zero is allowed), else 0 (also without a field);
  // on 1 a companion check box (other than 0) is ticked and OnControlChanged told so.
  uint16_t CommitEditValue(HWND window, uint16_t editId, uint16_t companionId, uint16_t zeroAllowed);
  void RunCheckBoxDialog(HWND window, uint16_t controlId, uint32_t value);

  // The window's "Save Settings..." button: the owner's settings as the window shows them are offered to the
  // Save Settings dialog (KivSaveSettingsDlg, placed 10 right of and 30 below this window unless it has a
  // stored position); after OK the owner runs from the saved setting chosen there. The owner's settings are
  // as before afterwards. Either check box of the dialog may be hidden.
  void RunSaveSettingsDialog(HWND window, uint16_t hideSkipBox = 0, uint16_t hideSubmenuBox = 0);

  // Whether the dialog ended with OK: cleared when it starts to run, set by Accept (which also closes it).
  uint16_t Accepted() const { return accepted_; }
  void Accept(HWND window);

  Kiv* Owner() const { return owner_; }
  uint16_t ResourceId() const { return resourceId_; }
  HWND Window() const { return window_; }
  uint16_t IsReady() const { return ready_; }
  uint16_t IsInCommand() const { return inCommand_; }
  uint16_t IsMinimised() const { return minimised_; }
  uint16_t CurrentRunFlags() const { return runFlags_; }
  uint64_t CommandId() const { return commandId_; }
  uint64_t Notification() const { return notification_; }
  uint16_t HostTimerId() const { return hostTimerId_; }
  uint16_t DocumentStamp() const { return documentStamp_; }
  uint16_t HasTitle() const { return titleSet_; }
  const char16_t* Title() const { return title_; }
  const char16_t* Suffix() const { return suffix_; }
  const char16_t* DialogName() const { return dialogName_; }
  int16_t SavedX() const { return savedX_; }
  int16_t SavedY() const { return savedY_; }
  void SetSavedPosition(int16_t x, int16_t y) {
    savedX_ = x;
    savedY_ = y;
  }
  // The "WPOS" index of a key offset: the resource id, or (resource id + offset - 10000) as u16.
  uint16_t PositionKey(uint16_t keyOffset) const;

 protected:
  Kiv* owner_;
  uint16_t resourceId_;
  uint16_t titleSet_ = 0;
  char16_t title_[kTitleUnits] = {};
  uint64_t commandId_ = 0;
  uint64_t notification_ = 0;
  uint16_t runFlags_ = 0;
  uint16_t ready_ = 0;
  uint16_t repositionPending_ = 0;
  uint16_t minimised_ = 0;
  HWND window_ = nullptr;
  uint16_t hostTimerId_ = 0;
  char16_t dialogName_[kNameUnits] = {};
  uint16_t documentStamp_ = 0;
  uint16_t inCommand_ = 0;
  uint16_t hasSuffix_ = 0;
  char16_t suffix_[kSuffixUnits] = {};
  int16_t savedX_ = kNoPosition;
  int16_t savedY_ = kNoPosition;
  uint16_t accepted_ = 0;
  // Whether each message to the window keeps its number boxes' readings and the document's last measure for
  // the message (KivEditNumber::MessageReadings): set by a window whose messages insert or delete no measures.
  uint16_t keepsReadings_ = 0;
};
