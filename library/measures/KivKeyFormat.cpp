#include "library/measures/KivKeyFormat.h"

namespace {
constexpr uint16_t kNonstandardFrom = 0x4000;
constexpr uint16_t kStepsOfAStandardKey = 7;
constexpr uint16_t kMinorTonalCenter = 5;
}  // namespace

bool IsStandardKey(uint16_t key) {
  return key < kNonstandardFrom && (key >> 8) <= 1;
}

uint16_t KeyFormatId(uint16_t key) {
  if (IsStandardKey(key)) return 0;
  return key < kNonstandardFrom ? static_cast<uint16_t>(key >> 8) : key;
}

uint16_t KeyScaleStepCount(uint16_t key) {
  if (IsStandardKey(key)) return kStepsOfAStandardKey;
  KivKeyFormat format(KeyFormatId(key));
  if (!format.Load() || format.ScaleSteps() == 0) return kStepsOfAStandardKey;
  return format.ScaleSteps();
}

uint16_t KeyTonalCenter(uint16_t key) {
  if (IsStandardKey(key)) return (key >> 8) == 1 ? kMinorTonalCenter : 0;
  KivKeyTonalCenters centers(KeyFormatId(key));
  if (!centers.Load() || centers.ElementCount() == 0) return 0;
  return centers.Elements()[0];
}
