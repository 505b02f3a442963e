#include "standin/host/RegistryFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/windows.h"
#include "standin/host/HexText.h"

namespace standin {
namespace {

// A registry value is at most this long (the registry's own limit is higher; settings are far smaller).
constexpr std::size_t kMostValueBytes = 1 << 20;

bool WriteValue(const std::string& key, const std::string& name, const std::vector<uint8_t>& bytes) {
  HKEY handle = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                      &handle, nullptr) != ERROR_SUCCESS)
    return false;
  const LSTATUS status =
      RegSetValueExA(handle, name.c_str(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

}  // namespace

bool LoadRegistryFile(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path.string();
    return false;
  }
  const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
  if (file.is_discarded() || !file.is_object() || file.value("kiv-registry", 0) != 1 ||
      !file.contains("values") || !file.at("values").is_array()) {
    *error = path.string() + ": not a registry file (kiv-registry 1 with a list of values)";
    return false;
  }
  for (const nlohmann::json& value : file.at("values")) {
    std::vector<uint8_t> bytes;
    if (!value.is_object() || !value.contains("key") || !value.at("key").is_string() ||
        !value.contains("name") || !value.at("name").is_string() || !value.contains("bytes") ||
        !value.at("bytes").is_string() ||
        !ParseHexText(value.at("bytes").get<std::string>(), &bytes, kMostValueBytes)) {
      *error = path.string() + ": a value needs a key, a name and its bytes in hex";
      return false;
    }
    if (!WriteValue(value.at("key").get<std::string>(), value.at("name").get<std::string>(), bytes)) {
      *error = path.string() + ": cannot write " + value.at("name").get<std::string>();
      return false;
    }
  }
  return true;
}

}  // namespace standin
