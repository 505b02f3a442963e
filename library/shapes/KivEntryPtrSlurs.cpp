// Whether a slur begins or ends on an entry: the smart shapes marked on the entry, read one by one.
#include <cstdint>

#include "library/base/KivCurrentDocument.h"
#include "library/notes/KivEntryPtr.h"
#include "library/shapes/KivShapeRecordWrappers.h"
#include "library/shapes/KivSmartShapeAssignSimple.h"

namespace {

// The smart-shape types that are slurs: under, over, the dashed curves, the slur that takes its direction
// from where it is drawn, and the dashed slurs.
bool IsSlur(int16_t type) {
  switch (type) {
    case 0:
    case 1:
    case 8:
    case 9:
    case 15:
    case 16:
    case 40:
    case 41:
    case 42:
      return true;
    default:
      return false;
  }
}

// Whether a slur marked on the entry has the entry at its start (or its end).
uint16_t SlurEndpointHere(const KivEntryPtr& entry, bool start) {
  if (entry.IsEmpty() || entry.EntryCount() <= 0) return 0;
  KivCurrentDocument current(entry.DocumentId());
  const uint32_t number = entry.EntryNumber();
  for (int32_t inci = 0; inci <= INT16_MAX; ++inci) {
    KivSmartShapeAssignSimple mark(entry, static_cast<int16_t>(inci));
    if (!mark.Load()) return 0;
    KivSmartShapeBase shape(static_cast<int16_t>(mark.Shape()), 0);
    if (!shape.Load()) continue;
    const EDTSmartShape& record = shape.Record();
    if (IsSlur(record.type) && (start ? record.start : record.end) == number) return 1;
  }
  return 0;
}

}  // namespace

uint16_t KivEntryPtr::SlurStartsHere() const {
  return SlurEndpointHere(*this, true);
}

uint16_t KivEntryPtr::SlurEndsHere() const {
  return SlurEndpointHere(*this, false);
}
