// Where source music may go in a destination frame: the runs of destination rests (and the time after a
// destination that ends early) and the source entries that fill such a run exactly.
#include <algorithm>

#include "library/entries/KivTGFPtr.h"
#include "plugins/braid/Braid.h"

namespace {

constexpr int32_t kNoRun = 0xFFFF;

// A position on the measure's time line (the region's) on the frame's staff's time line.
int32_t StaffTime(const KivTGFPtr& frame, int32_t position) {
  return KivScaleElapsed(position, frame.StaffMeasureDuration(), frame.GlobalMeasureDuration());
}

}  // namespace

bool Braid::ComputeEntryPlacement(const KivTGFPtr& destination, const KivTGFPtr& source, int32_t start,
                                  int32_t* first, int32_t* count, int32_t* total) const {
  *first = kNoRun;
  *count = 0;
  *total = 0;
  const KivRegion& region = walkRegion_;
  const uint16_t measure = destination.MeasureNumber();
  // The times compared here are the staff's: the frames' own, and the region's put on the staff's time line.
  int32_t limit = source.Duration();
  if (measure == region.endMeas && region.endPos != KivRegion::kToMeasureEnd)
    limit = std::min(limit, StaffTime(destination, region.endPos) + 1);
  const int16_t entries = destination.EntryCount();
  int64_t time = 0;
  if (start >= entries)
    time = destination.Duration();
  else if (start >= 0)
    time = destination.EntryRecord(static_cast<int16_t>(start))->elapsed;
  const uint16_t slot = CellSlot();
  const bool onStaff = slot > 0 && slot >= std::min(region.startSlot, region.endSlot) &&
                       slot <= std::max(region.startSlot, region.endSlot);
  bool found = false;
  for (int16_t i = static_cast<int16_t>(std::max(start, 0)); i < entries; ++i) {
    const EXENTRY* entry = destination.EntryRecord(i);
    time += entry->actualDuration;
    if (!onStaff) continue;
    const int32_t at = destination.GlobalTime(entry->elapsed);
    if (measure < region.startMeas || measure > region.endMeas ||
        (measure == region.startMeas && at < region.startPos) || (measure == region.endMeas && at > region.endPos))
      continue;
    if (!(entry->flags & kEntryNote) && !(entry->flags & kEntryVoice2Launch)) {
      if (!found) *first = i;
      found = true;
      *count = i - *first + 1;
      *total += static_cast<int32_t>(entry->actualDuration);
    } else if (found) {
      return true;
    }
  }
  // The time after the destination's last entry up to the source's end (or the region's): a run of its own
  // at the end. It counts from that last entry's end, and only when that lies in the region: source music
  // before the region's start never moves.
  const int32_t regionStart = measure == region.startMeas ? StaffTime(destination, region.startPos) : 0;
  if (time >= regionStart && limit - time > 0) {
    *total += static_cast<int32_t>(limit - time);
    if (!found) *first = entries;
    found = true;
  }
  return found;
}

bool Braid::FindSourceRun(const KivTGFPtr& source, int32_t time, int32_t length, int32_t* first, int32_t* count) {
  *first = -1;
  *count = 0;
  if (length <= 0) return false;
  const int64_t end = int64_t{time} + length;
  bool reachesEnd = false;
  const int16_t entries = source.EntryCount();
  for (int16_t i = 0; i < entries; ++i) {
    const EXENTRY* entry = source.EntryRecord(i);
    const int64_t at = entry->elapsed;
    if (at == time && *first < 0) *first = i;
    if (at > time && *first < 0) return false;  // no source entry starts at the run's start
    if (at == end) {
      if (*first < 0) return false;
      *count = i - *first;
      return *count > 0;
    }
    if (at > end) return false;  // a source entry reaches past the run's end
    if (at + entry->actualDuration == end) reachesEnd = true;
  }
  if (!reachesEnd || *first < 0) return false;
  *count = entries - *first;
  return *count > 0;
}
