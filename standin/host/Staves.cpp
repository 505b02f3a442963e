/*
 * Reads and builds staff records, their names and the staff lists that put them in order. Lists
 * are read and written in the records of the requested view, while staff records are the
 * document's main ones. NameStaff, EditStaff and ApplyRawStaff each read the whole record, change
 * part of it and write it back, starting from DefaultStaff when the staff does not exist yet, so
 * they also create staves.
 */
#include "standin/host/Staves.h"

#include <algorithm>
#include <string>

#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/TextBuilders.h"

namespace standin {
namespace {

std::u16string Utf16Number(int n) {
  // Decimal digits and the minus sign are ASCII, so widening each char gives the right UTF-16
  // unit.
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

constexpr int32_t kStaffDistance = 288;  // EVPU between the tops of two staves of a list

}  // namespace

uint16_t SlotToInst(const Document& document, uint16_t slot, uint16_t list, int16_t part) {
  // Slots count from 1 and list items from 0, so slot 1 is item 0. The answer 0 stands for no
  // staff, both for slot 0 and for a slot past the end.
  if (slot < 1) return 0;
  auto entry = ReadRecord<EDTInstrumentUsed>(
      document.ViewRecords(part), tags::kStaffList,
      RecordKey{static_cast<int16_t>(list), -1, static_cast<int16_t>(slot - 1)});
  return entry ? entry->staff : 0;
}

uint16_t InstToSlot(const Document& document, uint16_t staff, uint16_t list, int16_t part) {
  return document.SlotOfStaff(staff, list, part);
}

std::vector<uint16_t> StaffList(const Document& document, uint16_t list, int16_t part) {
  std::vector<uint16_t> staves;
  for (const auto& [key, bytes] :
       document.ViewRecords(part).Under(tags::kStaffList, static_cast<int16_t>(list)))
    if (key.inci >= 0) staves.push_back(FromBytes<EDTInstrumentUsed>(*bytes).staff);
  return staves;
}

EDTInstrumentUsed StaffListEntry(uint16_t staff, int32_t distance) {
  EDTInstrumentUsed entry{};
  entry.staff = staff;
  entry.distance = distance;
  // The entry spans measure 1 to the highest 16-bit measure number, so it is not limited to part
  // of the music.
  entry.startMeasure = 1;
  entry.startPosition = 0;
  entry.endMeasure = 32767;
  entry.endPosition = 0x7FFFFFFF;
  return entry;
}

void SetStaffList(Document& document, uint16_t list, const std::vector<uint16_t>& staves, int16_t part) {
  RecordStore& records = document.ViewRecords(part);
  const auto old = records.Under(tags::kStaffList, static_cast<int16_t>(list));
  // Going from last to first keeps the remaining keys right even if a removal were to renumber the
  // items after it.
  for (auto it = old.rbegin(); it != old.rend(); ++it) records.Remove(tags::kStaffList, it->first);
  // Distances run downwards from 0: the third staff stands at -576. An empty vector leaves the
  // list empty.
  for (std::size_t i = 0; i < staves.size(); ++i)
    WriteRecord(records, tags::kStaffList, RecordKey{static_cast<int16_t>(list), -1, static_cast<int16_t>(i)},
                StaffListEntry(staves[i], -static_cast<int32_t>(i) * kStaffDistance));
}

EDTStaffSpec2014 DefaultStaff() {
  EDTStaffSpec2014 staff{};
  staff.notation = kStaffOtherLayersShown;
  staff.display = kStaffBeamGroups;
  // Rests on the middle line, a whole rest hanging from the line above it.
  staff.restPositions[0] = -4;
  // Positions count down from the top line at 0, so -4 is the middle of five lines and -2 the line
  // above it. StaffPositions picks index 1 for durations from 4096 up to 8191.
  staff.restPositions[1] = -2;
  staff.restPositions[2] = -4;
  staff.restPositions[3] = -4;
  staff.reference = -4;
  staff.lines = 5;
  return staff;
}

std::u16string StaffName(const Document& document, uint16_t staff) {
  const auto record = ReadRecord<EDTStaffSpec2014>(document.Records(), tags::kStaff, RecordKey{staff, -1, 0});
  if (!record) return {};
  // A text number of 0 means that there is no full name, and the abbreviated one is used instead.
  return ShownText(document, record->fullName != 0 ? record->fullName : record->abbreviatedName);
}

void NameStaff(Document& document, uint16_t staff, const std::u16string& name) {
  const RecordKey key{staff, -1, 0};
  PutText(document, static_cast<int16_t>(staff), static_cast<int16_t>(staff), name);
  EDTStaffSpec2014 record = ReadRecord<EDTStaffSpec2014>(document.Records(), tags::kStaff, key).value_or(DefaultStaff());
  // The staff's own number doubles as its text number, so naming the staff again uses the same
  // one.
  record.fullName = staff;
  WriteRecord(document.Records(), tags::kStaff, key, record);
}

std::u16string AutoNumberedName(const Document& document, uint16_t textId, uint16_t staff, int16_t part) {
  const std::u16string name = ShownText(document, textId);
  if (name.empty()) return name;
  // `same` counts the staves of list 0 that show this name and `place` is this staff's turn among
  // them. The second of three staves named "Violin" becomes "Violin 2"; a name used once, or a
  // staff outside the list, gets no number.
  int place = 0, same = 0;
  for (uint16_t other : StaffList(document, 0, part))
    if (StaffName(document, other) == name) {
      ++same;
      if (other == staff) place = same;
    }
  return same > 1 && place > 0 ? name + u" " + Utf16Number(place) : name;
}

void EditStaff(Document& document, uint16_t staff, const std::function<void(EDTStaffSpec2014&)>& edit) {
  const RecordKey key{staff, -1, 0};
  EDTStaffSpec2014 record =
      ReadRecord<EDTStaffSpec2014>(document.Records(), tags::kStaff, key).value_or(DefaultStaff());
  edit(record);
  WriteRecord(document.Records(), tags::kStaff, key, record);
}

void ApplyRawStaff(Document& document, uint16_t staff, const Bytes& raw) {
  const RecordKey key{staff, -1, 0};
  Bytes record = ToBytes(DefaultStaff());
  if (const Bytes* stored = document.Records().Find(tags::kStaff, key)) record = *stored;
  // Raw bytes replace the start of the record. Shorter input leaves the rest as stored or default,
  // and longer input is cut, so the record keeps its size.
  std::copy_n(raw.begin(), std::min(raw.size(), record.size()), record.begin());
  document.Records().Put(tags::kStaff, key, std::move(record));
}

}  // namespace standin
