// The registry: one in-memory tree under HKEY_CURRENT_USER, shared by every module of the process, emptied
// by Reset. Key and value names compare without regard to case; the A functions read and write names in the
// ANSI code page (Windows-1252), values are kept byte for byte with their type.
//
// The functions answer as Windows' do: their own status code (they never set the thread's last error);
// ERROR_FILE_NOT_FOUND for a missing key or value; ERROR_MORE_DATA, with the size needed, when a buffer is
// too small (nothing is copied then); ERROR_ACCESS_DENIED for a write through a handle opened without write
// access, for deleting a key that still has subkeys, and for any write to a key that a test made refuse
// writes; ERROR_KEY_DELETED through the handle of a key deleted meanwhile.
#include <algorithm>
#include <cstring>
#include <list>
#include <memory>

#include "standin/rc/RcEncoding.h"
#include "standin/windows/Win32State.h"

namespace standin::win {
namespace {

// A value with an empty name is the key's default value, the one a null name reaches.
struct Value {
  std::u16string name;
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
};

struct Key {
  std::u16string name;
  std::vector<std::shared_ptr<Key>> subkeys;  // in the order they were created
  std::vector<Value> values;                  // in the order they were first written
  // A plain pointer, since ownership runs downwards through subkeys and a shared pointer back up
  // would form a cycle. It may outlive the parent once the key is deleted, so it is followed only
  // for keys not marked deleted.
  Key* parent = nullptr;
  // Set on a whole subtree when it is removed. Open handles keep such keys alive, and Check tells
  // them by this flag.
  bool deleted = false;
  bool refuseWrites = false;
  bool refuseNextWrite = false;  // the next write of a value only

  // Whether a write of a value is refused (the one-time refusal spent by it).
  bool RefusesValueWrite() {
    // The lasting refusal is tested first, so the one-time refusal is not spent while the lasting
    // one is in force.
    if (refuseWrites) return true;
    if (!refuseNextWrite) return false;
    refuseNextWrite = false;
    return true;
  }
};

// What an HKEY points to. It shares ownership of the key, so a key deleted while open still exists
// to answer ERROR_KEY_DELETED.
struct Handle {
  std::shared_ptr<Key> key;
  REGSAM access = 0;
  bool open = true;
};

std::shared_ptr<Key>& Root() {
  static std::shared_ptr<Key> root = std::make_shared<Key>();
  return root;
}

// A list, because the HKEY given out is the address of its element, which must not move when other
// handles are opened or closed.
std::list<Handle>& Handles() {
  static std::list<Handle> handles;
  return handles;
}

// Folds ASCII and the Latin-1 letters, whose capitals lie 0x20 lower: 0xE9 becomes 0xC9. 0xF7 is
// the division sign and has no capital, and the capital of 0xFF lies outside Latin-1, at 0x178.
char16_t Upper(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
    return static_cast<char16_t>(c - 0x20);
  return c == 0xFF ? char16_t{0x178} : c;
}

bool SameName(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char16_t x, char16_t y) { return Upper(x) == Upper(y); });
}

std::u16string FromAnsi(LPCSTR text) {
  std::u16string out;
  // A null text stays empty, which means the default value when used as a value name and the
  // starting key itself when used as a path.
  if (text) rc::DecodeCodePage(text, rc::kCodePageWindows1252, &out);
  return out;
}

std::string ToAnsi(const std::u16string& text) {
  // The first call only measures and the second fills the string. With an explicit length no
  // terminator is counted or written, and a failure or an empty text gives an empty string.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), out.data(), bytes, nullptr,
                        nullptr);
  return out;
}

// Empty parts are dropped, so leading, doubled and trailing separators do no harm: u"\\A\\\\B\\"
// gives A and B. An empty path gives no parts at all.
std::vector<std::u16string> SplitPath(const std::u16string& path) {
  std::vector<std::u16string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(u'\\', start);
    if (end == std::u16string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    // When the last part ends at path.size(), this steps one past it and ends the loop.
    start = end + 1;
  }
  return parts;
}

std::shared_ptr<Key> FindChild(const Key& key, const std::u16string& name) {
  for (const auto& child : key.subkeys)
    if (SameName(child->name, name)) return child;
  return nullptr;
}

// The pointer leads into the key's vector and holds only until a value is added or erased.
Value* FindValue(Key& key, const std::u16string& name) {
  for (Value& value : key.values)
    if (SameName(value.name, name)) return &value;
  return nullptr;
}

