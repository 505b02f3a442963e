// KivEnigmaData: the root of every wrapper of a host document record. A wrapper names one record of a
// document by its tag (EXTAG) and a key of up to three 16-bit numbers (cmper1, cmper2, inci), owns a copy of
// the record's bytes (its data block, supplied by the subclass: GetDataBuffer and DataSizeRaw), and moves
// them to and from the host through the record calls (FX_LoadEData ...). On top of that it offers one fixed
// protocol of virtual operations that every record class overrides in part: load, walk, commit (save,
// create or delete as the data requires), relink the score and its linked parts, compare, copy attributes,
// copy a record with the definitions it depends on from one document into another (KivEnigmaCache), and
// serialize itself field by field (KivSerializableObject).
//
// Keys: cmper2 -1 (0xFFFF) marks a record family without a second number; inci -1 a record not yet
// stored. The family's FillKey writes the host's key block (KivOther: cmper1, inci; KivDetail: cmper1,
// cmper2, inci; preferences: cmper1) and TakeKey reads it back.
//
// Failures leave an error pending (KivException, the first one wins) and answer 0, as each operation says.
#pragma once

#include <cstdint>

#include "library/enigma/KivDoc.h"
#include "library/enigma/KivEnigmaKey.h"
#include "library/enigma/KivSerializableObject.h"

class KivEnigmaCache;
class KivRecordUndo;
class KivRegion;
class KivStaffView;

class KivEnigmaData : public KivSerializableObject, public KivDoc {
 public:
  KivEnigmaData(uint32_t tag, int16_t cmper1, int16_t cmper2, int16_t inci, uint32_t version,
                uint16_t clearOnReset);
  KivEnigmaData(const KivEnigmaData&) = default;
  KivEnigmaData& operator=(const KivEnigmaData&) = default;

  // The serialized fields of a record: 1 the data block; under serial version 2 and later, 2 the 4-byte
  // version word and n >= 3 the dependent structure n - 1; under version 1, n >= 2 the dependent structure
  // n. A record without a data block has no fields.
  int32_t GetFieldSize(int16_t field, uint16_t version) override;
  uint16_t GetField(int16_t field, uint16_t version, void* buffer, uint32_t size) override;
  uint16_t PutField(int16_t field, uint16_t storedVersion, const void* data, uint32_t size) override;
  uint16_t PutFieldToCache(int16_t field, uint16_t storedVersion, const void* data, uint32_t size,
                           KivEnigmaCache& cache) override;
  void ClearForPut() override { PutDataBlock(nullptr, DataSizeRaw()); }

  virtual uint16_t HasNoInci() const { return inci_ == -1; }
  // cmper1 := cmper2 := -1, then Reset(inci): a record that the next Commit creates anew.
  virtual void ClearData(int16_t inci);
  virtual void ClearDataZeroKeys();

