// The settings items and groups: constant tables, and the lookups between them.
#include <algorithm>
#include <iterator>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/host/KivTag.h"
#include "plugins/keepsake/Keepsake.h"

namespace {

using PrefItem = Keepsake::PrefItem;
using PrefGroup = Keepsake::PrefGroup;

// The kind decides where an item's number sits in its key: kTd puts it in word 1 behind a fixed
// number, the other three in word 0. GetEDataIDFor and NumberOfEDataID must agree on this.
constexpr uint16_t kTo = Keepsake::kKindOther;
constexpr uint16_t kFp = Keepsake::kKindPref;
constexpr uint16_t kBg = Keepsake::kKindClef;
constexpr uint16_t kTd = Keepsake::kKindDetail;
constexpr uint32_t k09 = 0x09000000;
constexpr uint32_t k0B = 0x0B000000;
constexpr uint32_t k0C = 0x0C000000;
constexpr uint32_t k11 = 0x11000000;
// Also the minimum host of many groups further down, so a change here moves both the items'
// version and the hosts that those groups are offered on.
constexpr uint32_t k19 = 0x19400000;

// An item that the host keeps as a record of its own (read and written raw), one read and written through
// a library wrapper, and the general form.
constexpr PrefItem Item(uint32_t tag, uint16_t kind, uint32_t version, uint16_t size, int16_t first,
                        int16_t last, uint16_t next, uint16_t skip, uint16_t read, uint16_t write,
                        uint16_t replace = 0) {
  // The braces follow the field order of PrefItem, not the parameter order: size moves to the
  // front, and first and last go to the end behind a 0 that is the same for each item.
  return PrefItem{size, tag, version, kind, next, skip, read, write, replace, 0, first, last};
}
constexpr PrefItem Wrapped(uint32_t tag, uint16_t kind, uint32_t version, int16_t first, int16_t last,
                           uint16_t next = 0, uint16_t skip = 0) {
  // Record size 0, with both the read and the write flag set. The version comes third here as in
  // Item, but there is no size after it, so first and last move up one place.
  return Item(tag, kind, version, 0, first, last, next, skip, 1, 1);
}
// Shared by the entries that have neither a tag nor a range of numbers: tag 0, and the single
// number 0.
constexpr PrefItem kWrapperOnly = Wrapped(0, kTo, k09, 0, 0);

// Items 0 to 71.
constexpr PrefItem kItems[Keepsake::kItemCount] = {
    Wrapped(KivTag("fcbg"), kBg, k09, 0, 32767),                 // 0 clef designs
    Wrapped(KivTag("pcfp"), kTo, k09, 0, 0),                     // 1 chord options
    Wrapped(KivTag("PTfp"), kTo, k09, 0, 0),                     // 2 tuplet options
    Wrapped(KivTag("fdfp"), kFp, k09, 1, 39, 1),                 // 3 default fonts
    Item(KivTag("ALfp"), kFp, k09, 4, 0, 3, 1, 0, 0, 0),         // 4 layers
    Wrapped(KivTag("cmfp"), kTo, k09, 0, 0),                     // 5 music characters
    Item(KivTag("u&\3O"), kTo, k09, 36, 0, 32767, 1, 0, 0, 1),   // 6 tuplet metatools
    Wrapped(KivTag("NMOS"), kTo, k09, 1, 32767, 1),              // 7 measure-number regions (walked)
    Wrapped(KivTag("KBOS"), kTo, k11, -32768, -1, 1),            // 8 bookmarks
    Wrapped(KivTag("EHOS"), kTo, 0x12000000, 1, 1),              // 9 file information
    Wrapped(KivTag("PMto"), kTo, k09, 0, 0),                     // 10
    Item(KivTag("COto"), kTo, k0B, 12, 1, 32767, 1, 0, 0, 0),    // 11
    Item(KivTag("co\2O"), kTo, k09, 24, 1, 32767, 1, 0, 1, 0),   // 12
    Wrapped(KivTag("SIOS"), kTo, k09, 1, 32767, 1),              // 13 staves
    Wrapped(KivTag("uIOS"), kTo, k09, 1, 32767),                 // 14 instruments used
    Wrapped(KivTag("GNDS"), kTo, k09, 1, 32767, 1),              // 15 staff groups
    Item(KivTag("LP\4O"), kTo, k0B, 48, 1, 32767, 1, 0, 0, 1),   // 16
    kWrapperOnly,                                                // 17 text options
    Item(0, kFp, k09, 108, 0, 0, 0, 0, 1, 1),                    // 18 text options (host record)
    Item(0, kFp, k09, 14, 1, 128, 0, 0, 0, 0),                   // 19
    Item(0, kFp, k09, 24, 0, 0, 0, 0, 0, 0),                     // 20
    Item(KivTag("iOfp"), kFp, k09, 46, 0, 0, 0, 0, 0, 0),        // 21 piano braces
    Item(KivTag("ROfp"), kFp, k09, 78, 0, 0, 0, 0, 0, 0),        // 22 repeats and endings
    Item(KivTag("gOfp"), kFp, k09, 50, 0, 0, 0, 0, 0, 1),        // 23 grid and guides
    Wrapped(KivTag("aOfp"), kTo, k09, 1, 1),                     // 24 page format of the parts
    Wrapped(KivTag("aOfp"), kTo, k09, 0, 0),                     // 25 page format of the score
    Item(KivTag("QOfp"), kFp, k09, 38, 0, 0, 0, 0, 0, 0),        // 26 music spacing
    Item(KivTag("ADto"), kTo, k09, 12, 0, -1, 1, 0, 0, 0, 1),    // 27 spacing lists (replaced whole)
    Wrapped(KivTag("tOfp"), kTo, k09, 0, 0),                     // 28 ties
    Wrapped(KivTag("eOfp"), kTo, k09, 0, 0),                     // 29 multimeasure rests
    kWrapperOnly,                                                // 30 smart shapes
    Item(0, kTo, k09, 180, -2, -2, 0, 0, 0, 0),                  // 31
    Item(0, kTo, k09, 108, -2, -2, 0, 0, 0, 0),                  // 32
    Item(0, kTo, k09, 12, -2, -2, 0, 0, 0, 0),                   // 33
    Item(0, kTo, k09, 48, -2, -2, 0, 0, 0, 0),                   // 34
    kWrapperOnly,                                                // 35 accidentals
    kWrapperOnly,                                                // 36 augmentation dots
    kWrapperOnly,                                                // 37 barlines
    kWrapperOnly,                                                // 38 beams
    kWrapperOnly,                                                // 39 clefs
    kWrapperOnly,                                                // 40 grace notes
    kWrapperOnly,                                                // 41 key signatures
    kWrapperOnly,                                                // 42 lines and curves
    kWrapperOnly,                                                // 43 notes and rests
    Item(KivTag("IH\25D"), kTd, k11, 410, 0, 3, 0, 0, 0, 0),     // 44 shape notes
    kWrapperOnly,                                                // 45 stems
    kWrapperOnly,                                                // 46 time signatures
    Wrapped(0, kTo, k09, 1, 32767, 1),                           // 47 custom lines
    Item(KivTag("NFOS"), kTo, k11, 1036, 1, 32767, 1, 0, 1, 0),  // 48 font names
    Wrapped(KivTag("XI\4O"), kTo, k09, 1, 32767, 1),             // 49 articulation definitions
    Wrapped(KivTag("TDOS"), kTo, k09, 1, 32767, 1),              // 50 text expressions
    Wrapped(KivTag("OD\3O"), kTo, k09, 1, 32767, 1),             // 51 shape expressions
    Wrapped(KivTag("a&to"), kTo, k09, 0, 255, 1, 1),             // 52 articulation metatools
    Wrapped(KivTag("d&to"), kTo, k09, 0, 255, 1, 1),             // 53 expression metatools
    Item(KivTag("40to"), kTo, k09, 12, -2, -2, 0, 0, 1, 1),      // 54 name positions
    Item(KivTag("66to"), kTo, k09, 12, -2, -2, 0, 0, 1, 1),      // 55
    Item(KivTag("97to"), kTo, k09, 12, -2, -2, 0, 0, 1, 1),      // 56
    Item(KivTag("08to"), kTo, k09, 12, -2, -2, 0, 0, 1, 1),      // 57
    Wrapped(KivTag("LDso"), kTo, k0C, 1, 32767, 1),              // 58 percussion maps
    Wrapped(KivTag("If\25O"), kTo, k0C, 1, 32767, 1),            // 59 fret instruments
    Wrapped(KivTag("YSOS"), kTo, k0C, 1, 32767, 1, 1),           // 60 staff styles
    Wrapped(KivTag("CMOS"), kTo, k19, 1, 32767, 1),              // 61 expression categories
    Wrapped(KivTag("SIOS"), kTo, k09, 1, 32767),                 // 62 staff names
    Wrapped(KivTag("GMto"), kTo, k09, 1, 32767, 1),              // 63 multi-staff instruments
    Wrapped(KivTag("t&to"), kTo, k19, 1, 32767, 1, 1),           // 64 time-signature metatools
    Wrapped(KivTag("f&to"), kTo, k19, 1, 32767, 1, 1),           // 65 clef metatools
    Wrapped(KivTag("h&to"), kTo, k19, 1, 32767, 1, 1),           // 66 smart-shape metatools
    Wrapped(KivTag("LOfp"), kTo, 0x1A200000, 0, 0),              // 67 lyrics
    Wrapped(KivTag("AKto"), kTo, k19, 2, 32767, 1, 1),           // 68 nonstandard keys
    Wrapped(KivTag("k&to"), kTo, k19, 0, 32767, 1, 1),           // 69 key-signature metatools
    Item(KivTag("IHtd"), kTd, k11, 12, 4, 4, 0, 0, 0, 0),        // 70 shape-note options
    Wrapped(KivTag("s&to"), kTo, k19, 0, 32767, 1, 1),           // 71 staff-style metatools
};

constexpr uint32_t kAny = Keepsake::kAnyHost;
constexpr uint32_t k08 = 0x08000000;
// As a reopen threshold this lies above each host version named in these tables, so the notice is
// due on all of those hosts; 0 in the same place means no notice.
constexpr uint32_t kAlways = 0x7FFFFFFF;

// Groups 0 to 56: minimum and maximum host, name id, part-specific, reopen notice, paste-all pass, items.
constexpr PrefGroup kGroups[Keepsake::kGroupCount] = {
    {0x05000005, 0, 9, 0, 0, 1, 1, {0}},
    {kAny, 0, 8, 0, 0, 1, 1, {1}},
    {kAny, 0, 57, 0, 0, 1, 1, {2}},
    {kAny, 0, 13, 0, 0, 1, 1, {3}},
    {kAny, 0, 28, 0, 0, 1, 1, {4}},
    {kAny, 0, 35, 0, 0, 1, 1, {5}},
    {kAny, 0, 56, 0, 0, 1, 1, {6}},
    {kAny, 0, 31, 0, 0, 1, 1, {7}},
    {kAny, 0, 7, 0, kAlways, 1, 1, {8}},
    {0x12000000, 0, 20, 0, 0, 1, 1, {9}},
    {0x0B000000, 0x0E000000, 32, 0, 0, 1, 2, {11, 12}},
    {kAny, 0x0F000000, 49, 0, 0, 1, 2, {13, 14}},
    {0x11000000, 0, 46, 1, 0, 1, 1, {15}},
    {kAny, 0x0E000000, 33, 0, 0, 1, 1, {16}},
    {k08, 0, 52, 0, 0, 1, 2, {17, 18}},
    {k08, 0x10000000, 50, 0, 0, 1, 1, {19}},
    {k08, 0x1A100000, 43, 0, 0, 1, 1, {20}},
    {k08, 0, 41, 0, 0, 1, 1, {21}},
    {k08, 0, 42, 0, 0, 1, 1, {22}},
    {k08, 0, 23, 0, 0, 1, 1, {23}},
    {k08, 0, 38, 0, 0, 1, 1, {24}},
    {k08, 0, 39, 0, 0, 1, 1, {25}},
    {k08, 0, 36, 0, 0, 1, 2, {26, 27}},
    {k08, 0, 53, 0, 0, 1, 1, {28}},
    {k08, 0, 34, 0, 0, 1, 1, {29}},
    {k08, 0, 45, 0, 0, 1, 2, {30, 30}},  // the same item twice, with the result of once
    {k08, 0, 1, 0, 0, 1, 1, {35}},
    {k08, 0, 4, 0, 0, 1, 1, {36}},
    {k08, 0, 5, 0, 0, 1, 1, {37}},
    {k08, 0, 6, 0, 0, 1, 1, {38}},
    {k08, 0, 11, 0, 0, 1, 1, {39}},
    {k08, 0, 22, 0, 0, 1, 1, {40}},
    {k08, 0, 25, 0, 0, 1, 1, {41}},
    {k08, 0, 29, 0, 0, 1, 1, {42}},
    {k08, 0, 37, 0, 0, 1, 3, {43, 44, 70}},
    {k08, 0, 51, 0, 0, 1, 1, {45}},
    {k08, 0, 55, 0, 0, 1, 1, {46}},
    {k19, 0, 12, 0, 0, 1, 1, {47}},
    {kAny, 0, 15, 0, kAlways, 0, 1, {48}},
    {kAny, 0, 2, 0, 0, 1, 1, {49}},
    {k19, 0, 19, 0, 0, 1, 1, {50}},
    {k19, 0, 18, 0, 0, 1, 1, {51}},
    {kAny, 0, 3, 0, 0, 1, 1, {52}},
    {k19, 0, 17, 0, 0, 1, 1, {53}},
    {k08, 0, 14, 0, 0, 1, 4, {54, 55, 56, 57}},
    {k08, 0x0E000000, 40, 0, 0, 0, 1, {58}},
    {k08, 0x10000000, 21, 0, 0, 0, 1, {59}},
    {k19, 0, 47, 0, 0, 1, 1, {60}},
    {k19, 0, 16, 0, 0, 0, 1, {61}},
    {k19, 0, 24, 1, 0, 1, 2, {62, 63}},
    {k19, 0, 54, 0, 0, 1, 1, {64}},
    {k19, 0, 10, 0, 0, 1, 1, {65}},
    {k19, 0, 44, 0, 0, 1, 1, {66}},
    {0x1A200000, 0, 30, 0, 0, 1, 1, {67}},
    {k19, 0, 26, 0, 0, 1, 1, {68}},
    {k19, 0, 27, 0, 0, 1, 1, {69}},
    {k19, 0, 48, 0, 0, 1, 1, {71}},
};

// The items as the plug-in uses them: item 4 ends at the last layer of the host at hand.
PrefItem gItems[Keepsake::kItemCount] = {};
// Makes the copy happen once. Copying again would put the table's own last layer back over the one
// that SetLayerItemNumbers wrote.
bool gItemsMade = false;

// Hands out the writable copy, filled from kItems at the first call. Code here should go through
// this function and not read gItems directly, since before that call its entries are all zero.
PrefItem* Items() {
  if (!gItemsMade) {
    std::copy(std::begin(kItems), std::end(kItems), gItems);
    gItemsMade = true;
  }
  return gItems;
}

// Callers don't stop at the report: each goes on to a fallback result, which is an unfilled key, 0
// or -1.
void ReportInternalError(const char* context, const char* text) {
  KivException::RaiseAndReport(KivAppError(context, text));
}

}  // namespace

