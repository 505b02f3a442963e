// The host's records of the measures family that its record wrappers carry
// (library/measures/KivMeasureRecordWrappers.h): measures and their frame holders, staves and staff lists,
// staff styles, keys, clefs, repeats, expressions and their text blocks and shapes, measure-number regions,
// and the records attached to a measure; staff groups and multi-staff instruments are in KivStaffRecords.h.
//
// Staff positions count steps (two per staff space) up from the staff's top line: the top line is 0, the
// middle line of a five-line staff -4, the bottom line -8.
// Packed, little-endian, of the host's exact sizes (see KivEnigmaRecords.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/host/KivOpaqueRecord.h"
#include "library/host/KivStaffRecords.h"

#pragma pack(push, 1)

// Records keyed by cmper1 and inci.
// A percussion staff's settings ("SDto", keyed by the staff or a staff style).
struct EDTDrumStaff2010 {
  uint16_t map;  // the staff's percussion map (the "iDOS" records of this number)
  uint8_t reserved2[10];
};
static_assert(sizeof(EDTDrumStaff2010) == 12);

KIV_OPAQUE_HOST_RECORD(CurrEDTNamePos, 12);
KIV_OPAQUE_HOST_RECORD(EDTStaffRaw, 72);
KIV_OPAQUE_HOST_RECORD(EDTFretInstrumentInci, 12);
KIV_OPAQUE_HOST_RECORD(EDTEnclosure25_4, 24);
KIV_OPAQUE_HOST_RECORD(EDTFretInstrument25_3, 252);

// Records attached to a measure (or a staff and a measure, or a staff).
// A smart shape's link to one measure it crosses ("xMto", keyed by the measure and an inci): the host finds
// the shapes of a measure through these.
struct EDTSmartShapeMeas {
  uint16_t shape;        // the smart shape's number
  uint16_t centerShape;  // the number of the shape's centre shape in this measure (0: none)
  uint8_t reserved4[8];
};
static_assert(sizeof(EDTSmartShapeMeas) == 12);
static_assert(offsetof(EDTSmartShapeMeas, centerShape) == 2);

// Records keyed by cmper1 and inci.
// A staff style ("YSOS", keyed by the style id): the staff record's first 82 bytes (what the style sets),
// three masks of what it overrides, and its name. Its name positions, shape notes, shape-note attributes
// and drum staff are records keyed by the style id.
struct EDTStaffStyle2014 {
  uint16_t word0;
  uint16_t word2;
  uint16_t notation;  // as the staff's
  uint16_t font;
  uint16_t words8[1];
  uint16_t flags10;  // kStaffStyleShapeNotes, kStaffStyleFret, kStaffStyleDrum, as the staff's
  uint16_t words12[4];
  uint16_t transposition;
  uint16_t words22[3];
  uint16_t reference;
  uint16_t fullName;  // text ids (0: none)
  uint16_t abbreviatedName;
  uint16_t word34;
  uint32_t longs36[2];
  uint16_t display;
  uint16_t fretInstrument;
  uint32_t longs48[6];
  uint16_t word72;
  uint16_t mask74;  // kStyleOverrides...: what the style overrides
  uint16_t mask76;
  uint16_t mask78;
  uint16_t flags80;  // kStaffStyleCopyable
  char16_t name[105];
  uint16_t word292;
  uint16_t word294;
};
static_assert(sizeof(EDTStaffStyle2014) == 296);
static_assert(offsetof(EDTStaffStyle2014, notation) == 4);
static_assert(offsetof(EDTStaffStyle2014, flags10) == 10);
static_assert(offsetof(EDTStaffStyle2014, transposition) == 20);
static_assert(offsetof(EDTStaffStyle2014, fullName) == 30);
static_assert(offsetof(EDTStaffStyle2014, word34) == 34);
static_assert(offsetof(EDTStaffStyle2014, longs36) == 36);
static_assert(offsetof(EDTStaffStyle2014, display) == 44);
static_assert(offsetof(EDTStaffStyle2014, fretInstrument) == 46);
static_assert(offsetof(EDTStaffStyle2014, longs48) == 48);
static_assert(offsetof(EDTStaffStyle2014, mask74) == 74);
static_assert(offsetof(EDTStaffStyle2014, flags80) == 80);
static_assert(offsetof(EDTStaffStyle2014, name) == 82);
static_assert(offsetof(EDTStaffStyle2014, word292) == 292);
constexpr uint16_t kStaffStyleShapeNotes = 0x0080;  // flags10
constexpr uint16_t kStaffStyleFret = 0x0200;
constexpr uint16_t kStaffStyleDrum = 0x2000;
constexpr uint16_t kStyleOverridesNotation = 0x0004;  // mask74: notation, fret instrument, drum staff
constexpr uint16_t kStyleOverridesDisplay = 0x0040;   // mask74: where the music is shown (display 0xC000)
constexpr uint16_t kStyleOverridesTransposition = 0x0100;
constexpr uint16_t kStyleOverridesFullName = 0x0001;  // mask76
constexpr uint16_t kStyleOverridesAbbreviatedName = 0x0002;
constexpr uint16_t kStyleOverridesFullNamePos = 0x0400;
constexpr uint16_t kStyleOverridesAbbreviatedNamePos = 0x0800;
constexpr uint16_t kStyleOverridesShapeNotes = 0x0080;  // mask78
// A style that overrides everything has all of these bits in its three masks.
constexpr uint16_t kStyleAll74 = 0x01C4;
constexpr uint16_t kStyleAll76 = 0x0003;
constexpr uint16_t kStyleAll78 = 0x0120;
constexpr uint16_t kStaffStyleCopyable = 0x0002;  // flags80

