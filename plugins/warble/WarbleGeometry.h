// What Warble's steps share of an entry's metrics: the scale, the extents, and distances rounded as the
// settings keep them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "library/notes/KivEntryMetrics.h"

namespace warble {

// The metrics' scale (ten-thousandths) as a factor; 1 when the host gives none.
inline double ScaleOf(const KivEntryMetrics& metrics) {
  return metrics.Scale() > 0 ? metrics.Scale() / 10000.0 : 1.0;
}

// A scaled distance brought back to EVPU at a scale factor, rounded half away from zero.
inline int64_t Unscaled(double distance, double scale) {
  return static_cast<int64_t>(std::round(distance / scale));
}

// A scaled distance brought back to EVPU at the metrics' scale.
inline int64_t Unscaled(double distance, const KivEntryMetrics& metrics) {
  return Unscaled(distance, ScaleOf(metrics));
}

inline int16_t Clamp16(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// An entry's left and right extents: its noteheads, its stem side and its outer edges.
inline void Extents(const KivEntryMetrics& metrics, int32_t* left, int32_t* right) {
  const EEntryMetricsHeader& h = metrics.Record().header;
  *left = std::min({h.heads.left, h.stem.left, h.left});
  *right = std::max({h.heads.right, h.stem.right, h.right});
}

}  // namespace warble
