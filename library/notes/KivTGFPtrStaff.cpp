// The staff in effect at a place of the frame's measure.
#include "library/base/KivErrors.h"
#include "library/base/KivCurrentDocument.h"
#include "library/notes/KivTGFPtr.h"
#include "library/measures/KivStaff.h"

KivStaff KivTGFPtr::Staff(uint16_t staff, uint32_t position) const {
  if (frame_ == nullptr) {
    KivException::Raise(KivAppError("KivTGFPtr::Staff", "TGF is null."));
    return KivStaff(1);
  }
  KivCurrentDocument current(document_);
  return KivStaff(staff, static_cast<int16_t>(MeasureNumber()), position);
}

KivStaff KivTGFPtr::Staff(uint32_t position) const {
  return Staff(StaffId(), position);
}
