// KivEntryMetrics: where the host drew one entry (its 2014 entry-metrics record) and the measure it stands
// in, while loaded. Built from an entry pointer it asks the host (mode 0, then mode 1); built from a frame's
// per-entry metrics it only holds them (nothing to give back to the host).
//
// The object starts with the host's 368-byte record and the measure's 84-byte record after it, so that the
// two scales of the measure (ten-thousandths) stand at bytes 382 and 386 of the object. The host's lists of
// attachment points (the entry's own: its articulations; each note's) are read through FindAttachment.
#pragma once

#include <array>
#include <cstdint>

#include "library/host/KivFrameRecords.h"
#include "library/layout/KivMeasureMetrics.h"
#include "library/notes/KivEntryPtr.h"

class KivEntryMetrics {
 public:
  // Whether a missing record is an error (29992 left pending) or only an unloaded object.
  enum Missing : uint16_t { kQuiet = 0, kReport = 1 };

  // Nothing loaded.
  KivEntryMetrics() = default;
  // The metrics of an entry, in the entry's document; when the host has none, error 29992 is left pending
  // unless asked to stay quiet.
  explicit KivEntryMetrics(const KivEntryPtr& entry, Missing missing = kReport);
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
  // The measure's two scales: the system's and the staff's (the one the entry's values come at).
  int32_t SystemScale() const { return measure_.Record().systemScale; }
  int32_t Scale() const { return measure_.Scale(); }
  // The attachment point of a record (its tag and number: an articulation's inci, a smart shape's number)
  // among a note's points (note index from 0, counted in the notes the metrics list) or, for note -1, the
  // entry's own; none when there is none.
  const EMetricsAttachment* FindAttachment(uint32_t tag, uint32_t number, int16_t note = -1) const;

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
