// The layers of a staff's measure as the current view shows them: the first that holds music, and whether
// the measure counts as empty for spacing under its staff styles' notation.
#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivPartVoicing.h"
#include "library/measures/KivStaff.h"
#include "library/measures/KivStaffAt.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/notes/KivTGFPtr.h"

namespace {

constexpr uint32_t kToTheEnd = 0x7FFFFFFF;  // a staff-style range that runs to the end of the measure

// A read the host refused, for a caller that asked for checked reads: a load error pending (the first wins).
void Refused(uint32_t tag) {
  if (!KivException::IsPending())
    KivException::Raise(KivLoadEDataFailed("KivStaff::CheckNotationStyleAt", tag));
}

}  // namespace

int16_t KivStaff::FirstShownLayer(const KivMeas& measure, uint16_t staff, uint16_t checked, uint16_t slot) {
  const auto number = static_cast<int16_t>(measure.Cmper1());
  KivGfhold holder(static_cast<int16_t>(staff), number, 0);
  if (!holder.Load()) {
    if (checked && holder.IsStored()) Refused(KivGfhold::kTag);
    return 0;
  }
  const bool voiced = StaffUsesPartVoicing(staff) != 0;
  for (int16_t layer = 0; layer < holder.LayerCount(); ++layer) {
    if (holder.LayerFrame(layer) == 0) continue;
    if (!FX_GetShowLayer(static_cast<uint16_t>(layer))) {
      if (checked && FX_GetShowLayer(static_cast<uint16_t>(layer))) Refused(KivGfhold::kTag);
      continue;
    }
    // Whether an entry is there is all the frame tells here: its durations are not asked.
    const KivTGFPtr frame =
        KivTGFPtr::EntriesOf(staff, static_cast<uint16_t>(number), static_cast<uint16_t>(layer), slot);
    if (checked && frame.Frame() == nullptr) {
      Refused(KivTGFPtr::kSaveFailureTag);
      return 0;
    }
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

uint16_t KivStaff::CheckNotationStyleAt(const KivMeas& measure, uint16_t staff, uint16_t checked) {
  const auto number = static_cast<int16_t>(measure.Cmper1());
  bool allSix = true;
  for (uint32_t position = 0;;) {
    // The staff's record at the position alone (its names and other dependents are not needed here).
    EDTStaffSpec2014 r{};
    if (!KivStaffRecordAt(staff, number, position, r)) {
      KivException::Raise(KivLoadEDataFailed("KivStaff::KivStaff", KivStaff::kVirtualTag));
      // The staff has a range at the measure's start and at every position the one before names.
      if (checked) {
        Refused(KivStaff::kTag);
        return 0;
      }
      break;
    }
    const uint16_t style = r.notation & kStaffNotationStyle;
    if (style == 1 || style == 3) return 0;
    if (allSix && style != 6) {
      allSix = false;
    } else if (allSix && (r.notation & kStaffOtherLayersShown)) {
      const int16_t own = static_cast<int16_t>((r.notation >> 4) & 0x0F);
      KivGfhold holder(static_cast<int16_t>(staff), number, 0);
      if (holder.Load()) {
        for (int16_t layer = 0; layer < holder.LayerCount() && allSix; ++layer)
          if (layer != own && holder.LayerFrame(layer) != 0) allSix = false;
      } else if (checked && holder.IsStored()) {
        Refused(KivGfhold::kTag);
        return 0;
      }
    }
    // The walk ends with the range that runs to the end of the measure (or one that doesn't move on).
    if (r.styleRangeEnd >= kToTheEnd || r.styleRangeEnd < position) break;
    position = r.styleRangeEnd + 1;
  }
  if (allSix) return 1;
  const bool pending = KivException::IsPending();
  const int16_t shown = FirstShownLayer(measure, staff, checked);
  if (checked && !pending && KivException::IsPending()) return 0;
  return shown == 0 ? 1 : 0;
}
