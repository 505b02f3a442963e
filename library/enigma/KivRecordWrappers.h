// The record wrappers of the document as a whole: the views (the score and its linked parts), the file
// header, the preferences and pseudo-preferences, and the metatools. Every family keeps the wrappers of its
// own records beside its classes (measures/KivMeasureRecordWrappers.h, layout/KivLayoutRecordWrappers.h,
// notes/KivEntryRecordWrappers.h, regions/KivRegionRecordWrappers.h, shapes/KivShapeRecordWrappers.h,
// expressions/KivExpressionRecordWrappers.h); together they are the record vocabulary of the library.
//
// An instance names its host record, its tag (KivTag, the four bytes in memory order), its version word and
// its flag. A record class derives from its instance: a "...Base" has classes of its own, a "...Record" is
// used as it is. Tag 0: the class sets its tag at run time. The 2004 file header passes the version word
// 0x19200000 to the host instead of the interface's.
#pragma once

#include <cstdint>

#include "library/enigma/KivPseudoPref.h"
#include "library/enigma/KivRecordTemplates.h"
#include "library/host/KivEnigmaRecords.h"
#include "library/host/KivTag.h"

// Records keyed by cmper1 and inci.
using KivStaffViewBase = KivOtherTemplate<EDTPartDefinition, KivTag("Dpto")>;
using KivMiscPrefsBase = KivOtherTemplate<CurrEDTMiscPrefs, KivTag("MO\3O")>;
using KivFileInfo2004Base = KivOtherTemplate<EDTFileHeader2014, KivTag("EHOS"), 0x19200000>;
using KivFileInfoBase = KivOtherTemplate<EDTFileHeader25_3, KivTag("EHOS")>;
using KivArticulationMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, KivTag("a&to")>;
using KivExpressionMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, KivTag("d&to")>;
using KivClefMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, KivTag("f&to")>;
using KivSmartShapeMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, KivTag("h&to")>;
using KivKeySigMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, KivTag("k&to")>;
using KivStaffStyleMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, KivTag("s&to")>;
using KivPartPrefsBase = KivOtherTemplate<EDTPartPrefs, KivTag("GPfp")>;
using KivTimeSigMetatoolBase = KivOtherTemplate<EDTTimeSigMetatool, KivTag("t&to")>;
using KivTupletMetatoolBase = KivOtherTemplate<EDTTupletMetatool, KivTag("u&\3O")>;
using KivPartVoicingBase = KivOtherTemplate<XEDTVoicingDef, KivTag("DVto")>;

