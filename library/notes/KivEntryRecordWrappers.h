// The record wrappers of the notes family (see enigma/KivRecordWrappers.h for the form of an instance): the
// details of an entry and of one note of it (and the details that are flag bits only; among them the marks
// of smart shapes and articulations, attached to an entry), percussion note definitions and lyrics.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordTemplates.h"
#include "library/host/KivEntryRecords.h"
#include "library/host/KivTag.h"
#include "library/notes/KivEntryDetail.h"
#include "library/notes/KivNoteDetail.h"

// Records keyed by cmper1 and inci.
using KivPercussionNoteDefBase = KivOtherTemplate<EDTPercussionNoteDef2012, KivTag("iDOS")>;

// Records keyed by cmper1, cmper2 and inci.
using KivLyricFloatRecord = KivDetFloatExTagTemplate<EDTLyric2011>;

// Entry details whose tag is given at construction: <record, entry-flag mask, word select>.
using KivBeamAltBase = KivEntDetTemplateFloatExTag<EDTBeamAltRecord, 0x80, 0>;
using KivStemAltBase = KivEntDetTemplateFloatExTag<STHG, 0x80, 0>;
using KivLyricAssignBase = KivEntDetTemplateFloatExTag<EDTLyric2011, 0x100000, 0>;

// Entry details: <record, tag, second tag, entry-flag mask, word select>.
using KivBeamStubDirectionBase = KivEntDetTemplate<BEAMSTUB, KivTag("bude"), 0, 0x80, 0>;
using KivBeamExtensionBase = KivEntDetTemplate<EDTBeamExtension, KivTag("EUde"), KivTag("EDde"), 0x4000, 0>;
using KivNoteAltsBase = KivEntDetTemplate<EDTAlter, KivTag("SAde"), 0, 0x400000, 0>;
using KivArticulationBase = KivEntDetTemplate<EDTArticulation25_6, KivTag("MIde"), 0, 0x200000, 0>;
using KivCustomStemBase = KivEntDetTemplate<EDTCustomStemMods, KivTag("USde"), KivTag("lsde"), 0x80, 0>;
using KivEntryPartFieldDetailBase = KivEntDetTemplate<EDTEntryPartFieldDetail, KivTag("PEde"), 0, 0x0, 0>;
using KivLyricEntryInfoBase = KivEntDetTemplate<EDTLyricEntryInfo, KivTag("ELde"), 0, 0x100000, 0>;
using KivSecondaryBeamBreakBase = KivEntDetTemplate<EDTSecondaryBeamBreak, KivTag("Bsde"), 0, 0x400, 0>;
using KivSmartShapeAssignBase = KivEntDetTemplate<EDTSmartShapeEntMark, KivTag("xEde"), 0, 0x20, 1>;
using KivTupletBase = KivEntDetTemplate<EDTTuplet2005, KivTag("PT\3E"), 0, 0x80000, 0>;

// Note details: <record, tag, second tag, entry-flag mask, word select, note-flag mask, note flags
// unmanaged>.
using KivAccidentalModsBase =
    KivNoteDetTemplate<EDTAccidentalMods2012, KivTag("hA\2E"), 0, 0x400000, 0, 0x0, 0>;
using KivCrossStaffBase = KivNoteDetTemplate<EDTCrossStaff, KivTag("DCde"), 0, 0x40, 0, 0x10000000, 0>;
using KivDotAltsBase = KivNoteDetTemplate<EDTDotMods, KivTag("odde"), 0, 0x1000, 0, 0x0, 0>;
using KivNoteheadModsBase = KivNoteDetTemplate<EDTNoteheadMods2012, KivTag("nc\2E"), 0, 0x400000, 0, 0x0, 0>;
using KivPercNoteCodeBase = KivNoteDetTemplate<EDTPercNoteCode, KivTag("Cnde"), 0, 0x400000, 0, 0x0, 0>;
using KivTieBase = KivNoteDetTemplate<EDTTieMods, KivTag("sT\3E"), 0, 0x1000, 0, 0x40000000, 1>;

// Entry details that are flag bits only: <mask, second mask, test mask, word select>.
using KivNullDetailMask10Record = KivNullEntryDetail<0x10, 0x0, 0x0, 0>;
using KivPrimaryBeamBreakBase = KivNullEntryDetail<0x800, 0x0, 0x800, 0>;
using KivNullDetailMask101Record = KivNullEntryDetail<0x101, 0x100, 0x101, 0>;
using KivNullDetailMask8Record = KivNullEntryDetail<0x8, 0x0, 0x0, 0>;
