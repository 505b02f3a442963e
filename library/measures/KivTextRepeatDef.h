// KivTextRepeatDef: a text repeat definition of the document ("SROS", keyed by its number); a measure's text
// repeats name theirs.
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"

class KivTextRepeatDef : public KivTextRepeatDefBase {
 public:
  explicit KivTextRepeatDef(int16_t number = 0) : KivTextRepeatDefBase(number, 0) {}
};
