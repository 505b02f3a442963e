// Rounding of scaled distances: half away from zero, held within the field's width (a factor read from
// outside input may carry a value beyond it).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

inline double KivRoundHalfAwayDouble(double value) {
  return std::trunc(value + (value >= 0 ? 0.5 : -0.5));
}

inline int16_t KivRoundTo16(double value) {
  const double rounded = KivRoundHalfAwayDouble(value);
  if (std::isnan(rounded)) return 0;
  return static_cast<int16_t>(std::clamp(rounded, double{INT16_MIN}, double{INT16_MAX}));
}

inline int32_t KivRoundTo32(double value) {
  const double rounded = KivRoundHalfAwayDouble(value);
  if (std::isnan(rounded)) return 0;
  return static_cast<int32_t>(std::clamp(rounded, double{INT32_MIN}, double{INT32_MAX}));
}
