// Whether a staff holds music in a measure: a question of the measure that reads the measure's frames and,
// under part voicing, where the host drew their notes.
#include "library/base/KivFx.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivPartVoicing.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/notes/KivTGFPtr.h"

bool KivMeas::StaffHasMusic(int16_t staff) const {
  const auto measure = static_cast<int16_t>(Cmper1());
  KivGfhold holder(staff, measure, 0);
  if (!holder.Load()) return false;
  if (!StaffUsesPartVoicing(static_cast<uint16_t>(staff))) return holder.HasAnyFrame();
  for (int16_t layer = 0; layer < holder.LayerCount(); ++layer) {
    if (holder.LayerFrame(layer) == 0) continue;
    const KivTGFPtr frame(static_cast<uint16_t>(staff), static_cast<uint16_t>(measure),
                          static_cast<uint16_t>(layer));
    bool notes = false;
    for (int16_t i = 0; i < frame.EntryCount(); ++i) {
      if (!(frame.EntryRecord(i)->flags & kEntryNote)) continue;
      notes = true;
      // The notes the part shows of the entry (none when the host drew nothing of it).
      const KivEntryMetrics metrics(frame.EntryAt(i), KivEntryMetrics::kQuiet);
      if (metrics.IsLoaded() && metrics.NoteCount() > 0) return true;
    }
    if (!notes && frame.EntryCount() > 0) return true;
  }
  return false;
}
