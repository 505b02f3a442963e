/*
 * Loads binary registry values from a JSON file in two stages. LoadRegistryFile reads the whole
 * file into memory, parses it, and has ReadValues turn the list into RegistryValue records. Only
 * when that list is complete does WriteValue put the records one by one under HKEY_CURRENT_USER.
 * The first failure at any stage ends the load, with its reason in the caller's error text.
 */
#include "standin/host/RegistryFile.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/windows.h"
#include "standin/host/HexText.h"
#include "standin/host/JsonValues.h"

namespace standin {
namespace {

// A registry value is at most this long (the registry's own limit is higher; settings are far smaller).
constexpr std::size_t kMostValueBytes = 1 << 20;

struct RegistryValue {
  std::string key;
  std::string name;
  std::vector<uint8_t> bytes;
};

// Opens the key, or creates it when it doesn't exist, and sets one value in it. A value already
// there under the same name is replaced, so of two entries with the same key and name the later
// one stays. The handle is closed whether or not the value could be set.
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
  const Json* format = file.Find("kiv-registry");
  const Json* list = file.Find("values");
  if (!format || !WholeNumberIn(*format, 1, 1) || !list || !list->IsList()) {
    *error = "not a registry file (\"kiv-registry\": 1 with a list of \"values\")";
    return false;
  }
  for (std::size_t i = 0; i < list->Size(); ++i) {
    const std::string place = "values[" + std::to_string(i) + "]";
    const Json& item = (*list)[i];
    if (!item.IsObject()) {
      *error = place + ": a value is an object {\"key\": ..., \"name\": ..., \"bytes\": ...}";
      return false;
    }
    RegistryValue value;
    for (const auto& [member, text] : {std::pair<const char*, std::string*>{"key", &value.key},
                                       std::pair<const char*, std::string*>{"name", &value.name}}) {
      // A null result means that the member is missing. The message below tells that apart from a
      // member of the wrong kind, whose value it quotes.
      const Json* given = item.Find(member);
      if (!given || !given->IsText()) {
        *error = place + "." + member + ": a value's " + member + " is a text \"...\"" +
                 (given ? ", not " + ValueText(*given) : std::string(" (missing)"));
        return false;
      }
      *text = given->Text();
    }
    const Json* bytes = item.Find("bytes");
    if (!bytes || !bytes->IsText() || !ParseHexText(bytes->Text(), &value.bytes, kMostValueBytes)) {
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
  // Values are written in file order with no rollback: if the third fails, the first two stay in
  // the registry.
  for (const RegistryValue& value : values)
    if (!WriteValue(value)) {
      *error = "cannot write " + value.name;
      return false;
    }
  return true;
}

}  // namespace standin
