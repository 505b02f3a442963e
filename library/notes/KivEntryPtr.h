// KivEntryPtr: a frame of entries (KivTGFPtr) and the index of one entry in it, with the entry's times put on
// the score's time line (its elapsed time and the entry's second time value, rescaled from the staff's time
// to the measure's as the score counts it). An empty pointer has no frame and index -1.
//
// Entry details (the records keyed by the entry number and an inci) are read and written through the
// pointer; writes are refused when the pointer's document is not the current one. With a cache
// (KivEnigmaCache, not owned) the pointer serves entry details from the cache instead of the host. A pointer
// may also name the region its entry is processed in (not owned): the copy engine reads it there.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include "library/host/KivMeasureRecords.h"
#include "library/notes/KivNoteStaffFacts.h"
#include "library/notes/KivTGFPtr.h"

class KivEnigmaCache;
class KivEntryMetrics;
class KivLedgerLines;
class KivNotePtr;
class KivRegion;
class KivScoreExpr;
class KivVarStringUtf16;

class KivEntryPtr : public KivTGFPtr {
 public:
  // An empty pointer of the current document.
  KivEntryPtr();
  // The entry at an index of a frame, copied as a frame pointer is copied (an owned frame is loaded again);
  // the frame is taken over when given as a temporary. A negative index (or one past the entries) gives an
  // empty pointer.
  KivEntryPtr(int16_t index, const KivTGFPtr& frame);
  KivEntryPtr(int16_t index, KivTGFPtr&& frame);
  // The entry at an index of a host frame of the current document, which the pointer only looks at (never
  // owning it); the entry's times are put on the measure's time line with the frame's two durations. A
  // negative index (or one past the entries) gives an empty pointer.
  KivEntryPtr(int16_t index, EXTGF2005a* frame);
  // The entry of a frame (of the current document, not owned) with the entry number of the given entry
  // record, as the host hands both to a per-entry callback; index -1 when the frame has no such entry.
  KivEntryPtr(const EXENTRY* entry, EXTGF2005a* frame);
  // The entry with this number in a staff's measure of a document (0: the current one), in one layer
  // (0-based) or, for layer -1, in the first layer that holds it (its frame is owned); an empty pointer when
  // none does.
  KivEntryPtr(uint32_t entryNumber, uint16_t staff, uint16_t measure, uint16_t document = 0,
              int16_t layer = -1);
  KivEntryPtr(const KivEntryPtr&) = default;
  KivEntryPtr(KivEntryPtr&&) noexcept = default;
  KivEntryPtr& operator=(const KivEntryPtr&) = default;
  KivEntryPtr& operator=(KivEntryPtr&&) noexcept = default;
  ~KivEntryPtr() = default;

  // A pointer on the same entry that shares this pointer's frame (never owning), its cache and its region.
  KivEntryPtr Sharing() const;

  int16_t Index() const { return index_; }
  // The entry record; none for an empty pointer.
  EXENTRY* Entry() const { return EntryRecord(index_); }
  bool IsEmpty() const { return Entry() == nullptr; }
  uint32_t EntryNumber() const;
  uint32_t Flags() const;
  int32_t GlobalElapsed() const { return globalElapsed_; }
  int32_t GlobalSecondTime() const { return globalSecond_; }
  uint16_t LastInci() const { return lastInci_; }
  KivEnigmaCache* Cache() const { return cache_; }
  void SetCache(KivEnigmaCache* cache) { cache_ = cache; }
  KivRegion* Region() const { return region_; }
  void SetRegion(KivRegion* region) { region_ = region; }

  // The next (previous) entry of the frame; at the frame's end (start), unless told to stay in the measure,
  // the first (last) entry of the next (previous) measure's frame; otherwise an empty pointer.
  KivEntryPtr Next(uint16_t stayInMeasure) const;
  KivEntryPtr Previous(uint16_t stayInMeasure) const;
  // The same within one voice of a two-voice layer: from the first voice the entries of the second voice
  // that an entry launches are passed over; from the second voice the walk ends where that voice ends.
  KivEntryPtr NextSkippingBit28(uint16_t stayInMeasure) const;
  KivEntryPtr PreviousSkippingBit28(uint16_t stayInMeasure) const;

