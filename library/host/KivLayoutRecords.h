// The host's layout records as the library and the stand-in host see them: pages and the staves' sizes in
// staff systems. Packed, little-endian, of the host's exact sizes.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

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

// The size of a staff in a staff system ("PLtd", keyed by the system number and the staff). A system
// whose staves have such records carries kSystemHasEnduction.
struct EDTStaffEnduction {
  uint16_t percent;
  uint8_t reserved2[8];
};
static_assert(sizeof(EDTStaffEnduction) == 10);

#pragma pack(pop)
