/*
 * Plays the user of one dialog by sending its window the messages that mouse and keys would cause.
 * An action first checks that the user could reach the control, reports a violation to the host if
 * not, and otherwise sends its messages and lets the posted ones run before it returns. Handlers
 * run inside these calls and may destroy the dialog, which is why window handles are tested again
 * between steps. The reading methods change nothing and report nothing.
 */
#include "standin/host/DialogUser.h"

#include "standin/host/Host.h"
#include "standin/host/HostPlatform.h"
#include "standin/host/MessageLoop.h"

namespace standin {
namespace {

// Compares without regard to ASCII case, as Windows does not tell class names apart by case. Both
// names must end together, so a longer name that only begins alike is no match.
bool SameClassName(HWND window, const char16_t* name) {
  char16_t buffer[64] = {};
  GetClassNameW(window, KivWide(buffer), 64);
  const char16_t* a = buffer;
  for (; *a && *name; ++a, ++name) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lower(*a) != lower(*name)) return false;
  }
  return *a == *name;
}

bool IsCombo(HWND window) {
  return SameClassName(window, u"ComboBox");
}
bool IsList(HWND window) {
  return SameClassName(window, u"ListBox");
}
DWORD StyleOf(HWND window) {
  return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}
bool IsPushButton(HWND window) {
  // Check boxes, radio buttons and group boxes are of class "Button" too; only the type bits of
  // the style tell them from push buttons.
  const DWORD type = StyleOf(window) & BS_TYPEMASK;
  return SameClassName(window, u"Button") && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

std::u16string TextOf(HWND window) {
  if (!window) return {};
  const int length = GetWindowTextLengthW(window);
  // One unit more than the length, for the terminator that GetWindowTextW writes; the resize below
  // drops it again and keeps only what was copied.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int copied = GetWindowTextW(window, KivWide(text.data()), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

std::u16string Utf16(std::string_view utf8) {
  // The first call only measures. Empty text or a failure measures as 0 and gives an empty string.
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::u16string text(static_cast<std::size_t>(units > 0 ? units : 0), u'\0');
  if (units > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), KivWide(text.data()), units);
  return text;
}

std::string Utf8(const std::u16string& text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, KivWide(text.c_str()), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_UTF8, 0, KivWide(text.c_str()), static_cast<int>(text.size()), out.data(), bytes,
                        nullptr, nullptr);
  return out;
}

}  // namespace

DialogUser::DialogUser(Host& host, HWND dialog, uint16_t resourceId)
    : host_(host), dialog_(dialog), id_(resourceId) {}

bool DialogUser::IsOpen() const {
  return dialog_ && host_.Dialogs().IsRunning(dialog_);
}

HWND DialogUser::Item(int32_t control) const {
  // Asks only that the window exists, not that the dialog is still running as IsOpen does.
  return dialog_ && IsWindow(dialog_) ? GetDlgItem(dialog_, control) : nullptr;
}

void DialogUser::Violation(const std::string& what) const {
  host_.Violation("dialog " + std::to_string(id_) + ": " + what);
}

// The gate before an action on a control: answers its window, or null after reporting the first
// obstacle found. A caller that gets null just returns, so each failed action is reported once.
HWND DialogUser::Reach(int32_t control, const char* action) {
  const std::string which = std::string(action) + " control " + std::to_string(control);
  if (!IsOpen()) {
    Violation("the dialog is not open; the user cannot " + which);
    return nullptr;
  }
  HWND item = Item(control);
  if (!item) {
    Violation("there is no control " + std::to_string(control) + " to " + action);
    return nullptr;
  }
  if (!IsWindowVisible(item)) {
    Violation("the user cannot " + which + ": it is hidden");
    return nullptr;
  }
  if (!IsWindowEnabled(item)) {
    Violation("the user cannot " + which + ": it is disabled");
    return nullptr;
  }
  return item;
}

// Handles what the action posted, so that the next step or query finds the dialog as those
// messages leave it.
void DialogUser::Settle() {
  DrainPostedMessages();
}

void DialogUser::Click(int32_t control) {
  if (HWND item = Reach(control, "click")) {
    SendMessageW(item, BM_CLICK, 0, 0);
    Settle();
  }
}

