// The record vocabulary of the library: every record wrapper instance, with its host record, its tag (the
// four bytes in memory order in the comment where they are printable), its version word and its flag. A
// record class derives from its instance here: a "...Base" has classes of its own, a "...Record" is used as
// it is. Tag 0: the class sets its tag at run time.
//
// Three instances pass a version word other than the interface's to the host: the staff record 0x12000000,
// the smart-shape measure link of the other-record family 0x09000000, the 2004 file header 0x19200000.
#pragma once

#include <cstdint>

#include "library/enigma/KivPseudoPref.h"
#include "library/enigma/KivRecordTemplates.h"
#include "library/entries/KivEntryDetail.h"
#include "library/entries/KivNoteDetail.h"
#include "library/host/KivEnigmaRecords.h"
#include "library/host/KivTextShapeRecords.h"
#include "library/measures/KivMeasOther.h"
#include "library/measures/KivStaffOther.h"

constexpr uint32_t kKivVersion = kKivInterfaceVersion;

// Records keyed by cmper1 and inci.
using KivNamePosBase = KivOtherTemplate<CurrEDTNamePos, 0>;
using KivShapeExpressionBase = KivOtherTemplate<CurrentEDTShapeExpression, 0x4F03444F>;
using KivStaffViewBase = KivOtherTemplate<EDTPartDefinition, 0x6F747044>;  // "Dpto"
using KivStaffRawBase = KivOtherTemplate<EDTStaffRaw, 0x4F064953>;
using KivFretInstrumentInciRecord = KivOtherTemplate<EDTFretInstrumentInci, 0x6F746649>;  // "Ifto"
using KivMiscPrefsBase = KivOtherTemplate<CurrEDTMiscPrefs, 0x4F034F4D>;
using KivArticulationDefinitionBase = KivOtherTemplate<EDTArticulationDefinition25_6, 0x4F044958>;
using KivBackwardRepeatRecord = KivOtherTemplate<EDTBackwardRepeat2005, 0x4F024252>;
using KivBookmarkBase = KivOtherTemplate<EDTBookmark2012, 0x534F424B>;                          // "KBOS"
using KivCustomLineDefinitionBase = KivOtherTemplate<EDTCustomLineDefinition2012, 0x534F6C73>;  // "slOS"
using KivDrumStaffBase = KivOtherTemplate<EDTDrumStaff2010, 0>;
using KivEnclosureBase = KivOtherTemplate<EDTEnclosure25_4, 0>;
using KivEndingRepeatRecord = KivOtherTemplate<EDTEndingRepeat2005, 0x534F4553>;          // "SEOS"
using KivFileInfo2004Base = KivOtherTemplate<EDTFileHeader2014, 0x534F4845, 0x19200000>;  // "EHOS"
using KivFileInfoBase = KivOtherTemplate<EDTFileHeader25_3, 0x534F4845>;                  // "EHOS"
using KivFreezeSystemBase = KivOtherTemplate<EDTFreezeMeasures, 0x6F74464D>;              // "MFto"
using KivFretInstrumentBase = KivOtherTemplate<EDTFretInstrument25_3, 0x4F156649>;
using KivInstrumentUsedBase = KivOtherTemplate<EDTInstrumentUsed, 0x534F4975>;        // "uIOS"
using KivKeyAttributesBase = KivOtherTemplate<EDTKeyAttributes, 0x6F744B41>;          // "AKto"
using KivKeyFormatBase = KivOtherTemplate<EDTKeyFormat, 0x6F744B46>;                  // "FKto"
using KivMarkingCategoryBase = KivOtherTemplate<EDTMarkingCategory2012, 0x534F4D43>;  // "CMOS"
using KivMarkingCategoryRawBase = KivOtherTemplate<EDTMarkingCategoryRaw, 0x4F034D43>;
using KivMeasNumberRegionBase = KivOtherTemplate<EDTMeasNumberRegion25_4, 0x534F4D4E>;    // "NMOS"
using KivMeasBase = KivOtherTemplate<EDTMeasureSpec2014, 0x534F4D53>;                     // "SMOS"
using KivArticulationMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, 0x6F742661>;    // "a&to"
using KivExpressionMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, 0x6F742664>;      // "d&to"
using KivClefMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, 0x6F742666>;            // "f&to"
using KivSmartShapeMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, 0x6F742668>;      // "h&to"
using KivKeySigMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, 0x6F74266B>;          // "k&to"
using KivStaffStyleMetatoolBase = KivOtherTemplate<EDTMetatoolStandard, 0x6F742673>;      // "s&to"
using KivMultiStaffInstGroupBase = KivOtherTemplate<EDTMultiStaffInstGroup, 0x6F744D47>;  // "GMto"
using KivPageBase = KivOtherTemplate<EDTPageSpec, 0x534F5053>;                            // "SPOS"
using KivPageTextRecord = KivOtherTemplate<EDTPageText, 0x4F027054>;
using KivPartPrefsBase = KivOtherTemplate<EDTPartPrefs, 0x70665047>;                      // "GPfp"
using KivPercussionNoteDefBase = KivOtherTemplate<EDTPercussionNoteDef2012, 0x534F4469>;  // "iDOS"
using KivRawShapeBase = KivOtherTemplate<EDTRawShape, 0x6F745344>;                        // "DSto"
using KivSmartShapeBase = KivOtherTemplate<EDTSmartShape, 0x4F085378>;
using KivSmartShapeMeasSimpleBase = KivOtherTemplate<EDTSmartShapeMeas, 0x6F744D78, 0x09000000>;  // "xMto"
using KivStaffBase = KivOtherTemplate<EDTStaffSpec2014, 0x534F4953, 0x12000000>;                  // "SIOS"
using KivStaffStyleBase = KivOtherTemplate<EDTStaffStyle2014, 0x534F5359>;                        // "YSOS"
using KivStaffSystemBase = KivOtherTemplate<EDTStaffSystemSpec2005, 0x534F5353>;                  // "SSOS"
using KivTextBlockRecord = KivOtherTemplate<EDTTextBlock25_4, 0x4F035458>;
using KivTextBase = KivOtherTemplate<EDTTextBlock25_4, 0x534F5458>;  // "XTOS"
using KivTextExpressionRecord = KivOtherTemplate<EDTTextExpression2012, 0x4F034454>;
using KivTextRepeatRecord = KivOtherTemplate<EDTTextRepeat2005, 0x534F5255>;        // "UROS"
using KivTextRepeatDefBase = KivOtherTemplate<EDTTextRepeatStyle2005, 0x534F5253>;  // "SROS"
using KivTimeSigMetatoolBase = KivOtherTemplate<EDTTimeSigMetatool, 0x6F742674>;    // "t&to"
using KivTupletMetatoolBase = KivOtherTemplate<EDTTupletMetatool, 0x4F032675>;
using KivPartVoicingBase = KivOtherTemplate<XEDTVoicingDef, 0x6F745644>;  // "DVto"

