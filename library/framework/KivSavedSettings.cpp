/*
 * Reads and writes the saved-setting records through the settings store and moves over those of a
 * former section. SavedSettingPtr owns a byte buffer that Allocate must size before GetFromFile or
 * PutToFile, since both hand that size to the store and answer 0 for a buffer under 160 bytes.
 * GetSavedSettingHeader runs the migration and then reads the header alone.
 * ReadSavedSettingPayload reads header and block together and hands out the block; it does not
 * migrate, so records of the former section are found only once a header has been asked for.
 */
#include "library/framework/KivSavedSettings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivModule.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarLenStruct.h"
#include "library/base/KivVarString.h"
#include "library/framework/KivRegistryKey.h"
#include "library/framework/KivSettingsStore.h"

namespace {

constexpr char kFormerSection[] = "Einstellungen speichern";
constexpr char kRecordPrefix[] = "VLSC";
constexpr char kGetFromFileContext[] = "long __cdecl SavedSettingPtr::GetFromFile(const short)";

// Both flags are state of the module and are only ever set here, never cleared.
uint16_t migrationDone = 0;
uint16_t restartNeeded = 0;

// Whether the key holds a value of that name, type and content.
bool Holds(HKEY key, const char* name, DWORD type, const uint8_t* data, DWORD size) {
  DWORD storedType = 0;
  DWORD storedSize = 0;
  if (RegQueryValueExA(key, name, nullptr, &storedType, nullptr, &storedSize) != ERROR_SUCCESS) return false;
  // Type and size are compared before any data is read, so the content is fetched only when it can
  // still be equal.
  if (storedType != type || storedSize != size) return false;
  KivVarLenStruct<uint8_t> stored;
  if (size > 0 && (!stored.SetSize(size) || RegQueryValueExA(key, name, nullptr, nullptr, stored.Data(),
                                                             &storedSize) != ERROR_SUCCESS))
    return false;
  return size == 0 || std::memcmp(stored.Data(), data, size) == 0;
}

bool ValueExists(HKEY key, const char* name) {
  return RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Copies every value of the former section into "Save Settings"; answers whether all of them are there now.
bool CopyFormerSection(HKEY former, HKEY target) {
  // The longest value of the section sizes one buffer that serves the entire loop; the extra byte
  // keeps the requested size above zero when the values are all empty.
  DWORD longestData = 0;
  if (RegQueryInfoKeyA(former, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       &longestData, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  KivVarLenStruct<char> name;
  KivVarLenStruct<uint8_t> data;
  if (!name.SetSize(KivRegistryKey::kLongestValueName) || !data.SetSize(longestData + 1)) return false;
  bool complete = true;
  for (DWORD position = 0;; ++position) {
    // RegEnumValueA overwrites both lengths with those of the value it found, so they are set back
    // to the full capacity each round; otherwise a short value would make the next longer one
    // fail.
    DWORD units = KivRegistryKey::kLongestValueName;
    DWORD type = 0;
    DWORD size = longestData + 1;
    const LSTATUS status =
        RegEnumValueA(former, position, name.Data(), &units, nullptr, &type, data.Data(), &size);
    if (status == ERROR_NO_MORE_ITEMS) return complete;
    if (status != ERROR_SUCCESS) return false;
    if (ValueExists(target, name.Data())) {
      // "Save Settings" already has a record of that name: it stays, and so does the former one unless
      // the two are the same.
      if (!Holds(target, name.Data(), type, data.Data(), size)) complete = false;
      continue;
    }
    // A failed write does not stop the loop: the remaining values are still copied, and the false
    // answer keeps the former section.
    if (RegSetValueExA(target, name.Data(), 0, type, data.Data(), size) != ERROR_SUCCESS) complete = false;
  }
}

void MigrateFormerSection() {
  if (migrationDone) return;
  // Set before the attempt, so a migration that fails or finds nothing is not repeated at each
  // header read.
  migrationDone = 1;
  KivRegistryKey former;
  const KivVarString formerPath = KivVarString::Format("%s\\%s", kKivSettingsRoot, kFormerSection);
  if (RegOpenKeyExA(HKEY_CURRENT_USER, formerPath.Text(), 0, KEY_READ, former.Out()) != ERROR_SUCCESS) return;
  KivRegistryKey target;
  const KivVarString targetPath = KivVarString::Format("%s\\%s", kKivSettingsRoot, kKivSavedSettingsSection);
  if (RegCreateKeyExA(HKEY_CURRENT_USER, targetPath.Text(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, target.Out(), nullptr) != ERROR_SUCCESS)
    return;
  const bool complete = CopyFormerSection(former.Get(), target.Get());
  // Both handles are closed before the delete, because a registry key that is deleted while open
  // stays until its last handle is closed.
  former.Close();
  target.Close();
  if (!complete) return;  // kept, so that nothing is lost; a later start tries again
  KivRegistryKey root;
  // RegDeleteKeyA refuses a key that has subkeys, so a former section with any of them remains.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKivSettingsRoot, 0, KEY_ALL_ACCESS, root.Out()) == ERROR_SUCCESS)
    RegDeleteKeyA(root.Get(), kFormerSection);
}

}  // namespace

SavedSettingPtr::~SavedSettingPtr() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
}

uint16_t SavedSettingPtr::Allocate(int32_t bytes) {
  // The size is kept in an int16_t, hence the upper limit. Zero bytes is allowed and leaves no
  // buffer with size 0, still answering 1.
  if (bytes < 0 || bytes > INT16_MAX) return 0;
  void* block = bytes > 0 ? std::calloc(static_cast<std::size_t>(bytes), 1) : nullptr;
  if (bytes > 0 && !block) return 0;
  // The old buffer is freed only now that the new one exists, so a refused Allocate leaves the
  // record as it was.
  std::free(data_);
  data_ = static_cast<uint8_t*>(block);
  size_ = static_cast<int16_t>(bytes);
  return 1;
}

KivSavedSettingHeader SavedSettingPtr::Header() const {
  KivSavedSettingHeader header{};
  // Without a buffer of at least 160 bytes the answer is a header of zeros.
  if (data_ && size_ >= kKivSavedSettingHeaderSize) std::memcpy(&header, data_, sizeof header);
  return header;
}

void SavedSettingPtr::SetHeader(const KivSavedSettingHeader& header) {
  if (data_ && size_ >= kKivSavedSettingHeaderSize) std::memcpy(data_, &header, sizeof header);
}

int32_t SavedSettingPtr::GetFromFile(int16_t index) {
  if (!data_ || size_ < kKivSavedSettingHeaderSize) return 0;
  // The store fills the buffer from its start and zeroes what the record lacks, so a header the
  // caller prepared does not survive, even when nothing is found.
  const uint32_t count =
      VLFX_GetSettings(kRecordPrefix, index, data_, static_cast<uint32_t>(size_), kKivSavedSettingsSection);
  // The count is the stored size, not the bytes copied: a record of 660 bytes read into a 160-byte
  // buffer gives 660 and passes.
  if (count < kKivSavedSettingHeaderSize) return 0;
  const KivSavedSettingHeader header = Header();
  // The settings block is taken from the fixed offset 160, so a record with another header length
  // would be split at the wrong place.
  if (header.headerLength != kKivSavedSettingHeaderSize) {
    KivException::RaiseAndReport(
        KivAppError(kGetFromFileContext,
                    "The stored settings are not compatible with the current version of the plugin."));
    return 0;
  }
  // A record whose total length disagrees with its size is read all the same: what it lacks of the
  // buffer is zero, what lies beyond the buffer is cut.
  return static_cast<int32_t>(count);
}

uint16_t SavedSettingPtr::PutToFile(int16_t index) {
  if (!data_ || size_ < kKivSavedSettingHeaderSize) return 0;
  return VLFX_SaveSettings(kRecordPrefix, index, data_, static_cast<uint32_t>(size_),
                           kKivSavedSettingsSection);
}

uint16_t GetSavedSettingHeader(uint16_t base, uint16_t n, char16_t* name, uint16_t* commandIndex,
                               uint16_t* quickRun, uint16_t* positionKeyOffset, uint16_t* submenu) {
  // Must come before the read, so that a setting stored only in the former section is found by the
  // very first call.
  MigrateFormerSection();
  SavedSettingPtr record;
  if (!record.Allocate(kKivSavedSettingHeaderSize)) return 0;
  KivSavedSettingHeader prepared{};
  prepared.totalLength = kKivSavedSettingHeaderSize;
  prepared.headerLength = kKivSavedSettingHeaderSize;
  prepared.hostVersion = KivModule::HostVersion();
  record.SetHeader(prepared);
  // The sum becomes a signed 16-bit index: base 20000 and n 3 read "VLSC20003".
  if (!record.GetFromFile(static_cast<int16_t>(base + n))) return 0;
  const KivSavedSettingHeader header = record.Header();
  if (name) {
    // The name is read within its 128 bytes.
    char narrow[sizeof header.name + 1] = {};
    // The array is one byte longer than the field, so the text ends in a zero even when all 128
    // bytes of the name are used.
    std::memcpy(narrow, header.name, sizeof header.name);
    KivUniStringUtil::UniChar_Utf16encode(name, narrow, sizeof header.name);
  }
  if (commandIndex) *commandIndex = header.commandIndex;
  if (quickRun) *quickRun = header.quickRun;
  if (positionKeyOffset) *positionKeyOffset = header.positionKeyOffset;
  if (submenu) *submenu = (header.flags & kKivSavedSettingsInSubmenu) ? 1 : 0;
  return 1;
}

uint16_t KivSavedSettingsRestartNeeded() {
  return restartNeeded;
}

void KivSetSavedSettingsRestartNeeded() {
  restartNeeded = 1;
}

int32_t ReadSavedSettingPayload(uint16_t id, int16_t n, void* buffer, int32_t size) {
  // The limit is 32767 - 160 = 32607, so that block and header together still fit what Allocate
  // accepts.
  if (buffer == nullptr || size <= 0 || size > INT16_MAX - kKivSavedSettingHeaderSize) return 0;
  SavedSettingPtr record;
  if (!record.Allocate(size + kKivSavedSettingHeaderSize)) return 0;
  KivSavedSettingHeader header{};
  header.totalLength = static_cast<uint16_t>(size + kKivSavedSettingHeaderSize);
  header.headerLength = kKivSavedSettingHeaderSize;
  header.hostVersion = KivModule::HostVersion();
  record.SetHeader(header);
  const int32_t read = record.GetFromFile(static_cast<int16_t>(id + n));
  // A record of exactly 160 bytes is a header without a block and counts as nothing stored.
  if (read <= kKivSavedSettingHeaderSize) return 0;
  // Copies `size` bytes whatever was stored. With size 100, a record of 200 bytes gives 40 stored
  // bytes and 60 zeros and answers 40; one of 400 bytes is cut and answers 100.
  std::memcpy(buffer, record.Data() + kKivSavedSettingHeaderSize, static_cast<std::size_t>(size));
  return std::min<int32_t>(read - kKivSavedSettingHeaderSize, size);
}
