// Keepsake keeps a scrapbook of document settings. It copies them in units called settings items (one kind
// of host record, or one library wrapper of several, with the rule for finding all its records in a
// document) and offers them to the user in settings groups ("Accidental Options", "Staff Styles", ...), each
// naming one or more items. Both are constant tables: 72 items and 57 groups (KeepsakeItems.cpp).
//
// What is copied lives in the settings store, one binary value per item and slot (KeepsakePrefData.cpp):
// slot 0 is the scrapbook, slot n belongs to the saved setting whose serial number is n. A value holds a
// PrefData block: a 66-byte header that says where the data came from, then the item's records, each a
// 16-bit number, a 16-bit data size and the data. Values of older layouts are upgraded as they are read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/base/KivVarLenStruct.h"
#include "library/base/KivVarString.h"
#include "library/enigma/KivEnigmaKey.h"
#include "platform/windows.h"

// A settings item's kind: two characters in memory order.
constexpr uint16_t KeepsakeKind(const char (&text)[3]) {
  return static_cast<uint16_t>(static_cast<uint8_t>(text[0]) | static_cast<uint8_t>(text[1]) << 8);
}

class Keepsake {
 public:
  static constexpr int16_t kItemCount = 72;
  static constexpr int16_t kGroupCount = 57;
  // The item of the layer preferences: its last number is the host's last layer.
  static constexpr int16_t kLayerItem = 4;
  // The minimum host version of the groups usable on every host.
  static constexpr uint32_t kAnyHost = 0x03800300;

  // How a record's host key is built from a record number n (KeepsakeKind).
  static constexpr uint16_t kKindOther = KeepsakeKind("to");   // key (n, 0, inci 0)
  static constexpr uint16_t kKindPref = KeepsakeKind("fp");    // key (n, 0, inci 0)
  static constexpr uint16_t kKindClef = KeepsakeKind("bg");    // key (n, 0, inci 0)
  static constexpr uint16_t kKindDetail = KeepsakeKind("td");  // key (fixed number, n, inci 0)

  // A settings item.
  struct PrefItem {
    uint16_t recordSize;  // bytes of one record as the host keeps it; 0 when a wrapper's image is stored
    uint32_t tag;         // the tag of the item's raw record calls; 0 for items that only have a wrapper
    uint32_t version;     // the version word of the raw record calls
    uint16_t kind;
    uint16_t enumerateByNext;  // sparse records: a missing number doesn't end the walk
    uint16_t skipDeclined;     // a record the wrapper declines to serialize doesn't end the walk
    uint16_t wrapperRead;      // 1: read through a library wrapper, 0: the raw record
    uint16_t wrapperWrite;     // 1: written through a library wrapper, 0: the raw record
    uint16_t replaceWhole;     // a paste deletes every record of the tag first
    uint16_t fixedNumber;      // the first key number of "td" items
    int16_t firstNumber;
    int16_t lastNumber;  // inclusive, compared unsigned
  };

  // A settings group.
  struct PrefGroup {
    static constexpr int kMaxItems = 4;
    uint32_t minimumHost;        // usable from this host version
    uint32_t maximumHost;        // to this one (0: no maximum)
    uint16_t nameId;             // the name's string id (1-57): also the group's identity
    uint16_t partSpecific;       // the settings belong to the current part
    uint32_t reopenNoticeBelow;  // after a paste on a host below this version, save and reopen (0: never)
    uint16_t pasteAllPass;       // 0: the first pass of Paste All, 1: the second
    uint16_t itemCount;
    uint16_t items[kMaxItems];  // in paste and copy order
  };

  // The header of a stored item, current layout (66 bytes, little-endian).
#pragma pack(push, 1)
  struct PrefData {
    static constexpr uint16_t kHeaderLength = 66;
    static constexpr uint16_t kFormat = 4;  // the length of each record's header
    static constexpr uint32_t kSourceBytes = 48;

    int16_t legacyTotalSize;        // 0 in the current layout
    uint16_t headerLength;          // 66
    uint32_t hostVersion;           // of the host that copied the data
    char sourceName[kSourceBytes];  // UTF-8, zero-terminated: the document (and part) copied from
    uint16_t format;                // 4
    uint16_t legacyRecordSize;      // 0 in the current layout
    int32_t totalSize;              // of the whole block, header included
    int16_t recordCount;
  };
#pragma pack(pop)
  static_assert(sizeof(PrefData) == 66);
  // A stored item: the header and its records, owned.
  using PrefDataBlock = KivVarLenStruct<PrefData>;

