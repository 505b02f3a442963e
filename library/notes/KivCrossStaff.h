// KivCrossStaff: a note shown on another staff than its entry's ("DCde"; entry bit 0x40, note bit
// 0x10000000). Empty when it names no staff. Copied into another place, it keeps the distance between the
// two staves' slots.
#pragma once

#include <cstdint>

#include "library/notes/KivEntryRecordWrappers.h"

class KivCrossStaff : public KivCrossStaffBase {
 public:
  explicit KivCrossStaff(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = -1)
      : KivCrossStaffBase(entry, inci) {}

  KivCrossStaff* Clone() const override { return new (std::nothrow) KivCrossStaff(*this); }
  uint16_t IsDataZero() const override { return Record().staff == 0 ? 1 : 0; }
  // The source's data with this note's id, and a target staff as many slots from this entry's staff as the
  // source's target is from the source's staff (slots of the document's staff order).
  uint16_t CopyAttributes(const KivEntryDetail& other, uint16_t keep) override;
  // A cross-staff record at inci 0.
  uint16_t HasAnyRecord() override;
  uint16_t IsEntryAttribute() const override { return 1; }
};
