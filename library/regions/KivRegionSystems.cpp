// A region and the staff systems that hold it: KivRegion::StartSystem and ExtendToWholeSystems.
#include "library/base/KivCurrentDocument.h"
#include "library/layout/KivStaffSystem.h"
#include "library/regions/KivRegion.h"

uint16_t KivRegion::StartSystem() const {
  KivCurrentDocument current(DocumentId());
  const KivStaffSystem system(static_cast<int16_t>(startMeas), 0, 1);
  return system.Number() >= KivStaffSystem::kNone ? 0 : system.Number();
}

uint16_t KivRegion::ExtendToWholeSystems() {
  const KivStaffSystem start(StartSystem());
  uint16_t endNumber;
  {
    KivCurrentDocument current(DocumentId());
    // The system found by the halving search; none found, by the walk from system 1 (which lays out a
    // system without measures on its way, and answers one past the last system when none holds it).
    endNumber = KivStaffSystem::SystemHolding(endMeas);
    if (endNumber == 0) endNumber = KivStaffSystem::FindSystemOfMeasure(static_cast<int16_t>(endMeas), 0, 1);
  }
  const KivStaffSystem end(endNumber >= KivStaffSystem::kNone ? uint16_t{0} : endNumber);
  startMeas = static_cast<uint16_t>(start.FirstMeasure());
  startPos = 0;
  endMeas = static_cast<uint16_t>(end.EndMeasure() - 1);
  endPos = kToMeasureEnd;
  return 1;
}
