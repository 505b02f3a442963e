/*
 * Puts a part's position adjustment and frozen-stem bits over a frame's entries on loading, and
 * moves them out into the part's records on saving. Both ways find the record by entry number in
 * the part's view store, and an entry without one passes through unchanged.
 */
#include "standin/host/PartFields.h"

#include <cstring>

#include "standin/host/Document.h"
#include "standin/host/MusicTags.h"

namespace standin {
namespace {

constexpr uint32_t kPartFieldsTag = Tag("PEde");
constexpr std::size_t kRecordBytes = 10;

RecordKey KeyOf(const EXENTRY& entry) {
  return RecordKey{static_cast<int32_t>(entry.entryNumber), -1, 0};
}

}  // namespace

void ShowPartFields(const Document& document, int16_t part, EXENTRY* entries, int16_t count) {
  if (part <= 0) return;
  const RecordStore& records = document.ViewRecords(part);
  for (int16_t i = 0; i < count; ++i) {
    const Bytes* fields = records.Find(kPartFieldsTag, KeyOf(entries[i]));
    // The two fields end at byte 6 (2 + 4); a shorter record is passed over, not read beyond its
    // end.
    if (!fields || fields->size() < 6) continue;
    int16_t adjust = 0;
    uint32_t bits = 0;
    std::memcpy(&adjust, fields->data(), sizeof adjust);
    std::memcpy(&bits, fields->data() + 2, sizeof bits);
    entries[i].positionAdjust = adjust;
    entries[i].flags = (entries[i].flags & ~kPartFieldFlags) | (bits & kPartFieldFlags);
  }
}

void KeepPartFields(Document& document, int16_t part, std::vector<EXENTRY>& entries,
                    const std::vector<EXENTRY>* stored) {
  if (part <= 0) return;
  RecordStore& records = document.ViewRecords(part);
  for (EXENTRY& entry : entries) {
    const Bytes* fields = records.Find(kPartFieldsTag, KeyOf(entry));
    if (!fields) continue;
    // The record is rebuilt whole, so its bytes 6 to 9 become zero whatever they held.
    Bytes bytes(kRecordBytes, 0);
    const uint32_t bits = entry.flags & kPartFieldFlags;
    std::memcpy(bytes.data(), &entry.positionAdjust, sizeof entry.positionAdjust);
    std::memcpy(bytes.data() + 2, &bits, sizeof bits);
    records.Put(kPartFieldsTag, KeyOf(entry), std::move(bytes));
    // With no stored frame to take the score's values from, the entry keeps the part's.
    if (!stored) continue;
    for (const EXENTRY& score : *stored) {
      if (score.entryNumber != entry.entryNumber) continue;
      entry.positionAdjust = score.positionAdjust;
      entry.flags = (entry.flags & ~kPartFieldFlags) | (score.flags & kPartFieldFlags);
      break;
    }
  }
}

}  // namespace standin
