/*
 * Zero-fills a configuration, copies in what the store held, then sets defaults for fields beyond
 * the stored length.
 */
#include "plugins/ferry/FerryConfig.h"

#include <algorithm>
#include <cstring>

FerryConfig FerryConfigFromStored(const uint8_t* stored, std::size_t n) {
  FerryConfig config{};
  if (stored && n > 0) std::memcpy(&config, stored, std::min(n, sizeof config));
  if (n < 1) {
    config = FerryConfig{};
    config.tuplets = 1;
  }
  if (n < 23) {
    config.matchWithin = 1;
    config.matchWindow = 256;
  }
  // The field starts at byte 56, so a record of 56 bytes lacks it.
  if (n < 57 && config.crossStaff) config.noteheadRelated = 1;
  if (n < 77) config.skipEmptyMeasures = 1;
  if (n < 101) config.rebeam = 1;
  if (n < 105) config.noteSizes = config.noteheads;
  config.size = sizeof config;
  return config;
}
