// Registry values from a file, for the host command: a person (or a test) seeds the user's registry before
// the plug-ins start, for example with saved settings. The file is JSON:
//
//   {"kiv-registry": 1,
//    "values": [{"key": "Software\\VLM\\Finale Plugin Prefs\\Save Settings", "name": "VLSC21101",
//                "bytes": "a000a000..."}]}
//
// Keys are under HKEY_CURRENT_USER; values are binary (REG_BINARY), their bytes in hex.
#pragma once

#include <filesystem>
#include <string>

namespace standin {

// Writes every value of the file into the registry. Answers false, with the reason (the place in the file
// and what it takes; the file's name is the caller's to add), when the file can't be read or a value can't be
// written; a file that can't be read whole writes no value.
bool LoadRegistryFile(const std::filesystem::path& path, std::string* error);

}  // namespace standin
