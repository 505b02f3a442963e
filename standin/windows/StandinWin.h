// What the stand-in's Win32 offers beyond Win32 itself: the hooks through which the stand-in host and the
// tests arrange and inspect the "operating system" (modules of the host program, the user's language, the
// clock, the keyboard).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/windows.h"

struct KivStandinModuleInfo;
namespace standin::rc {
class ResourceScript;
}

namespace standin::win {

constexpr uint16_t kEnglish = 0x0409;
constexpr uint16_t kSpanish = 0x0C0A;

// The user-interface language that LoadStringW (and dialogs) pick resources in; English at start.
void SetLanguage(uint16_t language);
uint16_t Language();

// A program module (such as the host program "FINALE.EXE") whose exports are answered by a lookup.
using ExportLookup = std::function<FARPROC(const char* name)>;
HMODULE RegisterProgramModule(const std::string& fileName, const std::u16string& path, ExportLookup lookup);
void UnregisterModule(HMODULE module);

// Registers the running program as a module with the resources of its descriptor and calls its entry point,
// as the loader does for a module it loads (used by test programs that link the library themselves).
HMODULE AttachProgramModule(const KivStandinModuleInfo& info, const std::u16string& path);

// The resources of a module, or none.
const standin::rc::ResourceScript* ModuleResources(HMODULE module);

// The loaded module whose code holds an address (a function of the module), or none.
HMODULE ModuleContaining(const void* address);

// The virtual clock, in milliseconds. Timers fall due against it; nothing in the stand-in waits for real
// time.
uint32_t Now();
void SetClock(uint32_t now);
// The earliest time at which a timer falls due, or none when no timer runs.
bool NextTimerDue(uint32_t* due);

// The keyboard: whether a virtual key is held down.
void SetKeyDown(int virtualKey, bool down);

// Forgets timers, queued messages, windows and keys, and returns to English. Loaded modules stay.
void Reset();

}  // namespace standin::win