  // Reads the record at the key unless it is loaded already (Reset first for a fresh read).
  virtual uint16_t Load();
  // Reads the first record after the key and takes its key; Reset(-1) when there is none.
  virtual uint16_t LoadNext();
  // Whether the host holds a record at the key, asked without reading it. A load that answered none may have
  // been refused (the host answers none for both): this second question tells a missing record from one the
  // host would not give.
  uint16_t IsStored() const;
  // Load and LoadNext for callers that must not take a refused read for a missing record: when the host
  // answers none, it is asked once more (IsStored; the next record from the same key), and a record it holds
  // but didn't give leaves KivLoadEDataFailed pending. 0 when there is no record (or no next one) and when
  // the read was refused; the pending error tells the two apart (KivEnigmaDataChecked.cpp).
  uint16_t LoadOrRaiseIfStored(const char* context);
  uint16_t LoadNextOrRaise(const char* context);
  // Takes the record's data from the cache (see KivEnigmaCache); tells whether its copy was recorded there
  // and with which key. The record then holds the cache's (source) document id.
  virtual uint16_t LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget);
  // Creates the record when it is not loaded, saves it when it is; an all-zero record is deleted instead
  // (or, never loaded, left alone) unless keep-when-empty is set.
  virtual uint16_t Commit();
  // Commit with its writes kept in the undo (the caller takes them back). Here the record alone; a class
  // whose Commit writes more than its record keeps those writes too.
  virtual uint16_t CommitKept(KivRecordUndo& undo);
  // A new visible record is created hidden in the score and visible in the current part. As one: a refused
  // write takes back the writes before it (0, the error pending).
  virtual uint16_t CommitInPartAndScore();
  // Commits in the current view; from the score, a visible record is then committed hidden in every part.
  // As one, as CommitInAllParts: the document as it was after a refusal; the undo form leaves that to the
  // caller's undo.
  virtual uint16_t CommitInScoreAndParts();
  uint16_t CommitInScoreAndParts(KivRecordUndo& undo);
  virtual uint16_t Delete();
  // Makes the record in the score anew as the wrapper holds it, so every linked part shows it (the parts'
  // versions go with the old one): a new inci made before the old goes, or a kept key deleted and made
  // again. A refusal leaves the score's record and the parts' versions as stored, the key as before (0).
  virtual uint16_t Relink();
  // The same for a record that keeps its key on relink (KeepsInciOnRelink), the relink kept in the undo: its
  // Undo gives the score its record and the parts their versions back as stored before.
  uint16_t RelinkKept(KivRecordUndo& undo);
  virtual uint16_t IsVisibleInCurrentView();
  // Deletes the record from the current view, or only hides it there (and commits it) while another view of
  // the document (the score or another part) still shows it. A record the current view doesn't show is left
  // alone (1); the current view as before. A view holding it but not giving it stops: 0, nothing written.
  // As one: a refused write leaves the document as it was (a part that only hid it shows it again as the
  // score's record, no version of its own), 0 with the error pending. The undo form leaves that to the
  // caller's undo; its delete is DeleteKept.
  uint16_t DeleteOrKeepUnlinked();
  uint16_t DeleteOrKeepUnlinked(KivRecordUndo& undo);
  // Delete with its writes kept in the undo (the caller takes them back). Here the record alone; a class
  // whose Delete writes more than its record keeps those writes too.
  virtual uint16_t DeleteKept(KivRecordUndo& undo);
  virtual uint16_t Cmper1() const { return static_cast<uint16_t>(cmper1_); }
  virtual uint16_t LoadLast() { return LoadLastCmper1(0xFFFF); }
  // The last record before (cmper1 + 1, inci 0): the last inci of cmper1, or a record of a lower cmper1.
  virtual uint16_t LoadLastInci();
  virtual void SetData(const void* source, uint32_t size);
  virtual void GetData(void* destination, uint32_t size) const;
  virtual int32_t DataSize() const { return static_cast<int32_t>(DataSizeRaw()); }
  virtual uint16_t CopyAttributes(const KivEnigmaData& other);
  // Caches every inci of the record's cmpers.
  virtual uint16_t CacheDetail(KivEnigmaCache& cache);
  // The record as a stored item (its serialized image or its data block) into the buffer; answers the
  // item's size. A record that doesn't load (or has no number) is the one-byte item 0.
  virtual uint32_t GetSerializedItem(void* buffer, uint32_t size);
  // Turns a stored item back into a record of the current document (an equal one found there, or a new
  // one) and answers its cmper1; 0 on failure. A new record is made as one with what its item makes on the
  // way (the records it names: a category, a text block): a refused write takes all of them back.
  virtual uint16_t ResolveTargetRecord(const void* image, uint32_t size, KivEnigmaData& scratch,
                                       uint16_t forceNew, uint16_t noFallback);
  // Whether a staff style overrides only part of a staff's attributes (other records: 1).
  virtual uint16_t IsPartialStyle() const { return 1; }
  virtual uint16_t ReservedCheck() { return 1; }
  virtual void SetVersion(uint32_t version) { version_ = version; }
  virtual uint16_t IsVersionSupported(uint32_t /*version*/) { return 1; }
  virtual void NextCmper1() { cmper1_ = static_cast<int16_t>(cmper1_ + 1); }
  // Zero-fills the data block (when clear-on-reset is set); inci := inci, not loaded, not created, document
  // := the current one.
  virtual void Reset(int16_t inci);
  virtual uint16_t Save();
  virtual uint16_t Create();
  virtual uint16_t IsEmpty() const;
  virtual uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const;
  virtual uint16_t IsSameExact(const KivEnigmaData& other, KivEnigmaCache& cache) const {
    return IsSame(other, cache);
  }
  virtual void* GetDataBuffer() = 0;
  virtual uint32_t DataSizeRaw() const = 0;
  // Records in the cache the key that this (source) record's copy received in the current document.
  virtual uint16_t CacheTargetID(const KivEnigmaKey& targetKey, KivEnigmaCache& cache);
  // Writes the host key block; answers its length.
  virtual uint16_t FillKey(KivEnigmaKey& key) const = 0;
  virtual void TakeKey(const KivEnigmaKey& key) = 0;
  virtual uint16_t IsLoaded() const { return loaded_; }
  virtual uint16_t CacheThis(KivEnigmaCache& cache, uint16_t withDependents, uint16_t keepExisting);
  virtual uint16_t CacheDependentStructs(KivEnigmaCache& /*cache*/) { return 1; }
  virtual uint16_t CopyDependentStructs(const KivEnigmaData& /*source*/, KivEnigmaCache& /*cache*/,
                                        int16_t /*forceNew*/) {
    return 1;
  }
  virtual uint16_t CopyDependentStructsPostCommit(const KivEnigmaData& /*source*/, KivEnigmaCache& /*cache*/,
                                                  int16_t /*forceNew*/) {
    return 1;
  }
  // Data given: SetData; none: zero the whole block.
  virtual void PutDataBlock(const void* data, uint32_t size);
  // A dependent structure as a serialized field: with no buffer, the size it needs; 0 for none.
  virtual int32_t GetSerializedDependentStruct(int16_t /*id*/, uint16_t /*version*/, void* /*buffer*/,
                                               int32_t /*size*/) {
    return 0;
  }
  virtual uint16_t PutSerializedDependentStruct(int16_t /*id*/, uint16_t /*version*/, const void* /*data*/,
                                                int32_t /*size*/) {
    return 0;
  }
  virtual uint16_t CacheSerializedDependentStruct(int16_t /*id*/, uint16_t /*version*/, const void* /*data*/,
                                                  int32_t /*size*/, KivEnigmaCache& /*cache*/) {
    return 0;
  }
  // The plain record load, for classes whose Load also loads companion records.
  virtual uint16_t LoadRecordOnly() { return Load(); }
  // Whether Create reads the record back from the host (LoadRecordOnly): for a record the host fills in as
  // it makes it (a number or a name of its own). Any other record the host stores as it was given: the
  // wrapper holds it already, and is loaded without a read.
  virtual uint16_t ReadsBackCreated() const { return 0; }
  virtual uint16_t IsVisible() { return 0; }
  virtual uint16_t IsVisibleInScore() { return 1; }
  virtual uint16_t IsVisibleInParts() { return 1; }
  virtual void Hide() {}
  virtual void Unhide() {}
  virtual uint16_t KeepsInciOnRelink() const { return 0; }
  virtual uint16_t IsSameInView(const KivStaffView& /*view*/) { return 1; }
  virtual uint16_t KeyEquals(const KivEnigmaKey& key) const = 0;
  virtual uint16_t UsesSerializedImage() const { return 0; }
  // Whether the records this one refers to are there, so that its image can be taken and put back
  // elsewhere (LoadAndGetSerialized). Here always.
  virtual uint16_t HasValidDependents() { return 1; }

  // Companions of the protocol.

  // FX_CreateEData at the key; on success the key the host assigned. Leaves the loaded flag alone.
  uint16_t CreateInHost();
  // The last record before (value, inci 0); 0xFFFF: the last record of the tag.
  uint16_t LoadLastCmper1(uint16_t value);
  // Creates a new record in the score, hidden, when the current view is a part; the record stays unhidden
  // in the wrapper. 1 when there is nothing to do. The undo form keeps its write in the caller's undo.
  uint16_t CommitInScore();
  uint16_t CommitInScore(KivRecordUndo& undo);
  // Commits the record hidden in every linked part; the score's wrapper is unhidden again. As one: a refused
  // commit in a part takes back the parts' commits before it, the record made again so that no part keeps a
  // version of its own that it didn't have (KivRecordUndo::KeepLinked), 0 with the error pending. The undo
  // form leaves that to the caller's undo.
  uint16_t CommitInAllParts();
  uint16_t CommitInAllParts(KivRecordUndo& undo);
  // Positions this wrapper on a record of the current document equal to the source: the record at key 0
  // when it is equal, else the first exact match of the walk, else (unless exactOnly) the first loose one.
  // With a last number the walk ends at the first record whose cmper1 is above it: no record beyond it is
  // found, not even an exact match.
  uint16_t FindMatchingRecord(const KivEnigmaData& source, KivEnigmaCache& cache, uint16_t exactOnly,
                              uint16_t lastNumber = 0xFFFF);
  uint16_t FindMatchingRecordInDocument(const KivEnigmaData& source, uint16_t exactOnly);
  // IsSame with a fresh cache of the current document: two records of one document compared.
  uint16_t IsSameInDocument(const KivEnigmaData& other) const;
  // Loads the record (with loadNext: the next one) and writes its serialized image into the buffer (of
  // `capacity` bytes); answers the image's size, or 0 when it doesn't load or its dependents are missing
  // (HasValidDependents: then notSerializable is set). Without a buffer, or with one smaller than the
  // image, nothing is written and the size is still answered.
  uint32_t LoadAndGetSerialized(void* buffer, uint32_t capacity, uint16_t loadNext,
                                uint16_t* notSerializable);
  // Puts a stored image back into the document. With a probe (a scratch record of the same kind) the image
  // is first put into the probe and an equal record looked for (FindMatchingRecord with exactOnly and
  // lastNumber): found, this wrapper stays loaded on it and the answer is 1, unless probeOnly asks to put
  // the image over it; not found, the wrapper is cleared (ClearData(-1)) for a new record. Then: loaded
  // first when asked (a record that doesn't load ends with 0 unless acceptMissing), the image put
  // (failure: 29999 "PutSerialized failed.", 0), and committed when asked (the commit's answer). The records
  // the image's fields make on the way (those it names, resolved into the document: a definition with its
  // text block and category) go again when the image can't be put or the commit is refused, so that a
  // refusal leaves the document as it was; without the commit they stay for the caller's.
  uint16_t PutAndCommitSerialized(const void* image, uint32_t size, uint16_t loadFirst, uint16_t commit,
                                  uint16_t acceptMissing, KivEnigmaData* probe, uint16_t exactOnly,
                                  uint16_t lastNumber, uint16_t probeOnly);
  // Whether this record of the current (target) document stands for the source record.
  uint16_t IsSameAsSource(KivEnigmaData& source, KivEnigmaCache& cache);
  uint16_t IsSameReference(KivEnigmaData& source, KivEnigmaCache& cache);
  // Copies the source record into the current document (see the .cpp); this wrapper then holds the record
  // that stands for the source there. forceNew 0 takes an equal record of the target; kNewOncePerSource
  // makes a new record for the first copy of each source record and takes that one for every later copy
  // through the same cache (the copy engine's "new definitions"); any other value a new record every time.
  static constexpr uint16_t kNewOncePerSource = 2;
  uint16_t CopyWithDependents(KivEnigmaData& source, KivEnigmaCache& cache, uint16_t forceNew,
                              uint16_t clearFirst, uint16_t reportErrors);
  // Copies a referenced record (cmper1 other than 0 and 0xFFFF) and writes the number it has in the target
  // into the id; nothing to copy leaves the id alone (CopyDependentItem) or writes the source's number
  // (CopyDependentItemId); a failed copy leaves it alone.
  uint16_t CopyDependentItem(KivEnigmaData& source, KivEnigmaCache& cache, uint16_t forceNew, uint16_t* id);
  uint16_t CopyDependentItemId(KivEnigmaData& source, KivEnigmaCache& cache, uint16_t forceNew, uint16_t* id);
  // The usual body of CacheSerializedDependentStruct: puts the data into the record (its serialized image,
  // or the data block) and caches it when it has a number.
  uint16_t PutDependentToCache(const void* data, uint32_t size, KivEnigmaCache& cache, uint16_t serialized);

  // The whole measure cmper1 on one staff, as a region of the record's document: in the staff list of the
  // measure's staff system in page view, else in the whole document's. Defined with the regions
  // (regions/KivEnigmaDataMeasureRegion.cpp).
  void MeasureRegion(KivRegion& region, uint16_t staff) const;

  // The record's state and key.
  uint32_t Tag() const { return tag_; }
  void SetTag(uint32_t tag) { tag_ = tag; }
  int16_t Cmper2() const { return cmper2_; }
  int16_t Inci() const { return inci_; }
  void SetCmper1(int16_t cmper1) { cmper1_ = cmper1; }
  void SetCmper2(int16_t cmper2) { cmper2_ = cmper2; }
  void SetInci(int16_t inci) { inci_ = inci; }
  uint32_t Version() const { return version_; }
  uint16_t ClearsOnReset() const { return clearOnReset_; }
  uint16_t KeepWhenEmpty() const { return keepWhenEmpty_; }
  void SetKeepWhenEmpty(uint16_t keep) { keepWhenEmpty_ = keep; }
  uint16_t Created() const { return created_; }
  uint16_t Scratch() const { return scratch_; }
  void SetScratch(uint16_t scratch) { scratch_ = scratch; }
  // The data block, read only.
  const void* DataBuffer() const { return const_cast<KivEnigmaData*>(this)->GetDataBuffer(); }
  // cmper1 and cmper2 as the cache's key packs them.
  uint32_t PackedCmpers() const;

 protected:
  void SetLoaded(uint16_t loaded) { loaded_ = loaded; }
  // The key blocks of the two main families, for the family classes.
  uint16_t FillOtherKey(KivEnigmaKey& key) const;
  void TakeOtherKey(const KivEnigmaKey& key);
  uint16_t OtherKeyEquals(const KivEnigmaKey& key) const;
  uint16_t FillDetailKey(KivEnigmaKey& key) const;
  void TakeDetailKey(const KivEnigmaKey& key);
  uint16_t DetailKeyEquals(const KivEnigmaKey& key) const;

 private:
  friend class KivRecordUndo;  // puts back the key and state of a wrapper whose write it takes back
  // The record committed hidden in every linked part, each commit kept in the undo (CommitInAllParts
  // without keeping the parts' links first).
  uint16_t CommitHiddenInParts(KivRecordUndo& undo);
  // The last record before the key (cmper1, inci 0), as LoadLastInci and LoadLastCmper1 set it up.
  uint16_t LoadPrevious(const char* context);
  // The dependent-structure id of a serialized field under a stored version.
  static int16_t DependentId(int16_t field, uint16_t version);
  // Fills the record from a stored item as GetSerializedItem wrote it.
  uint16_t FillFromItem(const void* image, uint32_t size);

  uint32_t tag_;
  int16_t cmper1_;
  int16_t cmper2_;
  int16_t inci_;
  uint16_t loaded_ = 0;
  uint32_t version_;
  uint16_t clearOnReset_;
  uint16_t keepWhenEmpty_ = 0;
  uint16_t created_ = 0;
  uint16_t scratch_ = 0;
};

