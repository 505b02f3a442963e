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
KIV_OPAQUE_HOST_RECORD(EDTPercussionNoteDef2012, 20);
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
KIV_OPAQUE_HOST_RECORD(EDTAccidentalMods2012, 20);
KIV_OPAQUE_HOST_RECORD(EDTCrossStaff, 10);
KIV_OPAQUE_HOST_RECORD(EDTDotMods, 10);
KIV_OPAQUE_HOST_RECORD(EDTNoteheadMods2012, 20);
KIV_OPAQUE_HOST_RECORD(EDTPercNoteCode, 10);
KIV_OPAQUE_HOST_RECORD(EDTTieMods, 30);

#pragma pack(pop)
