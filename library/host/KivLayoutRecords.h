// The host's records of the layout family that its record wrappers carry
// (library/layout/KivLayoutRecordWrappers.h): staff systems, frozen systems, pages, staff enductions and
// baselines. Packed, little-endian, of the host's exact sizes (see KivEnigmaRecords.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/host/KivOpaqueRecord.h"

#pragma pack(push, 1)

// Records keyed by cmper1 and inci.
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

// A page ("SPOS", keyed by the page number from 1). The height is kept twice: the page walks read it at 4,
// the bookmark hit test at 0.
struct EDTPageSpec {
  int32_t heightAgain;
  int32_t height;
  uint16_t firstSystem;  // 65535: the page holds no system
  uint16_t flags;        // 0x0002: the margins are not scaled by the page percentage
  uint8_t reserved12[2];
  int16_t topMargin;
  uint8_t reserved16[2];
  int16_t bottomMargin;  // negative, from the page height
  int16_t percent;
};
static_assert(sizeof(EDTPageSpec) == 22);
static_assert(offsetof(EDTPageSpec, height) == 4);
static_assert(offsetof(EDTPageSpec, firstSystem) == 8);
static_assert(offsetof(EDTPageSpec, topMargin) == 14);
static_assert(offsetof(EDTPageSpec, bottomMargin) == 18);
static_assert(offsetof(EDTPageSpec, percent) == 20);
constexpr uint16_t kPageNoSystem = 0xFFFF;

// A frozen system ("MFto", keyed by its first measure).
struct EDTFreezeMeasures {
  int16_t endMeasure;  // one past the last measure of the frozen system
  uint16_t loadFlag;
  uint8_t reserved4[8];
};
static_assert(sizeof(EDTFreezeMeasures) == 12);

// Records keyed by cmper1, cmper2 and inci.
KIV_OPAQUE_HOST_RECORD(EDTStaffEnduction, 10);
KIV_OPAQUE_HOST_RECORD(EDTBaseline, 10);

#pragma pack(pop)
