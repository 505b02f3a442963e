#include "library/layout/KivMeasureMetrics.h"

#include <algorithm>

#include "library/base/KivFx.h"

uint16_t KivMeasureMetrics::Load(uint16_t mode) {
  Free();
  const uint16_t answer = FX_GetMeasureMetrics(staff_, measure_, &record_, mode);
  if (!answer) return 0;
  loaded_ = 1;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record_);
  if (std::all_of(bytes, bytes + sizeof record_, [](uint8_t b) { return b == 0; })) {
    Free();
    return 0;
  }
  return answer;
}

void KivMeasureMetrics::Free() {
  if (!loaded_) return;
  FX_FreeMeasureMetrics(&record_);
  loaded_ = 0;
}
