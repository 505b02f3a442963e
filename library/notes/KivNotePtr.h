// KivNotePtr: an entry pointer (KivEntryPtr) and the index of one note of that entry; the note index is -1
// when the entry has no such note.
//
// A note stores its pitch relative to the key: a displacement in diatonic steps from the tonic of the key in
// force and an alteration relative to the key signature. The note pointer sees it three ways: as an
// absolute diatonic step (0 is middle C's step, 7 the C above) with its alteration in a key, as written on
// a transposing staff, and as a staff position (KivClefRecords.h: steps up from the top line) on the staff
// that shows it (another staff for a cross-staffed note). It also finds the notes a tie joins, and answers
// which notes the current part shows of a chord under part voicing.
#pragma once

#include <cstdint>

#include "library/notes/KivEntryPtr.h"

class KivNoteStaffFacts;

class KivNotePtr : public KivEntryPtr {
 public:
  // Stem direction arguments: 99 asks for the entry's beam stem direction.
  static constexpr int32_t kBeamDirection = 99;
  static constexpr int16_t kNoNote = -1;

  // An empty pointer of the current document.
  KivNotePtr() = default;
  // A note of an entry of a frame of the current document (not owned; no frame for a negative entry index).
  KivNotePtr(int16_t noteIndex, int16_t entryIndex, EXTGF2005a* frame);
  // A note of the entry with the entry number of the given entry record, in a frame of the current document
  // (not owned), as the host hands both to a per-entry callback.
  KivNotePtr(int16_t noteIndex, const EXENTRY* entry, EXTGF2005a* frame);
  // A note of an entry pointer's entry: sharing its frame (never owning it), or taking the pointer over
  // (its frame then lives as long as this pointer).
  KivNotePtr(const KivEntryPtr& entry, int16_t noteIndex);
  KivNotePtr(KivEntryPtr&& entry, int16_t noteIndex);

  int16_t NoteIndex() const { return noteIndex_; }
  // The note record; none without one.
  EXNOTE* Note() const;
  // The note's id (0 without a note).
  uint16_t NoteId() const;

  // The staff the note is shown on: the target staff of its cross-staff detail when its note flag says it
  // has one (and the detail loads), else the frame's staff.
  uint16_t DisplayStaff() const;
  // The note's absolute diatonic step in a key (a key word as the host gives it), and through the pointer
  // its alteration from the natural step (the key's and the note's own). A key whose scale has fewer than
  // one step counts as one of seven.
  int32_t KeyStepInKey(int16_t key, uint16_t* alteration) const;
  // The step (and alteration) in the key in force at the note's measure on the staff that shows it.
  uint16_t KeyStep(uint16_t* alteration) const;
  // The step as the staff shows it: on a staff that isn't shown at concert pitch, moved by its
  // transposition.
  int32_t WrittenKeyStep() const;
  // The note's chromatic alteration from its natural step as the staff shows it: on a keyless staff or in a
  // keyless measure the alteration in the key in force (written or concert); on a staff that transposes
  // keeping its key and isn't shown at concert pitch, the alteration in the key its interval gives, plus
  // the transposition's own alteration; otherwise the stored alteration.
  uint16_t WrittenAlteration() const;
  // Whether the note is written without the key in force: its display staff is keyless in the measure
  // (the staff's own flag, or the measure's keyless attributes for the staff); 0 for a note that belongs to
  // the key in force.
  uint16_t KeylessInfoAtNote() const;
  // The note's staff position (a rest's for an entry without notes) and the staff's reference position (its
  // middle line's); 1, or 0 with an error pending without an entry or a note, or while an error is pending.
  uint16_t GetStaffInfo(uint16_t* position, void* unused, uint16_t* reference) const;
  // The same with the staff's facts kept in `facts` for the next note (KivNoteStaffFacts.h): read again only
  // when this note's staff measure or time differs from the one they were read at.
  uint16_t GetStaffInfo(uint16_t* position, void* unused, uint16_t* reference, KivNoteStaffFacts& facts) const;
  // The entry that shows the note on its display staff (with `follow`, for a cross-staffed note: the entry
  // of that staff's measure at the same time and grace offset, an empty pointer when there is none); else
  // the note's own entry.
  void CrossStaffEntry(KivEntryPtr& out, uint16_t follow) const;
  // The note this one is tied to: the same pitch in the next entry of the same voice (grace notes passed
  // over, into the next measure: the first voice, or a second voice that ends the measure into the one that
  // starts the next) that ends a tie (with `searchOtherStaff`: any such note, through hidden entries and from
  // the entry that shows a cross-staffed note); an empty pointer when there is none.
  void FindTiedToNote(KivNotePtr& out, uint16_t searchOtherStaff) const;
  // The note tied into this one: the same pitch in the entry before in the same voice (grace notes passed
  // over, from the measure before as above) that starts a tie.
  void FindTiedFromNote(KivNotePtr& out) const;
  // Whether the note is a second away from its neighbour on the stem's side (stem 1: the note below it;
  // otherwise the note above; kBeamDirection: the entry's beam stem direction decides).
  uint16_t IsInSecond(int32_t stem) const;
  // Part voicing: whether the current part shows the note, and whether it is the top (bottom) note that the
  // part shows. Without part voicing every note is shown and the top note is the last.
  uint16_t IsShownInPart() const;
  uint16_t IsTopNote() const;
  uint16_t IsBottomNote() const;
  // Loads the entry's record of a tag whose note id is this note's (inci 0, 1, ... until the host has
  // none) into a buffer of `size` bytes; whether one was found.
  uint16_t LoadNoteDetailForNote(uint32_t tag, void* buffer, int32_t size) const;

 private:
  // The note ids the current part's metrics list for the entry under part voicing; false without part
  // voicing.
  bool ShownNoteIds(uint16_t* ids, int16_t* count) const;
  // The written step from the facts of the note's staff (the staff record filled).
  int32_t WrittenKeyStep(KivNoteStaffFacts& facts) const;

  int16_t noteIndex_ = kNoNote;
  [[maybe_unused]] uint16_t reserved_ = 0;
};
