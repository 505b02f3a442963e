// Keepsake keeps a scrapbook of document settings. It copies them in units called settings items (one kind
// of host record, or one library wrapper of several, with the rule for finding all its records in a
// document) and offers them to the user in settings groups ("Accidental Options", "Staff Styles", ...), each
// naming one or more items. Both are constant tables: 72 items and 57 groups (KeepsakeItems.cpp).
//
// What is copied lives in the settings store, one binary value per item and slot (KeepsakePrefData.cpp):
// slot 0 is the scrapbook, slot n belongs to the saved setting whose serial number is n. A value holds a
// PrefData block: a 66-byte header that says where the data came from, then the item's records, each a
// 16-bit number, a 16-bit data size and the data. Values of older layouts are upgraded as they are read.
//
// The plug-in is a modeless window (dialog 20200) that works on one group at a time, chosen in its group
// chooser: Copy takes the group's items out of the current document into the slot in use (KeepsakeRead.cpp,
// KeepsakeGroups.cpp), Paste writes them into the current document or every open document, each document one
// undoable edit (KeepsakeWrite.cpp), Clear forgets them; Copy All, Paste All and Clear All do so for every
// group the chooser lists. The chooser marks the groups that hold something with a bullet, and which groups
// it lists is chosen in the menu-items dialog (KeepsakeMenuDlg). The window tells where the stored group came
// from and which document a paste goes to (KeepsakeWindow.cpp).
//
// Settings: the 42-byte configuration record (KeepsakeConfig), saved when the window closes; saved settings
// keep the same bytes and, in the slot of their serial number, stored items of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/base/KivVarLenStruct.h"
#include "library/base/KivVarString.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivEnigmaKey.h"
#include "library/framework/KivModeless.h"
#include "platform/windows.h"

// A settings item's kind: two characters in memory order.
constexpr uint16_t KeepsakeKind(const char (&text)[3]) {
  return static_cast<uint16_t>(static_cast<uint8_t>(text[0]) | static_cast<uint8_t>(text[1]) << 8);
}

// The configuration record (42 bytes, little-endian).
#pragma pack(push, 1)
struct KeepsakeConfig {
  static constexpr uint16_t kVisibilityUpdated = 0x0001;  // flags: the visibility set was brought up to date
  static constexpr uint16_t kVisibilityBits = 128;

  uint16_t currentGroup;  // group index 0..56
  uint16_t size;          // 42 whenever the record is loaded
  uint16_t pasteToAll;    // Paste writes into every open document
  uint16_t flags;
  uint8_t reserved[18];
  uint16_t visible[8];  // bit g: group g is listed in the chooser (bit g mod 16 of word g / 16)

  bool IsVisible(int32_t bit) const {
    return bit >= 0 && bit < kVisibilityBits && (visible[bit / 16] >> (bit % 16) & 1) != 0;
  }
  void SetVisible(int32_t bit, bool on) {
    if (bit < 0 || bit >= kVisibilityBits) return;
    const auto mask = static_cast<uint16_t>(1u << (bit % 16));
    visible[bit / 16] = static_cast<uint16_t>(on ? visible[bit / 16] | mask : visible[bit / 16] & ~mask);
  }
};
#pragma pack(pop)
static_assert(sizeof(KeepsakeConfig) == 42);
static_assert(offsetof(KeepsakeConfig, visible) == 26);

class Keepsake : public KivModeless {
 public:
  static constexpr int16_t kItemCount = 72;
  static constexpr int16_t kGroupCount = 57;
  // The item of the layer preferences: its last number is the host's last layer.
  static constexpr int16_t kLayerItem = 4;
  // The minimum host version of the groups usable on every host.
  static constexpr uint32_t kAnyHost = 0x03800300;
  // The chooser's entries that are no group: "Items in Menu..." (its string id) and the separator.
  static constexpr uint16_t kItemsInMenu = 58;
  static constexpr uint16_t kSeparator = 0;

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

  // The plug-in object of a menu item (0: the scrapbook's window; n: saved setting n's).
  Keepsake(HWND hostWindow, uint16_t menuIndex);
  ~Keepsake() override;

