// The host's records of entries and of what stands on them, as the record wrappers of the notes, regions,
// shapes and expressions families carry them (library/notes/KivEntryRecordWrappers.h and its neighbours):
// the records attached to an entry or to one note of it, articulation definitions, smart shapes and custom
// lines, bookmarks, percussion note definitions, lyrics and fonts. Packed, little-endian, of the host's exact sizes (see KivEnigmaRecords.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/host/KivOpaqueRecord.h"

#pragma pack(push, 1)

// Records keyed by cmper1 and inci.
// One note of a percussion map ("iDOS", keyed by the map number and an inci per note).
struct EDTPercussionNoteDef2012 {
  uint16_t code;          // the code that notes give (EDTPercNoteCode)
  int16_t staffPosition;  // where the note is drawn: its staff position is this value - 10
  uint8_t reserved4[16];
};
static_assert(sizeof(EDTPercussionNoteDef2012) == 20);

// A bookmark ("KBOS", keyed by its number; the same record without its name under 0x4F02424B). Its name
// is a raw text ("mbxt") of the number at offset 6.
struct EDTBookmark2012 {
  uint16_t namesMeasure;  // nonzero: the bookmark names a measure; 0: a page
  uint8_t reserved2[4];
  uint16_t nameText;
  uint8_t reserved8[4];
  uint16_t measureOrPage;
  int16_t staffOrLeft;  // a measure's staff, or the horizontal place on a page
  int16_t listOrTop;    // a measure's staff list, or the distance from the top of a page
  uint16_t placeFlags;  // bit 0: the staff (or left) is given; bit 1: the list (or top) is given
  uint8_t reserved20[4];
};
static_assert(sizeof(EDTBookmark2012) == 24);
static_assert(offsetof(EDTBookmark2012, nameText) == 6);
static_assert(offsetof(EDTBookmark2012, measureOrPage) == 12);
static_assert(offsetof(EDTBookmark2012, placeFlags) == 18);

// Records keyed by cmper1, cmper2 and inci.
// A lyric syllable on an entry: under the lyric's tag ("EvdS" verse, "HcdS" chorus, "EsdS" section) as an
// entry detail, the syllable `syllable` (from 1) of lyric text `lyric`; the rest is how it is drawn.
struct EDTLyric2011 {
  uint16_t lyric;  // the lyric text's number; 0: none
  uint16_t syllable;
  uint8_t reserved4[16];
};
static_assert(sizeof(EDTLyric2011) == 20);
static_assert(offsetof(EDTLyric2011, syllable) == 2);

// Preferences, keyed by cmper1 alone.
// A font as the host describes it ("fdfp" preferences, a font of a text or a category): the font number, the
// size in points and the effects (kFontEffect...).
struct EEnigmaFont {
  uint16_t font;
  uint16_t size;
  uint16_t effects;
};
static_assert(sizeof(EEnigmaFont) == 6);
constexpr uint16_t kFontEffectBold = 0x01;
constexpr uint16_t kFontEffectItalic = 0x02;
constexpr uint16_t kFontEffectUnderline = 0x04;
constexpr uint16_t kFontEffectStrikeout = 0x20;
constexpr uint16_t kFontEffectFixedSize = 0x40;  // the text does not scale with the staff

