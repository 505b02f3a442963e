// KivSmartShapeMeasSimple: a smart shape's link to one measure it crosses, read as a plain record ("xMto",
// keyed by the measure and an inci; the host reads it under the version word 0x09000000). A measure holds one
// link per shape that crosses it; the link names the shape and, in a measure where a middle piece of the
// shape begins a system, the centre shape that holds that piece's adjustments.
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"

class KivSmartShapeMeasSimple : public KivSmartShapeMeasSimpleBase {
 public:
  // The first link of a measure of the current document, not loaded.
  explicit KivSmartShapeMeasSimple(int16_t measure, int16_t inci = 0)
      : KivSmartShapeMeasSimpleBase(measure, inci) {}

  uint16_t Shape() const { return Record().shape; }
  void SetShape(uint16_t shape) { Record().shape = shape; }
  uint16_t CenterShape() const { return Record().centerShape; }
  void SetCenterShape(uint16_t number) { Record().centerShape = number; }

  // Finds the measure's link of a shape: reads the links from inci 0 on until one names the shape. 1 with
  // that link loaded; 0 when none does (the object is then at the inci after the last link, not loaded).
  uint16_t LoadForShape(uint16_t shape);
};
