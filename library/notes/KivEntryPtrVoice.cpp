// KivEntryPtr: walking from an entry along its voice in its measure, and from a grace note to its main note.
#include "library/notes/KivEntryPtr.h"

KivEntryPtr KivEntryPtr::NextInMeasureVoice() const {
  KivEntryPtr next = NextSkippingBit28(1);
  if (next.Entry() || !Entry()) return next;
  if (Flags() & kEntryVoice2) {
    // The second voice goes on in the next run, launched by the entry after this one.
    const EXENTRY* launcher = EntryRecord(static_cast<int16_t>(Index() + 1));
    const EXENTRY* first = EntryRecord(static_cast<int16_t>(Index() + 2));
    if (launcher && (launcher->flags & kEntryVoice2Launch) && first && (first->flags & kEntryVoice2))
      return EntryAt(static_cast<int16_t>(Index() + 2));
  }
  return KivEntryPtr();
}

KivEntryPtr KivEntryPtr::FindMainEntry() const {
  if (!Entry() || !(Flags() & kEntryGrace)) return *this;
  for (KivEntryPtr at = NextInMeasureVoice(); at.Entry(); at = at.NextInMeasureVoice())
    if (!(at.Flags() & kEntryGrace)) return at;
  if (Flags() & kEntryVoice2) {
    for (int16_t index = static_cast<int16_t>(Index() + 1); index < EntryCount(); ++index) {
      const EXENTRY* entry = EntryRecord(index);
      if (!(entry->flags & kEntryGrace)) return EntryAt(index);
    }
  }
  return KivEntryPtr();
}
