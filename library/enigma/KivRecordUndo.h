// KivRecordUndo: the record writes of one operation that writes several records, kept so that the operation
// can take them back when a later write is refused, and leave the document as it found it.
//
//     KivRecordUndo undo;
//     if (!undo.Delete(style) || !undo.Delete(style.DrumStaff())) {
//       undo.Undo();       // the records deleted so far come back, newest first
//       return 0;          // with the error pending
//     }
//
// Each write is one record of the wrapper given (never what a class's own Delete or Commit takes along), in
// the view current at the call: a record deleted is created again under its key with the bytes it had; a
// record created is deleted; a record saved gets the bytes it had before back. A write the host refuses
// leaves the error pending (the first error wins) and is not kept. Undo writes in the view each write was
// made in and makes the view current at its call current again. A record deleted from a list of incis,
// which the host closes up, comes back in its place: the records after it move one up again.
// Delete leaves the wrapper as it is (the caller resets it once the whole operation is done); a wrapper that
// Commit wrote gets its bytes, key and loaded state back from Undo (and from a refused commit), so it must
// outlive the undo, unless the commit is told not to keep it or the undo forgets the wrappers before they go.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "library/enigma/KivEnigmaData.h"
#include "library/host/KivFrameRecords.h"

class KivEnigmaVarArray;

class KivRecordUndo {
 public:
  KivRecordUndo() = default;
  // An undo whose every write is made in the view current at its making (the caller keeps that view
  // current while it writes): the view is asked once, not at each write.
  struct InOneView {};
  explicit KivRecordUndo(InOneView);
  KivRecordUndo(const KivRecordUndo&) = delete;
  KivRecordUndo& operator=(const KivRecordUndo&) = delete;

  // Deletes the record under the wrapper's key through the host and keeps it as the host stores it (read
  // first: the wrapper's own bytes may have changed, or hold more than the record). A record the host
  // doesn't give is not deleted; a refusal leaves KivLoadEDataFailed (29998) or KivDeleteEDataFailed (29995)
  // pending with the context given (none: the caller reports it).
  uint16_t Delete(KivEnigmaData& record, const char* context);
  uint16_t DeleteStored(const KivEnigmaData& record, const char* context);
  // Commits the wrapper's record by the KivEnigmaData::Commit rules and keeps what the host held before: the
  // stored bytes of a record that is saved or deleted (read first), or that the record was created. A
  // refusal leaves the commit's error pending, or KivSaveEDataFailed (29996) / KivDeleteEDataFailed with the
  // context given where the commit left none (no context: the caller reports it).
  uint16_t Commit(KivEnigmaData& record, const char* context, bool keepWrapper = true);
  // Delete and Commit for a wrapper that has just loaded its record (of a fixed size) from the host: the
  // bytes it loaded are kept as the record's, without the second read. DeleteLoaded's wrapper is unchanged
  // since its load; CommitLoaded is given the bytes loaded, the wrapper changed since (a wrapper not loaded
  // is created, as Commit does).
  uint16_t DeleteLoaded(KivEnigmaData& record, const char* context);
  uint16_t CommitLoaded(KivEnigmaData& record, std::vector<uint8_t> loaded, const char* context,
                        bool keepWrapper = true);
  // The bytes a wrapper holds (its data block), as DeleteLoaded and CommitLoaded keep them.
  static std::vector<uint8_t> BytesOf(KivEnigmaData& record);
  // The same for a record the host keeps as a chain of records (KivEnigmaVarArray): the chain's own Commit
  // or Delete, keeping the whole chain as the host stored it before (read first). A chain written only in
  // part when the host refuses a record of it is put back whole at once, the wrapper as it was. Undo writes
  // the chain back as it was (or removes it, when there was none) and puts the wrapper back: a wrapper that
  // goes before the undo does (one made for the delete alone) is not kept (`keepWrapper` false).
  uint16_t CommitChain(KivEnigmaVarArray& chain, const char* context);
  uint16_t DeleteChain(KivEnigmaVarArray& chain, const char* context, bool keepWrapper = true);
  // Keeps that the wrapper's record was just created by the caller (deleted by Undo).
  void Created(const KivEnigmaData& record);
  // The same for a record that the caller wrote by other means (an entry detail), in the current view, by
  // its tag, key and version: saved over the bytes it held before, created, or deleted with the bytes it
  // held (`inciWord`: the word of the key that holds its inci, -1 for none).
  void KeepSaved(uint32_t tag, const KivEnigmaKey& key, uint32_t version, std::vector<uint8_t> before);
  void KeepCreated(uint32_t tag, const KivEnigmaKey& key, uint32_t version);
  void KeepDeleted(uint32_t tag, const KivEnigmaKey& key, uint32_t version, std::vector<uint8_t> bytes,
                   int16_t inciWord);
  // Keeps a list of records (every inci under the key's other words, from 0 on, `inciWord` the word that
  // holds the inci) as the score stores it and as each linked part stores its own versions, before the
  // caller writes to it: Undo deletes whatever the list then holds and makes it again, the parts' own
  // versions with it (a list empty at the call: Undo deletes what was made in it). Records of `size` bytes.
  // Read with the score of the current document current (the view current at the call is current again
  // afterwards); a record a part doesn't give reads as the score's. Answers 0 without keeping anything, with
  // KivLoadEDataFailed pending, when the score doesn't give a record that it holds.
  // (`inciWord` -1: the key names one record, kept alone.) A list this undo keeps already is not read again:
  // its Undo gives it back as it was before every later write.
  uint16_t KeepList(uint32_t tag, const KivEnigmaKey& key, uint32_t version, int16_t inciWord, uint32_t size,
                    const char* context);
  // KeepList for the list that holds the wrapper's record (the record alone when its key has no inci),
  // before the caller writes it in a linked part: a save in a part makes a version of the part's own, which
  // no save takes back; Undo makes the record again so that each part shows what it showed.
  uint16_t KeepLinked(KivEnigmaData& record, const char* context);
  // Keeps an entry of a frame as it was before the caller changed it in the frame and saved the frame (in
  // the view current at the call): Undo loads the frame again, gives the entry of that number its record
  // back and saves the frame.
  void KeepEntry(const EXTGF2005a& frame, const EXENTRY& before);

