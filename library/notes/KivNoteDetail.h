// KivNoteDetail: an entry detail that belongs to one note of the entry: the host keys it by entry number and
// inci like any entry detail, and its record begins with the id of the note it belongs to. The note's own
// flag word carries presence bits beside the entry's: the note mask (or, when the entry's beam stem
// direction is not up, the second note mask) is set when a detail is committed for the note and cleared
// when the note keeps no record of the kind, unless the kind's note bits are its own business (ties: the
// note bits are the tie itself).
//
// A note's record is found among the entry's incis by its note id (LoadForNote); committing one writes the
// note's id in (CommitForNote). Compared and copied, note details leave their note ids alone.
//
// The copy engine copies a kind note by note (CopyNoteDetail): each target note takes the records of the
// source note that stands for it (FindSourceNote): the note at the same index, or with matchByPitch the
// source note of the same step and written alteration, or note 0 for every note when the source's notes
// are uniform for the kind (each carries the kind's note bits and none has a record: a chord tied
// throughout).
//
//   KivNoteDetTemplate<record, tag, second tag, entry mask, word select, note mask, note flags unmanaged,
//                      version>
#pragma once

#include <cstdint>
#include <new>

#include "library/notes/KivEntryDetail.h"

class KivNotePtr;

class KivNoteDetail : public KivEntryDetail {
 public:
  KivNoteDetail(const KivEntryPtr& entry, uint32_t tag, uint32_t secondTag, uint32_t mask,
                uint16_t wordSelect, uint32_t noteMask, uint16_t noteFlagsUnmanaged, uint32_t version,
                int16_t inci = -1)
      : KivEntryDetail(entry, tag, secondTag, mask, 0, 0, wordSelect, version, inci),
        noteMask_(noteMask),
        noteFlagsUnmanaged_(noteFlagsUnmanaged) {}
  KivNoteDetail(const KivNoteDetail&) = default;
  KivNoteDetail& operator=(const KivNoteDetail&) = default;
  ~KivNoteDetail() override = default;

  // A heap copy of the same class; none when memory is short.
  virtual KivNoteDetail* Clone() const = 0;

  // Equal note ids (nothing else of the data is compared); another class than a note detail is an error.
  uint16_t IsSame(const KivEntryDetail& other) const override;
  // The other's data, with this detail's note id kept.
  uint16_t CopyAttributes(const KivEntryDetail& other, uint16_t keep) override;
  // Every byte after the note id is 0.
  uint16_t IsDataZero() const override;
  // Clears the note bits of every note of the entry that carries them but keeps no record of the kind;
  // whether any note carried them.
  uint16_t ClearStaleNoteFlags(KivEntryPtr& entry) override;

  // Loads the record of the note: the `occurrence`-th (from 0) of the entry's records of the tag in use
  // whose note id is the note's, trying inci 0, 1, ... until the host has none. Whether one loaded (never a
  // record of another note).
  uint16_t LoadForNote(const KivNotePtr& note, uint16_t occurrence = 0);
  // Writes the detail for the note: a detail with data gets the note's id and is committed; an all-zero one
  // that was loaded is deleted instead (the note's bits then go when it keeps no record of the kind), one
  // that wasn't loaded writes nothing. Except after a delete the note's bits are set.
  uint16_t CommitForNote(KivNotePtr& note);
  // Clears the note's bits unless it keeps a record of the kind (nothing when its bits are unmanaged).
  void ClearNoteFlagIfUnused(KivNotePtr& note);
  // Whether the note's flag word carries the kind's note bits (the mask in use, under the note test mask or
  // itself).
  uint16_t NoteCarriesFlag(const KivNotePtr& note);

  // Deletes every record of the kind that the entry keeps (inci 0 again and again until none is left);
  // deleted tells whether one went. An entry without the kind's flag is left alone; one whose flag names no
  // record has the flag cleared. 1 on success; 0 when a delete was refused, and then the records deleted
  // before it are back in their places, the entry's flags as before, and the error pending.
  uint16_t DeleteAllForEntry(KivEntryPtr& entry, uint16_t* deleted);

