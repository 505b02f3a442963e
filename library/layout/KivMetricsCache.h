// KivMetricsCache: what the host reported of where it drew the music during one run, so that a run asks the
// host once per frame and once per entry, and the last answers of two questions that are asked for one
// staff after another. Module-wide; emptied at the start of every run (results never cross runs).
//
// Every key and remembered answer names the view (document and part) it was asked in: a run over the score
// and its linked parts never takes one view's metrics for another's.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

#include "library/host/KivFrameRecords.h"

class KivMetricsCache {
 public:
  // The measure metrics of a frame, by (document, part, staff, measure).
  using FrameKey = std::tuple<int16_t, int16_t, int16_t, int16_t>;
  // An entry's metrics, by (document, part, staff, measure, entry number), with the measure metrics that
  // came with them (filled: both of their validity words are non-zero).
  using EntryKey = std::tuple<int16_t, int16_t, int16_t, int16_t, int32_t>;
  struct EntryItem {
    EEntryMetrics entry{};
    EMeasureMetrics measure{};
    bool measureFilled = false;
  };

  // Empties both maps and forgets the remembered answers.
  static void Clear();
  // Whether measure metrics are usable: both of their validity words are non-zero.
  static bool IsFilled(const EMeasureMetrics& metrics);

  // The keys of a frame and of an entry in a document, in the current part.
  static FrameKey FrameKeyOf(uint16_t document, uint16_t staff, uint16_t measure);
  static EntryKey EntryKeyOf(uint16_t document, uint16_t staff, uint16_t measure, uint32_t entryNumber);

  // The measure metrics kept for a frame (none: not asked yet), and keeping them.
  static const EMeasureMetrics* FindTGFEntryMetrics(const FrameKey& key);
  static void StoreTGFEntryMetrics(const FrameKey& key, const EMeasureMetrics& metrics);
  // The item of an entry, added empty when there was none; the flag tells whether it was added.
  static std::pair<EntryItem*, bool> EntryMetricsFindOrAdd(const EntryKey& key);
  static const EntryItem* FindEntryMetrics(const EntryKey& key);
  static std::size_t FrameCount();
  static std::size_t EntryCount();

  // Whether a staff is shown under the document's special part extraction: 1 when the staff is in the
  // extraction's staff list (the document preferences' list; list 0: the document's own staff order). The
  // last answer is remembered. A document whose preferences don't load leaves a load error pending and
  // shows no staff.
  static uint16_t SpecPartExtractionCmper(uint16_t document, uint16_t staff);

  // The last answer about special part extraction: the document, its list (65535: not read), the staff and
  // the answer.
  struct ExtractionAnswer {
    uint16_t document = 0;
    uint16_t list = 0xFFFF;
    uint16_t staff = 0;
    uint16_t answer = 0;
  };
  // The last answer about a frame's visibility in page view: the document and part, staff, measure, the
  // system that holds the measure, and whether the staff is not visible there.
  struct VisibilityAnswer {
    uint16_t document = 0;
    int16_t part = -1;
    uint16_t staff = 0xFFFF;
    uint16_t measure = 0xFFFF;
    uint16_t system = 0xFFFF;
    uint16_t notVisible = 1;
  };
  static ExtractionAnswer& Extraction();
  static VisibilityAnswer& Visibility();
};

// Divides each of the four values by the divisor, rounded half away from zero.
void ScaleRectangle(int32_t& first, int32_t& second, int32_t& third, int32_t& fourth, double divisor);
// A value rounded half away from zero, and kept within 32 bits.
int32_t KivRoundHalfAway(double value);
