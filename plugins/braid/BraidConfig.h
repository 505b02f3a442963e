// Braid's settings, as kept in the registry store (the "VLCF" record of its section) and in its saved
// settings: twelve bytes, six 16-bit fields.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct BraidConfig {
  static constexpr uint16_t kAllLayers = 0xFFFF;
  static constexpr uint16_t kMergeIntoTarget = 0;
  static constexpr uint16_t kReplaceInTarget = 1;

  uint16_t size;
  uint16_t sourceLayer;       // 0 = layer 1 ...; kAllLayers: every layer but the destination
  uint16_t destinationLayer;  // 0 = layer 1 ...
  uint16_t mode;              // kMergeIntoTarget or kReplaceInTarget
  uint16_t rebeam;            // 1: the merged measures are rebeamed
  uint16_t hideAddedRests;    // 1: the rests left in the source layers are hidden
};
#pragma pack(pop)
static_assert(sizeof(BraidConfig) == 12);

// The settings of a first run.
constexpr BraidConfig kBraidDefaults{sizeof(BraidConfig), BraidConfig::kAllLayers, 0, BraidConfig::kMergeIntoTarget,
                                     1, 0};
