// The host's records of the document as a whole that the record wrappers carry
// (library/enigma/KivRecordWrappers.h): the part definitions, the file header, the preferences and the
// metatools. The records of the other families are in KivMeasureRecords.h, KivLayoutRecords.h and
// KivEntryRecords.h beside this file. As the library and the stand-in host see them: packed, little-endian,
// of the host's exact sizes. A record whose fields no library class reads yet is opaque bytes of its size
// (KIV_OPAQUE_HOST_RECORD); a class that reads fields names them here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/host/KivOpaqueRecord.h"

#pragma pack(push, 1)

// Records keyed by cmper1 and inci.
KIV_OPAQUE_HOST_RECORD(CurrEDTMiscPrefs, 36);
// The file header ("EHOS", number 1): three blocks, each a text and what goes with it, then the header's
// other fields. Hosts before 0x19300000 keep the texts as 8-bit text (EDTFileHeader2014, read with the
// version word 0x19200000), later ones as UTF-16.
constexpr int kFileHeaderBlocks = 3;
constexpr int kFileHeaderTextUnits = 33;
struct EDTFileHeaderBlock2014 {
  char text[kFileHeaderTextUnits];  // 8-bit, not necessarily terminated
  uint8_t rest[53];
};
struct EDTFileHeader2014 {
  EDTFileHeaderBlock2014 blocks[kFileHeaderBlocks];
  uint8_t rest[100];
};
static_assert(sizeof(EDTFileHeaderBlock2014) == 86);
static_assert(sizeof(EDTFileHeader2014) == 358);
struct EDTFileHeaderBlock {
  char16_t text[kFileHeaderTextUnits];  // UTF-16, not necessarily terminated
  uint8_t rest[53];
};
struct EDTFileHeader25_3 {
  EDTFileHeaderBlock blocks[kFileHeaderBlocks];
  uint8_t rest[100];
};
static_assert(sizeof(EDTFileHeaderBlock) == 119);
static_assert(sizeof(EDTFileHeader25_3) == 457);
// A metatool binds a key (its number) to an item of a tool: an articulation, expression, smart shape, clef,
// key signature or staff style (EDTMetatoolStandard), a time signature (EDTTimeSigMetatool) or tuplet
// settings (EDTTupletMetatool).
struct EDTMetatoolStandard {
  uint16_t item;    // the item's number (a key signature's key word, a smart shape's type)
  uint16_t detail;  // expressions: nonzero for a text expression; smart shapes: the custom line
  uint8_t reserved4[8];
};
static_assert(sizeof(EDTMetatoolStandard) == 12);
// Two time signatures of three words each: beats (or a composite numerator list, flag 0x80), beat
// duration (or a composite denominator list, flag 0x40), flags (as EDTTimeSignature).
struct EDTTimeSigMetatool {
  uint16_t signatures[2][3];
};
static_assert(sizeof(EDTTimeSigMetatool) == 12);
KIV_OPAQUE_HOST_RECORD(EDTTupletMetatool, 36);

// Which notes of each chord a staff shows in a linked part: part voicing ("DVto", keyed by the staff; the
// score and each part keep their own). The host's __XEDTVoicingDef (a name C++ reserves).
struct XEDTVoicingDef {
  uint16_t flags;  // kVoicingOn: the part shows only some notes of each chord
  int16_t note;    // which: n > 0 the n-th note from the bottom, n < 0 the -n-th from the top, 0 all
  uint8_t reserved4[8];
};
static_assert(sizeof(XEDTVoicingDef) == 12);
constexpr uint16_t kVoicingOn = 0x0004;

// The definition of the score (part 0) or of a linked part, keyed by the part id.
struct EDTPartDefinition {
  uint16_t nameTextBlock;  // text block of the part's name (read only on hosts older than 0x12050000)
  int16_t order;           // place of the part in lists of parts
  uint8_t reserved[8];     // carried unchanged
};
static_assert(sizeof(EDTPartDefinition) == 12);
static_assert(offsetof(EDTPartDefinition, order) == 2);
static_assert(offsetof(EDTPartDefinition, reserved) == 4);

