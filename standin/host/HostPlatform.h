// What the stand-in host needs of the system it runs on, beyond Win32: registering itself as the host
// program "FINALE.EXE", the clock that timers run on, and the module that called a host function. The Linux
// build answers these with the stand-in's Win32; the Windows build (FINALE.EXE) with the real system.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace standin::platform {

using ExportLookup = std::function<FARPROC(const char* name)>;

// The host's main window (a top-level window of a class of its own).
HWND CreateHostWindow();

// Makes the host program's exports available under the module name "FINALE.EXE". Answers its handle.
HMODULE RegisterHostProgram(ExportLookup lookup);
void UnregisterHostProgram(HMODULE module);

// The program's arguments after its name, in UTF-8: on Windows from the wide command line (the ANSI code
// page can't hold every character, and a text typed into a dialog may hold any), on Linux as they are.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Milliseconds on the clock that timers run on.
uint32_t Now();
// Moves the clock forward to `time` (the stand-in's virtual clock), or waits for it (a real clock) while
// the messages that arrive are handled as they come: windows repaint, take input and their timers tick.
void MoveClockTo(uint32_t time);
// The earliest time at which a timer falls due, when known.
bool NextTimerDue(uint32_t* due);

// The module whose code holds the address, or none.
HMODULE ModuleOf(const void* address);

// The brush a control's dialog gave for it when it was last painted (WM_CTLCOLOR...), 0 for the default; what
// the user sees of its colours.
LRESULT ControlBackground(HWND control);
// The text colour likewise (black, 0, when not known).
COLORREF ControlTextColor(HWND control);

// Sets an environment variable of the process (UTF-8), or removes it for none.
void SetEnvironment(const char* variable, const char* value);

// Puts the system back into its initial state between hosts (timers, windows, keys, language).
void ResetSystem();

// The user's keyboard and language.
void HoldKey(int virtualKey, bool down);
void SetLanguage(uint16_t language);
// The user's language as the system's settings give it (0x0409 English, 0x0C0A Spanish): on Linux from the
// locale variables (LC_ALL, LC_MESSAGES, LANG; Spanish for "es..."); on Windows 0, as the system itself picks
// the resources' language.
uint16_t SystemLanguage();

}  // namespace standin::platform
