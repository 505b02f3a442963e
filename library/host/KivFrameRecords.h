// The host's frames of entries and its metrics records, as the library and the stand-in host both see them:
// packed, little-endian, of the host's sizes. A frame (the entries of one staff, measure and layer) and the
// metrics are host structures handed over by pointer, not records of the record calls.
//
// Metrics are in EVPU of the page, y up. An entry's rectangles, horizontal positions, widths and attachment
// points come at the staff's scale (the measure metrics' staffScale, ten-thousandths): a reader divides
// them by it; the notes' vertical positions come unscaled. The lists of attachment points are the host's:
// it takes them back with the entry metrics (FX_FreeEntryMetrics).
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// One note of an entry. The notes of an entry are stored in ascending pitch order.
struct EXNOTE {
  int16_t displacement;  // diatonic step from the tonic of the key in force (0: the tonic at middle C)
  int16_t alteration;    // chromatic alteration relative to the key signature
  uint16_t noteId;       // unique within the entry; the key of note details
  uint32_t flags;        // kNote... bits; bits 16-20 mirror the low five bits of the note id
};

// One entry (note, chord or rest) of a frame.
struct EXENTRY {
  uint32_t entryNumber;  // unique in the document; the key of every entry detail
  int16_t duration;      // note value in EDU (1024 = quarter note)
  int16_t positionAdjust;
  uint32_t flags;   // kEntry... bits
  uint16_t flags2;  // second flag word (kEntry2... bits)
  int16_t noteCount;
  EXNOTE notes[12];
  uint32_t elapsed;  // start in EDU from the start of the measure, in the staff's own time (host's)
  // The second time value (host's): the entry's actual duration in the staff's time, which differs from
  // the note value under a tuplet (0 for a grace note).
  uint32_t actualDuration;
  uint8_t reserved144[2];
};

// A frame: the entries of one staff, measure and layer. The host allocates it (FX_LoadTGF) and frees it
// (FX_FreeTGF); the entry array belongs to it.
struct EXTGF2005a {
  uint16_t list;  // the staff list it was loaded with (the first load key)
  uint16_t slot;
  uint16_t staff;
  uint16_t measure;
  uint16_t layer;  // 0-based
  uint8_t reserved10[4];
  EXENTRY* entries;  // none for an empty frame
  int16_t entryCount;
  uint8_t reserved24[2];
};

// Entry flag bits (EXENTRY::flags).
constexpr uint32_t kEntryStemUp = 0x1;
constexpr uint32_t kEntryCrossStaff = 0x40;
constexpr uint32_t kEntryBeamAlterations = 0x80;
constexpr uint32_t kEntryStemFrozen = 0x100;
constexpr uint32_t kEntrySecondaryBeamBreaks = 0x400;
constexpr uint32_t kEntryBeamBreak = 0x800;
constexpr uint32_t kEntryTieDotAlterations = 0x1000;
constexpr uint32_t kEntryBeamExtensions = 0x4000;
constexpr uint32_t kEntryIgnored = 0x8000;  // invisible
constexpr uint32_t kEntryTupletStart = 0x80000;
constexpr uint32_t kEntryLyrics = 0x100000;
constexpr uint32_t kEntryArticulations = 0x200000;
constexpr uint32_t kEntryNoteAlterations = 0x400000;
constexpr uint32_t kEntryGrace = 0x800000;
constexpr uint32_t kEntryPlaceholder = 0x1000000;  // a rest that carries one placeholder note
constexpr uint32_t kEntryVoice2 = 0x10000000;
constexpr uint32_t kEntryVoice2Launch = 0x20000000;
constexpr uint32_t kEntryNote = 0x40000000;  // a note or chord (clear: a rest)
constexpr uint32_t kEntryMadeRest = 0x80000000;  // set on an entry that a merge of layers turned into a rest
// Second flag word bits (EXENTRY::flags2).
constexpr uint16_t kEntry2SmartShapeMarks = 0x20;
constexpr uint16_t kEntry2NoLedgerExtents = 0x40;  // left out of the ledger-line extents
// Note flag bits (EXNOTE::flags).
constexpr uint32_t kNoteIdMirror = 0x001F0000;
constexpr uint32_t kNoteCrossStaff = 0x10000000;
constexpr uint32_t kNoteTieEnd = 0x20000000;
constexpr uint32_t kNoteTieStart = 0x40000000;
constexpr uint32_t kNotePlaceholder = 0x80000000;

