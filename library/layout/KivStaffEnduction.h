// KivStaffEnduction: the size of a staff in a staff system or staff list ("PLtd", cmper1 the system or list,
// cmper2 the staff): its first word, the percentage.
#pragma once

#include <cstdint>

#include "library/layout/KivLayoutRecordWrappers.h"

class KivStaffEnduction : public KivStaffEnductionBase {
 public:
  KivStaffEnduction(uint16_t list, uint16_t staff)
      : KivStaffEnductionBase(static_cast<int16_t>(list), static_cast<int16_t>(staff), 0) {}
  uint16_t Percent() const { return Record().percent; }
  void SetPercent(uint16_t percent) { Record().percent = percent; }
};
