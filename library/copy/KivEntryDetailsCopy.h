// The entry-level copy: what an entry carries besides its notes and durations (tuplets, articulations,
// lyrics, beam and stem settings, note alterations, ties, smart-shape marks, and two fields of the entry
// record itself: the note value and the position adjustment) is copied from one source entry onto one
// target entry, cleared from an entry, relinked so that the parts follow the score again, or cached for a
// copy out of another document or part, kind by kind as a kind mask selects.
//
// Each kind goes through a detail wrapper of its class and the single-detail operations of the detail
// protocol (KivEntryDetail::CopyDetail, KivNoteDetail::CopyNoteDetail, ClearDetail, RelinkDetail,
// CacheDetail). The kinds run in a fixed order for each operation. The copy, the clear and the relink each
// write as one: a kind that fails (a refused write, or an error left pending on the way, such as a record the
// host didn't give) makes the answer 0, the later kinds don't run, and every write before it is taken back
// (below); none of these answers done with an error pending.
//
// The target entry lies in the current document. A source entry of another document or part is read
// through the copy cache its pointer carries (filled in the source's view by CacheEntryDetails); the
// smart-shape marks also read the region each entry pointer names.
#pragma once

#include <cstdint>

class KivEnigmaCache;
class KivEntryPtr;
class KivRecordUndo;

// The kinds of entry details, bits of a 64-bit mask (bit 2 and the bits from 30 up mean nothing).
enum KivEntryDetailKind : uint64_t {
  kEntryDetailTuplets = 0x1,
  kEntryDetailArticulations = 0x2,
  kEntryDetailLyrics =
      0x8,  // the syllables of verses, choruses and sections, and the lyric entry information
  kEntryDetailPrimaryBeamBreaks = 0x10,
  kEntryDetailCrossStaff = 0x20,
  kEntryDetailPrimaryBeamAlterations = 0x40,
  kEntryDetailSecondaryBeamAlterations = 0x80,
  kEntryDetailSecondaryBeamBreaks = 0x100,
  kEntryDetailBeamExtensions = 0x200,
  kEntryDetailStemAlterations = 0x400,
  kEntryDetailBeamedStemAlterations = 0x800,
  kEntryDetailCustomStems = 0x1000,
  kEntryDetailBeamStubDirections = 0x2000,
  kEntryDetailFrozenStems = 0x4000,
  kEntryDetailStemReversals = 0x8000,
  kEntryDetailPositionAdjustments = 0x10000,  // the entry's own field
  kEntryDetailAccidentals = 0x20000,
  kEntryDetailNoteheads = 0x40000,
  kEntryDetailSmartShapes = 0x80000,
  kEntryDetailTieStarts = 0x100000,
  kEntryDetailTieEnds = 0x200000,
  kEntryDetailTieAlterationsOnly = 0x400000,  // option of the two tie kinds: records only, the ties stay
  kEntryDetailDots = 0x800000,
  kEntryDetailLyricSmartShapes = 0x1000000,
  kEntryDetailSingleNoteValues = 0x2000000,  // option of the tuplets: a tuplet brings its note value along
  kEntryDetailNoteValues = 0x4000000,        // the entry's own field
  kEntryDetailMatchByPitch = 0x8000000,      // option of the note kinds: notes matched by pitch, not index
  kEntryDetailPercussionCodes = 0x10000000,
  kEntryDetailNoteSizes = 0x20000000,
};

// Copies the selected kinds of the source entry onto the target entry. createMissing lets a record without
// a counterpart in the target be created (else only the kinds that are the entry's own attributes are);
// createNew makes new definitions in another document rather than taking equal ones (one for each source
// definition, taken again by every later copy through the same cache); clearIfSourceMissing
// empties a one-record kind of the target that the source lacks. changed (set, never cleared; may be none)
// says that the target entry's record was modified, so the caller saves its frame; rebeamNeeded that note
// values or tuplets may have changed. 1 when every kind succeeded.
// As one: a refusal (or an error left pending on the way) answers 0 with the error pending, the entry
// details written before it in the target entry and the smart shapes' end entries taken back (the parts'
// own versions of them with them), the shapes made for marks deleted, the measure's positioning word as it
// was, and the target's frame given back in memory as it was. The definitions a copy from another document
// made for its records (articulation definitions, custom lines and what they carry, the lyrics' texts) stay,
// taken again by the next copy through the same cache. With `undo` given the writes are kept in it and the
// taking back is the caller's (who then keeps its own writes after the copy, the target's frame saved, in the
// same undo).
uint16_t CopyEntryDetails(KivEntryPtr& target, uint64_t kinds, KivEntryPtr& source, uint16_t createMissing,
                          uint16_t createNew, uint16_t* rebeamNeeded, uint16_t* changed,
                          uint16_t clearIfSourceMissing, KivRecordUndo* undo = nullptr);
// Deletes the selected kinds from the entry (the frozen stems last). deleted (required) tells whether the
// last kind that went through the clear of records deleted one. As one, as the copy: a refusal gives back
// every record deleted before it (with the smart shapes and their marks), and the entry's frame in memory.
uint16_t ClearEntryDetails(KivEntryPtr& entry, uint64_t kinds, uint16_t* deleted, uint16_t* rebeamNeeded,
                           uint16_t* changed, KivRecordUndo* undo = nullptr);
// Relinks the selected kinds of the entry, read in the score (or, inCurrentView, in the view current). Unlike
// the others it writes as one: a refused write (or an error left pending on the way) takes back every kind
// relinked before it, the parts' own versions of the records, the smart shapes relinked with their marks
// and the frames saved with them, and answers 0 with the error pending; the later kinds don't run.
uint16_t RelinkEntryDetails(KivEntryPtr& entry, uint64_t kinds, uint16_t inCurrentView);
// Caches the selected kinds of a source entry, with what they refer to, in a cache of its document.
uint16_t CacheEntryDetails(KivEntryPtr& entry, uint64_t kinds, KivEnigmaCache& cache);