// Preferences, keyed by cmper1 alone.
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
KIV_OPAQUE_HOST_RECORD(EDTLyricPrefs26_2, 76);  // the fixed part; the record is of variable length
// The multimeasure-rest preferences ("eOfp"): the shape drawn for a rest is a record of its own.
struct EDTMultimeasureRestPrefs26_2 {
  int16_t measureWidth;  // EVPU
  int16_t numberVertical;
  uint16_t shape;  // the rest's shape ("DSOS"; 0 none)
  int16_t startNumberAt;    // the smallest count whose rest shows its number
  int16_t symbolThreshold;  // rests shorter than this are drawn with symbols (flags bit 0)
  int16_t symbolSpacing;
  int16_t numberHorizontal;
  int16_t shapeStartAdjust;
  int16_t shapeEndAdjust;
  uint16_t flags;           // kMultimeasureRest... below
  uint16_t automaticUpdate;  // nonzero: the host rebuilds the rests by itself
};
static_assert(sizeof(EDTMultimeasureRestPrefs26_2) == 22);
static_assert(offsetof(EDTMultimeasureRestPrefs26_2, shape) == 4);
static_assert(offsetof(EDTMultimeasureRestPrefs26_2, flags) == 18);
// The flags of the multimeasure-rest preferences and of a rest (EDTMultimeasureRest).
constexpr uint16_t kMultimeasureRestSymbols = 0x0001;       // short rests are drawn with symbols
constexpr uint16_t kMultimeasureRestNotStretched = 0x0002;  // the shape is not stretched horizontally
KIV_OPAQUE_HOST_RECORD(EDTMusicCharsPrefs26_2, 322);
// Where the music-character preferences keep the augmentation dot's character (a 32-bit code point).
constexpr std::size_t kMusicCharsAugmentationDot = 120;
// The music-spacing preferences ("QOfp"): what the host's note spacing works from.
struct EDTMusicSpacingPrefs26_2 {
  uint8_t reserved0[2];
  uint16_t minimumWidth;  // the minimum measure width, EVPU
  uint8_t reserved4[2];
  uint16_t ledgerDistance;  // the minimum distance between ledger lines, EVPU
  uint8_t reserved8[2];
  uint8_t flags10;  // kMusicSpacingClefs
  uint8_t flags11;  // kMusicSpacingLedgerFixed
  int32_t referenceDuration;  // EDU
  int32_t referenceWidth;     // EVPU
  int32_t scaling;            // x 10000
  uint16_t timeSignatureLink;  // nonzero: the reference duration is the time signature's beat
  uint8_t reserved26[6];
  uint16_t graceNotes;  // 1: grace notes take no space
  uint8_t reserved34[4];
};
static_assert(sizeof(EDTMusicSpacingPrefs26_2) == 38);
static_assert(offsetof(EDTMusicSpacingPrefs26_2, ledgerDistance) == 6);
static_assert(offsetof(EDTMusicSpacingPrefs26_2, flags10) == 10);
static_assert(offsetof(EDTMusicSpacingPrefs26_2, referenceDuration) == 12);
static_assert(offsetof(EDTMusicSpacingPrefs26_2, timeSignatureLink) == 24);
static_assert(offsetof(EDTMusicSpacingPrefs26_2, graceNotes) == 32);
constexpr uint8_t kMusicSpacingClefs = 0x20;        // flags10: clef changes take part in the spacing
constexpr uint8_t kMusicSpacingLedgerFixed = 0x01;  // flags11: the ledger-line distance is the host's own
KIV_OPAQUE_HOST_RECORD(EDTNoteRestPrefs26_2, 90);
// One page format of the page-format preferences: the score's, or the linked parts'.
struct EDTPageFormat {
  int32_t height;
  int32_t width;
  int16_t percent;
  int16_t margins[4];          // top, left, bottom, right of right-hand (and single-sided) pages
  int16_t leftPageMargins[4];  // the same of left-hand pages
  uint8_t reserved26[10];
  uint16_t facingPages;  // 1: left and right pages have margins of their own
  uint8_t reserved38[12];
  int16_t systemScaling;  // a value scaled with the systems
  uint8_t reserved52[2];
};
static_assert(sizeof(EDTPageFormat) == 54);
static_assert(offsetof(EDTPageFormat, percent) == 8);
static_assert(offsetof(EDTPageFormat, leftPageMargins) == 18);
static_assert(offsetof(EDTPageFormat, facingPages) == 36);
static_assert(offsetof(EDTPageFormat, systemScaling) == 50);

// The page-format preferences ("aOfp"): the score's format, then the parts'.
struct EDTPageFormatPrefs26_2 {
  EDTPageFormat score;
  EDTPageFormat parts;
  uint8_t reserved108[4];
};
static_assert(sizeof(EDTPageFormatPrefs26_2) == 112);

