// What the stand-in's module loader reads from a module built for the stand-in (not used on Windows, where
// the loader is the system's and resources live in the module's resource section).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/windows.h"

// A module exports one object of this type under the name "KivStandinModule".
struct KivStandinModuleInfo {
  uint32_t abi;                             // kKivStandinModuleAbi
  BOOL (*entry)(HINSTANCE, DWORD, LPVOID);  // the module's DllMain
  const unsigned char* resources;           // the module's resources as windres compiled them (.res)
  std::size_t resourcesSize;                // their length in bytes
};

constexpr uint32_t kKivStandinModuleAbi = 2;
