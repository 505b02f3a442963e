// KivEntryMetrics: where the host drew one entry (its 2014 entry-metrics record) and the measure it stands
// in, while loaded. Built from an entry pointer it asks the host (mode 0, then mode 1); built from a frame's
// per-entry metrics it only holds them (nothing to give back to the host).
#pragma once

#include <array>
#include <cstdint>

#include "library/entries/KivEntryPtr.h"
#include "library/host/KivFrameRecords.h"
#include "library/layout/KivMeasureMetrics.h"

class KivEntryMetrics {
 public:
  // Nothing loaded.
  KivEntryMetrics() = default;
  // The metrics of an entry, in the entry's document.
  explicit KivEntryMetrics(const KivEntryPtr& entry);
  KivEntryMetrics(const KivEntryMetrics&) = delete;
  KivEntryMetrics& operator=(const KivEntryMetrics&) = delete;
  ~KivEntryMetrics();

  // Takes the older per-entry form and its measure metrics: the header as it is, each note's offset,
  // position and size into the 2014 note records; nothing is loaded in the host.
  void InitFromTGFMetrics(const EEntryMetrics& entry, const EMeasureMetrics& measure);

  uint16_t IsLoaded() const { return loaded_; }
  const EEntryMetrics2014& Record() const { return record_; }
  const KivMeasureMetrics& Measure() const { return measure_; }
  int16_t NoteCount() const { return record_.header.noteCount; }

  // The rectangle of the noteheads, extended on the stem side by the spread of the outer notes: four
  // values in the order left, top, right, bottom.
  std::array<int32_t, 4> BoundingRect() const;
  // Twice the distance of the note on the stem side from the heads' edge.
  int32_t DoubledNoteOffset() const;

 private:
  // The note's vertical position (the first field of its record) at the staff's scale, rounded half away
  // from zero.
  int32_t ScaledOffset(int16_t note) const;
  // Whether the stem side lies above the heads.
  bool StemAbove() const;

  EEntryMetrics2014 record_{};
  KivMeasureMetrics measure_;
  uint16_t loaded_ = 0;
};
