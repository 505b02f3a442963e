// A staff group's staves inside a region (the group's slots walked from either end).
#include "library/base/KivCurrentDocument.h"
#include "library/base/KivFx.h"
#include "library/entries/KivRegion.h"
#include "library/measures/KivStaffGroup.h"

// Returns the region's slot for the first group staff it contains, not the staff number; 0 means
// none. With slots 3 to 5 the walk from the bottom tries 5, 4, 3.
uint16_t KivStaffGroup::StaffInRegion(const KivRegion& region, bool fromTop) const {
  uint16_t first, last;
  {
    KivCurrentDocument own(DocumentId());
    first = FX_InstToSlot(FirstStaff(), ListId());
    last = FX_InstToSlot(LastStaff(), ListId());
  }
  if (first > last) return 0;
  // The 32-bit counter can't wrap, even over the full 16-bit slot range.
  for (uint32_t i = 0; i <= static_cast<uint32_t>(last - first); ++i) {
    const auto slot = static_cast<uint16_t>(fromTop ? first + i : last - i);
    uint16_t staff;
    {
      // The inner scope ends before region.InstToSlot, so the group's document is set only for its
      // own lookup.
      KivCurrentDocument own(DocumentId());
      staff = FX_SlotToInst(slot, ListId());
    }
    if (staff == 0) continue;
    if (const uint16_t found = region.InstToSlot(staff)) return found;
  }
  return 0;
}

uint16_t KivStaffGroup::FirstStaffInRegion(const KivRegion& region) const {
  return StaffInRegion(region, true);
}

uint16_t KivStaffGroup::LastStaffInRegion(const KivRegion& region) const {
  return StaffInRegion(region, false);
}
