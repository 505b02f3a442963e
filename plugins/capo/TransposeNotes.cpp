// The notes of an entry transposed (Transpose::TransposeEntryNotes).
#include <algorithm>
#include <array>

#include "library/host/KivFrameRecords.h"
#include "library/measures/KivKeyPitch.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/notes/KivEntryPtr.h"
#include "plugins/capo/Transpose.h"

namespace {

constexpr int16_t kMostNotes = 12;

}  // namespace

uint16_t Transpose::TransposeEntryNotes(KivEntryPtr& pointer, const Motion& motion, const KivKeyScale& scale,
                                        uint16_t simplify, int16_t octaves, int16_t extraAlteration,
                                        uint16_t keepOld, uint16_t nthNote, uint16_t opposite, bool voiced) {
  EXENTRY* entry = pointer.Entry();
  // A rest's placeholder note is no pitch: it stays where it is.
  if (entry == nullptr || !(entry->flags & kEntryNote)) return 0;
  const int16_t notes = std::clamp<int16_t>(entry->noteCount, 0, kMostNotes);
  // The notes considered: under part voicing those the current part shows (all when its metrics can't be
  // had).
  std::array<bool, kMostNotes> considered{};
  std::fill(considered.begin(), considered.begin() + notes, true);
  int16_t count = notes;
  if (voiced) {
    const KivEntryMetrics metrics(pointer, KivEntryMetrics::kQuiet);
    if (metrics.IsLoaded()) {
      const int16_t listed = std::clamp<int16_t>(metrics.NoteCount(), 0, kMostNotes);
      count = 0;
      for (int16_t i = 0; i < notes; ++i) {
        const uint16_t id = entry->notes[i].noteId;
        const auto* first = metrics.Record().notes;
        considered[static_cast<std::size_t>(i)] =
            std::any_of(first, first + listed, [id](const ENoteMetrics2014& note) { return note.noteId == id; });
        if (considered[static_cast<std::size_t>(i)]) ++count;
      }
    }
  }
  uint16_t flags = 0;
  // Numbered from the top: the lowest note considered is number `count`, the top one 1.
  int16_t number = count;
  for (int16_t i = 0; i < notes; ++i) {
    if (!considered[static_cast<std::size_t>(i)]) continue;
    const int16_t fromTop = number--;
    if (nthNote != 0 && (fromTop == nthNote) == (opposite != 0)) continue;
    EXNOTE& note = entry->notes[i];
    bool copied = false;
    if (keepOld && entry->noteCount < kMostNotes) {
      EXNOTE copy = note;
      copy.noteId = 0;  // the host numbers it
      entry->notes[entry->noteCount++] = copy;
      copied = true;
    }
    KivKeyPitch pitch(scale.Key(), note.displacement, note.alteration);
    const uint16_t moved = pitch.Transpose(scale, motion.mode, motion.interval, motion.alteration, simplify, octaves,
                                           extraAlteration);
    flags |= moved;
    if (moved & KivKeyPitch::kUnrepresentable) {
      if (copied) --entry->noteCount;
      continue;
    }
    note.displacement = pitch.Displacement();
    note.alteration = pitch.Alteration();
  }
  return flags;
}