  // The next entry of the entry's voice in its measure (NextSkippingBit28, staying in the measure); from
  // the last entry of a second-voice run, the first entry of the next run (the entry after the next one in
  // the frame, when the next one launches a run and the one after it belongs to one). Empty when none.
  KivEntryPtr NextInMeasureVoice() const;
  // The note a grace note belongs to: the first entry after it in its voice and measure that is not a grace
  // note; when the measure ends first and the grace note belongs to a second-voice run, the first such entry
  // after it in the frame. An entry that is not a grace note is its own main entry. Empty when none
  // (KivEntryPtrVoice.cpp).
  KivEntryPtr FindMainEntry() const;

  // The horizontal extent of the noteheads among notes first..last (entry note indexes) that carry ledger
  // lines (two steps or more outside the staff's lines, the staff's record at the entry's measure), each
  // widened by the line preferences' ledger-line extensions at the metrics' scale: left the smallest,
  // right the largest edge. 1 when both were found; 0 (left 2147483647, right -2147483648) when no note has
  // ledger lines, the entry is left out of the extents (second flag word bit 0x40) or the pointer has no
  // entry, and 0 with a load error pending when the preferences don't load. `known` keeps what a caller
  // asks for many entries (the preferences, the staff records) for the next call (KivEntryPtrLedgerLines.cpp).
  uint16_t GetExtentsForNoteheadsWithLedgerLines(const KivEntryMetrics& metrics, int32_t& left, int32_t& right,
                                                 int16_t first, int16_t last, KivLedgerLines* known = nullptr) const;

  // The entry-detail resets (KivEntryPtrResets.cpp). Writes both custom stem records ("USde", then "lsde")
  // with no shape (the stem not drawn), each saved or created; 1 when both were written. An entry whose
  // flags say it holds no stem or beam details gets both created without a read first. When the second is
  // refused the first is as before again, and the entry's flags too; the error is pending.
  uint16_t ZeroCustomStems();
  // Deletes every notehead modification of the entry (KivNoteDetail::DeleteAllForEntry); deleted tells
  // whether one went.
  uint16_t DeleteNoteheadMods(uint16_t* deleted);

  // Entry flag bit 23.
  uint16_t IsGrace() const;
  // The grace offset (minus the durations of this grace note and the grace notes after it in the frame; 0
  // for another entry) and the grace note's position in its group, from 1 (0 for another entry).
  int32_t Bit23RunValue() const { return GraceOffset(index_); }
  int16_t Bit23RunPosition() const;

  // The stem direction of the entry's beam group (1 up, 2 down): 99 without an entry and for a rest (unless
  // told to skip that test). With a cache the direction is taken from it and kept in it.
  int32_t BeamStemDirection(uint16_t skipNoteTest = 0) const;
  // The direction the entry's stem is fixed in (by the staff's notation, a frozen stem, the layer, the staff,
  // a two-voice layer): 1 up, 2 down, 0 none; 99 without an entry.
  int32_t FixedStemDirection() const;
  // The direction the host drew the stem in (from the entry's metrics): 1, 2, or 99 when it can't be told.
  int32_t StemDirectionFromMetrics() const;
  // Beam groups: whether the entry is beamed to the one before it in its voice (inner: asked for a
  // neighbour, forward: from the one before), and the first and last index of its group in the frame.
  uint16_t IsBeamedToPrevious(uint16_t inner, uint16_t forward) const;
  void FindBeamGroup(int16_t* first, int16_t* last) const;
  // Whether another layer of the measure shows an entry (counting only layers the staff shows and whose
  // preferences don't leave them out; under part voicing only entries the host draws).
  uint16_t OtherLayersHaveVisibleEntries() const;
  // 1 for a rest; for a note whether part voicing shows none of its notes.
  uint16_t IsRestOrHiddenByVoicing() const;
  // The index of the top (bottom) note, the part's under part voicing; -1 for a rest and an entry without
  // notes.
  int16_t TopNoteIndex() const { return OuterNoteIndex(true); }
  int16_t BottomNoteIndex() const { return OuterNoteIndex(false); }
  // The first note (with any bit of `mask` in its note flags; any note for mask 0) at the reference note's
  // step and alteration, each note in the key of this entry's measure on its own display staff; 65535 for
  // none, a rest and an entry without notes.
  uint16_t FindMatchingNote(const KivNotePtr& reference, uint32_t mask) const;
  // The id of the target entry's note that stands for the source entry's note of this id: the note at the
  // same index (the target's last note when it has fewer); 0 when the source entry has no such note.
  static uint16_t MatchingNoteId(const KivEntryPtr& target, const KivEntryPtr& source, uint16_t noteId);
  // Turns the entry into a rest of the note value in the frame's memory (the frame is not saved): its notes
  // go, it is marked a rest (entry flags 0x80000000 and 0x01000000 set, 0x40000000 cleared) and, when hidden
  // is set, hidden (0x8000; with hidden 0 the flag stays as it was). Nothing for an empty pointer.
  void MakeRest(int16_t noteValue, uint16_t hidden);
  // Whether a note of the entry is a second away from its neighbour on the stem's side.
  uint16_t HasSecondOnStemSide(int32_t stem) const;