void DialogUser::Tick(int32_t control) {
  HWND item = Reach(control, "tick");
  if (!item) return;
  // Clicks only when needed, since a click on a box that is ticked already would clear it.
  if (SendMessageW(item, BM_GETCHECK, 0, 0) != BST_CHECKED) {
    SendMessageW(item, BM_CLICK, 0, 0);
    Settle();
  }
  // The click may have ended the dialog, and then there is no state left to check. Otherwise the
  // state is read back, because the dialog's own code can refuse or reverse the tick.
  if (IsWindow(item) && SendMessageW(item, BM_GETCHECK, 0, 0) != BST_CHECKED)
    Violation("control " + std::to_string(control) + " is not ticked after the user clicked it");
}

void DialogUser::Untick(int32_t control) {
  HWND item = Reach(control, "untick");
  if (!item) return;
  // A box in the indeterminate state is clicked as well. A radio button stays ticked when clicked,
  // so trying to clear one ends in the violation below.
  if (SendMessageW(item, BM_GETCHECK, 0, 0) != BST_UNCHECKED) {
    SendMessageW(item, BM_CLICK, 0, 0);
    Settle();
  }
  if (IsWindow(item) && SendMessageW(item, BM_GETCHECK, 0, 0) != BST_UNCHECKED)
    Violation("control " + std::to_string(control) + " is still ticked after the user clicked it");
}

void DialogUser::Focus(int32_t control) {
  if (HWND item = Reach(control, "click into")) {
    SetFocus(item);
    Settle();
  }
}

void DialogUser::Type(int32_t control, std::string_view utf8) {
  Type(control, std::u16string_view(Utf16(utf8)));
}

void DialogUser::Type(int32_t control, std::u16string_view text) {
  HWND item = Reach(control, "type into");
  if (!item) return;
  SetFocus(item);
  Settle();
  // Moving the focus notifies the dialog, whose handlers may close it.
  if (!IsWindow(item)) return;
  // Select all, then type over it: the first key replaces the selection.
  if (IsCombo(item))
    SendMessageW(item, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  else
    SendMessageW(item, EM_SETSEL, 0, -1);
  // There is no key to replace the selection with, so Backspace deletes it.
  if (text.empty()) {
    SendMessageW(item, WM_CHAR, VK_BACK, 1);
    Settle();
  }
  // One key at a time, with posted messages handled in between, so the dialog reacts to each state
  // on the way: typing "12" over "7" shows it "1" and then "12".
  for (char16_t unit : text) {
    if (!IsWindow(item)) return;
    SendMessageW(item, WM_CHAR, unit, 1);
    Settle();
  }
}

void DialogUser::Choose(int32_t control, std::u16string_view item) {
  HWND window = Item(control);
  const UINT find = window && IsList(window) ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT;
  const std::u16string wanted(item);
  // Starting at -1 searches from the first item. The whole text must match, though Windows ignores
  // case here.
  const LRESULT index =
      window ? SendMessageW(window, find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wanted.c_str()))
             : -1;
  // A missing control is not reported here: its index of -1 goes on to ChooseIndex, where Reach
  // reports it.
  if (window && index < 0) {
    Violation("control " + std::to_string(control) + " has no item \"" + Utf8(wanted) + "\"");
    return;
  }
  ChooseIndex(control, static_cast<int>(index));
}

