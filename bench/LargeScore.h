// Large generated scores for the benchmarks: every staff has music in every measure of 4/4, in one or two
// layers, in a rotation of textures: eighths, chords, tuplets, ties, rests and a second voice. The model
// has no expressions or smart shapes yet; they join the rotation when it does.
#pragma once

#include <cstdint>

#include "standin/host/Host.h"

namespace kivbench {

struct LargeScoreSize {
  int staves = 30;
  int measures = 800;
  int layers = 2;  // 1 or 2
};

// Makes the score as a new document of the host (current afterwards).
standin::Document& BuildLargeScore(standin::Host& host, const LargeScoreSize& size);

// The number of frames (staff, measure, layer cells with music) in a range of measures of such a score.
int64_t FramesIn(const LargeScoreSize& size, int measures);

}  // namespace kivbench
