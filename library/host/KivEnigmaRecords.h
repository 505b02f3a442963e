// The host's document records that the record wrappers carry (library/enigma/KivRecordWrappers.h), as the
// library and the stand-in host see them: packed, little-endian, of the host's exact sizes. A record whose
// fields no library class reads yet is opaque bytes of its size; a class that reads fields names them here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/host/KivClefRecords.h"
#include "library/host/KivLayoutRecords.h"
#include "library/host/KivNoteRecords.h"
#include "library/host/KivStaffRecords.h"

#pragma pack(push, 1)

#define KIV_OPAQUE_HOST_RECORD(Name, Size) \
  struct Name {                            \
    uint8_t bytes[Size];                   \
  };                                       \
  static_assert(sizeof(Name) == (Size))

// Records keyed by cmper1 and inci.
KIV_OPAQUE_HOST_RECORD(CurrEDTNamePos, 12);
KIV_OPAQUE_HOST_RECORD(CurrentEDTShapeExpression, 36);
KIV_OPAQUE_HOST_RECORD(EDTStaffRaw, 72);
KIV_OPAQUE_HOST_RECORD(EDTFretInstrumentInci, 12);
KIV_OPAQUE_HOST_RECORD(CurrEDTMiscPrefs, 36);
KIV_OPAQUE_HOST_RECORD(EDTArticulationDefinition25_6, 60);
KIV_OPAQUE_HOST_RECORD(EDTBackwardRepeat2005, 16);
KIV_OPAQUE_HOST_RECORD(EDTBookmark2012, 24);
KIV_OPAQUE_HOST_RECORD(EDTCustomLineDefinition2012, 72);
KIV_OPAQUE_HOST_RECORD(EDTEnclosure25_4, 24);
KIV_OPAQUE_HOST_RECORD(EDTEndingRepeat2005, 24);
KIV_OPAQUE_HOST_RECORD(EDTFileHeader2014, 358);
KIV_OPAQUE_HOST_RECORD(EDTFileHeader25_3, 457);
KIV_OPAQUE_HOST_RECORD(EDTFretInstrument25_3, 252);
KIV_OPAQUE_HOST_RECORD(EDTKeyAttributes, 12);
KIV_OPAQUE_HOST_RECORD(EDTKeyFormat, 12);
KIV_OPAQUE_HOST_RECORD(EDTMarkingCategory2012, 296);
KIV_OPAQUE_HOST_RECORD(EDTMarkingCategoryRaw, 36);
KIV_OPAQUE_HOST_RECORD(EDTMetatoolStandard, 12);
KIV_OPAQUE_HOST_RECORD(EDTPageText, 24);
KIV_OPAQUE_HOST_RECORD(EDTRawShape, 12);
KIV_OPAQUE_HOST_RECORD(EDTSmartShape, 92);
KIV_OPAQUE_HOST_RECORD(EDTSmartShapeMeas, 12);
KIV_OPAQUE_HOST_RECORD(EDTStaffStyle2014, 296);
KIV_OPAQUE_HOST_RECORD(EDTTextBlock25_4, 30);
KIV_OPAQUE_HOST_RECORD(EDTTextExpression2012, 38);
KIV_OPAQUE_HOST_RECORD(EDTTextRepeat2005, 14);
KIV_OPAQUE_HOST_RECORD(EDTTextRepeatStyle2005, 16);
KIV_OPAQUE_HOST_RECORD(EDTTimeSigMetatool, 12);
KIV_OPAQUE_HOST_RECORD(EDTTupletMetatool, 36);

