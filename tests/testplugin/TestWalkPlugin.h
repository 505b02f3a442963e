// What the walk test plug-in (kivtest_walk) shares with its tests: its items and its configuration.
#pragma once

#include <cstdint>

namespace kivtest {

enum WalkItem : uint16_t { kFrames = 0, kEntries = 1, kNotes = 2, kEachEntry = 3, kBounds = 4, kWalkItems = 5 };

// "VLCF500" in the section "Kiv Test Walk".
struct WalkConfig {
  uint16_t stopEntry = 0;       // the entry at which the walk stops (0: none; frames: the one it begins)
  uint16_t unmarked = 0;        // change frames without marking them modified
  uint16_t skipAfterEntry = 0;  // the entry after which the entry walk resumes one entry later
  uint16_t touchMeasure = 0;    // each visit also adds 1 to its measure's width
};

constexpr char kWalkConfigSection[] = "Software\\VLM\\Finale Plugin Prefs\\Kiv Test Walk";
constexpr char kWalkConfigValue[] = "VLCF500";

}  // namespace kivtest
