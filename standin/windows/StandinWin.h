// What the stand-in's Win32 offers beyond Win32 itself: the hooks through which the stand-in host and the
// tests arrange and inspect the "operating system" (modules of the host program, the user's language, the
// clock, the keyboard, the screen, the registry).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows.h"

struct KivStandinModuleInfo;
namespace standin::rc {
class ResFile;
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
const standin::rc::ResFile* ModuleResources(HMODULE module);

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

// The screen: the primary monitor's size, and the number of monitors with the virtual screen that holds
// them (one monitor of 1920 x 1080 at start).
void SetScreen(int width, int height);
void SetMonitors(int count, const RECT& virtualScreen);

// The brush a control's parent gave for it (WM_CTLCOLOR...) when it was last painted; 0 for the default.
LRESULT ControlBackground(HWND control);
// The text colour a control's parent set for it (WM_CTLCOLOR...) when it was last painted; black by default.
COLORREF ControlTextColor(HWND control);

// The registry under HKEY_CURRENT_USER, for tests to arrange and inspect it directly. A key is a path of
// names separated by '\'; names are UTF-8 and compare without regard to case. Setting a value creates its
// key; the value keeps the key's order of values (a new name goes last).
void RegistrySetValue(const std::string& key, const std::string& name, const std::vector<uint8_t>& data,
                      DWORD type = REG_BINARY);
std::optional<std::vector<uint8_t>> RegistryValue(const std::string& key, const std::string& name);
bool RegistryKeyExists(const std::string& key);
std::vector<std::string> RegistryValueNames(const std::string& key);
std::vector<std::string> RegistrySubKeys(const std::string& key);
// Deletes the key with everything below it.
void RegistryDeleteKey(const std::string& key);
// Makes every write to the key (setting or deleting a value, creating a subkey, deleting the key) fail with
// ERROR_ACCESS_DENIED, or lets writes succeed again; creates the key when needed.
void RegistryRefuseWrites(const std::string& key, bool refuse = true);
// Makes the next write of a value of the key (setting or deleting it) fail with ERROR_ACCESS_DENIED, and
// the writes after it succeed; creates the key when needed.
void RegistryRefuseNextWrite(const std::string& key);

// Lets go of destroyed windows, released device contexts and deleted GDI objects, whose handles new ones may
// then take: for a program that holds none of them any more (the fuzz world between two inputs, whose runs
// then stay as lean as the first).
void ForgetDeadObjects();

// Forgets timers, queued messages, windows, fonts and keys, empties the registry, returns to one screen of
// 1920 x 1080 and to English. Loaded modules stay.
void Reset();

}  // namespace standin::win