// The item must be from 0 to kItemCount - 1, as nothing is checked here. The index is also part of
// the number a stored value is saved under: item 27 in slot 1 is 20201 + 100 + 27 = 20328. Moving
// or inserting table entries would therefore make existing stored values read as other items, and
// the step of 100 between slots leaves room for items up to 99.
const Keepsake::PrefItem& Keepsake::PrefItemAt(int16_t item) {
  return Items()[item];
}

// The group must be from 0 to kGroupCount - 1; the -1 that the lookups below return for "not
// found" must not be passed on to here. Groups are read straight from the constant table, since
// nothing in them changes at run time.
const Keepsake::PrefGroup& Keepsake::PrefGroupAt(int16_t group) {
  return kGroups[group];
}

void Keepsake::SetLayerItemNumbers() {
  // Layers are numbered from 0, so a host with 4 layers gives 3, which is the table's own value,
  // and one with 8 gives 7. Until this has run, item 4 covers layers 0 to 3 whatever the host has.
  Items()[kLayerItem].lastNumber = static_cast<int16_t>(FX_GetMaxLayers() - 1);
}

// Looks the item up in the run-time table; the overload below does the work and also serves
// callers that already hold the entry.
KivEnigmaKey Keepsake::GetEDataIDFor(int16_t item, int16_t n) {
  return GetEDataIDFor(PrefItemAt(item), n);
}

