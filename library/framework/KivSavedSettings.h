// Saved settings: named copies of a plug-in's configuration record, offered as extra menu items. Each is a
// "VLSC" record of the section "Save Settings", indexed by the plug-in's base string id + n for saved setting
// n (1, 2, ...): a 160-byte header, then the configuration record.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct KivSavedSettingHeader {
  uint16_t totalLength;        // 160 + the configuration record's length
  uint16_t headerLength;       // 160
  uint32_t hostVersion;        // the host's version when the record was written
  char name[128];              // the name in the menu: UTF-8 (ANSI when not valid UTF-8), NUL-terminated
  uint16_t commandIndex;       // which of the plug-in's commands the saved setting runs
  uint16_t quickRun;           // 1 runs it without the dialog
  uint16_t positionKeyOffset;  // the key offset of its window positions ("WPOS")
  uint16_t flags;              // kKivSavedSettingsInSubmenu (only the first saved setting's counts)
  uint8_t reserved[16];
};
#pragma pack(pop)

static_assert(sizeof(KivSavedSettingHeader) == 160);
static_assert(offsetof(KivSavedSettingHeader, name) == 8);
static_assert(offsetof(KivSavedSettingHeader, commandIndex) == 136);
static_assert(offsetof(KivSavedSettingHeader, positionKeyOffset) == 140);
static_assert(offsetof(KivSavedSettingHeader, flags) == 142);

constexpr uint16_t kKivSavedSettingHeaderSize = 160;
// KivSavedSettingHeader::flags: the plug-in's items (its command and its saved settings) go into a submenu.
constexpr uint16_t kKivSavedSettingsInSubmenu = 0x1;

// An owned record buffer (zero-filled when allocated).
class SavedSettingPtr {
 public:
  SavedSettingPtr() = default;
  ~SavedSettingPtr();
  SavedSettingPtr(const SavedSettingPtr&) = delete;
  SavedSettingPtr& operator=(const SavedSettingPtr&) = delete;

  // Replaces the buffer by a zeroed one of `bytes` (at most 32767); 1 when it could be had.
  uint16_t Allocate(int32_t bytes);
  uint8_t* Data() { return data_; }
  int16_t Size() const { return size_; }
  // The header at the start of the buffer, as a copy (the buffer holds at least 160 bytes).
  KivSavedSettingHeader Header() const;
  // Writes the header into the start of the buffer.
  void SetHeader(const KivSavedSettingHeader& header);

  // Reads "VLSC" record `index` of "Save Settings" into the buffer (of at least the header's size). Answers
  // the record's stored size, or 0 when there is none that can be used: nothing stored; a record shorter
  // than its header; a header length other than 160 (the message "The stored settings are not compatible
  // with the current version of the plugin." is reported at once). A total length that differs from the
  // stored size is no reason to refuse: the buffer is zero-filled past a shorter record, a longer one cut.
  int32_t GetFromFile(int16_t index);
  // Writes the buffer as "VLSC" record `index`. 1 when written.
  uint16_t PutToFile(int16_t index);

 private:
  uint8_t* data_ = nullptr;
  int16_t size_ = 0;
};

// Reads the header of saved setting n of the plug-in whose base string id is `base`: its name (UTF-16, at
// most 127 units, zero-filled to 128 and terminated), command index, quick-run flag, window-position key
// offset and submenu flag (bit kKivSavedSettingsInSubmenu of its flags, 0 or 1), into the fields that are
// given. Answers 1, or 0 when there is no such saved setting.
//
// Once per module it first moves the saved settings of the former section "Einstellungen speichern" into
// "Save Settings": every value of it, keeping a value of the same name that "Save Settings" already holds;
// the former section is deleted only when all of its values are there.
// The settings block of saved setting n of the plug-in whose base string id is `id` (record id + n): `size`
// bytes copied into the buffer (zeros past what is stored) when the record holds more than its header;
// answers the smaller of the stored block's size and `size`, or 0 (the buffer untouched).
int32_t ReadSavedSettingPayload(uint16_t id, int16_t n, void* buffer, int32_t size);

uint16_t GetSavedSettingHeader(uint16_t base, uint16_t n, char16_t* name, uint16_t* commandIndex,
                               uint16_t* quickRun, uint16_t* positionKeyOffset, uint16_t* submenu = nullptr);

// Set when the saved settings were rewritten since the host started (by the Save Settings dialog): saved-
// setting menu items do not run until the host restarts.
uint16_t KivSavedSettingsRestartNeeded();
void KivSetSavedSettingsRestartNeeded();
