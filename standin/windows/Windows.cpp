// Windows: the host's main window and the windows that the host and the plug-ins create. A window handle is
// the address of its Window object; destroyed windows keep their object until Reset so that a stale handle
// is recognised as dead rather than reused.
#include <list>

#include "standin/windows/Win32State.h"

namespace standin::win {
namespace {
std::list<Window>& Windows() {
  static std::list<Window> windows;
  return windows;
}
}  // namespace

Window* FindWindowObject(HWND handle) {
  for (Window& window : Windows())
    if (reinterpret_cast<HWND>(&window) == handle && window.alive) return &window;
  return nullptr;
}

void ResetWindows() {
  Windows().clear();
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
  return reinterpret_cast<HWND>(&window);
}

extern "C" BOOL DestroyWindow(HWND handle) {
  Window* window = FindWindowObject(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (window->procedure) window->procedure(handle, WM_DESTROY, 0, 0);
  for (Window& child : Windows())
    if (child.parent == handle && child.alive) DestroyWindow(reinterpret_cast<HWND>(&child));
  window->alive = false;
  return TRUE;
}

extern "C" BOOL IsWindow(HWND handle) {
  return FindWindowObject(handle) ? TRUE : FALSE;
}
