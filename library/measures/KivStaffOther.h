// KivStaffOther: a measure-attached record that also names a staff (its record id); the bit that marks the
// kind lives in the staff record's flag word (offset 10) instead of the measure's, and the item's staff is
// its record id.
//   KivStaffOtherTemplate<record, tag, staff-flag mask, version>    key staff (cmper1), inci
#pragma once

#include <cstdint>

#include "library/measures/KivMeasOther.h"

class KivStaffOther : public KivMeasOther {
 public:
  KivStaffOther(uint32_t tag, int16_t staff, int16_t inci, uint32_t version, uint16_t staffMask,
                KivRegion* region = nullptr, KivEnigmaCache* copyCache = nullptr)
      : KivMeasOther(tag, staff, inci, version, staffMask, kNoFlagWord, region, copyCache) {}

  uint16_t StaffId() const { return Cmper1(); }

  // A kind keyed by staff says itself which measure it belongs to: this form leaves an error pending and
  // answers 0.
  uint16_t MeasNum() const override;
  // Whether the staff's raw record has the kind's bit (always, for a kind without one). The measure is not
  // read. A staff of the current document that doesn't load is an error ("Unable to load staff.").
  bool MeasHasThisOther(const KivMeas& measure) const override;
  // Probes whether the staff has a first record of the kind and sets or clears the bit in the staff record,
  // which is committed when it changes.
  bool UpdateMeasureFlags() override;
  uint16_t RegionStaff() const override { return Cmper1(); }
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
