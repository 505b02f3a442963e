// KivEnclosure: the enclosure drawn around a text expression ("eD\x02O", keyed by the definition number), in
// use while the definition's flags have kExpressionEnclosure.
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"

class KivEnclosure : public KivEnclosureBase {
 public:
  static constexpr uint32_t kTag = KivTag("eD\2O");

  explicit KivEnclosure(int16_t definition = -1) : KivEnclosureBase(definition, 0, kTag) {}
};
