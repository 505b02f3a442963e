// KivMultimeasureRest: a multimeasure rest (cmper1 its first measure, inci 0), attached to its first measure
// and covering the measures up to its end measure.
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"

class KivMultimeasureRest : public KivMultimeasureRestBase {
 public:
  explicit KivMultimeasureRest(int16_t firstMeasure = 0) : KivMultimeasureRestBase(firstMeasure, 0) {}

  int16_t FirstMeasure() const { return static_cast<int16_t>(Cmper1()); }
  // The first measure after the rest.
  uint16_t EndMeasure() const { return Record().endMeasure; }
};