// The smart-shape preferences ("hOfp"): four custom lines ("slOS") they name.
struct EDTSmartShapePrefs26_2 {
  uint8_t reserved0[72];
  uint16_t customLines[4];
  uint8_t reserved80[378];
};
static_assert(sizeof(EDTSmartShapePrefs26_2) == 458);
static_assert(offsetof(EDTSmartShapePrefs26_2, customLines) == 72);
KIV_OPAQUE_HOST_RECORD(EDTStaffPrefs26_2, 34);
KIV_OPAQUE_HOST_RECORD(EDTStemPrefs26_2, 1810);
KIV_OPAQUE_HOST_RECORD(EDTTextPrefs26_2, 138);
KIV_OPAQUE_HOST_RECORD(EDTTimeSignaturePrefs26_2, 28);
KIV_OPAQUE_HOST_RECORD(EDTTupletPrefs26_2, 38);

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

// The tie preferences ("tOfp"): how ties choose their direction and placement, the options a tie freezes when
// it is saved, and the default offsets of each end for each of the six placement types (0 over and 1 under,
// inner; 2 over and 3 under, outer at the note; 4 over and 5 under, outer at the stem).
struct EDTTiePlacementOffsets {
  int16_t startX;
  int16_t startY;
  int16_t endX;
  int16_t endY;
};
struct EDTTiePrefs26_2 {
  uint8_t reserved0[18];
  int16_t tieEndStartX;       // 18: the start's x of a tie drawn from its end record
  int16_t systemBreakEndX;    // 20: the end's x of a tie that goes on in the next system
  uint16_t outerPlacement;    // 22: nonzero: ties at the outer notes of a chord take an outer placement
  uint16_t breaks;            // 24: the low two bits (ties break at time and key signatures)
  uint16_t chordDirection;    // 26: how the ties of a chord choose their direction (0 to 2)
  uint16_t avoidSeconds;      // 28
  uint16_t stemsDiffer;       // 30: the direction when the tied notes' stems differ (0: over, 1: under)
  uint16_t afterSingleDot;    // 32
  uint16_t afterDots;         // 34
  uint16_t beforeAccidental;  // 36
  uint8_t reserved38[4];
  uint16_t heightsOwn;        // 42: 0: a tie's own heights and insets are marked 0x2000 beside 0x4000
  uint8_t reserved44[2];
  uint16_t tieEndsUnsized;    // 46: nonzero: a tie-end record has no length class (short, medium, long)
  uint8_t reserved48[6];
  EDTTiePlacementOffsets placement[6];  // 54
  int16_t shortLength;        // 102: a tie this long or shorter is short (EVPU)
  uint8_t reserved104[26];
  int16_t longLength;         // 130: a tie this long or longer is long (EVPU)
  uint8_t reserved132[26];
};
static_assert(sizeof(EDTTiePlacementOffsets) == 8);
static_assert(sizeof(EDTTiePrefs26_2) == 158);
static_assert(offsetof(EDTTiePrefs26_2, tieEndStartX) == 18);
static_assert(offsetof(EDTTiePrefs26_2, beforeAccidental) == 36);
static_assert(offsetof(EDTTiePrefs26_2, heightsOwn) == 42);
static_assert(offsetof(EDTTiePrefs26_2, tieEndsUnsized) == 46);
static_assert(offsetof(EDTTiePrefs26_2, placement) == 54);
static_assert(offsetof(EDTTiePrefs26_2, shortLength) == 102);
static_assert(offsetof(EDTTiePrefs26_2, longLength) == 130);

// Records keyed by cmper1 and inci.
// The document's part options ("GPfp", other-record family; cmper1 0xFFFE for the document's own).
struct EDTPartPrefs {
  uint16_t concertPitch;  // nonzero: the music is shown at concert pitch
  uint8_t reserved2[4];
  uint16_t specialPartExtractionList;  // the staff list of special part extraction
  uint8_t reserved8[4];
};
static_assert(sizeof(EDTPartPrefs) == 12);
static_assert(offsetof(EDTPartPrefs, specialPartExtractionList) == 6);

// Preferences, keyed by cmper1 alone.
// The general preferences ("pgfp", cmper1 0).
struct EDTGeneralPrefs27_3 {
  uint16_t measurementUnit;  // the host's code of the document's measurement unit
  uint8_t reserved2[28];
  uint16_t documentStamp;  // changes whenever the document changes
  uint8_t reserved32[22];
  uint16_t autoUpdateLayout;  // nonzero: the host updates the layout after every change
  uint8_t reserved56[14];
  uint16_t customZoom[3];  // the percentages of the view's custom zoom slots 1 to 3 (hosts from 0x1B300000)
};
static_assert(sizeof(EDTGeneralPrefs27_3) == 76);
static_assert(offsetof(EDTGeneralPrefs27_3, customZoom) == 70);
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

#pragma pack(pop)