// Preferences, keyed by cmper1.
using KivAccidentalPrefsRecord = KivPrefTemplate<EDTAccidentalPrefs26_2, KivTag("AOfp")>;
using KivAugmentationDotPrefsRecord = KivPrefTemplate<EDTAugmentationDotPrefs26_2, KivTag("DOfp")>;
using KivBarlinePrefsRecord = KivPrefTemplate<EDTBarlinePrefs26_2, KivTag("BOfp")>;
using KivBeamPrefsRecord = KivPrefTemplate<EDTBeamPrefs26_2, KivTag("bOfp")>;
using KivChordPrefsRecord = KivPrefTemplate<EDTChordPrefs26_2, KivTag("pcfp")>;
using KivClefPrefsRecord = KivPrefTemplate<EDTClefPrefs26_2, KivTag("ZOfp")>;
using KivDistancePrefsRecord = KivPrefTemplate<EDTDistancePrefs, KivTag("PDfp")>;
using KivGeneralPrefsBase = KivPrefTemplate<EDTGeneralPrefs27_3, KivTag("pgfp")>;
using KivGraceNotePrefsRecord = KivPrefTemplate<EDTGraceNotePrefs26_2, KivTag("GOfp")>;
using KivGridGuidePrefsBase = KivPrefTemplate<EDTGridGuidePrefs26_2, KivTag("gOfp")>;
using KivKeySignaturePrefsRecord = KivPrefTemplate<EDTKeySignaturePrefs26_2, KivTag("KOfp")>;
using KivLayerBase = KivPrefTemplate<EDTLayerPrefs, KivTag("ALfp")>;
using KivLineCurvePrefsRecord = KivPrefTemplate<EDTLineCurvePrefs26_2, KivTag("lOfp")>;
using KivMiscDocPrefsBase = KivPrefTemplate<EDTMiscDocPrefs, KivTag("SMfp")>;
using KivMultiMeasRestPrefsBase = KivPrefTemplate<EDTMultimeasureRestPrefs26_2, KivTag("eOfp")>;
using KivMusicCharsPrefsRecord = KivPrefTemplate<EDTMusicCharsPrefs26_2, KivTag("cmfp")>;
using KivMusicSpacingPrefsBase = KivPrefTemplate<EDTMusicSpacingPrefs26_2, KivTag("QOfp")>;
using KivNoteRestPrefsRecord = KivPrefTemplate<EDTNoteRestPrefs26_2, KivTag("rOfp")>;
using KivPageFormatPrefsBase = KivPrefTemplate<EDTPageFormatPrefs26_2, KivTag("aOfp")>;
using KivSmartShapePrefsBase = KivPrefTemplate<EDTSmartShapePrefs26_2, KivTag("hOfp")>;
using KivStaffPrefsBase = KivPrefTemplate<EDTStaffPrefs26_2, KivTag("SOfp")>;
using KivStemPrefsRecord = KivPrefTemplate<EDTStemPrefs26_2, KivTag("sOfp")>;
using KivTextPrefsRecord = KivPrefTemplate<EDTTextPrefs26_2, KivTag("TOfp")>;
using KivTiePrefsBase = KivPrefTemplate<EDTTiePrefs26_2, KivTag("tOfp")>;
using KivTimeSignaturePrefsRecord = KivPrefTemplate<EDTTimeSignaturePrefs26_2, KivTag("uOfp")>;
using KivTupletPrefsBase = KivPrefTemplate<EDTTupletPrefs26_2, KivTag("PTfp")>;

// Pseudo-preferences, under the tag of their main host record.
using KivAcciPrefsBase = KivPseudoPref<KivPseudoAcciPrefs, KivTag("AOfp")>;
using KivBarlinePrefsBase = KivPseudoPref<KivPseudoBarlinePrefs, KivTag("BOfp")>;
using KivBeamPrefsBase = KivPseudoPref<KivPseudoBeamPrefs, KivTag("bOfp")>;
using KivChordPrefsBase = KivPseudoPref<KivPseudoChordPrefs, KivTag("pcfp")>;
using KivClefPrefsBase = KivPseudoPref<KivPseudoClefPrefs, KivTag("ZOfp")>;
using KivDotPrefsBase = KivPseudoPref<KivPseudoDotPrefs, KivTag("DOfp")>;
using KivGraceNotePrefsBase = KivPseudoPref<KivPseudoGraceNotePrefs, KivTag("GOfp")>;
using KivKeySigPrefsBase = KivPseudoPref<KivPseudoKeySigPrefs, KivTag("KOfp")>;
using KivLinesPrefsBase = KivPseudoPref<KivPseudoLinesPrefs, KivTag("lOfp")>;
using KivMusicCharsPrefsBase = KivPseudoPref<KivPseudoMusicCharsPrefs, KivTag("cmfp")>;
using KivNotesRestsPrefsBase = KivPseudoPref<KivPseudoNotesRestsPrefs, KivTag("rOfp")>;
using KivStemsPrefsBase = KivPseudoPref<KivPseudoStemsPrefs, KivTag("sOfp")>;
using KivTextPrefsBase = KivPseudoPref<KivPseudoTextPrefs, KivTag("TOfp")>;
using KivTimeSigPrefsBase = KivPseudoPref<KivPseudoTimeSigPrefs, KivTag("uOfp")>;
