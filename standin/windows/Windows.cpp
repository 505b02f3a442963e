// Windows: the host's main window, dialogs and their controls. A window handle is the address of its Window
// object; destroyed windows keep their object until Reset so that a stale handle is recognised as dead
// rather than reused.
//
// Geometry follows Windows: a child window's rectangle is kept in its parent's client coordinates, a
// top-level window's in screen coordinates. A top-level window has a non-client area by this fixed rule:
// a frame of 3 pixels on each side when it has WS_CAPTION, WS_DLGFRAME, WS_THICKFRAME or DS_MODALFRAME (1
// pixel with WS_BORDER alone), and a caption 23 pixels high above its client area with WS_CAPTION. Child
// windows have no non-client area. A minimised top-level window lies at (-32000, -32000), 160 x 28, as on
// Windows; a maximised one covers the primary screen with its frame outside it.
//
// Messages are sent as Windows sends them for these calls: SetWindowPos and ShowWindow send
// WM_WINDOWPOSCHANGED when something changed (or when the z-order may have, without SWP_NOZORDER), showing a
// top-level window sends WM_SHOWWINDOW, WM_WINDOWPOSCHANGED and WM_ACTIVATE, EnableWindow sends WM_ENABLE,
// SetFocus sends WM_KILLFOCUS and WM_SETFOCUS. When the window that holds the focus is destroyed, its owner
// becomes active (WM_ACTIVATE) and takes the focus, unless it is disabled.
//
// Top-level windows lie in a z-order: a new one, one that is shown with activation and one brought to the
// top (BringWindowToTop) comes to the front; GetTopWindow(NULL) answers the frontmost.
#include <algorithm>
#include <list>
#include <unordered_map>
#include <vector>

#include "standin/windows/Win32State.h"

