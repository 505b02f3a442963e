#include "standin/host/Document.h"

#include "standin/host/DocumentSeed.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"

namespace standin {
namespace {

constexpr uint32_t kPartDefinition = Tag("Dpto");
constexpr uint32_t kPartDefinitionBytes = 12;

// A part definition: bytes 2-3 hold the part's place in lists of parts.
Bytes PartDefinition(int16_t part) {
  Bytes bytes(kPartDefinitionBytes, 0);
  bytes[2] = static_cast<uint8_t>(part);
  bytes[3] = static_cast<uint8_t>(static_cast<uint16_t>(part) >> 8);
  return bytes;
}

}  // namespace

Document::Document(uint16_t id, std::u16string path) : id_(id), path_(std::move(path)) {
  records_.Put(kPartDefinition, RecordKey{0, -1, 0}, PartDefinition(0));
  SeedNewDocument(records_);
}

void Document::Restore(Snapshot snapshot) {
  records_ = std::move(snapshot.records);
  frames_ = std::move(snapshot.frames);
}

void Document::BeginEdit() {
  records_.BeginJournal();
  frames_.BeginJournal();
}

void Document::EndEdit() {
  records_.EndJournal();
  frames_.EndJournal();
}

void Document::CancelEdit() {
  records_.RollBack();
  frames_.RollBack();
}

uint16_t Document::SlotOfStaff(uint16_t staff, uint16_t list) const {
  if (staff == 0) return 0;
  const uint64_t stamp = records_.Stamp(tags::kStaffList);
  if (staffIndex_.stamp != stamp || stamp == 0) {
    staffIndex_.slots.clear();
    staffIndex_.stamp = stamp;
  }
  auto known = staffIndex_.slots.find(list);
  if (known == staffIndex_.slots.end()) {
    std::map<uint16_t, uint16_t> slots;
    for (const auto& [key, bytes] : records_.Under(tags::kStaffList, static_cast<int16_t>(list)))
      if (key.inci >= 0) slots.emplace(FromBytes<EDTInstrumentUsed>(*bytes).staff, key.inci + 1);
    known = staffIndex_.slots.emplace(list, std::move(slots)).first;
  }
  auto slot = known->second.find(staff);
  return slot == known->second.end() ? 0 : slot->second;
}

void Document::AddPart(int16_t part) {
  if (part < 1 || HasPart(part)) return;
  records_.Put(kPartDefinition, RecordKey{part, -1, 0}, PartDefinition(part));
}

std::vector<int16_t> Document::Parts() const {
  std::vector<int16_t> parts;
  for (const RecordKey& key : records_.Keys(kPartDefinition))
    if (key.cmper1 > 0 && key.inci == 0 && (parts.empty() || parts.back() != key.cmper1))
      parts.push_back(static_cast<int16_t>(key.cmper1));
  return parts;
}

bool Document::HasPart(int16_t part) const {
  return part == 0 || (part > 0 && records_.Find(kPartDefinition, RecordKey{part, -1, 0}) != nullptr);
}

}  // namespace standin
