// A region over a whole staff list, the test whether a region is its whole document, whether a region
// shows music on a staff, and the region made the host's selection.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivHostBinding.h"
#include "library/layout/KivInstrumentUsed.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaff.h"
#include "library/regions/KivRegion.h"

namespace {

// Slots are 16-bit: stopping here keeps slot + 1 in UseStaffList from wrapping to 0.
constexpr uint16_t kMaxSlot = 0xFFFF;

}  // namespace

// Counts the slots by asking the host for one after another until it answers 0. With staves in
// slots 1 to 3, slot 4 gives 0 and endSlot is 3; an empty list leaves endSlot 0, below startSlot.
void KivRegion::UseStaffList(uint16_t list) {
  KivCurrentDocument current(DocumentId());
  staffCache_.clear();
  startList = endList = list;
  startSlot = 1;
  uint16_t slot = 0;
  while (slot < kMaxSlot && FX_SlotToInst(static_cast<uint16_t>(slot + 1), list) != 0) ++slot;
  endSlot = slot;
}

// The staves are read before any field is written, so a failed read returns 0 with the region
// unchanged.
uint16_t KivRegion::UseStaffListOrRaise(uint16_t list) {
  KivCurrentDocument current(DocumentId());
  std::vector<uint16_t> staves;
  if (!KivInstrumentUsed::ListStaves(list, staves)) return 0;
  staffCache_.clear();
  startList = endList = list;
  startSlot = 1;
  endSlot = static_cast<uint16_t>(std::min<std::size_t>(staves.size(), kMaxSlot));
  return 1;
}

void KivRegion::UseStaves(uint16_t list, std::vector<uint16_t> staves) {
  if (staves.size() > kMaxSlot) staves.resize(kMaxSlot);
  startList = endList = list;
  startSlot = 1;
  // Taken before the move below, which empties the vector.
  endSlot = static_cast<uint16_t>(staves.size());
  staffCache_ = std::move(staves);
}

// Stops at the first measure with a shown layer. `checked` decides what a failure does: set, it
// ends the search with 0; clear, the search goes on to the next measure.
uint16_t KivRegion::AnyMeasureTestsStaff(uint16_t slot, uint16_t checked) const {
  KivCurrentDocument current(DocumentId());
  const uint16_t staff = SlotToInst(slot);
  if (staff == 0) return 0;
  // An error already pending at the call must not be taken for one raised in the loop.
  const bool pending = KivException::IsPending();
  // Wider than endMeas, since a 16-bit counter could never pass an endMeas of 0xFFFF.
  for (uint32_t measure = startMeas; measure <= endMeas; ++measure) {
    KivMeas record(static_cast<int16_t>(measure), false);
    if (!record.Load()) {
      KivException::Raise(KivLoadEDataFailed("KivMeas::KivMeas", record.Tag()));
      if (checked) return 0;
      continue;
    }
    // The slot of a region over the staff order is the staff's in it: the frames are loaded through it.
    if (KivStaff::FirstShownLayer(record, staff, checked, startList == 0 ? slot : 0) != 0) return 1;
    if (checked && !pending && KivException::IsPending()) return 0;
  }
  return 0;
}

uint16_t KivRegion::IsWholeDocument() const {
  if (startList != 0 || startSlot > 1 || startMeas > 1 || startPos > 0 || endPos != kToMeasureEnd) return 0;
  KivCurrentDocument current(DocumentId());
  // The end is tested by what follows it: with endMeas 32, a measure 33 that loads means the
  // region is only a part.
  KivMeas after(static_cast<int16_t>(endMeas + 1), false);
  if (after.Load()) return 0;
  return SlotToInst(static_cast<uint16_t>(endSlot + 1)) == 0 ? 1 : 0;
}

uint16_t KivRegion::SelectInHost() const {
  if (KIV_HOST_FUNCTION(FX_SetCurERegion) == nullptr) {
    KivException::Raise(KivAppError("KivRegion::SelectInHost", "The host can't select the region."));
    return 0;
  }
  KivCurrentDocument current(DocumentId());
  // The host gets a pointer to a local copy, not to the region's own data.
  EREGION selection = Record();
  if (!FX_SetCurERegion(&selection)) {
    KivException::Raise(KivAppError("KivRegion::SelectInHost", "The host did not take the selection."));
    return 0;
  }
  return 1;
}