  // Copies the source's records of the kind (the source must be a note detail of the same class, built on
  // the source entry) onto the notes of the target entry (this detail is built on it): createMissing lets
  // a record without a counterpart be created; matchByPitch matches notes by step and written alteration;
  // createNew goes to CopyDependentStructs; changed (set, never cleared) says that the entry's record was
  // modified. A kind whose note bits can stand alone (ties) carries a source note's bits without a record
  // onto its target note.
  uint16_t CopyNoteDetail(KivEntryDetail& source, KivEntryPtr& target, uint16_t createMissing,
                          uint16_t matchByPitch, uint16_t createNew, uint16_t* changed);
  // The index of the source note whose records apply to target note t; negative for none.
  static int16_t FindSourceNote(KivNoteDetail& target, KivNoteDetail& source, int16_t t,
                                uint16_t matchByPitch);
  // Whether every note of the source's entry carries the kind's note bits and none has a record of it.
  static uint16_t SourceNotesUniform(const KivNoteDetail& source);

  // The note id the record holds (0 for a record shorter than its id).
  uint16_t NoteId() const;
  void SetNoteId(uint16_t id);

  uint32_t NoteFlagMask() const { return noteMask_; }
  uint32_t SecondNoteFlagMask() const { return secondNoteMask_; }
  uint32_t NoteTestMask() const { return noteTestMask_; }
  // The note mask that the entry's beam stem direction chooses, and the other one.
  uint32_t NoteMaskInUse();
  uint32_t OtherNoteMask();
  // 1: the detail's records alone are handled, the note's bits never set or cleared (ties, whose note bits
  // are the tie itself, unless a copy or clear of the ties is asked for).
  uint16_t NoteFlagsUnmanaged() const { return noteFlagsUnmanaged_; }
  void SetNoteFlagsUnmanaged(uint16_t unmanaged) { noteFlagsUnmanaged_ = unmanaged; }
  // 1: the kind can exist as the note's bits alone, without a record (ties).
  uint16_t TieFlag() const { return tieFlag_; }
  void SetTieFlag(uint16_t flag) { tieFlag_ = flag; }

 protected:
  // A class whose records of two tags belong to two kinds of note bits (a tie's start and its end) takes
  // the note mask of the tag it uses.
  void SetNoteMask(uint32_t mask) { noteMask_ = mask; }
  void SetNoteMasks(uint32_t second, uint32_t test) {
    secondNoteMask_ = second;
    noteTestMask_ = test;
  }

 private:
  // FindSourceNote with the uniform test answered already.
  static int16_t SourceNoteFor(KivNoteDetail& target, KivNoteDetail& source, int16_t t, uint16_t matchByPitch,
                               bool uniform);

  uint32_t noteMask_;
  uint32_t secondNoteMask_ = 0;
  uint32_t noteTestMask_ = 0;
  uint16_t noteFlagsUnmanaged_;
  uint16_t tieFlag_ = 0;
};

template <typename R, uint32_t ExTag, uint32_t SecondExTag, uint32_t Mask, uint16_t Word, uint32_t NoteMask,
          uint16_t Unmanaged, uint32_t VersionWord = kKivInterfaceVersion>
class KivNoteDetTemplate : public KivNoteDetail {
 public:
  using HostRecord = R;
  static constexpr uint32_t kTag = ExTag;
  static constexpr uint32_t kVersion = VersionWord;

  explicit KivNoteDetTemplate(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = -1)
      : KivNoteDetail(entry, ExTag, SecondExTag, Mask, Word, NoteMask, Unmanaged, VersionWord, inci) {}

  void* GetDataBuffer() override { return &record_; }
  uint32_t DataSize() const override { return sizeof(R); }
  R& Record() { return record_; }
  const R& Record() const { return record_; }

  KivNoteDetTemplate* Clone() const override { return new (std::nothrow) KivNoteDetTemplate(*this); }

 private:
  R record_{};
};
