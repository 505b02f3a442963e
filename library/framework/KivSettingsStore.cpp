/*
 * Keeps records as registry values and hides from callers that they may lie in any of three
 * layouts. A read goes through the layouts from newest to oldest and stops at the first hit; a
 * write stores in the newest one and only then clears the older copies, so a failure never costs
 * the last copy. Query does the reading for all layouts, while DeleteOlderCopy serves both saving
 * and deleting. No state is kept between calls: each opens the keys it needs.
 */
#include "library/framework/KivSettingsStore.h"

#include <cstring>

#include "library/base/KivVarLenStruct.h"
#include "library/base/KivVarString.h"
#include "library/framework/KivRegistryKey.h"

namespace {

constexpr int16_t kRetiredIndex = 21600;
constexpr int16_t kReplacementIndex = 20700;

KivVarString SectionPath(const char* section) {
  return KivVarString::Format("%s\\%s", kKivSettingsRoot, section);
}

KivVarString OlderSectionPath(const char* section) {
  return KivVarString::Format("%s\\VLM %s", kKivSettingsRoot, section);
}

// Reads the value into the buffer (none: its size only). Answers whether the value was read; *count is the
// size the value holds.
bool Query(HKEY key, const char* name, void* buffer, uint32_t size, uint32_t* count) {
  // The size is asked first because it decides how to read: directly into the buffer, or through a
  // temporary copy.
  DWORD stored = 0;
  if (RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &stored) != ERROR_SUCCESS) return false;
  if (buffer && stored > 0) {
    DWORD read = stored;
    if (stored <= size) {
      if (RegQueryValueExA(key, name, nullptr, nullptr, static_cast<LPBYTE>(buffer), &read) != ERROR_SUCCESS)
        return false;
    } else {
      // Larger than the buffer: read it whole, keep its beginning.
      KivVarLenStruct<uint8_t> whole;
      // The value can change between the two calls; if it now holds less than `size` bytes the
      // read is given up, so the copy below takes only bytes that were read.
      if (!whole.SetSize(stored) ||
          RegQueryValueExA(key, name, nullptr, nullptr, whole.Data(), &read) != ERROR_SUCCESS || read < size)
        return false;
      std::memcpy(buffer, whole.Data(), size);
    }
    // Reports the full stored size even when the buffer was smaller: 660 stored bytes read into
    // 160 give a count of 660.
    stored = read;
  }
  *count = stored;
  return true;
}

bool QueryIn(const char* path, const char* name, void* buffer, uint32_t size, uint32_t* count) {
  KivRegistryKey key;
  return RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, key.Out()) == ERROR_SUCCESS &&
         Query(key.Get(), name, buffer, size, count);
}

bool StartsWith(const char* name, const char* prefix) {
  // Registry value names ignore case, so the comparison does too, for the letters A to Z.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (; *prefix; ++prefix, ++name)
    if (lower(*name) != lower(*prefix)) return false;
  return true;
}

// Deletes every value of the key whose name begins with the prefix.
LSTATUS DeleteMatching(HKEY key, const char* prefix) {
  KivVarLenStruct<char> name;
  if (!name.SetSize(KivRegistryKey::kLongestValueName)) return ERROR_NOT_ENOUGH_MEMORY;
  // The position moves on only past a value that is kept. After a delete the later values move
  // down, so the same position holds the next one; advancing would skip it.
  for (DWORD position = 0;;) {
    DWORD units = KivRegistryKey::kLongestValueName;
    const LSTATUS status =
        RegEnumValueA(key, position, name.Data(), &units, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (status != ERROR_SUCCESS) return status;
    if (!StartsWith(name.Data(), prefix)) {
      ++position;
      continue;
    }
    // The first failed delete ends the run; the values removed before it stay removed.
    if (LSTATUS deleted = RegDeleteValueA(key, name.Data())) return deleted;
  }
}

// Deletes the records of the older layout (one name, or every name with the prefix when `name` is none),
// and the older key when nothing is left in it.
LSTATUS DeleteOlderCopy(const char* prefix, const char* name, const char* section) {
  const KivVarString path = OlderSectionPath(section);
  KivRegistryKey older;
  LSTATUS status = RegOpenKeyExA(HKEY_CURRENT_USER, path.Text(), 0, KEY_ALL_ACCESS, older.Out());
  // No older key means there is nothing to delete, which counts as success, as does a missing
  // value below.
  if (status == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (status != ERROR_SUCCESS) return status;
  status = name ? RegDeleteValueA(older.Get(), name) : DeleteMatching(older.Get(), prefix);
  if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  DWORD subKeys = 1;
  DWORD values = 1;
  // Checked whatever the delete answered; the key goes only when it holds neither subkeys nor
  // values, so other records of the section keep it alive.
  const bool empty = RegQueryInfoKeyA(older.Get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                                      &values, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                     subKeys == 0 && values == 0;
  // Closed first, so that the delete through the root can take effect at once.
  older.Close();
  if (empty) {
    KivRegistryKey root;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKivSettingsRoot, 0, KEY_ALL_ACCESS, root.Out()) == ERROR_SUCCESS) {
      const KivVarString olderName = KivVarString::Format("VLM %s", section);
      RegDeleteKeyA(root.Get(), olderName.Text());
    }
  }
  return status;
}

}  // namespace

