// The stand-in host on Windows (FINALE.EXE, also under Wine): the program itself is the host module, time is
// real time, and the user's language is the system's unless the host is told another.
#include "standin/host/HostPlatform.h"

namespace standin::platform {
namespace {

constexpr wchar_t kWindowClass[] = L"FinaleMainWindow";

LRESULT CALLBACK HostWindowProcedure(HWND window, UINT message, WPARAM first, LPARAM second) {
  return DefWindowProcW(window, message, first, second);
}

}  // namespace

HWND CreateHostWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = HostWindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassW(&windowClass);  // a second host finds the class already there
  return CreateWindowExW(0, kWindowClass, L"Finale", WS_OVERLAPPEDWINDOW, 0, 0, 1280, 800, nullptr, nullptr,
                         windowClass.hInstance, nullptr);
}

// FINALE.EXE exports the FX_ functions itself; the lookup is for the stand-in's Win32 only.
HMODULE RegisterHostProgram(ExportLookup) {
  return GetModuleHandleW(nullptr);
}
void UnregisterHostProgram(HMODULE) {}

uint32_t Now() {
  return GetTickCount();
}
void MoveClockTo(uint32_t time) {
  const uint32_t now = GetTickCount();
  if (time > now) Sleep(time - now);
}
bool NextTimerDue(uint32_t*) {
  return false;
}

HMODULE ModuleOf(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCWSTR>(address), &module);
  return module;
}

// What a control's dialog answered for its colours is not kept by Windows; the default is reported.
LRESULT ControlBackground(HWND) {
  return 0;
}

void ResetSystem() {}

// The key's state in this thread's keyboard state, which GetKeyState reads.
void HoldKey(int virtualKey, bool down) {
  BYTE keys[256] = {};
  if (virtualKey < 0 || virtualKey > 255 || !GetKeyboardState(keys)) return;
  keys[virtualKey] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}
// The language in which this thread finds resources: Windows looks at the thread's user-interface language,
// Wine at the thread's locale.
void SetLanguage(uint16_t language) {
  SetThreadUILanguage(language);
  SetThreadLocale(MAKELCID(language, SORT_DEFAULT));
}
uint16_t SystemLanguage() {
  return 0;
}

}  // namespace standin::platform
