#include "library/framework/KivEditTimeEDU.h"

#include <algorithm>
#include <cmath>

#include "library/base/KivFx.h"
#include "library/measures/KivMeas.h"
#include "resources/KivLibraryStrings.h"

KivEditTimeEDU::KivEditTimeEDU(uint16_t controlId, uint32_t mode, uint16_t measure, uint16_t staff)
    : KivEditNumber(controlId), mode_(mode), measure_(measure), staff_(staff) {}

uint32_t KivEditTimeEDU::Mode() {
  return modeControl_ ? static_cast<uint32_t>(modeControl_->Value()) : mode_;
}

int32_t KivEditTimeEDU::GetControlValue() {
  // What the box shows as a number; none (the host can't read it): the position last stored.
  double shown = 0;
  if (!FX_GetDlgItemUser(dialog_, controlId_, 1, &shown)) return stored_;
  switch (Mode()) {
    case kEdu:
      return KivTruncateToInt32(shown);
    case kBeats: {
      const double beat = shown;
      KivMeas measure(static_cast<int16_t>(measure_), false);
      if (!measure.Load()) return stored_;
      KivTimeSig signature;
      measure.TimeSig(static_cast<int16_t>(staff_), signature);
      if (!signature.IsComposite()) return KivRoundToInt32((beat - 1.0) * signature.beatDuration);
      // The beats of a composite signature differ in length: the whole beats before the typed one, then
      // the typed fraction of its own length. A beat the signature doesn't have has no length.
      const auto whole = static_cast<int32_t>(std::clamp(std::trunc(beat), -1.0, 32767.0));
      const int32_t count = signature.BeatCount();
      const auto lengthOf = [&](int32_t n) {
        return n >= 1 && n <= count ? signature.BeatLength(static_cast<int16_t>(n)) : uint16_t{0};
      };
      int64_t edu = 0;
      for (int32_t n = 1; n < whole && n <= count; ++n) edu += lengthOf(n);
      return KivRoundToInt32(static_cast<double>(edu) + lengthOf(whole) * (beat - whole));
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
      // Without its measure the position has no beat: the box is left empty (and reads as the position
      // stored).
      KivMeas measure(static_cast<int16_t>(measure_), false);
      if (!measure.Load()) {
        FX_SetDlgString_UTF16(dialog_, controlId_, u"");
        break;
      }
      SetUserUnitsValue(measure.BeatFromPosition(edu, static_cast<int16_t>(staff_)));
      break;
    }
    default:
      break;
  }
}

bool KivEditTimeEDU::TakesTypedValue() {
  if (Mode() != kBeats) return HoldsWholeNumberInRange();
  double beat = 0;
  return Item() && FX_GetDlgItemUser(dialog_, controlId_, 1, &beat) && std::isfinite(beat);
}

uint32_t KivEditTimeEDU::RefusalStringId() const {
  return const_cast<KivEditTimeEDU*>(this)->Mode() == kBeats ? IDS_KIV_FIELD_TAKES_NUMBER
                                                              : IDS_KIV_FIELD_TAKES_WHOLE_NUMBER;
}
