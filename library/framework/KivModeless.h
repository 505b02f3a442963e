// KivModeless: a plug-in that keeps a window open beside the music between commands: at once a plug-in
// object (Kiv) and its own modeless dialog (KivDialog). The plug-in's FinaleExtensionInvoke makes it on the
// heap (after looking for an open window that serves the item: FindOpenWindow, Reinvoke) and calls Run,
// which opens the window; from then on the window owns the object, which deletes itself when the window is
// destroyed (its position, the host timer and the configuration are put away first).
//
// While the window is open its host timer (StartHostTimer, started by the plug-in's window when it opens)
// polls the host every 100 ms (OnTimer), in four steps:
//   1. a host menu command that arrived through the registered message "FinaleMenuEventForVelmoraPlugins"
//      (its first parameter the command number; OnMenuEventMessage keeps the last one) goes to
//      OnSpecialHostCommand first when it is 10501, 10502 or 10503, then to OnHostMenuCommand;
//   2. a change of the set of open documents (from those open when the window opened, or at the tick before)
//      calls OnOpenDocumentsChanged;
//   3. a change of the current document calls OnCurrentDocumentChanged;
//   4. a change of the selection (RefreshRegion) calls OnSelectionChanged.
// The user runs the command from the window (OnGo): over the current document or every open document, and
// once or over the score and every linked part, each document in an undoable edit of its own (unless the
// plug-in opens its own edits), reporting an error after the run that raised it and stopping at one that
// asks to abort. A document is run whole or not at all: its edit is cancelled when a run in one of its views
// failed, was cancelled (the progress display) or stopped (StopGo), and a document the host doesn't make
// current, or a part of it whose record the host refuses, fails the run with the user told. Over the score
// and its parts, a record the views share is changed once (KivViewRun).
//
// Open windows stand in one module-wide list, newest first. A window without a stored position opens 10 to
// the right of and 10 below the window of the module opened before it, while that one is open.
#pragma once

#include <cstdint>
#include <set>

#include "library/framework/Kiv.h"
#include "library/framework/KivDialog.h"
#include "library/regions/KivRegion.h"

class KivModeless : public Kiv, public KivDialog {
 public:
  static constexpr uint32_t kFirstSpecialHostCommand = 10501;
  static constexpr uint32_t kLastSpecialHostCommand = 10503;
  static constexpr int16_t kCascade = 10;

  // The object of the item `menuIndex`: its name string id is also its dialog's resource id; the dialog
  // name names the section of its window positions; a version text ("6.10") shows after the title. With
  // ownEdits the plug-in opens its own undoable edits and Go opens none. The object enters the list of open
  // windows at once.
  KivModeless(HWND hostWindow, uint16_t menuIndex, uint16_t nameStringId, const char16_t* dialogName,
              const char16_t* version = nullptr, uint16_t ownEdits = 0);
  // Leaves the list of open windows.
  ~KivModeless() override;

  // The run of the menu item: Invoke, RefreshRegion, LoadConfig; then either the command at once (a quick
  // run of a plug-in that CanRunWithoutDialog), or the window opens (PrepareRun; titled with the active
  // saved setting's name). The object is deleted unless its window opened. Always 0.
  uint16_t Run(EREGION* selection, EREGION* wholeDocument) override;
  // Deletes the window position kept for a saved setting (its serial is the position's key offset).
  void OnDeleteSavedSetting(uint16_t serial) override;
  // Opens the window (modeless) and answers 1.
  uint16_t PrepareRun(EREGION* selection, EREGION* wholeDocument) override;

  // The stored position of the key; without one, the position of the window opened before this one (still
  // open) moved by (10, 10).
  uint16_t LoadPosition(uint16_t keyOffset) override;
  // Each saved setting keeps its own window position.
  uint16_t PositionKeyOffset() override;
  // Saves the position (unless minimised), stops the host timer, saves the configuration and deletes the
  // object.
  uint16_t OnDestroy(HWND window) override;
  // The four steps above.
  void OnTimer(HWND window) override;
  // The registered menu-event message: OnMenuEventMessage and 1; any other message 0.
  uint16_t OnOtherMessage(HWND window, uint32_t message, WPARAM first, LPARAM second) override;

