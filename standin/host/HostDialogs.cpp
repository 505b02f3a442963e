/*
 * Runs plug-in dialogs as real windows and lets a script act as the user. Run creates each one as
 * a modeless window, even a modal one, whose modality RunModal imitates by disabling the parent,
 * playing the script and destroying the window before it returns. Each dialog has a DialogRun in
 * runs_, bound to its window at WM_INITDIALOG; HostDialogProc and the queries then find it by
 * window handle. Ending and destruction are tracked apart, since an ended modal dialog keeps its
 * window until RunModal is done.
 */
#include "standin/host/HostDialogs.h"

#include <cmath>
#include <cstdio>

#include "standin/host/DialogUser.h"
#include "standin/host/Host.h"
#include "standin/host/MessageLoop.h"

namespace standin {

// One dialog from creation until it is forgotten. Windows receives its address as the creation
// parameter, so it must not move; runs_ therefore holds it by pointer. `window` stays null until
// WM_INITDIALOG arrives, and pendingScript is filled only for modeless dialogs.
struct HostDialogs::DialogRun {
  uint16_t id = 0;
  FXDialogProc proc = nullptr;
  void* object = nullptr;
  bool modal = false;
  HWND parent = nullptr;
  HWND window = nullptr;
  bool ended = false;      // the plug-in ended it (FX_EndDialog)
  bool destroyed = false;  // its window is gone
  DialogScript pendingScript;
};

namespace {

std::u16string WindowText(HWND window) {
  // The extra character leaves room for the terminator. The reported length can exceed the real
  // one, so the text is cut to the count actually copied.
  const int length = GetWindowTextLengthW(window);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int copied = GetWindowTextW(window, KivWide(text.data()), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

std::u16string ClassOf(HWND window) {
  // The zeroed buffer makes a failed call yield an empty name; longer names are cut to 63
  // characters.
  char16_t name[64] = {};
  GetClassNameW(window, KivWide(name), 64);
  return name;
}

std::string Describe(uint16_t id) {
  return "dialog " + std::to_string(id);
}

}  // namespace

// Controls can share an id, as static texts often do; the first in the window's child order is
// returned.
const ShownControl* ShownDialog::Control(int32_t id) const {
  for (const ShownControl& control : controls)
    if (control.id == id) return &control;
  return nullptr;
}

HostDialogs::HostDialogs(Host& host) : host_(host) {}
HostDialogs::~HostDialogs() = default;

// Static, because the window callback has no object to start from and must go through the current
// host. Destroyed runs are skipped, since Windows may give their handle to a new window.
HostDialogs::DialogRun* HostDialogs::FindRun(HWND window) {
  if (!window || !Host::Exists()) return nullptr;
  for (const auto& run : Host::Current().Dialogs().runs_)
    if (run->window == window && !run->destroyed) return run.get();
  return nullptr;
}

INT_PTR CALLBACK HostDialogs::HostDialogProc(HWND window, UINT message, WPARAM first, LPARAM second) {
  if (message == WM_INITDIALOG) {
    DialogRun* run = reinterpret_cast<DialogRun*>(second);
    // Set before the plug-in's procedure runs, so that host calls it makes for this window already
    // find the run. The procedure gets its own object as the last parameter in place of the run.
    run->window = window;
    return run->proc(window, message, first, reinterpret_cast<LPARAM>(run->object), run->object);
  }
  DialogRun* run = FindRun(window);
  // Messages sent before WM_INITDIALOG or after WM_DESTROY match no run; FALSE leaves them to the
  // default handling.
  if (!run) return FALSE;
  if (message == WM_DESTROY) {
    run->destroyed = true;
    return run->proc(window, message, first, second, run->object);
  }
  // An ended modal dialog is out of its loop: nothing reaches it any more but its destruction.
  if (run->ended && run->modal) return FALSE;
  return run->proc(window, message, first, second, run->object);
}

void HostDialogs::Run(HMODULE module, uint16_t resourceId, FXDialogProc proc, HWND parent, uint16_t flags,
                      void* object) {
  if (!proc) return;
  if (!module) {
    host_.Violation("FX_Dialog: the dialog procedure is in no loaded module");
    return;
  }
  // Outside every other run, no one holds a destroyed dialog's run any more: forgetting them keeps each
  // search of the runs as short as the dialogs open, however many came and went before.
  if (running_ == 0) runs_.remove_if([](const std::unique_ptr<DialogRun>& run) { return run->destroyed; });
  // The destructor lowers the depth on every way out. While a modal dialog is up the depth stays
  // above 0, so a dialog opened from within it can't free the run that the outer call still uses.
  struct Running {
    int& depth;
    explicit Running(int& d) : depth(d) { ++depth; }
    ~Running() { --depth; }
  } running(running_);
  // The run must exist before the window does, because WM_INITDIALOG arrives inside
  // CreateDialogParamW and carries its address.
  runs_.push_back(std::make_unique<DialogRun>());
  DialogRun& run = *runs_.back();
  run.id = resourceId;
  run.proc = proc;
  run.object = object;
  run.modal = (flags & 1) != 0;
  run.parent = parent;
  HWND window = CreateDialogParamW(reinterpret_cast<HINSTANCE>(module), MAKEINTRESOURCEW(resourceId), parent,
                                   HostDialogProc, reinterpret_cast<LPARAM>(&run));
  if (!window) {
    // If `window` was set, the dialog did open and was destroyed during its initialisation, so the
    // template isn't to blame and nothing is reported.
    if (!run.window)
      host_.Violation("FX_Dialog: " + Describe(resourceId) + " is not in the plug-in's resources");
    run.destroyed = true;
    return;
  }
  // The plug-in may already have ended the dialog during initialisation; such a dialog is never
  // shown.
  if (!run.ended) ShowWindow(window, SW_SHOW);
  // The snapshot follows ShowWindow because IsWindowVisible is false for every control of a hidden
  // window.
  if (!run.destroyed) shown_.push_back(Snapshot(run));
  if (check_ && !run.destroyed) check_(window, run.id);
  if (run.modal)
    RunModal(run);
  else if (!run.destroyed)
    run.pendingScript = host_.TheUser().TakeDialogScript(resourceId);
}

void HostDialogs::RunModal(DialogRun& run) {
  const HWND window = run.window;
  // Only a parent that was enabled is disabled and later restored, so a nested dialog doesn't
  // enable a window that an outer one had disabled.
  const bool parentWasEnabled = run.parent && IsWindowEnabled(run.parent);
  if (parentWasEnabled) EnableWindow(run.parent, FALSE);

  // The script is taken from the queue even if the dialog has already ended, though it is then not
  // played.
  DialogScript script = host_.TheUser().TakeDialogScript(run.id);
  if (!script) {
    host_.Violation(Describe(run.id) + " opened, but the user has no script for it");
  } else if (!run.ended && !run.destroyed) {
    DialogUser user(host_, window, run.id);
    script(user);
  }
  // The script may have caused posted messages that end the dialog, so they are delivered before
  // its state is judged.
  DrainPostedMessages();
  if (check_ && script && !run.destroyed) check_(window, run.id);
  if (!run.ended && !run.destroyed) {
    if (script) host_.Violation(Describe(run.id) + ": the user's script left it open");
    // Sent in the form of a click on the Cancel button: its id and BN_CLICKED in the first
    // parameter, its handle in the second.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
    DrainPostedMessages();
    if (!run.ended && !run.destroyed)
      host_.Violation(Describe(run.id) + " did not end when it was cancelled");
  }
  // The owner takes input again before the dialog goes, so that Windows gives it the activation and the
  // focus back (a disabled owner can't take them, and the focus would be lost).
  if (parentWasEnabled && IsWindow(run.parent)) EnableWindow(run.parent, TRUE);
  if (!run.destroyed) DestroyWindow(window);
}

uint16_t HostDialogs::End(HWND dialog) {
  if (!dialog) return 0;
  DialogRun* run = FindRun(dialog);
  if (!run) {
    host_.Violation("FX_EndDialog: the window is no open dialog");
    return 0;
  }
  // Ending a dialog twice is accepted, and the second call does nothing.
  if (run->ended) return 1;
  run->ended = true;
  // A modal window is only marked here and goes when RunModal finishes; a modeless one has no such
  // loop, so it is destroyed at once.
  if (!run->modal) DestroyWindow(dialog);
  return 1;
}

bool HostDialogs::IsDialog(HWND window) const {
  return FindRun(window) != nullptr;
}

bool HostDialogs::IsRunning(HWND window) const {
  const DialogRun* run = FindRun(window);
  return run && !run->ended;
}

uint16_t HostDialogs::IdOf(HWND window) const {
  const DialogRun* run = FindRun(window);
  return run ? run->id : 0;
}

DialogUser HostDialogs::Open(uint16_t resourceId) {
  for (auto it = runs_.rbegin(); it != runs_.rend(); ++it) {
    if ((*it)->id == resourceId && !(*it)->ended && !(*it)->destroyed)
      return DialogUser(host_, (*it)->window, resourceId);
  }
  host_.Violation(Describe(resourceId) + " is not open");
  return DialogUser(host_, nullptr, resourceId);
}

bool HostDialogs::IsOpen(uint16_t resourceId) const {
  for (const auto& run : runs_)
    if (run->id == resourceId && !run->ended && !run->destroyed) return true;
  return false;
}

std::vector<std::pair<HWND, uint16_t>> HostDialogs::OpenWindows() const {
  std::vector<std::pair<HWND, uint16_t>> open;
  for (const auto& run : runs_)
    if (run->window && !run->ended && !run->destroyed) open.emplace_back(run->window, run->id);
  return open;
}

// Posting only queues the message, so no dialog procedure runs and runs_ doesn't change during the
// loop.
void HostDialogs::PostToOpenDialogs(UINT message, WPARAM first, LPARAM second) {
  for (const auto& run : runs_)
    if (run->window && !run->ended && !run->destroyed) PostMessageW(run->window, message, first, second);
}

// Unlike Run, this frees destroyed runs without looking at running_, so it belongs outside any
// Run, which still reads its DialogRun after the window has gone.
void HostDialogs::ForgetClosed() {
  runs_.remove_if([](const std::unique_ptr<DialogRun>& run) { return run->destroyed; });
  shown_.clear();
}

void HostDialogs::PlayPendingScripts() {
  for (const auto& run : runs_) {
    if (!run->pendingScript || run->ended || run->destroyed) continue;
    // The script is moved out and the slot emptied before it plays, so a message loop entered from
    // the script doesn't play it again.
    DialogScript script = std::move(run->pendingScript);
    run->pendingScript = nullptr;
    DialogUser user(host_, run->window, run->id);
    script(user);
  }
}

// Destroying a window also destroys those it owns. Their WM_DESTROY marks their runs, so the loop
// skips them when it reaches them.
void HostDialogs::CloseAll() {
  for (const auto& run : runs_)
    if (!run->destroyed && run->window) DestroyWindow(run->window);
}

ShownDialog HostDialogs::Snapshot(const DialogRun& run) const {
  ShownDialog shown{run.id, run.modal, WindowText(run.window), {}};
  for (HWND child = GetWindow(run.window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    ShownControl control{GetDlgCtrlID(child),
                         ClassOf(child),
                         WindowText(child),
                         SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED,
                         IsWindowEnabled(child) != FALSE,
                         IsWindowVisible(child) != FALSE,
                         {}};
    DialogUser reader(host_, run.window, run.id);
    control.items = reader.Items(control.id);
    // An empty list keeps the default selection of -1.
    if (!control.items.empty()) control.selected = reader.Selected(control.id);
    shown.controls.push_back(std::move(control));
  }
  return shown;
}

// Sizes follow from 288 to the inch: a point is 288 / 72 = 4, a pica is 12 points or 48, and a
// centimetre is 288 / 2.54, about 113.39. A value outside the enum counts as 1.
double HostDialogs::EvpuPerUnit(MeasurementUnit unit) {
  switch (unit) {
    case MeasurementUnit::kEvpu:
      return 1.0;
    case MeasurementUnit::kInches:
      return 288.0;
    case MeasurementUnit::kCentimeters:
      return 288.0 / 2.54;
    case MeasurementUnit::kPoints:
      return 4.0;
    case MeasurementUnit::kPicas:
      return 48.0;
    case MeasurementUnit::kSpaces:
      return 24.0;
    case MeasurementUnit::kMillimeters:
      return 28.8 / 2.54;
  }
  return 1.0;
}

std::u16string HostDialogs::FormatNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.5f", value);
  std::string shown = text;
  // Zeros are trimmed only after a decimal point: 12.00000 becomes "12." and then "12", and
  // 0.25000 becomes "0.25".
  if (shown.find('.') != std::string::npos) {
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
  }
  // A tiny negative such as -0.000001 prints as -0.00000 and is trimmed to "-0", which is shown as
  // plain zero.
  if (shown == "-0") shown = "0";
  return std::u16string(shown.begin(), shown.end());
}

// Reads an optional sign, digits and at most one point, with spaces allowed only around the whole.
// "1.25" builds up as 1, then 2 * 0.1, then 5 * 0.01, and "5." gives 5. On failure *value is left
// untouched.
bool HostDialogs::ParseNumber(const std::u16string& text, double* value) {
  std::size_t at = 0;
  auto skipSpaces = [&] {
    while (at < text.size() && text[at] == u' ') ++at;
  };
  skipSpaces();
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  double number = 0;
  double scale = 0;  // 0 before the decimal point, then 0.1, 0.01 ...
  int digits = 0;
  for (; at < text.size(); ++at) {
    const char16_t c = text[at];
    if (c >= u'0' && c <= u'9') {
      ++digits;
      if (scale == 0) {
        number = number * 10 + (c - u'0');
      } else {
        number += (c - u'0') * scale;
        scale /= 10;
      }
    } else if (c == u'.' && scale == 0) {
      scale = 0.1;
    } else {
      break;
    }
  }
  skipSpaces();
  // Rejects text with no digit (".", "-"), text with anything left over ("1.2.3", "12 3"), and so
  // many digits that the number overflows to infinity.
  if (digits == 0 || at != text.size() || !std::isfinite(number)) return false;
  *value = negative ? -number : number;
  return true;
}

}  // namespace standin