// A measure ("SMOS", keyed by the measure number).
struct EDTMeasureSpec2014 {
  uint16_t width;  // EVPU
  uint16_t key;    // the host's key value of the measure (FX_GetKeySig)
  uint16_t keyless[2];
  uint16_t beats;         // or the id of an alternate numerator (flags12 0x0080)
  uint16_t beatDuration;  // EDU, or the id of an alternate denominator (flags12 0x0040)
  uint16_t flags12;
  uint16_t flags14;
  uint16_t displayedBeats;
  uint16_t displayedBeatDuration;
  uint16_t flags20;
  uint8_t reserved22[4];
  int16_t frontSpace;
  int16_t backSpace;
};
static_assert(sizeof(EDTMeasureSpec2014) == 30);
static_assert(offsetof(EDTMeasureSpec2014, beats) == 8);
static_assert(offsetof(EDTMeasureSpec2014, flags12) == 12);
static_assert(offsetof(EDTMeasureSpec2014, flags20) == 20);
static_assert(offsetof(EDTMeasureSpec2014, frontSpace) == 26);
constexpr uint16_t kMeasureNoBeatChart = 0x0001;     // flags12, bits 0-2
constexpr uint16_t kMeasureCompositeBeats = 0x0080;  // flags12
constexpr uint16_t kMeasureCompositeDuration = 0x0040;
constexpr uint16_t kMeasureNotNumbered = 0x1000;   // flags14
constexpr uint16_t kMeasureBeginsSystem = 0x0800;  // flags20

// A staff ("SIOS", keyed by the staff id; version word 0x12000000).
struct EDTStaffSpec2014 {
  uint8_t reserved0[4];
  uint16_t notation;  // bits 0-3 notation style, 4-7 its layer, 0x2000 the other layers are shown
  uint16_t font;
  uint8_t reserved8[2];
  uint16_t flags10;
  uint8_t firstClef;
  uint8_t transpositionClef;
  uint8_t reserved14[6];
  uint16_t transposition;
  uint16_t flags22;  // 0x8000 independent key, 0x4000 independent time, 0x0020 hide keys, 0x0010 hide times
  // The rests' default staff positions by duration (signed): [0] a double whole and longer, [1] a whole,
  // [2] a half, [3] anything shorter.
  int8_t restPositions[4];
  int16_t reference;  // the middle line's staff position; every note's under notation style 2
  uint16_t fullName;  // text ids
  uint16_t abbreviatedName;
  uint8_t reserved34[10];
  uint16_t display;  // bits 0xC000: where the music is shown; kStaff... bits of stems and beams
  uint16_t fretInstrument;
  uint8_t reserved48[36];
  uint16_t kept84;
  uint16_t dependents[8];  // tag and id pairs of the dependent records
  uint8_t reserved102[30];
  uint16_t flags132;
  uint16_t flags134;
};
static_assert(sizeof(EDTStaffSpec2014) == 136);
static_assert(offsetof(EDTStaffSpec2014, notation) == 4);
static_assert(offsetof(EDTStaffSpec2014, flags10) == 10);
static_assert(offsetof(EDTStaffSpec2014, transposition) == 20);
static_assert(offsetof(EDTStaffSpec2014, flags22) == 22);
static_assert(offsetof(EDTStaffSpec2014, fullName) == 30);
static_assert(offsetof(EDTStaffSpec2014, restPositions) == 24);
static_assert(offsetof(EDTStaffSpec2014, reference) == 28);
static_assert(offsetof(EDTStaffSpec2014, display) == 44);
static_assert(offsetof(EDTStaffSpec2014, kept84) == 84);
static_assert(offsetof(EDTStaffSpec2014, flags132) == 132);
constexpr uint16_t kStaffOtherLayersShown = 0x2000;  // notation
constexpr uint16_t kStaffIndependentKey = 0x8000;    // flags22
constexpr uint16_t kStaffIndependentTime = 0x4000;   // flags22
constexpr uint16_t kStaffPercussion = 0x2000;        // flags10: a percussion staff (it has a drum staff)
constexpr uint16_t kStaffNotationStyle = 0x000F;     // notation: the alternate notation style
constexpr uint16_t kStaffTransposeKeepsKey = 0x2000;  // transposition: the key stays, low byte the interval
constexpr uint16_t kStaffTransposedClef = 0x8000;     // transposition: the staff uses its transposition clef
constexpr uint16_t kStaffStemsDown = 0x0020;          // display
constexpr uint16_t kStaffStemsUp = 0x0040;
constexpr uint16_t kStaffBeamsAcross = 0x0010;  // display: with kStaffBeamsRests, beams reach over rests
constexpr uint16_t kStaffBeamsRests = 0x0400;