  // While one is alive, every record the library creates in the host (KivEnigmaData::Create, the records of
  // a chain) is kept in its undo too, and in the undos of those around it: for an operation whose creates
  // happen deep in the commits of what it puts (a serialized image's fields resolved into records of the
  // document: a definition with its text block and category), so that it can take back what it made. What
  // an undo brings back while it is undone is not kept; a record kept so that is gone by the undo (deleted
  // on the way) is passed over.
  class KeepsCreates {
   public:
    explicit KeepsCreates(KivRecordUndo& undo);
    ~KeepsCreates();
    KeepsCreates(const KeepsCreates&) = delete;
    KeepsCreates& operator=(const KeepsCreates&) = delete;
  };
  // Told by the writes that create a record, at the key the host gave it.
  static void Made(uint32_t tag, const KivEnigmaKey& key, uint32_t version);

  // Drops the wrappers the kept writes name, before they go (Undo then leaves them alone); the writes stay.
  void ForgetWrappers();
  // Takes back every kept write, newest first, and forgets them. Answers 1 when every write was taken back.
  uint16_t Undo();
  bool IsEmpty() const { return writes_.empty(); }

  // Runs an operation's writes as one: writes(undo) keeps each write in the undo it is given; when it answers
  // 0 they are taken back (and the wrapper, when one is given, gets its bytes, key and state back). Answers
  // what writes answered.
  template <typename Writes>
  static uint16_t AsOne(Writes writes) {
    KivRecordUndo undo;
    if (writes(undo)) return 1;
    undo.Undo();
    return 0;
  }
  // The same in one view (InOneView).
  template <typename Writes>
  static uint16_t AsOneInView(Writes writes) {
    KivRecordUndo undo{InOneView{}};
    if (writes(undo)) return 1;
    undo.Undo();
    return 0;
  }
  template <typename Writes>
  static uint16_t AsOne(KivEnigmaData& wrapper, Writes writes) {
    const Write before = WrapperState(wrapper);
    KivRecordUndo undo;
    if (writes(undo)) return 1;
    undo.Undo();
    PutBack(before);
    return 0;
  }
  template <typename Writes>
  static uint16_t AsOneInView(KivEnigmaData& wrapper, Writes writes) {
    const Write before = WrapperState(wrapper);
    KivRecordUndo undo{InOneView{}};
    if (writes(undo)) return 1;
    undo.Undo();
    PutBack(before);
    return 0;
  }