// Repeats: a backward repeat ("RB\x02O"), a repeat ending ("SEOS") and a text repeat ("UROS"), each keyed
// by its own number, may jump to a target measure.
struct EDTBackwardRepeat2005 {
  uint8_t reserved0[2];
  uint16_t targetMeasure;
  uint8_t reserved4[4];
  uint8_t targetKind;  // bits 4-6: 1 when the target is a measure
  uint8_t reserved9[7];
};
static_assert(sizeof(EDTBackwardRepeat2005) == 16);
static_assert(offsetof(EDTBackwardRepeat2005, targetKind) == 8);
struct EDTEndingRepeat2005 {
  uint8_t reserved0[2];
  uint16_t targetMeasure;
  uint8_t reserved4[6];
  uint8_t targetKind;  // bits 4-6: 1 when the target is a measure
  uint8_t reserved11[13];
};
static_assert(sizeof(EDTEndingRepeat2005) == 24);
static_assert(offsetof(EDTEndingRepeat2005, targetKind) == 10);
constexpr uint8_t kRepeatTargetKindMask = 0x70;  // EDTBackwardRepeat2005, EDTEndingRepeat2005
constexpr uint8_t kRepeatTargetIsMeasure = 0x10;
struct EDTTextRepeat2005 {
  uint16_t definition;  // its text-repeat definition ("SROS")
  uint8_t reserved2[2];
  uint16_t targetMeasure;
  uint8_t reserved6[4];
  uint16_t flags;  // kTextRepeatTargetNotMeasure
  uint8_t reserved12[2];
};
static_assert(sizeof(EDTTextRepeat2005) == 14);
static_assert(offsetof(EDTTextRepeat2005, targetMeasure) == 4);
static_assert(offsetof(EDTTextRepeat2005, flags) == 10);
constexpr uint16_t kTextRepeatTargetNotMeasure = 0x0080;
// A text-repeat definition ("SROS", keyed by its number): bits 0-1 of its flags tell what the repeat does to
// a multimeasure rest (1: the rest ends with the measure).
struct EDTTextRepeatStyle2005 {
  uint16_t flags;
  uint8_t reserved2[14];
};
static_assert(sizeof(EDTTextRepeatStyle2005) == 16);
constexpr uint16_t kTextRepeatRestAction = 0x0003;
constexpr uint16_t kTextRepeatEndsRest = 0x0001;

// A nonstandard key is described by records that share its key format id: its attributes ("AKto"), its
// format ("FKto"), its step map ("MKto"), six chained attribute arrays ("pOto" "nOto" "pAto" "nAto" "pTto"
// "nTto") and two chained clef-placement lists ("pCtd" "nCtd"); its accidental symbols are a chained list
// of their own number ("SKtd").
// The attributes.
struct EDTKeyAttributes {
  uint16_t word0;
  uint16_t word2;
  uint16_t accidentalFont;  // a font number of the document
  uint16_t word6;
  uint16_t symbolList;  // the accidental-symbol list; 0: none
  uint16_t word10;
};
static_assert(sizeof(EDTKeyAttributes) == 12);
static_assert(offsetof(EDTKeyAttributes, accidentalFont) == 4);
static_assert(offsetof(EDTKeyAttributes, symbolList) == 8);

// A key format.
struct EDTKeyFormat {
  uint16_t divisions;   // of the octave; 0: not given (twelve)
  uint16_t scaleSteps;  // 0: not given (a key of seven steps)
  uint8_t reserved4[8];
};
static_assert(sizeof(EDTKeyFormat) == 12);
static_assert(offsetof(EDTKeyFormat, scaleSteps) == 2);

