#include "library/framework/KivEditTimeEDU.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivDoc.h"
#include "library/framework/KivEditDecimal.h"
#include "library/measures/KivMeas.h"
#include "resources/KivLibraryStrings.h"

KivEditTimeEDU::KivEditTimeEDU(uint16_t controlId, uint32_t mode, uint16_t measure, uint16_t staff,
                               uint16_t reach)
    : KivEditNumber(controlId, {0, INT32_MAX}), mode_(mode), measure_(measure), staff_(staff), reach_(reach) {}

uint32_t KivEditTimeEDU::Mode() {
  return modeControl_ ? static_cast<uint32_t>(modeControl_->Value()) : mode_;
}

int32_t KivEditTimeEDU::GetControlValue() {
  // What the box shows as a number; none (the host can't read it): the position last stored.
  double shown = 0;
  if (!ReadNumber(&shown)) return stored_;
  switch (Mode()) {
    case kEdu:
      return KivTruncateToInt32(shown);
    case kBeats: {
      const double beat = shown;
      KivMeas measure(static_cast<int16_t>(measure_), false);
      if (!measure.Load()) return stored_;
      KivTimeSig signature;
      measure.BeatTimeSig(static_cast<int16_t>(staff_), signature);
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

int64_t KivEditTimeEDU::LastPosition(int64_t enough) {
  KivMeas measure(static_cast<int16_t>(measure_), false);
  if (!measure.Load()) return -1;
  int64_t last = FX_GetMeasureDuration(measure_, staff_);
  if (reach_ != kCarriesOver) return last;
  const uint16_t end = KivDoc(FX_GetCurrentEnigmaDocument()).LastMeasure();
  for (uint32_t next = measure_ + 1u; next <= end && last < enough && last < INT32_MAX; ++next)
    last += std::max(FX_GetMeasureDuration(static_cast<uint16_t>(next), staff_), 0);
  return std::min<int64_t>(last, INT32_MAX);
}

bool KivEditTimeEDU::TakesTypedValue() {
  double shown = 0;
  if (!Item() || !ReadNumber(&shown) || !std::isfinite(shown)) return false;
  KivMeas measure(static_cast<int16_t>(measure_), false);
  if (!measure.Load()) return false;
  switch (Mode()) {
    case kEdu:
      return shown == std::trunc(shown) && shown >= lowest_ &&
             shown <= static_cast<double>(LastPosition(static_cast<int64_t>(std::min(shown, 1e18))));
    case kBeats: {
      if (shown < 1.0) return false;
      // Beyond its measure a beat counts on in the measure's signature: only in a field that carries over,
      // and only in a signature of equal beats (a composite one has no beats beyond its own).
      KivTimeSig signature;
      measure.BeatTimeSig(static_cast<int16_t>(staff_), signature);
      const int32_t duration = FX_GetMeasureDuration(measure_, staff_);
      if (shown > measure.BeatFromPosition(duration, static_cast<int16_t>(staff_)) &&
          (reach_ != kCarriesOver || signature.IsComposite()))
        return false;
      const int32_t edu = GetControlValue();
      return edu >= lowest_ && edu < INT32_MAX && edu <= LastPosition(edu);
    }
    default:
      return false;
  }
}

void KivEditTimeEDU::ShowRefusal(const char* name) {
  KivMeas measure(static_cast<int16_t>(measure_), false);
  const int64_t last = LastPosition();
  if (!measure.Load() || last < 0) {
    ShowAlertMessageId(dialog_, 0, IDS_KIV_FIELD_TAKES_NUMBER, name);
    return;
  }
  if (Mode() != kBeats) {
    ShowAlertMessageId(dialog_, 0, IDS_KIV_FIELD_TAKES_WHOLE_NUMBER, name, static_cast<int>(lowest_),
                       static_cast<int>(last));
    return;
  }
  const auto staff = static_cast<int16_t>(staff_);
  const std::string first = KivNumberText(measure.BeatFromPosition(lowest_, staff));
  const std::string beat = KivNumberText(measure.BeatFromPosition(static_cast<int32_t>(last), staff));
  ShowAlertMessageId(dialog_, 0, IDS_KIV_FIELD_TAKES_NUMBER_FROM, name, first.c_str(), beat.c_str());
}
