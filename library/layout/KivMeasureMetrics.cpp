/*
 * Takes one staff measure's metrics from the host and gives them back, and works out from two such
 * records where an item sits midway between two staves.
 */
#include "library/layout/KivMeasureMetrics.h"

#include <algorithm>
#include <cmath>

#include "library/base/KivFx.h"

uint16_t KivMeasureMetrics::Load(uint16_t mode) {
  Free();
  const uint16_t answer = FX_GetMeasureMetrics(staff_, measure_, &record_, mode);
  if (!answer) return 0;
  // Set before the zero test, because Free hands the record back to the host only while this is
  // set.
  loaded_ = 1;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record_);
  if (std::all_of(bytes, bytes + sizeof record_, [](uint8_t b) { return b == 0; })) {
    Free();
    return 0;
  }
  return answer;
}

void KivMeasureMetrics::Free() {
  if (!loaded_) return;
  FX_FreeMeasureMetrics(&record_);
  loaded_ = 0;
}

int32_t StaffGapOffset(const EMeasureMetrics2014& upper, const EMeasureMetrics2014& lower) {
  const double divisor = static_cast<double>(upper.staffScale) * lower.systemScale;
  if (divisor == 0) return 0;
  const double top = static_cast<double>(lower.staffTop) *
                     (static_cast<double>(upper.systemScale) * lower.staffScale) / divisor;
  const int64_t scaled = std::llround(top);
  // With equal scales, an upper staff from 1000 down to 900 and a lower top at 700 give -100 - 200
  // / 2 = -200.
  const int64_t offset =
      -(int64_t{upper.staffTop} - upper.staffBottom) - (int64_t{upper.staffBottom} - scaled) / 2;
  return static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX));
}
