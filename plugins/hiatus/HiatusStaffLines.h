// The lines of a staff as Hiatus places numbers by them (KivStaff::LineSpan): steps count half staff spaces
// (12 EVPU) from the standard top line (step 0), upwards positive.
#pragma once

#include <cstdint>

#include "library/measures/KivStaff.h"

class HiatusStaffLines {
 public:
  explicit HiatusStaffLines(const KivStaff& staff) {
    const EDTStaffSpec2014& r = staff.Record();
    pattern_ = (r.lineFlags & 0x0001) != 0;
    lines_ = KivStaff::LineSpan(r, &top_, &bottom_);
    if (!lines_) top_ = bottom_ = 0;
    reference_ = static_cast<int8_t>(r.restPositions[1]) + 2;
  }

  bool HasPattern() const { return pattern_; }
  bool HasLines() const { return lines_; }
  // The highest and the lowest line's step (0 without lines).
  int32_t Top() const { return top_; }
  int32_t Bottom() const { return bottom_; }
  // The reference step: the signed high byte of the word at 24, plus 2.
  int32_t Reference() const { return reference_; }
  // A five-line staff, or a pattern with the same top and bottom line.
  bool IsStandard() const { return top_ == 0 && bottom_ == -8; }

 private:
  bool pattern_ = false;
  bool lines_ = false;
  int32_t top_ = 0;
  int32_t bottom_ = 0;
  int32_t reference_ = 0;
};
