// The records a staff (or a staff style) keeps beside its own, each named after what it holds: the
// positions of its full and abbreviated names, its drum staff, its fret instrument, its four shape-note
// records (double whole, whole, half, quarter: second ids 0 to 3) and the raw form of the staff record that
// a staff is made from. A staff names the tags of its dependents in its record; the tags given here are the
// staff's own defaults (a staff style passes its own).
#pragma once

#include <cstdint>

#include "library/host/KivTag.h"
#include "library/measures/KivMeasureRecordWrappers.h"

// The position of a staff's full name ("SNto"; its abbreviated name: "snto"), keyed by the staff.
class KivNamePos : public KivNamePosBase {
 public:
  static constexpr uint32_t kFullTag = KivTag("SNto");
  static constexpr uint32_t kAbbreviatedTag = KivTag("snto");

  explicit KivNamePos(int16_t staff = 0, uint32_t tag = kFullTag) : KivNamePosBase(staff, 0, tag) {}
};

// A staff's drum staff ("SDto"), keyed by the staff.
class KivDrumStaff : public KivDrumStaffBase {
 public:
  static constexpr uint32_t kTag = KivTag("SDto");

  explicit KivDrumStaff(int16_t staff = 0, uint32_t tag = kTag) : KivDrumStaffBase(staff, 0, tag) {}
};

// A fret instrument of the document, keyed by its number (a staff's record names it).
class KivFretInstrument : public KivFretInstrumentBase {
 public:
  explicit KivFretInstrument(int16_t number = 0) : KivFretInstrumentBase(number, 0) {}
};

// The raw form of a staff record, keyed by the staff.
class KivStaffRaw : public KivStaffRawBase {
 public:
  explicit KivStaffRaw(int16_t staff = 0) : KivStaffRawBase(staff, 0) {}
};

// One of a staff's four shape-note records: keyed by the staff and which of the four (0 double whole, 1
// whole, 2 half, 3 quarter).
template <typename R>
class KivShapeNotesBase : public KivDetailTemplate<R, 0> {
 public:
  static constexpr uint32_t kTag = KivTag("IH\25D");

  explicit KivShapeNotesBase(int16_t staff = 0, int16_t which = 0, uint32_t tag = kTag)
      : KivDetailTemplate<R, 0>(staff, which, 0, tag) {}
};
using KivShapeNotes = KivShapeNotesBase<EDTShapeNotes2012>;

class KivShapeNoteDoubleWhole : public KivShapeNotes {
 public:
  explicit KivShapeNoteDoubleWhole(int16_t staff = 0, uint32_t tag = kTag) : KivShapeNotes(staff, 0, tag) {}
};
class KivShapeNoteWhole : public KivShapeNotes {
 public:
  explicit KivShapeNoteWhole(int16_t staff = 0, uint32_t tag = kTag) : KivShapeNotes(staff, 1, tag) {}
};
class KivShapeNoteHalf : public KivShapeNotes {
 public:
  explicit KivShapeNoteHalf(int16_t staff = 0, uint32_t tag = kTag) : KivShapeNotes(staff, 2, tag) {}
};
class KivShapeNoteQuarter : public KivShapeNotes {
 public:
  explicit KivShapeNoteQuarter(int16_t staff = 0, uint32_t tag = kTag) : KivShapeNotes(staff, 3, tag) {}
};
