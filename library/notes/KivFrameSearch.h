// Searches over the frames of several measures.
#pragma once

#include <cstdint>

class KivMeas;

// The last note (on the score's time line) of a staff before a time in a measure: from the measure down to
// the lowest measure (never below 1), in one layer (a negative layer: every layer) that the host shows. An
// entry of the starting measure counts only before the time. The first measure that has such a note gives
// its number and the latest time of those notes (1); 0 when none of the measures has one (measure 0, time
// -1).
uint16_t FindLastEntryBefore(const KivMeas& measure, uint16_t staff, uint32_t time, int16_t layer,
                             int16_t lowestMeasure, int16_t* foundMeasure, int32_t* foundTime);
