// KivStaffOther: a measure-attached record that also names a staff (its record id); the bit that marks the
// kind lives in the staff record's flag word instead of the measure's.
//   KivStaffOtherTemplate<record, tag, staff-flag mask, version>    key staff (cmper1), inci
#pragma once

#include <cstdint>

#include "library/measures/KivMeasOther.h"

class KivStaffOther : public KivMeasOther {
 public:
  KivStaffOther(uint32_t tag, int16_t staff, int16_t inci, uint32_t version, uint16_t staffMask,
                KivRegion* region = nullptr, KivEnigmaCache* copyCache = nullptr)
      : KivMeasOther(tag, staff, inci, version, staffMask, kNoFlagWord, region, copyCache) {}
};

template <typename R, uint32_t ExTag, uint16_t Mask, uint32_t VersionWord = kKivInterfaceVersion>
class KivStaffOtherTemplate : public KivWithRecord<KivStaffOther, R> {
 public:
  static constexpr uint32_t kTag = ExTag;
  static constexpr uint32_t kVersion = VersionWord;

  explicit KivStaffOtherTemplate(int16_t staff = 0, int16_t inci = 0, KivRegion* region = nullptr,
                                 KivEnigmaCache* copyCache = nullptr)
      : KivWithRecord<KivStaffOther, R>(ExTag, staff, inci, VersionWord, Mask, region, copyCache) {
    this->Reset(inci);
  }
};
