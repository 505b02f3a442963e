// The source region's details and measure items kept in a copy cache (KivRegion::CacheSourceEntries,
// CacheSourceMeasures): the region's part of a copy's source cache that needs the copy engine.
#include "library/base/KivCurrentDocument.h"
#include "library/copy/KivEntryDetailsCopy.h"
#include "library/copy/KivMeasureItemsCopy.h"
#include "library/measures/KivMeas.h"
#include "library/regions/KivRegion.h"

uint16_t KivRegion::CacheSourceEntries(uint64_t kinds, KivEnigmaCache& cache) {
  if (!HasCachedFrames()) return 0;
  KivCurrentDocument current(DocumentId());
  uint16_t result = 1;
  for (const std::unique_ptr<KivTGFPtr>& cell : frameCache_) {
    if (!cell) continue;
    for (int16_t index = 0; index < cell->EntryCount(); ++index) {
      KivEntryPtr entry = cell->EntryAt(index);
      if (entry.DocumentId() != DocumentId() || !HoldsTime(entry.MeasureNumber(), entry.GlobalElapsed()))
        continue;
      entry.SetRegion(this);
      if (!CacheEntryDetails(entry, kinds, cache)) result = 0;
    }
  }
  return result;
}

uint16_t KivRegion::CacheSourceMeasures(uint32_t kinds, KivEnigmaCache& cache) {
  KivCurrentDocument current(DocumentId());
  uint16_t result = 1;
  for (uint32_t number = startMeas; number <= endMeas; ++number) {
    // The measure record carries the measure's own fields (its width, its extra space) to the target.
    KivMeas measure(static_cast<int16_t>(number));
    if (!measure.IsLoaded()) {
      result = 0;
      continue;
    }
    if (!measure.CacheThis(cache, 1, 1)) result = 0;
    if (!CacheMeasureItems(measure, kinds, *this, cache)) result = 0;
  }
  return result;
}