  // The operations KivModeless adds, in slot order (the defaults do nothing or answer 0).
  // The item was chosen again while the window is open: brings the window to the front and gives it the
  // keyboard focus; nonzero when the window exists and took the focus.
  virtual uint16_t Reinvoke();
  virtual void OnSelectionChanged(HWND window);
  virtual void OnOpenDocumentsChanged(HWND window);
  virtual void OnCurrentDocumentChanged(HWND window);
  virtual void OnHostMenuCommand(HWND window, uint32_t command);
  // The host menu commands 10501 to 10503, before OnHostMenuCommand.
  virtual void OnSpecialHostCommand(HWND window, uint32_t command);
  // Whether a quick run needs no window.
  virtual uint16_t CanRunWithoutDialog();
  // The window's all-open-documents setting.
  virtual uint16_t AllOpenDocuments() = 0;
  // Run once per linked part (with IncludeScore: the score first), or once in the score (RunInScore).
  virtual uint16_t ProcessEachPart();
  virtual uint16_t IncludeScore();
  virtual uint16_t RunInScore();
  // 1 updates the document's layout after a successful run.
  virtual uint16_t NeedsLayoutUpdate(uint16_t document);

  // Reads the host's selection; when it differs from the one stored (another document, part or region,
  // another page-view state, or a selection that appeared or went) stores it, or an empty region of the
  // current document, and answers 1.
  uint16_t RefreshRegion();
  // The window's Go: runs the command (see above), over every open document when allDocuments is set or
  // the user agreed to it at the scope questions (Kiv::ConfirmScope). With a window, the window's controls
  // are copied into the configuration first; with closeAfter the window is closed once the command ran, or when the scope
  // questions refused to run it (handled is then set: the object is gone). A Go while one runs does nothing.
  void OnGo(HWND window, uint8_t* handled, uint16_t closeAfter, uint16_t allDocuments);
  void OnGo(uint16_t allDocuments) { OnGo(nullptr, nullptr, 0, allDocuments); }
  // Keeps a host menu command for the next tick (a later one replaces it).
  void OnMenuEventMessage(uint32_t command) { pendingMenuCommand_ = command; }

  // The list of open windows of the module, newest first.
  static KivModeless* FirstOpenWindow();
  KivModeless* NextOpenWindow() const { return nextOpen_; }
  // The open window that serves the menu item, or none.
  static KivModeless* FindOpenWindow(uint16_t menuIndex);

  uint32_t PendingMenuCommand() const { return pendingMenuCommand_; }
  const KivRegion& SelectionRegion() const { return selection_; }
  uint16_t HasSelection() const { return hasSelection_; }
  const std::set<uint16_t>& OpenDocuments() const { return openDocuments_; }
  uint16_t OwnEdits() const { return ownEdits_; }
  uint16_t IsBusy() const { return busy_; }
  // Called by a run that the user ended (a question answered No): the current document's edit is cancelled
  // and Go visits no further part or document. Nothing is reported.
  void StopGo() { goStopped_ = 1; }
  uint16_t GoStopped() const { return goStopped_; }

 private:
  struct GoState;
  // One document's part of Go; answers false when an error asked to stop.
  bool GoInDocument(GoState& go, uint16_t document);
  // One run of the command with the Kiv region in the current view; answers false when an error asked to
  // stop.
  bool RunOnce(const GoState& go, EREGION* whole, bool* changed);

  KivModeless* nextOpen_;
  uint32_t pendingMenuCommand_ = 0;
  KivRegion selection_;
  uint16_t hasSelection_ = 0;
  std::set<uint16_t> openDocuments_;
  uint16_t ownEdits_;
  uint16_t busy_ = 0;
  uint16_t goStopped_ = 0;
};
