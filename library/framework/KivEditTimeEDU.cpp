#include "library/framework/KivEditTimeEDU.h"

#include "library/measures/KivMeas.h"

KivEditTimeEDU::KivEditTimeEDU(uint16_t controlId, uint32_t mode, uint16_t measure, uint16_t staff)
    : KivEditNumber(controlId), mode_(mode), measure_(measure), staff_(staff) {}

uint32_t KivEditTimeEDU::Mode() {
  return modeControl_ ? static_cast<uint32_t>(modeControl_->Value()) : mode_;
}

int32_t KivEditTimeEDU::GetControlValue() {
  switch (Mode()) {
    case kEdu:
      return KivEditNumber::GetControlValue();
    case kBeats: {
      const double beat = GetUserUnitsValue();
      KivMeas measure(static_cast<int16_t>(measure_), false);
      if (!measure.Load()) return 0;
      KivTimeSig signature;
      measure.TimeSig(static_cast<int16_t>(staff_), signature);
      // The beats of a composite signature differ in length; they are not known here (see
      // KivMeas::BeatFromPosition), and the box reads as the start of the measure.
      if (signature.IsComposite()) return 0;
      return KivRoundToInt32((beat - 1.0) * signature.beatDuration);
    }
    default:
      return 0;
  }
}

void KivEditTimeEDU::SetControlValue(int32_t edu) {
  switch (Mode()) {
    case kEdu:
      KivEditNumber::SetControlValue(edu);
      break;
    case kBeats: {
      KivMeas measure(static_cast<int16_t>(measure_), false);
      const double beat = measure.Load() ? measure.BeatFromPosition(edu, static_cast<int16_t>(staff_)) : 0;
      SetUserUnitsValue(beat);
      break;
    }
    default:
      break;
  }
}
