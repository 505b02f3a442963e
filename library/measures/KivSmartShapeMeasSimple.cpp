/*
 * Scans a measure's links upward from inci 0 until one names the shape or an inci doesn't load.
 */
#include "library/measures/KivSmartShapeMeasSimple.h"

uint16_t KivSmartShapeMeasSimple::LoadForShape(uint16_t shape) {
  Reset(-1);
  Reset(0);
  for (;;) {
    if (!Load()) return 0;
    if (Shape() == shape) return 1;
    const auto next = static_cast<int16_t>(Inci() + 1);
    Reset(next);
  }
}
