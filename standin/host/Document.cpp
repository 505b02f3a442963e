/*
 * Keeps a document's records, with the score's in one store and each linked part's per-view
 * records in a store of their own, and answers lookups of staves, systems and parts from them.
 * Edits run as BeginEdit, changes, then EndEdit or CancelEdit, and the journals of the stores
 * carry the undo. The staff and system lookups build indexes on first use and compare change
 * stamps on each call, so code that changes records need not tell them.
 */
#include "standin/host/Document.h"

#include <algorithm>

#include "standin/host/DocumentSeed.h"
#include "standin/host/Layout.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Selection.h"
#include "standin/host/Staves.h"

namespace standin {
namespace {

constexpr uint32_t kPartDefinition = Tag("Dpto");
constexpr uint32_t kPartDefinitionBytes = 12;

// A part definition: bytes 2-3 hold the part's place in lists of parts.
Bytes PartDefinition(int16_t part) {
  Bytes bytes(kPartDefinitionBytes, 0);
  // Low byte first: part 258 (0x0102) gives byte 2 the value 2 and byte 3 the value 1.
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
  views_ = std::move(snapshot.views);
  frames_ = std::move(snapshot.frames);
  // Must come last, since the selection is tested against the contents just put back.
  ClearSelectionThatDoesNotFit(*this);
}

std::vector<uint64_t> Document::ChangeStamps() const {
  std::vector<uint64_t> stamps{records_.LastChange(), frames_.LastChange()};
  for (const auto& [part, records] : views_) {
    // The part id goes in beside its stamp, so that stamps of different parts can't be mistaken
    // for each other.
    stamps.push_back(static_cast<uint64_t>(static_cast<uint16_t>(part)));
    stamps.push_back(records.LastChange());
  }
  return stamps;
}

RecordStore& Document::ViewRecords(int16_t part) {
  // Asking for a part without a store creates an empty one here, while the const overload leaves
  // the map as it is. Any part below 1 means the score.
  return part > 0 ? views_[part] : records_;
}

const RecordStore& Document::ViewRecords(int16_t part) const {
  static const RecordStore kNone;
  if (part < 1) return records_;
  auto found = views_.find(part);
  return found == views_.end() ? kNone : found->second;
}

void Document::BeginEdit() {
  records_.BeginJournal();
  // Remembers which views have a journal. CancelEdit needs the list to tell a view it can roll
  // back from one created later.
  editViews_.clear();
  for (auto& [part, view] : views_) {
    view.BeginJournal();
    editViews_.push_back(part);
  }
  frames_.BeginJournal();
}

void Document::EndEdit() {
  records_.EndJournal();
  for (auto& [part, view] : views_) view.EndJournal();
  frames_.EndJournal();
}

void Document::CancelEdit() {
  records_.RollBack();
  // The views made during the edit go; the others go back.
  for (auto it = views_.begin(); it != views_.end();) {
    if (std::find(editViews_.begin(), editViews_.end(), it->first) == editViews_.end()) {
      it = views_.erase(it);
      continue;
    }
    it->second.RollBack();
    ++it;
  }
  frames_.RollBack();
  ClearSelectionThatDoesNotFit(*this);
}

uint16_t Document::SlotOfStaff(uint16_t staff, uint16_t list, int16_t part) const {
  if (staff == 0) return 0;
  const RecordStore& records = ViewRecords(part);
  const uint64_t stamp = records.Stamp(tags::kStaffList);
  StaffIndex& index = staffIndex_[part > 0 ? part : 0];
  // A stamp of 0 never counts as current, so the slots are then read again on each call.
  if (index.stamp != stamp || stamp == 0) {
    index.slots.clear();
    index.stamp = stamp;
  }
  auto known = index.slots.find(list);
  if (known == index.slots.end()) {
    std::map<uint16_t, uint16_t> slots;
    // Slots count from 1, so inci 0 is slot 1. emplace ignores a staff already entered: one met at
    // inci 2 and then at inci 5 stays in slot 3.
    for (const auto& [key, bytes] : records.Under(tags::kStaffList, static_cast<int16_t>(list)))
      if (key.inci >= 0) slots.emplace(FromBytes<EDTInstrumentUsed>(*bytes).staff, key.inci + 1);
    known = index.slots.emplace(list, std::move(slots)).first;
  }
  auto slot = known->second.find(staff);
  return slot == known->second.end() ? 0 : slot->second;
}

uint16_t Document::SystemOfMeasure(uint16_t measure, int16_t part) const {
  const RecordStore& records = ViewRecords(part);
  const uint64_t stamp = records.Stamp(tags::kSystem);
  SystemIndex& index = systemIndex_[part > 0 ? part : 0];
  if (!index.made || index.stamp != stamp || stamp == 0) {
    index = SystemIndex{true, stamp, true, {}};
    for (const RecordKey& key : records.Keys(tags::kSystem)) {
      auto system = ReadRecord<EDTStaffSystemSpec2005>(records, tags::kSystem, key);
      // Systems without measures are left out, so each span kept has first < end, with end
      // exclusive.
      if (!system || key.cmper1 <= 0 || system->firstMeasure >= system->endMeasure) continue;
      // One overlap or step backwards is enough to rule out the binary search below for the whole
      // view.
      if (!index.spans.empty() && system->firstMeasure < index.spans.back().end) index.ordered = false;
      index.spans.push_back({system->firstMeasure, system->endMeasure, static_cast<uint16_t>(key.cmper1)});
    }
  }
  const auto at = static_cast<int16_t>(measure);
  const auto holds = [at](const SystemSpan& span) { return span.first <= at && at < span.end; };
  if (!index.ordered) {
    // Systems that overlap, or out of order: the first by number that holds the measure.
    const auto found = std::find_if(index.spans.begin(), index.spans.end(), holds);
    return found == index.spans.end() ? 0 : found->number;
  }
  // Finds the first span starting after the measure, then steps back one. With spans 1-5 and 7-9
  // (ends exclusive), measure 4 lands on the first and is held; measure 6 lands there too, but 6 <
  // 5 fails and the answer is 0.
  auto after = std::upper_bound(index.spans.begin(), index.spans.end(), at,
                                [](int16_t value, const SystemSpan& span) { return value < span.first; });
  if (after == index.spans.begin()) return 0;
  --after;
  return holds(*after) ? after->number : 0;
}

void Document::AddPart(int16_t part) {
  AddPart(part, u"", StaffList(*this, 0));
}

void Document::AddPart(int16_t part, std::u16string name, const std::vector<uint16_t>& staves) {
  // A part that exists is left untouched, so the name and staves passed for it are ignored.
  if (part < 1 || HasPart(part)) return;
  records_.Put(kPartDefinition, RecordKey{part, -1, 0}, PartDefinition(part));
  if (!name.empty()) partNames_[part] = std::move(name);
  SetStaffList(*this, 0, staves, part);
}

std::u16string Document::PartName(int16_t part) const {
  auto found = partNames_.find(part);
  return found == partNames_.end() ? std::u16string() : found->second;
}

int Document::MeasuresPerSystem(int16_t part) const {
  auto found = measuresPerSystem_.find(part);
  return found == measuresPerSystem_.end() ? LayoutRule::kMeasuresPerSystem : found->second;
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
