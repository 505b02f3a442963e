/*
 * Runs a dialog through the host's FX_Dialog call and routes its window messages to hooks, many of
 * which have base versions here that do little or nothing. Run resets the state of an earlier run
 * and hands the object to the host; DialogProc gets it back with a message, and binds it to its
 * window at WM_INITDIALOG. ready_ holds back commands and tab changes until the initialising hooks
 * have finished, and inCommand_ holds back timer ticks while a command is at work. The window's
 * position is loaded when it opens and saved when it is destroyed, under a key made from the
 * resource id and an offset.
 */
#include "library/framework/KivDialog.h"

#include <algorithm>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivRunDocument.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/Kiv.h"
#include "library/framework/KivGenericControl.h"
#include "library/framework/KivDocumentStamp.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivWindowPos.h"

namespace {

// NMHDR's code is unsigned, so the negative notification is written as its 32-bit pattern:
// 0x100000000 - 551 = 0xFFFFFDD9.
constexpr uint32_t kTabSelectionChanged = 0xFFFFFDD9;  // a tab control's TCN_SELCHANGE (-551)
constexpr int64_t kTabCommand = -552;                  // the notification a tab change is handled with
constexpr int kWindowTextUnits = 1024;
constexpr uint32_t kKindEdit = 1;
constexpr uint32_t kKindButton = 3;
constexpr uint32_t kKindStatic = 6;
constexpr uint16_t kMessageItem = 3;
constexpr uint16_t kCheckBoxValue = 1;  // FX_SetDlgItemVal: a check box's state
// Where a check box's sub-dialog opens, from its window's top-left corner.
constexpr int32_t kSubDialogOffsetX = 10;
constexpr int32_t kSubDialogOffsetY = 30;

// A message's answer: the operation's 16-bit answer, sign-extended.
INT_PTR Answer(uint16_t value) {
  // The inner cast makes 0xFFFF come out as -1 rather than 65535.
  return static_cast<INT_PTR>(static_cast<int16_t>(value));
}

// Copies at most `units` units of the text (none counts as empty) and answers how many.
uint32_t CopyUnits(char16_t* out, const char16_t* text, uint32_t units) {
  // No terminating zero is written: callers pass a limit that leaves room for one and need the
  // rest of the array to be zero already.
  uint32_t length = 0;
  while (text && length < units && text[length]) {
    out[length] = text[length];
    ++length;
  }
  return length;
}

}  // namespace

KivDialog::KivDialog(Kiv* owner, uint16_t resourceId, const char16_t* dialogName, const char16_t* title,
                     const char16_t* version)
    : owner_(owner), resourceId_(resourceId) {
  CopyUnits(dialogName_, dialogName, kNameUnits - 1);
  if (version) {
    hasSuffix_ = 1;
    suffix_[0] = u' ';
    suffix_[1] = u'v';
    CopyUnits(suffix_ + 2, version, kVersionUnits);
  }
  // Comes after the suffix is built, because SetTitle appends suffix_ to the title. With version
  // "1.2" and title "Options" the caption becomes "Options v1.2".
  SetTitle(title);
}

KivDialog::~KivDialog() = default;

uint16_t KivDialog::Close(HWND window) {
  return FX_EndDialog(window);
}

// Offset 0 stands for the dialog's own resource id. Another offset counts from 10000: resource id
// 20100 with offset 10003 gives key 20103. The result is cut to 16 bits.
uint16_t KivDialog::PositionKey(uint16_t keyOffset) const {
  return keyOffset == 0 ? resourceId_ : static_cast<uint16_t>(resourceId_ + keyOffset - 10000);
}

uint16_t KivDialog::LoadPosition(uint16_t keyOffset) {
  KivWindowPos position;
  // A position needs both coordinates: a shorter record holds none.
  if (position.Load(PositionKey(keyOffset), dialogName_) < 4) return 0;
  // Coordinates are stored unsigned and read back signed, so a window left of the primary monitor
  // keeps its place: 0xFF9C becomes -100. When the load fails, both fields keep their former
  // values, which RestorePosition relies on.
  savedX_ = static_cast<int16_t>(position.x);
  savedY_ = static_cast<int16_t>(position.y);
  return 1;
}