void DialogUser::ChooseIndex(int32_t control, int index) {
  HWND item = Reach(control, "choose from");
  if (!item) return;
  const bool combo = IsCombo(item);
  if (!combo && !IsList(item)) {
    Violation("control " + std::to_string(control) + " is no combo or list box");
    return;
  }
  const LRESULT count = SendMessageW(item, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  if (index < 0 || index >= count) {
    Violation("control " + std::to_string(control) + " has no item " + std::to_string(index));
    return;
  }
  // Taking the focus makes the control that had it send its focus-lost notification, so a value
  // typed there is handled before the choice.
  SetFocus(item);
  if (!IsWindow(item)) return;
  const WPARAM command = static_cast<WORD>(control);
  if (combo) {
    // A mouse choice: the list drops, the item is selected, the choice is made and the list closes.
    const LRESULT before = SendMessageW(item, CB_GETCURSEL, 0, 0);
    SendMessageW(item, CB_SHOWDROPDOWN, TRUE, 0);
    if (!IsWindow(item)) return;
    // Setting the selection by message sends the parent no notification, so those a mouse choice
    // would cause are sent by hand.
    SendMessageW(item, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // Only a different item counts as a change: choosing item 2 while 2 is selected sends
    // CBN_SELENDOK alone.
    if (before != index)
      SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(command, CBN_SELCHANGE), reinterpret_cast<LPARAM>(item));
    if (IsWindow(item))
      SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(command, CBN_SELENDOK), reinterpret_cast<LPARAM>(item));
    if (IsWindow(item)) SendMessageW(item, CB_SHOWDROPDOWN, FALSE, 0);
  } else {
    const DWORD style = StyleOf(item);
    if (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
      // Read before the selection is cleared, because a plain multiple-selection list toggles the
      // clicked item while an extended one selects it alone. With 1 and 3 selected, a click on 3
      // leaves 3 in an extended list and 1 in a multiple one.
      const bool selected = SendMessageW(item, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
      if (style & LBS_EXTENDEDSEL) SendMessageW(item, LB_SETSEL, FALSE, -1);
      SendMessageW(item, LB_SETSEL, (style & LBS_EXTENDEDSEL) || !selected, index);
      // The click puts the focus rectangle and the anchor on the item, selected or not.
      SendMessageW(item, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
      SendMessageW(item, LB_SETANCHORINDEX, static_cast<WPARAM>(index), 0);
    } else {
      SendMessageW(item, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    // A list box tells its parent of a choice only if it has this style. Unlike the combo branch,
    // this one also notifies when the item was selected before.
    if (style & LBS_NOTIFY)
      SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(command, LBN_SELCHANGE), reinterpret_cast<LPARAM>(item));
  }
  Settle();
}

// Toggles one item and leaves the rest of the selection alone, where ChooseIndex on an extended
// list would clear it first.
void DialogUser::ChooseAlso(int32_t control, int index) {
  HWND item = Reach(control, "ctrl-click into");
  if (!item) return;
  if (!IsList(item) || !(StyleOf(item) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) {
    Violation("control " + std::to_string(control) + " is no list box of several selected items");
    return;
  }
  if (index < 0 || index >= SendMessageW(item, LB_GETCOUNT, 0, 0)) {
    Violation("control " + std::to_string(control) + " has no item " + std::to_string(index));
    return;
  }
  SetFocus(item);
  if (!IsWindow(item)) return;
  const bool selected = SendMessageW(item, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
  SendMessageW(item, LB_SETSEL, selected ? FALSE : TRUE, index);
  SendMessageW(item, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
  SendMessageW(item, LB_SETANCHORINDEX, static_cast<WPARAM>(index), 0);
  if (StyleOf(item) & LBS_NOTIFY)
    SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(item));
  Settle();
}

void DialogUser::DoubleClick(int32_t control, int index) {
  ChooseIndex(control, index);
  HWND item = Item(control);
  // The first click may have ended the dialog, so it is looked at again before the second.
  if (item && IsOpen() && (StyleOf(item) & LBS_NOTIFY)) {
    SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control), LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(item));
    Settle();
  }
}

void DialogUser::PressEnter() {
  if (!IsOpen()) {
    Violation("the dialog is not open; the user cannot press Enter");
    return;
  }
  HWND focus = GetFocus();
  // A push button with the focus takes Enter ahead of the default button.
  if (focus && GetParent(focus) == dialog_ && IsPushButton(focus)) {
    SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(focus)), BN_CLICKED),
                 reinterpret_cast<LPARAM>(focus));
  } else {
    const LRESULT answer = SendMessageW(dialog_, DM_GETDEFID, 0, 0);
    // The answer holds the default button's number in its low word, valid only if the high word is
    // DC_HASDEFID; otherwise Enter means IDOK.
    const WORD id = HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : static_cast<WORD>(IDOK);
    HWND button = GetDlgItem(dialog_, id);
    // A disabled default button swallows the key. Where no such button exists, only IDOK is still
    // sent, with a null window.
    if (button ? IsWindowEnabled(button) : id == IDOK)
      SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  }
  Settle();
}

void DialogUser::PressEscape() {
  if (!IsOpen()) {
    Violation("the dialog is not open; the user cannot press Escape");
    return;
  }
  // The command goes out even if the dialog has no Cancel button; its window is then null.
  SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog_, IDCANCEL)));
  Settle();
}

void DialogUser::CloseBox() {
  if (!IsOpen() || !(StyleOf(dialog_) & WS_SYSMENU)) {
    Violation("the user cannot close the window: it is not open or has no close box");
    return;
  }
  // Goes by way of the system command, as a click on the close box does, so the dialog gets its
  // WM_CLOSE through the usual handling.
  SendMessageW(dialog_, WM_SYSCOMMAND, SC_CLOSE, 0);
  Settle();
}