  // ------------------------------------------------------------------------------------------------------
  // The tables (KeepsakeItems.cpp), with item 4's last number as the last layer count made it.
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
  // The same on the host the module runs on.
  static bool IsGroupUsable(int16_t group);

  // ------------------------------------------------------------------------------------------------------
  // The stored items (KeepsakePrefData.cpp).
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

  // ------------------------------------------------------------------------------------------------------
  // Reading items out of the current document (KeepsakeRead.cpp). Errors are reported at once; nothing is
  // left pending.
  //
  // One record n of the item, by key (the key rebuilt from n) or as the host's next record after the key:
  // by key for the item's first number, an item without enumerate-by-next, or a kind other than "to". With a
  // destination (of `room` bytes) the record's header (number, data size) and its data are written there;
  // without one it is only measured. Answers the data size, 0 when there is none; `found` takes the record's
  // number (and the key its key). `skipped` is set when a record is there but its wrapper declines to store
  // it (the key then goes back to n). A record that doesn't fit the room is not read.
  static uint32_t GetPrefNextPrefItem(int16_t item, int16_t n, uint8_t* destination, uint32_t room,
                                      KivEnigmaKey& key, int16_t* found, uint16_t* skipped);
  // Sizes (measureOnly) or fills the records of a block, at most `maximumCount` of them (below 1: no
  // limit), into `records` (`room` bytes, behind the block's header), and writes the block's header (the
  // source name is the current document's and, for a part-specific group, its part's): its record count and
  // total size are those of the records read. Answers 1; 0 on failure: the group isn't usable here
  // ("Incompatible Finale version."), or there is no record, the item is not replaced whole, and the call
  // isn't quiet (alert 20203 over `owner`). A quiet call that finds none answers 1 with the count 0; so does
  // an item replaced whole, whose empty block empties the document's records when it is pasted.
  static uint16_t GetPrefItemFromDoc(int16_t item, PrefData& header, uint8_t* records, uint32_t room,
                                     uint16_t measureOnly, uint16_t quiet, int16_t maximumCount, HWND owner);
  // The source name of a block copied now: the current document's file name, with " - " and the current
  // part's name behind it for a part-specific group; UTF-8 within 47 bytes.
  static void MakeSourceName(int16_t group, char (&name)[PrefData::kSourceBytes]);

  // Writing a block into the current document (KeepsakeWrite.cpp): 1 when it was written (also when it has
  // no records, and when only its first records were because the document lacks the records the others must
  // be written over: 20205 tells the user so), 0 on failure: another host's layout or another record size
  // (20211), or a write refused (20211 for an item written through its wrapper, 29996 for a raw one), also
  // after the first records. Records written before a failure stay: the paste command cancels its edit. An
  // error left pending (29988, or "PutSerialized failed.") is not shown here: the paste command shows it.
  // Alerts go to `owner`.
  static int16_t PutPrefItemToDoc(int16_t item, const PrefDataBlock& block, HWND owner);

  // ------------------------------------------------------------------------------------------------------
  // The group commands (KeepsakeGroups.cpp), on the slot in use.
  // Copies the group out of the current document: 1 when every item was stored. Quiet (Copy All): a group
  // of which the document has none is no error.
  uint16_t CopyGroupFromDocument(HWND window, int16_t group, uint16_t quiet);
  // Pastes the group into the current document, or, unless within Paste All and when the paste-to-all flag
  // is set, into every open document: each document one undoable edit (within Paste All the caller's).
  uint16_t PasteGroupToDocument(int16_t group, uint16_t withinPasteAll);
  // Every listed usable group, in two passes, into the current document (every open document with the
  // paste-to-all flag), each document one undoable edit.
  void PasteAllGroups();
  // Forgets the group's stored items.
  void ClearGroup(HWND window, int16_t group);
  // The undo text of a group's paste: string 20212 "Paste" (the plug-in's name when it is empty), a blank and
  // the group's name, at most 511 units.
  KivVarStringUtf16 PasteEditName(int16_t group);

