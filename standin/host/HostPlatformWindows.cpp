// The stand-in host on Windows (FINALE.EXE, also under Wine): the program itself is the host module, time is
// real time, and the user's language is the system's unless the host is told another.
#include "standin/host/HostPlatform.h"

#include <shellapi.h>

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

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 1; i < count; ++i) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(static_cast<std::size_t>(bytes > 0 ? bytes : 1), '\0');
    if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), bytes, nullptr, nullptr);
    argument.pop_back();  // the terminating zero
    arguments.push_back(std::move(argument));
  }
  LocalFree(wide);
  return arguments;
}

uint32_t Now() {
  return GetTickCount();
}
void MoveClockTo(uint32_t time) {
  for (;;) {
    const int32_t left = static_cast<int32_t>(time - GetTickCount());
    if (left <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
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

COLORREF ControlTextColor(HWND) {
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

void SetEnvironment(const char* variable, const char* value) {
  _putenv_s(variable, value != nullptr ? value : "");
}

}  // namespace standin::platform
