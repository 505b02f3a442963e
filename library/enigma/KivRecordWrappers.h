// The record wrappers of the document as a whole: the views (the score and its linked parts), the file
// header, the preferences and pseudo-preferences, and the metatools. Every family keeps the wrappers of its
// own records beside its classes (measures/KivMeasureRecordWrappers.h, layout/KivLayoutRecordWrappers.h,
// entries/KivEntryRecordWrappers.h); together they are the record vocabulary of the library.
//
// An instance names its host record, its tag (the four bytes in memory order in the comment where they are
// printable), its version word and its flag. A record class derives from its instance: a "...Base" has
// classes of its own, a "...Record" is used as it is. Tag 0: the class sets its tag at run time. The 2004
// file header passes the version word 0x19200000 to the host instead of the interface's.
#pragma once

#include <cstdint>

#include "library/enigma/KivPseudoPref.h"
#include "library/enigma/KivRecordTemplates.h"
#include "library/host/KivEnigmaRecords.h"

// Records keyed by cmper1 and inci.
using KivStaffViewBase = KivOtherTemplate<EDTPartDefinition, 0x6F747044>;  // "Dpto"
using KivMiscPrefsBase = KivOtherTemplate<CurrEDTMiscPrefs, 0x4F034F4D>;
using KivFileInfo2004Base = KivOtherTemplate<EDTFileHeader2014, 0x534F4845, 0x19200000>;  // "EHOS"
using KivFileInfoBase = KivOtherTemplate<EDTFileHeader25_3, 0x534F4845>;                  // "EHOS"
using KivArticulationMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, 0x6F742661>;    // "a&to"
using KivExpressionMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, 0x6F742664>;      // "d&to"
using KivClefMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, 0x6F742666>;            // "f&to"
using KivSmartShapeMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, 0x6F742668>;      // "h&to"
using KivKeySigMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, 0x6F74266B>;          // "k&to"
using KivStaffStyleMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, 0x6F742673>;      // "s&to"
using KivPartPrefsBase = KivOtherTemplate<EDTPartPrefs, 0x70665047>;                      // "GPfp"
using KivTimeSigMetatoolBase = KivOtherTemplate<EDTTimeSigMetatool, 0x6F742674>;          // "t&to"
using KivTupletMetatoolBase = KivOtherTemplate<EDTTupletMetatool, 0x4F032675>;
using KivPartVoicingBase = KivOtherTemplate<XEDTVoicingDef, 0x6F745644>;  // "DVto"

