/*
 * Stores record blocks under tag and packed cmpers, and tells items that share both apart by their
 * key bytes. Add looks an item up through Find before it inserts or updates, and beam directions
 * sit in a map of their own.
 */
#include "library/enigma/KivEnigmaCache.h"

#include <new>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"

bool KivEnigmaCache::IsSourceView() const {
  if (document_ != FX_GetCurrentEnigmaDocument()) return false;
  return !partGiven_ || part_ == static_cast<uint16_t>(FX_GetCurrentPartID());
}

KivEnigmaCacheItem* KivEnigmaCache::Find(uint32_t tag, const KivEnigmaKey& key, uint32_t packed,
                                         uint16_t length) {
  // The pointer returned stays valid while more items are added, because a multimap doesn't move
  // its elements.
  auto [first, last] = items_.equal_range({tag, packed});
  for (auto it = first; it != last; ++it)
    if (it->second.key.Equals(key, length)) return &it->second;
  return nullptr;
}

uint16_t KivEnigmaCache::Add(uint16_t document, uint32_t tag, const KivEnigmaKey& key, uint32_t packed,
                             uint16_t length, uint32_t version, const void* data, uint32_t size,
                             uint16_t keepExisting) {
  if (document != document_) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Running out of memory becomes a pending error and the answer 0, so no exception leaves Add.
  try {
    KivEnigmaCacheItem* item = Find(tag, key, packed, length);
    if (item == nullptr) {
      KivEnigmaCacheItem added;
      added.key = key;
      added.version = version;
      if (bytes != nullptr && size > 0) added.data.assign(bytes, bytes + size);
      items_.emplace(std::make_pair(tag, packed), std::move(added));
      return 1;
    }
    if (keepExisting) return 1;
    // Only version and data change here: an item already copied keeps its target document and key.
    // With null data the old bytes stay too.
    item->version = version;
    // The item becomes the new data whole: a longer record is not cut to the old size, and a shorter one
    // keeps no bytes of the old.
    if (bytes != nullptr) item->data.assign(bytes, bytes + size);
    return 1;
  } catch (const std::bad_alloc&) {
    KivException::Raise(KivMemoryError("KivEnigmaCache::Add"));
    return 0;
  }
}

uint16_t KivEnigmaCache::SetEntryBeamDirection(uint32_t entryNumber, int32_t direction) {
  beamDirections_[static_cast<int32_t>(entryNumber)] = direction;
  return 1;
}

int32_t KivEnigmaCache::EntryBeamDirection(uint32_t entryNumber) const {
  auto it = beamDirections_.find(static_cast<int32_t>(entryNumber));
  return it == beamDirections_.end() ? 99 : it->second;
}
