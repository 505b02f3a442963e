// KivEntryDetail: the root of the wrappers of records attached to one entry, keyed by the entry number and
// an inci (key block: entry number u32, inci u16; 6 bytes). A detail holds a copy of its entry's pointer
// (sharing the entry's frame unless that pointer owned its frame). The entry's flag words carry a bit per
// kind of detail, and the detail keeps them in step with its records: Commit sets them, Delete clears them
// when no record of the kind is left. A kind that exists for up- and down-stem entries carries a second tag
// and a second mask, chosen when the entry's beam stem direction is not up. Changed flag bits live in the
// frame's memory and reach the document when the frame is saved.
//
//   KivEntDetTemplate<record, tag, second tag, entry mask, word select, version>
//   KivNullEntryDetail<mask, second mask, test mask, word select, version>     (no record: flag bits only)
//
// The copy engine moves one kind of detail at a time between entries (CopyDetail;
// KivNoteDetail::CopyNoteDetail for the kinds that belong to notes), deletes a kind from an entry
// (ClearDetail), relinks it so that the parts follow the score again (RelinkDetail), and caches it for a copy
// out of another document or part (CacheDetail). These operations hold no kind of their own: what differs
// between kinds comes from the virtual operations below (which records are the same, which may be created,
// what a kind means at an entry), which each class overrides.
//
// Failures leave an error pending (the first one wins) and answer 0.
#pragma once

#include <cstdint>

#include "library/enigma/KivEnigmaKey.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/host/KivHostRecords.h"
#include "library/notes/KivEntryPtr.h"

class KivEnigmaCache;
class KivRecordUndo;
class KivRegion;
class KivVarStringUtf16;
class KivStaffView;

class KivEntryDetail {
 public:
  static constexpr uint16_t kKeyBytes = 6;
  // The stem direction before it is known (and when it can't be).
  static constexpr int32_t kDirectionUnknown = 99;

  KivEntryDetail(const KivEntryPtr& entry, uint32_t tag, uint32_t secondTag, uint32_t mask,
                 uint32_t secondMask, uint32_t testMask, uint16_t wordSelect, uint32_t version,
                 int16_t inci = -1);
  KivEntryDetail(const KivEntryDetail&) = default;
  KivEntryDetail& operator=(const KivEntryDetail&) = default;
  virtual ~KivEntryDetail() = default;