// One entry of a step map: one division of the octave. An entry whose second word is negative is a scale
// step, and its first word then names the step (the key's tonal centre is one of them).
struct EDTKeyStep {
  int16_t step;
  int16_t kind;  // below 0: a scale step
};
static_assert(sizeof(EDTKeyStep) == 4);

// An accidental symbol of a key, and one element of a clef-placement list: 12 bytes as the host keeps them
// (the sixth word of each is the chain record's key word, KivEnigmaVarArray.h).
KIV_OPAQUE_HOST_RECORD(EDTKeyAcciSymbol, 12);
KIV_OPAQUE_HOST_RECORD(EDTOtherChunk, 12);

// The elements of a composite time signature's alternate numerator ("UTto") and denominator ("LTto"),
// chained records keyed by the id that the measure holds in place of its beats or beat duration. An
// element whose first word is 0 ends the list.
struct ECompositeTimeUpper {
  uint16_t count;  // beats
  uint16_t carried;
  uint16_t groupStart;  // nonzero: the element begins a new group
};
static_assert(sizeof(ECompositeTimeUpper) == 6);
struct ECompositeTimeLower {
  uint16_t duration;  // EDU
  uint16_t groupStart;
};
static_assert(sizeof(ECompositeTimeLower) == 4);

// A time signature as a metatool keeps it: beats, or with kMeasureCompositeBeats in its flags the id of a
// composite numerator ("UTto"); the beat duration, or with kMeasureCompositeDuration the id of a composite
// denominator ("LTto"); the flags.
struct EDTTimeSignature {
  uint16_t beats;
  uint16_t beatDuration;
  uint16_t flags;
};
static_assert(sizeof(EDTTimeSignature) == 6);

// Text blocks and shapes. A text block ("XTOS") names its raw text (a record of UTF-16 code units under a
// tag 0x7478xxxx, keyed by the text number alone) and its frame shape. A shape ("DSOS") is a record of
// variable length: the header below, then an array of drawing instructions and an array of values; its raw
// shape ("DSto") tells whether it holds a drawing at all.
// A text block.
struct EDTTextBlock25_4 {
  uint16_t rawText;     // the raw text's number; 0: no text
  uint8_t layout2[4];   // compared
  uint16_t frameShape;  // the frame's shape number; 0: no frame
  uint8_t layout8[6];   // compared
  uint16_t flags;       // kTextBlockExactFlag is compared only by the exact comparison
  uint8_t layout16[4];  // compared
  uint16_t extentHigh;  // 20 and 22: the high and low halves of one signed 32-bit value, compared
  uint16_t extentLow;
  uint16_t rawTextTag;  // the lower half of the raw text's tag (the upper half is 0x7478)
  uint16_t exactWord;   // compared only by the exact comparison
  uint8_t reserved28[2];
};
constexpr uint16_t kTextBlockExactFlag = 0x2000;

// Whether a shape holds a drawing: both words 0 mean that the shape exists and draws nothing.
struct EDTRawShape {
  uint16_t drawing[2];
  uint8_t reserved4[8];
};

// The fixed start of a shape's data. The instruction array runs from its offset to the value array's
// offset, the value array from its offset to the end of the data; each array's element size is its length
// divided by its count.
struct EDTShape2014b {
  uint8_t reserved0[2];        // not compared
  uint8_t header[112];         // compared byte for byte
  uint16_t filled;             // compared as zero or not
  uint32_t instructionOffset;  // from the start of the data
  uint32_t valueOffset;
  int32_t instructionCount;
  int32_t valueCount;
};
// The compared parts of the array elements: an instruction's u16 at 0, byte 3 and u16 at 4; a value's f64
// at 0 and u32 at 8, and (in an element larger than 12 bytes) its u16 at 12 as zero or not.
constexpr std::size_t kShapeInstructionBytes = 6;
constexpr std::size_t kShapeValueBytes = 12;

// The state of the host's caret-command parser: the font, size and effects of the text so far (as the
// host's font record EEnigmaFont lays them out), then bytes the host keeps for itself.
struct KivFontState {
  uint16_t font;
  uint16_t size;
  uint16_t effects;
  uint8_t host[16];
};