uint32_t VLFX_GetSettings(const char* prefix, int16_t index, void* buffer, uint32_t size, const char* section,
                          uint16_t* flag) {
  if (flag) *flag = 0;
  // Without a buffer the size is zero, so that nothing is copied or zeroed and only the count is
  // answered.
  if (!buffer) size = 0;
  const KivVarString name = KivVarString::Format("%s%d", prefix, static_cast<int>(index));
  uint32_t count = 0;
  bool found = QueryIn(SectionPath(section).Text(), name.Text(), buffer, size, &count);
  if (!found) {
    const KivVarString olderPath = OlderSectionPath(section);
    KivRegistryKey older;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, olderPath.Text(), 0, KEY_READ, older.Out()) == ERROR_SUCCESS) {
      if (std::strcmp(section, kKivDontShowAgainSection) == 0) {
        // Answers kept in the older layout are dropped, not read.
        older.Close();
        // `found` stays false here, so the oldest layout is still asked afterwards.
        RegDeleteKeyA(HKEY_CURRENT_USER, olderPath.Text());
      } else {
        found = Query(older.Get(), name.Text(), buffer, size, &count);
      }
    }
  }
  // In the oldest layout the value is named by the section alone, so prefix and index play no part
  // in finding it.
  if (!found) found = QueryIn(kKivSettingsRoot, section, buffer, size, &count);
  if (!found) count = 0;
  // Clears the tail of a short record: 40 bytes found for a buffer of 100 leave bytes 40 to 99
  // zero. With nothing found the count is 0 and the entire buffer is cleared.
  if (buffer && count < size) std::memset(static_cast<uint8_t*>(buffer) + count, 0, size - count);
  // A value that exists but is empty also gets here. The second call uses a different index, so it
  // cannot repeat itself again.
  if (count == 0 && index == kRetiredIndex)
    return VLFX_GetSettings(prefix, kReplacementIndex, buffer, size, section, flag);
  return count;
}

uint16_t VLFX_SaveSettings(const char* prefix, int16_t index, const void* data, uint32_t size,
                           const char* section) {
  const KivVarString name = KivVarString::Format("%s%d", prefix, static_cast<int>(index));
  {
    KivRegistryKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SectionPath(section).Text(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, key.Out(), nullptr) != ERROR_SUCCESS ||
        RegSetValueExA(key.Get(), name.Text(), 0, REG_BINARY, static_cast<const BYTE*>(data), size) !=
            ERROR_SUCCESS)
      return 0;  // the older copies stay: they are all that is stored
  }
  // The result is not needed: the new record is stored and is read before any older copy that
  // could not be removed.
  DeleteOlderCopy(prefix, name.Text(), section);
  KivRegistryKey root;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKivSettingsRoot, 0, KEY_ALL_ACCESS, root.Out()) == ERROR_SUCCESS)
    RegDeleteValueA(root.Get(), section);
  return 1;
}

LSTATUS VLFX_DeleteSettings(const char* prefix, int16_t index, const char* section) {
  const KivVarString name = KivVarString::Format("%s%d", prefix, static_cast<int>(index));
  LSTATUS result = ERROR_SUCCESS;
  {
    KivRegistryKey key;
    // Creates the section when it is missing, so deleting from a section that does not exist ends
    // as a value not found, which is success.
    result = RegCreateKeyExA(HKEY_CURRENT_USER, SectionPath(section).Text(), 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.Out(), nullptr);
    if (result == ERROR_SUCCESS) {
      // The sign of the index chooses the mode: 20003 deletes that one value, -1 deletes all that
      // begin with the prefix.
      result = index >= 0 ? RegDeleteValueA(key.Get(), name.Text()) : DeleteMatching(key.Get(), prefix);
      if (result == ERROR_FILE_NOT_FOUND) result = ERROR_SUCCESS;
    }
  }
  // Runs even when the first delete failed, so as much as possible is removed; the first failure
  // still takes precedence in the answer.
  const LSTATUS older = DeleteOlderCopy(prefix, index >= 0 ? name.Text() : nullptr, section);
  return result != ERROR_SUCCESS ? result : older;
}
