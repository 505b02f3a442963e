// The heap the benchmark program uses, counted by its own operator new and delete (the plug-in modules and
// the stand-in allocate through them too): what is live now and the most that was live since the last
// reset.
#pragma once

#include <cstdint>

namespace kivbench {

void ResetPeakHeap();
// The most bytes live since the reset, minus those live at the reset.
int64_t PeakHeapAboveReset();

}  // namespace kivbench
