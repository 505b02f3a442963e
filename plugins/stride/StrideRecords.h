// Stride's records in the document (the in-document data store, KivDataStore.h): named note-spacing lists
// that travel with the file.
//   21802  the list types: the names of the user's lists, each with its list id (1, 2, ...);
//   21800  one per list: its option sets, ordered by first and then last measure;
//   21801  one per part or score: the id of the list it uses (0, or no record: the base list).
// Every key carries the store slot: the serial of the saved setting the plug-in runs (0 for its own menu
// item). Its low 16 bits are slot + 1; 21800 adds list id x 65536, 21801 part id x 65536. Payloads are
// little-endian, as laid out below.
//
// The records are outside input (a user can edit an expression's text): a list's item count is never
// trusted beyond the items its payload holds, and a list name is read only up to its 48 units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "library/base/KivVarLenStruct.h"
#include "library/framework/KivDataStore.h"

class Kiv;
class KivSelectedPartsList;

inline constexpr int16_t kStrideOptionsRecord = 21800;
inline constexpr int16_t kStridePartMapRecord = 21801;
inline constexpr int16_t kStrideListTypesRecord = 21802;
inline constexpr int kStrideListNameUnits = 48;  // a name holds at most 47 characters and its terminator

#pragma pack(push, 1)
// One option set (24 bytes).
struct NoteSpacingOpts {
  int32_t referenceDuration;  // EDU
  int32_t referenceWidth;     // EVPU
  int32_t scaling;            // x 10000
  uint16_t firstMeasure;
  uint16_t lastMeasure;  // inclusive
  uint16_t region;       // linked measure-number region; 0: none
  uint16_t flags;        // kStrideLinkTime, kStrideAllMeasures
  uint8_t reserved20[4];
};
inline constexpr uint16_t kStrideLinkTime = 0x1;
inline constexpr uint16_t kStrideAllMeasures = 0x2;

// One list type (106 bytes).
struct NoteSpacingListType {
  uint16_t listId;
  uint8_t reserved2[8];
  char16_t name[kStrideListNameUnits];
};

struct DocStoreListTypeHeader {
  uint16_t reserved0;
  uint16_t lastListId;  // the last id handed out; 0 when none was or the last list was deleted
  uint8_t reserved4[4];
  int16_t count;
};

struct DocStoreNoteSpacingOptsHeader {
  uint16_t headerSize;  // written as 8
  uint8_t reserved2[4];
  int16_t count;
};
#pragma pack(pop)
static_assert(sizeof(NoteSpacingOpts) == 24);
static_assert(sizeof(NoteSpacingListType) == 106);
static_assert(sizeof(DocStoreListTypeHeader) == 10);
static_assert(sizeof(DocStoreNoteSpacingOptsHeader) == 8);

// The store slot of the plug-in's records: the serial of its active saved setting (0 without one).
int16_t StrideStoreSlot(const Kiv* plugin);
// The low 16 bits of every key of the slot.
inline uint32_t StrideSlotKey(int16_t storeSlot) { return static_cast<uint16_t>(int32_t{storeSlot} + 1); }

// One record of the store, held as its payload bytes (at least Minimum, zero-filled).
template <std::size_t Minimum, int16_t RecordId>
class DocStorePtr : public KivVarLenStruct<uint8_t, Minimum> {
 public:
  DocStorePtr(Kiv* owner, int16_t storeSlot, uint16_t number = 0)
      : owner_(owner), storeSlot_(storeSlot), number_(number) {
    this->SetSize(Minimum);
  }

  virtual uint32_t RecordKey() const = 0;

  // Reads the record: the buffer is sized to its payload (zero-filled, at least Minimum); the bytes read,
  // 0 when the record is missing or invalid.
  virtual uint32_t Load() {
    const uint32_t size = DataStoreRead(RecordId, RecordKey(), nullptr, 0);
    this->Release();
    if (!this->SetSize(size) || size == 0) return 0;
    return DataStoreRead(RecordId, RecordKey(), this->Data(), static_cast<uint32_t>(this->Size()));
  }
  // Writes the whole buffer; 1 when stored.
  virtual uint16_t Save() {
    return DataStoreWrite(owner_, RecordId, RecordKey(), this->Data(),
                               this->Data() ? static_cast<uint32_t>(this->Size()) : 0);
  }
  virtual uint16_t Delete() { return DataStoreDelete(RecordId, RecordKey()); }

  Kiv* Owner() const { return owner_; }
  int16_t StoreSlot() const { return storeSlot_; }
  // The slot for the pointers built from this one: the owner's when this one's is negative.
  int16_t EffectiveSlot() const { return storeSlot_ < 0 ? StrideStoreSlot(owner_) : storeSlot_; }
  uint16_t Number() const { return number_; }

 private:
  Kiv* owner_;
  int16_t storeSlot_;
  uint16_t number_;
};

// A record of a header followed by items. The header's count is outside input: Count() is never more than
// the items the buffer holds (nor below 0).
template <typename Header, typename Item, int16_t RecordId>
class DocStoreListPtr : public DocStorePtr<sizeof(Header), RecordId> {
 public:
  using DocStorePtr<sizeof(Header), RecordId>::DocStorePtr;