static_assert(sizeof(EDTTextBlock25_4) == 30);
static_assert(offsetof(EDTTextBlock25_4, frameShape) == 6);
static_assert(offsetof(EDTTextBlock25_4, flags) == 14);
static_assert(offsetof(EDTTextBlock25_4, extentHigh) == 20);
static_assert(offsetof(EDTTextBlock25_4, rawTextTag) == 24);
static_assert(offsetof(EDTTextBlock25_4, exactWord) == 26);
static_assert(sizeof(EDTRawShape) == 12);
static_assert(sizeof(EDTShape2014b) == 132);
static_assert(offsetof(EDTShape2014b, filled) == 114);
static_assert(offsetof(EDTShape2014b, instructionOffset) == 116);
static_assert(offsetof(EDTShape2014b, valueOffset) == 120);
static_assert(offsetof(EDTShape2014b, instructionCount) == 124);
static_assert(offsetof(EDTShape2014b, valueCount) == 128);
static_assert(sizeof(KivFontState) == 22);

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
constexpr uint16_t kMeasureBeatChartBits = 0x0007;  // flags12: 1 no beat chart; 2 (or 6) a beat chart
constexpr uint16_t kMeasureNoBeatChart = 0x0001;
constexpr uint16_t kMeasureHasBeatChart = 0x0002;
constexpr uint16_t kMeasureSeparateNumbers = 0x0400;  // flags12
constexpr uint16_t kMeasureCompositeBeats = 0x0080;  // flags12
constexpr uint16_t kMeasureCompositeDuration = 0x0040;
constexpr uint16_t kMeasureHasSmartShapes = 0x2000;  // flags12: the measure holds smart-shape links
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
  uint16_t lineFlags;  // bit 0: the staff has custom lines, and bits 1-15 are its upper lines
  uint16_t lines;      // the number of lines, or (custom lines) its lower lines
  uint8_t reserved18[2];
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
  uint8_t reserved102[2];
  // A staff as it is at a position ("CSOS"): the last position (EDU) of the staff-style range that holds
  // it; 0x7FFFFFFF: the range runs to the end of the measure.
  uint32_t styleRangeEnd;
  uint8_t reserved108[24];
  uint16_t flags132;
  uint16_t flags134;
};
static_assert(sizeof(EDTStaffSpec2014) == 136);
static_assert(offsetof(EDTStaffSpec2014, notation) == 4);
static_assert(offsetof(EDTStaffSpec2014, flags10) == 10);
static_assert(offsetof(EDTStaffSpec2014, lineFlags) == 14);
static_assert(offsetof(EDTStaffSpec2014, lines) == 16);
static_assert(offsetof(EDTStaffSpec2014, transposition) == 20);
static_assert(offsetof(EDTStaffSpec2014, flags22) == 22);
static_assert(offsetof(EDTStaffSpec2014, fullName) == 30);
static_assert(offsetof(EDTStaffSpec2014, restPositions) == 24);
static_assert(offsetof(EDTStaffSpec2014, reference) == 28);
static_assert(offsetof(EDTStaffSpec2014, display) == 44);
static_assert(offsetof(EDTStaffSpec2014, kept84) == 84);
static_assert(offsetof(EDTStaffSpec2014, styleRangeEnd) == 104);
static_assert(offsetof(EDTStaffSpec2014, flags132) == 132);
constexpr uint16_t kStaffOtherLayersShown = 0x2000;   // notation
constexpr uint16_t kStaffIndependentKey = 0x8000;     // flags22
constexpr uint16_t kStaffIndependentTime = 0x4000;    // flags22
constexpr uint16_t kStaffPercussion = 0x2000;         // flags10: a percussion staff (it has a drum staff)
constexpr uint16_t kStaffHasStyleAssigns = 0x1000;    // flags10: the staff has staff-style assignments
constexpr uint16_t kStaffNotationStyle = 0x000F;      // notation: the alternate notation style
constexpr uint16_t kStaffTransposeKeepsKey = 0x2000;  // transposition: the key stays, low byte the interval
constexpr uint16_t kStaffTransposedClef = 0x8000;     // transposition: the staff uses its transposition clef
constexpr uint16_t kStaffKeyless = 0x0001;            // flags132: the staff is written without a key
constexpr uint16_t kStaffStemsDown = 0x0020;          // display
constexpr uint16_t kStaffStemsUp = 0x0040;
constexpr uint16_t kStaffBeamGroups = 0x0410;  // display: both bits: the staff's entries form beam groups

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

