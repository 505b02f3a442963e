/*
 * Moves the plug-in's settings between storage, the window and memory, and keeps the document's
 * record of linked articulations in step with them. The settings are read first and the link
 * record second, because its four offsets overwrite those just loaded. A linked number survives
 * only while its definition loads and passes the manual positioning test; otherwise it becomes 0,
 * which means unlinked. Storing builds the same 12-byte layout from the two numbers and the
 * current offsets.
 */
#include "plugins/warble/Warble.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/base/KivModule.h"
#include "library/framework/KivDataStore.h"
#include "library/shapes/KivArticulationDefinition.h"

namespace {

// The window's dialog name: the section of its positions.
constexpr char16_t kDialogName[] = u"Warble";
// A definition places itself manually when none of these flags of its positioning word is set, ...
constexpr uint16_t kAutomaticPositioning = 0x9FFF;
// ... and making it manual keeps these of them.
constexpr uint16_t kKeptWhenManual = 0x6000;
// Its word at 24: the shape flags above bit 0, which manual positioning keeps.
constexpr uint16_t kKeptFlagsWhenManual = 0x1;

int16_t WordAt(const uint8_t* bytes, std::size_t offset) {
  int16_t value = 0;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

}  // namespace

WarbleBase::WarbleBase(HWND hostWindow, uint16_t menuIndex)
    : KivModeless(hostWindow, menuIndex, IDS_WARBLE_NAME, kDialogName), name_(IDS_WARBLE_NAME) {}

const char16_t* WarbleBase::Name() {
  const char16_t* text = name_.Text();
  return text ? text : u"";
}

void WarbleBase::LoadConfig() {
  std::vector<uint8_t> block(WarbleSettings::kMostStoredBytes, 0);
  const uint32_t stored = ReadStoredSettings(Name(), block.data(), static_cast<uint32_t>(block.size()));
  // The count is capped at the block's size, so a larger stored length never makes the settings
  // read past the buffer.
  settings_.TakeStored(block.data(), std::min<uint32_t>(stored, static_cast<uint32_t>(block.size())),
                       KivModule::HostVersion());
}

void WarbleBase::SaveConfig() {
  WriteStoredSettings();
}

void WarbleBase::PutConfigData(const void* data, uint32_t size) {
  // The size must be accepted before the copy, since Data() is then written for the full length;
  // null, empty or refused input returns before that.
  if (!data || size == 0 || !settings_.SetSize(size)) return;
  std::memcpy(settings_.Data(), data, size);
}

Warble::Warble(HWND hostWindow, uint16_t menuIndex) : WarbleBase(hostWindow, menuIndex) {}

Warble::~Warble() = default;

void Warble::LoadConfig() {
  WarbleBase::LoadConfig();
  uint8_t record[kLinksBytes] = {};
  LoadLinkedArticulations(record, left_, right_);
}

uint32_t Warble::LinksKey() const {
  return savedSettingNumber_ >= 1 ? savedSettingFlags_ : 0;
}

bool Warble::HasManualPositioning(const KivArticulationDefinition& definition) {
  const EDTArticulationDefinition25_6& record = definition.Record();
  return (record.word10 & kAutomaticPositioning) == 0 && record.flags < 2 && record.word22 == 0;
}

void Warble::MakeManual(KivArticulationDefinition& definition) {
  EDTArticulationDefinition25_6& record = definition.Record();
  // Leaves a record that HasManualPositioning accepts: 0x6005 becomes 0x6000, which shares no bit
  // with 0x9FFF, and flags of 3 become 1.
  record.word10 &= kKeptWhenManual;
  record.flags &= kKeptFlagsWhenManual;
  record.word22 = 0;
}

void Warble::ValidateLinkedArticulation(uint16_t& number) {
  if (number == 0) return;
  KivArticulationDefinition definition(static_cast<int16_t>(number));
  if (!definition.Load() || !HasManualPositioning(definition)) number = 0;
}

uint32_t Warble::LoadLinkedArticulations(uint8_t* buffer, uint16_t& left, uint16_t& right) {
  const uint32_t key = LinksKey();
  std::memset(buffer, 0, kLinksBytes);
  uint32_t n = DataStoreRead(kLinksRecord, key, buffer, kLinksBytes);
  // An empty read under a saved setting's key falls back to key 0. When that is empty too, the
  // cleared buffer gives 0 for both links and the offsets stay as they were.
  if (key != 0 && n == 0) n = DataStoreRead(kLinksRecord, 0, buffer, kLinksBytes);
  uint16_t numbers[2] = {};
  std::memcpy(numbers, buffer, sizeof numbers);
  if (n > 0) {
    ValidateLinkedArticulation(numbers[0]);
    ValidateLinkedArticulation(numbers[1]);
  }
  left = numbers[0];
  right = numbers[1];
  // Bytes 0 to 3 hold the two numbers, so a 4-byte record carries links only and leaves the
  // offsets alone.
  if (n >= 5) {
    WarbleConfig& c = settings_.Config();
    c.leftH = WordAt(buffer, 4);
    c.leftV = WordAt(buffer, 6);
    c.rightH = WordAt(buffer, 8);
    c.rightV = WordAt(buffer, 10);
  }
  return n;
}

uint16_t Warble::StoreLinkedArticulations(uint16_t left, uint16_t right, bool validate) {
  if (validate) {
    ValidateLinkedArticulation(left);
    ValidateLinkedArticulation(right);
  }
  const WarbleConfig& c = settings_.Config();
  const int16_t words[6] = {static_cast<int16_t>(left), static_cast<int16_t>(right), c.leftH, c.leftV,
                            c.rightH, c.rightV};
  uint8_t record[kLinksBytes] = {};
  std::memcpy(record, words, sizeof record);
  // A refused write returns before storedLeft_ and storedRight_ change, so they keep the last pair
  // that was stored.
  if (!DataStoreWrite(this, kLinksRecord, LinksKey(), record, kLinksBytes)) return 0;
  // What the window shows as linked after the run.
  storedLeft_ = left;
  storedRight_ = right;
  return 1;
}