// The key of a handle (the predefined HKEY_CURRENT_USER included), or none.
Handle* Resolve(HKEY handle, Handle* predefined) {
  if (handle == HKEY_CURRENT_USER) {
    *predefined = Handle{Root(), KEY_ALL_ACCESS, true};
    return predefined;
  }
  for (Handle& h : Handles())
    if (reinterpret_cast<HKEY>(&h) == handle && h.open) return &h;
  return nullptr;
}

// Every registry call on a handle other than closing it passes through here before it touches the
// key. Success is 0, which lets callers write the check as a condition.
LSTATUS Check(const Handle* handle) {
  if (!handle) return ERROR_INVALID_HANDLE;
  if (handle->key->deleted) return ERROR_KEY_DELETED;
  return ERROR_SUCCESS;
}

// Follows the path one name at a time; an empty path returns the starting key. With create,
// missing keys are added on the way, and null then means that a key refused a new subkey. created
// is only ever set to true, so the caller initialises it.
std::shared_ptr<Key> Walk(std::shared_ptr<Key> key, const std::u16string& path, bool create, bool* created) {
  for (const std::u16string& part : SplitPath(path)) {
    std::shared_ptr<Key> child = FindChild(*key, part);
    if (!child) {
      // Only existing keys can refuse, and new ones start without refusal, so this can stop only
      // at the first missing name: a refused path leaves no half-made keys behind.
      if (!create || key->refuseWrites) return nullptr;
      child = std::make_shared<Key>();
      child->name = part;
      child->parent = key.get();
      key->subkeys.push_back(child);
      if (created) *created = true;
    }
    key = child;
  }
  return key;
}

// Each open gets a separate handle with its own access rights, even to the same key, and each must
// be closed on its own.
HKEY NewHandle(std::shared_ptr<Key> key, REGSAM access) {
  Handle& handle = Handles().emplace_back(Handle{std::move(key), access, true});
  return reinterpret_cast<HKEY>(&handle);
}

// Goes through all descendants, so that handles to keys below the deleted one answer
// ERROR_KEY_DELETED too.
void MarkDeleted(Key& key) {
  key.deleted = true;
  for (const auto& child : key.subkeys) MarkDeleted(*child);
}

// The caller must hold a shared pointer to the key: the erase may drop the last other owner, and
// the key is still marked afterwards. The root has no parent and is left alone.
void RemoveFromParent(Key& key) {
  if (!key.parent) return;
  auto& siblings = key.parent->subkeys;
  siblings.erase(
      std::remove_if(siblings.begin(), siblings.end(), [&](const auto& k) { return k.get() == &key; }),
      siblings.end());
  MarkDeleted(key);
}

// The test hooks take UTF-8 paths from the root, unlike the A functions, which read Windows-1252
// names from an open key.
std::shared_ptr<Key> KeyAt(const std::string& path, bool create) {
  return Walk(Root(), ToUtf16(path), create, nullptr);
}

}  // namespace

void ResetRegistry() {
  MarkDeleted(*Root());
  Root() = std::make_shared<Key>();
  // Handles still open become invalid rather than deleted: a later call through one gets
  // ERROR_INVALID_HANDLE.
  Handles().clear();
}

void RegistrySetValue(const std::string& key, const std::string& name, const std::vector<uint8_t>& data,
                      DWORD type) {
  std::shared_ptr<Key> at = KeyAt(key, true);
  // Null when the key is missing and an existing key above it refuses writes; nothing is stored
  // then. The refusals of the key itself are not consulted, so a test can still change a value in
  // a key that refuses the program.
  if (!at) return;
  const std::u16string valueName = ToUtf16(name);
  if (Value* value = FindValue(*at, valueName)) {
    value->type = type;
    value->data = data;
  } else {
    at->values.push_back(Value{valueName, type, data});
  }
}

// A value that exists without data gives an empty vector; only a missing key or value gives
// nullopt.
std::optional<std::vector<uint8_t>> RegistryValue(const std::string& key, const std::string& name) {
  std::shared_ptr<Key> at = KeyAt(key, false);
  const Value* value = at ? FindValue(*at, ToUtf16(name)) : nullptr;
  if (!value) return std::nullopt;
  return value->data;
}

bool RegistryKeyExists(const std::string& key) {
  return KeyAt(key, false) != nullptr;
}

std::vector<std::string> RegistryValueNames(const std::string& key) {
  std::vector<std::string> names;
  if (std::shared_ptr<Key> at = KeyAt(key, false))
    for (const Value& value : at->values) names.push_back(ToUtf8(value.name));
  return names;
}

