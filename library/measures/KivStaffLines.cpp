#include <cstdint>
#include <limits>

#include "library/measures/KivStaff.h"

namespace {
constexpr int32_t kStepEvpu = 12;
}  // namespace

bool KivStaff::LineSpan(const EDTStaffSpec2014& staff, int32_t* top, int32_t* bottom) {
  const uint16_t upper = staff.lineFlags;
  const uint16_t lower = staff.lines;
  if (!(upper & 1)) {
    const auto count = static_cast<int16_t>(lower);
    if (count <= 0) return false;
    *top = 0;
    *bottom = 2 - 2 * int32_t{count};
    return true;
  }
  if (upper < 2 && lower == 0) return false;
  // The top line: the lowest upper bit (above bit 0), else the lowest lower bit.
  bool found = false;
  for (int k = 1; k <= 15 && !found; ++k)
    if (upper & (1u << k)) {
      *top = 2 * (16 - k);
      found = true;
    }
  for (int k = 0; k <= 15 && !found; ++k)
    if (lower & (1u << k)) {
      *top = -2 * k;
      found = true;
    }
  // The bottom line: the highest lower bit, else the highest upper bit (above bit 0).
  found = false;
  for (int k = 15; k >= 0 && !found; --k)
    if (lower & (1u << k)) {
      *bottom = -2 * k;
      found = true;
    }
  for (int k = 15; k >= 1 && !found; --k)
    if (upper & (1u << k)) {
      *bottom = 2 * (16 - k);
      found = true;
    }
  return true;
}

int32_t KivStaff::DistanceOutsideStaffLines(const EDTStaffSpec2014& staff, int32_t y) {
  int32_t top = 0, bottom = 0;
  if (!LineSpan(staff, &top, &bottom))
    return y >= 0 ? std::numeric_limits<int32_t>::max() : -std::numeric_limits<int32_t>::max();
  if (y > kStepEvpu * top) return y - kStepEvpu * top;
  if (y < kStepEvpu * bottom) return y - kStepEvpu * bottom;
  return 0;
}