// Records keyed by cmper1 and inci (key block: cmper1, inci; 4 bytes).
class KivOther : public KivEnigmaData {
 public:
  KivOther(uint32_t tag, int16_t cmper1, int16_t inci, uint32_t version, uint16_t clearOnReset = 1)
      : KivEnigmaData(tag, cmper1, -1, inci, version, clearOnReset) {}

  uint16_t FillKey(KivEnigmaKey& key) const override { return FillOtherKey(key); }
  void TakeKey(const KivEnigmaKey& key) override { TakeOtherKey(key); }
  uint16_t KeyEquals(const KivEnigmaKey& key) const override { return OtherKeyEquals(key); }
};

// Detail records, keyed by cmper1, cmper2 and inci (6 bytes).
class KivDetail : public KivEnigmaData {
 public:
  KivDetail(uint32_t tag, int16_t cmper1, int16_t cmper2, int16_t inci, uint32_t version,
            uint16_t clearOnReset = 1)
      : KivEnigmaData(tag, cmper1, cmper2, inci, version, clearOnReset) {}

  uint16_t FillKey(KivEnigmaKey& key) const override { return FillDetailKey(key); }
  void TakeKey(const KivEnigmaKey& key) override { TakeDetailKey(key); }
  uint16_t KeyEquals(const KivEnigmaKey& key) const override { return DetailKeyEquals(key); }
};