std::vector<std::string> RegistrySubKeys(const std::string& key) {
  std::vector<std::string> names;
  if (std::shared_ptr<Key> at = KeyAt(key, false))
    for (const auto& child : at->subkeys) names.push_back(ToUtf8(child->name));
  return names;
}

void RegistryDeleteKey(const std::string& key) {
  std::shared_ptr<Key> at = KeyAt(key, false);
  // An empty path leads to the root, which must stay. Refusals are not consulted here, and subkeys
  // go along, unlike in RegDeleteKeyA.
  if (at && at != Root()) RemoveFromParent(*at);
}

void RegistryRefuseWrites(const std::string& key, bool refuse) {
  if (std::shared_ptr<Key> at = KeyAt(key, true)) at->refuseWrites = refuse;
}

void RegistryRefuseNextWrite(const std::string& key) {
  // A flag, not a count: calling this twice before a write still refuses only one.
  if (std::shared_ptr<Key> at = KeyAt(key, true)) at->refuseNextWrite = true;
}

}  // namespace standin::win

using namespace standin::win;

extern "C" LSTATUS RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Handle predefined;
  Handle* base = Resolve(parent, &predefined);
  // From here on base is not null and its key is live. The result was cleared before, so a failed
  // call leaves no stale handle with the caller.
  if (LSTATUS status = Check(base)) return status;
  // The requested access is not judged here, only stored in the new handle; the value functions
  // test it when they are called.
  std::shared_ptr<Key> key = Walk(base->key, FromAnsi(subKey), false, nullptr);
  if (!key) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(std::move(key), access);
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegCreateKeyExA(HKEY parent, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access,
                                   const LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Handle predefined;
  Handle* base = Resolve(parent, &predefined);
  if (LSTATUS status = Check(base)) return status;
  bool created = false;
  std::shared_ptr<Key> key = Walk(base->key, FromAnsi(subKey), true, &created);
  // When creating, Walk fails only because of a refusal, hence this status rather than
  // ERROR_FILE_NOT_FOUND.
  if (!key) return ERROR_ACCESS_DENIED;
  // One new key anywhere along the path counts as created; an existing path, the empty one
  // included, counts as opened.
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(std::move(key), access);
  return ERROR_SUCCESS;
}

