// KivNotePtr: an entry pointer (KivEntryPtr) and the index of one note of that entry; the note index is -1
// when the entry has no such note.
#pragma once

#include <cstdint>

#include "library/entries/KivEntryPtr.h"

class KivNotePtr : public KivEntryPtr {
 public:
  // A note of an entry of a frame of the current document (not owned; no frame for a negative entry index).
  KivNotePtr(int16_t noteIndex, int16_t entryIndex, EXTGF2005a* frame);

  int16_t NoteIndex() const { return noteIndex_; }
  // The note record; none without one.
  EXNOTE* Note() const;

 private:
  int16_t noteIndex_ = -1;
  [[maybe_unused]] uint16_t reserved_ = 0;
};