// Records attached to an entry or to one note of it, keyed by entry number and inci.
KIV_OPAQUE_HOST_RECORD(BEAMSTUB, 10);
// How far a beam reaches beyond the entry that starts its group ("EUde" up stems, "EDde" down stems).
struct EDTBeamExtension {
  int16_t left;
  int16_t right;
  uint8_t reserved4[4];
  uint16_t beams;  // 8: the beams extended; 0: none
};
static_assert(sizeof(EDTBeamExtension) == 10);
KIV_OPAQUE_HOST_RECORD(EDTAlter, 10);
// A custom stem ("USde" up stems, "lsde" down stems): the shape drawn as the stem.
struct EDTCustomStemMods {
  uint16_t shape;  // KivShape; 0: none
  uint8_t reserved2[8];
};
static_assert(sizeof(EDTCustomStemMods) == 10);
// A stem's changed length and place ("TSde" a stem not under a beam, "tSde" under one).
struct STHG {
  int16_t upStem;
  int16_t downStem;
  uint8_t reserved4[4];
  uint16_t horizontal;  // 8
};
static_assert(sizeof(STHG) == 10);
// A beam's changed slope and ends on the entry that starts its group: primary beams "HB\2E" (up stems) and
// "LB\2E" (down stems), one record; secondary beams "Hb\2E" and "Lb\2E", a record per beam, told apart by
// `secondary`. An empty record has no alteration and a negative `state`.
struct EDTBeamAltRecord {
  int16_t alterations[4];
  uint16_t secondary;   // 8: which secondary beam the record is of
  uint16_t preference;  // 10: the document's beam preference the record was made under
  int16_t state;        // 12: -1 in a new record
  uint8_t reserved14[6];
};
static_assert(sizeof(EDTBeamAltRecord) == 20);
static_assert(offsetof(EDTBeamAltRecord, state) == 12);
KIV_OPAQUE_HOST_RECORD(EDTEntryPartFieldDetail, 10);
KIV_OPAQUE_HOST_RECORD(EDTLyricEntryInfo, 10);
KIV_OPAQUE_HOST_RECORD(EDTSecondaryBeamBreak, 10);
// A tuplet that starts on an entry ("PT\3E", inci 0 for the first): `number` x `unit` EDU in the time of
// `referenceNumber` x `referenceUnit` EDU.
struct EDTTuplet2005 {
  int16_t number;
  int16_t unit;
  int16_t referenceNumber;
  int16_t referenceUnit;
  uint8_t reserved8[10];
  uint16_t flags;  // how the tuplet is drawn
  uint8_t reserved20[10];
};
static_assert(sizeof(EDTTuplet2005) == 30);
static_assert(offsetof(EDTTuplet2005, referenceUnit) == 6);
static_assert(offsetof(EDTTuplet2005, flags) == 18);

// The shape of a tie at one note: its start ("sT\3E") or its end ("eT\3E"). Offsets in EVPU; each end's
// offset flags tell whether its offsets are its own (kTieOffsetAbsolute, with the placement it was made for)
// or added to the tie preferences' default for its placement.
struct EDTTieMods {
  uint16_t noteId;
  int16_t startX;
  int16_t endX;
  uint16_t options;   // kTieOptionsFrozen: the four tie options as they were when saved (bits 3, 5, 7, 9)
  uint16_t tieFlags;  // kTieDirectionFixed, with bit 0 the fixed direction (set: 2, under)
  uint8_t reserved10[2];
  int16_t startY;
  int16_t endY;
  uint16_t startOffsetFlags;
  uint16_t endOffsetFlags;
  int16_t startInset;
  int16_t startHeight;
  int16_t endInset;
  int16_t endHeight;
  uint16_t heightFlags;
};
static_assert(sizeof(EDTTieMods) == 30);
static_assert(offsetof(EDTTieMods, tieFlags) == 8);
static_assert(offsetof(EDTTieMods, startY) == 12);
static_assert(offsetof(EDTTieMods, endOffsetFlags) == 18);
static_assert(offsetof(EDTTieMods, heightFlags) == 28);
// The tie's option word: with bit 0 set, bit 1 says whether the tie takes an outer placement (else the
// preferences say); bits 2, 4, 6 and 8 mark the four options that a save freezes, and bits 3, 5, 7 and 9
// hold their values (the preferences' own when the tie was saved).
constexpr uint16_t kTieOuterPlacementSet = 0x0001;
constexpr uint16_t kTieOuterPlacement = 0x0002;
constexpr uint16_t kTieOptionsFrozen = 0x0154;
constexpr uint16_t kTieOptionAfterSingleDot = 0x0008;
constexpr uint16_t kTieOptionAfterDots = 0x0020;
constexpr uint16_t kTieOptionBreaks = 0x0080;
constexpr uint16_t kTieOptionBeforeAccidental = 0x0200;
constexpr uint16_t kTieDirectionFixed = 0x0800;
constexpr uint16_t kTieDirectionUnder = 0x0001;
// The tie is drawn without avoiding the staff lines.
constexpr uint16_t kTieNoAvoidingLines = 0x1000;
// The height flags: the tie's own heights and insets are given (with kTieHeightsOwn beside it when the tie
// preferences' word at 42 is 0).
constexpr uint16_t kTieHeightsGiven = 0x4000;
constexpr uint16_t kTieHeightsOwn = 0x2000;
// An end's offset flags: the offsets are its own (the low bits the placement code it was made for), and the
// direction they were made for.
constexpr uint16_t kTieOffsetAbsolute = 0x4000;
constexpr uint16_t kTieOffsetForOver = 0x2000;
constexpr uint16_t kTieOffsetForUnder = 0x1000;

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
  uint8_t reserved4[2];
  int16_t horizontalOffset;  // 6: EVPU, added to where the accidental stands
  uint8_t reserved8[4];
  uint16_t font;
  uint8_t reserved14[4];
  uint16_t flags;  // bit 0: the accidental uses its own font
};
static_assert(sizeof(EDTAccidentalMods2012) == 20);
static_assert(offsetof(EDTAccidentalMods2012, horizontalOffset) == 6);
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
  int16_t horizontalOffset;  // 2: EVPU, added to where the first dot stands
  uint8_t reserved4[2];
  int16_t spacing;  // 6: EVPU, added to the space between the dots
  uint8_t reserved8[2];
};
static_assert(sizeof(EDTDotMods) == 10);
static_assert(offsetof(EDTDotMods, horizontalOffset) == 2);
static_assert(offsetof(EDTDotMods, spacing) == 6);