// One staff of a staff list ("uIOS", keyed by the list id and the position - 1). List 0 is the document's
// staff order; list n (1 and up) the staves of staff system n.
struct EDTInstrumentUsed {
  uint16_t staff;
  uint8_t reserved2[6];
  int32_t distance;  // vertical distance of the staff in the list, EVPU (negative: below the first)
  uint16_t startMeasure;
  uint32_t startPosition;
  uint16_t endMeasure;
  uint32_t endPosition;
};
static_assert(sizeof(EDTInstrumentUsed) == 24);
static_assert(offsetof(EDTInstrumentUsed, distance) == 8);
static_assert(offsetof(EDTInstrumentUsed, startMeasure) == 12);
static_assert(offsetof(EDTInstrumentUsed, endPosition) == 20);

// A staff system ("SSOS", keyed by the system number from 1).
struct EDTStaffSystemSpec2005 {
  int16_t leftMargin;
  int16_t top;     // the system's top below the page's top margin (negative: down)
  int16_t bottom;  // the system's bottom, stored negative
  int16_t rightMargin;
  int16_t firstMeasure;
  uint16_t flags;      // 0x400: a staff of the system has a staff-enduction record
  int16_t endMeasure;  // one past the last measure
  uint8_t reserved14[4];
  uint16_t percent;
  uint16_t distance;
  uint16_t staffHeight;
  uint16_t layout24;
  uint16_t layout26;
};
static_assert(sizeof(EDTStaffSystemSpec2005) == 28);
static_assert(offsetof(EDTStaffSystemSpec2005, firstMeasure) == 8);
static_assert(offsetof(EDTStaffSystemSpec2005, endMeasure) == 12);
static_assert(offsetof(EDTStaffSystemSpec2005, percent) == 18);
static_assert(offsetof(EDTStaffSystemSpec2005, layout26) == 26);
constexpr uint16_t kSystemHasEnduction = 0x400;

// A frozen system ("MFto", keyed by its first measure).
struct EDTFreezeMeasures {
  int16_t endMeasure;  // one past the last measure of the frozen system
  uint16_t loadFlag;
  uint8_t reserved4[8];
};
static_assert(sizeof(EDTFreezeMeasures) == 12);

// A measure-number region ("NMOS", keyed by the region number from 1).
struct EDTMeasNumberRegion25_4 {
  uint8_t reserved0[188];
  int16_t firstMeasure;
  int16_t endMeasure;  // one past the last measure
  uint8_t reserved192[6];
  int16_t offset;  // added to the measure number
  char16_t prefix[48];
  char16_t suffix[48];
  uint16_t flags;
  uint16_t regionId;
  uint8_t reserved396[2];
};
static_assert(sizeof(EDTMeasNumberRegion25_4) == 398);
static_assert(offsetof(EDTMeasNumberRegion25_4, firstMeasure) == 188);
static_assert(offsetof(EDTMeasNumberRegion25_4, offset) == 198);
static_assert(offsetof(EDTMeasNumberRegion25_4, prefix) == 200);
static_assert(offsetof(EDTMeasNumberRegion25_4, suffix) == 296);
static_assert(offsetof(EDTMeasNumberRegion25_4, regionId) == 394);

