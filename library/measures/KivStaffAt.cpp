/*
 * Builds the host's eight-byte record key by hand and loads either the staff's own record or the
 * one in effect at a position.
 */
#include "library/measures/KivStaffAt.h"

#include <cstring>

#include "library/base/KivFx.h"
#include "library/host/KivTag.h"

namespace {
constexpr uint32_t kStaffTag = KivTag("SIOS");
constexpr uint32_t kStaffAtPositionTag = KivTag("CSOS");
constexpr uint32_t kStaffVersion = 0x12000000;
}  // namespace

bool KivStaffRecordAt(uint16_t staff, int16_t measure, uint32_t position, EDTStaffSpec2014& record) {
  record = EDTStaffSpec2014{};
  uint8_t key[8] = {};
  std::memcpy(key, &staff, 2);
  uint32_t size = sizeof record;
  if (measure < 1) return FX_LoadEData(kStaffTag, key, &record, &size, kStaffVersion) != 0;
  // Bytes 0 and 1 hold the staff, 2 and 3 the measure, 4 to 7 the position.
  std::memcpy(key + 2, &measure, 2);
  std::memcpy(key + 4, &position, 4);
  if (FX_LoadEData(kStaffAtPositionTag, key, &record, &size, kStaffVersion)) return true;
  record = EDTStaffSpec2014{};
  return false;
}
