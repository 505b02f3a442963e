#include "library/framework/KivStartup.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "library/base/KivModule.h"

void ClearMenuItemRecord(MenuItemRecord* item) {
  std::memset(item, 0, kMenuItemRecordCleared);
}

void CALLBACK RunDeferredStartupJob(HWND, UINT, UINT_PTR, DWORD) {
  KivStartupJob job = KivModule::PendingStartupJob();
  if (!job) return;
  KillTimer(nullptr, KivModule::StartupTimer());
  KivModule::SetStartupTimer(0);
  job();
  KivModule::SetPendingStartupJob(nullptr);
}

namespace {

namespace fs = std::filesystem;

constexpr const char* kConflictingNames[] = {"Miscellaneous", "Hiatus", "Roster", "Transpose"};
constexpr DWORD kModuleFileUnits = 1024;

// The module's folder: its file name cut at the last separator.
std::u16string ModuleFolder() {
  char16_t file[kModuleFileUnits] = {};
  DWORD length = GetModuleFileNameW(KivModule::ModuleHandle(), KivWide(file), kModuleFileUnits);
  std::u16string path(file, length < kModuleFileUnits ? length : kModuleFileUnits - 1);
  std::size_t cut = path.find_last_of(u"\\/");
  if (cut != std::u16string::npos) path.resize(cut);
  return path;
}

// A name in the file system's 8-bit code page: the native name where the system keeps names in 8 bits,
// else the wide name converted to the ANSI code page.
[[maybe_unused]] std::string Narrow(const std::string& native) {
  return native;
}
[[maybe_unused]] std::string Narrow(const std::wstring& native) {
  std::u16string wide(native.begin(), native.end());
  int bytes = WideCharToMultiByte(CP_ACP, 0, KivWide(wide.c_str()), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, KivWide(wide.c_str()), -1, narrow.data(), bytes, nullptr, nullptr);
  narrow.resize(static_cast<std::size_t>(bytes - 1));
  return narrow;
}

uint16_t FindConflict(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator entry(folder, error);
  if (error) return 0;
  for (const fs::directory_iterator end; entry != end; entry.increment(error)) {
    if (error) return 0;
    fs::file_status status = fs::status(entry->path(), error);  // follows links
    if (error || !fs::is_directory(status)) continue;
    const std::string stem = Narrow(entry->path().filename().stem().native());
    for (const char* name : kConflictingNames)
      if (stem == name) return 1;
  }
  return 0;
}

}  // namespace

uint16_t FindConflictingPlugInFolder() {
  // Conversions of odd names may throw inside the standard library; none of that may reach the host.
  try {
    std::u16string folder = ModuleFolder();
    if (folder.empty()) return 0;
    return FindConflict(fs::path(folder));
  } catch (...) {
    return 0;
  }
}