uint16_t KivDialog::PositionKeyOffset() {
  return 0;
}
INT_PTR KivDialog::ControlColor(HWND, uint16_t, HDC, uint32_t) {
  return 0;
}
uint16_t KivDialog::RunFlags(HWND, uint16_t) {
  return 0;
}
uint16_t KivDialog::OnInitializeWindow(HWND) {
  return 1;
}
void KivDialog::OnPreInitializeWindow(HWND) {}
void KivDialog::OnPostInitializeWindow(HWND) {}
uint16_t KivDialog::OnActivate(HWND) {
  return 0;
}

uint16_t KivDialog::OnDestroy(HWND window) {
  // A minimised window's rectangle isn't where the user put it, so its position isn't saved. The
  // flag follows the system commands DialogProc saw; IsIconic covers a window minimised in another
  // way.
  if (window && !minimised_ && !IsIconic(window)) {
    RECT rect{};
    if (GetWindowRect(window, &rect)) {
      savedX_ = static_cast<int16_t>(rect.left);
      savedY_ = static_cast<int16_t>(rect.top);
      KivWindowPos position;
      position.x = static_cast<uint16_t>(savedX_);
      position.y = static_cast<uint16_t>(savedY_);
      position.Save(PositionKey(PositionKeyOffset()), dialogName_);
    }
  }
  // Done whether or not a position was saved, so that no host timer outlives the window.
  StopHostTimer(window);
  return 1;
}

void KivDialog::OnTimer(HWND) {}
void KivDialog::OnDocumentChanged(HWND) {}
uint16_t KivDialog::OnPaint(HWND) {
  return 0;
}
uint16_t KivDialog::OnChar(HWND) {
  return 0;
}
uint16_t KivDialog::OnOtherMessage(HWND, uint32_t, WPARAM, LPARAM) {
  return 0;
}
uint16_t KivDialog::OnMinimize(HWND) {
  minimised_ = 1;
  return 0;
}
uint16_t KivDialog::OnMaximize(HWND) {
  minimised_ = 0;
  return 0;
}
uint16_t KivDialog::OnRestore(HWND) {
  minimised_ = 0;
  return 0;
}
uint16_t KivDialog::OnAfterInitialize() {
  return 2;
}

uint16_t KivDialog::CopyDialogToConfigData(HWND) {
  // A dialog that reaches this base version has no copying of its own: the call is reported as an
  // error and answers 0.
  KivException::RaiseAndReport(KivAppError("KivDialog::CopyDialogToConfigData",
                                           "Base version of function was called, which does nothing."));
  return 0;
}

int32_t* KivDialog::EditBoxValueHolder(HWND, uint16_t) {
  return nullptr;
}
void KivDialog::OnControlChanged(HWND, uint16_t, uint32_t) {}
int16_t KivDialog::CheckBoxDialogValue(HWND, uint16_t) {
  return 0;
}
KivDialog* KivDialog::CheckBoxDialog(HWND, uint16_t, uint32_t) {
  return nullptr;
}

int32_t KivDialog::ReadEditNumber(HWND window, int16_t controlId) {
  double value = 0;
  FX_GetDlgItemUser(window, static_cast<uint32_t>(controlId), 0, &value);
  return KivRoundToInt32(value);
}

// TypedValuesTaken passes this answer to the search for a refused field. The base version says 1
// for whatever button and field it is given; an answer of 0 is how a dialog tells the search that
// a field doesn't matter to that button.
uint16_t KivDialog::TakesField(uint16_t, uint16_t) {
  return 1;
}