// A rectangle of metrics, in EVPU; top is the larger vertical value.
struct EMetricsRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// A place the host drew something attached to an entry or a note (an articulation, the end of a smart
// shape), 28 bytes: the record's tag and number (an articulation: its inci; a smart shape: its number).
struct EMetricsAttachment {
  uint32_t tag;
  uint32_t number;
  uint8_t reserved8[4];
  int32_t x;  // 12, scaled as the entry's rectangles
  int32_t y;  // 16
  // 20: the end of a smart shape: a second point, where the shape leaves the end (as x and y)
  int32_t x2;
  int32_t y2;
};

// The metrics of one drawn staff measure (FX_GetMeasureMetrics), 84 bytes. Valid when viewReduction and
// staffScale are nonzero. Scales are in ten-thousandths (10000 = 100 %).
struct EMeasureMetrics2014 {
  uint16_t lineFlags;
  uint8_t reserved2[4];
  uint32_t viewReduction;  // 6
  int16_t width;           // 10: the measure's width
  uint8_t reserved12[2];
  int32_t systemScale;  // 14
  int32_t staffScale;   // 18
  uint8_t reserved22[8];
  int32_t staffBottom;  // 30: the bottom line of the staff
  int32_t staffTop;     // 34: the top line of the staff
  int32_t left;         // 38: the measure's left edge
  uint8_t reserved42[4];
  int16_t endAllowance;  // 46
  uint8_t reserved48[20];
  int32_t measureLeft;             // 68: the measure's left edge again (84-byte form only)
  EMetricsAttachment* drawnItems;  // 72: the items drawn in the measure (none from the stand-in)
  uint16_t drawnItemCount;         // 80
  uint8_t reserved82[2];
};

// The older measure metrics that come with frame metrics (FX_GetTGFEntryMetrics): the first 68 bytes of the
// 84-byte form.
struct EMeasureMetrics {
  uint8_t bytes[68];
};

// The metrics of one note of an entry in the older (frame) form, 12 bytes.
struct ENoteMetrics {
  uint16_t noteId;
  int16_t y;      // the note's vertical position, unscaled
  int32_t x;      // the notehead's left edge, scaled
  int16_t width;  // scaled
  int16_t height;
};

// The header that both entry-metrics forms share (56 bytes).
struct EEntryMetricsHeader {
  uint16_t staff;
  uint16_t measure;
  uint16_t layer;
  uint8_t reserved6[2];
  int16_t noteCount;  // 8: the notes the current view shows
  uint32_t entryNumber;
  EMetricsRect heads;  // 14: the noteheads (or the rest)
  EMetricsRect stem;   // 30: the stem side: above the heads for an up stem, below for a down stem
  uint16_t flags;      // 46
  int32_t right;       // 48
  int32_t left;        // 52
};

// The older per-entry metrics (FX_GetTGFEntryMetrics, FX_GetEntryMetrics), 200 bytes.
struct EEntryMetrics {
  EEntryMetricsHeader header;
  ENoteMetrics notes[12];
};

// The metrics of one note in the 2014 form, 24 bytes.
struct ENoteMetrics2014 {
  int32_t y;                        // 0: the note's vertical position, unscaled
  int32_t x;                        // 4: the notehead's left edge, scaled
  int16_t width;                    // 8: the notehead's width, scaled
  uint8_t accidental;               // 10: 1 when the note shows an accidental
  uint8_t attachmentCount;          // 11
  uint16_t noteId;                  // 12
  int16_t height;                   // 14
  EMetricsAttachment* attachments;  // 16: the host's, freed with the entry metrics (FX_FreeEntryMetrics)
};

// The entry metrics of the 2014 interface (FX_GetEntryMetrics2014), 368 bytes. The notes are those the
// current view shows, in pitch order.
struct EEntryMetrics2014 {
  EEntryMetricsHeader header;
  ENoteMetrics2014 notes[12];
  EMetricsAttachment* attachments;  // 344: the entry's own (its articulations), the host's like the notes'
  uint32_t attachmentCount;         // 352
  uint8_t noteIndex[12];            // 356: the entry's index of each note listed
};

