// KivTie: the shape of a tie at one note, with the note and the document's tie preferences (KivTiePrefs).
// The note's flag word holds the tie itself (kNoteTieStart: a tie starts on the note; kNoteTieEnd: one ends
// on it); the alteration record of each end of it holds how the tie is drawn: the record of the tie that
// starts on the note ("sT\3E"), or, as a tie end, of the tie that ends on it ("eT\3E"). Either record
// stores offsets for both ends of its tie; the record's own end is its start for a tie-start record and its
// end for a tie-end record. Entry bit 0x1000 is shared with the dot alterations (KivDotAlts).
//
// Directions: 1 over, 2 under, 99 undetermined. Placement types: 0 over and 1 under, inner (between the
// notes of a chord); 2 over and 3 under, outer at the note; 4 over and 5 under, outer at the stem; 99
// undetermined. An end's offsets are either added to the preferences' default of its placement type, or
// (offset flags kTieOffsetAbsolute) its own, with the code of the placement they were made for
// (OffsetTypeFlag) and the direction.
//
// A `check` argument asks whether the tie crosses a system break in the current view's layout (callers
// pass the view word: nonzero in page view).
#pragma once

#include <cstdint>

#include "library/enigma/KivTiePrefs.h"
#include "library/entries/KivEntryRecordWrappers.h"
#include "library/entries/KivNotePtr.h"
#include "library/host/KivTag.h"

class KivEntryMetrics;

class KivTie : public KivTieBase {
 public:
  static constexpr uint32_t kStartTag = KivTag("sT\3E");
  static constexpr uint32_t kEndTag = KivTag("eT\3E");
  static constexpr int32_t kUndetermined = 99;

  // The tie alteration of a note (as the record of the tie that ends on it with `tieEnd`): the tie
  // preferences loaded, then the note's record when it has one; without one the data is zero and the
  // detail not loaded (inci -1). `searchOtherStaff` lets the searches for the tied note look through
  // hidden entries and from the staff that shows a cross-staffed note.
  explicit KivTie(const KivNotePtr& note = KivNotePtr(), uint16_t tieEnd = 0, uint16_t searchOtherStaff = 0);
  KivTie(const KivTie&) = default;
  KivTie& operator=(const KivTie&) = default;
  ~KivTie() override = default;
  KivTie* Clone() const override;

  const KivNotePtr& Note() const { return note_; }
  uint16_t IsTieEnd() const { return tieEnd_; }
  uint16_t SearchesOtherStaff() const { return searchOtherStaff_; }
  const KivTiePrefs& Prefs() const { return prefs_; }

  // Both freeze the four tie options of the preferences into the option word first.
  uint16_t Save() override;
  uint16_t Create() override;
  // A tie-start, tie-end or dot-alteration record at inci 0 keeps the entry's shared bit.
  uint16_t HasAnyRecord() override;

  // Which way the tie curves: fixed on the tie, chosen on the entry, fixed by the layer, a two-voice layer's
  // stem, else the automatic rule (or, for an entry that ties its direction to the stem, the stem's).
  int32_t Direction();
  // The direction by the notes: in a chord by the note's place in it (and the preferences), on a single
  // note against the stems of both ends.
  int32_t AutomaticDirection();

  // Whether the tie's end lies in another system: a tie at the last entry of the piece; else, with
  // `check`, when the tied-to note lies in a later measure of another system. Never for a tie-end record.
  uint16_t CrossesSystem(uint16_t check);
  uint16_t CrossesSystemBreak(uint16_t check) { return CrossesSystem(check); }

  // The placement type of one end (`end` set: the end) for a direction and a stem direction, at a reference
  // note (none: the tie's own note) whose note flags, with `extraNoteFlags`, tell the stem side (with
  // `flagsGiven` only the extra flags count).
  int32_t PlacementTypeForEnd(uint16_t end, int32_t direction, int32_t stem, const KivNotePtr* reference,
                              uint32_t extraNoteFlags, uint16_t flagsGiven);
  // The placement types of both ends for a direction (99: the tie's own), made to agree where one end is
  // inner; `symmetric` gives the end the start's type.
  void PlacementTypes(int32_t* start, int32_t* end, uint16_t symmetric, int32_t direction, uint16_t check);
  void PlacementTypes(int32_t* start, int32_t* end, uint16_t check) {
    PlacementTypes(start, end, 0, kUndetermined, check);
  }

  // The preferences' default offset of one end for a placement type (0 to 5); a tie-end record's start and
  // the end of a tie that crosses a system take the preferences' own horizontal offsets. Another type:
  // error 29999 and (0, 0).
  uint16_t PrefsOffset(int16_t* x, int16_t* y, int32_t type, uint16_t end, uint16_t check);
  // The code an end's absolute offsets are stored with, for a placement type and direction (99 with error
  // 29999 for a type above 5).
  uint16_t OffsetTypeFlag(int32_t type, uint16_t end, uint16_t check, int32_t direction);
  // Moves an end (its stored offsets and offset flags, given) by a delta: the end then follows the
  // preferences again (offsets and flags 0) when it lands on the default of its placement type, else it
  // keeps the new position as its own offsets with the type's code and the direction. A zero delta, and a
  // type above 5, change nothing.
  void StoreEndOffset(int32_t type, int16_t dx, int16_t dy, int16_t* x, int16_t* y, uint16_t* flags,
                      uint16_t end, uint16_t check);
  // The same on this record's own fields of the end.
  void StoreEndOffset(int32_t type, int16_t dx, int16_t dy, uint16_t end, uint16_t check);

  // Where this record's own end of the tie lies for a direction (99: the tie's own), relative to the entry's
  // left edge and the top line of the staff that shows the note (EVPU, y up): its offsets (added to the
  // preferences' default unless its own) and the note's point from the host's metrics. 0 when the
  // placement or the metrics can't be had.
  uint16_t EndpointPosition(int32_t* x, int32_t* y, int32_t direction, uint16_t check);

  // The rectangle of a note (its index in the metrics' list of notes) at the metrics' scale, relative to
  // the entry's left edge and the top line of a staff (when it isn't the metrics' own, its metrics are
  // asked for); zero for a note the metrics don't list.
  static void NoteVerticalRange(const KivEntryMetrics& metrics, int16_t noteIndex, EMetricsRect& out,
                                uint16_t staff);

 private:
  // Writes the tie preferences' four options into the option word (bits 3, 5, 7, 9) and marks them (0x154).
  void FreezeOptions();
  // The other end's stem direction for the automatic rule on a single note.
  int32_t OtherEndStem(int32_t stem);
  // The preferences say ties take an outer placement, unless the tie says.
  bool OuterPlacement() const;
  // The tied-to note; an empty pointer without one.
  KivNotePtr TiedToNote() const;

  KivNotePtr note_;
  uint16_t tieEnd_;
  uint16_t searchOtherStaff_;
  KivTiePrefs prefs_;
};
