// The staves of one view matched to those of another: KivStaffView::MapStaff and MapStaves. The view class
// is enigma's, but these operations compare the staves' automatic names, so they are defined here, with the
// staves (see docs/ARCHITECTURE.md).
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivStaffView.h"
#include "library/measures/KivStaff.h"

namespace {

constexpr int16_t kNameUnits = 1024;

// Whether the staff loads and its automatic name is `name`.
bool StaffNamed(uint16_t staff, const char16_t* name) {
  if (staff == 0) return false;
  KivStaff candidate(staff);
  if (!candidate.Load()) return false;
  char16_t own[kNameUnits];
  candidate.AutoNumberedName(own, kNameUnits);
  return std::char_traits<char16_t>::compare(own, name, std::char_traits<char16_t>::length(name) + 1) == 0;
}

}  // namespace

uint16_t KivStaffView::MapStaff(const KivStaffView& source, uint16_t staff, uint16_t slot) const {
  if (IsSameView(source)) return staff;
  if (slot != 0) return FX_SlotToInst(slot, 0);
  KivRememberedView remembered;
  source.MakeCurrent();
  char16_t name[kNameUnits] = {};
  const uint16_t sourceSlot = FX_InstToSlot(staff, 0);
  if (sourceSlot != 0) {
    KivStaff original(staff);
    if (original.Load()) original.AutoNumberedName(name, kNameUnits);
  }
  MakeCurrent();
  const uint16_t candidate = FX_SlotToInst(sourceSlot, 0);
  if (StaffNamed(candidate, name)) return candidate;
  for (uint16_t s = 1;; ++s) {
    const uint16_t other = FX_SlotToInst(s, 0);
    if (other == 0) return 0;
    if (StaffNamed(other, name)) return other;
  }
}

bool KivStaffView::MapStaves(KivStaffMap& map, const KivStaffView& source, enumInstMatchOption option) const {
  KivRememberedView remembered;
  if (DocumentId() == source.DocumentId() && PartId() != source.PartId()) option = kInstMatchBySlot;
  for (auto& [from, to] : map) {
    const uint16_t mapped = option == kInstMatchSameStaff
                                ? from
                                : MapStaff(source, from, option == kInstMatchBySlot ? to : uint16_t{0});
    to = mapped;
    if (mapped == 0 || FX_InstToSlot(mapped, 0) == 0) {
      KivException::Raise(KivStaffMappingError());
      return false;
    }
  }
  return true;
}