// Does not go through Check, so the handle of a deleted key can still be closed; that may free the
// key. Closing the predefined key succeeds and changes nothing.
extern "C" LSTATUS RegCloseKey(HKEY handle) {
  if (handle == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  for (auto it = Handles().begin(); it != Handles().end(); ++it) {
    if (reinterpret_cast<HKEY>(&*it) == handle) {
      Handles().erase(it);
      return ERROR_SUCCESS;
    }
  }
  return ERROR_INVALID_HANDLE;
}

extern "C" LSTATUS RegQueryValueExA(HKEY handle, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data,
                                    LPDWORD size) {
  Handle predefined;
  Handle* h = Resolve(handle, &predefined);
  if (LSTATUS status = Check(h)) return status;
  if (!(h->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (data && !size) return ERROR_INVALID_PARAMETER;
  const Value* value = FindValue(*h->key, FromAnsi(name));
  if (!value) return ERROR_FILE_NOT_FOUND;
  // The type is stored before the size is tested, so a caller whose buffer is too small learns it
  // as well.
  if (type) *type = value->type;
  const DWORD needed = static_cast<DWORD>(value->data.size());
  // For a value of 8 bytes and a buffer of 4, size becomes 8 and nothing is copied. Without a
  // buffer the call succeeds and only reports type and size.
  if (data && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (data && needed) std::memcpy(data, value->data.data(), needed);
  if (size) *size = needed;
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegSetValueExA(HKEY handle, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  Handle predefined;
  Handle* h = Resolve(handle, &predefined);
  if (LSTATUS status = Check(h)) return status;
  // The access test comes first, so a handle without KEY_SET_VALUE fails without spending the
  // key's one-time refusal.
  if (!(h->access & KEY_SET_VALUE) || h->key->RefusesValueWrite()) return ERROR_ACCESS_DENIED;
  if (!data && size) return ERROR_INVALID_PARAMETER;
  const std::u16string valueName = FromAnsi(name);
  std::vector<uint8_t> bytes(data, data + size);
  // An existing value keeps its place and the spelling of its name; only type and data change. A
  // new name goes last, which fixes its index in RegEnumValueA.
  if (Value* value = FindValue(*h->key, valueName)) {
    value->type = type;
    value->data = std::move(bytes);
  } else {
    h->key->values.push_back(Value{valueName, type, std::move(bytes)});
  }
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegDeleteValueA(HKEY handle, LPCSTR name) {
  Handle predefined;
  Handle* h = Resolve(handle, &predefined);
  if (LSTATUS status = Check(h)) return status;
  if (!(h->access & KEY_SET_VALUE) || h->key->RefusesValueWrite()) return ERROR_ACCESS_DENIED;
  auto& values = h->key->values;
  const std::u16string valueName = FromAnsi(name);
  const auto it =
      std::find_if(values.begin(), values.end(), [&](const Value& v) { return SameName(v.name, valueName); });
  if (it == values.end()) return ERROR_FILE_NOT_FOUND;
  // The values after it move down by one index, so a caller that deletes while enumerating must
  // ask for the same index again.
  values.erase(it);
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegDeleteKeyA(HKEY parent, LPCSTR subKey) {
  Handle predefined;
  Handle* base = Resolve(parent, &predefined);
  if (LSTATUS status = Check(base)) return status;
  if (!subKey) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Key> key = Walk(base->key, FromAnsi(subKey), false, nullptr);
  if (!key) return ERROR_FILE_NOT_FOUND;
  // An empty subKey leads to the handle's own key, so the root has to be excluded here. Deleting
  // counts as a write to both the key and its parent, and either can refuse it.
  if (key == Root() || !key->subkeys.empty() || key->refuseWrites ||
      (key->parent && key->parent->refuseWrites))
    return ERROR_ACCESS_DENIED;
  RemoveFromParent(*key);
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegEnumValueA(HKEY handle, DWORD index, LPSTR name, LPDWORD nameUnits, LPDWORD,
                                 LPDWORD type, LPBYTE data, LPDWORD size) {
  Handle predefined;
  Handle* h = Resolve(handle, &predefined);
  if (LSTATUS status = Check(h)) return status;
  if (!(h->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  if (!name || !nameUnits || (data && !size)) return ERROR_INVALID_PARAMETER;
  if (index >= h->key->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& value = h->key->values[index];
  const std::string ansi = ToAnsi(value.name);
  // On input the count includes the terminator, on output it does not: a name of 5 characters
  // needs at least 6 and reports 5. Both size tests come before the first copy, so a short buffer
  // leaves the name untouched.
  if (*nameUnits <= ansi.size()) return ERROR_MORE_DATA;
  const DWORD needed = static_cast<DWORD>(value.data.size());
  if (data && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  std::memcpy(name, ansi.c_str(), ansi.size() + 1);
  *nameUnits = static_cast<DWORD>(ansi.size());
  if (type) *type = value.type;
  if (data && needed) std::memcpy(data, value.data.data(), needed);
  if (size) *size = needed;
  return ERROR_SUCCESS;
}

extern "C" LSTATUS RegQueryInfoKeyA(HKEY handle, LPSTR className, LPDWORD classUnits, LPDWORD,
                                    LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                                    LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                                    LPDWORD securityBytes, PFILETIME lastWrite) {
  Handle predefined;
  Handle* h = Resolve(handle, &predefined);
  if (LSTATUS status = Check(h)) return status;
  // Each output is optional and filled independently. Classes, security data and write times are
  // not kept, so those outputs report empty or zero.
  const Key& key = *h->key;
  if (className && classUnits && *classUnits > 0) className[0] = '\0';
  if (classUnits) *classUnits = 0;
  if (subKeys) *subKeys = static_cast<DWORD>(key.subkeys.size());
  if (maxSubKeyLength) {
    *maxSubKeyLength = 0;
    for (const auto& child : key.subkeys)
      *maxSubKeyLength = std::max(*maxSubKeyLength, static_cast<DWORD>(child->name.size()));
  }
  if (maxClassLength) *maxClassLength = 0;
  if (values) *values = static_cast<DWORD>(key.values.size());
  if (maxValueNameLength || maxValueLength) {
    DWORD longestName = 0;
    DWORD longestData = 0;
    for (const Value& value : key.values) {
      // Lengths are in UTF-16 units without the terminator, so a caller sizing a name buffer for
      // RegEnumValueA must add one.
      longestName = std::max(longestName, static_cast<DWORD>(value.name.size()));
      longestData = std::max(longestData, static_cast<DWORD>(value.data.size()));
    }
    if (maxValueNameLength) *maxValueNameLength = longestName;
    if (maxValueLength) *maxValueLength = longestData;
  }
  if (securityBytes) *securityBytes = 0;
  if (lastWrite) *lastWrite = FILETIME{};
  return ERROR_SUCCESS;
}