// The definition of the score (part 0) or of a linked part, keyed by the part id.
struct EDTPartDefinition {
  uint16_t nameTextBlock;  // text block of the part's name (read only on hosts older than 0x12050000)
  int16_t order;           // place of the part in lists of parts
  uint8_t reserved[8];     // carried unchanged
};
static_assert(sizeof(EDTPartDefinition) == 12);
static_assert(offsetof(EDTPartDefinition, order) == 2);
static_assert(offsetof(EDTPartDefinition, reserved) == 4);

// Records keyed by cmper1, cmper2 and inci.
// The frame holder of a staff and measure ("FGDS", keyed by staff and measure): the measure's clef, and a
// pointer to the caller's array of FX_GetMaxLayers() frame numbers (0: the layer has no frame), which the
// host fills on load and reads on save.
struct EDTGfhold2004 {
  uint16_t clef;   // clef index, or the clef-list id with flag 0x400
  uint16_t flags;  // 0x400 a list of clef changes; 0x40 walks skip the cell
  uint16_t clefValue;
  uint16_t* frames;
};
static_assert(sizeof(EDTGfhold2004) == 14);
static_assert(offsetof(EDTGfhold2004, frames) == 6);
constexpr uint16_t kGfholdClefList = 0x400;
constexpr uint16_t kGfholdSkip = 0x40;

// A staff's own time and key in a measure ("LFDS", keyed by staff and measure).
struct EDTMeasureFloat2014 {
  uint16_t key;  // the staff's key value with an independent key
  uint16_t beats;
  uint16_t beatDuration;
  uint8_t reserved6[2];
  uint16_t flags;  // 0x0400 holds an independent time signature; 0x0080 / 0x0040 composite
  uint16_t displayedBeats;
  uint16_t displayedBeatDuration;
  uint8_t reserved14[2];
  uint16_t keyless[2];
};
static_assert(sizeof(EDTMeasureFloat2014) == 20);
static_assert(offsetof(EDTMeasureFloat2014, flags) == 8);
static_assert(offsetof(EDTMeasureFloat2014, keyless) == 16);
constexpr uint16_t kFloatIndependentTime = 0x0400;

KIV_OPAQUE_HOST_RECORD(EDTCenterShape, 30);
KIV_OPAQUE_HOST_RECORD(EDTMeasNumberSeparate25_4, 40);
KIV_OPAQUE_HOST_RECORD(EDTShapeNoteAttributes, 12);
KIV_OPAQUE_HOST_RECORD(EDTShapeNotes2012, 410);
KIV_OPAQUE_HOST_RECORD(EDTBaseline, 10);
KIV_OPAQUE_HOST_RECORD(EDTLyric2011, 20);

// Preferences, keyed by cmper1 alone.
KIV_OPAQUE_HOST_RECORD(EEnigmaFont, 6);
KIV_OPAQUE_HOST_RECORD(EDTAccidentalPrefs26_2, 12);
KIV_OPAQUE_HOST_RECORD(EDTAugmentationDotPrefs26_2, 10);
KIV_OPAQUE_HOST_RECORD(EDTBarlinePrefs26_2, 32);
KIV_OPAQUE_HOST_RECORD(EDTBeamPrefs26_2, 16);
KIV_OPAQUE_HOST_RECORD(EDTChordPrefs26_2, 34);
KIV_OPAQUE_HOST_RECORD(EDTClefPrefs26_2, 18);
KIV_OPAQUE_HOST_RECORD(EDTDistancePrefs, 72);
KIV_OPAQUE_HOST_RECORD(EDTGraceNotePrefs26_2, 12);
KIV_OPAQUE_HOST_RECORD(EDTGridGuidePrefs26_2, 50);
KIV_OPAQUE_HOST_RECORD(EDTKeySignaturePrefs26_2, 24);
KIV_OPAQUE_HOST_RECORD(EDTLineCurvePrefs26_2, 34);
KIV_OPAQUE_HOST_RECORD(EDTMultimeasureRestPrefs26_2, 22);
KIV_OPAQUE_HOST_RECORD(EDTMusicCharsPrefs26_2, 322);
KIV_OPAQUE_HOST_RECORD(EDTMusicSpacingPrefs26_2, 38);
KIV_OPAQUE_HOST_RECORD(EDTNoteRestPrefs26_2, 90);
KIV_OPAQUE_HOST_RECORD(EDTPageFormatPrefs26_2, 112);
KIV_OPAQUE_HOST_RECORD(EDTSmartShapePrefs26_2, 458);
KIV_OPAQUE_HOST_RECORD(EDTStaffPrefs26_2, 34);
KIV_OPAQUE_HOST_RECORD(EDTStemPrefs26_2, 1810);
KIV_OPAQUE_HOST_RECORD(EDTTextPrefs26_2, 138);
KIV_OPAQUE_HOST_RECORD(EDTTiePrefs26_2, 158);
KIV_OPAQUE_HOST_RECORD(EDTTimeSignaturePrefs26_2, 28);
KIV_OPAQUE_HOST_RECORD(EDTTupletPrefs26_2, 38);