// Preferences, keyed by cmper1.
using KivAccidentalPrefsRecord = KivPrefTemplate<EDTAccidentalPrefs26_2, 0x70664F41>;            // "AOfp"
using KivAugmentationDotPrefsRecord = KivPrefTemplate<EDTAugmentationDotPrefs26_2, 0x70664F44>;  // "DOfp"
using KivBarlinePrefsRecord = KivPrefTemplate<EDTBarlinePrefs26_2, 0x70664F42>;                  // "BOfp"
using KivBeamPrefsRecord = KivPrefTemplate<EDTBeamPrefs26_2, 0x70664F62>;                        // "bOfp"
using KivChordPrefsRecord = KivPrefTemplate<EDTChordPrefs26_2, 0x70666370>;                      // "pcfp"
using KivClefPrefsRecord = KivPrefTemplate<EDTClefPrefs26_2, 0x70664F5A>;                        // "ZOfp"
using KivDistancePrefsRecord = KivPrefTemplate<EDTDistancePrefs, 0x70664450>;                    // "PDfp"
using KivGeneralPrefsBase = KivPrefTemplate<EDTGeneralPrefs27_3, 0x70666770>;                    // "pgfp"
using KivGraceNotePrefsRecord = KivPrefTemplate<EDTGraceNotePrefs26_2, 0x70664F47>;              // "GOfp"
using KivGridGuidePrefsBase = KivPrefTemplate<EDTGridGuidePrefs26_2, 0x70664F67>;                // "gOfp"
using KivKeySignaturePrefsRecord = KivPrefTemplate<EDTKeySignaturePrefs26_2, 0x70664F4B>;        // "KOfp"
using KivLayerBase = KivPrefTemplate<EDTLayerPrefs, 0x70664C41>;                                 // "ALfp"
using KivLineCurvePrefsRecord = KivPrefTemplate<EDTLineCurvePrefs26_2, 0x70664F6C>;              // "lOfp"
using KivMiscDocPrefsBase = KivPrefTemplate<EDTMiscDocPrefs, 0x70664D53>;                        // "SMfp"
using KivMultiMeasRestPrefsBase = KivPrefTemplate<EDTMultimeasureRestPrefs26_2, 0x70664F65>;     // "eOfp"
using KivMusicCharsPrefsRecord = KivPrefTemplate<EDTMusicCharsPrefs26_2, 0x70666D63>;            // "cmfp"
using KivMusicSpacingPrefsBase = KivPrefTemplate<EDTMusicSpacingPrefs26_2, 0x70664F51>;          // "QOfp"
using KivNoteRestPrefsRecord = KivPrefTemplate<EDTNoteRestPrefs26_2, 0x70664F72>;                // "rOfp"
using KivPageFormatPrefsBase = KivPrefTemplate<EDTPageFormatPrefs26_2, 0x70664F61>;              // "aOfp"
using KivSmartShapePrefsBase = KivPrefTemplate<EDTSmartShapePrefs26_2, 0x70664F68>;              // "hOfp"
using KivStaffPrefsBase = KivPrefTemplate<EDTStaffPrefs26_2, 0x70664F53>;                        // "SOfp"
using KivStemPrefsRecord = KivPrefTemplate<EDTStemPrefs26_2, 0x70664F73>;                        // "sOfp"
using KivTextPrefsRecord = KivPrefTemplate<EDTTextPrefs26_2, 0x70664F54>;                        // "TOfp"
using KivTiePrefsBase = KivPrefTemplate<EDTTiePrefs26_2, 0x70664F74>;                            // "tOfp"
using KivTimeSignaturePrefsRecord = KivPrefTemplate<EDTTimeSignaturePrefs26_2, 0x70664F75>;      // "uOfp"
using KivTupletPrefsBase = KivPrefTemplate<EDTTupletPrefs26_2, 0x70665450>;                      // "PTfp"

// Pseudo-preferences, under the tag of their main host record.
using KivAcciPrefsBase = KivPseudoPref<KivPseudoAcciPrefs, 0x70664F41>;              // "AOfp"
using KivBarlinePrefsBase = KivPseudoPref<KivPseudoBarlinePrefs, 0x70664F42>;        // "BOfp"
using KivBeamPrefsBase = KivPseudoPref<KivPseudoBeamPrefs, 0x70664F62>;              // "bOfp"
using KivChordPrefsBase = KivPseudoPref<KivPseudoChordPrefs, 0x70666370>;            // "pcfp"
using KivClefPrefsBase = KivPseudoPref<KivPseudoClefPrefs, 0x70664F5A>;              // "ZOfp"
using KivDotPrefsBase = KivPseudoPref<KivPseudoDotPrefs, 0x70664F44>;                // "DOfp"
using KivGraceNotePrefsBase = KivPseudoPref<KivPseudoGraceNotePrefs, 0x70664F47>;    // "GOfp"
using KivKeySigPrefsBase = KivPseudoPref<KivPseudoKeySigPrefs, 0x70664F4B>;          // "KOfp"
using KivLinesPrefsBase = KivPseudoPref<KivPseudoLinesPrefs, 0x70664F6C>;            // "lOfp"
using KivMusicCharsPrefsBase = KivPseudoPref<KivPseudoMusicCharsPrefs, 0x70666D63>;  // "cmfp"
using KivNotesRestsPrefsBase = KivPseudoPref<KivPseudoNotesRestsPrefs, 0x70664F72>;  // "rOfp"
using KivStemsPrefsBase = KivPseudoPref<KivPseudoStemsPrefs, 0x70664F73>;            // "sOfp"
using KivTextPrefsBase = KivPseudoPref<KivPseudoTextPrefs, 0x70664F54>;              // "TOfp"
using KivTimeSigPrefsBase = KivPseudoPref<KivPseudoTimeSigPrefs, 0x70664F75>;        // "uOfp"
