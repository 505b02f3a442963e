/*
 * Ties a note index to an entry pointer; the constructor checks the index, so Note can use it
 * directly.
 */
#include "library/entries/KivNotePtr.h"

namespace {

KivEntryPtr EntryOf(int16_t entryIndex, EXTGF2005a* frame) {
  if (entryIndex < 0) return KivEntryPtr();
  return KivEntryPtr(entryIndex, KivTGFPtr(frame, 0));
}

}  // namespace

KivNotePtr::KivNotePtr(int16_t noteIndex, int16_t entryIndex, EXTGF2005a* frame)
    : KivEntryPtr(EntryOf(entryIndex, frame)) {
  const EXENTRY* entry = Entry();
  // The index must be below both the entry's note count and 12; otherwise it stays -1 and Note
  // answers null.
  if (entry && noteIndex >= 0 && noteIndex < entry->noteCount && noteIndex < 12) noteIndex_ = noteIndex;
}

EXNOTE* KivNotePtr::Note() const {
  EXENTRY* entry = Entry();
  if (!entry || noteIndex_ < 0) return nullptr;
  return entry->notes + noteIndex_;
}
