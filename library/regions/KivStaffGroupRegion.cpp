// A staff group's staves inside a region (the group's slots walked from either end).
#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/measures/KivStaffGroup.h"
#include "library/regions/KivRegion.h"

namespace {

constexpr const char* kContext = "KivStaffGroup::StaffInRegion";

// The host answers 0 both for a staff or slot it doesn't hold and for a lookup it refused: a 0 is asked once
// more, and an answer then means the first was refused (`refused` set, 0).
template <typename Lookup>
uint16_t AskedTwiceOnNone(Lookup lookup, bool& refused) {
  if (const uint16_t answer = lookup()) return answer;
  if (lookup() != 0) refused = true;
  return 0;
}

}  // namespace

uint16_t KivStaffGroup::StaffInRegion(const KivRegion& region, bool fromTop) const {
  bool refused = false;
  const auto none = [&refused] {
    if (refused) KivException::Raise(KivStaffMappingError(kContext));
    return uint16_t{0};
  };
  uint16_t first, last;
  {
    KivCurrentDocument own(DocumentId());
    first = AskedTwiceOnNone([&] { return FX_InstToSlot(FirstStaff(), ListId()); }, refused);
    last = AskedTwiceOnNone([&] { return FX_InstToSlot(LastStaff(), ListId()); }, refused);
  }
  if (refused || first > last) return none();
  for (uint32_t i = 0; i <= static_cast<uint32_t>(last - first); ++i) {
    const auto slot = static_cast<uint16_t>(fromTop ? first + i : last - i);
    uint16_t staff;
    {
      KivCurrentDocument own(DocumentId());
      staff = AskedTwiceOnNone([&] { return FX_SlotToInst(slot, ListId()); }, refused);
    }
    if (staff == 0) {
      if (refused) return none();
      continue;
    }
    if (const uint16_t found = AskedTwiceOnNone([&] { return region.InstToSlot(staff); }, refused)) return found;
    if (refused) return none();
  }
  return 0;
}

uint16_t KivStaffGroup::FirstStaffInRegion(const KivRegion& region) const {
  return StaffInRegion(region, true);
}

uint16_t KivStaffGroup::LastStaffInRegion(const KivRegion& region) const {
  return StaffInRegion(region, false);
}
