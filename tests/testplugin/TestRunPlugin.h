// What the run-sequence test plug-in (kivtest_run) shares with its tests: its items and its configuration.
#pragma once

#include <cstdint>

namespace kivtest {

enum RunItem : uint16_t {
  kStaves = 0,
  kStacks = 1,
  kWithoutLayoutUpdates = 2,
  kEverywhere = 3,
  kUndone = 4,
  kRewriteRunSavedSettings = 5,
  kFirstRunSavedSetting = 6,  // and beyond: the saved settings
};

// "VLCF400" in the section "Kiv Test Run".
struct RunConfig {
  uint16_t stopMeasure = 0;    // the measure at which the walk stops (0: none)
  uint16_t hideProgress = 0;   // hide the progress display
  uint16_t refusePrepare = 0;  // refuse to run (PrepareRun)
  uint16_t runs = 0;           // the number of runs prepared
};

constexpr char kRunConfigSection[] = "Software\\VLM\\Finale Plugin Prefs\\Kiv Test Run";
constexpr char kRunConfigValue[] = "VLCF400";

}  // namespace kivtest
