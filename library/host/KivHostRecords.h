// Host records that cross the plug-in interface, as the library and the stand-in host both see them.
// Packed, little-endian; sizes and offsets are checked below.
#pragma once

#include <cstddef>
#include <cstdint>

// The interface version word: the last argument of every host call but the record calls, which pass the
// record's own version word.
constexpr uint32_t kKivInterfaceVersion = 0x1B400000;

#pragma pack(push, 1)

// One menu item, filled by a plug-in's FinaleExtensionEnumerate_UTF16. The host owns it.
struct MenuItemRecord {
  char16_t menuText[128];     // at most 127 units of text, the rest zero
  char16_t description[128];  // same form
  char16_t menuTextAgain[128];
  uint16_t needsSelection;  // 1 when the item is only usable with a selected region
  uint16_t always1;         // always 1
  uint8_t hostFields[6];    // three words of the host's; a plug-in never writes them
  uint32_t flags;           // kMenuItemOpensDialog for such an item (the record comes cleared)
};

// MenuItemRecord::flags: the item's command opens a dialog first (its menu text ends in "...").
constexpr uint32_t kMenuItemOpensDialog = 0x1;

// A region of a document: staff list, slot, measure and position of its two ends (positions in EDU; the
// end position is inclusive, 0x7FFFFFFF reaches the end of the measure).
struct EREGION {
  uint16_t startList;
  uint16_t startSlot;
  uint16_t startMeas;
  int32_t startPos;
  uint16_t endList;
  uint16_t endSlot;
  uint16_t endMeas;
  int32_t endPos;
};

// The host's information about its current window. Only the fields that the library reads are named.
struct FXWindowInfo {
  uint8_t reserved0[528];
  uint16_t document;  // the document the window shows
  uint8_t reserved530[2];
  uint16_t pageView;  // nonzero while the window shows page view
  uint16_t viewPercent;      // the view's percentage (100: actual size)
  uint16_t page;             // current page in page view
  uint16_t firstScrollMeas;  // first measure shown in scroll view
};

#pragma pack(pop)

// The library keeps a 784-byte buffer for a menu item record and clears its first 782 bytes.
constexpr std::size_t kMenuItemRecordBuffer = 784;
constexpr std::size_t kMenuItemRecordCleared = 782;

static_assert(sizeof(MenuItemRecord) == 782);
static_assert(offsetof(MenuItemRecord, description) == 256);
static_assert(offsetof(MenuItemRecord, menuTextAgain) == 512);
static_assert(offsetof(MenuItemRecord, needsSelection) == 768);
static_assert(offsetof(MenuItemRecord, always1) == 770);
static_assert(offsetof(MenuItemRecord, hostFields) == 772);
static_assert(offsetof(MenuItemRecord, flags) == 778);
static_assert(sizeof(EREGION) == 20);
static_assert(offsetof(EREGION, startPos) == 6);
static_assert(offsetof(EREGION, endList) == 10);
static_assert(offsetof(EREGION, endPos) == 16);
static_assert(sizeof(FXWindowInfo) == 540);
static_assert(offsetof(FXWindowInfo, document) == 528);
static_assert(offsetof(FXWindowInfo, pageView) == 532);
static_assert(offsetof(FXWindowInfo, viewPercent) == 534);
static_assert(offsetof(FXWindowInfo, page) == 536);
