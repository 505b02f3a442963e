// The standard controls: what a button, an edit, a static text, a combo box and a list box keep, the
// messages they answer and the notifications they send their parent (WM_COMMAND with the control's id), as
// Windows' controls do:
// - Buttons: BM_CLICK takes the focus and clicks (an automatic check box toggles, an automatic radio button
//   is checked and the other automatic radio buttons of its group unchecked; a group runs from a control with
//   WS_GROUP to the next one), then sends BN_CLICKED. A disabled button ignores the click.
// - Edits: WM_CHAR types one character over the selection (ES_NUMBER takes digits only, ES_READONLY nothing,
//   the limit of EM_LIMITTEXT holds, backspace deletes); every change of the text, WM_SETTEXT included for a
//   single-line edit, sends EN_UPDATE and EN_CHANGE. WM_SETTEXT leaves no selection. The focus sends
//   EN_SETFOCUS and EN_KILLFOCUS.
// - Combo boxes: CB_ messages on the items (CBS_SORT keeps them sorted without regard to case), the selection
//   and the text; CB_SHOWDROPDOWN sends CBN_DROPDOWN and CBN_CLOSEUP; the focus sends CBN_SETFOCUS and
//   CBN_KILLFOCUS; typing into a combo box with an edit sends CBN_EDITUPDATE and CBN_EDITCHANGE.
// - List boxes: LB_ messages on the items and the selection (one, or several with LBS_MULTIPLESEL or
//   LBS_EXTENDEDSEL); with LBS_NOTIFY the focus sends LBN_SETFOCUS and LBN_KILLFOCUS. A list box of several
//   selections has a caret (the item with the focus, which LB_GETCURSEL answers) and an anchor; selecting an
//   item with LB_SETSEL moves both to it.
// Selecting an item by message sends no notification, as on Windows: a user's choice does (see the host's
// DialogUser).
// Painting (WM_PAINT) asks the parent for the control's colours as Windows' controls do: a push button with
// WM_CTLCOLORBTN, an enabled edit or combo box with WM_CTLCOLOREDIT, a list box with WM_CTLCOLORLISTBOX, any
// other control (static texts, check boxes, radio buttons, disabled or read-only edits) with
// WM_CTLCOLORSTATIC; the brush the parent answers is kept (ControlBackground). A change of a control's text,
// check, selection or state has it painted again.
#include <algorithm>

#include "standin/windows/Win32State.h"

namespace standin::win {
namespace {

// Folds ASCII a to z and the Latin-1 letters from 0xE0 to 0xFE, whose capitals lie 0x20 lower:
// 0xE9 becomes 0xC9. 0xF7 is left out because it is the division sign and 0xD7 the multiplication
// sign, not a letter pair. Any other character stays as it is, so outside these ranges the
// comparisons below regard case.
char16_t Upper(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
    return static_cast<char16_t>(c - 0x20);
  return c;
}

// The sizes are compared first because std::equal with three iterators reads as many units from b
// as a has.
bool SameText(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char16_t x, char16_t y) { return Upper(x) == Upper(y); });
}

// A text shorter than the prefix never matches; an empty prefix matches every text.
bool StartsWithText(const std::u16string& text, const std::u16string& prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// Orders unit by unit after the same folding as SameText, so texts that differ only in folded case
// count as equal. AddItem needs this order for its binary search.
bool LessText(const std::u16string& a, const std::u16string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return Upper(x) < Upper(y); });
}

// Copies the zero-terminated text a message carries in its LPARAM; a null pointer reads as the
// empty text.
std::u16string TextOf(LPARAM text) {
  return text ? std::u16string(reinterpret_cast<LPCWSTR>(text)) : std::u16string();
}

// The message carries no buffer size, so the caller's buffer must hold the text and its
// terminating zero: 6 units for a text of 5. The answer, 5 here, leaves out the zero. A null
// buffer answers -1.
LRESULT CopyText(const std::u16string& text, LPARAM out) {
  if (!out) return -1;
  auto* buffer = reinterpret_cast<LPWSTR>(out);
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<LRESULT>(text.size());
}

// The button type is a number in the low style bits, not a set of flags, so callers compare the
// masked value for equality.
DWORD TypeOf(const Window& window) {
  return window.style & BS_TYPEMASK;
}