// Custom line definitions ("slOS") name their cap shapes and five texts; articulation definitions name
// their characters, fonts and shapes; an articulation on an entry names its definition.
// A custom line definition: its line style and parameters, two end caps (kind 2: the value's low 16 bits
// are a shape number) and five texts (raw texts "ssxt"; 0 none).
struct EDTCustomLineDefinition2012 {
  uint16_t lineStyle;     // 0, 1 or 2 (a line drawn with a character of the font at offset 6)
  uint8_t style2[4];      // style 0: the u16 at 2; style 1: the u32 at 2; style 2: the bytes 2 to 5
  uint16_t font;          // style 1: compared as a value; style 2: a font number
  uint8_t style8[2];      // style 2
  uint32_t style10;       // style 2
  uint16_t style14;       // style 2
  uint16_t startCapKind;  // kCapShape: the start cap is a shape
  uint16_t endCapKind;
  uint32_t startCapValue;
  uint32_t endCapValue;
  uint16_t word28;
  uint16_t texts[5];
  uint8_t parameters40[30];  // compared byte for byte
  uint8_t reserved70[2];
};
constexpr uint16_t kCapShape = 2;
constexpr uint16_t kLineStyleCharacter = 2;

// An articulation definition: how the mark looks in its main and its flipped position (a character of a
// font, or a shape when the flag bit says so) and how it is placed.
struct EDTArticulationDefinition25_6 {
  uint32_t mainChar;
  uint16_t mainFont;
  uint16_t word6;
  uint16_t word8;
  uint16_t word10;  // compared in every comparison
  uint32_t flippedChar;
  uint16_t flippedFont;
  uint16_t word18;
  uint16_t word20;
  uint16_t word22;
  uint16_t flags;  // kArticulationMainShape, kArticulationFlippedShape; the low three bits always compared
  uint16_t word26;
  uint16_t word28;
  uint16_t word30;
  uint16_t word32;
  uint16_t mainShape;
  uint16_t flippedShape;
  uint16_t word38;
  uint16_t word40;
  uint16_t word42;
  uint16_t word44;
  uint16_t word46;
  uint16_t word48;
  uint8_t reserved50[10];
};
constexpr uint16_t kArticulationMainShape = 0x2;
constexpr uint16_t kArticulationFlippedShape = 0x4;

// An articulation on an entry (one record per articulation, numbered by inci).
struct EDTArticulation25_6 {
  uint16_t definition;  // the articulation definition; 0: none
  int16_t horizontalOffset;
  uint8_t placement4[2];
  int16_t verticalOffset;
  int16_t verticalExtent;
  uint8_t flags;  // bit 0: a higher staff's mark stands for this one
  uint8_t placement11;
  uint16_t ownWord;  // kept by each record for itself: copies never overwrite it
};

static_assert(sizeof(EDTCustomLineDefinition2012) == 72);
static_assert(offsetof(EDTCustomLineDefinition2012, font) == 6);
static_assert(offsetof(EDTCustomLineDefinition2012, style10) == 10);
static_assert(offsetof(EDTCustomLineDefinition2012, startCapKind) == 16);
static_assert(offsetof(EDTCustomLineDefinition2012, startCapValue) == 20);
static_assert(offsetof(EDTCustomLineDefinition2012, word28) == 28);
static_assert(offsetof(EDTCustomLineDefinition2012, texts) == 30);
static_assert(offsetof(EDTCustomLineDefinition2012, parameters40) == 40);
static_assert(sizeof(EDTArticulationDefinition25_6) == 60);
static_assert(offsetof(EDTArticulationDefinition25_6, flippedChar) == 12);
static_assert(offsetof(EDTArticulationDefinition25_6, flippedFont) == 16);
static_assert(offsetof(EDTArticulationDefinition25_6, flags) == 24);
static_assert(offsetof(EDTArticulationDefinition25_6, mainShape) == 34);
static_assert(offsetof(EDTArticulationDefinition25_6, flippedShape) == 36);
static_assert(offsetof(EDTArticulationDefinition25_6, word48) == 48);
static_assert(sizeof(EDTArticulation25_6) == 14);
static_assert(offsetof(EDTArticulation25_6, verticalOffset) == 6);
static_assert(offsetof(EDTArticulation25_6, flags) == 10);
static_assert(offsetof(EDTArticulation25_6, ownWord) == 12);

