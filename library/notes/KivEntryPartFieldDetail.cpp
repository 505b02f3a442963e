/*
 * Relinks a detail whose values sit partly in the entry itself: the part's stem bits and position
 * go into the score's entry, then the part's own record is deleted. Both steps are handed to the
 * undo object.
 */
#include "library/notes/KivEntryPartFieldDetail.h"

#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivStaffView.h"

namespace {

constexpr uint32_t kPartFieldBits = kEntryStemFrozen | kEntryStemUp;

}  // namespace

uint16_t KivEntryPartFieldDetail::RelinkKept(KivRecordUndo& undo) {
  constexpr const char* kContext = "KivEntryPartFieldDetail::Relink";
  const KivEntryPtr& own = EntryPointer();
  const EXENTRY* part = own.Entry();
  if (FX_GetCurrentPartID() > 0 && part != nullptr) {
    KivRememberedView remembered;
    KivSwitchToScore();
    KivEntryPtr score(own.EntryNumber(), own.StaffId(), own.MeasureNumber(), own.DocumentId(),
                      static_cast<int16_t>(own.LayerIndex()));
    if (EXENTRY* entry = score.Entry()) {
      // Copied before the edit, since undo needs the entry as it was.
      const EXENTRY before = *entry;
      // Only the two stem bits are taken from the part; the score entry's other flags stay.
      entry->flags = (entry->flags & ~kPartFieldBits) | (part->flags & kPartFieldBits);
      entry->positionAdjust = part->positionAdjust;
      if (!score.SaveTGF()) {
        KivException::Raise(KivSaveEDataFailed(kContext, KivTGFPtr::kSaveFailureTag));
        return 0;
      }
      undo.KeepEntry(*score.Frame(), before);
    }
  }
  if (!HasFrameData()) return 1;
  if (!DeleteRecord()) {
    KivException::Raise(KivDeleteEDataFailed(kContext, Tag()));
    return 0;
  }
  KivEnigmaKey key;
  FillKey(own.EntryNumber(), key);
  // The buffer still holds the deleted record's data, which undo receives as its own copy.
  const auto* data = static_cast<const uint8_t*>(GetDataBuffer());
  undo.KeepDeleted(Tag(), key, Version(), std::vector<uint8_t>(data, data + DataSize()), -1);
  return 1;
}
