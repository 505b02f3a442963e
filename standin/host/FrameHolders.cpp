/*
 * Makes the frame holder records of a document and converts them between their stored form and the
 * form a caller sees. EnsureFrameHolders fills the gaps with defaults, StoredFrameHolder strips
 * what must not be kept, and CopyOutFrameHolder adds the frame numbers, which it takes from the
 * document's frames at each call and not from the record.
 */
#include "standin/host/FrameHolders.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Staves.h"

namespace standin {

namespace {
constexpr std::size_t kClefWords = offsetof(EDTGfhold2004, frames);
}

EDTGfhold2004 DefaultFrameHolder(const Document& document, uint16_t staff) {
  EDTGfhold2004 holder{};
  // Without a staff record the clef stays 0.
  if (auto record = ReadRecord<EDTStaffSpec2014>(document.Records(), tags::kStaff, RecordKey{staff, -1, 0}))
    holder.clef = record->firstClef;
  return holder;
}

void EnsureFrameHolders(Document& document) {
  RecordStore& records = document.Records();
  const uint16_t measures = MeasureCount(document);
  for (uint16_t staff : StaffList(document, 0)) {
    const Bytes defaults = ToBytes(DefaultFrameHolder(document, staff));
    for (uint16_t m = 1; m <= measures; ++m) {
      const RecordKey key{staff, static_cast<int16_t>(m), 0};
      // A holder already there keeps its contents, so repeated calls add only what is missing.
      if (!records.Find(tags::kFrameHolder, key)) records.Put(tags::kFrameHolder, key, defaults);
    }
  }
}

Bytes StoredFrameHolder(const Bytes& record) {
  Bytes stored = record;
  stored.resize(sizeof(EDTGfhold2004), 0);
  // The bytes after the clef words hold an address of the caller's, which means nothing once
  // stored.
  std::fill(stored.begin() + kClefWords, stored.end(), uint8_t{0});
  return stored;
}

void CopyOutFrameHolder(const Document& document, const RecordKey& key, const Bytes& stored, void* data,
                        int layers) {
  auto* bytes = static_cast<uint8_t*>(data);
  // Only the clef words are overwritten, because the caller's own pointer follows them and is read
  // next.
  std::memcpy(bytes, stored.data(), std::min(stored.size(), kClefWords));
  uint16_t* frames = nullptr;
  std::memcpy(&frames, bytes + kClefWords, sizeof frames);
  if (!frames) return;
  // The caller's array needs room for as many numbers as there are layers; a layer without a frame
  // gets 0.
  const auto numbers = document.Frames().LayerFrames(static_cast<uint16_t>(key.cmper1),
                                                     static_cast<uint16_t>(key.cmper2), layers);
  for (std::size_t i = 0; i < numbers.size(); ++i) frames[i] = numbers[i];
}

}  // namespace standin
