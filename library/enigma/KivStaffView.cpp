#include "library/enigma/KivStaffView.h"

#include <cstring>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/measures/KivStaff.h"

KivStaffView::KivStaffView() : KivStaffView(FX_GetCurrentPartID()) {}

KivStaffView::KivStaffView(int16_t part) : KivStaffViewBase(part, 0) {}

uint16_t KivStaffView::Load() {
  if (KivEnigmaData::Load()) return 1;
  if (PartId() != 0) return 0;
  SetLoaded(1);
  return 1;
}

void KivStaffView::MakeCurrent() const {
  if (FX_GetCurrentEnigmaDocument() != DocumentId()) FX_SetCurrentEnigmaDocument(DocumentId());
  if (FX_GetCurrentPartID() != PartId()) FX_SetCurrentPartID(PartId());
}

int32_t KivStaffView::NextPartId() const {
  const int16_t next = FX_GetNextPartID(Cmper1());
  if (next < 0) return kPartWalkByRecords;
  // Wrapped around (or no next part at all): the walk has ended.
  if (next <= PartId()) return kPartWalkEnded;
  return next;
}

bool KivStaffView::MoveToNextPart() {
  if (PartId() == -1) {
    SetCmper1(0);
    Reset(0);
    Load();
    return true;
  }
  const int32_t next = NextPartId();
  if (next == kPartWalkByRecords) return KivEnigmaData::LoadNext() != 0;
  if (next == kPartWalkEnded) {
    SetCmper1(-1);
    Reset(-1);
    return false;
  }
  SetCmper1(static_cast<int16_t>(next));
  Reset(0);
  Load();
  return true;
}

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

void MakeDocumentPartCurrent(const KivDocumentPart& location) {
  if (FX_GetCurrentEnigmaDocument() != location.document) FX_SetCurrentEnigmaDocument(location.document);
  if (location.partGiven && FX_GetCurrentPartID() != static_cast<int16_t>(location.part))
    FX_SetCurrentPartID(static_cast<int16_t>(location.part));
}

uint16_t KivScoreView::LoadNext() {
  Reset(-1);
  return 0;
}

void KivSwitchToScore() {
  KivScoreView().MakeCurrent();
}