// Decides whether a click must wait for valid fields. OK counts even when the window has no such
// control, and Cancel is exempt so that a bad entry can't keep the user in the dialog. For other
// ids the control itself is examined.
uint16_t KivDialog::ActsOnTypedValues(HWND window, uint16_t controlId) {
  if (controlId == IDOK) return 1;
  if (controlId == IDCANCEL) return 0;
  HWND item = window ? GetDlgItem(window, controlId) : nullptr;
  if (!item) return 0;
  char16_t kind[16] = {};
  GetClassNameW(item, KivWide(kind), 16);
  std::u16string name(kind);
  // Window class names compare without regard to case, and Windows reports this one as "Button";
  // raising the ASCII letters makes the comparison below work.
  for (char16_t& c : name)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  if (name != u"BUTTON") return 0;
  // Check boxes, radio buttons and group boxes share the class, so the style tells them apart. The
  // type is a number within the mask, not a set of flags: BS_AUTOCHECKBOX is 3 and would pass a
  // bit test for BS_DEFPUSHBUTTON, which is 1.
  const LONG type = GetWindowLongW(item, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ? 1 : 0;
}

void KivDialog::SetTitle(const char16_t* title) {
  // Clearing the whole array removes the tail of a longer earlier title and supplies the
  // terminating zero, since the copies below stop one unit short of the end.
  std::fill(title_, title_ + kTitleUnits, u'\0');
  if (!title) {
    titleSet_ = 0;
    return;
  }
  uint32_t length = CopyUnits(title_, title, kTitleUnits - 1);
  // The suffix gets just the room the title left and is cut off when that is too little.
  if (hasSuffix_ && length < kTitleUnits - 1) CopyUnits(title_ + length, suffix_, kTitleUnits - 1 - length);
  titleSet_ = 1;
}

void KivDialog::SetWindowTitle(HWND window) {
  // Large enough for a full window text followed by the whole suffix; the zero fill terminates
  // either form.
  char16_t text[kWindowTextUnits + kSuffixUnits] = {};
  if (titleSet_) {
    CopyUnits(text, title_, kTitleUnits - 1);
  } else {
    // Without a title of its own the dialog keeps the caption the window already has and adds the
    // suffix. That makes this a once-per-window step: a second call would read "Setup v2" and make
    // it "Setup v2 v2".
    const int length = GetWindowTextW(window, KivWide(text), kWindowTextUnits);
    if (hasSuffix_) CopyUnits(text + std::max(length, 0), suffix_, kSuffixUnits - 1);
  }
  SetWindowTextW(window, KivWide(text));
}

void KivDialog::RestorePosition(HWND window) {
  // The answer is ignored on purpose: with no stored record, a position set beforehand with
  // SetSavedPosition still applies, as RunCheckBoxDialog needs for its sub-dialog.
  LoadPosition(PositionKeyOffset());
  if (savedX_ == kNoPosition && savedY_ == kNoPosition) return;
  int left = 0;
  int top = 0;
  int right = GetSystemMetrics(SM_CXSCREEN) - 1;
  int bottom = GetSystemMetrics(SM_CYSCREEN) - 1;
  if (GetSystemMetrics(SM_CMONITORS) > 1) {
    // The virtual screen spans all monitors and may start below zero. With two 1920-wide monitors,
    // the second to the left of the primary, left is -1920 and right is -1920 + 3840 - 1 = 1919.
    left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1;
    bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1;
  }
  // A corner outside the screen, say from a monitor since removed, is dropped, and the window
  // stays where it was created.
  if (savedX_ < left || savedX_ > right || savedY_ < top || savedY_ > bottom) return;
  SetWindowPos(window, nullptr, savedX_, savedY_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KivDialog::Run(HWND parent, uint16_t flags) {
  // The hook can add flags to the caller's but can't take one away. Bit 0 means modal.
  runFlags_ = static_cast<uint16_t>(RunFlags(parent, flags) | flags);
  documentStamp_ = GeneralPrefsDocumentStamp();
  // A dialog object may be run again: the window of an earlier run is gone.
  window_ = nullptr;
  ready_ = 0;
  inCommand_ = 0;
  minimised_ = 0;
  accepted_ = 0;
  const bool modal = (runFlags_ & 1) != 0;
  // Copied, like modal, before the dialog runs: after FX_Dialog returns only these locals are
  // read, not the object's fields. EnterModal and LeaveModal must stay paired.
  Kiv* owner = owner_;
  if (modal && owner) owner->EnterModal();
  FX_Dialog(resourceId_, DialogProc, parent, runFlags_, this);
  if (modal && owner) owner->LeaveModal();
}

void KivDialog::StartHostTimer(HWND window) {
  FX_SetTimer(window, kHostTimer, kHostTimerMilliseconds);
  hostTimerId_ = kHostTimer;
}

void KivDialog::StopHostTimer(HWND window) {
  if (!hostTimerId_) return;
  FX_KillTimer(window, hostTimerId_);
  hostTimerId_ = 0;
}

uint16_t KivDialog::DispatchCommand(HWND window, uint16_t controlId, uint16_t notification) {
  // A box whose text changed is read again, whoever changed it.
  if (notification == EN_UPDATE || notification == EN_CHANGE) KivEditNumber::TextChanged(window, controlId);
  // Controls send notifications while they are being filled, before ready_ is set; those must not
  // reach OnCommand. The re-reading above still happens for them.
  if (!ready_) return 0;
  // A button that acts on what was typed (OK, Go, Apply ...) does so only when each field takes it; else the
  // user is told, the dialog stays open and the click doesn't reach the dialog.
  if (notification == BN_CLICKED && ActsOnTypedValues(window, controlId) && !TypedValuesTaken(window, controlId))
    return 1;
  notification_ = notification;
  commandId_ = controlId;
  // OnCommand may run a message loop of its own, for instance in a nested dialog; while this is
  // set, WM_TIMER calls neither OnDocumentChanged nor OnTimer.
  inCommand_ = 1;
  uint8_t handled = 0;
  const uint16_t answer = OnCommand(window, controlId, &handled);
  if (!handled) inCommand_ = 0;  // a handled command may have closed the dialog: leave it alone
  return answer;
}

bool KivDialog::TypedValuesTaken(HWND window, uint16_t button) {
  KivEditNumber* refused =
      KivEditNumber::FirstRefused(window, [this, button](uint16_t field) { return TakesField(button, field) != 0; });
  if (!refused) return true;
  refused->RefuseTypedValue();
  return false;
}

void KivDialog::SetItemTextNarrow(HWND dialog, const char* text) {
  SetItemTextNarrow(dialog, kMessageItem, text);
}

void KivDialog::SetItemTextNarrow(HWND dialog, uint16_t controlId, const char* text) {
  const KivVarStringUtf16 wide(text ? text : "");
  FX_SetDlgString_UTF16(dialog, controlId, wide.Text());
}

void KivDialog::Accept(HWND window) {
  // Set before Close so that anything running during the close already sees the answer. After a
  // successful close the object isn't touched again.
  accepted_ = 1;
  // A window the host kept open is not accepted yet: the user may still cancel it.
  if (!Close(window)) accepted_ = 0;
}

void KivDialog::SetCheckAndNotify(HWND window, uint16_t controlId, uint32_t value,
                                  uint16_t notifyWhenCleared) {
  // OnControlChanged is called from here for a set box; a cleared one is reported only when the
  // caller asks for it.
  FX_SetDlgItemVal(window, controlId, kCheckBoxValue, value);
  if (value != 0 || notifyWhenCleared) OnControlChanged(window, controlId, value);
}

void KivDialog::RunCheckBoxDialog(HWND window, uint16_t controlId, uint32_t value) {
  if (value == 0) {
    FX_SetDlgItemVal(window, controlId, kCheckBoxValue, 0);
    return;
  }
  KivDialog* subDialog = CheckBoxDialog(window, controlId, value);
  if (!subDialog) {
    // Only a pending exception with a string id is reported here; one without stays pending. The
    // box's state is left alone on this path.
    if (const KivException* pending = KivException::Pending(); pending && pending->StringId() != 0)
      KivException::ReportPending();
    return;
  }
  RECT rect{};
  GetWindowRect(window, &rect);
  SetSavedPosition(static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.top));
  // A sub-dialog with no stored position opens beside its parent: a window at 300, 200 puts it at
  // 310, 230. Run loads the position again, finds none and keeps this one.
  if (!subDialog->LoadPosition(subDialog->PositionKeyOffset()))
    subDialog->SetSavedPosition(static_cast<int16_t>(rect.left + kSubDialogOffsetX),
                                static_cast<int16_t>(rect.top + kSubDialogOffsetY));
  // Flag 1 makes the run modal, so the sub-dialog's answer can be read, and the object deleted,
  // once this returns.
  subDialog->Run(window, 1);
  if (subDialog->Accepted()) {
    // The box shows what the dialog now holds, not simply "checked": accepting the sub-dialog with
    // a value of 0 clears the box, and no change is then reported.
    const auto checked = static_cast<uint32_t>(CheckBoxDialogValue(window, controlId));
    FX_SetDlgItemVal(window, controlId, kCheckBoxValue, checked);
    if (checked != 0) OnControlChanged(window, controlId, checked);
  } else {
    FX_SetDlgItemVal(window, controlId, kCheckBoxValue, 0);
  }
  delete subDialog;
}

INT_PTR KivDialog::DialogProc(HWND window, uint32_t message, WPARAM first, LPARAM second, void* object) {
  auto* dialog = static_cast<KivDialog*>(object);
  if (!dialog) return 0;
  // Until WM_INITDIALOG sets window_, a message from whatever window is let through; after that,
  // other windows are ignored.
  if (dialog->window_ && dialog->window_ != window) return 0;
  // Each message is a run of its own: a window's tick asks the host for the current document once, so that
  // a document the user made current between two messages is the one the next works in.
  KivRunDocument run;
  const KivEditNumber::MessageReadings readings(dialog->keepsReadings_ != 0);
  switch (message) {
    case WM_INITDIALOG: {
      dialog->window_ = window;
      // Position and title come before the hooks, so a hook can still change both.
      dialog->RestorePosition(window);
      dialog->SetWindowTitle(window);
      dialog->OnPreInitializeWindow(window);
      const HWND focusBefore = GetFocus();
      const uint16_t ready = dialog->OnInitializeWindow(window);
      dialog->OnAfterInitialize();
      dialog->OnPostInitializeWindow(window);
      if (ready) {
        dialog->ready_ = 1;
        // The first WM_WINDOWPOSCHANGED after this restores the position once more, in case the
        // window was moved while being shown.
        dialog->repositionPending_ = 1;
      }
      // A dialog that gave one of its controls the focus keeps it there: the dialog manager then leaves the
      // focus alone.
      const HWND focused = GetFocus();
      const bool placed = focused != nullptr && focused != focusBefore && GetParent(focused) == window;
      return Answer(ready && !placed ? 1 : 0);
    }
    case WM_WINDOWPOSCHANGED:
      if (dialog->repositionPending_) {
        dialog->repositionPending_ = 0;  // first: the move below changes the position once more
        dialog->RestorePosition(window);
      }
      return 0;
    case WM_COMMAND:
      return Answer(dialog->DispatchCommand(window, LOWORD(first), HIWORD(first)));
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(second);
      if (!header || header->code != kTabSelectionChanged || !dialog->ready_) return 0;
      // A tab change goes to OnCommand directly, without the check of typed values that
      // DispatchCommand makes for buttons.
      dialog->notification_ = static_cast<uint64_t>(kTabCommand);
      dialog->commandId_ = header->idFrom;
      dialog->inCommand_ = 1;
      uint8_t handled = 0;
      const uint16_t answer = dialog->OnCommand(window, static_cast<uint16_t>(header->idFrom), &handled);
      if (!handled) dialog->inCommand_ = 0;
      return Answer(answer);
    }
    case WM_TIMER:
      if (!dialog->inCommand_) {
        // Only a modeless dialog watches for a change of document.
        if (!(dialog->runFlags_ & 1)) {
          const uint16_t stamp = GeneralPrefsDocumentStamp();
          if (stamp != dialog->documentStamp_) {
            // Stored before the hook runs, so that a change is reported once and the object isn't
            // written to after the hook may have closed the window.
            dialog->documentStamp_ = stamp;
            dialog->OnDocumentChanged(window);
            if (!IsWindow(window)) return 1;  // it closed the window: the object may be gone
          }
        }
        dialog->OnTimer(window);
      }
      return 1;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off: 0xF022 still
      // matches SC_MINIMIZE, 0xF020.
      switch (first & 0xFFF0) {
        case SC_MINIMIZE:
          return Answer(dialog->OnMinimize(window));
        case SC_MAXIMIZE:
          return Answer(dialog->OnMaximize(window));
        case SC_CLOSE:
          dialog->Close(window);
          return 0;
        case SC_RESTORE:
          return Answer(dialog->OnRestore(window));
        default:
          return 0;
      }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
      // The answer is a brush: it is handed on whole.
      const uint32_t kind = message == WM_CTLCOLOREDIT  ? kKindEdit
                            : message == WM_CTLCOLORBTN ? kKindButton
                                                        : kKindStatic;
      return dialog->ControlColor(window, static_cast<uint16_t>(GetDlgCtrlID(reinterpret_cast<HWND>(second))),
                                  reinterpret_cast<HDC>(first), kind);
    }
    case WM_DESTROY:
      return Answer(dialog->OnDestroy(window));
    case WM_ACTIVATE:
      return Answer(dialog->OnActivate(window));
    case WM_PAINT:
      return Answer(dialog->OnPaint(window));
    case WM_CLOSE:
      dialog->Close(window);
      return 0;
    case WM_CHAR:
      return Answer(dialog->OnChar(window));
    // Answered here, so OnOtherMessage doesn't see cursor messages.
    case WM_SETCURSOR:
      return 0;
    default:
      return Answer(dialog->OnOtherMessage(window, message, first, second));
  }
}