// Asks the parent for the control's colours: the parent's handler sets them on the device context
// and answers the brush. The handle must name a live window on entry. Without a parent the brush
// is 0.
LRESULT Paint(HWND handle, UINT colorMessage) {
  Window* window = FindWindowObject(handle);
  HWND parent = window->parent;
  HDC dc = GetDC(handle);
  const LRESULT brush = parent ? SendMessageW(parent, colorMessage, reinterpret_cast<WPARAM>(dc),
                                              reinterpret_cast<LPARAM>(handle))
                               : 0;
  COLORREF text = 0;
  COLORREF back = 0;
  // The colours have to be read before ReleaseDC, while the context still holds what the parent
  // set. Of the two, only the text colour is kept.
  if (!ContextColors(dc, &text, &back)) text = 0;
  ReleaseDC(handle, dc);
  // Looked up afresh because the parent's handler may have destroyed the control, which would
  // leave the earlier pointer dangling.
  if (Window* painted = FindWindowObject(handle)) {
    painted->control.background = brush;
    painted->control.textColor = text;
  }
  return 0;
}

bool Disabled(const Window& window) {
  return (window.style & WS_DISABLED) != 0;
}

LRESULT CALLBACK StaticProc(HWND handle, UINT message, WPARAM first, LPARAM second) {
  if (message == WM_PAINT) return Paint(handle, WM_CTLCOLORSTATIC);
  return DefWindowProcW(handle, message, first, second);
}

// ---- Buttons ----

bool IsAutoRadio(const Window& window) {
  return SameClass(window.className, u"Button") && TypeOf(window) == BS_AUTORADIOBUTTON;
}

// Unchecks the other automatic radio buttons of the button's group.
void UncheckGroup(HWND button) {
  // Depends on the order of ChildrenOf. With siblings A (WS_GROUP), B, C and D (WS_GROUP), a call
  // for C walks back to A, then goes forward over A, B and C and stops at D.
  const Window* self = FindWindowObject(button);
  const std::vector<HWND> siblings = ChildrenOf(self->parent);
  const auto at = std::find(siblings.begin(), siblings.end(), button);
  // The walk back ends at the nearest WS_GROUP, which may be the button itself, or at the first
  // sibling when no control before it starts a group.
  auto first = at;
  while (first != siblings.begin() && !(FindWindowObject(*first)->style & WS_GROUP)) --first;
  for (auto it = first; it != siblings.end(); ++it) {
    // The first control is exempt from this test because its own WS_GROUP opens the group rather
    // than ending it.
    if (it != first && (FindWindowObject(*it)->style & WS_GROUP)) break;
    Window* other = FindWindowObject(*it);
    if (*it != button && IsAutoRadio(*other)) other->control.check = BST_UNCHECKED;
  }
}