#pragma pack(pop)

static_assert(sizeof(EXNOTE) == 10);
static_assert(offsetof(EXNOTE, noteId) == 4);
static_assert(offsetof(EXNOTE, flags) == 6);
static_assert(sizeof(EXENTRY) == 146);
static_assert(offsetof(EXENTRY, duration) == 4);
static_assert(offsetof(EXENTRY, flags) == 8);
static_assert(offsetof(EXENTRY, flags2) == 12);
static_assert(offsetof(EXENTRY, noteCount) == 14);
static_assert(offsetof(EXENTRY, notes) == 16);
static_assert(offsetof(EXENTRY, elapsed) == 136);
static_assert(offsetof(EXENTRY, actualDuration) == 140);
static_assert(offsetof(EXTGF2005a, slot) == 2);
static_assert(offsetof(EXTGF2005a, staff) == 4);
static_assert(offsetof(EXTGF2005a, measure) == 6);
static_assert(offsetof(EXTGF2005a, layer) == 8);
static_assert(offsetof(EXTGF2005a, entries) == 14);
static_assert(offsetof(EXTGF2005a, entryCount) == 22);
static_assert(sizeof(EXTGF2005a) == 26);
static_assert(sizeof(EMeasureMetrics2014) == 84);
static_assert(offsetof(EMeasureMetrics2014, viewReduction) == 6);
static_assert(offsetof(EMeasureMetrics2014, width) == 10);
static_assert(offsetof(EMeasureMetrics2014, systemScale) == 14);
static_assert(offsetof(EMeasureMetrics2014, staffScale) == 18);
static_assert(offsetof(EMeasureMetrics2014, staffBottom) == 30);
static_assert(offsetof(EMeasureMetrics2014, staffTop) == 34);
static_assert(offsetof(EMeasureMetrics2014, left) == 38);
static_assert(offsetof(EMeasureMetrics2014, endAllowance) == 46);
static_assert(offsetof(EMeasureMetrics2014, measureLeft) == 68);
static_assert(offsetof(EMeasureMetrics2014, drawnItems) == 72);
static_assert(offsetof(EMeasureMetrics2014, drawnItemCount) == 80);
static_assert(sizeof(EMeasureMetrics) == 68);
static_assert(sizeof(ENoteMetrics) == 12);
static_assert(offsetof(ENoteMetrics, x) == 4);
static_assert(offsetof(ENoteMetrics, width) == 8);
static_assert(sizeof(EEntryMetricsHeader) == 56);
static_assert(offsetof(EEntryMetricsHeader, noteCount) == 8);
static_assert(offsetof(EEntryMetricsHeader, heads) == 14);
static_assert(offsetof(EEntryMetricsHeader, stem) == 30);
static_assert(offsetof(EEntryMetricsHeader, flags) == 46);
static_assert(offsetof(EEntryMetricsHeader, right) == 48);
static_assert(offsetof(EEntryMetricsHeader, left) == 52);
static_assert(sizeof(EEntryMetrics) == 200);
static_assert(offsetof(EEntryMetrics, notes) == 56);
static_assert(sizeof(EMetricsAttachment) == 28);
static_assert(offsetof(EMetricsAttachment, x) == 12);
static_assert(offsetof(EMetricsAttachment, y) == 16);
static_assert(offsetof(EMetricsAttachment, x2) == 20);
static_assert(sizeof(ENoteMetrics2014) == 24);
static_assert(offsetof(ENoteMetrics2014, x) == 4);
static_assert(offsetof(ENoteMetrics2014, width) == 8);
static_assert(offsetof(ENoteMetrics2014, accidental) == 10);
static_assert(offsetof(ENoteMetrics2014, noteId) == 12);
static_assert(offsetof(ENoteMetrics2014, attachments) == 16);
static_assert(sizeof(EEntryMetrics2014) == 368);
static_assert(offsetof(EEntryMetrics2014, notes) == 56);
static_assert(offsetof(EEntryMetrics2014, attachments) == 344);
static_assert(offsetof(EEntryMetrics2014, attachmentCount) == 352);
static_assert(offsetof(EEntryMetrics2014, noteIndex) == 356);
