/*
 * Walks a staff's measures backwards from a starting one and reports the latest note before a
 * given time. The walk ends at the first measure that yields a note, but only after its chosen
 * layers have been gone through, so notes at 1024 in one layer and 2048 in another give 2048.
 */
#include "library/notes/KivFrameSearch.h"

#include <algorithm>

#include "library/base/KivFx.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/notes/KivTGFPtr.h"

uint16_t FindLastEntryBefore(const KivMeas& measure, uint16_t staff, uint32_t time, int16_t layer,
                             int16_t lowestMeasure, int16_t* foundMeasure, int32_t* foundTime) {
  int16_t outMeasure = 0;
  int32_t outTime = -1;
  const auto start = static_cast<int16_t>(measure.Cmper1());
  const int16_t layers = FX_GetMaxLayers();
  const int16_t firstLayer = layer < 0 ? int16_t{0} : layer;
  const int16_t lastLayer = layer < 0 ? static_cast<int16_t>(layers - 1) : layer;
  uint16_t found = 0;
  for (int32_t m = start; !found && m >= lowestMeasure && m >= 1; --m) {
    KivGfhold holder(static_cast<int16_t>(staff), static_cast<int16_t>(m), 0);
    if (!holder.Load()) continue;
    for (int16_t l = firstLayer; l <= lastLayer; ++l) {
      if (holder.LayerFrame(l) == 0 || !FX_GetShowLayer(static_cast<uint16_t>(l))) continue;
      KivTGFPtr frame(staff, static_cast<uint16_t>(m), static_cast<uint16_t>(l));
      for (int16_t i = static_cast<int16_t>(frame.EntryCount() - 1); i >= 0; --i) {
        const EXENTRY* entry = frame.EntryRecord(i);
        if (!(entry->flags & kEntryNote)) continue;
        const int32_t at = frame.GlobalTime(entry->elapsed);
        // Both sides are widened to 64 bits because time is unsigned: compared directly, a
        // negative entry time would turn into a huge value. Earlier measures need no such test.
        if (m == start && static_cast<int64_t>(at) >= static_cast<int64_t>(time)) continue;
        outMeasure = static_cast<int16_t>(m);
        outTime = std::max(outTime, at);
        found = 1;
      }
    }
  }
  if (foundMeasure) *foundMeasure = outMeasure;
  if (foundTime) *foundTime = outTime;
  return found;
}