  // The notes the entry has (under part voicing the notes the current part shows).
  uint16_t NoteCount() const;
  // The notes the entry stores.
  uint16_t StoredNoteCount() const;
  // Whether two entries count as the same music where repeated measures are counted: duration, the flags
  // 0xC0888000 (note or rest, grace, tuplet start, hidden, made rest), the top bit of the second flag word,
  // position and actual duration, the staff's alternate notation at each (style 2 ends the comparison), and
  // note by note the pitch, the tie bits and the top note flag. (KivEntrySameContent.cpp.)
  uint16_t IsSameContent(const KivEntryPtr& other) const;
  // The alternate notation style (low four bits of the staff's notation word, staff styles applied at the
  // entry's position) when it applies to the entry's layer (bits 4-7); 0 when it applies to another layer,
  // and for an empty pointer.
  int16_t AlternateNotationStyle() const;
  // Whether the entry is visible for processing: not ignored (flag bit 15), and in its layer as the
  // staff's notation at the entry shows it. A staff record the host can't give leaves 29998 pending.
  uint16_t PassesStaffLayerSetting() const;
  // The entry's metrics (and, when asked for, its measure's), from the run's cache or from the host: 1, or
  // 0 with error 29985 (an invisible entry) or 29986 (a measure not drawn in the current view) pending, or 0
  // when the host has none.
  uint16_t GetEntryMetrics(EEntryMetrics& metrics, void* unused, EMeasureMetrics* measure) const;
  // The rectangle of the entry's noteheads and stem at the staff's scale; the metrics when asked for. 0 with
  // error 29992 pending when there are none.
  uint16_t AbsExtentRect(EMetricsRect& rect, EEntryMetrics* metrics, EMeasureMetrics* measure) const;

  // The entry details of this entry (key: entry number, inci). Load answers 1 when the record exists and,
  // with a buffer, copies it there; Create, Save and Delete are refused in a document that is not current.
  // All four answer 0 without an entry.
  uint16_t LoadEntryDetail(uint32_t tag, uint16_t inci, void* buffer, int32_t size, uint32_t version) const;
  // The entry's last detail record under the tag, copied into the buffer, its inci given: one question of
  // the host (its last record before the entry's next number). 0, the buffer as it was, when the entry has
  // none and when the host gave no record at all (which it answers for a refused read too).
  uint16_t LoadLastEntryDetail(uint32_t tag, void* buffer, int32_t size, uint32_t version,
                               uint16_t* inci) const;
  uint16_t CreateEntryDetail(uint32_t tag, void* buffer, int32_t size, int16_t inci, uint32_t version) const;
  uint16_t SaveEntryDetail(uint32_t tag, uint16_t inci, void* buffer, int32_t size, uint32_t version) const;
  uint16_t DeleteEntryDetail(uint32_t tag, uint16_t inci, uint32_t version) const;

  // Whether a note-attached expression assignment belongs to this entry: the entry's document, measure and
  // staff, its stored elapsed time, (with `layerTest`) its layer (or every layer) and its place among grace
  // notes, and (with `skipVoiceLaunch`) not an entry that launches a second voice; of several such entries
  // in a voice the first (the one before compared with the layer test). `inner`: only this entry is
  // compared, not the one before it. Defined with the assignments (KivEntryPtrExpressions.cpp).
  uint16_t IsExpressionAttached(const KivScoreExpr& expression, uint16_t inner, uint16_t skipVoiceLaunch = 1,
                                uint16_t layerTest = 1) const;

