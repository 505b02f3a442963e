// What the dialog test plug-in (kivtest_dialogs) shares with its tests: its items and the configuration of
// its options plug-in.
#pragma once

#include <cstdint>

namespace kivtest {

enum DialogItem : uint16_t {
  kQuestion = 0,
  kConfirmation = 1,
  kMessage = 2,
  kRememberedAnswer = 3,
  kOptions = 4,
  kMonitor = 5,
  kFindExpression = 6,
  kScope = 7,
  kAskAgain = 8,
  kOddQuestion = 9,
  kRewriteSavedSettings = 10,
  kFirstSavedSetting = 11,  // and beyond: the saved settings of the options plug-in
};

// The options plug-in's configuration: "VLCF300" in the section "Kiv Test Options"; without one the box is
// ticked, the first radio button chosen, the distance 144 and the first entry of the combo box chosen.
struct OptionsConfig {
  uint16_t box = 0;
  uint16_t radio = 0;
  int32_t distance = 0;  // EVPU
  uint16_t choice = 0;   // 1-based entry of the combo box
  uint16_t reserved = 0;
};

constexpr char kOptionsSection[] = "Kiv Test Options";
constexpr char kOptionsValue[] = "VLCF300";

}  // namespace kivtest
