// The composite lists that a time signature record names.
#include "library/measures/KivAltTimeSig.h"

#include "library/enigma/KivRecordUndo.h"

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

uint16_t TimeSpecDeleteLists(EDTTimeSignature& timeSig, KivRecordUndo& undo, const char* context) {
  if (timeSig.flags & kMeasureCompositeBeats) {
    // The wrappers are this call's own: the undo keeps the lists, not them.
    KivTimeAltNumerator numerator(timeSig.beats);
    if (!undo.DeleteChain(numerator, context, false)) return 0;
    timeSig.beats = 0;
  }
  if (timeSig.flags & kMeasureCompositeDuration) {
    KivTimeAltDenominator denominator(timeSig.beatDuration);
    if (!undo.DeleteChain(denominator, context, false)) return 0;
    timeSig.beatDuration = 0;
  }
  return 1;
}
