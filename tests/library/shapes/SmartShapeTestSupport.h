// Smart-shape records for the tests, written as a shape's type, its staff and its two ends.
#pragma once

#include <cstdint>

#include "library/host/KivEntryRecords.h"

namespace kivtest {

// A shape attached to measures: its ends at positions (EDU, the staff's own time).
inline EDTSmartShape MeasureShape(int16_t type, int16_t staff, int16_t firstMeasure, uint32_t start,
                                  int16_t lastMeasure, uint32_t end) {
  EDTSmartShape shape{};
  shape.type = type;
  shape.startStaff = shape.endStaff = staff;
  shape.startMeasure = firstMeasure;
  shape.start = start;
  shape.endMeasure = lastMeasure;
  shape.end = end;
  return shape;
}

// A shape attached to notes (flag bit 30): its ends on entries.
inline EDTSmartShape NoteShape(int16_t type, int16_t staff, int16_t firstMeasure, uint32_t startEntry,
                               int16_t lastMeasure, uint32_t endEntry) {
  EDTSmartShape shape = MeasureShape(type, staff, firstMeasure, startEntry, lastMeasure, endEntry);
  shape.flags = kShapeEntryAttached;
  return shape;
}

}  // namespace kivtest