namespace standin::win {
namespace {

constexpr int kFrame = 3;
constexpr int kCaption = 23;
constexpr int kMinimisedAt = -32000;
constexpr int kMinimisedWidth = 160;
constexpr int kMinimisedHeight = 28;

std::list<Window>& Windows() {
  static std::list<Window> windows;
  return windows;
}

// The destroyed windows, moved out of the live list as they go: their handles stay taken (a stale handle
// never names a later window), and the searches of the live windows don't grow with the windows a program
// made and destroyed before.
std::list<Window>& DestroyedWindows() {
  static std::list<Window> windows;
  return windows;
}

// The live windows by handle, so that finding one doesn't grow with the windows a program made.
std::unordered_map<HWND, Window*>& LiveWindows() {
  static std::unordered_map<HWND, Window*> live;
  return live;
}

HWND focus = nullptr;
uint64_t frontmost = 0;  // the z-order of the window in front

bool IsChild(const Window& window) {
  return (window.style & WS_CHILD) != 0 && window.parent != nullptr;
}

LONG Width(const RECT& r) {
  return r.right - r.left;
}
LONG Height(const RECT& r) {
  return r.bottom - r.top;
}

// The screen position of a window's client area.
POINT ClientOrigin(const Window& window);

RECT ScreenRect(const Window& window) {
  RECT r = window.rect;
  if (IsChild(window)) {
    if (const Window* parent = FindWindowObject(window.parent)) {
      const POINT origin = ClientOrigin(*parent);
      r.left += origin.x;
      r.right += origin.x;
      r.top += origin.y;
      r.bottom += origin.y;
    }
  }
  return r;
}

POINT ClientOrigin(const Window& window) {
  const RECT r = ScreenRect(window);
  return POINT{r.left + window.frame.left, r.top + window.frame.top};
}

void SendPositionChanged(HWND handle, const Window& window, UINT flags) {
  WINDOWPOS position{
      handle, nullptr, window.rect.left, window.rect.top, Width(window.rect), Height(window.rect), flags};
  SendMessageW(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}

}  // namespace

Window* FindWindowObject(HWND handle) {
  if (!handle) return nullptr;
  const auto found = LiveWindows().find(handle);
  return found != LiveWindows().end() && found->second->alive ? found->second : nullptr;
}

HWND HandleOf(Window* window) {
  return reinterpret_cast<HWND>(window);
}

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  for (Window& window : Windows())
    if (window.alive && window.parent == parent && IsChild(window)) children.push_back(HandleOf(&window));
  return children;
}

void NotifyParent(HWND control, WORD code) {
  const Window* window = FindWindowObject(control);
  if (!window || !window->parent) return;
  const WORD id = static_cast<WORD>(reinterpret_cast<UINT_PTR>(window->menu));
  SendMessageW(window->parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

RECT FrameOf(DWORD style, DWORD) {
  if (style & WS_CHILD) return RECT{};
  int side = 0;
  if (style & (WS_CAPTION | WS_DLGFRAME | WS_THICKFRAME | DS_MODALFRAME))
    side = kFrame;
  else if (style & WS_BORDER)
    side = 1;
  const int top = side + ((style & WS_CAPTION) == WS_CAPTION ? kCaption : 0);
  return RECT{side, top, side, side};
}

void Invalidate(HWND handle, bool children) {
  Window* window = FindWindowObject(handle);
  if (!window) return;
  window->needsPaint = true;
  if (children)
    for (HWND child : ChildrenOf(handle)) Invalidate(child, true);
}

HWND NextWindowToPaint(HWND filter) {
  for (Window& window : Windows()) {
    const HWND handle = HandleOf(&window);
    if (window.alive && window.needsPaint && (!filter || filter == handle) && IsWindowVisible(handle))
      return handle;
  }
  return nullptr;
}

void ForgetDestroyedWindows() {
  DestroyedWindows().clear();
}

void ResetWindows() {
  Windows().clear();
  DestroyedWindows().clear();
  LiveWindows().clear();
  focus = nullptr;
  frontmost = 0;
}

}  // namespace standin::win

using namespace standin::win;

extern "C" HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                                int y, int width, int height, HWND parent, HMENU menu, HINSTANCE, LPVOID) {
  if (parent && !FindWindowObject(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  Window& window = Windows().emplace_back();
  window.className = className ? className : u"";
  window.text = windowName ? windowName : u"";
  window.style = style;
  window.exStyle = exStyle;
  window.parent = parent;
  window.menu = menu;
  window.rect = RECT{x, y, x + width, y + height};
  window.frame = FrameOf(style, exStyle);
  window.procedure = ClassProcedure(window.className);
  window.needsPaint = true;
  if (!IsChild(window)) window.zOrder = ++frontmost;
  LiveWindows().emplace(HandleOf(&window), &window);
  return HandleOf(&window);
}

extern "C" BOOL DestroyWindow(HWND handle) {
  Window* window = FindWindowObject(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Whether the keyboard focus is in the window (it, or a window inside it).
  bool hadFocus = false;
  for (const Window* at = FindWindowObject(focus); at && !hadFocus;
       at = IsChild(*at) ? FindWindowObject(at->parent) : nullptr)
    hadFocus = at == window;
  const HWND owner = IsChild(*window) ? nullptr : window->parent;
  SendMessageW(handle, WM_DESTROY, 0, 0);
  for (HWND child : ChildrenOf(handle)) DestroyWindow(child);
  // Owned top-level windows go with their owner.
  std::vector<HWND> owned;
  for (Window& other : Windows())
    if (other.alive && other.parent == handle) owned.push_back(HandleOf(&other));
  for (HWND each : owned) DestroyWindow(each);
  KillWindowTimers(handle);
  if (focus == handle) focus = nullptr;
  window->alive = false;
  LiveWindows().erase(handle);
  // As Windows does, a dialog deletes the font it made from its template.
  if (window->templateFont) DeleteObject(window->templateFont);
  for (auto at = Windows().begin(); at != Windows().end(); ++at)
    if (&*at == window) {
      DestroyedWindows().splice(DestroyedWindows().end(), Windows(), at);
      break;
    }
  // The active window went: its owner becomes active, when it can take input (a disabled one can't, and
  // the focus is then nowhere in the program).
  if (hadFocus && !GetFocus() && owner && IsWindowEnabled(owner)) {
    BringWindowToTop(owner);
    SendMessageW(owner, WM_ACTIVATE, WA_ACTIVE, 0);
    if (!GetFocus()) SetFocus(owner);
  }
  return TRUE;
}

extern "C" BOOL IsWindow(HWND handle) {
  return FindWindowObject(handle) ? TRUE : FALSE;
}

extern "C" LRESULT SendMessageW(HWND handle, UINT message, WPARAM first, LPARAM second) {
  Window* window = FindWindowObject(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return window->procedure ? window->procedure(handle, message, first, second)
                           : DefWindowProcW(handle, message, first, second);
}

extern "C" LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM first, LPARAM second) {
  Window* window = FindWindowObject(handle);
  if (!window) return 0;
  switch (message) {
    case WM_SETTEXT:
      window->text = second ? reinterpret_cast<LPCWSTR>(second) : u"";
      window->needsPaint = true;
      return TRUE;
    case WM_GETTEXT: {
      if (first == 0 || !second) return 0;
      auto* out = reinterpret_cast<LPWSTR>(second);
      const std::size_t length = std::min<std::size_t>(window->text.size(), first - 1);
      std::copy_n(window->text.begin(), length, out);
      out[length] = 0;
      return static_cast<LRESULT>(length);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->text.size());
    case WM_SETFONT:
      window->font = reinterpret_cast<HFONT>(first);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(window->font);
    case WM_CLOSE:
      DestroyWindow(handle);
      return 0;
    case WM_SYSCOMMAND:
      switch (first & 0xFFF0) {
        case SC_CLOSE:
          SendMessageW(handle, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(handle, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(handle, SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(handle, SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    default:
      return 0;
  }
}

extern "C" HWND GetParent(HWND handle) {
  const Window* window = FindWindowObject(handle);
  return window ? window->parent : nullptr;
}

// The first child, the next sibling (children in the order they were created) or the owner.
extern "C" HWND GetWindow(HWND handle, UINT command) {
  const Window* window = FindWindowObject(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  switch (command) {
    case GW_CHILD:
      for (Window& child : Windows())
        if (child.alive && child.parent == handle && IsChild(child)) return HandleOf(&child);
      return nullptr;
    case GW_HWNDNEXT: {
      // The next live sibling in the order ChildrenOf lists them, found without making the list.
      if (!IsChild(*window)) return nullptr;
      bool past = false;
      for (Window& sibling : Windows()) {
        if (&sibling == window) {
          past = true;
        } else if (past && sibling.alive && sibling.parent == window->parent && IsChild(sibling)) {
          return HandleOf(&sibling);
        }
      }
      return nullptr;
    }
    case GW_OWNER:
      return IsChild(*window) ? nullptr : window->parent;
    default:
      return nullptr;
  }
}

extern "C" LONG GetWindowLongW(HWND handle, int index) {
  const Window* window = FindWindowObject(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(window->exStyle);
    case GWL_ID:
      return static_cast<LONG>(reinterpret_cast<UINT_PTR>(window->menu));
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

extern "C" int GetClassNameW(HWND handle, LPWSTR out, int capacity) {
  const Window* window = FindWindowObject(handle);
  if (!window || !out || capacity <= 0) return 0;
  const int length = std::min(static_cast<int>(window->className.size()), capacity - 1);
  std::copy_n(window->className.begin(), length, out);
  out[length] = 0;
  return length;
}

extern "C" int GetWindowTextW(HWND handle, LPWSTR out, int capacity) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  return static_cast<int>(
      SendMessageW(handle, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(out)));
}

extern "C" int GetWindowTextLengthW(HWND handle) {
  return static_cast<int>(SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0));
}

extern "C" BOOL SetWindowTextW(HWND handle, LPCWSTR text) {
  if (!FindWindowObject(handle)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

extern "C" BOOL GetWindowRect(HWND handle, LPRECT out) {
  const Window* window = FindWindowObject(handle);
  if (!window || !out) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *out = ScreenRect(*window);
  return TRUE;
}

extern "C" BOOL GetClientRect(HWND handle, LPRECT out) {
  const Window* window = FindWindowObject(handle);
  if (!window || !out) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const RECT& f = window->frame;
  *out = RECT{0, 0, std::max<LONG>(0, Width(window->rect) - f.left - f.right),
              std::max<LONG>(0, Height(window->rect) - f.top - f.bottom)};
  return TRUE;
}

extern "C" int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT fromOrigin{0, 0};
  POINT toOrigin{0, 0};
  if (from) {
    const Window* window = FindWindowObject(from);
    if (!window) return 0;
    fromOrigin = ClientOrigin(*window);
  }
  if (to) {
    const Window* window = FindWindowObject(to);
    if (!window) return 0;
    toOrigin = ClientOrigin(*window);
  }
  const LONG dx = fromOrigin.x - toOrigin.x;
  const LONG dy = fromOrigin.y - toOrigin.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

extern "C" BOOL ScreenToClient(HWND handle, LPPOINT point) {
  if (!FindWindowObject(handle) || !point) return FALSE;
  MapWindowPoints(nullptr, handle, point, 1);
  return TRUE;
}

extern "C" BOOL ClientToScreen(HWND handle, LPPOINT point) {
  if (!FindWindowObject(handle) || !point) return FALSE;
  MapWindowPoints(handle, nullptr, point, 1);
  return TRUE;
}

extern "C" BOOL SetWindowPos(HWND handle, HWND, int x, int y, int width, int height, UINT flags) {
  Window* window = FindWindowObject(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const RECT before = window->rect;
  const DWORD styleBefore = window->style;
  if (!(flags & SWP_NOMOVE)) {
    window->rect.right = x + Width(window->rect);
    window->rect.bottom = y + Height(window->rect);
    window->rect.left = x;
    window->rect.top = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    window->rect.right = window->rect.left + std::max(0, width);
    window->rect.bottom = window->rect.top + std::max(0, height);
  }
  if (flags & SWP_SHOWWINDOW) window->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) window->style &= ~WS_VISIBLE;
  const bool moved = window->rect.left != before.left || window->rect.top != before.top;
  const bool sized = Width(window->rect) != Width(before) || Height(window->rect) != Height(before);
  const bool shown = (window->style & WS_VISIBLE) != (styleBefore & WS_VISIBLE);
  if (sized || (shown && (window->style & WS_VISIBLE))) Invalidate(handle, true);
  if (!moved && !sized && !shown && (flags & SWP_NOZORDER)) return TRUE;
  SendPositionChanged(handle, *window, flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE));
  return TRUE;
}

extern "C" BOOL ShowWindow(HWND handle, int command) {
  Window* window = FindWindowObject(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const BOOL wasVisible = (window->style & WS_VISIBLE) ? TRUE : FALSE;
  const bool topLevel = !IsChild(*window);
  const RECT before = window->rect;
  bool show = true;
  switch (command) {
    case SW_HIDE:
      show = false;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      if (topLevel && !(window->style & WS_MINIMIZE)) {
        if (!(window->style & WS_MAXIMIZE)) window->restored = window->rect;
        window->style = (window->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        window->rect =
            RECT{kMinimisedAt, kMinimisedAt, kMinimisedAt + kMinimisedWidth, kMinimisedAt + kMinimisedHeight};
      }
      break;
    case SW_MAXIMIZE:
      if (topLevel && !(window->style & WS_MAXIMIZE)) {
        if (!(window->style & WS_MINIMIZE)) window->restored = window->rect;
        window->style = (window->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        const RECT& f = window->frame;
        window->rect = RECT{-f.left, -f.left, GetSystemMetrics(SM_CXSCREEN) + f.right,
                            GetSystemMetrics(SM_CYSCREEN) + f.bottom};
      }
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      if (topLevel && (window->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        window->rect = window->restored;
      }
      break;
    default:
      break;
  }
  if (show)
    window->style |= WS_VISIBLE;
  else
    window->style &= ~WS_VISIBLE;
  const bool nowVisible = (window->style & WS_VISIBLE) != 0;
  const bool moved = before.left != window->rect.left || before.top != window->rect.top ||
                     Width(before) != Width(window->rect) || Height(before) != Height(window->rect);
  if (nowVisible && (!wasVisible || moved)) Invalidate(handle, true);
  if (nowVisible != (wasVisible != 0)) SendMessageW(handle, WM_SHOWWINDOW, nowVisible ? TRUE : FALSE, 0);
  if (nowVisible != (wasVisible != 0) || moved) {
    if (!FindWindowObject(handle)) return wasVisible;
    SendPositionChanged(
        handle, *window,
        SWP_NOZORDER | (nowVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | (moved ? 0 : SWP_NOMOVE));
  }
  if (topLevel && nowVisible && !wasVisible && command != SW_SHOWNA && FindWindowObject(handle)) {
    window->zOrder = ++frontmost;
    SendMessageW(handle, WM_ACTIVATE, WA_ACTIVE, 0);
  }
  if (!nowVisible && focus && (focus == handle || GetParent(focus) == handle)) SetFocus(nullptr);
  return wasVisible;
}

extern "C" BOOL IsWindowVisible(HWND handle) {
  for (const Window* window = FindWindowObject(handle); window;) {
    if (!(window->style & WS_VISIBLE)) return FALSE;
    if (!IsChild(*window)) return TRUE;
    window = FindWindowObject(window->parent);
  }
  return FALSE;
}

extern "C" BOOL EnableWindow(HWND handle, BOOL enable) {
  Window* window = FindWindowObject(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const BOOL wasDisabled = (window->style & WS_DISABLED) ? TRUE : FALSE;
  if ((enable != FALSE) == (wasDisabled != FALSE)) {
    if (enable)
      window->style &= ~WS_DISABLED;
    else
      window->style |= WS_DISABLED;
    window->needsPaint = true;
    SendMessageW(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    if (!enable && focus == handle) SetFocus(nullptr);
  }
  return wasDisabled;
}

extern "C" BOOL IsWindowEnabled(HWND handle) {
  const Window* window = FindWindowObject(handle);
  return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

extern "C" BOOL IsIconic(HWND handle) {
  const Window* window = FindWindowObject(handle);
  return window && (window->style & WS_MINIMIZE) ? TRUE : FALSE;
}

extern "C" BOOL IsZoomed(HWND handle) {
  const Window* window = FindWindowObject(handle);
  return window && (window->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

extern "C" BOOL BringWindowToTop(HWND handle) {
  Window* window = FindWindowObject(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  while (IsChild(*window)) window = FindWindowObject(window->parent);
  if (window->zOrder != frontmost) window->zOrder = ++frontmost;
  return TRUE;
}

// The frontmost top-level window (parent NULL), or a window's first child.
extern "C" HWND GetTopWindow(HWND parent) {
  if (parent) return GetWindow(parent, GW_CHILD);
  Window* top = nullptr;
  for (Window& window : Windows())
    if (window.alive && !IsChild(window) && (!top || window.zOrder > top->zOrder)) top = &window;
  return top ? HandleOf(top) : nullptr;
}

// A disabled window takes no focus; SetFocus(NULL) takes the focus away.
extern "C" HWND SetFocus(HWND handle) {
  const HWND previous = focus;
  if (handle) {
    const Window* window = FindWindowObject(handle);
    if (!window || (window->style & WS_DISABLED)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  }
  if (handle == previous) return previous;
  focus = handle;
  if (previous && FindWindowObject(previous))
    SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
  if (handle && focus == handle && FindWindowObject(handle))
    SendMessageW(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

extern "C" HWND GetFocus(void) {
  return FindWindowObject(focus) ? focus : nullptr;
}

extern "C" HWND GetDlgItem(HWND dialog, int id) {
  // The first live child with the id, in the order the children were made (as ChildrenOf lists them).
  if (dialog)
    for (Window& window : Windows())
      if (window.alive && window.parent == dialog && IsChild(window) &&
          static_cast<int>(reinterpret_cast<UINT_PTR>(window.menu)) == id)
        return HandleOf(&window);
  SetLastError(1421);  // ERROR_CONTROL_ID_NOT_FOUND
  return nullptr;
}

extern "C" int GetDlgCtrlID(HWND handle) {
  const Window* window = FindWindowObject(handle);
  return window && IsChild(*window) ? static_cast<int>(reinterpret_cast<UINT_PTR>(window->menu)) : 0;
}