  // One record of a block.
  struct PrefRecord {
    uint16_t number;  // the item's number n; for "td" items the second key number
    uint16_t size;
    const uint8_t* data;
  };
  // The records of a block in their stored order, each within the block's total size and its allocation,
  // at most the header's count of them: the next record, or false at the end or at a record that runs past
  // the block.
  class PrefRecords {
   public:
    explicit PrefRecords(const PrefDataBlock& block);
    bool Next(PrefRecord& record);

   private:
    const uint8_t* bytes_;
    uint32_t end_;
    int32_t remaining_;
    uint32_t position_ = PrefData::kHeaderLength;
  };

  // The tables (item 4's last number as the last layer count made it).
  static const PrefItem& PrefItemAt(int16_t item);
  static const PrefGroup& PrefGroupAt(int16_t group);
  // Item 4's records are the layers: its last number becomes the host's layer count minus one.
  static void SetLayerItemNumbers();

  // The host key of record number n of the item, by the item's kind: the key block's words are cmper1,
  // cmper2, inci. A kind outside the four is an internal error reported at once ("1 Invalid EData ID type")
  // and gives an all-zero key.
  static KivEnigmaKey GetEDataIDFor(int16_t item, int16_t n);
  static KivEnigmaKey GetEDataIDFor(const PrefItem& item, int16_t n);
  // The record number that a key of the item stands for: cmper2 of "td" items, else cmper1. A kind outside
  // the four is an internal error reported at once ("2 Invalid EData ID type") and gives 0.
  static int16_t NumberOfEDataID(const PrefItem& item, const KivEnigmaKey& key);
  // The first group (by index) that lists the item; -1 and the internal error "Menu Item Not Found!" when
  // none does.
  static int16_t PrefIndexToPrefGroup(int16_t item);
  // The group whose name string id is `nameId`; -1 and "Menu Item Not Found!" when none.
  static int16_t MenuItemToPrefGroup(uint16_t nameId);
  // Whether the group is usable on a host of that version: minimum <= version and (no maximum or version
  // <= maximum).
  static bool IsGroupUsable(int16_t group, uint32_t hostVersion);

  // The store's record number of an item in a slot: 20201 + 100 x slot + item; 0 when it would not fit
  // the store's 16-bit record numbers (such a slot has nothing stored and takes nothing).
  static int16_t StoredItemNumber(int16_t item, uint16_t slot);
  // The section of the stored items: the plug-in's name in UTF-8.
  static KivVarString StoredItemSection();
  // The item's stored block of the slot, in the current layout (older layouts upgraded); an empty block when
  // nothing is stored or the value can't be read (alert 20207 over `owner` for a value of a later layout;
  // internal errors reported at once for one whose sizes disagree).
  static PrefDataBlock GetPrefItemFromCfg(int16_t item, uint16_t slot, HWND owner);
  // Writes the block (its header's total size of it) as the item's value of the slot: the store's answer,
  // nonzero on success; 0 for a block whose total size isn't within it.
  static uint16_t PutPrefItemToCfg(int16_t item, const PrefDataBlock& block, uint16_t slot);
  static void DeletePrefItemFromCfg(int16_t item, uint16_t slot);
  // An older layout's value in the current layout (see KeepsakePrefData.cpp): the value's `size` bytes,
  // whose total size GetPrefItemFromCfg has checked. Empty, with the internal error reported, when its
  // header runs past it; a record that would run past either block ends it there with the error reported
  // (the records before it stay, and the count says how many they are). A later layout gives an empty
  // block (GetPrefItemFromCfg refuses it before).
  static PrefDataBlock UpgradePrefData(int16_t item, const uint8_t* value, uint32_t size);
};

static_assert(offsetof(Keepsake::PrefData, hostVersion) == 4);
static_assert(offsetof(Keepsake::PrefData, format) == 56);
static_assert(offsetof(Keepsake::PrefData, totalSize) == 60);
static_assert(offsetof(Keepsake::PrefData, recordCount) == 64);