// The document's part options ("GPfp", other-record family; cmper1 0xFFFE for the document's own).
struct EDTPartPrefs {
  uint16_t concertPitch;  // nonzero: the music is shown at concert pitch
  uint8_t reserved2[4];
  uint16_t specialPartExtractionList;  // the staff list of special part extraction
  uint8_t reserved8[4];
};
static_assert(sizeof(EDTPartPrefs) == 12);
static_assert(offsetof(EDTPartPrefs, specialPartExtractionList) == 6);

// The general preferences ("pgfp", cmper1 0).
struct EDTGeneralPrefs27_3 {
  uint8_t reserved0[30];
  uint16_t documentStamp;  // changes whenever the document changes
  uint8_t reserved32[22];
  uint16_t autoUpdateLayout;  // nonzero: the host updates the layout after every change
  uint8_t reserved56[20];
};
static_assert(sizeof(EDTGeneralPrefs27_3) == 76);
static_assert(offsetof(EDTGeneralPrefs27_3, documentStamp) == 30);
static_assert(offsetof(EDTGeneralPrefs27_3, autoUpdateLayout) == 54);

// The document preferences ("SMfp", cmper1 0): not a record of the host's own, but assembled by the library
// from small source records (KivEmulatedPrefs).
struct EDTMiscDocPrefs {
  uint8_t reserved0[46];
  uint16_t abbreviateCommonTime;
  uint16_t abbreviateCutTime;
  uint8_t reserved50[24];
  uint16_t specialPartExtractionList;  // taken from the part options (EDTPartPrefs) on load
  uint8_t reserved76[30];
};
static_assert(sizeof(EDTMiscDocPrefs) == 106);
static_assert(offsetof(EDTMiscDocPrefs, abbreviateCommonTime) == 46);
static_assert(offsetof(EDTMiscDocPrefs, specialPartExtractionList) == 74);

// Records attached to a measure (or a staff and a measure, or a staff).
// A multimeasure rest ("IX\x02O", keyed by its first measure).
struct EDTMultimeasureRest {
  uint8_t reserved0[2];
  uint16_t endMeasure;  // the first measure after the rest
  uint8_t reserved4[4];
  int16_t threshold;
  uint8_t reserved10[14];
};
static_assert(sizeof(EDTMultimeasureRest) == 24);
static_assert(offsetof(EDTMultimeasureRest, threshold) == 8);
KIV_OPAQUE_HOST_RECORD(MyEDTBeatChartElement, 20);
KIV_OPAQUE_HOST_RECORD(MyExpressionAssign, 44);
KIV_OPAQUE_HOST_RECORD(EDTChord2010, 30);
KIV_OPAQUE_HOST_RECORD(EDTMeasureText, 10);
KIV_OPAQUE_HOST_RECORD(EDTStaffStyleAssign, 24);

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

#undef KIV_OPAQUE_HOST_RECORD

#pragma pack(pop)
