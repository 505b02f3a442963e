// KivStaffSystemCachedDocInfo: the saved layout of a run of staff systems of one view (KivStaffSystem::
// CacheSystems), to be put back later (KivStaffSystem::ApplyCachedSystems). The caller owns it.
#pragma once

#include <cstdint>
#include <vector>

#include "library/host/KivEnigmaRecords.h"
#include "library/host/KivMeasureRecords.h"

struct KivCachedSystemStaff {
  uint16_t enduction;  // the staff's enduction percentage (0: none)
  uint16_t staff;
  int32_t distance;         // the staff-list entry's distance
  EDTInstrumentUsed entry;  // the staff-list entry as it was read
};

struct KivCachedSystem {
  EDTStaffSystemSpec2005 record;
  std::vector<KivCachedSystemStaff> staves;  // in slot order
};

class KivStaffSystemCachedDocInfo {
 public:
  int16_t First() const { return first_; }
  int16_t Last() const { return last_; }
  const std::vector<KivCachedSystem>& Systems() const { return systems_; }

  // Replaces the contents by `last - first + 1` empty systems.
  void Start(int16_t first, int16_t last) {
    first_ = first;
    last_ = last;
    systems_.assign(static_cast<std::size_t>(last - first + 1), KivCachedSystem{});
  }
  KivCachedSystem& System(int16_t number) { return systems_[static_cast<std::size_t>(number - first_)]; }
  const KivCachedSystem& System(int16_t number) const {
    return systems_[static_cast<std::size_t>(number - first_)];
  }

 private:
  int16_t first_ = 0;
  int16_t last_ = -1;
  std::vector<KivCachedSystem> systems_;
};