  // Reads the record at the detail's inci unless loaded already; a detail without a record counts as
  // loaded at inci 0 when its flag bits are set, and a detail of an entry without a frame always does.
  virtual uint16_t Load();
  // Reads the entry's last record of the kind (under the tag in use) and takes its inci: one question where
  // a read inci by inci costs one a record and one more to find the end. 0 when the entry has none, and when
  // the host gave no record (it answers so for a refused read too: a caller whose entry's flags tell it
  // holds records asks again). Without a record buffer or an entry, 0.
  uint16_t LoadLast();
  // Writes the detail: saves a loaded one, creates another; an all-zero detail is deleted instead (or,
  // never loaded, nothing happens), unless it is kept when empty or a part is the current view. Then the
  // records under the other tag are removed and the entry's presence bits set. A refused delete of a record
  // under the other tag answers 0 with its error pending: the record written stays, with the entry's bits.
  virtual uint16_t Commit(KivEntryPtr& entry);
  // Deletes the record (and those under the other tag); then clears the entry's presence bits unless
  // records of the kind remain, and the detail goes back to inci -1, not loaded. A delete of the record the
  // host refuses leaves its error pending (KivDeleteEDataFailed) and changes nothing; a refused delete of a
  // record under the other tag answers 0 with its error pending, the record itself gone.
  virtual uint16_t Delete(KivEntryPtr& entry);
  // Makes the record again in the score, so that every linked part shows it as stored: a new record at the
  // end of the entry's records before the old one goes (a kind always at inci 0: deleted and made again). A
  // refusal answers 0 with its error pending and leaves the score's records as they were (a kind at inci 0:
  // made again from the loaded bytes, the parts' own versions gone).
  // Relink writes as one (RelinkKept in an undo of its own): a refused write takes back the writes before
  // it, what a class writes beside the record (a smart shape's mark: its shape) with them; the record comes
  // back in the score alone, without the parts' own versions (RelinkDetail keeps those).
  uint16_t Relink();
  // The same, the relink kept in the undo: its Undo puts the old record back in its place and the new one
  // away (a kind at inci 0: the loaded bytes back). The parts' own versions of the record are not kept here
  // (RelinkDetail keeps them with the kind's list). A class that writes more on relink keeps that too.
  virtual uint16_t RelinkKept(KivRecordUndo& undo);
  // Keeps in the undo, before a relink of the kind's records, what Undo needs to give them back with the
  // parts' own versions: here the entry's list of records under the tag in use (KivRecordUndo::KeepList);
  // 0 with the error pending when a record can't be read.
  virtual uint16_t KeepForRelink(KivRecordUndo& undo);
  virtual uint16_t IsSame(const KivEntryDetail& other) const;
  // The other detail's data (as far as both have data); 1.
  virtual uint16_t CopyAttributes(const KivEntryDetail& other, uint16_t keep);
  virtual uint16_t IsDataZero() const;
  // Whether the entry's flag word (the selected one) has the presence bits: (word AND test) equals the mask
  // in use, test being the argument, or the class's test mask when the argument is 0, or the mask in use.
  virtual uint16_t EntryHasDetailFlag(uint32_t testMask = 0);
  // The definition a detail refers to (0: none).
  virtual uint32_t ReferencedNumber() const { return 0; }
  // Zeroes the data and takes the inci; not loaded.
  virtual void Clear(int16_t inci);
  // Save and Create leave an error pending when the host refuses the record; a record Create made that
  // doesn't read back is deleted again. The host keeps a detail as it was given: Create reads it back only
  // where ReadsBackCreated says so (what its Load reads beside the record).
  virtual uint16_t Save();
  virtual uint16_t Create();
  virtual uint16_t ReadsBackCreated() const { return 0; }
  // Whether any record of the detail's kind exists for the entry: here, a record at inci 0 under the tag in
  // use (a detail without a record: none).
  virtual uint16_t HasAnyRecord();
  virtual uint16_t SetFlagsAfterDelete() const { return 0; }
  // Whether Commit sets the presence bits.
  virtual uint16_t SetsEntryFlags() const { return 1; }
  virtual uint16_t TakesSourceNoteValue() const { return 0; }
  // Copies the source's flag bits of the kind onto the target entry; nonzero when the entry changed.
  virtual uint16_t CopyEntryFlags(const KivEntryDetail& /*source*/, KivEntryPtr& /*target*/) { return 0; }
  // The record's data block (none for the details that are flag bits only).
  virtual void* GetDataBuffer() = 0;
  virtual uint32_t DataSize() const = 0;
  // Adds the loaded record to the cache under the entry's document, the tag in use and its key.
  virtual uint16_t CacheRecord(KivEnigmaCache& cache);
  virtual uint16_t CopyDependentStructs(const KivEntryDetail& /*source*/, KivEnigmaCache& /*cache*/,
                                        uint16_t /*forceNew*/) {
    return 1;
  }
  // How the copy engine treats a kind of detail: a source record not to copy; a target that can't take the
  // copy; records a clear or a relink leaves alone; whether the kind means anything at the entry (its
  // beaming); whether a target record without a source record is deleted rather than written empty;
  // whether a missing target record is created even when only existing records are to be updated.
  virtual uint16_t SkipAsSource() const { return 0; }
  virtual uint16_t SkipAsTarget() const { return 0; }
  virtual uint16_t KeepOnClear() const { return 0; }
  virtual uint16_t KeepOnRelink() const { return 0; }
  virtual uint16_t AppliesHere() const { return 0; }
  virtual uint16_t DeleteWhenSourceMissing() const { return 0; }
  virtual uint16_t IsEntryAttribute() const { return 0; }
  virtual uint16_t CacheDependentStructs(KivEnigmaCache& /*cache*/) { return 1; }
  virtual uint16_t ClearStaleNoteFlags(KivEntryPtr& /*entry*/) { return 0; }
  // Whether the detail is always stored at inci 0, one record per entry (else the host numbers new records).
  virtual uint16_t UsesInciZero() const { return 0; }
  // Whether a committed detail may differ in this part from the score (1: it may).
  virtual uint16_t AllowedInPart(const KivStaffView& /*part*/) { return 1; }

