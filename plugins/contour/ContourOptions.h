// Contour's options: nine 16-bit fields (18 bytes), stored as the plug-in's current settings and in its
// saved settings.
#pragma once

#include <cstdint>

struct ContourOptions {
  uint16_t size = 18;            // always 18
  uint16_t keepAngle = 1;        // keep the vertical angle when matching offsets ("Maintain Vertical Angle")
  uint16_t applyBeat = 0;        // carry beat positions and horizontal offsets to other entries
  uint16_t applyBeatTo = 1;      // which entries: 1 all in the list, 2 all of the same type
  uint16_t matchVertical = 0;    // carry relative vertical offsets to other entries
  uint16_t matchVerticalTo = 1;  // which entries (as applyBeatTo)
  uint16_t beatAttached = 1;     // list the shapes attached to measures
  uint16_t noteAttached = 1;     // list the shapes attached to notes
  uint16_t ends = 0;             // which ends take the carried values: 0 both, 1 the start, 2 the end
};
static_assert(sizeof(ContourOptions) == 18);
