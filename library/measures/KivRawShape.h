// KivRawShape: whether a shape of the document holds a drawing ("DSto", keyed by the shape number). The host
// keeps it beside the shape's data (KivShape); the library reads only whether its first two words are 0.
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"

class KivRawShape : public KivRawShapeBase {
 public:
  explicit KivRawShape(int16_t shape) : KivRawShapeBase(shape) {}

  // 0 when the shape exists but draws nothing.
  uint16_t HoldsDrawing() const { return Record().drawing[0] != 0 || Record().drawing[1] != 0 ? 1 : 0; }
};
