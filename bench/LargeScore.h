// Large generated scores for the benchmarks: every staff has music in every measure of 4/4, in one or two
// layers, in a rotation of textures: eighths, chords, tuplets, ties, rests and a second voice. The model
// has no expressions or smart shapes yet; they join the rotation when it does. Or, for the commands that
// work on five-beat bars, every measure in 5/4 holding a lone whole note in each layer.
#pragma once

#include <cstdint>

#include "standin/host/Host.h"

namespace kivbench {

struct LargeScoreSize {
  int staves = 30;
  int measures = 800;
  int layers = 2;  // 1 or 2
  // Every measure in 5/4 with a lone whole note in each layer (the bars that Omnibus's Fill 5-Beat Bars
  // rewrites) instead of the rotation of textures.
  bool fiveBeatBars = false;
};

// Makes the score as a new document of the host (current afterwards).
standin::Document& BuildLargeScore(standin::Host& host, const LargeScoreSize& size);

// The number of frames (staff, measure, layer cells with music) in a range of measures of such a score.
int64_t FramesIn(const LargeScoreSize& size, int measures);

}  // namespace kivbench
