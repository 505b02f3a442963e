// KivMeasureMetrics: where the host drew one staff's measure (its measure-metrics record), while loaded.
// Metrics that come back all zero count as none.
#pragma once

#include <cstdint>

#include "library/host/KivFrameRecords.h"

class KivMeasureMetrics {
 public:
  KivMeasureMetrics(uint16_t staff = 0, uint16_t measure = 0) : staff_(staff), measure_(measure) {}
  KivMeasureMetrics(const KivMeasureMetrics&) = delete;
  KivMeasureMetrics& operator=(const KivMeasureMetrics&) = delete;
  ~KivMeasureMetrics() { Free(); }

  // Asks the host for the metrics in a mode (callers try 0, then 1); answers the host's answer, 0 when it
  // gave none or all zero.
  uint16_t Load(uint16_t mode);
  // Ends the use of loaded metrics.
  void Free();

  uint16_t Staff() const { return staff_; }
  uint16_t Measure() const { return measure_; }
  void SetKeys(uint16_t staff, uint16_t measure) {
    staff_ = staff;
    measure_ = measure;
  }
  uint16_t IsLoaded() const { return loaded_; }
  // Marks the record as filled by the host (the host's entry-metrics call fills it together with the entry).
  void SetLoaded(uint16_t loaded) { loaded_ = loaded; }
  EMeasureMetrics2014& Record() { return record_; }
  const EMeasureMetrics2014& Record() const { return record_; }
  // The scale of the staff, in ten-thousandths.
  int32_t Scale() const { return record_.staffScale; }

 private:
  EMeasureMetrics2014 record_{};
  uint16_t staff_;
  uint16_t measure_;
  uint16_t loaded_ = 0;
};

// The vertical offset from the top line of the upper staff that centres an item between it and the lower
// staff, from the two staves' measure metrics: the lower staff's top line brought to the upper staff's
// scales, rounded half away from zero, and half the gap from the upper staff's bottom line to it. Metrics
// without a scale can't be brought to the other's: 0.
int32_t StaffGapOffset(const EMeasureMetrics2014& upper, const EMeasureMetrics2014& lower);
