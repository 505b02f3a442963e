// Where source music may go in a destination frame, voice by voice (BraidLayerMerge.h): the runs of one
// voice's destination rests (and the time after a destination whose first voice ends early), the source
// entries of that voice that fill such a run exactly, and whether they may move there.
#include <algorithm>
#include <cstdint>

#include "plugins/braid/BraidLayerMerge.h"

namespace braid {
namespace {

constexpr uint32_t kLyricMarkTag = KivTag("xLde");

// A position on the measure's time line (the region's) on the frame's staff's time line.
int32_t StaffTime(const KivTGFPtr& frame, int32_t position) {
  return KivScaleElapsed(position, frame.StaffMeasureDuration(), frame.GlobalMeasureDuration());
}

// Where a frame's first voice ends: the end of its last entry (0 without one).
int64_t FirstVoiceEnd(const KivTGFPtr& frame) {
  int64_t end = 0;
  for (int16_t i = 0; i < frame.EntryCount(); ++i) {
    const EXENTRY& entry = *frame.EntryRecord(i);
    if (VoiceOf(entry) == 1) end = std::max<int64_t>(end, int64_t{entry.elapsed} + entry.actualDuration);
  }
  return end;
}

// Whether an entry of a frame may be part of a run of rests. A rest that carries an articulation or a
// smart shape does not: the user put it there. A shape that starts on a lyric syllable marks its entries
// under "xLde", which sets no flag of the entry: a rest's records are asked for one (last, only of a rest
// that may join).
bool JoinsRun(const KivTGFPtr& frame, int16_t index, const KivRegion& region) {
  const EXENTRY& entry = *frame.EntryRecord(index);
  if ((entry.flags & kEntryArticulations) || (entry.flags2 & kEntry2SmartShapeMarks)) return false;
  if (IsNoteEntry(entry) || LaunchesVoice(entry) ||
      !IsInside(region, frame.MeasureNumber(), frame.GlobalTime(entry.elapsed)))
    return false;
  return !frame.EntryAt(index).LoadEntryDetail(kLyricMarkTag, 0, nullptr, 0, kKivInterfaceVersion);
}

// The span of time an entry takes (a grace note a moment at its time).
bool Overlap(const EXENTRY& a, const EXENTRY& b) {
  const int64_t aEnd = int64_t{a.elapsed} + std::max(uint32_t{a.actualDuration}, uint32_t{1});
  const int64_t bEnd = int64_t{b.elapsed} + std::max(uint32_t{b.actualDuration}, uint32_t{1});
  return a.elapsed < bEnd && b.elapsed < aEnd;
}

}  // namespace

bool FindRestRun(const KivTGFPtr& destination, const KivTGFPtr& source, const KivRegion& region, bool onStaff,
                 int16_t start, RestRun* run) {
  *run = RestRun{};
  if (!onStaff) return false;
  const int16_t entries = destination.EntryCount();
  bool found = false;
  for (int16_t i = std::max<int16_t>(start, 0); i < entries; ++i) {
    const EXENTRY& entry = *destination.EntryRecord(i);
    const bool joins = JoinsRun(destination, i, region);
    if (found && (!joins || VoiceOf(entry) != run->voice)) return true;
    if (!joins) continue;
    if (!found) *run = RestRun{i, 0, static_cast<int32_t>(entry.elapsed), 0, VoiceOf(entry)};
    found = true;
    run->count = static_cast<int16_t>(i - run->first + 1);
    run->length += static_cast<int32_t>(entry.actualDuration);
  }
  if (found && run->voice != 1) return true;
  // The time after the destination's first voice, up to where the source's ends (no further than the
  // measure, and the region in its last measure), counts from the end of that voice's last entry when that
  // lies in the region: source music before the region's start never moves.
  const uint16_t measure = destination.MeasureNumber();
  int64_t limit = std::min<int64_t>(FirstVoiceEnd(source), destination.StaffMeasureDuration());
  if (measure == region.endMeas && region.endPos != KivRegion::kToMeasureEnd)
    limit = std::min<int64_t>(limit, int64_t{StaffTime(destination, region.endPos)} + 1);
  const int64_t end = FirstVoiceEnd(destination);
  const int32_t regionStart = measure == region.startMeas ? StaffTime(destination, region.startPos) : 0;
  if (end < regionStart || limit <= end || (found && run->time + run->length != end)) return found;
  if (!found) *run = RestRun{entries, 0, static_cast<int32_t>(end), 0, 1};
  run->length += static_cast<int32_t>(limit - end);
  return true;
}

bool FindSourceRun(const KivTGFPtr& source, const RestRun& run, SourceRun* found) {
  *found = SourceRun{};
  if (run.length <= 0) return false;
  const int64_t start = run.time;
  const int64_t end = start + run.length;
  const int16_t entries = source.EntryCount();
  int16_t first = -1;
  int64_t reached = -1;  // where the entries from the first on end
  for (int16_t i = 0; i < entries; ++i) {
    const EXENTRY& entry = *source.EntryRecord(i);
    const int voice = VoiceOf(entry);
    const int64_t at = entry.elapsed;
    if (first < 0) {
      if (voice != run.voice) continue;
      if (at > start && run.voice == 1)
        return false;  // no entry of the first voice starts at the run's start
      if (at != start) continue;
      first = i;
    } else if (run.voice == 2 && voice != 2) {
      break;  // the second voice's run of entries ends
    } else if (voice == run.voice) {
      if (at == end) {
        found->first = first;
        found->count = static_cast<int16_t>(i - first);
        return found->count > 0;
      }
      if (at > end) return false;  // an entry reaches past the run's end
    }
    if (voice == run.voice) reached = at + entry.actualDuration;
  }
  if (first < 0 || reached != end) return false;
  int16_t last = entries;
  if (run.voice == 2)
    for (last = first; last < entries && VoiceOf(*source.EntryRecord(last)) == 2;) ++last;
  found->first = first;
  found->count = static_cast<int16_t>(last - first);
  return found->count > 0;
}

bool MayFill(const KivTGFPtr& destination, const RestRun& run, const KivTGFPtr& source,
             const SourceRun& found) {
  bool music = false;
  for (int16_t k = found.first; k < found.first + found.count; ++k) {
    const EXENTRY& entry = *source.EntryRecord(k);
    music = music || IsNoteEntry(entry);
    if (VoiceOf(entry) != 2) continue;
    // A second voice that goes along with its launcher: the destination's own second voice stays its own.
    for (int16_t i = 0; i < destination.EntryCount(); ++i) {
      if (i >= run.first && i < run.first + run.count) continue;  // the rests it replaces
      const EXENTRY& own = *destination.EntryRecord(i);
      if (VoiceOf(own) == 2 && Overlap(own, entry)) return false;
    }
  }
  return music;
}

}  // namespace braid
