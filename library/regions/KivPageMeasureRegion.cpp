// A page's measures as a region: KivPage::MeasureRegion. The page class is layout's, but this operation
// builds a region, so it is defined here, in the family of regions above layout (see docs/ARCHITECTURE.md).
#include "library/base/KivCurrentDocument.h"
#include "library/layout/KivPage.h"
#include "library/regions/KivRegion.h"

void KivPage::MeasureRegion(KivRegion& region) const {
  region.Assign(nullptr);
  region.SetDocumentId(DocumentId());
  const int32_t first = FirstMeasure();
  region.startList = 0;
  region.startSlot = 1;
  region.startMeas = static_cast<uint16_t>(first);
  region.startPos = 0;
  region.endList = 0;
  region.endMeas = static_cast<uint16_t>(HasSystem() ? LastMeasure() : first - 1);
  region.endPos = 0x7FFFFFFF;
  KivCurrentDocument current(DocumentId());
  uint16_t slot = 0;
  while (region.SlotToInst(static_cast<uint16_t>(slot + 1)) > 0) ++slot;
  region.endSlot = slot;
}