  // The marker bits of the measure's expressions that belong to this entry: for each (inci, bits) of a
  // measure-marker map (Kiv::CollectMeasureExpressions), the assignment of the entry's measure at that inci,
  // loaded with its definition in the entry's document and attached to the entry (an entry that launches a
  // second voice counts too). 0 for an empty map. Defined with the assignments (KivEntryPtrExpressions.cpp).
  uint32_t GetMarkerExpressionFlags(const std::map<int16_t, uint32_t>& markers) const;

  // Whether a slur marked on the entry (a smart shape of type 0, 1, 8, 9, 15, 16, 40, 41 or 42) starts (ends)
  // on it; read in the entry's document, which is current meanwhile. 0 without an entry (KivEntryPtrSlurs.cpp).
  uint16_t SlurStartsHere() const;
  uint16_t SlurEndsHere() const;

  // Moves every smart-shape mark of a tag ("xEde", or "xLde" for shapes that start on a lyric syllable)
  // from the source entry to the destination entry, one mark at a time: the mark is made on the
  // destination, the shape's ends that name the source entry name the destination (with its frame's staff
  // and measure), and the mark leaves the source. A mark whose move the host refuses (or whose shape doesn't
  // load) stays as it was, what its move wrote taken back, and the walk stops there with 0 and the error
  // pending; the marks moved before it stay moved. 1 once no mark of the tag is left on the source. The
  // marks' presence bits change in the two frames' memory: the caller saves the frames. When the source's
  // notes got other ids in the destination (a chord they joined), noteIds maps them: an end attached to a
  // note of the source then names that note's new id. Defined with the shapes (KivEntryPtrMarks.cpp).
  static uint16_t MoveSmartShapeMarks(KivEntryPtr& destination, KivEntryPtr& source, uint32_t tag,
                                      const std::map<uint16_t, uint16_t>* noteIds = nullptr);

  // Where the entry is, as a user reads it: its staff's display name (the staff as it is at the entry),
  // " - " and the position text of its elapsed time as stored (the region's start point moved there, or
  // without a region the entry's measure on its staff). Empty for a pointer without an entry.
  void LocationText(KivVarStringUtf16& out, const KivRegion* region) const;

 protected:
  // Moves this pointer one entry on (back) in place; false, leaving it empty, at the end.
  bool Advance(uint16_t stayInMeasure);
  bool Retreat(uint16_t stayInMeasure);
  void MakeEmpty();

 private:
  void SetIndex(int16_t index);
  int16_t OuterNoteIndex(bool top) const;

  int16_t index_ = -1;
  int32_t globalElapsed_ = 0;
  int32_t globalSecond_ = 0;
  mutable uint16_t lastInci_ = 0;
  KivEnigmaCache* cache_ = nullptr;
  KivRegion* region_ = nullptr;
};

// What the ledger-line extents read of a document besides the entry: the ledger-line extensions of the
// line preferences and the staves' records at their measures, read once per document (and staff measure)
// for a caller that asks for many entries; and the staff facts of the last entry's notes' positions (kept
// while the caller asks for the same entry again).
class KivLedgerLines {
 public:
  // The left and right ledger-line extensions of the document's line preferences: 1, or 0 when they don't
  // load (the document is asked again next time).
  uint16_t Extensions(uint16_t document, int16_t* left, int16_t* right);
  // The staff's record at the measure in the document (all 0 when the host has none).
  const EDTStaffSpec2014& StaffAt(uint16_t document, uint16_t staff, uint16_t measure);
  // The facts the staff positions of the notes read (KivNotePtr::GetStaffInfo).
  KivNoteStaffFacts& NoteFacts() { return notes_; }

 private:
  uint16_t prefsDocument_ = 0;
  int16_t left_ = 0;
  int16_t right_ = 0;
  std::map<std::tuple<uint16_t, uint16_t, uint16_t>, EDTStaffSpec2014> staves_;
  KivNoteStaffFacts notes_;
};