// A measure-number region ("NMOS", keyed by the region number from 1): two blocks of display settings, the
// score's and the parts', then the region's own fields. The number shown at a measure m of the region is
// offset - firstMeasure + 1 + m, less the measures from firstMeasure to m left out of the numbering (flag
// word 14 bit 0x1000 of the measure), spelled in the region's style between its prefix and suffix.
struct EDTMeasNumberBlock {
  // The three fonts of the block (serialized by name): number, size, effects. A block shows its numbers in
  // the first font at the first position when flags A has 0x40 (numbers at system starts) or lacks 0x80
  // (numbers every n measures), else in the second font at the second position.
  uint16_t font1;
  uint16_t size1;
  uint16_t effects1;
  uint16_t font2;
  uint16_t size2;
  uint16_t effects2;
  uint16_t font3;
  uint16_t size3;
  uint16_t effects3;
  uint8_t enclosure1[24];       // in use with flags A 0x800
  uint8_t enclosure2[24];       // in use with flags A 0x1000
  int16_t startOfSystem[2];     // the first position: of a number at the start of a system
  int16_t insideSystem[2];      // the second position: of a number inside a system
  int16_t multimeasureRest[2];  // the third: of a number on a multimeasure rest
  int32_t extra1;               // compared only with flags A 0x200
  int32_t extra2;
  int16_t everyStart;  // numbers every n measures: the first measure less 1, and n
  int16_t everyCount;
  uint16_t flagsA;  // alignments 0x03, 0x0C, 0x30; kNumberBlock... below
  uint16_t flagsB;  // alignments 0x0C, 0x30, 0xC0
};
static_assert(sizeof(EDTMeasNumberBlock) == 94);
static_assert(offsetof(EDTMeasNumberBlock, font2) == 6);
static_assert(offsetof(EDTMeasNumberBlock, font3) == 12);
static_assert(offsetof(EDTMeasNumberBlock, enclosure1) == 18);
static_assert(offsetof(EDTMeasNumberBlock, startOfSystem) == 66);
static_assert(offsetof(EDTMeasNumberBlock, multimeasureRest) == 74);
static_assert(offsetof(EDTMeasNumberBlock, extra1) == 78);
static_assert(offsetof(EDTMeasNumberBlock, flagsA) == 90);
constexpr uint16_t kNumberBlockSystemStarts = 0x0040;
constexpr uint16_t kNumberBlockEveryN = 0x0080;
constexpr uint16_t kNumberBlockExtras = 0x0200;
constexpr uint16_t kNumberBlock400 = 0x0400;
constexpr uint16_t kNumberBlockEnclosure1 = 0x0800;
constexpr uint16_t kNumberBlockEnclosure2 = 0x1000;
struct EDTMeasNumberRegion25_4 {
  EDTMeasNumberBlock score;
  EDTMeasNumberBlock parts;
  int16_t firstMeasure;
  int16_t endMeasure;    // one past the last measure
  uint32_t firstSymbol;  // the character (a code point) of digit 0 of the style
  uint16_t symbolCount;  // the style's base
  int16_t offset;        // the number shown at the first measure is offset + 1
  char16_t prefix[48];
  char16_t suffix[48];
  uint16_t flags;     // kNumberRegion...
  uint16_t regionId;  // set by the host on creation; separately placed numbers name their region by it
  uint8_t reserved396[2];
};
static_assert(sizeof(EDTMeasNumberRegion25_4) == 398);
static_assert(offsetof(EDTMeasNumberRegion25_4, parts) == 94);
static_assert(offsetof(EDTMeasNumberRegion25_4, firstMeasure) == 188);
static_assert(offsetof(EDTMeasNumberRegion25_4, firstSymbol) == 192);
static_assert(offsetof(EDTMeasNumberRegion25_4, symbolCount) == 196);
static_assert(offsetof(EDTMeasNumberRegion25_4, offset) == 198);
static_assert(offsetof(EDTMeasNumberRegion25_4, prefix) == 200);
static_assert(offsetof(EDTMeasNumberRegion25_4, suffix) == 296);
static_assert(offsetof(EDTMeasNumberRegion25_4, flags) == 392);
static_assert(offsetof(EDTMeasNumberRegion25_4, regionId) == 394);
constexpr uint16_t kNumberRegionScoreServesParts = 0x0002;
constexpr uint16_t kNumberRegionRepeatedSymbols = 0x0020;  // a, b, ..., then aa, bb, ...
constexpr uint16_t kNumberRegionFromZero = 0x0080;         // positional digits, the first symbol worth 0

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
// A separately placed measure number ("IM\x04D", keyed by staff, measure and inci) of one region.
struct EDTMeasNumberSeparate25_4 {
  uint16_t regionId;
  int16_t x;
  int16_t y;
  uint8_t reserved6[2];
  uint16_t flags;  // kSeparateNumber...
  uint8_t reserved10[30];
};
static_assert(sizeof(EDTMeasNumberSeparate25_4) == 40);
static_assert(offsetof(EDTMeasNumberSeparate25_4, flags) == 8);
constexpr uint16_t kSeparateNumberScore = 0x0001;  // belongs to the score's settings
constexpr uint16_t kSeparateNumberParts = 0x0002;  // belongs to the parts' settings
KIV_OPAQUE_HOST_RECORD(EDTShapeNoteAttributes, 12);
KIV_OPAQUE_HOST_RECORD(EDTShapeNotes2012, 410);

