// KivMetricsCache: what the host reported of where it drew the music during one run, so that a run asks the
// host once per frame and once per entry, and the last answers of two questions that are asked for one
// staff after another. Module-wide; emptied at the start of every run (results never cross runs).
#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include "library/host/KivFrameRecords.h"

class KivMetricsCache {
 public:
  // The measure metrics of a frame, by (document, staff, measure).
  using FrameKey = std::tuple<int16_t, int16_t, int16_t>;
  using MeasureMetrics = EMeasureMetrics;
  // An entry's metrics, by (document, staff, measure, entry number).
  using EntryKey = std::tuple<int16_t, int16_t, int16_t, int32_t>;
  using EntryMetrics = EEntryMetrics;

  // Empties both maps and forgets the remembered answers.
  static void Clear();

  static std::map<FrameKey, MeasureMetrics>& FrameMetrics();
  static std::map<EntryKey, EntryMetrics>& EntryMetricsMap();

  // The last answer about special part extraction: the document, its list (65535: not read), the staff and
  // the answer.
  struct ExtractionAnswer {
    uint16_t document = 0;
    uint16_t list = 0xFFFF;
    uint16_t staff = 0;
    uint16_t answer = 0;
  };
  // The last answer about a frame's visibility in page view: the document, staff, measure, the system that
  // holds the measure, and whether the staff is not visible there.
  struct VisibilityAnswer {
    uint16_t document = 0;
    uint16_t staff = 0xFFFF;
    uint16_t measure = 0xFFFF;
    uint16_t system = 0xFFFF;
    uint16_t notVisible = 1;
  };
  static ExtractionAnswer& Extraction();
  static VisibilityAnswer& Visibility();
};
