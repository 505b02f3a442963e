/*
 * Loads, edits and saves Stride's records in the document. A list's id ties them together: the
 * list types name it, the option sets are keyed by it, and each part's map record holds it.
 * Loading adjusts values in memory only; a change reaches the document when a Save or Delete runs.
 * Searches for the parts of a list go through StridePartListCache, which reads the slot's map
 * records at once and takes the part id from the key's high 16 bits.
 */
#include "plugins/stride/StrideRecords.h"

#include <algorithm>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/enigma/KivDoc.h"
#include "library/framework/Kiv.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivSelectedPartsList.h"
#include "library/measures/KivMeasNumberRegion.h"

int16_t StrideStoreSlot(const Kiv* plugin) {
  return plugin ? static_cast<int16_t>(plugin->SavedSettingFlags()) : 0;
}

uint16_t DocStorePartListMapPtr::ListId() const {
  uint16_t listId = 0;
  if (Data() && Size() >= sizeof listId) std::memcpy(&listId, Data(), sizeof listId);
  return listId;
}

void DocStorePartListMapPtr::SetListId(uint16_t listId) {
  if (Data() && Size() >= sizeof listId) std::memcpy(Data(), &listId, sizeof listId);
}

uint32_t DocStoreNoteSpacingOptsPtr::Load() {
  if (DocStoreListPtr::Load() == 0) return 0;
  uint16_t lastMeasure = 0;
  for (int16_t i = 0; i < Count(); ++i) {
    NoteSpacingOpts options = ItemAt(i);
    if (options.flags & kStrideAllMeasures) {
      // The last measure is asked for at the first set that needs it and reused for the others.
      if (lastMeasure == 0) lastMeasure = KivDoc().LastMeasure();
      options.firstMeasure = 1;
      options.lastMeasure = lastMeasure;
    } else if (options.region != 0) {
      KivMeasNumberRegion region(static_cast<int16_t>(options.region));
      if (region.Load()) {
        options.firstMeasure = static_cast<uint16_t>(region.FirstMeasure());
        options.lastMeasure = static_cast<uint16_t>(region.EndMeasure() - 1);
      }
    }
    SetItem(i, options);
  }
  return 1;
}

uint16_t DocStoreNoteSpacingOptsPtr::SaveItems(const std::vector<NoteSpacingOpts>& items) {
  if (!SetItems(items)) {
    KivException::Raise(KivMemoryError("DocStoreNoteSpacingOptsPtr::SaveItems"));
    return 0;
  }
  ListHeader().headerSize = sizeof(DocStoreNoteSpacingOptsHeader);
  return Save();
}

uint32_t DocStoreListTypePtr::Load() {
  const uint32_t read = DocStoreListPtr::Load();
  for (int16_t i = 0; i < Count(); ++i) {
    NoteSpacingListType item = ItemAt(i);
    item.name[kStrideListNameUnits - 1] = 0;
    SetItem(i, item);
  }
  return read;
}

int16_t DocStoreListTypePtr::Find(uint16_t listId) const {
  for (int16_t i = 0; i < Count(); ++i)
    if (ItemAt(i).listId == listId) return i;
  return -1;
}

uint16_t DocStoreListTypePtr::AssignToParts(uint16_t listId, const KivSelectedPartsList& parts, int16_t keepOthers) {
  if (Data() == nullptr) {
    KivException::Raise(KivMemoryError("DocStoreListTypePtr::AssignToParts"));
    return 0;
  }
  NoteSpacingListType item{};
  if (listId != 0) {
    const int16_t index = Find(listId);
    if (index < 0) return 1;
    item = ItemAt(index);
  }
  // The list's old parts are reset before the new ones are written; done afterwards, this would
  // wipe the ids just assigned.
  if (keepOthers == 0) UnassignList(item, Owner(), StoreSlot());
  for (int16_t part : parts.Parts()) {
    DocStorePartListMapPtr map(Owner(), EffectiveSlot(), static_cast<uint16_t>(part));
    // Going back to the base list needs no new record, since a part without one already counts as
    // list 0.
    if (listId == 0 && map.Load() == 0) continue;
    map.SetListId(listId);
    if (!map.Save()) return 0;
  }
  return 1;
}

void DocStoreListTypePtr::UnassignList(const NoteSpacingListType& item, Kiv* owner, int16_t storeSlot) {
  const int16_t slot = storeSlot < 0 ? StrideStoreSlot(owner) : storeSlot;
  StridePartListCache cache(owner, slot);
  cache.Reload();
  for (uint32_t key : cache.Keys()) {
    const std::vector<uint8_t>& bytes = cache.Records().at(key);
    // The id is read low byte first: bytes 02 01 give 258. Records shorter than two bytes are
    // passed over.
    if (bytes.size() < 2 || (bytes[0] | bytes[1] << 8) != item.listId) continue;
    // Key 0x00030001 belongs to part 3 in slot 0: the high half is the part id, the low half slot
    // + 1.
    DocStorePartListMapPtr map(owner, slot, static_cast<uint16_t>(key >> 16));
    map.SetListId(0);
    map.Save();
  }
}

void DocStoreListTypePtr::DeleteList(uint16_t listId) {
  int16_t index = Find(listId);
  if (index < 0) return;
  DocStoreNoteSpacingOptsPtr(Owner(), EffectiveSlot(), listId).Delete();
  UnassignList(ItemAt(index), Owner(), StoreSlot());
  index = Find(listId);
  if (index < 0) return;
  std::vector<NoteSpacingListType> items = Items();
  items.erase(items.begin() + index);
  const uint16_t lastListId = ListHeader().lastListId;
  if (!SetItems(items)) return;
  // The last id is kept while a list remains: deleting list 3 of lists 1 to 3 leaves it at 3, so
  // numbering goes on after it.
  ListHeader().lastListId = items.empty() ? 0 : lastListId;
}

bool StridePartListCache::Reload() {
  keys_.clear();
  // The mask 0xFFFF limits the match to the key's low half, the slot, so the part id can be
  // anything.
  if (!DataStoreReadAll(records_, kStridePartMapRecord, 0xFFFF, StrideSlotKey(storeSlot_))) return false;
  for (const auto& [key, bytes] : records_) keys_.push_back(key);
  return true;
}

void StridePartListCache::PartsUsingList(uint16_t listId, KivSelectedPartsList& parts) const {
  parts.Clear();
  for (const auto& [key, bytes] : records_)
    if (bytes.size() >= 2 && (bytes[0] | bytes[1] << 8) == listId) parts.Insert(static_cast<int16_t>(key >> 16));
}

uint16_t CurrentPartListId(Kiv* plugin) {
  DocStorePartListMapPtr map(plugin, StrideStoreSlot(plugin), static_cast<uint16_t>(KivPartView().PartId()));
  return map.Load() ? map.ListId() : 0;
}
