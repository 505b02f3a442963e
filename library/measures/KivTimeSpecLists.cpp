// The composite lists that a time specification names.
#include "library/measures/KivAltTimeSig.h"

uint16_t TimeSpecListsLoad(const EDTTimeSpec& spec) {
  if (spec.flags & kMeasureCompositeDuration) {
    // On a composite side the field holds a list id, not a duration. A specification with no
    // composite side loads nothing and answers 1.
    KivTimeAltDenominator denominator(spec.beatDuration);
    if (!denominator.Load()) return 0;
  }
  if (spec.flags & kMeasureCompositeBeats) {
    KivTimeAltNumerator numerator(spec.beats);
    if (!numerator.Load()) return 0;
  }
  return 1;
}

uint16_t TimeSpecDeleteLists(EDTTimeSpec& spec) {
  uint16_t result = 1;
  if (spec.flags & kMeasureCompositeBeats) {
    KivTimeAltNumerator numerator(spec.beats);
    // A list that doesn't load counts as gone and its id is cleared. A refused delete keeps the
    // id, but the denominator is still tried.
    if (!numerator.Load() || numerator.Delete())
      spec.beats = 0;
    else
      result = 0;
  }
  if (spec.flags & kMeasureCompositeDuration) {
    KivTimeAltDenominator denominator(spec.beatDuration);
    if (!denominator.Load() || denominator.Delete())
      spec.beatDuration = 0;
    else
      result = 0;
  }
  return result;
}
