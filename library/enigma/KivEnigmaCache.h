// KivEnigmaCache: the memory of one copy between documents (or parts). While the source view is current the
// caller caches the records to copy, with the definitions they refer to; then, with the target document
// current, KivEnigmaData::CopyWithDependents takes each source record from the cache, copies or matches it,
// and records here which target record it became, so that a definition shared by several copied records is
// copied once. A cache of document 0xFFFF carries records rebuilt from stored images (no source document).
//
// A cache lives on the stack of the operation that copies; items are only added or updated.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "library/enigma/KivEnigmaKey.h"

// One cached record: its host key, version word and data, and where its copy went.
struct KivEnigmaCacheItem {
  KivEnigmaKey key;  // only the first key-length bytes are compared
  uint32_t version = 0;
  std::vector<uint8_t> data;    // a copy of the record's data block
  uint16_t targetDocument = 0;  // 0: not copied yet
  KivEnigmaKey targetKey;

  uint32_t Size() const { return static_cast<uint32_t>(data.size()); }
};

class KivEnigmaCache {
 public:
  static constexpr uint16_t kImagesDocument = 0xFFFF;

  KivEnigmaCache(uint16_t document, uint16_t part, uint16_t partGiven)
      : document_(document), part_(part), partGiven_(partGiven) {}

  uint16_t DocumentId() const { return document_; }
  uint16_t PartId() const { return part_; }
  uint16_t PartGiven() const { return partGiven_; }
  bool HasItems() const { return !items_.empty(); }
  std::size_t ItemCount() const { return items_.size(); }

  // Whether the host's current view is the cache's source: its document is current and, when the part is
  // given, its part too.
  bool IsSourceView() const;

  // cmper1 in the upper and cmper2 in the lower 16 bits.
  static uint32_t Pack(int16_t cmper1, int16_t cmper2) {
    return static_cast<uint32_t>(static_cast<uint16_t>(cmper1)) << 16 | static_cast<uint16_t>(cmper2);
  }

  // The first item (in the order they were added) under (tag, packed) whose first `length` key bytes equal
  // the key's; none when there is none.
  KivEnigmaCacheItem* Find(uint32_t tag, const KivEnigmaKey& key, uint32_t packed, uint16_t length);

  // Adds an item, or updates the one found: 0 (nothing added) for another document than the cache's. A found
  // item is left alone with keepExisting; otherwise it takes the version word and, when data is given, the
  // data (its size becomes the new size).
  uint16_t Add(uint16_t document, uint32_t tag, const KivEnigmaKey& key, uint32_t packed, uint16_t length,
               uint32_t version, const void* data, uint32_t size, uint16_t keepExisting);

  // The beam stem direction of an entry of the cache's document (1 up, 2 down), kept so that a copy chooses
  // the tags and bits its source chose: stored or replaced (1), and read (99: none kept).
  uint16_t SetEntryBeamDirection(uint32_t entryNumber, int32_t direction);
  int32_t EntryBeamDirection(uint32_t entryNumber) const;

 private:
  uint16_t document_;
  uint16_t part_;
  uint16_t partGiven_;
  // Items with the same (tag, packed) stay in the order they were added (multimap inserts at the end of
  // the equal range).
  std::multimap<std::pair<uint32_t, uint32_t>, KivEnigmaCacheItem> items_;
  std::map<int32_t, int32_t> beamDirections_;  // by entry number
};
