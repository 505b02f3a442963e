#include "library/measures/KivShapeNoteAttributes.h"

#include "library/base/KivErrors.h"

uint16_t KivShapeNoteAttributes::Create() {
  if (Cmper1() == 0xFFFF) {
    KivException::Raise(KivCreateEDataFailed("KivShapeNotesBase<EDTShapeNoteAttributes>::Create", Tag()));
    return 0;
  }
  SetLoaded(1);
  return Save();
}
