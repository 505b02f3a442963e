// Dialogs: FX_Dialog runs a dialog of the calling plug-in's resources (HostDialogs), the item functions act
// on its controls through their window messages, the host timer is a window timer of the dialog, and the
// host's selection dialogs are answered by the scripted user.
//
// Item values as the host gives them: FX_Get/SetDlgItemVal read and set a check box or radio button (flags 1
// and 2: BM_GETCHECK/BM_SETCHECK) or a whole number in the item's text (flag 3). FX_Get/SetDlgCntlVal answer
// a combo or list box's selection counted from 1 (0 for none), a button's check state, or the whole number of
// an edit's text. FX_Get/SetDlgItemUser read and show a number in the user's measurement unit: with flag 1
// the value is in that unit, with flag 0 it is in EVPU (288 to the inch) and converted.
//
// A null dialog handle is no dialog: the functions do nothing and answer 0. A handle that is no open dialog,
// or an item id that the dialog lacks, is a plug-in fault that the host reports as a violation.
#include <cstdio>

#include "standin/host/FxFunctions.h"
#include "standin/host/HostPlatform.h"

namespace {

using standin::Host;
using standin::HostDialogs;

bool ClassIs(HWND window, const char16_t* name) {
  char16_t buffer[64] = {};
  GetClassNameW(window, KivWide(buffer), 64);
  const char16_t* a = buffer;
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  for (; *a && *name; ++a, ++name)
    if (lower(*a) != lower(*name)) return false;
  return *a == *name;
}

// The dialog item, or none (reporting the fault).
HWND ItemOf(Host& host, const char* function, HWND dialog, uint32_t control) {
  if (!dialog) return nullptr;
  if (!host.Dialogs().IsDialog(dialog)) {
    host.Violation(std::string(function) + ": the window is no open dialog");
    return nullptr;
  }
  HWND item = GetDlgItem(dialog, static_cast<int>(control));
  if (!item) {
    host.Violation(std::string(function) + ": dialog " + std::to_string(host.Dialogs().IdOf(dialog)) +
                   " has no item " + std::to_string(control));
  }
  return item;
}

std::u16string TextOf(HWND item) {
  const int length = GetWindowTextLengthW(item);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int copied = GetWindowTextW(item, KivWide(text.data()), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

// The whole number of an item's text (as GetDlgItemInt reads it), or 0.
int32_t WholeNumber(HWND item) {
  double value = 0;
  if (!HostDialogs::ParseNumber(TextOf(item), &value) ||
      value != static_cast<double>(static_cast<int64_t>(value)) || value < INT32_MIN || value > INT32_MAX)
    return 0;
  return static_cast<int32_t>(value);
}

void SetWholeNumber(HWND item, int32_t value) {
  const std::string text = std::to_string(value);
  const std::u16string wide(text.begin(), text.end());
  SetWindowTextW(item, KivWide(wide.c_str()));
}

}  // namespace

STANDIN_FX void FX_Dialog(uint16_t resourceId, FXDialogProc proc, HWND parent, uint16_t runFlags,
                          void* dialog, uint32_t version) {
  STANDIN_FX_ENTER(FX_Dialog, resourceId, proc, parent, runFlags, dialog);
  const HMODULE module = proc ? standin::platform::ModuleOf(reinterpret_cast<const void*>(proc)) : nullptr;
  host.Dialogs().Run(module, resourceId, proc, parent, runFlags, dialog);
}

STANDIN_FX uint16_t FX_EndDialog(HWND dialog, uint32_t version) {
  STANDIN_FX_ENTER(FX_EndDialog, dialog);
  return host.Dialogs().End(dialog);
}

STANDIN_FX uint16_t FX_EnableDlgItem(HWND dialog, uint32_t control, uint16_t enable, uint32_t version) {
  STANDIN_FX_ENTER(FX_EnableDlgItem, dialog, control, enable);
  HWND item = ItemOf(host, "FX_EnableDlgItem", dialog, control);
  if (!item) return 0;
  EnableWindow(item, enable ? TRUE : FALSE);
  return 1;
}

STANDIN_FX void FX_ShowHideDlgItem(HWND dialog, uint32_t control, uint16_t show, uint32_t version) {
  STANDIN_FX_ENTER(FX_ShowHideDlgItem, dialog, control, show);
  if (HWND item = ItemOf(host, "FX_ShowHideDlgItem", dialog, control))
    ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

STANDIN_FX void FX_SetDlgFocus(HWND dialog, uint32_t control, uint32_t version) {
  STANDIN_FX_ENTER(FX_SetDlgFocus, dialog, control);
  if (HWND item = ItemOf(host, "FX_SetDlgFocus", dialog, control)) SetFocus(item);
}

STANDIN_FX int32_t FX_GetDlgItemVal(HWND dialog, uint32_t control, uint16_t flag, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetDlgItemVal, dialog, control, flag);
  HWND item = ItemOf(host, "FX_GetDlgItemVal", dialog, control);
  if (!item) return 0;
  switch (flag) {
    case 1:
    case 2:
      return static_cast<int32_t>(SendMessageW(item, BM_GETCHECK, 0, 0));
    case 3:
      return WholeNumber(item);
    default:
      host.Violation("FX_GetDlgItemVal: unknown flag " + std::to_string(flag));
      return 0;
  }
}

STANDIN_FX void FX_SetDlgItemVal(HWND dialog, uint32_t control, uint16_t flag, uint32_t value,
                                 uint32_t version) {
  STANDIN_FX_ENTER(FX_SetDlgItemVal, dialog, control, flag, value);
  HWND item = ItemOf(host, "FX_SetDlgItemVal", dialog, control);
  if (!item) return;
  switch (flag) {
    case 1:
    case 2:
      SendMessageW(item, BM_SETCHECK,
                   value == BST_INDETERMINATE ? BST_INDETERMINATE
                   : value                    ? BST_CHECKED
                                              : 0,
                   0);
      break;
    case 3:
      SetWholeNumber(item, static_cast<int32_t>(value));
      break;
    default:
      host.Violation("FX_SetDlgItemVal: unknown flag " + std::to_string(flag));
  }
}

STANDIN_FX int32_t FX_GetDlgCntlVal(HWND dialog, uint32_t control, uint32_t zero1, uint32_t zero2,
                                    uint32_t version) {
  STANDIN_FX_ENTER(FX_GetDlgCntlVal, dialog, control, zero1, zero2);
  HWND item = ItemOf(host, "FX_GetDlgCntlVal", dialog, control);
  if (!item) return 0;
  if (ClassIs(item, u"ComboBox")) return static_cast<int32_t>(SendMessageW(item, CB_GETCURSEL, 0, 0)) + 1;
  if (ClassIs(item, u"ListBox")) return static_cast<int32_t>(SendMessageW(item, LB_GETCURSEL, 0, 0)) + 1;
  if (ClassIs(item, u"Button")) return static_cast<int32_t>(SendMessageW(item, BM_GETCHECK, 0, 0));
  return WholeNumber(item);
}

STANDIN_FX void FX_SetDlgCntlVal(HWND dialog, uint32_t control, uint32_t zero, uint32_t value,
                                 uint32_t version) {
  STANDIN_FX_ENTER(FX_SetDlgCntlVal, dialog, control, zero, value);
  HWND item = ItemOf(host, "FX_SetDlgCntlVal", dialog, control);
  if (!item) return;
  const WPARAM index = static_cast<WPARAM>(static_cast<int32_t>(value) - 1);
  if (ClassIs(item, u"ComboBox"))
    SendMessageW(item, CB_SETCURSEL, index, 0);
  else if (ClassIs(item, u"ListBox"))
    SendMessageW(item, LB_SETCURSEL, index, 0);
  else if (ClassIs(item, u"Button"))
    SendMessageW(item, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  else
    SetWholeNumber(item, static_cast<int32_t>(value));
}

STANDIN_FX uint16_t FX_GetDlgItemUser(HWND dialog, uint32_t control, uint16_t flag, double* value,
                                      uint32_t version) {
  STANDIN_FX_ENTER(FX_GetDlgItemUser, dialog, control, flag, value);
  HWND item = ItemOf(host, "FX_GetDlgItemUser", dialog, control);
  if (!item || !value) return 0;
  double number = 0;
  if (!HostDialogs::ParseNumber(TextOf(item), &number)) return 0;
  *value = flag == 0 ? number * HostDialogs::EvpuPerUnit(host.Dialogs().Unit()) : number;
  return 1;
}

STANDIN_FX void FX_SetDlgItemUser(HWND dialog, uint32_t control, uint16_t flag, double value,
                                  uint32_t version) {
  STANDIN_FX_ENTER(FX_SetDlgItemUser, dialog, control, flag, value);
  HWND item = ItemOf(host, "FX_SetDlgItemUser", dialog, control);
  if (!item) return;
  const double shown = flag == 0 ? value / HostDialogs::EvpuPerUnit(host.Dialogs().Unit()) : value;
  const std::u16string text = HostDialogs::FormatNumber(shown);
  SetWindowTextW(item, KivWide(text.c_str()));
}

STANDIN_FX void FX_GetDlgString_UTF16(HWND dialog, uint32_t control, char16_t* text, uint16_t capacity,
                                      uint32_t version) {
  STANDIN_FX_ENTER(FX_GetDlgString_UTF16, dialog, control, text, capacity);
  HWND item = ItemOf(host, "FX_GetDlgString_UTF16", dialog, control);
  if (!text || capacity == 0) return;
  text[0] = 0;
  if (item) GetWindowTextW(item, KivWide(text), capacity);
}

STANDIN_FX uint16_t FX_SetDlgString_UTF16(HWND dialog, uint32_t control, const char16_t* text,
                                          uint32_t version) {
  STANDIN_FX_ENTER(FX_SetDlgString_UTF16, dialog, control, text);
  HWND item = ItemOf(host, "FX_SetDlgString_UTF16", dialog, control);
  if (!item) return 0;
  return SetWindowTextW(item, KivWide(text ? text : u"")) ? 1 : 0;
}

STANDIN_FX void FX_SetTimer(HWND dialog, uint16_t timer, uint32_t milliseconds, uint32_t version) {
  STANDIN_FX_ENTER(FX_SetTimer, dialog, timer, milliseconds);
  if (!dialog) return;
  if (!host.Dialogs().IsDialog(dialog)) {
    host.Violation("FX_SetTimer: the window is no open dialog");
    return;
  }
  SetTimer(dialog, timer, milliseconds, nullptr);
}

STANDIN_FX void FX_KillTimer(HWND dialog, uint16_t timer, uint32_t version) {
  STANDIN_FX_ENTER(FX_KillTimer, dialog, timer);
  if (dialog) KillTimer(dialog, timer);
}

STANDIN_FX uint16_t FX_SelectionDialog(HWND owner, uint16_t kind, void* item, uint16_t* out,
                                       uint32_t version) {
  STANDIN_FX_ENTER(FX_SelectionDialog, owner, kind, item, out);
  standin::SelectionRequest request{owner, kind, false, item, out, nullptr};
  return host.TheUser().AnswerSelection(request);
}

STANDIN_FX uint16_t FX_SelectExpressionDialog(HWND owner, void* item, uint16_t* out, void* further,
                                              uint32_t version) {
  STANDIN_FX_ENTER(FX_SelectExpressionDialog, owner, item, out, further);
  standin::SelectionRequest request{owner, 5, true, item, out, further};
  return host.TheUser().AnswerSelection(request);
}