// Builds the key of record n of an item. Numbers may be negative, as with the bookmarks (-32768 to
// -1) and the items at -2, and go into the key as their 16-bit pattern: -2 becomes 0xFFFE.
KivEnigmaKey Keepsake::GetEDataIDFor(const PrefItem& item, int16_t n) {
  KivEnigmaKey key;
  switch (item.kind) {
    case kKindOther:
    case kKindPref:
    case kKindClef:
      key.SetWord(0, static_cast<uint16_t>(n));
      break;
    case kKindDetail:
      // A detail key takes two words: the item's fixed number first, then n. With the two
      // exchanged, NumberOfEDataID would read back the fixed number as the record's.
      key.SetWord(0, item.fixedNumber);
      key.SetWord(1, static_cast<uint16_t>(n));
      break;
    default:
      // The key goes back as it was constructed, with no number set.
      ReportInternalError("Keepsake::GetEDataIDFor", "1 Invalid EData ID type");
      break;
  }
  return key;
}

// The inverse of GetEDataIDFor: takes the number from the word that the kind put it in. The cast
// restores the sign, so 0xFFFE comes back as -2. For a detail item the fixed number in word 0 is
// not compared.
int16_t Keepsake::NumberOfEDataID(const PrefItem& item, const KivEnigmaKey& key) {
  switch (item.kind) {
    case kKindOther:
    case kKindPref:
    case kKindClef:
      return static_cast<int16_t>(key.Word(0));
    case kKindDetail:
      return static_cast<int16_t>(key.Word(1));
    default:
      ReportInternalError("Keepsake::NumberOfEDataID", "2 Invalid EData ID type");
      // 0 is also a real number for many items, such as the first layer, so a caller can't tell
      // this failure from the result alone.
      return 0;
  }
}

