// The host's records of clefs, as the library and the stand-in host both see them: the definition of each
// clef of the document and the clef changes inside a measure. Packed, little-endian, of the host's sizes.
//
// Staff positions count steps (two per staff space) up from the staff's top line: the top line is 0, the
// middle line of a five-line staff -4, the bottom line -8.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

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

#pragma pack(pop)
