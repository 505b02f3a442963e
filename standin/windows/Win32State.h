// The stand-in Win32's own objects (modules, windows, timers), shared by its implementation files.
#pragma once

#include <string>
#include <vector>

#include "standin/rc/ResFile.h"
#include "standin/windows/StandinWin.h"

namespace standin::win {

struct Module {
  std::string fileName;        // the file name, as GetModuleHandle matches it
  std::u16string path;         // the full path, as GetModuleFileNameW answers it
  void* library = nullptr;     // the dlopen handle of a loaded module
  const void* base = nullptr;  // the base address of its code, to find the module of an address
  ExportLookup lookup;         // the exports of a program module
  rc::ResFile resources;       // its compiled resources
  BOOL (*entry)(HINSTANCE, DWORD, LPVOID) = nullptr;
  int references = 0;
};

Module* FindModule(HMODULE module);
HMODULE HandleOf(Module* module);

// What a control window keeps of its state (Controls.cpp gives each class its behaviour).
struct ControlState {
  UINT check = BST_UNCHECKED;         // buttons: check boxes and radio buttons
  std::vector<std::u16string> items;  // combo and list boxes
  std::vector<LPARAM> itemData;       // one per item
  std::vector<bool> selected;         // list boxes with several selections: one per item
  int selection = -1;                 // combo and list boxes: the selected (or caret) item, -1 none
  int anchor = -1;                    // list boxes with several selections: where a range starts
  DWORD selectionStart = 0;           // edits (and a combo box's edit): the selected text
  DWORD selectionEnd = 0;
  DWORD limit = 0x7FFFFFFE;  // edits: how many units the user may type
  bool dropped = false;      // combo boxes: the list is shown
  int droppedWidth = 0;      // combo boxes: the least width of the list shown (0: the box's own)
  LRESULT background = 0;    // the brush its parent gave when it was last painted
  COLORREF textColor = 0;    // the text colour its parent set then (black by default)
};

struct Window {
  std::u16string className;
  std::u16string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // the parent of a child window, the owner of a top-level one
  HMENU menu = nullptr;   // a child window's control id
  RECT rect{};            // in the parent's client coordinates; screen coordinates for a top-level window
  RECT frame{};           // widths of the non-client area: left, top (caption included), right, bottom
  RECT restored{};        // a minimised or maximised top-level window's rectangle before that
  WNDPROC procedure = nullptr;  // receives the messages dispatched to the window
  bool alive = true;
  DLGPROC dialogProcedure = nullptr;  // a dialog's procedure (DialogWindowProc calls it)
  HFONT font = nullptr;               // WM_SETFONT / WM_GETFONT
  HFONT templateFont = nullptr;       // a dialog's font made from its template; deleted with the dialog
  bool needsPaint = false;            // shown, or changed since it was last painted
  uint64_t zOrder = 0;                // top-level windows: higher is nearer the front
  ControlState control;
};

Window* FindWindowObject(HWND window);
HWND HandleOf(Window* window);
// The live child windows of a window, in the order they were created (a dialog's tab order).
std::vector<HWND> ChildrenOf(HWND parent);
// Sends WM_COMMAND with a notification code from a control to its parent.
void NotifyParent(HWND control, WORD code);
// The window procedure of a window class (Button, Edit, Static, ComboBox, ListBox, the dialog class
// "#32770"), or none for a class with no behaviour of its own (DefWindowProcW then answers).
WNDPROC ClassProcedure(const std::u16string& className);
bool SameClass(const std::u16string& className, const char16_t* name);
LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM first, LPARAM second);
// Marks a window for painting (the message queue then sends it WM_PAINT); `children` marks its child windows
// too.
void Invalidate(HWND window, bool children = false);
// The visible window that waits for WM_PAINT (a parent before its children), or none.
HWND NextWindowToPaint(HWND filter);
// Kills the timers of a window that is being destroyed.
void KillWindowTimers(HWND window);
// Non-client widths of a window of this style (see Windows.cpp).
RECT FrameOf(DWORD style, DWORD exStyle);
// Fonts: the character height of a font and the metrics derived from it (see Gdi.cpp).
struct FontMetrics {
  int charWidth;   // every character is this wide
  int lineHeight;  // a line of text is this high
};
FontMetrics MetricsOf(HFONT font);
HFONT SystemFont();
// The text and background colours set in a device context (SetTextColor, SetBkColor); false for a context
// that doesn't exist.
bool ContextColors(HDC context, COLORREF* text, COLORREF* back);
void ResetWindows();
// The parts of ForgetDeadObjects.
void ForgetDestroyedWindows();
void ForgetDeadGdiObjects();
void ResetGdi();
void ResetScreen();
void ResetRegistry();
void ResetMessages();
void ResetKeyboard();
void ResetMenus();

// Case-insensitive comparison of ASCII names, as module and message names compare on Windows.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

std::string ToUtf8(const std::u16string& text);
std::u16string ToUtf16(const std::string& text);

}  // namespace standin::win
