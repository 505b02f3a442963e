// A record's measure as a region: KivEnigmaData::MeasureRegion. The record class is enigma's, but this
// operation builds a region in the staff list of the system that holds the measure, so it is defined here,
// in the family of regions, above layout (see docs/ARCHITECTURE.md).
#include "library/base/KivCurrentDocument.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaData.h"
#include "library/layout/KivStaffSystem.h"
#include "library/regions/KivRegion.h"

void KivEnigmaData::MeasureRegion(KivRegion& region, uint16_t staff) const {
  KivCurrentDocument current(DocumentId());
  const int16_t measure = static_cast<int16_t>(Cmper1());
  uint16_t list = 0;
  FXWindowInfo info{};
  if (FX_GetCurrentWindowInfo(&info) && info.pageView != 0) {
    const uint16_t system = KivStaffSystem::FindSystemOfMeasure(measure, 0, 1);
    KivStaffSystemBase record(static_cast<int16_t>(system), 0);
    list = system != KivStaffSystem::kNone && record.Load() ? system : 0;
  } else {
    uint64_t unused = 0;
    EREGION selection{};
    EREGION whole{};
    FX_GetCurERegions(&unused, &selection, &whole);
    list = whole.startList;
  }
  KivRegion measureRegion;
  measureRegion.SetDocumentId(DocumentId());
  measureRegion.SetToStaffRange(
      staff, list,
      {static_cast<uint16_t>(measure), 0, static_cast<uint16_t>(measure), KivRegion::kToMeasureEnd});
  region = measureRegion;
}