// Preferences, keyed by cmper1 alone.
// A clef of the document ("fcbg", keyed by the clef index from 0).
struct EDTClefDef2012 {
  int16_t middleCPosition;  // the staff position of middle C under the clef
  uint8_t reserved2[8];
  uint16_t shape;  // the shape the clef is drawn from (flags bit 0)
  uint16_t font;   // the clef's own font (flags bit 1)
  uint8_t reserved14[4];
  uint16_t flags;
};
static_assert(sizeof(EDTClefDef2012) == 20);
static_assert(offsetof(EDTClefDef2012, shape) == 10);
static_assert(offsetof(EDTClefDef2012, font) == 12);
static_assert(offsetof(EDTClefDef2012, flags) == 18);
constexpr uint16_t kClefDrawnFromShape = 0x0001;
constexpr uint16_t kClefOwnFont = 0x0002;

// Records attached to a measure (or a staff and a measure, or a staff).
// One clef of a measure's list of clef changes ("ECto", keyed by the list number and the item's index;
// item 0 is the clef the measure starts with, the others follow in the order of their positions).
struct EDTClefExtra {
  uint16_t clef;     // the clef index
  int16_t position;  // where the clef starts, EDU in the measure as the score counts it
  uint16_t further4;
  uint16_t percent;  // the clef's size
  uint16_t further8;
  uint16_t flags;  // kClefItem...: the frame holder's clef bits, item by item
};
static_assert(sizeof(EDTClefExtra) == 12);
static_assert(offsetof(EDTClefExtra, position) == 2);
static_assert(offsetof(EDTClefExtra, percent) == 6);
static_assert(offsetof(EDTClefExtra, flags) == 10);
// The clef item's flags and the frame holder's clef bits they stand for.
constexpr uint16_t kClefItemHolder10 = 0x02;  // holder 0x0010
constexpr uint16_t kClefItemResized = 0x08;   // holder 0x0020: the size differs from the clef-change size
constexpr uint16_t kClefItemHolder1 = 0x10;   // holder 0x0001
constexpr uint16_t kGfholdClef1 = 0x0001;
constexpr uint16_t kGfholdClef10 = 0x0010;
constexpr uint16_t kGfholdClefResized = 0x0020;

