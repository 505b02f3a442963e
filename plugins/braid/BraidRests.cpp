// Phases 2 and 3 of the merge (BraidLayerMerge.h): rests for a partly selected measure whose destination is
// empty, and the runs of destination rests filled with the source music that fits them exactly.
#include <algorithm>
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/copy/KivEntryDetailsCopy.h"
#include "plugins/braid/BraidLayerMerge.h"

namespace braid {
namespace {

// Whether the destination's rests over a time (the staff's) are hidden: the first rest of the run that
// covers it says; none covers it (the time after a destination that ended early): -1.
int Hidden(const std::vector<EXENTRY>& rests, uint32_t time) {
  for (const EXENTRY& rest : rests)
    if (time >= rest.elapsed && time < rest.elapsed + std::max(uint32_t{rest.actualDuration}, uint32_t{1}))
      return (rest.flags & kEntryIgnored) ? 1 : 0;
  return -1;
}

}  // namespace

// Phase 2: a partly selected measure whose destination layer is empty gets a rest for each entry of the
// source's first voice (grace notes aside), with its tuplet, so that the time outside the region keeps the
// source's rhythm. A second voice gets none: the destination's first voice alone fills the measure.
uint16_t LayerMerge::RestsForPartlySelectedMeasure(bool* reduce) {
  if (!PartlySelected() || source_.EntryCount() == 0 || destination_.EntryCount() != 0) return 1;
  std::vector<int16_t> from;
  for (int16_t k = 0; k < source_.EntryCount(); ++k) {
    const EXENTRY& entry = *source_.EntryRecord(k);
    if (VoiceOf(entry) == 1 && !IsGraceEntry(entry)) from.push_back(k);
  }
  if (from.empty()) return 1;
  const auto count = static_cast<int16_t>(from.size());
  if (!destination_.InsertEntries(0, count)) return Refused("Unable to insert an entry.");
  for (int16_t k = 0; k < count; ++k)
    destination_.EntryAt(k).MakeRest(source_.EntryRecord(from[static_cast<std::size_t>(k)])->duration,
                                     config_.hideAddedRests);
  if (!destination_.SaveKeepingFrame()) return 0;
  bool tuplets = false;
  for (int16_t k = 0; k < count; ++k) {
    KivEntryPtr rest = destination_.EntryAt(k);
    KivEntryPtr source = source_.EntryAt(from[static_cast<std::size_t>(k)]);
    if (!(source.Flags() & kEntryTupletStart)) continue;
    if (!CopyTuplet(rest, source)) return 0;
    tuplets = true;
  }
  // The tuplets put the rests in their places: the host times them when the frame is saved.
  if (tuplets && !destination_.SaveKeepingFrame()) return 0;
  *reduce = true;
  return 1;
}

// Phase 3: each run of destination rests that source music of its voice fills exactly takes that music in
// place of its rests.
uint16_t LayerMerge::FillRests(bool reduce) {
  const bool onStaff = slot_ > 0 && slot_ >= std::min(region_.startSlot, region_.endSlot) &&
                       slot_ <= std::max(region_.startSlot, region_.endSlot);
  RestRun run;
  int16_t next = 0;
  while (next <= destination_.EntryCount() &&
         FindRestRun(destination_, source_, region_, onStaff, next, &run)) {
    SourceRun found;
    int16_t taken = run.count;
    if (FindSourceRun(source_, run, &found) && MayFill(destination_, run, source_, found)) {
      if (!Fill(run, found)) return 0;
      taken = found.count;
    }
    // On past the run (past the destination's end when the run was the time after it, and nothing moved).
    next = static_cast<int16_t>(run.first + std::max<int16_t>(taken, 1));
  }
  // The source is read no more: saved as the host tidied it, not loaded again.
  if (!source_.DeleteEntriesByNumber(graces_, 0)) return 0;
  if (reduce && !destination_.ReduceEntries(0)) return 0;
  if (destination_.SaveTGF()) return 1;
  return Failed("Unable to save the destination layer's entries.");
}

// The run's rests replaced by the source entries: the music moves (Settle), a source rest among it leaves a
// rest in the destination as the destination's rests were (hidden or not), with its tuplet, and stays in the
// source as it is.
uint16_t LayerMerge::Fill(const RestRun& run, const SourceRun& found) {
  std::vector<EXENTRY> rests;
  for (int16_t i = run.first; i < run.first + run.count; ++i) {
    KivEntryPtr rest = destination_.EntryAt(i);
    const uint32_t held = rest.Flags() & DetailFlags(kReplacedRestDetails);
    if (held) {
      uint16_t deleted = 0;
      if (!ClearEntryDetails(rest, kReplacedRestDetails, &deleted, nullptr, nullptr))
        return Failed("The details of a replaced rest could not be cleared.");
      if (rest.Flags() & held) return Refused("The details of a replaced rest did not all leave it.");
    }
    rests.push_back(*destination_.EntryRecord(i));
  }
  if (run.count > 0 && !DeleteFrameEntries(destination_.Frame(), run.first, run.count))
    return Refused("Unable to delete an entry.");
  if (!destination_.InsertEntries(run.first, found.count)) return Refused("Unable to insert an entry.");
  for (int16_t k = 0; k < found.count; ++k) {
    const EXENTRY& from = *source_.EntryRecord(static_cast<int16_t>(found.first + k));
    EXENTRY& into = *destination_.EntryRecord(static_cast<int16_t>(run.first + k));
    TakeMusic(into, from);
    if (IsNoteEntry(from)) continue;
    const int hidden = Hidden(rests, from.elapsed);
    if (hidden >= 0) into.flags = hidden ? (into.flags | kEntryIgnored) : (into.flags & ~kEntryIgnored);
  }
  if (!destination_.SaveKeepingFrame()) return 0;
  for (int16_t k = 0; k < found.count; ++k) {
    KivEntryPtr into = destination_.EntryAt(static_cast<int16_t>(run.first + k));
    KivEntryPtr source = source_.EntryAt(static_cast<int16_t>(found.first + k));
    if (into.IsEmpty() || source.IsEmpty()) return Refused("A moved entry is gone.");
    if (!IsNoteEntry(*source.Entry())) {
      if ((source.Flags() & kEntryTupletStart) && !CopyTuplet(into, source)) return 0;
      continue;
    }
    // The host may have set the tie ends of the new notes on its own: they are the source's.
    const int16_t notes = std::min(NoteCount(*into.Entry()), NoteCount(*source.Entry()));
    for (int16_t n = 0; n < notes; ++n) {
      EXNOTE& note = into.Entry()->notes[n];
      note.flags = (note.flags & ~kNoteTieEnd) | (source.Entry()->notes[n].flags & kNoteTieEnd);
    }
    if (!Settle(into, source, kMovedEntryDetails, nullptr)) return 0;
  }
  return destination_.SaveKeepingFrame();
}

}  // namespace braid