 private:
  struct Write {
    enum Kind { kDeleted, kCreated, kSaved, kChain, kList, kEntry, kMade } kind;
    uint32_t tag;
    KivEnigmaKey key;
    uint32_t version;
    uint16_t document;
    uint16_t part;
    std::vector<uint8_t> bytes;  // what the record held (kDeleted, kSaved)
    int16_t inciWord;            // which word of the key is the inci (-1: none), for kDeleted
    KivEnigmaData* wrapper;      // the wrapper a commit wrote, with its state before the commit
    KivEnigmaKey wrapperKey;
    uint16_t wrapperLoaded;
    uint16_t wrapperCreated;
    std::vector<uint8_t> wrapperBytes;
    uint32_t recordSize;  // kChain: bytes per record of the chain
    uint16_t follows;     // kChain: the chain runs on into later cmper2s
    // kList: the records by inci as the score stores them (part 0) and the parts' own versions.
    struct Version {
      int16_t part;
      uint16_t inci;
      std::vector<uint8_t> bytes;
    };
    std::vector<Version> list;
    // kEntry: the frame's keys (its staff list, slot, measure and layer); the entry is the bytes.
    uint16_t frameKeys[4];
  };
  // The record's bytes as the host stores them now; false when the host doesn't give them.
  static bool Stored(const KivEnigmaData& record, std::vector<uint8_t>& bytes);
  Write Of(const KivEnigmaData& record, Write::Kind kind) const;
  // Deletes the record a write names, its bytes already in the write, and keeps the write; a refusal raises
  // the delete's error for `tag` when there is a context, and keeps nothing.
  uint16_t DeleteKept(Write write, uint32_t tag, const char* context);
  // The wrapper's bytes, key and state as a write that PutBack puts back.
  static Write WrapperState(KivEnigmaData& record);
  Write Of(uint32_t tag, const KivEnigmaKey& key, uint32_t version, Write::Kind kind) const;
  // The word of the record's key that holds its inci; -1 when the key has none.
  static int16_t InciWord(KivEnigmaData& record);
  // Puts a wrapper back as it was before the commit that wrote it: its bytes, key and state.
  static void PutBack(const Write& write);
  // A chain's write with the wrapper's state; its stored bytes (none: the host gives no chain); puts it back.
  Write ChainOf(KivEnigmaVarArray& chain) const;
  static bool StoredChain(const Write& write, std::vector<uint8_t>& bytes);
  static uint16_t RestoreChain(const Write& write);
  // Puts a kept list back (kList) and an entry back into its frame (kEntry).
  static uint16_t RestoreList(const Write& write);
  static uint16_t RestoreEntry(const Write& write);
  // Creates a deleted record again in its place.
  static uint16_t Recreate(const Write& write);
  // Deletes a record kept as made (KeepsCreates); one the host no longer holds counts as deleted.
  static uint16_t DeleteMade(const Write& write);
  // Commit's writes, the stored bytes read (`loaded` none) or given.
  uint16_t CommitWith(KivEnigmaData& record, const std::vector<uint8_t>* loaded, const char* context,
                      bool keepWrapper);

  std::vector<Write> writes_;
  std::set<std::string> lists_;  // the lists kept (KeepList): key, tag, version, document, inci word as bytes
  bool oneView_ = false;         // the writes' view, asked once
  uint16_t document_ = 0;
  uint16_t part_ = 0;
};
