// KivNoteStaffFacts: the staff facts of a note's staff position, read once per staff measure and time.
#include "library/notes/KivNoteStaffFacts.h"

#include <utility>

#include "library/measures/KivMeas.h"
#include "library/measures/KivStaff.h"

// These are defaulted here because the header only forward-declares KivStaff, and destroying the
// unique_ptr needs the complete type.
KivNoteStaffFacts::KivNoteStaffFacts() = default;
KivNoteStaffFacts::~KivNoteStaffFacts() = default;
KivNoteStaffFacts::KivNoteStaffFacts(KivNoteStaffFacts&&) noexcept = default;
KivNoteStaffFacts& KivNoteStaffFacts::operator=(KivNoteStaffFacts&&) noexcept = default;

void KivNoteStaffFacts::Keep(const Key& key, std::unique_ptr<KivStaff> staff, int32_t middleC) {
  key_ = key;
  staff_ = std::move(staff);
  middleC_ = middleC;
  // Answers cached for the previous staff would otherwise be returned for the new one.
  concertKnown_ = false;
  keyKnown_[0] = keyKnown_[1] = false;
}

// Needs a staff from Keep first, since the pointer is dereferenced unchecked.
int16_t KivNoteStaffFacts::Concert() {
  if (!concertKnown_) {
    concert_ = staff_->ShownAtConcertPitch();
    concertKnown_ = true;
  }
  return concert_;
}

uint16_t KivNoteStaffFacts::KeySig(uint16_t concert) {
  // Slot 1 serves every nonzero argument, so the two signatures are cached independently and
  // asking for one never reads the other.
  const int at = concert ? 1 : 0;
  if (!keyKnown_[at]) {
    const KivMeas measure(static_cast<int16_t>(key_.measure));
    keySigs_[at] = measure.GetKeySig(static_cast<int16_t>(key_.shown), concert);
    keyKnown_[at] = true;
  }
  return keySigs_[at];
}