// Searches the groups in table order and returns the first that holds the item: item 12 gives
// group 10, item 70 gives group 34. Items 10 and 31 to 34 belong to no group, so asking for them
// reports an error and gives -1.
int16_t Keepsake::PrefIndexToPrefGroup(int16_t item) {
  for (int16_t g = 0; g < kGroupCount; ++g) {
    const PrefGroup& group = kGroups[g];
    // The count has to bound the loop: unused places after a group's last item are zero, and
    // reading on would take them for item 0, the clef designs.
    for (uint16_t i = 0; i < group.itemCount; ++i)
      if (group.items[i] == item) return g;
  }
  ReportInternalError("Keepsake::PrefIndexToPrefGroup", "Menu Item Not Found!");
  return -1;
}

// Turns a name id, which is what the lists keep as an entry's value, back into a group index. This
// works because each name id from 1 to 57 occurs once in the table; a second group with the same
// id would not be found. For example, id 9 gives group 0 and id 1 gives group 26.
int16_t Keepsake::MenuItemToPrefGroup(uint16_t nameId) {
  for (int16_t g = 0; g < kGroupCount; ++g)
    if (kGroups[g].nameId == nameId) return g;
  ReportInternalError("Keepsake::MenuItemToPrefGroup", "Menu Item Not Found!");
  return -1;
}

// Unlike PrefGroupAt, this accepts an index outside the table, including the -1 of a failed
// lookup, and answers false.
bool Keepsake::IsGroupUsable(int16_t group, uint32_t hostVersion) {
  if (group < 0 || group >= kGroupCount) return false;
  const PrefGroup& g = kGroups[group];
  // Both limits are inclusive, and a maximum of 0 means no upper limit. Group 10, from 0x0B000000
  // to 0x0E000000, is usable at exactly 0x0E000000 but no longer at 0x0E000001.
  return g.minimumHost <= hostVersion && (g.maximumHost == 0 || hostVersion <= g.maximumHost);
}