void DialogUser::Minimize() {
  // Does nothing and reports nothing if the dialog is not open, as do Maximize and Restore; MoveTo
  // reports it.
  if (IsOpen()) SendMessageW(dialog_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Settle();
}

void DialogUser::Maximize() {
  if (IsOpen()) SendMessageW(dialog_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Settle();
}

void DialogUser::Restore() {
  if (IsOpen()) SendMessageW(dialog_, WM_SYSCOMMAND, SC_RESTORE, 0);
  Settle();
}

void DialogUser::MoveTo(int x, int y) {
  if (!IsOpen()) {
    Violation("the dialog is not open; the user cannot move it");
    return;
  }
  // The zero width and height are ignored because of SWP_NOSIZE.
  SetWindowPos(dialog_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
}

void DialogUser::Wait(uint32_t milliseconds) {
  host_.Pump(milliseconds);
}

std::u16string DialogUser::Title() const {
  return dialog_ && IsWindow(dialog_) ? TextOf(dialog_) : std::u16string();
}

// A missing control reads as empty text, just like an empty one; HasControl tells them apart.
std::u16string DialogUser::Text(int32_t control) const {
  return TextOf(Item(control));
}

bool DialogUser::IsTicked(int32_t control) const {
  HWND item = Item(control);
  return item && SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool DialogUser::IsEnabled(int32_t control) const {
  HWND item = Item(control);
  return item && IsWindowEnabled(item);
}

bool DialogUser::IsVisible(int32_t control) const {
  HWND item = Item(control);
  return item && IsWindowVisible(item);
}

LRESULT DialogUser::Background(int32_t control) const {
  HWND item = Item(control);
  return item ? platform::ControlBackground(item) : 0;
}

COLORREF DialogUser::TextColor(int32_t control) const {
  HWND item = Item(control);
  // 0 is also the value of black, so it does not prove that the control is missing.
  return item ? platform::ControlTextColor(item) : 0;
}

bool DialogUser::HasControl(int32_t control) const {
  return Item(control) != nullptr;
}

std::vector<std::u16string> DialogUser::Items(int32_t control) const {
  std::vector<std::u16string> items;
  HWND item = Item(control);
  const bool combo = item && IsCombo(item);
  if (!item || (!combo && !IsList(item))) return items;
  const LRESULT count = SendMessageW(item, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length =
        SendMessageW(item, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    // Room for the terminator that the list writes after the text. A negative length is an error
    // answer and is taken as 0.
    std::u16string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, u'\0');
    SendMessageW(item, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    items.push_back(std::move(text));
  }
  return items;
}

int DialogUser::Selected(int32_t control) const {
  HWND item = Item(control);
  if (!item) return -1;
  // Both messages answer -1 when a combo or single-selection list has nothing selected, the same
  // as for a missing control. For a list of several selected items LB_GETCURSEL gives the item
  // with the focus rectangle, selected or not.
  return static_cast<int>(SendMessageW(item, IsCombo(item) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
}

int32_t DialogUser::Focused() const {
  HWND focus = GetFocus();
  // Only direct children of the dialog count: with the caret in the edit part of a combo box, the
  // focus is on the combo's child and the answer is 0.
  return focus && dialog_ && GetParent(focus) == dialog_ ? GetDlgCtrlID(focus) : 0;
}

RECT DialogUser::Rect(int32_t control) const {
  RECT rect{};
  HWND item = Item(control);
  if (!item || !GetWindowRect(item, &rect)) return RECT{};
  // Turns screen coordinates into the dialog's client coordinates; the 2 stands for the
  // rectangle's two corner points.
  MapWindowPoints(nullptr, dialog_, reinterpret_cast<LPPOINT>(&rect), 2);
  return rect;
}

RECT DialogUser::WindowRect() const {
  RECT rect{};
  // Stays in screen coordinates, unlike Rect.
  if (dialog_) GetWindowRect(dialog_, &rect);
  return rect;
}

RECT DialogUser::ClientRect() const {
  RECT rect{};
  // A client rectangle starts at 0,0, so right and bottom are its width and height.
  if (dialog_) GetClientRect(dialog_, &rect);
  return rect;
}

}  // namespace standin
