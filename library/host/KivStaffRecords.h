// The host's records of staff groups as the library and the stand-in host see them. Packed,
// little-endian, of the host's exact sizes.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// A bracketed or braced run of staves in one staff list over a range of measures ("GNDS", keyed by the
// staff list and the group id).
struct EDTGroupSpec {
  uint16_t firstStaff;  // top staff
  uint16_t lastStaff;   // bottom staff
  uint16_t fullName;    // text block of the full group name (0: none)
  uint16_t appearance[8];
  uint16_t abbreviatedName;  // text block of the abbreviated group name (0: none)
  uint8_t reserved24[8];
  int16_t startMeasure;
  int16_t endMeasure;  // 32767: to the end of the document
};
static_assert(sizeof(EDTGroupSpec) == 36);
static_assert(offsetof(EDTGroupSpec, fullName) == 4);
static_assert(offsetof(EDTGroupSpec, appearance) == 6);
static_assert(offsetof(EDTGroupSpec, abbreviatedName) == 22);
static_assert(offsetof(EDTGroupSpec, startMeasure) == 32);
static_assert(offsetof(EDTGroupSpec, endMeasure) == 34);
constexpr int16_t kGroupToTheEnd = 32767;

// The staves of one multi-staff instrument and its staff group ("GMto", keyed by the instrument's number).
struct EDTMultiStaffInstGroup {
  uint16_t staves[3];  // 0: none
  uint16_t group;      // the staff group (in list 0) that belongs to the instrument
  uint8_t reserved8[4];
};
static_assert(sizeof(EDTMultiStaffInstGroup) == 12);
static_assert(offsetof(EDTMultiStaffInstGroup, group) == 6);

#pragma pack(pop)
