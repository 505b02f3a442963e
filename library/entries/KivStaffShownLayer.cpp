// The first layer a view shows of a staff's music in a measure: a question of the staff that reads the
// measure's frames and, under part voicing, where the host drew their notes.
#include "library/base/KivFx.h"
#include "library/entries/KivEntryMetrics.h"
#include "library/entries/KivTGFPtr.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivPartVoicing.h"
#include "library/measures/KivStaff.h"

int16_t KivStaff::FirstShownLayer(const KivMeas& measure, uint16_t staff) {
  const auto number = static_cast<int16_t>(measure.Cmper1());
  KivGfhold holder(static_cast<int16_t>(staff), number, 0);
  if (!holder.Load()) return 0;
  const bool voiced = StaffUsesPartVoicing(staff) != 0;
  for (int16_t layer = 0; layer < holder.LayerCount(); ++layer) {
    if (holder.LayerFrame(layer) == 0 || !FX_GetShowLayer(static_cast<uint16_t>(layer))) continue;
    const KivTGFPtr frame(staff, static_cast<uint16_t>(number), static_cast<uint16_t>(layer));
    for (int16_t i = 0; i < frame.EntryCount(); ++i) {
      const EXENTRY* entry = frame.EntryRecord(i);
      if (entry->flags & kEntryIgnored) continue;
      if (voiced && (entry->flags & kEntryNote)) {
        // The notes the part shows of the entry (none when the host drew nothing of it).
        const KivEntryMetrics metrics(frame.EntryAt(i), KivEntryMetrics::kQuiet);
        if (!metrics.IsLoaded() || metrics.NoteCount() == 0) continue;
      }
      return static_cast<int16_t>(layer + 1);
    }
  }
  return 0;
}
