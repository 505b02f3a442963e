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
#include "library/host/KivTag.h"
#include "library/notes/KivEntryRecordWrappers.h"
#include "library/notes/KivNotePtr.h"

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

  // Both freeze the four tie options of the preferences into the option word first. Create refuses (29997)
  // when the note has a record of this end already.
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
  // Moves an end (its stored offsets and offset flags, given) by a delta from where it is now, or with
  // `fromDefault` from the default of its placement type: the end then follows the preferences again
  // (offsets and flags 0) when it lands on that default, else it keeps the new position as its own offsets
  // with the type's code and the direction (each stopping at the ends of 16 bits). A zero delta (unless
  // from the default), and a type outside 0 to 5, change nothing.
  void StoreEndOffset(int32_t type, int16_t dx, int16_t dy, int16_t* x, int16_t* y, uint16_t* flags,
                      uint16_t end, uint16_t check, uint16_t fromDefault = 0);
  // The same on this record's own fields of the end.
  void StoreEndOffset(int32_t type, int16_t dx, int16_t dy, uint16_t end, uint16_t check,
                      uint16_t fromDefault = 0);
  // Both ends at once: the start by (deltas[0], deltas[1]) for its placement type, then the end by
  // (deltas[2], deltas[3]) for its own.
  void StoreOffsets(int32_t startType, int32_t endType, const int16_t deltas[4], uint16_t check,
                    uint16_t fromDefault);

  // How long the tie is drawn, in EVPU (the view word tells page view): from where it leaves its start to
  // where it reaches its end, by the host's metrics of both notes (of the measure's end, or the next
  // measure's start, for a tie that goes on past its line), with both ends' offsets. 0 when the metrics
  // can't be had (29992 pending) or a placement is not one of the six (29999 pending), and for a tie drawn
  // backwards.
  uint16_t Length(uint16_t check);
  // Whether the tied note lies inside the staff's lines for the tie's direction: between the top and the
  // bottom line, or on or just outside the top line with a tie under, or the bottom line with a tie over
  // (standard and custom staff lines; a staff of no lines or one line holds nothing inside).
  uint16_t IsInsideStaff();
  // Whether a slur starts (FindSlurStart) or ends (FindSlurEnd) at a note of the tie: at its start note, or
  // with `atOtherEnd` at its end note (a tie-end record's start note is the note tied into it, found only
  // when chasing). With `chase` the search follows a chain of ties on from there (backward from the start,
  // forward from the end) until a note that isn't tied on. A slur that starts at the tie's end, or ends at
  // its start, counts only on a note that is tied on from there. The note found is the anchor.
  uint16_t FindSlurStart(uint16_t chase, uint16_t atOtherEnd, KivNotePtr& anchor);
  uint16_t FindSlurEnd(uint16_t chase, uint16_t atOtherEnd, KivNotePtr& anchor);

  // The view word of the host's current window (nonzero in page view); 0 when the host can't tell.
  static uint16_t CurrentViewWord();

  // Where this record's own end of the tie lies for a direction (99: the tie's own), relative to the entry's
  // left edge and the top line of the staff that shows the note (EVPU, y up): its offsets (added to the
  // preferences' default unless its own) and the note's point from the host's metrics. 0 when the
  // placement or the metrics can't be had, or the view doesn't draw the note (part voicing leaves it out).
  uint16_t EndpointPosition(int32_t* x, int32_t* y, int32_t direction, uint16_t check);
  // The same from the metrics of the note's entry as the caller holds them (asked of the host otherwise):
  // a caller placing several ties of one entry asks for its metrics once.
  uint16_t EndpointPosition(int32_t* x, int32_t* y, int32_t direction, uint16_t check,
                            const KivEntryMetrics& metrics);

  // The rectangle of a note (its index in the metrics' list of notes) at the metrics' scale, relative to
  // the entry's left edge and the top line of a staff (when it isn't the metrics' own, its metrics are
  // asked for); zero for a note the metrics don't list.
  static void NoteVerticalRange(const KivEntryMetrics& metrics, int16_t noteIndex, EMetricsRect& out,
                                uint16_t staff);

 private:
  // EndpointPosition from the metrics known (none: asked of the host where they are needed).
  uint16_t PlaceEndpoint(int32_t* x, int32_t* y, int32_t direction, uint16_t check,
                         const KivEntryMetrics* known);
  // Writes the tie preferences' four options into the option word (bits 3, 5, 7, 9) and marks them (0x154).
  void FreezeOptions();
  // The other end's stem direction for the automatic rule on a single note.
  int32_t OtherEndStem(int32_t stem);
  // The preferences say ties take an outer placement, unless the tie says.
  bool OuterPlacement() const;
  // The tied-to note; an empty pointer without one.
  KivNotePtr TiedToNote() const;
  // The note tied into this one; an empty pointer without one.
  KivNotePtr TiedFromNote() const;
  // The slur searches: from a first note, a slur start (or end) on its entry, accepted on any note or only
  // on one with a note flag; with chase, on along the ties forward or backward.
  uint16_t ChaseSlur(KivNotePtr note, bool slurStart, bool forward, uint32_t acceptFlag, uint16_t chase,
                     KivNotePtr& anchor) const;

  KivNotePtr note_;
  uint16_t tieEnd_;
  uint16_t searchOtherStaff_;
  KivTiePrefs prefs_;
};
