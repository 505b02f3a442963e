// The host's records of the entries family that its record wrappers carry
// (library/entries/KivEntryRecordWrappers.h): the records attached to an entry or to one note of it,
// articulation definitions, smart shapes and custom lines, page texts, bookmarks, percussion note
// definitions, lyrics and fonts. Packed, little-endian, of the host's exact sizes (see KivEnigmaRecords.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/host/KivOpaqueRecord.h"

#pragma pack(push, 1)

// Records keyed by cmper1 and inci.
KIV_OPAQUE_HOST_RECORD(EDTArticulationDefinition25_6, 60);
KIV_OPAQUE_HOST_RECORD(EDTBookmark2012, 24);
KIV_OPAQUE_HOST_RECORD(EDTCustomLineDefinition2012, 72);
KIV_OPAQUE_HOST_RECORD(EDTPageText, 24);
// One note of a percussion map ("iDOS", keyed by the map number and an inci per note).
struct EDTPercussionNoteDef2012 {
  uint16_t code;          // the code that notes give (EDTPercNoteCode)
  int16_t staffPosition;  // where the note is drawn: its staff position is this value - 10
  uint8_t reserved4[16];
};
static_assert(sizeof(EDTPercussionNoteDef2012) == 20);
KIV_OPAQUE_HOST_RECORD(EDTSmartShape, 92);

// Records keyed by cmper1, cmper2 and inci.
KIV_OPAQUE_HOST_RECORD(EDTCenterShape, 30);
KIV_OPAQUE_HOST_RECORD(EDTLyric2011, 20);

// Preferences, keyed by cmper1 alone.
KIV_OPAQUE_HOST_RECORD(EEnigmaFont, 6);

// Records attached to an entry or to one note of it, keyed by entry number and inci.
KIV_OPAQUE_HOST_RECORD(BEAMSTUB, 10);
KIV_OPAQUE_HOST_RECORD(EDTBeamExtension, 10);
KIV_OPAQUE_HOST_RECORD(EDTAlter, 10);
KIV_OPAQUE_HOST_RECORD(EDTArticulation25_6, 14);
KIV_OPAQUE_HOST_RECORD(EDTCustomStemMods, 10);
KIV_OPAQUE_HOST_RECORD(EDTEntryPartFieldDetail, 10);
KIV_OPAQUE_HOST_RECORD(EDTLyricEntryInfo, 10);
KIV_OPAQUE_HOST_RECORD(EDTSecondaryBeamBreak, 10);
KIV_OPAQUE_HOST_RECORD(EDTSmartShapeEntMark, 10);
KIV_OPAQUE_HOST_RECORD(EDTTuplet2005, 30);
KIV_OPAQUE_HOST_RECORD(EDTTieMods, 30);

// Note details: each record begins with the id of the note it belongs to.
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

#pragma pack(pop)
