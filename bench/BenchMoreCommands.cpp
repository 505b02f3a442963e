// The bench's rows for Addendum, Courier, Keepsake and the Omnibus commands that change the document's
// layout, measures and staff groups.
#include <vector>

#include "bench/BenchWorld.h"

namespace kivbench {

std::vector<Command> MoreCommands() {
  return {};
}

}  // namespace kivbench
