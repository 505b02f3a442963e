/*
 * Makes the wrapped document current for the length of each call, then asks the host.
 */
#include "library/enigma/KivDoc.h"

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivFx.h"
#include "library/base/KivRunCache.h"

int32_t KivDoc::GetMeasureDuration(uint16_t measure, uint16_t staff) const {
  KivCurrentDocument current(document_);
  return FX_GetMeasureDuration(measure, staff);
}

// Kept for the run from any question of the whole region (FX_GetCurERegions).
uint16_t KivDoc::LastMeasure() const {
  KivCurrentDocument current(document_);
  int32_t kept = 0;
  // The kept answer is looked up by the current document, so the switch above has to come first.
  if (KivRunCache::Answer(KivRunCache::Question::kLastMeasure, &kept, FX_GetCurrentEnigmaDocument()))
    return static_cast<uint16_t>(kept);
  uint64_t unused = 0;
  EREGION selection{};
  EREGION whole{};
  FX_GetCurERegions(&unused, &selection, &whole);
  return whole.endMeas;
}
