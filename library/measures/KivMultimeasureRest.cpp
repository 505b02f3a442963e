/*
 * Keeps the threshold-exceeded flag in step with the record: the reads derive it once the base has
 * loaded, and copying attributes derives it from the source.
 */
#include "library/measures/KivMultimeasureRest.h"

#include "library/base/KivErrors.h"

void KivMultimeasureRest::DeriveThresholdExceeded() {
  // A rest from measure 5 to end measure 9 counts 4, so threshold 5 sets the flag and threshold 4
  // doesn't.
  thresholdExceeded_ = Threshold() > int32_t{EndMeasure()} - FirstMeasure() ? 1 : 0;
}

uint16_t KivMultimeasureRest::Load() {
  if (!KivMultimeasureRestBase::Load()) return 0;
  DeriveThresholdExceeded();
  return 1;
}

uint16_t KivMultimeasureRest::LoadNext() {
  if (!KivMultimeasureRestBase::LoadNext()) return 0;
  DeriveThresholdExceeded();
  return 1;
}

uint16_t KivMultimeasureRest::LoadLastCmper1(uint16_t value) {
  if (!KivMultimeasureRestBase::LoadLastCmper1(value)) return 0;
  DeriveThresholdExceeded();
  return 1;
}

void KivMultimeasureRest::Reset(int16_t inci) {
  KivMultimeasureRestBase::Reset(inci);
  targetOffset_ = 0;
}

uint16_t KivMultimeasureRest::CopyAttributes(const KivEnigmaData& other) {
  const auto* rest = KivCastOrRaise<KivMultimeasureRest>(
      other, "short __cdecl KivMultimeasureRest::CopyAttributes(const class KivEnigmaData &)",
      kKivInvalidSourceInput);
  if (rest == nullptr) return 0;
  const uint16_t end = EndMeasure();
  Record() = rest->Record();
  SetEndMeasure(end);
  // Measured against the source's own count, since this rest's kept end may give another.
  thresholdExceeded_ = rest->Threshold() > int32_t{rest->EndMeasure()} - rest->FirstMeasure() ? 1 : 0;
  return 1;
}