  Header& ListHeader() { return *reinterpret_cast<Header*>(this->Data()); }
  const Header& ListHeader() const { return *reinterpret_cast<const Header*>(this->Data()); }
  int16_t Count() const {
    if (this->Data() == nullptr || this->Size() < sizeof(Header)) return 0;
    const uint64_t fits = (this->Size() - sizeof(Header)) / sizeof(Item);
    const int16_t stored = ListHeader().count;
    return stored <= 0 ? 0 : static_cast<int16_t>(std::min<uint64_t>(static_cast<uint64_t>(stored), fits));
  }
  // Item i (0-based, below Count()), copied out and in: the buffer holds no alignment.
  Item ItemAt(int16_t i) const {
    Item item;
    std::memcpy(&item, this->Data() + sizeof(Header) + static_cast<std::size_t>(i) * sizeof(Item), sizeof(Item));
    return item;
  }
  void SetItem(int16_t i, const Item& item) {
    std::memcpy(this->Data() + sizeof(Header) + static_cast<std::size_t>(i) * sizeof(Item), &item, sizeof(Item));
  }
  std::vector<Item> Items() const {
    std::vector<Item> items;
    for (int16_t i = 0; i < Count(); ++i) items.push_back(ItemAt(i));
    return items;
  }
  // Resizes to n items (the leading ones kept) and sets the count; false when memory is short.
  bool SetCount(int16_t n) {
    if (n < 0 || !this->SetSize(sizeof(Header) + static_cast<uint64_t>(n) * sizeof(Item))) return false;
    ListHeader().count = n;
    return true;
  }
  bool SetItems(const std::vector<Item>& items) {
    if (items.size() > 0x7FFF || !SetCount(static_cast<int16_t>(items.size()))) return false;
    for (std::size_t i = 0; i < items.size(); ++i) SetItem(static_cast<int16_t>(i), items[i]);
    return true;
  }
};

// 21801: the list id of a part (number = the part id).
class DocStorePartListMapPtr : public DocStorePtr<2, kStridePartMapRecord> {
 public:
  using DocStorePtr::DocStorePtr;
  uint32_t RecordKey() const override { return StrideSlotKey(StoreSlot()) + (uint32_t{Number()} << 16); }
  uint16_t ListId() const;
  void SetListId(uint16_t listId);
};

// 21800: the option sets of a list (number = the list id).
class DocStoreNoteSpacingOptsPtr
    : public DocStoreListPtr<DocStoreNoteSpacingOptsHeader, NoteSpacingOpts, kStrideOptionsRecord> {
 public:
  using DocStoreListPtr::DocStoreListPtr;
  uint32_t RecordKey() const override { return StrideSlotKey(StoreSlot()) + (uint32_t{Number()} << 16); }
  // The base load, then every set's range refreshed from its links (all measures: 1 to the document's last
  // measure; a linked measure-number region that loads: its start to its end - 1), in memory only. 1, or 0
  // when nothing is stored.
  uint32_t Load() override;
  // Writes the header (size 8) and the sets.
  uint16_t SaveItems(const std::vector<NoteSpacingOpts>& items);
};

// 21802: the list types of the slot.
class DocStoreListTypePtr
    : public DocStoreListPtr<DocStoreListTypeHeader, NoteSpacingListType, kStrideListTypesRecord> {
 public:
  DocStoreListTypePtr(Kiv* owner, int16_t storeSlot) : DocStoreListPtr(owner, storeSlot) {}
  uint32_t RecordKey() const override { return StrideSlotKey(StoreSlot()); }
  // The base load; every name terminated within its 48 units.
  uint32_t Load() override;

  // Index of the item of the list id, or -1.
  int16_t Find(uint16_t listId) const;
  // Gives the list to the parts (list 0: the base list, written only for parts that have a record). With
  // keepOthers 0 the parts that used it and are not in the set go back to the base list first. 1, or 0 at
  // the first write refused (the earlier parts keep their new list) or, with a pending memory error, when
  // there is no buffer. An unknown list id changes nothing (1).
  uint16_t AssignToParts(uint16_t listId, const KivSelectedPartsList& parts, int16_t keepOthers);
  // Writes list 0 for every part that uses the item's list (refused writes are passed over).
  static void UnassignList(const NoteSpacingListType& item, Kiv* owner, int16_t storeSlot);
  // Deletes the list's option sets, gives its parts the base list and removes its item (the list types are
  // not saved here). The last list gone, ids start at 1 again.
  void DeleteList(uint16_t listId);
};

// The whole part map of a slot, read at once.
class StridePartListCache {
 public:
  // The owner is the plug-in whose slot it is; the records are read without it.
  StridePartListCache(Kiv* /*owner*/, int16_t storeSlot) : storeSlot_(storeSlot) {}
  // Reads every 21801 record of the slot; true when any was read.
  bool Reload();
  // The parts whose record names the list (a record without bytes names none).
  void PartsUsingList(uint16_t listId, KivSelectedPartsList& parts) const;
  const std::vector<uint32_t>& Keys() const { return keys_; }
  const std::map<uint32_t, std::vector<uint8_t>>& Records() const { return records_; }

 private:
  int16_t storeSlot_;
  std::map<uint32_t, std::vector<uint8_t>> records_;
  std::vector<uint32_t> keys_;
};

// The list id of the part or score in view (record 21801 of the plugin's slot); 0 without one.
uint16_t CurrentPartListId(Kiv* plugin);

// The line that shows an option set in the list: "<range>:   RefDur:..   RefWidth:..   Scale:..   <links>",
// the width in the document's measurement unit, cut to capacity - 1 units. Answers the buffer.
char16_t* NoteSpacingOptsText(const NoteSpacingOpts& options, char16_t* buffer, uint32_t capacity);
