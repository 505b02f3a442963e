// The clef of a staff at its measure and position.
#include "library/base/KivErrors.h"
#include "library/measures/KivClef.h"
#include "library/measures/KivClefChange.h"
#include "library/measures/KivStaff.h"

int16_t KivStaff::CurrClef(uint16_t* flags) {
  if (flags) *flags = 0;
  // Whether the staff shows at concert pitch is asked only of a staff with a clef of its transposition.
  if ((Record().transposition & kStaffTransposedClef) && !ShownAtConcertPitch())
    return Record().transpositionClef;
  KivClefChange change(StaffId(), static_cast<uint16_t>(measure_ > 0 ? measure_ : 0));
  if (!KivClef::SearchMidMeasure(change, static_cast<int32_t>(position_))) {
    KivException::Raise(KivAppError("KivStaff::CurrClef", "LoadEffectiveAt() failed to find a clef."));
    return 0;
  }
  if (flags) *flags = change.Record().flags;
  return static_cast<int16_t>(change.ClefIndex());
}