  // The window's texts and the group chooser (KeepsakeChooser.cpp).
  // Whether every item of the group has stored records that this host can paste; shows where they came
  // from and enables Paste accordingly.
  void UpdateDialogText(HWND window, int16_t group);
  // Fills the chooser with the listed usable groups in name order (a stored group's name behind a bullet),
  // "Items in Menu..." and a separator first; a current group that isn't listed gives way to the first
  // listed one.
  void BuildIDWhich(HWND window);
  // The name id of the chooser's selection: 58 "Items in Menu...", 0 the separator.
  uint16_t GetIDWhichValue(HWND window);
  void SetIDWhichValue(HWND window, uint16_t nameId);
  // Gives the group's entry its text (with or without the mark), re-selecting it when it is current.
  void RefreshChooserEntry(HWND window, int16_t group);
  // Whether every item of the group has a stored block with records.
  bool IsGroupStored(int16_t group);
  // The paste target's name (control 1008), set when it differs from what is shown.
  void UpdatePasteTarget(HWND window);
  // The text of a host version word ("Finale (v27)", "Finale 2014.5", ...).
  static KivVarString VersionText(uint32_t version);

  // ------------------------------------------------------------------------------------------------------
  // The plug-in's side of the run and the window (Keepsake.cpp, KeepsakeWindow.cpp).
  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  // The answers of 20003, the scope prompts and alerts 20202 and 20206.
  void ResetDontShowAgain() override;
  // A saved setting that goes: its window position and every stored item of its slot.
  void OnDeleteSavedSetting(uint16_t serial) override;
  // The settings stored as a new saved setting: the stored items of the slot in use go with them.
  void OnCopyToSavedSetting(uint16_t serial) override;
  const char16_t* Name() override;
  // The stored record; nothing stored: zeros; fewer than 3 bytes: every group listed; a record not yet
  // brought up to date, of a saved setting: groups 45 to 127 not listed.
  void LoadConfig() override;
  void SaveConfig() override;
  // Opens the window when a listed group is usable here; else asks (20210) whether to list every group.
  uint16_t PrepareRun(EREGION* selection, EREGION* wholeDocument) override;
  uint16_t AllOpenDocuments() override { return config_.pasteToAll; }

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  void OnTimer(HWND window) override;

  // The slot the window works on: the serial number of the saved setting it serves, 0 for the scrapbook.
  uint16_t SlotInUse() const { return savedSettingFlags_; }
  const KeepsakeConfig& Config() const { return config_; }
  KeepsakeConfig& Config() { return config_; }
  // Whether the group is listed in the chooser and usable on this host.
  bool IsGroupOffered(int16_t group) const;

 private:
  // Copy All and Clear All (each listed usable group); with no open document 29987 and nothing done.
  void CopyAllGroups(HWND window);
  void ClearAllGroups(HWND window);
  // Opens the menu-items dialog and, when confirmed, saves the settings and rebuilds the chooser.
  void RunMenuItemsDialog(HWND window);
  // Reports 29987 when no document is open; answers whether one is.
  bool CheckOpenDocument();
  // The pending error shown (and cleared); true when it asked to abort.
  static bool ShowPending();

  uint16_t storedDataValid_ = 1;
  uint16_t chooserUpdating_ = 0;
  KeepsakeConfig config_{};
  uint16_t noticeShown_[kItemCount] = {};
  uint16_t chooserPositions_[kGroupCount + 1] = {};  // by name id 1..57
  KivVarStringUtf16 name_;
  // Alert 20206 was shown in the running paste command.
  bool reopenNoticeShown_ = false;
  // The last PasteGroupToDocument wrote something.
  bool pastedSomething_ = false;
};

static_assert(offsetof(Keepsake::PrefData, hostVersion) == 4);
static_assert(offsetof(Keepsake::PrefData, format) == 56);
static_assert(offsetof(Keepsake::PrefData, totalSize) == 60);
static_assert(offsetof(Keepsake::PrefData, recordCount) == 64);
