// KivNoteSpacing: a measure's note spacing, its whole beat chart (KivBeatChartElement) held as a list of
// records, header first, so that a measure's spacing can be copied, cached and put back as one measure
// attribute (KivMeasAttribute). The measure record's chart bits (flag word 12) travel with it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "library/measures/KivMeasAttribute.h"

class KivNoteSpacing : public KivMeasAttribute {
 public:
  explicit KivNoteSpacing(int16_t measure, KivRegion* region = nullptr, KivEnigmaCache* copyCache = nullptr)
      : KivMeasAttribute(measure, region, copyCache) {}

  // The chart's records, header first (empty: the measure has no chart).
  std::vector<MyEDTBeatChartElement>& Elements() { return elements_; }
  const std::vector<MyEDTBeatChartElement>& Elements() const { return elements_; }

  // Reads the chart's records and the measure record; 0 when the measure record doesn't load.
  uint16_t Load() override;
  // Writes each record of the list to the chart record of its index, deletes the chart records beyond the
  // list, then commits the measure record. As one: a refused write takes back the writes before it (into
  // the attached undo, when there is one; 0, the error pending).
  uint16_t Commit() override;
  // Deletes the measure's chart and marks the measure as having none. As one: a refused write takes back
  // the writes before it (into the attached undo, when there is one; 0, the error pending).
  uint16_t Delete() override;
  void Reset(int16_t inci) override;
  // Caches every record of the measure's chart.
  uint16_t CacheDetail(KivEnigmaCache& cache) override;
  // The source's chart and chart bits, its header's duration that of this measure.
  bool CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                               int16_t copyFlag) override;

  // An independent copy of the whole object.
  std::shared_ptr<KivNoteSpacing> MakeSharedCopy() const { return std::make_shared<KivNoteSpacing>(*this); }

 private:
  std::vector<MyEDTBeatChartElement> elements_;
};
