#include "library/enigma/KivDoc.h"

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivFx.h"

int32_t KivDoc::GetMeasureDuration(uint16_t measure, uint16_t staff) const {
  KivCurrentDocument current(document_);
  return FX_GetMeasureDuration(measure, staff);
}

uint16_t KivDoc::LastMeasure() const {
  KivCurrentDocument current(document_);
  uint64_t unused = 0;
  EREGION selection{};
  EREGION whole{};
  FX_GetCurERegions(&unused, &selection, &whole);
  return whole.endMeas;
}
