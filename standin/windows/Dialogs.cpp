// Dialogs built from a module's dialog templates (CreateDialogParamW), and the dialog class's window
// procedure, which plays Windows' dialog manager around the dialog procedure.
//
// CreateDialogParamW finds the template among the module's compiled resources in the user-interface
// language (as FindResource does) and reads it as the dialog manager does (standin/rc/DialogTemplate.h):
// a control class given as a predefined ordinal is that class, and the font is the template's when its
// style has DS_SETFONT (a font the dialog makes and deletes when it is destroyed).
//
// Dialog units become pixels by the dialog font's metrics (Gdi.cpp), as on Windows:
//     x pixels = MulDiv(x units, average character width, 4),  y pixels = MulDiv(y units, line height, 8),
// so a dialog in the usual "MS Shell Dlg" 8-point font has base units of 6 x 13 pixels. The template's
// rectangle is the client area: the dialog window grows outward by its non-client area (Windows.cpp), and
// the client area's origin is the template's position in the owner's client area (on the screen with
// DS_ABSALIGN or without an owner); DS_CENTER centres the window on the primary screen. A combo box with a
// drop-down list is as high as one line of text and 8 pixels of border; the template's height includes its
// list.
//
// CreateDialogParamW creates the dialog hidden, sends it WM_SETFONT (when the template names a font), creates
// the controls, sends WM_INITDIALOG to the dialog procedure (the first parameter is the first control with
// WS_TABSTOP, the second the creation parameter), gives that control the focus when the procedure answers
// nonzero (selecting all text of an edit), and shows the dialog when its template has WS_VISIBLE.
#include <algorithm>

#include "standin/rc/DialogTemplate.h"
#include "standin/windows/Win32State.h"

namespace standin::win {
namespace {

constexpr int kScreenDpi = 96;

bool ReadTemplate(HINSTANCE instance, LPCWSTR name, rc::Dialog* dialog) {
  const rc::ResFile* resources = ModuleResources(reinterpret_cast<HMODULE>(instance));
  if (!resources || !name) return false;
  const rc::Resource* found =
      IS_INTRESOURCE(name)
          ? resources->FindDialog(static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(name)), Language())
          : resources->FindDialog(std::u16string_view(name), Language());
  return found && rc::ReadDialogTemplate(found->data, dialog, nullptr);
}

HFONT TemplateFont(const rc::Dialog& dialog) {
  if (!(dialog.style & DS_SETFONT) || dialog.fontName.empty()) return nullptr;
  LOGFONTW font{};
  font.lfHeight = -MulDiv(dialog.fontSize, kScreenDpi, 72);
  font.lfWeight = dialog.fontWeight ? dialog.fontWeight : FW_NORMAL;
  font.lfItalic = dialog.fontItalic;
  font.lfCharSet = dialog.extended ? dialog.fontCharset : DEFAULT_CHARSET;  // a DIALOG names no character set
  const std::size_t length = std::min<std::size_t>(dialog.fontName.size(), LF_FACESIZE - 1);
  std::copy_n(dialog.fontName.begin(), length, font.lfFaceName);
  return CreateFontIndirectW(&font);
}

struct BaseUnits {
  int x;
  int y;
  int X(int units) const { return MulDiv(units, x, 4); }
  int Y(int units) const { return MulDiv(units, y, 8); }
};

HWND FirstTabStop(HWND dialog) {
  for (HWND child : ChildrenOf(dialog)) {
    const Window* window = FindWindowObject(child);
    if ((window->style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE)) return child;
  }
  return nullptr;
}

bool IsDropDown(const rc::Control& control) {
  return SameClass(control.windowClass, u"ComboBox") && (control.style & 0x3) != CBS_SIMPLE;
}

HWND DefaultButton(HWND dialog) {
  for (HWND child : ChildrenOf(dialog)) {
    const Window* window = FindWindowObject(child);
    if (SameClass(window->className, u"Button") && (window->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      return child;
  }
  return nullptr;
}

}  // namespace

LRESULT CALLBACK DialogWindowProc(HWND handle, UINT message, WPARAM first, LPARAM second) {
  const Window* window = FindWindowObject(handle);
  const DLGPROC procedure = window ? window->dialogProcedure : nullptr;
  const INT_PTR answer = procedure ? procedure(handle, message, first, second) : 0;
  if (!FindWindowObject(handle)) return answer;  // the procedure destroyed its dialog
  if (answer) return answer;
  switch (message) {
    case WM_CLOSE: {
      // Closing a dialog is cancelling it, unless its Cancel button is disabled.
      HWND cancel = GetDlgItem(handle, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        PostMessageW(handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID: {
      HWND button = DefaultButton(handle);
      return button ? MAKELONG(GetDlgCtrlID(button), DC_HASDEFID) : 0;
    }
    case WM_DESTROY:
      return 0;
    default:
      return DefWindowProcW(handle, message, first, second);
  }
}

}  // namespace standin::win

using namespace standin::win;

extern "C" HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC procedure,
                                   LPARAM parameter) {
  standin::rc::Dialog dialog;
  if (!ReadTemplate(instance, templateName, &dialog)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  if (parent && !FindWindowObject(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HFONT font = TemplateFont(dialog);
  const FontMetrics metrics = MetricsOf(font ? font : SystemFont());
  const BaseUnits units{metrics.charWidth, metrics.lineHeight};

  const DWORD style = dialog.style & ~WS_VISIBLE;
  const RECT frame = FrameOf(style, dialog.exStyle);
  const int width = units.X(dialog.cx) + frame.left + frame.right;
  const int height = units.Y(dialog.cy) + frame.top + frame.bottom;
  POINT origin{units.X(dialog.x), units.Y(dialog.y)};
  if (parent && !(style & DS_ABSALIGN) && !(style & WS_CHILD)) ClientToScreen(parent, &origin);
  int left = origin.x - frame.left;
  int top = origin.y - frame.top;
  if (style & DS_CENTER) {
    left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  HWND handle = CreateWindowExW(dialog.exStyle, u"#32770", dialog.caption.c_str(), style, left, top, width,
                                height, parent, nullptr, instance, nullptr);
  if (!handle) {
    if (font) DeleteObject(font);
    return nullptr;
  }
  FindWindowObject(handle)->dialogProcedure = procedure;
  FindWindowObject(handle)->templateFont = font;
  if (font) SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const standin::rc::Control& control : dialog.controls) {
    const int controlHeight = IsDropDown(control) ? metrics.lineHeight + 8 : units.Y(control.cy);
    HWND child =
        CreateWindowExW(control.exStyle, control.windowClass.c_str(), control.text.c_str(), control.style,
                        units.X(control.x), units.Y(control.y), units.X(control.cx), controlHeight, handle,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
    if (child && font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }

  HWND firstTab = FirstTabStop(handle);
  const INT_PTR focusIt =
      procedure ? procedure(handle, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), parameter) : 0;
  if (!FindWindowObject(handle)) return nullptr;
  if (focusIt && firstTab && FindWindowObject(firstTab)) {
    SetFocus(firstTab);
    if (FindWindowObject(firstTab) && SameClass(FindWindowObject(firstTab)->className, u"Edit"))
      SendMessageW(firstTab, EM_SETSEL, 0, -1);
  }
  if ((dialog.style & WS_VISIBLE) && FindWindowObject(handle)) ShowWindow(handle, SW_SHOWNORMAL);
  return FindWindowObject(handle) ? handle : nullptr;
}
