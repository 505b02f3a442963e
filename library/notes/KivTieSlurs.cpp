// The slurs that begin or end where a tie, or a chain of ties, begins or ends.
#include "library/base/KivCurrentDocument.h"
#include "library/notes/KivTie.h"

KivNotePtr KivTie::TiedFromNote() const {
  KivNotePtr tied;
  note_.FindTiedFromNote(tied);
  return tied;
}

uint16_t KivTie::ChaseSlur(KivNotePtr note, bool slurStart, bool forward, uint32_t acceptFlag, uint16_t chase,
                           KivNotePtr& anchor) const {
  while (true) {
    const EXNOTE* record = note.Note();
    if (record != nullptr) {
      const uint16_t hit = slurStart ? note.SlurStartsHere() : note.SlurEndsHere();
      if (hit && (acceptFlag == 0 || (record->flags & acceptFlag))) {
        anchor = note;
        return 1;
      }
    }
    if (!chase || record == nullptr) return 0;
    // On along the chain: forward from a note a tie starts on, backward from one a tie ends on.
    KivNotePtr next;
    if (forward) {
      if (!(record->flags & kNoteTieStart)) return 0;
      note.FindTiedToNote(next, searchOtherStaff_);
    } else {
      if (!(record->flags & kNoteTieEnd)) return 0;
      note.FindTiedFromNote(next);
    }
    note = next;
  }
}

uint16_t KivTie::FindSlurStart(uint16_t chase, uint16_t atOtherEnd, KivNotePtr& anchor) {
  KivCurrentDocument current(note_.DocumentId());
  if (!atOtherEnd) {
    if (tieEnd_ && !chase) return 0;
    return ChaseSlur(tieEnd_ ? TiedFromNote() : note_, true, false, 0, chase, anchor);
  }
  return ChaseSlur(tieEnd_ ? note_ : TiedToNote(), true, true, kNoteTieEnd, chase, anchor);
}

uint16_t KivTie::FindSlurEnd(uint16_t chase, uint16_t atOtherEnd, KivNotePtr& anchor) {
  KivCurrentDocument current(note_.DocumentId());
  if (!atOtherEnd) return ChaseSlur(tieEnd_ ? note_ : TiedToNote(), false, true, 0, chase, anchor);
  if (tieEnd_ && !chase) return 0;
  return ChaseSlur(tieEnd_ ? TiedFromNote() : note_, false, false, kNoteTieStart, chase, anchor);
}
