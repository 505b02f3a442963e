// CfgDataPtr: Roster's set record, one set of staves with its options. It is Roster's configuration record
// (the registry's "VLCF" 21600) and the payload of its saved settings, and it is read from what those hold,
// so every count in it is checked against the bytes read. Little-endian, 1062 + 12 × n bytes:
//
//   0  u16  total size when built        1036  u16  custom zoom slot 1-3 (18: none)
//   2  u16  header size: 1062            1038  u16  staff source: 1 active, 2 selected, 3 list
//   4  u32  host version                 1040  u16  record version, major (6)
//   8  512 UTF-16 units: description     1042  u16  record version, minor (10)
//  1032  u16  host staff set 1-8          1044  u16  hide descriptions on the plug-in menu
//  1034  u16  set view percentage 0/1     1046  u16  view percentage (150: 150 %)
//  1048  10 bytes reserved               1058  u16  n, staff entries      1060  u16  entry size: 12
//  1062  n × 12: i16 staff, i16 distance (EVPU from the staff before; the first: the set's top position),
//        8 bytes reserved
//
// An older layout has a header of 166 bytes: an 8-bit description at 8 (up to byte 135), the four words of
// 1032-1038 at 136-142, n at 162, entry size at 164, entries from 166.
//
// RosterStoreRecord: what a document keeps of set k of a part (the in-document data store, record id 20700):
// the options and the description in the system's code page, 14 + the description's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "library/host/KivHostRecords.h"

// What ListPositions read of a staff list up to a slot: the positions, and the staff of each slot.
struct RosterListRead {
  uint16_t list = 0;
  uint32_t lastSlot = 0;
  std::vector<int32_t> positions;
  std::vector<uint16_t> staves;
};

class CfgDataPtr {
 public:
  static constexpr uint32_t kHeaderSize = 1062;
  static constexpr uint32_t kOldHeaderSize = 166;
  static constexpr uint32_t kEntrySize = 12;
  static constexpr uint32_t kDescriptionUnits = 512;
  static constexpr uint32_t kOldDescriptionBytes = 128;
  // The most bytes a set record may have: what a saved setting holds beside its 160-byte header.
  static constexpr uint32_t kMostBytes = 32767 - 160;
  static constexpr uint16_t kNoZoomSlot = 18;
  static constexpr uint16_t kVersionMajor = 6;
  static constexpr uint16_t kVersionMinor = 10;

  enum Field : uint32_t {
    kTotalSize = 0,
    kHeader = 2,
    kHostVersion = 4,
    kDescription = 8,
    kHostSet = 1032,
    kSetViewPercent = 1034,
    kZoomSlot = 1036,
    kStaffSource = 1038,
    kMajor = 1040,
    kMinor = 1042,
    kHideDescriptions = 1044,
    kViewPercent = 1046,
    kCount = 1058,
    kEntrySizeField = 1060,
  };
  enum Source : uint16_t { kUseActive = 1, kUseSelected = 2, kUseList = 3 };

  struct Entry {
    int16_t staff;
    int16_t distance;
  };

  CfgDataPtr() { Default(); }

  // A fresh record: 1062 bytes, zero but the sizes, the host version and the entry size.
  void Default();
  // A new record of 1062 + 12 × max(n, 0) bytes, its header the old record's, its count n; the entries are
  // zero (the old ones are not kept). False, the record as it was, when it would be larger than kMostBytes.
  bool Resize(int32_t n);
  // Before Upgrade: the bytes the record says it has (its header and the entries its count names), at most
  // kMostBytes.
  uint32_t DeclaredSize() const;
  // Room for a read of `bytes` bytes (at most kMostBytes), the record's bytes kept as far as they go, the
  // rest zero.
  void MakeRoom(uint32_t bytes);
  // Makes the record one of the present layout from the bytes read into it (`read`: how many of its bytes
  // came from the store). A present record keeps the entries the bytes read hold (its count cut to them); an
  // older one is rebuilt (description widened, the four options, the entries the bytes read hold); a record
  // of another header size, a header the bytes read don't hold, or an entry size other than 12 becomes
  // Default.
  void Upgrade(uint32_t read);
  // The staves of the region: for each slot its staff and its distance from the staff before it in the
  // region's list (its own position for the list's first). 0, with the error shown at once, when the record
  // can't be made; 0 with KivLoadEDataFailed pending when the host refused an entry of the list that it
  // holds (ListPositions); else 1. With `read`, what was read of the region's list is kept there (none when
  // nothing was).
  int16_t PopulateFromRegion(const EREGION& region, std::optional<RosterListRead>* read = nullptr);

