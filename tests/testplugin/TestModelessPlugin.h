// What the modeless test plug-in (kivtest_modeless) shares with its tests: its items and the configurations
// of its windows, as stored in the registry.
#pragma once

#include <cstdint>

namespace kivtest {

enum ModelessItem : uint16_t { kWatcher = 0, kSecondWatcher = 1, kControls = 2 };
constexpr int16_t kModelessItemCount = 3;

// "VLCF301" in section "Watcher".
struct WatcherConfig {
  uint16_t allDocuments;
  uint16_t everyPart;
  uint16_t scoreToo;
  uint16_t closeAfter;
  uint16_t failure;  // 1 none, 2 an error, 3 an error that stops
  uint16_t unused;
};
static_assert(sizeof(WatcherConfig) == 12);

// "VLCF302" in section "Controls".
struct ControlsConfig {
  uint16_t box;    // "Keep ties", shown cleared while "Allow" is off
  uint16_t allow;  // whether "Keep ties" is enabled
  uint16_t three;  // the three-state box
  int16_t radio;   // the checked direction, from 0
  int32_t count;   // the copies, linked to "Repeat"
  int32_t number;
  int32_t time;      // EDU
  int16_t timeMode;  // 1 beats, 2 EDU
  uint16_t smaller;  // the option of the sub-dialog
  int32_t distance;  // EVPU
  int32_t efix;
  int32_t measure;
  int32_t character;  // a code point
  int32_t link;       // the link button's number
};
static_assert(sizeof(ControlsConfig) == 44);

}  // namespace kivtest
