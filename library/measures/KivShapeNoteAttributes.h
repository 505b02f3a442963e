// KivShapeNoteAttributes: the shape-note settings of a staff style that go with its four shape-note records
// (keyed by the style id and 4). The host keeps one for every style, so creating it is saving it.
#pragma once

#include <cstdint>

#include "library/host/KivTag.h"
#include "library/measures/KivMeasureRecordWrappers.h"

class KivShapeNoteAttributes : public KivShapeNoteAttributesRecord {
 public:
  static constexpr uint32_t kStyleTag = KivTag("YHtd");
  static constexpr int16_t kSecondId = 4;

  explicit KivShapeNoteAttributes(int16_t style = 0)
      : KivShapeNoteAttributesRecord(style, kSecondId, 0, kStyleTag) {}

  // Marks the record loaded and saves it; a record without a number (65535) can't be made.
  uint16_t Create() override;
};