  // The copy engine's operations on one kind (see KivEntryDetailCopy.cpp).
  // Copies every record of the source's kind onto the target entry (this detail is built on it, the
  // source on the source entry, of the same class): createMissing lets a record without a counterpart in
  // the target be created; sameEntryKind copies only from a note to a note or a rest to a rest; createNew is
  // handed to CopyDependentStructs; changed (set, never cleared) says that the target entry's record was
  // modified; clearIfSourceMissing lets a single-record kind the source lacks empty the target's.
  uint16_t CopyDetail(KivEntryDetail& source, KivEntryPtr& target, uint16_t createMissing,
                      uint16_t sameEntryKind, uint16_t createNew, uint16_t* changed,
                      uint16_t clearIfSourceMissing);
  // Deletes the kind's records of the entry (those KeepOnClear keeps stay); deleted tells whether a record
  // went. A delete the host refuses ends the call with 0, the records after it left.
  uint16_t ClearDetail(KivEntryPtr& entry, uint16_t* changed, uint16_t* deleted);
  // Relinks the kind's records of the entry, read in the score (or, inCurrentView, in the current view);
  // the document and part current at the call are current again afterwards. As one: a refused write (or
  // read of a record it would write) takes back every write before it, the parts' own versions with them,
  // and answers 0 with the error pending. The second form keeps its writes in the caller's undo and leaves
  // the taking back to the caller.
  uint16_t RelinkDetail(uint16_t inCurrentView);
  uint16_t RelinkDetail(uint16_t inCurrentView, KivRecordUndo& undo);
  // The undo of the operation whose writes this detail makes (not owned; none: each write is the detail's
  // own). With one attached, Commit and Delete keep in it, before their first write, the entry's records
  // under both of the kind's tags as stored in the score and in each linked part (KeepBeforeWrite), so that
  // its Undo gives them back whatever the writes did to them; a class that writes beside its records (a
  // smart shape's mark: its shape, the end entry's mark and frame) keeps those writes there too. The
  // entry's flags live in the frame's memory: the operation that attached the undo puts them back.
  KivRecordUndo* WriteUndo() const { return undo_; }
  void SetWriteUndo(KivRecordUndo* undo) {
    undo_ = undo;
    kept_ = 0;
  }
  // Keeps the entry's records of both tags in the attached undo, once for the detail; 1 at once without an
  // undo or a record buffer; 0 with KivLoadEDataFailed pending when a record can't be read.
  uint16_t KeepBeforeWrite();
  // Puts every record of the kind (and what they depend on) into a cache of the entry's document, with the
  // entry's beam stem direction when it was worked out; "Wrong Enigma Document for Enigma Cache." for a
  // cache of another document.
  uint16_t CacheDetail(KivEnigmaCache& cache);
  // Whether a record of the kind stands for a note or a rest alike: the entry's frame exists and flag bit
  // 30 is clear.
  static bool IsRest(const KivEntryPtr& entry);

  // Where the detail's entry is, as a user reads it (KivEntryPtr::LocationText); empty when the detail is
  // not loaded.
  void LocationText(KivVarStringUtf16& out, const KivRegion* region) const;

  // The companions of the protocol.
  void ClearEntryFlags(KivEntryPtr& entry);
  void SetEntryFlags(KivEntryPtr& entry);
  // Removes every record under the other tag (a class with two tags only); 0 when a delete is refused, with
  // KivDeleteEDataFailed pending (the records before it gone).
  uint16_t DeleteRecordsOfOtherTag();
  uint16_t DeleteRecord();
  // Creates the record (the host numbers it unless the class uses inci 0) and takes its inci.
  uint16_t CreateRecord();
  // Whether the all-zero rule of Commit applies: on old hosts always; never while a part is current; else
  // when every linked part allows it.
  uint16_t CommitAllowedInParts();

  // The tag and mask that the entry's stem direction chooses, and the other ones.
  uint32_t TagInUse();
  uint32_t MaskInUse();
  uint32_t OtherTag();
  uint32_t OtherMask();
  // The entry's beam stem direction (1 up, 2 down, 99 unknown), computed on first use.
  int32_t StemDirection();
  void SetStemDirection(int32_t direction) { stemDirection_ = direction; }
  // The direction as far as it was worked out (kDirectionUnknown until then).
  int32_t KnownStemDirection() const { return stemDirection_; }

  // The host key block of the detail of an entry.
  uint16_t FillKey(uint32_t entryNumber, KivEnigmaKey& key) const;

  const KivEntryPtr& EntryPointer() const { return entry_; }
  KivEntryPtr& EntryPointer() { return entry_; }
  uint32_t Version() const { return version_; }
  uint32_t Tag() const { return tag_; }
  void SetTag(uint32_t tag) { tag_ = tag; }
  uint32_t SecondTag() const { return secondTag_; }
  uint32_t EntryFlagMask() const { return mask_; }
  uint32_t SecondEntryFlagMask() const { return secondMask_; }
  uint32_t TestMask() const { return testMask_; }
  // 0: the presence bits are in the entry's 32-bit flag word; 1: in its 16-bit second flag word.
  uint16_t WordSelect() const { return wordSelect_; }
  int16_t Inci() const { return inci_; }
  void SetInci(int16_t inci) { inci_ = inci; }
  uint16_t IsLoaded() const { return loaded_; }
  uint16_t KeepWhenEmpty() const { return keepWhenEmpty_; }
  void SetKeepWhenEmpty(uint16_t keep) { keepWhenEmpty_ = keep; }