// Smart shapes. One place where an end (or a piece) of a drawn smart shape was moved: its offsets and a
// flag word (kShapeAdjust... bits, the low bits an attachment code).
struct EDTSmartShapeAdjust {
  int16_t x;
  int16_t y;
  uint16_t flags;
};
constexpr uint16_t kShapeAdjustInUse = 0x4000;
constexpr uint16_t kShapeAdjustAbove = 0x0200;  // made for a shape of direction 1
constexpr uint16_t kShapeAdjustBelow = 0x0100;  // made for a shape of direction 2
constexpr uint16_t kShapeAdjustDirections = kShapeAdjustAbove | kShapeAdjustBelow;

// A smart shape (0x4F085378, keyed by its number): its type, its two ends (a staff, a measure, and an entry
// number or a position in EDU of the staff's own time) with their adjustments, the adjustments of its
// pieces at system breaks, and a custom line it is drawn with.
struct EDTSmartShape {
  int16_t type;
  uint32_t flags;  // kShapeEntryAttached... bits
  int16_t startStaff;
  int16_t startMeasure;
  uint32_t start;                   // 10: an entry number, or a position in EDU
  EDTSmartShapeAdjust startAdjust;  // 14
  uint8_t reserved20[10];
  // 30: the end of the first piece of a shape that crosses systems (its y relative to the start's)
  EDTSmartShapeAdjust startBreak;
  int16_t endStaff;               // 36
  int16_t endMeasure;             // 38
  uint32_t end;                   // 40
  EDTSmartShapeAdjust endAdjust;  // 44
  uint8_t reserved50[10];
  // 60: the start of the last piece of a shape that crosses systems (its y relative to the end's)
  EDTSmartShapeAdjust endBreak;
  uint8_t reserved66[10];
  uint16_t startAttach;  // 76: which note of the start entry the shape is attached to (0: the entry)
  uint16_t endAttach;    // 78: the same at the end
  uint16_t customLine;   // 80: the custom line definition (0: none)
  uint8_t reserved82[10];
};
// Either bit makes a shape entry-attached: its ends name entries, not positions.
constexpr uint32_t kShapeEntryAttached = 0x40000000;
constexpr uint32_t kShapeEntryAttachedOther = 0x10000000;

// The adjustments of one middle piece of a smart shape (0x44034378, keyed by the shape's number and the
// centre shape's number, which the host gives).
struct EDTCenterShape {
  EDTSmartShapeAdjust startAdjust;
  EDTSmartShapeAdjust endAdjust;  // 6
  uint8_t reserved12[18];
};

// A smart shape's mark on one of its entries ("xEde"; on a lyric syllable "xLde").
struct EDTSmartShapeEntMark {
  uint16_t shape;
  uint8_t reserved2[8];
};

static_assert(sizeof(EDTSmartShapeAdjust) == 6);
static_assert(sizeof(EDTSmartShape) == 92);
static_assert(offsetof(EDTSmartShape, flags) == 2);
static_assert(offsetof(EDTSmartShape, startStaff) == 6);
static_assert(offsetof(EDTSmartShape, start) == 10);
static_assert(offsetof(EDTSmartShape, startAdjust) == 14);
static_assert(offsetof(EDTSmartShape, startBreak) == 30);
static_assert(offsetof(EDTSmartShape, endStaff) == 36);
static_assert(offsetof(EDTSmartShape, end) == 40);
static_assert(offsetof(EDTSmartShape, endAdjust) == 44);
static_assert(offsetof(EDTSmartShape, endBreak) == 60);
static_assert(offsetof(EDTSmartShape, startAttach) == 76);
static_assert(offsetof(EDTSmartShape, customLine) == 80);
static_assert(sizeof(EDTCenterShape) == 30);
static_assert(offsetof(EDTCenterShape, endAdjust) == 6);
static_assert(sizeof(EDTSmartShapeEntMark) == 10);

#pragma pack(pop)
