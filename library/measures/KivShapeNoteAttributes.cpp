#include "library/measures/KivShapeNoteAttributes.h"

#include "library/base/KivErrors.h"

uint16_t KivShapeNoteAttributes::Create() {
  if (Cmper1() == 0xFFFF) {
    KivException::Raise(KivCreateEDataFailed("KivShapeNotesBase<EDTShapeNoteAttributes>::Create", Tag()));
    return 0;
  }
  // The host keeps the record for every valid id: it is saved; a refused save leaves the wrapper unloaded,
  // as a failed create does.
  SetLoaded(1);
  if (Save()) return 1;
  SetLoaded(0);
  return 0;
}
