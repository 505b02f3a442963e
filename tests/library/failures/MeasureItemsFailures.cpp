// The measure items by kind: the copy of every kind from one measure and staff onto another, their clear and
// their relink. Each goes on past a kind that fails and keeps what went before, as its header says: the
// whole run is past the point of no return.
#include <functional>
#include <memory>

#include "library/copy/KivMeasureItemsCopy.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"
#include "tests/library/copy/MeasureItemsTestSupport.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace measure_items_failures {

constexpr uint32_t kEveryKind = 0x7FFF;

// A region of one slot over one whole measure of the current document, its cursor on it.
std::shared_ptr<KivRegion> RegionOf(uint16_t slot, uint16_t measure) {
  auto region = std::make_shared<KivRegion>();
  const EREGION record{0, slot, measure, 0, 0, slot, measure, KivRegion::kToMeasureEnd};
  region->Assign(&record);
  region->SetCursor(slot, measure, 0);
  return region;
}

// The arrangement of a pass over staff 1 of measure 1 of the furnished score.
std::function<Run(standin::Host&)> OnMeasureOne(uint16_t (*pass)(KivRegion&, const KivMeas&)) {
  return [pass](standin::Host& host) -> Run {
    FurnishedMeasures(host);
    return [pass] {
      const auto region = RegionOf(1, 1);
      const KivMeas measure(1);
      if (!measure.IsLoaded()) return 0;
      return int32_t{pass(*region, measure)};
    };
  };
}

KIV_FAILING_OPERATIONS(MeasureItems) {
  return {
      {"CopyMeasureItems_every_kind",
       [](standin::Host& host) -> Run {
         FurnishedMeasures(host);
         return [] {
           const auto from = RegionOf(1, 1), to = RegionOf(2, 4);
           const KivMeas measure(4);
           if (!measure.IsLoaded()) return 0;
           return int32_t{CopyMeasureItems(measure, kEveryKind, *from, *to, nullptr, 0, 0, 1, 0)};
         };
       },
       "FX_GetCurrentEnigmaDocument"},
      {"ClearMeasureItems_every_kind", OnMeasureOne([](KivRegion& region, const KivMeas& measure) {
         return ClearMeasureItems(measure, kEveryKind, region);
       }),
       "FX_GetCurrentEnigmaDocument"},
      {"RelinkMeasureItems_every_kind", OnMeasureOne([](KivRegion& region, const KivMeas& measure) {
         return RelinkMeasureItems(measure, kEveryKind, region, 0);
       }),
       "FX_GetCurrentEnigmaDocument"},
  };
}

}  // namespace
}  // namespace kivtest::failures
