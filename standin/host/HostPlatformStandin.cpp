// The stand-in host on the stand-in's Win32 (Linux).
#include "standin/host/HostPlatform.h"

#include <cstdlib>
#include <cstring>

#include "standin/windows/StandinWin.h"

namespace standin::platform {

HWND CreateHostWindow() {
  return CreateWindowExW(0, KivWide(u"FinaleMainWindow"), KivWide(u"Finale"), WS_OVERLAPPEDWINDOW, 0, 0, 1280,
                         800, nullptr, nullptr, nullptr, nullptr);
}

HMODULE RegisterHostProgram(ExportLookup lookup) {
  return win::RegisterProgramModule("FINALE.EXE", u"C:\\Program Files\\Finale\\FINALE.EXE",
                                    std::move(lookup));
}
void UnregisterHostProgram(HMODULE module) {
  win::UnregisterModule(module);
}
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // With an argc of 0 there is no program name to skip, so the range starts at argv itself and is
  // empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}
uint32_t Now() {
  return win::Now();
}
void MoveClockTo(uint32_t time) {
  // The virtual clock is never set back: a time that is already past or equal to the present
  // leaves it alone.
  if (time > win::Now()) win::SetClock(time);
}
bool NextTimerDue(uint32_t* due) {
  return win::NextTimerDue(due);
}
HMODULE ModuleOf(const void* address) {
  return win::ModuleContaining(address);
}
LRESULT ControlBackground(HWND control) {
  return win::ControlBackground(control);
}

COLORREF ControlTextColor(HWND control) {
  return win::ControlTextColor(control);
}
void ResetSystem() {
  win::Reset();
}
void HoldKey(int virtualKey, bool down) {
  win::SetKeyDown(virtualKey, down);
}
void SetLanguage(uint16_t language) {
  win::SetLanguage(language);
}
// Gives English when none of the variables decides.
uint16_t SystemLanguage() {
  // The first locale variable that is set and not empty decides, as for messages of the C library.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset, so an empty LC_ALL passes the choice on to LC_MESSAGES.
    if (!value || !*value) continue;
    // The first variable with a value settles it, even against a later one: LC_ALL "C" with LANG
    // "es_ES.UTF-8" gives English.
    return std::strncmp(value, "es", 2) == 0 ? win::kSpanish : win::kEnglish;
  }
  return win::kEnglish;
}

void SetEnvironment(const char* variable, const char* value) {
  // An existing value is replaced. An empty string still sets the variable; only null removes it.
  if (value != nullptr)
    setenv(variable, value, 1);
  else
    unsetenv(variable);
}

}  // namespace standin::platform