// Records keyed by cmper1, cmper2 and inci. The frame holder keeps its data across Reset.
using KivGfholdBase = KivDetailTemplate<EDTGfhold2004, 0x53444746, kKivVersion, 0>;  // "FGDS"
using KivCenterShapeBase = KivDetailTemplate<EDTCenterShape, 0x44034378>;
using KivStaffGroupBase = KivDetailTemplate<EDTGroupSpec, 0x53444E47>;  // "GNDS"
using KivMeasNumberSeparateBase = KivDetailTemplate<EDTMeasNumberSeparate25_4, 0x44044D49>;
using KivMeasFloatBase = KivDetailTemplate<EDTMeasureFloat2014, 0x5344464C>;  // "LFDS"
using KivShapeNoteAttributesRecord = KivDetailTemplate<EDTShapeNoteAttributes, 0>;
using KivShapeNotes2012Base = KivDetailTemplate<EDTShapeNotes2012, 0>;
using KivStaffEnductionBase = KivDetailTemplate<EDTStaffEnduction, 0x64744C50>;  // "PLtd"
using KivBaselineBase = KivDetFloatExTagTemplate<EDTBaseline>;
using KivLyricFloatRecord = KivDetFloatExTagTemplate<EDTLyric2011>;

// Preferences, keyed by cmper1.
using KivFontBase = KivPrefTemplate<EEnigmaFont, 0x70666466>;                                    // "fdfp"
using KivAccidentalPrefsRecord = KivPrefTemplate<EDTAccidentalPrefs26_2, 0x70664F41>;            // "AOfp"
using KivAugmentationDotPrefsRecord = KivPrefTemplate<EDTAugmentationDotPrefs26_2, 0x70664F44>;  // "DOfp"
using KivBarlinePrefsRecord = KivPrefTemplate<EDTBarlinePrefs26_2, 0x70664F42>;                  // "BOfp"
using KivBeamPrefsRecord = KivPrefTemplate<EDTBeamPrefs26_2, 0x70664F62>;                        // "bOfp"
using KivChordPrefsRecord = KivPrefTemplate<EDTChordPrefs26_2, 0x70666370>;                      // "pcfp"
using KivClefBase = KivPrefTemplate<EDTClefDef2012, 0x67626366>;                                 // "fcbg"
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

// Measure-attached records: <record, tag, measure-flag mask, flag word (0: word 14, 1: word 12, 2: word 20)>.
using KivClefChangeBase = KivMeasOtherTemplate<EDTClefExtra, 0x6F744345, 0x0, 0>;  // "ECto"
using KivMultimeasureRestBase = KivMeasOtherTemplate<EDTMultimeasureRest, 0x4F025849, 0x0, 0>;
using KivSmartShapeMeasBase = KivMeasOtherTemplate<EDTSmartShapeMeas, 0x6F744D78, 0x2000, 1>;     // "xMto"
using KivBeatChartElementBase = KivMeasOtherTemplate<MyEDTBeatChartElement, 0x6F744243, 0x0, 0>;  // "CBto"
using KivScoreExprBase = KivMeasOtherTemplate<MyExpressionAssign, 0x534F4459, 0x4000, 0>;         // "YDOS"
using KivChordBase = KivMeasDetailTemplate<EDTChord2010, 0x53444368, 0x8, 2>;                     // "hCDS"
using KivMeasureTextBase = KivMeasDetailTemplate<EDTMeasureText, 0x64746D74, 0x100, 0>;           // "tmtd"
using KivStaffStyleAssignBase = KivStaffOtherTemplate<EDTStaffStyleAssign, 0x4F025379, 0x1000>;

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
