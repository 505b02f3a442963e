// The dialogs that plug-ins run through the host (FX_Dialog): each is built by Windows from the plug-in's
// own dialog template (CreateDialogParamW, in the current language) and its window messages go to the
// plug-in's dialog procedure with the dialog object. A modal run (run flag bit 0) ends when the plug-in ends
// the dialog (FX_EndDialog); a modeless one stays open until it is ended or closed.
//
// The user is scripted (User::OnDialog): when a modal dialog opens, the host plays the script queued for its
// resource id and then expects the dialog to have ended. A dialog without a script, or one that the script
// leaves open, is a test failure that the host reports as a violation; it is then cancelled (IDCANCEL, as
// the Escape key sends) and, when that does not end it, destroyed. A script queued for a modeless dialog is
// played from the message loop after the window opened (the next Host::Pump); a test may also act on an open
// modeless window at any time (Host::Dialogs().Open(id)).
//
// Written over platform/windows.h only, so that it also runs on Windows.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "library/host/KivFxTypes.h"

namespace standin {

class DialogUser;
class Host;
using DialogScript = std::function<void(DialogUser&)>;

// A control as the user saw it when a dialog opened.
struct ShownControl {
  int32_t id;
  std::u16string className;  // "Button", "Edit", "Static", "ComboBox", "ListBox", ...
  std::u16string text;
  bool checked;
  bool enabled;
  bool visible;
  std::vector<std::u16string> items;  // of a combo or list box
  int selected = -1;                  // the item of a combo or list box chosen (0-based), -1: none
};

// A dialog as the user saw it when it opened (after its initialisation, before the user acted).
struct ShownDialog {
  uint16_t id;
  bool modal;
  std::u16string title;
  std::vector<ShownControl> controls;
  // The control of that id, or none.
  const ShownControl* Control(int32_t id) const;
};

// The unit in which the host shows and reads measurements in dialogs (FX_Get/SetDlgItemUser).
enum class MeasurementUnit { kEvpu, kInches, kCentimeters, kPoints, kPicas, kSpaces, kMillimeters };

class HostDialogs {
 public:
  explicit HostDialogs(Host& host);
  ~HostDialogs();
  HostDialogs(const HostDialogs&) = delete;
  HostDialogs& operator=(const HostDialogs&) = delete;

  // FX_Dialog and FX_EndDialog. `module` holds the dialog template (the plug-in that called).
  void Run(HMODULE module, uint16_t resourceId, FXDialogProc proc, HWND parent, uint16_t flags, void* object);
  uint16_t End(HWND dialog);
  // Whether the window is a dialog that a plug-in runs and that has not been destroyed (the plug-in may
  // still read its items after ending it); whether it also runs (not ended); its resource id (0: none).
  bool IsDialog(HWND window) const;
  bool IsRunning(HWND window) const;
  uint16_t IdOf(HWND window) const;

  // What the user saw, oldest first.
  const std::vector<ShownDialog>& Shown() const { return shown_; }
  // The open (running, not ended) dialog of that resource id, newest first; a user to act on it. Reports a
  // violation and answers a user of no window when none is open.
  DialogUser Open(uint16_t resourceId);
  bool IsOpen(uint16_t resourceId) const;

  // Measurements in dialogs: the user's unit and its size in EVPU (288 to the inch).
  void SetMeasurementUnit(MeasurementUnit unit) { unit_ = unit; }
  MeasurementUnit Unit() const { return unit_; }
  static double EvpuPerUnit(MeasurementUnit unit);
  // How the host shows a number of the unit: at most five decimals, no trailing zeros ("12", "0.25").
  static std::u16string FormatNumber(double value);
  // Reads a number typed by the user ("12", " -1.5 ", ".5"); false when the text is no number.
  static bool ParseNumber(const std::u16string& text, double* value);

  // A look at each dialog as the user sees it (FINALE.EXE run --fit measures its texts): once it opened
  // (after its initialisation) and, for a modal one, once the user's script played, before it goes.
  using DialogCheck = std::function<void(HWND window, uint16_t resourceId)>;
  void SetCheck(DialogCheck check) { check_ = std::move(check); }
  // The open (running) dialogs, oldest first: their windows and resource ids.
  std::vector<std::pair<HWND, uint16_t>> OpenWindows() const;

  // Posts a message to every open dialog (as another program posts to the windows it finds).
  void PostToOpenDialogs(UINT message, WPARAM first, LPARAM second);

  // Plays the scripts queued for modeless dialogs that opened since (the host's message loop calls it).
  void PlayPendingScripts();
  // Destroys every open dialog (the host is quitting).
  void CloseAll();
  // Forgets the dialogs whose windows are gone and what the user saw (a long run of dialogs, a fuzz target's,
  // stays as fast as its first).
  void ForgetClosed();

 private:
  struct DialogRun;
  static INT_PTR CALLBACK HostDialogProc(HWND window, UINT message, WPARAM first, LPARAM second);
  static DialogRun* FindRun(HWND window);
  void RunModal(DialogRun& run);
  ShownDialog Snapshot(const DialogRun& run) const;

  Host& host_;
  std::list<std::unique_ptr<DialogRun>> runs_;
  int running_ = 0;  // the runs of FX_Dialog under way (a modal dialog's run holds its DialogRun)
  std::vector<ShownDialog> shown_;
  MeasurementUnit unit_ = MeasurementUnit::kInches;
  DialogCheck check_;
};

}  // namespace standin