// Keeps the check state in control.check. The types without "auto" accept BM_SETCHECK but are not
// changed by a click, so their parent has to set the check when it gets BN_CLICKED.
LRESULT CALLBACK ButtonProc(HWND handle, UINT message, WPARAM first, LPARAM second) {
  Window* window = FindWindowObject(handle);
  const DWORD type = TypeOf(*window);
  // Push buttons and group boxes are not in this list: they answer BST_UNCHECKED to BM_GETCHECK
  // and ignore the value of BM_SETCHECK.
  const bool checkable = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                         type == BS_3STATE || type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
  switch (message) {
    case BM_GETCHECK:
      return checkable ? window->control.check : BST_UNCHECKED;
    case WM_PAINT:
      return Paint(handle,
                   type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    case BM_SETCHECK:
      window->needsPaint = true;
      if (checkable) {
        const bool threeState = type == BS_3STATE || type == BS_AUTO3STATE;
        // BST_INDETERMINATE holds only for the three-state types; on a two-state button it becomes
        // BST_CHECKED, as any other nonzero value does. Setting a radio button this way does not
        // uncheck the rest of its group; only BM_CLICK does that.
        window->control.check = first == BST_INDETERMINATE && threeState ? BST_INDETERMINATE
                                : first != BST_UNCHECKED                 ? BST_CHECKED
                                                                         : BST_UNCHECKED;
      }
      return 0;
    case BM_CLICK:
      if (window->style & WS_DISABLED || type == BS_GROUPBOX) return 0;
      SetFocus(handle);
      // Moving the focus sends notifications, and a handler may destroy this button. The window
      // pointer may be used below only if the handle still exists.
      if (!FindWindowObject(handle)) return 0;
      window->needsPaint = true;
      if (type == BS_AUTOCHECKBOX) {
        window->control.check = window->control.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      } else if (type == BS_AUTO3STATE) {
        // Steps through unchecked (0), checked (1) and indeterminate (2), then back to 0.
        window->control.check = (window->control.check + 1) % 3;
      } else if (type == BS_AUTORADIOBUTTON) {
        window->control.check = BST_CHECKED;
        UncheckGroup(handle);
      }
      // Sent last, so that the parent's handler reads the new check state and may destroy the
      // button without harm: nothing touches the window afterwards.
      NotifyParent(handle, BN_CLICKED);
      return 0;
    default:
      return DefWindowProcW(handle, message, first, second);
  }
}

// ---- Edits ----

void NotifyEdit(HWND handle, const Window& window, WORD update, WORD change) {
  // Worked out before the first notification, because the window reference may be dead once the
  // parent has handled it.
  const bool combo = SameClass(window.className, u"ComboBox");
  NotifyParent(handle, combo ? CBN_EDITUPDATE : update);
  // The second notification is sent only if the handler of the first left the control alive.
  if (FindWindowObject(handle)) NotifyParent(handle, combo ? CBN_EDITCHANGE : change);
}

// Puts the text in place of the selection and leaves the caret behind it: "hello" with 1 to 3
// selected and "X" given becomes "hXlo" with the caret at 2. The limit is not applied here but in
// TypeCharacter, so EM_REPLACESEL may go past it.
void ReplaceSelection(HWND handle, Window* window, const std::u16string& text) {
  ControlState& state = window->control;
  // Both ends are brought within the text, and the end is raised to at least the start, so that
  // replace gets a valid position and end - start cannot wrap below zero.
  const DWORD start = std::min<DWORD>(state.selectionStart, window->text.size());
  const DWORD end = std::min<DWORD>(std::max(state.selectionEnd, start), window->text.size());
  window->text.replace(start, end - start, text);
  window->needsPaint = true;
  state.selectionStart = state.selectionEnd = start + static_cast<DWORD>(text.size());
  // Must stay the last step: the parent may change or destroy the control while handling it, so
  // state and window are not used afterwards.
  NotifyEdit(handle, *window, EN_UPDATE, EN_CHANGE);
}

// Types one character, as a key the user pressed.
void TypeCharacter(HWND handle, Window* window, char16_t c) {
  ControlState& state = window->control;
  if (window->style & ES_READONLY) return;
  if (c == VK_BACK) {
    // With nothing selected, backspace widens the selection by one to the left, so that
    // ReplaceSelection removes the character before the caret. At position 0 nothing changes and
    // no notification is sent.
    if (state.selectionStart == state.selectionEnd) {
      if (state.selectionStart == 0) return;
      --state.selectionStart;
    }
    ReplaceSelection(handle, window, u"");
    return;
  }
  // Drops the other control characters, such as Tab and Enter. Backspace is one too, so it has to
  // be handled before this line and before the digit test.
  if (c < 0x20) return;
  if ((window->style & ES_NUMBER) && !(c >= u'0' && c <= u'9')) return;
  // The selected characters will be replaced, so they do not count against the limit: with a limit
  // of 5 and 5 characters, typing is refused, but with 2 of them selected 3 count and the
  // character goes in. Taking the minimum keeps the unsigned subtraction from wrapping.
  const DWORD selected = state.selectionEnd - std::min(state.selectionStart, state.selectionEnd);
  if (window->text.size() - selected >= state.limit) return;
  ReplaceSelection(handle, window, std::u16string(1, c));
}

// Stores the range in ascending order and within the text. A start of 0 and an end of -1 select
// everything: 0 to 5 in "hello". Reversed ends are swapped, so 4 and 1 give 1 to 4.
void SetSelection(Window* window, WPARAM first, LPARAM second) {
  ControlState& state = window->control;
  const DWORD length = static_cast<DWORD>(window->text.size());
  int start = static_cast<int>(first);
  int end = static_cast<int>(second);
  // A start of -1 removes the selection and leaves the caret at its old end, whatever the second
  // value is.
  if (start == -1) {
    state.selectionStart = state.selectionEnd;
    return;
  }
  if (end == -1 || end > static_cast<int>(length)) end = static_cast<int>(length);
  start = std::clamp(start, 0, static_cast<int>(length));
  end = std::clamp(end, 0, static_cast<int>(length));
  state.selectionStart = static_cast<DWORD>(std::min(start, end));
  state.selectionEnd = static_cast<DWORD>(std::max(start, end));
}

// Either pointer may be null. The answer has only 16 bits for each end, so larger positions are
// capped at 0xFFFF, while the DWORDs behind the pointers get the full values: 70000 is answered as
// 65535 but stored as 70000.
LRESULT GetSelection(const Window& window, WPARAM first, LPARAM second) {
  if (first) *reinterpret_cast<DWORD*>(first) = window.control.selectionStart;
  if (second) *reinterpret_cast<DWORD*>(second) = window.control.selectionEnd;
  return MAKELONG(std::min<DWORD>(window.control.selectionStart, 0xFFFF),
                  std::min<DWORD>(window.control.selectionEnd, 0xFFFF));
}

LRESULT CALLBACK EditProc(HWND handle, UINT message, WPARAM first, LPARAM second) {
  Window* window = FindWindowObject(handle);
  switch (message) {
    case WM_PAINT:
      return Paint(handle,
                   Disabled(*window) || (window->style & ES_READONLY) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    case WM_SETTEXT:
      window->text = TextOf(second);
      window->needsPaint = true;
      // Old positions mean nothing in the new text. They are reset before the notifications, so a
      // handler that asks for the selection sees 0 and 0.
      window->control.selectionStart = window->control.selectionEnd = 0;
      if (!(window->style & ES_MULTILINE)) NotifyEdit(handle, *window, EN_UPDATE, EN_CHANGE);
      return TRUE;
    case WM_CHAR:
      TypeCharacter(handle, window, static_cast<char16_t>(first));
      return 0;
    case EM_GETSEL:
      return GetSelection(*window, first, second);
    case EM_SETSEL:
      SetSelection(window, first, second);
      return 0;
    case EM_REPLACESEL:
      ReplaceSelection(handle, window, TextOf(second));
      return 0;
    case EM_LIMITTEXT:
      // Zero stands for the largest limit. A new limit does not shorten text that is already
      // there; it only holds back later typing.
      window->control.limit = first ? static_cast<DWORD>(first) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(window->control.limit);
    case WM_SETFOCUS:
      NotifyParent(handle, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      NotifyParent(handle, EN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(handle, message, first, second);
  }
}

// ---- Combo boxes and list boxes ----

bool HasEdit(const Window& window) {
  // The combo box kind is a two-bit number and CBS_DROPDOWNLIST has both bits set, so the whole
  // field is compared; testing single bits would confuse the kinds.
  return (window.style & 0x3) != CBS_DROPDOWNLIST;
}

// Keeps items, itemData and selected the same length, with one entry per item at the same index;
// DeleteItem and ResetItems keep this rule too. Answers the index of the new item, or -1 when the
// index lies outside 0 to count.
LRESULT AddItem(Window* window, int index, std::u16string text, bool sorted) {
  ControlState& state = window->control;
  const int count = static_cast<int>(state.items.size());
  if (index == -1 && sorted) {
    // A binary search, which relies on the items already being in LessText order; inserting at a
    // given index does not sort. An equal text goes after those present: "banana" added to "apple"
    // and "Cherry" gets index 1.
    index = static_cast<int>(std::upper_bound(state.items.begin(), state.items.end(), text, LessText) -
                             state.items.begin());
  } else if (index == -1) {
    index = count;
  } else if (index < 0 || index > count) {
    return -1;
  }
  state.items.insert(state.items.begin() + index, std::move(text));
  state.itemData.insert(state.itemData.begin() + index, 0);
  state.selected.insert(state.selected.begin() + index, false);
  // Selection and anchor must go on naming the same items: with item 2 selected, an insertion at 1
  // moves the selection to 3. The value -1 stays, since index is never negative here.
  if (state.selection >= index) ++state.selection;
  if (state.anchor >= index) ++state.anchor;
  return index;
}

// Answers how many items are left. Deleting the selected item leaves no selection; deleting an
// earlier one shifts it down, so selection 3 becomes 2 after item 1 goes. The anchor follows the
// same rule.
LRESULT DeleteItem(Window* window, WPARAM first) {
  ControlState& state = window->control;
  const int index = static_cast<int>(first);
  if (index < 0 || index >= static_cast<int>(state.items.size())) return -1;
  state.items.erase(state.items.begin() + index);
  state.itemData.erase(state.itemData.begin() + index);
  state.selected.erase(state.selected.begin() + index);
  if (state.selection == index)
    state.selection = -1;
  else if (state.selection > index)
    --state.selection;
  if (state.anchor == index)
    state.anchor = -1;
  else if (state.anchor > index)
    --state.anchor;
  return static_cast<LRESULT>(state.items.size());
}

void ResetItems(Window* window) {
  window->control.items.clear();
  window->control.itemData.clear();
  window->control.selected.clear();
  window->control.selection = -1;
  window->control.anchor = -1;
}

// Searches from the item after start and wraps round, so start itself is tried last: with 4 items
// and start 2 the order is 3, 0, 1, 2. A start of -1 begins at item 0. Answers -1 when nothing
// matches.
LRESULT FindItem(const Window& window, WPARAM start, LPARAM text, bool exact) {
  const std::u16string wanted = TextOf(text);
  const int count = static_cast<int>(window.control.items.size());
  for (int i = 0; i < count; ++i) {
    // Adding count does not change the remainder but keeps the left side from being negative when
    // start is -1. An empty list never gets here, so there is no division by zero.
    const int index = (static_cast<int>(start) + 1 + i + count) % count;
    const std::u16string& item = window.control.items[index];
    if (exact ? SameText(item, wanted) : StartsWithText(item, wanted)) return index;
  }
  return -1;
}

// The cast to int turns an index passed as -1 into a negative number, which fails the first test
// instead of looking like a huge index.
bool ValidIndex(const Window& window, WPARAM index) {
  return static_cast<int>(index) >= 0 &&
         static_cast<int>(index) < static_cast<int>(window.control.items.size());
}

// Selects an item of a combo box; a drop-down list (and a combo box with an edit) shows its text.
LRESULT SelectComboItem(Window* window, int index) {
  ControlState& state = window->control;
  window->needsPaint = true;
  if (index < 0 || index >= static_cast<int>(state.items.size())) {
    state.selection = -1;
    // Clearing the selection empties the text of a drop-down list, which shows only its items; a
    // combo box with an edit keeps what was typed.
    if (!HasEdit(*window)) window->text.clear();
    return -1;
  }
  state.selection = index;
  window->text = state.items[index];
  // Selects the whole text, so the next typed character replaces it.
  state.selectionStart = 0;
  state.selectionEnd = static_cast<DWORD>(window->text.size());
  return index;
}

LRESULT CALLBACK ComboProc(HWND handle, UINT message, WPARAM first, LPARAM second) {
  Window* window = FindWindowObject(handle);
  ControlState& state = window->control;
  switch (message) {
    case WM_PAINT:
      return Paint(handle, Disabled(*window) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    case CB_ADDSTRING:
      return AddItem(window, -1, TextOf(second), (window->style & CBS_SORT) != 0);
    case CB_INSERTSTRING:
      return AddItem(window, static_cast<int>(first), TextOf(second), false);
    case CB_DELETESTRING:
      return DeleteItem(window, first);
    case CB_RESETCONTENT:
      ResetItems(window);
      if (!HasEdit(*window)) window->text.clear();
      return 0;
    case CB_GETCOUNT:
      return static_cast<LRESULT>(state.items.size());
    case CB_GETCURSEL:
      return state.selection;
    case CB_SETCURSEL:
      return SelectComboItem(window, static_cast<int>(first));
    case CB_GETLBTEXT:
      return ValidIndex(*window, first) ? CopyText(state.items[first], second) : -1;
    case CB_GETLBTEXTLEN:
      return ValidIndex(*window, first) ? static_cast<LRESULT>(state.items[first].size()) : -1;
    case CB_GETITEMDATA:
      return ValidIndex(*window, first) ? state.itemData[first] : -1;
    case CB_SETITEMDATA:
      if (!ValidIndex(*window, first)) return -1;
      state.itemData[first] = second;
      return 0;
    case CB_FINDSTRING:
      return FindItem(*window, first, second, false);
    case CB_FINDSTRINGEXACT:
      return FindItem(*window, first, second, true);
    case CB_SELECTSTRING: {
      const LRESULT found = FindItem(*window, first, second, false);
      // The search is by prefix. When nothing matches, the current selection and text stay as they
      // were.
      return found < 0 ? -1 : SelectComboItem(window, static_cast<int>(found));
    }
    case CB_SHOWDROPDOWN:
      // Only a real change notifies, so a repeated request to open sends no second CBN_DROPDOWN.
      // The state is stored first, and a handler that asks for CB_GETDROPPEDSTATE gets the new
      // one.
      if ((first != FALSE) != state.dropped) {
        state.dropped = first != FALSE;
        NotifyParent(handle, state.dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return state.dropped ? TRUE : FALSE;
    case CB_SETDROPPEDWIDTH:
      state.droppedWidth = static_cast<int>(first);
      return state.droppedWidth;
    case CB_GETDROPPEDWIDTH: {
      RECT box{};
      GetWindowRect(handle, &box);
      // The list is never reported narrower than the control: a width set to 50 on a control 120
      // wide answers 120.
      return std::max<LRESULT>(state.droppedWidth, box.right - box.left);
    }
    case CB_GETEDITSEL:
      return GetSelection(*window, first, second);
    case CB_SETEDITSEL:
      if (!HasEdit(*window)) return -1;
      // Both ends come packed in one LPARAM. The casts to int16_t extend the sign, so 0xFFFF
      // arrives as -1 and keeps its special meaning in SetSelection.
      SetSelection(window, static_cast<int16_t>(LOWORD(second)), static_cast<int16_t>(HIWORD(second)));
      return TRUE;
    case CB_LIMITTEXT:
      window->control.limit = first ? static_cast<DWORD>(first) : 0x7FFFFFFE;
      return TRUE;
    case WM_CHAR:
      if (HasEdit(*window)) TypeCharacter(handle, window, static_cast<char16_t>(first));
      return 0;
    case WM_SETFOCUS:
      NotifyParent(handle, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Closing an open list first makes the parent get CBN_CLOSEUP before CBN_KILLFOCUS. A
      // handler of the first may destroy the combo box, hence the lookup before the second.
      if (state.dropped) SendMessageW(handle, CB_SHOWDROPDOWN, FALSE, 0);
      if (FindWindowObject(handle)) NotifyParent(handle, CBN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(handle, message, first, second);
  }
}

bool MultipleSelection(const Window& window) {
  return (window.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// The selected flags say which items are chosen, and selection holds the chosen item of a
// single-selection list or the caret of a multiple-selection one.
LRESULT CALLBACK ListProc(HWND handle, UINT message, WPARAM first, LPARAM second) {
  Window* window = FindWindowObject(handle);
  ControlState& state = window->control;
  switch (message) {
    case WM_PAINT:
      return Paint(handle, WM_CTLCOLORLISTBOX);
    case LB_ADDSTRING:
      return AddItem(window, -1, TextOf(second), (window->style & LBS_SORT) != 0);
    case LB_INSERTSTRING:
      return AddItem(window, static_cast<int>(first), TextOf(second), false);
    case LB_DELETESTRING:
      return DeleteItem(window, first);
    case LB_RESETCONTENT:
      ResetItems(window);
      return 0;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(state.items.size());
    case LB_GETCURSEL:
      return state.selection;
    case LB_SETCURSEL:
      if (MultipleSelection(*window)) return -1;
      // The flags are cleared before the index is checked, so an invalid index such as -1 removes
      // the selection even though the answer is -1.
      std::fill(state.selected.begin(), state.selected.end(), false);
      if (!ValidIndex(*window, first)) {
        state.selection = -1;
        return -1;
      }
      state.selection = static_cast<int>(first);
      state.selected[first] = true;
      return state.selection;
    case LB_SETSEL:
      if (!MultipleSelection(*window)) return -1;
      // An item of -1 selects or clears every item at once and leaves caret and anchor where they
      // are.
      if (static_cast<int>(second) == -1) {
        std::fill(state.selected.begin(), state.selected.end(), first != FALSE);
        return 0;
      }
      if (!ValidIndex(*window, static_cast<WPARAM>(second))) return -1;
      state.selected[second] = first != FALSE;
      // Clearing an item's flag moves neither caret nor anchor.
      if (first) state.selection = state.anchor = static_cast<int>(second);
      return 0;
    case LB_GETCARETINDEX:
      // With no caret set the answer is 0, unlike LB_GETCURSEL, which answers -1.
      return state.selection < 0 ? 0 : state.selection;
    case LB_SETCARETINDEX:
      if (!ValidIndex(*window, first)) return -1;
      state.selection = static_cast<int>(first);
      return 0;
    case LB_GETANCHORINDEX:
      return state.anchor;
    case LB_SETANCHORINDEX:
      if (!ValidIndex(*window, first)) return -1;
      state.anchor = static_cast<int>(first);
      return 0;
    case LB_GETSEL:
      return ValidIndex(*window, first) ? (state.selected[first] ? 1 : 0) : -1;
    case LB_GETSELCOUNT:
      if (!MultipleSelection(*window)) return -1;
      return std::count(state.selected.begin(), state.selected.end(), true);
    case LB_GETSELITEMS: {
      if (!MultipleSelection(*window) || !second) return -1;
      auto* out = reinterpret_cast<int*>(second);
      int n = 0;
      // Writes the chosen indexes in ascending order, at most as many as the caller's array holds:
      // flags 1, 0, 1, 1 with room for 2 give 0 and 2 and the answer 2.
      for (std::size_t i = 0; i < state.selected.size() && n < static_cast<int>(first); ++i)
        if (state.selected[i]) out[n++] = static_cast<int>(i);
      return n;
    }
    case LB_GETTEXT:
      return ValidIndex(*window, first) ? CopyText(state.items[first], second) : -1;
    case LB_GETTEXTLEN:
      return ValidIndex(*window, first) ? static_cast<LRESULT>(state.items[first].size()) : -1;
    case LB_GETITEMDATA:
      return ValidIndex(*window, first) ? state.itemData[first] : -1;
    case LB_SETITEMDATA:
      if (!ValidIndex(*window, first)) return -1;
      state.itemData[first] = second;
      return 0;
    case LB_FINDSTRINGEXACT:
      return FindItem(*window, first, second, true);
    case WM_SETFOCUS:
      if (window->style & LBS_NOTIFY) NotifyParent(handle, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (window->style & LBS_NOTIFY) NotifyParent(handle, LBN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(handle, message, first, second);
  }
}

}  // namespace

// Answers what the last Paint stored and sends nothing to the parent itself. An unknown handle
// gives 0, which is also what a control without a parent keeps.
LRESULT ControlBackground(HWND control) {
  const Window* window = FindWindowObject(control);
  return window ? window->control.background : 0;
}

// An answer of 0 may mean black as well as an unknown handle.
COLORREF ControlTextColor(HWND control) {
  const Window* window = FindWindowObject(control);
  return window ? window->control.textColor : 0;
}

// Class names are compared without regard to case, so a window created as "BUTTON" is a button as
// well.
bool SameClass(const std::u16string& className, const char16_t* name) {
  return SameText(className, std::u16string(name));
}

// "#32770" is the class name Windows gives its dialog boxes.
WNDPROC ClassProcedure(const std::u16string& className) {
  if (SameClass(className, u"Button")) return ButtonProc;
  if (SameClass(className, u"Edit")) return EditProc;
  if (SameClass(className, u"ComboBox")) return ComboProc;
  if (SameClass(className, u"ListBox")) return ListProc;
  if (SameClass(className, u"Static")) return StaticProc;
  if (SameClass(className, u"#32770")) return DialogWindowProc;
  return nullptr;  // the rest: DefWindowProcW
}

}  // namespace standin::win
