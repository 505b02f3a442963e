// The lines of a staff as Hiatus places numbers by them. Steps count half staff spaces (12 EVPU) from the
// standard top line (step 0), upwards positive. A staff with a line pattern (word 14 bit 0) has a line at
// step 2·(16 − b) for each bit b (1 to 15) of word 14 and at step −2·b for each bit b (0 to 15) of word 16;
// another staff has n lines (word 16) at steps 0, −2, ..., 2 − 2n.
#pragma once

#include <cstdint>

#include "library/measures/KivStaff.h"

class HiatusStaffLines {
 public:
  explicit HiatusStaffLines(const KivStaff& staff) {
    const EDTStaffSpec2014& r = staff.Record();
    pattern_ = (r.lineFlags & 0x0001) != 0;
    upper_ = r.lineFlags;
    lower_ = r.lines;
    reference_ = static_cast<int8_t>(r.restPositions[1]) + 2;
  }

  bool HasPattern() const { return pattern_; }
  bool HasLines() const { return pattern_ ? ((upper_ & 0xFFFE) != 0 || lower_ != 0) : lower_ != 0; }
  // The highest line's step (0 without lines).
  int32_t Top() const {
    if (!HasLines()) return 0;
    if (!pattern_) return 0;
    for (int32_t b = 1; b <= 15; ++b)
      if (upper_ & (1u << b)) return 2 * (16 - b);
    for (int32_t b = 0; b <= 15; ++b)
      if (lower_ & (1u << b)) return -2 * b;
    return 0;
  }
  // The lowest line's step (0 without lines).
  int32_t Bottom() const {
    if (!HasLines()) return 0;
    if (!pattern_) return 2 - 2 * int32_t{lower_};
    for (int32_t b = 15; b >= 0; --b)
      if (lower_ & (1u << b)) return -2 * b;
    for (int32_t b = 15; b >= 1; --b)
      if (upper_ & (1u << b)) return 2 * (16 - b);
    return 0;
  }
  // The reference step: the signed high byte of the word at 24, plus 2.
  int32_t Reference() const { return reference_; }
  // A five-line staff, or a pattern with the same top and bottom line.
  bool IsStandard() const { return Top() == 0 && Bottom() == -8; }

 private:
  bool pattern_ = false;
  uint16_t upper_ = 0;
  uint16_t lower_ = 0;
  int32_t reference_ = 0;
};
