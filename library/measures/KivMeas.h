// KivMeas: the record of a measure ("SMOS", cmper1 the measure number from 1), and the host's
// display text of a measure number.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordWrappers.h"

class KivMeas : public KivMeasBase {
 public:
  // The measure of the current document; loaded when `load` is set and the measure is not -1. A measure
  // that can't be loaded leaves a load error pending (and the object not loaded).
  explicit KivMeas(int16_t measure, bool load = true);

  // Whether the measure is at or after the document's last measure (the end of the whole-document region).
  uint16_t IsLastMeasure() const;
};

// The host's display text of a measure number into a buffer of `length` units, terminated; when the host
// gives none, "#" and the number. Answers the buffer.
char16_t* MeasureNumberString(int16_t measure, char16_t* buffer, uint16_t length);