 protected:
  void SetLoaded(uint16_t loaded) { loaded_ = loaded; }
  // A kind whose records under another tag carry no presence bit.
  void SetEntryFlagMask(uint32_t mask) { mask_ = mask; }
  // A kind of one direction's records alone.
  void SetSecondTag(uint32_t tag) { secondTag_ = tag; }
  // The CopyEntryFlags of the kinds that are flag bits only: the target entry takes the source's state of
  // the kind's bits (both values tested, each under the test mask or itself); with no test mask the
  // target only gains bits. Answers 1.
  uint16_t CopyFlagState(const KivEntryDetail& source, KivEntryPtr& target);
  // Whether the entry pointer holds an entry (frame data).
  bool HasFrameData() const { return entry_.Entry() != nullptr; }
  // The selected flag word of an entry, as bits; set back with SetFlagWord.
  uint32_t FlagWord(const EXENTRY& entry) const;
  void SetFlagWord(EXENTRY& entry, uint32_t word) const;
  // Runs writes as one: in the attached undo when there is one (the caller takes them back), else in one of
  // the detail's own, attached for the while and taken back when the writes answer 0.
  template <typename Writes>
  uint16_t WriteAsOne(Writes writes);

 private:
  KivEntryPtr entry_;
  uint32_t version_;
  uint32_t tag_;
  uint32_t secondTag_;
  uint32_t mask_;
  uint32_t secondMask_;
  uint32_t testMask_;
  uint16_t wordSelect_;
  int16_t inci_;
  uint16_t loaded_ = 0;
  uint16_t keepWhenEmpty_ = 0;
  int32_t stemDirection_ = kDirectionUnknown;
  KivRecordUndo* undo_ = nullptr;  // not owned
  // The records are kept in the undo. Four bytes: a derived class's packed record follows the data members
  // here, and its words want the alignment they had.
  uint32_t kept_ = 0;
};

template <typename R, uint32_t ExTag, uint32_t SecondExTag, uint32_t Mask, uint16_t Word,
          uint32_t VersionWord = kKivInterfaceVersion>
class KivEntDetTemplate : public KivEntryDetail {
 public:
  using HostRecord = R;
  static constexpr uint32_t kTag = ExTag;
  static constexpr uint32_t kVersion = VersionWord;

  explicit KivEntDetTemplate(const KivEntryPtr& entry = KivEntryPtr(), int16_t inci = -1)
      : KivEntryDetail(entry, ExTag, SecondExTag, Mask, 0, 0, Word, VersionWord, inci) {}

  void* GetDataBuffer() override { return &record_; }
  uint32_t DataSize() const override { return sizeof(R); }
  R& Record() { return record_; }
  const R& Record() const { return record_; }

 private:
  R record_{};
};

// An entry detail whose tag is given at construction (several tags share one host record), without a second
// tag: <record, entry-flag mask, word select, version>.
template <typename R, uint32_t Mask, uint16_t Word, uint32_t VersionWord = kKivInterfaceVersion>
class KivEntDetTemplateFloatExTag : public KivEntryDetail {
 public:
  using HostRecord = R;
  static constexpr uint32_t kVersion = VersionWord;

  explicit KivEntDetTemplateFloatExTag(const KivEntryPtr& entry = KivEntryPtr(), uint32_t tag = 0,
                                       int16_t inci = -1)
      : KivEntryDetail(entry, tag, 0, Mask, 0, 0, Word, VersionWord, inci) {}

  void* GetDataBuffer() override { return &record_; }
  uint32_t DataSize() const override { return sizeof(R); }
  R& Record() { return record_; }
  const R& Record() const { return record_; }

 private:
  R record_{};
};

template <uint32_t FlagMask, uint32_t SecondFlagMask, uint32_t FlagTestMask, uint16_t Word,
          uint32_t VersionWord = kKivInterfaceVersion>
class KivNullEntryDetail : public KivEntryDetail {
 public:
  static constexpr uint32_t kTag = 0;
  static constexpr uint32_t kVersion = VersionWord;

  explicit KivNullEntryDetail(const KivEntryPtr& entry = KivEntryPtr(), uint32_t tag = 0, int16_t inci = -1)
      : KivEntryDetail(entry, tag, 0, FlagMask, SecondFlagMask, FlagTestMask, Word, VersionWord, inci) {}

  void* GetDataBuffer() override { return nullptr; }
  uint32_t DataSize() const override { return 0; }
};

template <typename Writes>
uint16_t KivEntryDetail::WriteAsOne(Writes writes) {
  if (undo_ != nullptr) return writes(*undo_);
  KivRecordUndo own;
  SetWriteUndo(&own);
  const uint16_t done = writes(own);
  SetWriteUndo(nullptr);
  if (!done) own.Undo();
  return done;
}
