// What the test plug-in (kivtest) shares with its tests: its items.
#pragma once

#include <cstdint>

namespace kivtest {

enum TestItem : uint16_t {
  kItemCount = 0,     // shows the number of menu items that Init counted
  kStartupRuns = 1,   // shows how many times the start-up job ran
  kLibraryYes = 2,    // shows string 20001 ("Yes") of the library's table; needs a selection
  kTestItems = 22,    // items 3 to 21 do nothing
};

}  // namespace kivtest
