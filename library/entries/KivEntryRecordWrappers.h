// The record wrappers of the entries family (see enigma/KivRecordWrappers.h for the form of an instance):
// the details of an entry and of one note of it (and the details that are flag bits only), articulation
// definitions, smart shapes and custom lines, page texts, bookmarks, percussion note definitions, lyrics
// and fonts.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordTemplates.h"
#include "library/entries/KivEntryDetail.h"
#include "library/entries/KivNoteDetail.h"
#include "library/host/KivEntryRecords.h"

// Records keyed by cmper1 and inci.
using KivArticulationDefinitionBase = KivOtherTemplate<EDTArticulationDefinition25_6, 0x4F044958>;
using KivBookmarkBase = KivOtherTemplate<EDTBookmark2012, 0x534F424B>;                          // "KBOS"
using KivCustomLineDefinitionBase = KivOtherTemplate<EDTCustomLineDefinition2012, 0x534F6C73>;  // "slOS"
using KivPageTextRecord = KivOtherTemplate<EDTPageText, 0x4F027054>;
using KivPercussionNoteDefBase = KivOtherTemplate<EDTPercussionNoteDef2012, 0x534F4469>;  // "iDOS"
using KivSmartShapeBase = KivOtherTemplate<EDTSmartShape, 0x4F085378>;

// Records keyed by cmper1, cmper2 and inci.
using KivCenterShapeBase = KivDetailTemplate<EDTCenterShape, 0x44034378>;
using KivLyricFloatRecord = KivDetFloatExTagTemplate<EDTLyric2011>;

// Preferences, keyed by cmper1.
using KivFontBase = KivPrefTemplate<EEnigmaFont, 0x70666466>;  // "fdfp"

// Entry details: <record, tag, second tag, entry-flag mask, word select>.
using KivBeamStubDirectionBase = KivEntDetTemplate<BEAMSTUB, 0x65647562, 0, 0x80, 0>;  // "bude"
using KivBeamExtensionBase =
    KivEntDetTemplate<EDTBeamExtension, 0x65645545, 0x65644445, 0x4000, 0>;                       // "EUde"
using KivNoteAltsBase = KivEntDetTemplate<EDTAlter, 0x65644153, 0, 0x400000, 0>;                  // "SAde"
using KivArticulationBase = KivEntDetTemplate<EDTArticulation25_6, 0x6564494D, 0, 0x200000, 0>;   // "MIde"
using KivCustomStemBase = KivEntDetTemplate<EDTCustomStemMods, 0x65645355, 0x6564736C, 0x80, 0>;  // "USde"
using KivEntryPartFieldDetailBase =
    KivEntDetTemplate<EDTEntryPartFieldDetail, 0x65644550, 0, 0x0, 0>;                           // "PEde"
using KivLyricEntryInfoBase = KivEntDetTemplate<EDTLyricEntryInfo, 0x65644C45, 0, 0x100000, 0>;  // "ELde"
using KivSecondaryBeamBreakBase =
    KivEntDetTemplate<EDTSecondaryBeamBreak, 0x65647342, 0, 0x400, 0>;                            // "Bsde"
using KivSmartShapeAssignBase = KivEntDetTemplate<EDTSmartShapeEntMark, 0x65644578, 0, 0x20, 1>;  // "xEde"
using KivTupletBase = KivEntDetTemplate<EDTTuplet2005, 0x45035450, 0, 0x80000, 0>;

// Note details: <record, tag, second tag, entry-flag mask, word select, note-flag mask, note flags
// unmanaged>.
using KivAccidentalModsBase = KivNoteDetTemplate<EDTAccidentalMods2012, 0x45024168, 0, 0x400000, 0, 0x0, 0>;
using KivCrossStaffBase = KivNoteDetTemplate<EDTCrossStaff, 0x65644344, 0, 0x40, 0, 0x10000000, 0>;  // "DCde"
using KivDotAltsBase = KivNoteDetTemplate<EDTDotMods, 0x6564646F, 0, 0x1000, 0, 0x0, 0>;             // "odde"
using KivNoteheadModsBase = KivNoteDetTemplate<EDTNoteheadMods2012, 0x4502636E, 0, 0x400000, 0, 0x0, 0>;
using KivPercNoteCodeBase =
    KivNoteDetTemplate<EDTPercNoteCode, 0x65646E43, 0, 0x400000, 0, 0x0, 0>;  // "Cnde"
using KivTieBase = KivNoteDetTemplate<EDTTieMods, 0x45035473, 0, 0x1000, 0, 0x40000000, 1>;

// Entry details that are flag bits only: <mask, second mask, test mask, word select>.
using KivNullDetailMask10Record = KivNullEntryDetail<0x10, 0x0, 0x0, 0>;
using KivPrimaryBeamBreakBase = KivNullEntryDetail<0x800, 0x0, 0x800, 0>;
using KivNullDetailMask101Record = KivNullEntryDetail<0x101, 0x100, 0x101, 0>;
using KivNullDetailMask8Record = KivNullEntryDetail<0x8, 0x0, 0x0, 0>;