// A multimeasure rest ("IX\x02O", keyed by its first measure).
struct EDTMultimeasureRest {
  int16_t measureWidth;  // EVPU
  uint16_t endMeasure;   // the first measure after the rest
  int16_t numberVertical;
  uint16_t shape;
  int16_t threshold;  // the smallest count whose rest shows its number ("start number at")
  int16_t symbolThreshold;
  int16_t symbolSpacing;
  int16_t numberHorizontal;
  int16_t shapeStartAdjust;
  int16_t shapeEndAdjust;
  uint16_t word20;
  uint16_t flags;  // kMultimeasureRestSymbols, kMultimeasureRestNotStretched (KivEnigmaRecords.h)
};
static_assert(sizeof(EDTMultimeasureRest) == 24);
static_assert(offsetof(EDTMultimeasureRest, threshold) == 8);
static_assert(offsetof(EDTMultimeasureRest, shapeEndAdjust) == 18);
static_assert(offsetof(EDTMultimeasureRest, flags) == 22);
// A beat-chart element ("CBto", keyed by the measure; inci 0 the chart's header, 1, 2, ... its elements in
// position order): the host's 12 bytes, then 8 that the library derives when it loads one.
struct MyEDTBeatChartElement {
  uint32_t position;  // EDU; the header: the measure's duration when the library made the chart
  int16_t startX;     // EVPU; the header: the chart's total width
  int16_t endX;       // the header: its format (1; 2 or more: the older form, where it is the total width)
  uint16_t ownX;      // 0 at position 0, else 1; in the older form the element's own x
  uint16_t carried;
  uint32_t endPosition;  // derived: the next element's position, or the measure's duration
  uint16_t olderForm;    // derived: the chart is in the older form
  uint16_t nextValue;    // derived: the next element's ownX, or the header's format after the last
};
static_assert(sizeof(MyEDTBeatChartElement) == 20);
static_assert(offsetof(MyEDTBeatChartElement, startX) == 4);
static_assert(offsetof(MyEDTBeatChartElement, ownX) == 8);
static_assert(offsetof(MyEDTBeatChartElement, endPosition) == 12);
static_assert(offsetof(MyEDTBeatChartElement, nextValue) == 18);
constexpr std::size_t kBeatChartHostBytes = 12;
// A chord symbol ("hCDS", keyed by staff, measure and inci).
struct EDTChord2010 {
  uint16_t bits;   // bits 0x001F and 0x0F00 tell chords apart
  uint16_t bits2;  // bits 0x0F00 likewise
  uint8_t reserved4[16];
  uint16_t position;  // EDU in the measure
  uint16_t root;      // bits 0-4 the step, 8-11 the alteration
  uint16_t bass;
  uint8_t reserved26[4];
};
static_assert(sizeof(EDTChord2010) == 30);
static_assert(offsetof(EDTChord2010, position) == 20);
static_assert(offsetof(EDTChord2010, root) == 22);
static_assert(offsetof(EDTChord2010, bass) == 24);
// A measure text ("tmtd", keyed by staff, measure and inci): the text block that holds its text.
struct EDTMeasureText {
  uint16_t textBlock;
  uint8_t reserved2[8];
};
static_assert(sizeof(EDTMeasureText) == 10);
// A staff style applied to a staff over a range ("yS\x02O", keyed by the staff and an inci; the host
// renumbers the incis of a staff when one is deleted).
struct EDTStaffStyleAssign {
  uint16_t style;
  uint8_t reserved2[10];
  int16_t startMeasure;
  int32_t startPosition;
  int16_t endMeasure;
  int32_t endPosition;  // kStyleToMeasureEnd: to the end of the measure
};
static_assert(sizeof(EDTStaffStyleAssign) == 24);
static_assert(offsetof(EDTStaffStyleAssign, startMeasure) == 12);
static_assert(offsetof(EDTStaffStyleAssign, startPosition) == 14);
static_assert(offsetof(EDTStaffStyleAssign, endMeasure) == 18);
static_assert(offsetof(EDTStaffStyleAssign, endPosition) == 20);
constexpr int32_t kStyleToMeasureEnd = 0x7FFFFFFF;

// Expressions. A marking category ("CMOS", keyed by the category number) as the host assembles it for
// reading from its raw record ("CM\x03O") and its name (a chain of UTF-16 units, "nmto"); the raw record
// holds the composite's type, fonts, positions, flags and staff list. A definition names its category in the
// low 14 bits of its category word.
struct KivCategoryFont {
  uint16_t font;
  uint16_t size;
  uint16_t effects;
};
struct EDTMarkingCategory2012 {
  uint16_t word0;
  char16_t name[128];  // terminated
  uint16_t type;
  KivCategoryFont fonts[3];
  int16_t positions[6];  // equal to a definition's bytes 14, 12, 16, 24, 32 and 30 in this order
  uint16_t word290;
  uint16_t staffList;  // the staff list of the category's expressions, with kCategoryUsesStaffList
  uint16_t flags;
};
static_assert(sizeof(EDTMarkingCategory2012) == 296);
static_assert(offsetof(EDTMarkingCategory2012, type) == 258);
static_assert(offsetof(EDTMarkingCategory2012, fonts) == 260);
static_assert(offsetof(EDTMarkingCategory2012, positions) == 278);
static_assert(offsetof(EDTMarkingCategory2012, staffList) == 292);
static_assert(offsetof(EDTMarkingCategory2012, flags) == 294);
struct EDTMarkingCategoryRaw {
  uint16_t type;
  KivCategoryFont fonts[3];
  int16_t positions[6];
  uint16_t flags;
  uint16_t staffList;
};
static_assert(sizeof(EDTMarkingCategoryRaw) == 36);
static_assert(offsetof(EDTMarkingCategoryRaw, positions) == 20);
static_assert(offsetof(EDTMarkingCategoryRaw, flags) == 32);
constexpr uint16_t kCategoryFonts = 0x0007;      // flags: the category defines its first, second, third font
constexpr uint16_t kCategoryPositions = 0x0008;  // flags: the category defines positions
constexpr uint16_t kCategoryUsesStaffList = 0x0010;  // flags: its expressions use its staff list
constexpr uint16_t kCategoryCreated = 0x0080;        // flags: set when the category is created

