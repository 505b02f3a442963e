// KivSmartShapeAssignSimple: a smart shape's mark on an entry ("xEde"; presence bit 0x20 of the entry's
// second flag word).
#pragma once

#include <cstdint>

#include "library/entries/KivEntryRecordWrappers.h"

class KivSmartShapeAssignSimple : public KivSmartShapeAssignBase {
 public:
  explicit KivSmartShapeAssignSimple(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = -1)
      : KivSmartShapeAssignBase(entry, inci) {}

  // A mark at inci 0 under the tag in use (none when that is not the mark's tag).
  uint16_t HasAnyRecord() override;
};
