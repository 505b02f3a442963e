#include "standin/host/Staves.h"

#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"

namespace standin {
namespace {

constexpr int32_t kStaffDistance = 288;  // EVPU between the tops of two staves of a list

}  // namespace

uint16_t SlotToInst(const Document& document, uint16_t slot, uint16_t list) {
  if (slot < 1) return 0;
  auto entry = ReadRecord<EDTInstrumentUsed>(
      document.Records(), tags::kStaffList,
      RecordKey{static_cast<int16_t>(list), -1, static_cast<int16_t>(slot - 1)});
  return entry ? entry->staff : 0;
}

uint16_t InstToSlot(const Document& document, uint16_t staff, uint16_t list) {
  return document.SlotOfStaff(staff, list);
}

std::vector<uint16_t> StaffList(const Document& document, uint16_t list) {
  std::vector<uint16_t> staves;
  for (const auto& [key, bytes] : document.Records().Under(tags::kStaffList, static_cast<int16_t>(list)))
    if (key.inci >= 0) staves.push_back(FromBytes<EDTInstrumentUsed>(*bytes).staff);
  return staves;
}

EDTInstrumentUsed StaffListEntry(uint16_t staff, int32_t distance) {
  EDTInstrumentUsed entry{};
  entry.staff = staff;
  entry.distance = distance;
  entry.startMeasure = 1;
  entry.startPosition = 0;
  entry.endMeasure = 32767;
  entry.endPosition = 0x7FFFFFFF;
  return entry;
}

void SetStaffList(Document& document, uint16_t list, const std::vector<uint16_t>& staves) {
  RecordStore& records = document.Records();
  const auto old = records.Under(tags::kStaffList, static_cast<int16_t>(list));
  for (auto it = old.rbegin(); it != old.rend(); ++it) records.Remove(tags::kStaffList, it->first);
  for (std::size_t i = 0; i < staves.size(); ++i)
    WriteRecord(records, tags::kStaffList, RecordKey{static_cast<int16_t>(list), -1, static_cast<int16_t>(i)},
                StaffListEntry(staves[i], -static_cast<int32_t>(i) * kStaffDistance));
}

EDTStaffSpec2014 DefaultStaff() {
  EDTStaffSpec2014 staff{};
  staff.notation = kStaffOtherLayersShown;
  return staff;
}

}  // namespace standin
