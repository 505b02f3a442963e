// The per-system baselines (KivBaseline.h) copied between systems, views and documents, and removed, over
// ranges of systems. A copy maps the staves of the source systems into the target view (KivStaffView::
// MapStaves); the view current at a call is current again when it returns.
#pragma once

#include <cstdint>
#include <vector>

#include "library/enigma/KivStaffView.h"
#include "library/layout/KivBaseline.h"

// Copies the baselines of the template's kind (its tag) of the source view's systems first..last onto the
// target view's systems from targetFirst on, replacing the target's baselines of that kind over the range.
// Baselines whose target system lies past the target's last system are dropped. 0 (an error pending) when
// a staff can't be mapped, a read is refused (the source and the target's baselines are read whole before the
// first write; a refused step of a walk is not taken for its end) or a record can't be written (the writes
// before it are taken back). The template's keys are used for the walk.
//
// `seen` (optional) carries what the copies of one command learned of the views they read: a kind the source
// view holds none of (a walk went to its end and met none, and no copy has written one into that view since)
// is not walked again, so that a copy repeated over many targets walks each empty kind once.
// `undo` (optional) keeps the writes for the caller, which takes them back itself when the copy fails.
class KivSystemBaselinesSeen;
class KivRecordUndo;
uint16_t CopySystemBaselinesOfKind(KivBaseline& kind, const KivStaffView& source, uint16_t first,
                                   uint16_t last, const KivStaffView& target, uint16_t targetFirst,
                                   enumInstMatchOption match, KivSystemBaselinesSeen* seen = nullptr,
                                   KivRecordUndo* undo = nullptr);

// The kinds of per-system baseline known to be absent from a view, by view (see the copy above).
class KivSystemBaselinesSeen {
 public:
  bool KnownEmpty(uint32_t tag, const KivStaffView& view) const;
  void SeenEmpty(uint32_t tag, const KivStaffView& view);
  // A copy of the kind wrote into the view: it may hold some now.
  void Written(uint32_t tag, const KivStaffView& view);

 private:
  struct Empty {
    uint32_t tag;
    uint16_t document;
    int16_t part;
  };
  std::vector<Empty> empty_;
};

// The copy above for the chosen kinds: lyrics (verses, choruses, sections), expressions (both kinds), chords
// (both kinds), in that order, as one: the first kind that fails ends it with 0 (the error pending), and
// the kinds copied before it are taken back.
int32_t TransferSystemBaselines(const KivStaffView& source, uint16_t first, uint16_t last,
                                const KivStaffView& target, uint16_t targetFirst, uint16_t lyrics,
                                uint16_t expressions, uint16_t chords, enumInstMatchOption match,
                                KivSystemBaselinesSeen* seen = nullptr);

// Every kind, from the source's system `first` up to the last system of the view current at the call, as
// the same staves; 0 when that view has no system.
int32_t TransferAllSystemBaselines(const KivStaffView& source, uint16_t first, const KivStaffView& target,
                                   uint16_t targetFirst);

// Deletes the records (system, staff, inci 0) of the template's kind for the systems first..last of the
// current view and every staff of their staff lists. A failed delete makes the answer 0; the walk goes on.
int32_t DeleteSystemBaselinesOfKind(const KivBaseline& kind, int16_t first, int16_t last);
// The same for all seven per-system kinds, every one of them run; 1 only when all succeeded.
int32_t DeleteAllSystemBaselines(int16_t first, int16_t last);

// The per-system baselines of every kind of the current view from one system on, read before the host
// renumbers the systems (a delete of whole systems) and written back at their new numbers afterwards.
class KivSystemBaselinesMove {
 public:
  // Reads the baselines of the systems from `first` on, every kind, in the current view. False, with the
  // read's error pending, when the host refused a step of a walk (not taken for its end).
  bool Read(int16_t first);
  // Deletes every baseline read; writes those of systems outside dropFirst..dropLast back `delta` systems
  // on, in the current view. A refused write leaves its error pending and the others are still made;
  // 1 when all were made.
  uint16_t Apply(int16_t dropFirst, int16_t dropLast, int32_t delta) const;

 private:
  struct Kept {
    uint32_t tag;
    int16_t system;
    int16_t staff;
    int16_t inci;
    EDTBaseline record;
  };
  std::vector<Kept> read_;
};
