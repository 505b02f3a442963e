// The host's records of notes and of what decides where a note is drawn, as the library and the stand-in
// host both see them: the note details (records attached to one note of an entry, keyed by entry number and
// inci, each beginning with the note's id), a staff's percussion map, part voicing and layer preferences.
// Packed, little-endian, of the host's exact sizes.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// A note shown on another staff ("DCde").
struct EDTCrossStaff {
  uint16_t noteId;
  uint16_t staff;  // the staff the note is shown on (0: none)
  uint8_t reserved4[6];
};
static_assert(sizeof(EDTCrossStaff) == 10);

// A changed notehead (0x4502636E).
struct EDTNoteheadMods2012 {
  uint16_t noteId;
  uint16_t percent;  // the notehead's size; 100 is the normal size
  uint8_t reserved4[6];
  uint16_t flags;  // bit 0: the notehead uses its own font
  uint16_t font;
  uint8_t reserved14[6];
};
static_assert(sizeof(EDTNoteheadMods2012) == 20);
static_assert(offsetof(EDTNoteheadMods2012, flags) == 10);
static_assert(offsetof(EDTNoteheadMods2012, font) == 12);

// A changed accidental (0x45024168).
struct EDTAccidentalMods2012 {
  uint16_t noteId;
  uint16_t percent;  // the accidental's size; 100 is the normal size
  uint8_t reserved4[8];
  uint16_t font;
  uint8_t reserved14[4];
  uint16_t flags;  // bit 0: the accidental uses its own font
};
static_assert(sizeof(EDTAccidentalMods2012) == 20);
static_assert(offsetof(EDTAccidentalMods2012, font) == 12);
static_assert(offsetof(EDTAccidentalMods2012, flags) == 18);

// The percussion note a note stands for ("Cnde"): its code in the staff's percussion map.
struct EDTPercNoteCode {
  uint16_t noteId;
  uint16_t code;
  uint8_t reserved4[6];
};
static_assert(sizeof(EDTPercNoteCode) == 10);

// Changed augmentation dots ("odde").
struct EDTDotMods {
  uint16_t noteId;
  uint8_t reserved2[8];
};
static_assert(sizeof(EDTDotMods) == 10);

// One note of a percussion map ("iDOS", keyed by the map number and an inci per note).
struct EDTPercussionNoteDef2012 {
  uint16_t code;          // the code that notes give (EDTPercNoteCode)
  int16_t staffPosition;  // where the note is drawn: its staff position is this value - 10
  uint8_t reserved4[16];
};
static_assert(sizeof(EDTPercussionNoteDef2012) == 20);

// A percussion staff's settings ("SDto", keyed by the staff or a staff style).
struct EDTDrumStaff2010 {
  uint16_t map;  // the staff's percussion map (the "iDOS" records of this number)
  uint8_t reserved2[10];
};
static_assert(sizeof(EDTDrumStaff2010) == 12);

// Part voicing of a staff in a linked part ("DVto", keyed by the staff; each view keeps its own).
struct XEDTVoicingDef {
  uint16_t flags;  // kVoicingOn: the part shows only some notes of each chord
  int16_t note;    // which: n > 0 the n-th note from the bottom, n < 0 the -n-th from the top, 0 all
  uint8_t reserved4[8];
};
static_assert(sizeof(XEDTVoicingDef) == 12);
constexpr uint16_t kVoicingOn = 0x0004;

// The preferences of one layer ("ALfp", keyed by the layer, 0-based).
struct EDTLayerPrefs {
  int16_t restOffset;  // steps added to the rests' default positions (with kLayerRestOffset)
  uint16_t flags;
};
static_assert(sizeof(EDTLayerPrefs) == 4);
constexpr uint16_t kLayerSkippedByOthers = 0x0002;  // other layers' visibility tests pass this layer over
constexpr uint16_t kLayerFixesTies = 0x0080;
constexpr uint16_t kLayerOnlyWithSeveral = 0x0100;  // its settings apply only when several layers are used
constexpr uint16_t kLayerRestOffset = 0x0200;
constexpr uint16_t kLayerUp = 0x0400;  // the fixed direction is up (clear: down)
constexpr uint16_t kLayerFixesStems = 0x0800;
constexpr uint16_t kLayerOnlyWithVisibleOthers = 0x4000;  // with kLayerOnlyWithSeveral

#pragma pack(pop)
