// What the ties test plug-in (kivtest_ties) shares with its tests: its items.
#pragma once

#include <cstdint>

namespace kivtest {

enum TieItem : uint16_t { kReadTies = 0, kNudgeTies = 1, kResetTies = 2, kTieItems = 3 };

// How far Nudge moves each end of a tie (EVPU, up).
constexpr int16_t kTieNudge = 4;

}  // namespace kivtest
