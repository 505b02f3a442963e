// The host's records of the layout family that its record wrappers carry
// (library/layout/KivLayoutRecordWrappers.h): staff systems, frozen systems, pages, staff enductions and
// baselines. Packed, little-endian, of the host's exact sizes (see KivEnigmaRecords.h).
#pragma once

#include <cstddef>
#include <cstdint>

// The most measures a document may have: a staff system keeps the measure after its last one in 16 bits
// (EDTStaffSystemSpec2005::endMeasure), so that measure must be a number the field holds. The plug-ins ask
// for no more, and the stand-in host makes and keeps no more.
constexpr int32_t kKivMostMeasures = 32766;

#pragma pack(push, 1)

// Records keyed by cmper1 and inci.
// A staff system ("SSOS", keyed by the system number from 1) of the score or of a linked part: the run of
// measures [firstMeasure, endMeasure) on one line of a page. Its margins are horizontal, like the page's
// that they lie within: the music of the system runs from the page's left margin plus leftMargin to the
// page's right edge (its width plus its negative right margin) plus rightMargin, which is stored negative
// too. Copies of a layout that keep the margins keep the fields at 0, 2, 4, 6 and 20; the system's own
// margins (2 and 4) are scaled with the system only when it holds its margins (kSystemHoldMargins). The
// host places the system on its page by `top` (below the page's top margin, negative: down) and `bottom`.
struct EDTStaffSystemSpec2005 {
  int16_t top;
  int16_t leftMargin;
  int16_t rightMargin;  // negative: the music's right edge lies this far inside the page's right margin
  int16_t bottom;       // the space below the system's last staff, negative
  int16_t firstMeasure;
  uint16_t flags;      // kSystemHoldMargins, kSystemHasEnduction
  int16_t endMeasure;  // one past the last measure
  uint8_t reserved14[4];
  uint16_t percent;  // the system's reduction; 100 = none
  uint16_t distance;
  uint16_t staffHeight;  // in 1/64 EVPU; 6144 is the standard staff
  uint16_t layout24;
  uint16_t layout26;
};
static_assert(sizeof(EDTStaffSystemSpec2005) == 28);
static_assert(offsetof(EDTStaffSystemSpec2005, leftMargin) == 2);
static_assert(offsetof(EDTStaffSystemSpec2005, rightMargin) == 4);
static_assert(offsetof(EDTStaffSystemSpec2005, bottom) == 6);
static_assert(offsetof(EDTStaffSystemSpec2005, firstMeasure) == 8);
static_assert(offsetof(EDTStaffSystemSpec2005, flags) == 10);
static_assert(offsetof(EDTStaffSystemSpec2005, endMeasure) == 12);
static_assert(offsetof(EDTStaffSystemSpec2005, percent) == 18);
static_assert(offsetof(EDTStaffSystemSpec2005, distance) == 20);
static_assert(offsetof(EDTStaffSystemSpec2005, staffHeight) == 22);
static_assert(offsetof(EDTStaffSystemSpec2005, layout26) == 26);
constexpr uint16_t kSystemHoldMargins = 0x0001;
constexpr uint16_t kSystemHasEnduction = 0x0400;  // a staff of the system has a staff-enduction record

// A page ("SPOS", keyed by the page number from 1) of the score or of a linked part. The margins are kept
// as the host keeps them: the top and right ones as negative offsets from the top and right edges, the left
// and bottom ones as positive distances. A page holds no system when its first system, read as a signed
// number, is 0 or less; the host writes 65535 (kPageNoSystem) for such a page.
struct EDTPageSpec {
  int32_t height;
  int32_t width;
  uint16_t firstSystem;
  uint16_t flags;      // kPageHoldMargins
  int16_t topMargin;   // negative: the top distance is its negation
  int16_t leftMargin;  // the left edge of the music
  int16_t bottomMargin;
  int16_t rightMargin;  // negative, from the page's width
  int16_t percent;      // page reduction; 100 = none
};
static_assert(sizeof(EDTPageSpec) == 22);
static_assert(offsetof(EDTPageSpec, width) == 4);
static_assert(offsetof(EDTPageSpec, firstSystem) == 8);
static_assert(offsetof(EDTPageSpec, flags) == 10);
static_assert(offsetof(EDTPageSpec, topMargin) == 12);
static_assert(offsetof(EDTPageSpec, leftMargin) == 14);
static_assert(offsetof(EDTPageSpec, bottomMargin) == 16);
static_assert(offsetof(EDTPageSpec, rightMargin) == 18);
static_assert(offsetof(EDTPageSpec, percent) == 20);
constexpr uint16_t kPageNoSystem = 0xFFFF;
constexpr uint16_t kPageHoldMargins = 0x0002;  // the page's own margins are not scaled by its percentage

// A text placed on a page or on a range of pages (tag bytes 54 70 02 4F, keyed by the stored page number
// for a text on one page, 0 for a text on a range, and an inci). Page numbers are stored in the numbering
// that the score and all linked parts share (see KivPageAttached.h).
struct EDTPageText {
  uint16_t textBlock;  // the text block's number; 0: none
  int16_t x;           // the first position pair
  int16_t y;
  uint16_t firstPage;
  int16_t lastPage;  // 0 or less: to the last page
  uint16_t flags;    // kPageTextOddPages, kPageTextEvenPages, kPageTextHidden
  int16_t x2;        // the second position pair
  int16_t y2;
  uint8_t reserved16[8];
};
static_assert(sizeof(EDTPageText) == 24);
static_assert(offsetof(EDTPageText, firstPage) == 6);
static_assert(offsetof(EDTPageText, flags) == 10);
static_assert(offsetof(EDTPageText, x2) == 12);
static_assert(offsetof(EDTPageText, y2) == 14);
constexpr uint16_t kPageTextOddPages = 0x0001;
constexpr uint16_t kPageTextEvenPages = 0x0002;
constexpr uint16_t kPageTextHidden = 0x0080;

// A frozen system ("MFto", keyed by its first measure).
struct EDTFreezeMeasures {
  int16_t endMeasure;  // one past the last measure of the frozen system
  uint16_t loadFlag;
  uint8_t reserved4[8];
};
static_assert(sizeof(EDTFreezeMeasures) == 12);

// Records keyed by cmper1, cmper2 and inci.
// The size of a staff in a staff system ("PLtd", keyed by the system number and the staff). A system
// whose staves have such records carries kSystemHasEnduction.
struct EDTStaffEnduction {
  uint16_t percent;
  uint8_t reserved2[8];
};
static_assert(sizeof(EDTStaffEnduction) == 10);

// A baseline: where the lyrics, expressions or chord symbols of a staff sit (keyed by a system and a staff,
// or for the document-wide lyric baselines by (0, 0) and an inci). The first eight bytes travel together;
// for lyric baselines the word at 4 is the lyric number.
struct EDTBaseline {
  int32_t baseline;
  uint16_t lyricNumber;
  uint16_t word6;
  uint16_t word8;
};
static_assert(sizeof(EDTBaseline) == 10);
static_assert(offsetof(EDTBaseline, lyricNumber) == 4);
static_assert(offsetof(EDTBaseline, word8) == 8);

#pragma pack(pop)
