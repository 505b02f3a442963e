// The composite lists that a time signature record names.
#include "library/measures/KivAltTimeSig.h"

uint16_t TimeSpecListsLoad(const EDTTimeSignature& timeSig) {
  if (timeSig.flags & kMeasureCompositeDuration) {
    KivTimeAltDenominator denominator(timeSig.beatDuration);
    if (!denominator.Load()) return 0;
  }
  if (timeSig.flags & kMeasureCompositeBeats) {
    KivTimeAltNumerator numerator(timeSig.beats);
    if (!numerator.Load()) return 0;
  }
  return 1;
}

uint16_t TimeSpecDeleteLists(EDTTimeSignature& timeSig) {
  uint16_t result = 1;
  if (timeSig.flags & kMeasureCompositeBeats) {
    KivTimeAltNumerator numerator(timeSig.beats);
    if (!numerator.Load() || numerator.Delete())
      timeSig.beats = 0;
    else
      result = 0;
  }
  if (timeSig.flags & kMeasureCompositeDuration) {
    KivTimeAltDenominator denominator(timeSig.beatDuration);
    if (!denominator.Load() || denominator.Delete())
      timeSig.beatDuration = 0;
    else
      result = 0;
  }
  return result;
}
