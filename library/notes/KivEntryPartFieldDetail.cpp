#include "library/notes/KivEntryPartFieldDetail.h"

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivStaffView.h"

namespace {

constexpr uint32_t kPartFieldBits = kEntryStemFrozen | kEntryStemUp;

}  // namespace

uint16_t KivEntryPartFieldDetail::Relink() {
  const KivEntryPtr& own = EntryPointer();
  const EXENTRY* part = own.Entry();
  // The score's fields as they were, to put back when the part's record can't be deleted.
  bool written = false;
  uint32_t flags = 0;
  int16_t adjust = 0;
  auto writeScore = [&](bool back) -> uint16_t {
    KivRememberedView remembered;
    KivSwitchToScore();
    KivEntryPtr score(own.EntryNumber(), own.StaffId(), own.MeasureNumber(), own.DocumentId(),
                      static_cast<int16_t>(own.LayerIndex()));
    EXENTRY* entry = score.Entry();
    if (entry == nullptr) return 1;
    if (!back) {
      flags = entry->flags;
      adjust = entry->positionAdjust;
    }
    const uint32_t bits = back ? flags : part->flags;
    entry->flags = (entry->flags & ~kPartFieldBits) | (bits & kPartFieldBits);
    entry->positionAdjust = back ? adjust : part->positionAdjust;
    if (!score.SaveTGF()) {
      KivException::Raise(KivSaveEDataFailed("KivEntryPartFieldDetail::Relink", KivTGFPtr::kSaveFailureTag));
      return 0;
    }
    written = !back;
    return 1;
  };
  if (FX_GetCurrentPartID() > 0 && part != nullptr && !writeScore(false)) return 0;
  if (!DeleteRecord()) {
    KivException::Raise(KivDeleteEDataFailed("KivEntryPartFieldDetail::Relink", Tag()));
    if (written) writeScore(true);
    return 0;
  }
  return 1;
}