  uint8_t* Data() { return bytes_.data(); }
  const uint8_t* Data() const { return bytes_.data(); }
  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
  // Takes a whole record (a copy put back after the Save Settings dialog): at least a header of the present
  // layout with the entries its count names, else nothing changes.
  void Assign(const void* data, uint32_t size);

  uint16_t Word(uint32_t offset) const;
  void SetWord(uint32_t offset, uint16_t value);
  uint16_t HostSet() const { return Word(kHostSet); }
  uint16_t StaffSource() const { return Word(kStaffSource); }
  uint16_t ZoomSlot() const { return Word(kZoomSlot); }
  uint16_t SetsViewPercent() const { return Word(kSetViewPercent); }
  uint16_t ViewPercent() const { return Word(kViewPercent); }
  uint16_t HidesDescriptions() const { return Word(kHideDescriptions); }
  uint32_t Version() const { return static_cast<uint32_t>(Word(kMajor)) << 16 | Word(kMinor); }
  uint16_t Count() const { return Word(kCount); }

  std::u16string Description() const;
  // At most 511 units are kept, the rest of the field zero.
  void SetDescription(std::u16string_view text);
  // The description widened from 8-bit text (ANSI; UTF-8 when valid) of a field of `bytes` bytes.
  void SetNarrowDescription(const char* text, uint32_t bytes);

  Entry EntryAt(uint32_t i) const;
  void SetEntry(uint32_t i, int16_t staff, int16_t distance);

 private:
  std::vector<uint8_t> bytes_;
};

// The vertical position of each staff of a staff list, slot 1 first, up to the last slot (none: every slot)
// as far as its entries load; with `staves`, the staff of each slot too. With a context, an entry the list
// holds but the host didn't give ends the positions with KivLoadEDataFailed pending (for a caller that
// writes from them), rather than passing for the list's end.
std::vector<int32_t> ListPositions(uint16_t list, uint32_t lastSlot = UINT32_MAX,
                                   std::vector<uint16_t>* staves = nullptr, const char* context = nullptr);
// The text of a string of the plug-in's resources ("" when it has none).
std::u16string RosterText(uint32_t id);

// Reads the entries of the list on from where `read` stopped, up to `lastSlot` (none when `read` found the
// list's end already): true, or false with KivLoadEDataFailed pending when the list holds an entry the host
// didn't give. `read` then holds the list up to `lastSlot` or to its end.
bool ReadListOn(RosterListRead& read, uint32_t lastSlot, const char* context);
// Makes a staff list hold the staves at their vertical positions, in order, each over the whole piece: an
// entry the list holds is written over, the rest are made, and the entries left over after them go. The
// list's entries are read one by one up to the first position it holds none at: from there on each is made
// without a read, and none is left over. The number written, or -1 with the error pending (a create error,
// 29997, or a delete error) when the host refused a write.
int16_t WriteStaffSet(uint16_t list, const std::vector<std::pair<uint16_t, int32_t>>& staves);

// Roster's record in a document's data store, one per set and part.
struct RosterStoreRecord {
  static constexpr int16_t kRecordId = 20700;
  static constexpr uint32_t kDescriptionAt = 14;
  static constexpr uint32_t kReadBytes = 526;
  static constexpr uint32_t kMostDescriptionBytes = 511;

  uint16_t setViewPercent = 0;
  uint16_t zoomSlot = 0;
  uint16_t staffSource = 0;
  uint16_t viewPercent = 0;
  std::u16string description;

  // The key of set k (1-8) of a part.
  static uint32_t Key(uint16_t set, int16_t part) {
    return static_cast<uint32_t>(static_cast<uint16_t>(part)) << 16 | set;
  }
  // The record of set k of the part in the current document; false when there is none. With a context, a
  // read the host refused is not taken for a missing record: false with a load error pending.
  static bool Read(uint16_t set, int16_t part, RosterStoreRecord& record, const char* context = nullptr);
  // The records of sets 1 to `sets` of the part, as Read finds each, read in one walk of the store (entry k
  // is set k's; entry 0 none).
  static std::vector<std::optional<RosterStoreRecord>> ReadSets(uint16_t sets, int16_t part);
  // The payload: the options and the description in the system's code page (at most 511 bytes).
  std::vector<uint8_t> Payload() const;
  // The record read from a payload as the store gives it (zero-filled to 526 bytes).
  static RosterStoreRecord FromPayload(const uint8_t* payload, uint32_t length);
  // The set record's options and description.
  static RosterStoreRecord Of(const CfgDataPtr& set);
};