// The fixed part of a text expression definition ("TDOS", keyed by the definition number): a record of
// variable length whose description (UTF-16, terminated) follows these 34 bytes.
struct EDTTextExpression2012 {
  uint16_t textBlock;  // 0: no text
  uint16_t markerValue;
  uint16_t reference;  // a document-local reference, in use with kExpressionReferenceInUse
  uint16_t word6;
  uint16_t word8;
  uint16_t flags;
  int16_t placement;       // 3: at a position in the measure; 9 and above: attached to an entry
  uint16_t justification;  // 0 left, 1 centre, 2 right
  int16_t position16;
  uint8_t reserved18[6];
  int16_t position24;
  uint16_t category;  // bits 0-13 the category, kExpressionPositionFromCategory, kExpressionFontFromCategory
  uint16_t word28;
  int16_t position30;
  int16_t position32;
};
static_assert(sizeof(EDTTextExpression2012) == 34);
static_assert(offsetof(EDTTextExpression2012, flags) == 10);
static_assert(offsetof(EDTTextExpression2012, position24) == 24);
static_assert(offsetof(EDTTextExpression2012, category) == 26);
static_assert(offsetof(EDTTextExpression2012, position32) == 32);
// A shape expression definition ("OD\x03O", keyed by the definition number): the same fixed part, with the
// shape in place of the text block.
struct EDTShapeExpression2004 {
  uint16_t shape;  // 0: no shape
  uint16_t word2;
  uint16_t reference;
  uint16_t word6;
  uint16_t word8;
  uint16_t flags;
  int16_t placement;
  uint8_t reserved14[12];
  uint16_t category;
  uint8_t reserved28[6];
};
static_assert(sizeof(EDTShapeExpression2004) == 34);
static_assert(offsetof(EDTShapeExpression2004, category) == 26);
using CurrentEDTShapeExpression = EDTShapeExpression2004;
constexpr uint16_t kExpressionEnclosure = 0x0800;       // text flags: the definition has an enclosure
constexpr uint16_t kShapeExpressionFlagged = 0x0800;    // shape flags
constexpr uint16_t kExpressionReferenceInUse = 0x2000;  // flags: the reference is in use
constexpr uint16_t kExpressionCategoryNumber = 0x3FFF;  // category word
constexpr uint16_t kExpressionPositionFromCategory = 0x4000;
constexpr uint16_t kExpressionFontFromCategory = 0x8000;

// An element of an expression staff list ("sCto" the score's staves, "pCto" the parts'): a staff, -1 the top
// or -2 the bottom staff of the region the list is applied to, 0 an empty place; chained six to a record.
using EDTStaffList = int16_t;

// An expression assignment ("YDOS", keyed by the measure and an inci): the host's record, and after it what
// the library learns from the definition and the entry it is attached to (20 bytes of its own, filled after
// each load; the host is given all 44).
struct EDTScoreExpression2009 {
  uint16_t definition;  // 0: the record is empty
  uint16_t positionLow;
  int16_t horizontalOffset;
  int16_t verticalOffset;
  int16_t staff;  // in a staff-list group also -1 (top staff) or -2 (bottom staff)
  uint16_t flags;
  int16_t group;       // records made together from one staff-list assignment; 0: none
  uint16_t staffList;  // 0: a single staff
  uint16_t positionHigh;
  uint16_t gracePosition;  // the attached grace note's place in its group, from 1
  uint8_t reserved20[4];
};
static_assert(sizeof(EDTScoreExpression2009) == 24);
static_assert(offsetof(EDTScoreExpression2009, staff) == 8);
static_assert(offsetof(EDTScoreExpression2009, group) == 12);
static_assert(offsetof(EDTScoreExpression2009, gracePosition) == 18);
struct MyExpressionAssign {
  EDTScoreExpression2009 host;
  uint16_t positionMeaningful;  // the definition's placement is 3 or 9 and above
  uint16_t entryAttached;       // placement 9 and above
  uint16_t category;
  uint16_t definitionFlag;  // text: flags & 0x0400; shape: flags & 0x4000
  uint16_t entryIsRest;
  uint16_t entryIsGrace;
  int32_t graceOffset;
  uint16_t entryLayer;  // 0xFFFF: no frame
  uint16_t entryInVoice2;
};
static_assert(sizeof(MyExpressionAssign) == 44);
static_assert(offsetof(MyExpressionAssign, positionMeaningful) == 24);
static_assert(offsetof(MyExpressionAssign, graceOffset) == 36);
static_assert(offsetof(MyExpressionAssign, entryInVoice2) == 42);
constexpr uint16_t kAssignLayer = 0x0007;  // flags: the layer + 1; 0: every layer
constexpr uint16_t kAssignScoreOnly = 0x0800;
constexpr uint16_t kAssignPartsOnly = 0x1000;
constexpr uint16_t kAssignShape = 0x2000;
constexpr uint16_t kAssignHidden = 0x4000;

#pragma pack(pop)
