#include "standin/host/RegistryFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/windows.h"
#include "standin/host/HexText.h"
#include "standin/host/JsonValues.h"

namespace standin {
namespace {

using Json = nlohmann::ordered_json;

// A registry value is at most this long (the registry's own limit is higher; settings are far smaller).
constexpr std::size_t kMostValueBytes = 1 << 20;

struct RegistryValue {
  std::string key;
  std::string name;
  std::vector<uint8_t> bytes;
};

bool WriteValue(const RegistryValue& value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, value.key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                      nullptr, &handle, nullptr) != ERROR_SUCCESS)
    return false;
  const LSTATUS status = RegSetValueExA(handle, value.name.c_str(), 0, REG_BINARY, value.bytes.data(),
                                        static_cast<DWORD>(value.bytes.size()));
  RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

// The values of the file, every one checked before any is written; false with the reason (its place in the
// file and what it takes) for the first that can't be read.
bool ReadValues(const Json& file, std::vector<RegistryValue>* values, std::string* error) {
  if (!file.is_object() || !file.contains("kiv-registry") || !WholeNumberIn(file.at("kiv-registry"), 1, 1) ||
      !file.contains("values") || !file.at("values").is_array()) {
    *error = "not a registry file (\"kiv-registry\": 1 with a list of \"values\")";
    return false;
  }
  const Json& list = file.at("values");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string place = "values[" + std::to_string(i) + "]";
    const Json& item = list[i];
    if (!item.is_object()) {
      *error = place + ": a value is an object {\"key\": ..., \"name\": ..., \"bytes\": ...}";
      return false;
    }
    RegistryValue value;
    for (const auto& [member, text] : {std::pair<const char*, std::string*>{"key", &value.key},
                                       std::pair<const char*, std::string*>{"name", &value.name}}) {
      if (!item.contains(member) || !item.at(member).is_string()) {
        *error = place + "." + member + ": a value's " + member + " is a text \"...\"" +
                 (item.contains(member) ? ", not " + ValueText(item.at(member)) : std::string(" (missing)"));
        return false;
      }
      *text = item.at(member).get<std::string>();
    }
    if (!item.contains("bytes") || !item.at("bytes").is_string() ||
        !ParseHexText(item.at("bytes").get<std::string>(), &value.bytes, kMostValueBytes)) {
      *error = place + ".bytes: a value's bytes are a text of whole bytes in hex, " +
               std::to_string(kMostValueBytes) + " at most";
      return false;
    }
    values->push_back(std::move(value));
  }
  return true;
}

}  // namespace

bool LoadRegistryFile(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "the file can't be read";
    return false;
  }
  std::ostringstream read;
  read << in.rdbuf();
  const std::string text = read.str();
  Json file;
  if (!ParseJsonText(text, &file, error)) return false;
  std::vector<RegistryValue> values;
  if (!ReadValues(file, &values, error)) return false;
  for (const RegistryValue& value : values)
    if (!WriteValue(value)) {
      *error = "cannot write " + value.name;
      return false;
    }
  return true;
}

}  // namespace standin
