/*
 * Hands the stem flags and position adjustment that a part has for an entry back to the score's
 * entry, then deletes the part's record.
 */
#include "library/entries/KivEntryPartFieldDetail.h"

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivStaffView.h"

namespace {

constexpr uint32_t kPartFieldBits = kEntryStemFrozen | kEntryStemUp;

}  // namespace

uint16_t KivEntryPartFieldDetail::Relink() {
  const KivEntryPtr& own = EntryPointer();
  const EXENTRY* part = own.Entry();
  // In the score, or without an entry, nothing is copied and only the deletion follows.
  if (FX_GetCurrentPartID() > 0 && part != nullptr) {
    KivRememberedView remembered;
    KivSwitchToScore();
    KivEntryPtr score(own.EntryNumber(), own.StaffId(), own.MeasureNumber(), own.DocumentId(),
                      static_cast<int16_t>(own.LayerIndex()));
    if (EXENTRY* entry = score.Entry()) {
      // Only the stem bits are replaced; the score entry's other flags stay.
      entry->flags = (entry->flags & ~kPartFieldBits) | (part->flags & kPartFieldBits);
      entry->positionAdjust = part->positionAdjust;
      const uint16_t saved = score.SaveTGF();
      // The deletion below has to run in the part's view again, not in the score's.
      remembered.Restore();
      if (!saved) {
        KivException::Raise(
            KivSaveEDataFailed("KivEntryPartFieldDetail::Relink", KivTGFPtr::kSaveFailureTag));
        // Leaving before the deletion keeps the part's record when the score could not take its
        // values.
        return 0;
      }
    }
  }
  if (!DeleteRecord()) {
    KivException::Raise(KivDeleteEDataFailed("KivEntryPartFieldDetail::Relink", Tag()));
    return 0;
  }
  return 1;
}
