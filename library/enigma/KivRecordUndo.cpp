/*
 * Keeps a log of host record writes and takes them back. Commits and deletes made through an undo
 * object, and changes a caller reports to it, each append a Write to writes_: the key, the
 * document and part, and what is needed to reverse it, such as the earlier bytes or the wrapper's
 * state. Undo walks that log from the newest write to the oldest, makes each write's view current,
 * does the opposite and then empties the log. Two function-level statics are shared between undo
 * objects: the stack of those that also log creates reported through Made, and a counter that
 * silences Made during an Undo.
 */
#include "library/enigma/KivRecordUndo.h"

#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaVarArray.h"
#include "library/enigma/KivStaffView.h"

namespace {

// The most incis a list of records holds.
constexpr uint32_t kListEnd = 0x7FFF;

// The undos that keep every create (KeepsCreates), innermost last; and how many undos are being undone (what
// they bring back is no create to keep).
std::vector<KivRecordUndo*>& Keepers() {
  static std::vector<KivRecordUndo*> keepers;
  return keepers;
}
int& Undoing() {
  // A count and not a flag, so an Undo run inside another leaves Made silent until the outer one
  // ends.
  static int undoing = 0;
  return undoing;
}

// Makes a document and part current, each only when it differs.
void MakeCurrent(uint16_t document, uint16_t part) {
  // The document goes first: the part is read only after the switch, so it is compared with
  // whatever part the new document has current.
  if (FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
  if (static_cast<uint16_t>(FX_GetCurrentPartID()) != part) FX_SetCurrentPartID(static_cast<int16_t>(part));
}

}  // namespace

// Stores a plain pointer, so the undo must outlive this object.
KivRecordUndo::KeepsCreates::KeepsCreates(KivRecordUndo& undo) {
  Keepers().push_back(&undo);
}

// Takes off the last entry without checking whose it is, so these objects must end in the reverse
// order of their making, as local variables do.
KivRecordUndo::KeepsCreates::~KeepsCreates() {
  Keepers().pop_back();
}

// Logs the create in each registered undo, not just the innermost: with A and then B registered,
// both get a kMade write. DeleteMade copes with the record being gone by the time the second one
// is undone.
void KivRecordUndo::Made(uint32_t tag, const KivEnigmaKey& key, uint32_t version) {
  if (Undoing() > 0) return;
  for (KivRecordUndo* keeper : Keepers())
    keeper->writes_.push_back(keeper->Of(tag, key, version, Write::kMade));
}

// A refused delete still counts as done when the record can't be loaded any more; it fails only if
// the host still holds the record.
uint16_t KivRecordUndo::DeleteMade(const Write& write) {
  KivEnigmaKey key = write.key;
  if (FX_DeleteEData(write.tag, key.bytes, write.version)) return 1;
  // Asked for its size alone: a record the host no longer holds was deleted on the way.
  uint32_t size = 0;
  key = write.key;
  return FX_LoadEData(write.tag, key.bytes, nullptr, &size, write.version) ? 0 : 1;
}

// Must run before the caller changes the list, as it takes its picture from the host now. Returns
// 1 when the list is kept, or was already, and 0 with an exception raised when it can't be read
// whole. A negative inciWord means that the key has no inci.
uint16_t KivRecordUndo::KeepList(uint32_t tag, const KivEnigmaKey& key, uint32_t version, int16_t inciWord,
                                 uint32_t size, const char* context) {
  Write write = Of(tag, key, version, Write::kList);
  write.inciWord = inciWord;
  const KivRememberedView remembered;
  KivSwitchToScore();
  // Replaces the view that Of filled in: the score's records are put back with part 0 current,
  // whichever part the caller was in.
  write.document = FX_GetCurrentEnigmaDocument();
  write.part = 0;
  // With the inci set to 0, keys that differ only there name the same list: calls for inci 2 and
  // inci 5 give one identity, and the second returns early.
  KivEnigmaKey first = key;
  if (inciWord >= 0) first.SetWord(inciWord, 0);
  // The identity is the key's bytes followed by tag, version, document and inci word, four bytes
  // each with the low byte first. Each piece has a fixed length, so no separator is needed.
  std::string list(reinterpret_cast<const char*>(first.bytes), KivEnigmaKey::kMaxBytes);
  for (const uint32_t word : {tag, version, uint32_t{write.document}, static_cast<uint32_t>(inciWord)})
    for (int shift = 0; shift < 32; shift += 8) list.push_back(static_cast<char>(word >> shift));
  // The first picture stands. One taken now could already hold the caller's changes.
  if (lists_.count(list)) return 1;
  // The score's records, inci by inci, up to the first the host doesn't give.
  const auto read = [&](uint16_t inci, std::vector<uint8_t>& bytes) {
    KivEnigmaKey at = key;
    if (inciWord >= 0) at.SetWord(inciWord, inci);
    bytes.assign(size, 0);
    uint32_t got = size;
    if (!FX_LoadEData(tag, at.bytes, bytes.data(), &got, version)) return false;
    // The host reports the record's length in got. Cutting the buffer to it keeps padding zeros
    // out of the comparison with the parts and out of what Undo writes.
    if (got < size) bytes.resize(got);
    return true;
  };
  // A key without an inci names one record: a list of one.
  const uint32_t end = inciWord >= 0 ? kListEnd : 1;
  for (uint32_t inci = 0; inci < end; ++inci) {
    std::vector<uint8_t> bytes;
    if (!read(static_cast<uint16_t>(inci), bytes)) break;
    write.list.push_back({0, static_cast<uint16_t>(inci), std::move(bytes)});
  }
  // A record the host holds but didn't give ends the list early: nothing would put it back.
  if (write.list.size() < end) {
    // With incis 0 to 2 read, the list has 3 records and inci 3 is asked for its size alone. A
    // size other than 0 means the list goes on, and keeping only its start would lose the rest on
    // Undo.
    KivEnigmaKey next = key;
    if (inciWord >= 0) next.SetWord(inciWord, static_cast<uint16_t>(write.list.size()));
    uint32_t probe = 0;
    if (FX_LoadEData(tag, next.bytes, nullptr, &probe, version) && probe != 0) {
      KivException::Raise(KivLoadEDataFailed(context, tag));
      return 0;
    }
  }
  // An empty list is kept too: Undo then deletes what the caller made in it.
  const std::size_t scoreCount = write.list.size();
  if (scoreCount == 0) {
    // The identity isn't noted for an empty list, so a later call may keep the same list again.
    // Undo reaches this older write last, and the list ends up empty.
    writes_.push_back(std::move(write));
    return 1;
  }
  KivStaffView part = remembered.View();
  part.SetCmper1(0);
  part.Reset(0);
  while (part.MoveToNextPart()) {
    if (!part.IsLoaded()) continue;
    part.MakeCurrent();
    // scoreCount was fixed before the parts add to the same vector: with 3 score records, indexes
    // 0 to 2 are the score's and the parts' versions follow from 3.
    for (std::size_t i = 0; i < scoreCount; ++i) {
      std::vector<uint8_t> bytes;
      // A part whose record reads the same as the score's gets no version, so Undo writes into a
      // part only where it differed.
      if (!read(write.list[i].inci, bytes) || bytes == write.list[i].bytes) continue;
      write.list.push_back({part.PartId(), write.list[i].inci, std::move(bytes)});
    }
  }
  writes_.push_back(std::move(write));
  lists_.insert(std::move(list));
  return 1;
}

// Works out KeepList's arguments from a wrapper, whatever inci the wrapper stands at: the whole
// list is kept, not just its record.
uint16_t KivRecordUndo::KeepLinked(KivEnigmaData& record, const char* context) {
  KivEnigmaKey key;
  record.FillKey(key);
  const int16_t inciWord = InciWord(record);
  if (inciWord >= 0) key.SetWord(inciWord, 0);
  return KeepList(record.Tag(), key, record.Version(), inciWord, record.DataSizeRaw(), context);
}

// The caller passes the entry as it was before the change. The frame's four keys find the frame
// again; the entry number inside the image finds the entry.
void KivRecordUndo::KeepEntry(const EXTGF2005a& frame, const EXENTRY& before) {
  Write write = Of(0, KivEnigmaKey{}, 0, Write::kEntry);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&before);
  write.bytes.assign(bytes, bytes + sizeof before);
  write.frameKeys[0] = frame.list;
  write.frameKeys[1] = frame.slot;
  write.frameKeys[2] = frame.measure;
  write.frameKeys[3] = frame.layer;
  writes_.push_back(std::move(write));
}

uint16_t KivRecordUndo::RestoreList(const Write& write) {
  // Whatever the list holds now goes (with the parts' versions), then the score's records come back in
  // order, then the parts' own versions over them.
  KivEnigmaKey first = write.key;
  if (write.inciWord >= 0) first.SetWord(write.inciWord, 0);
  // Deletes at inci 0 again and again, because the host closes up the incis after each delete:
  // three records take three rounds, and the fourth probe finds nothing. Without an inci there is
  // one round.
  for (uint32_t n = 0; n < (write.inciWord >= 0 ? kListEnd : 1); ++n) {
    KivEnigmaKey at = first;
    uint32_t probe = 0;
    if (!FX_LoadEData(write.tag, at.bytes, nullptr, &probe, write.version)) break;
    at = first;
    // Stops before anything is created, as the old records would meet the ones still there.
    if (!FX_DeleteEData(write.tag, at.bytes, write.version)) return 0;
  }
  uint16_t all = 1;
  // The score's versions were kept in inci order, so each create lands at the end of the list. One
  // that fails is remembered in the result, and the others are still tried.
  for (const Write::Version& version : write.list) {
    if (version.part != 0) continue;
    KivEnigmaKey at = write.key;
    if (write.inciWord >= 0) at.SetWord(write.inciWord, version.inci);
    if (!FX_CreateEData(write.tag, at.bytes, const_cast<uint8_t*>(version.bytes.data()),
                        static_cast<uint32_t>(version.bytes.size()), write.version))
      all = 0;
  }
  // A save and not a create: the first pass has made the record, and this gives the part its own
  // version of it. The part left current doesn't matter, as Undo sets the view for each write.
  for (const Write::Version& version : write.list) {
    if (version.part == 0) continue;
    if (FX_GetCurrentPartID() != version.part) FX_SetCurrentPartID(version.part);
    KivEnigmaKey at = write.key;
    if (write.inciWord >= 0) at.SetWord(write.inciWord, version.inci);
    if (!FX_SaveEData(write.tag, at.bytes, const_cast<uint8_t*>(version.bytes.data()),
                      static_cast<uint32_t>(version.bytes.size()), write.version))
      all = 0;
  }
  return all;
}

// Returns 0 when the frame can't be loaded, the entry number is no longer in it or the save is
// refused. The entry is sought by number because its position may have changed.
uint16_t KivRecordUndo::RestoreEntry(const Write& write) {
  auto* frame = static_cast<EXTGF2005a*>(
      FX_LoadTGF(write.frameKeys[0], write.frameKeys[1], write.frameKeys[2], write.frameKeys[3], 1));
  if (frame == nullptr) return 0;
  EXENTRY before;
  std::memcpy(&before, write.bytes.data(), sizeof before);
  uint16_t done = 0;
  for (int16_t i = 0; i < frame->entryCount && frame->entries != nullptr; ++i) {
    if (frame->entries[i].entryNumber != before.entryNumber) continue;
    frame->entries[i] = before;
    done = FX_SaveTGF(frame);
    break;
  }
  FX_FreeTGF(frame);
  return done;
}

// Reads the document and part once and stamps them on the writes made by Of, which spares two host
// calls for each. The view must therefore stay the same while writes are logged, or Undo would go
// to the wrong part.
KivRecordUndo::KivRecordUndo(InOneView)
    : oneView_(true),
      document_(FX_GetCurrentEnigmaDocument()),
      part_(static_cast<uint16_t>(FX_GetCurrentPartID())) {}

// The common start of a write: no bytes, no wrapper and inci word -1, for the caller to fill in by
// kind. The values go by position, here and in WrapperState, so a member added to Write must be
// matched in both.
KivRecordUndo::Write KivRecordUndo::Of(uint32_t tag, const KivEnigmaKey& key, uint32_t version,
                                       Write::Kind kind) const {
  return Write{kind,
               tag,
               key,
               version,
               oneView_ ? document_ : FX_GetCurrentEnigmaDocument(),
               oneView_ ? part_ : static_cast<uint16_t>(FX_GetCurrentPartID()),
               {},
               -1,
               nullptr,
               {},
               0,
               0,
               {},
               0,
               0,
               {},
               {}};
}

KivRecordUndo::Write KivRecordUndo::Of(const KivEnigmaData& record, Write::Kind kind) const {
  KivEnigmaKey key;
  record.FillKey(key);
  return Of(record.Tag(), key, record.Version(), kind);
}

// For a save the caller makes itself. Nothing is read from the host here, so the bytes must be the
// record as stored before that save.
void KivRecordUndo::KeepSaved(uint32_t tag, const KivEnigmaKey& key, uint32_t version,
                              std::vector<uint8_t> before) {
  Write write = Of(tag, key, version, Write::kSaved);
  write.bytes = std::move(before);
  writes_.push_back(std::move(write));
}

void KivRecordUndo::KeepCreated(uint32_t tag, const KivEnigmaKey& key, uint32_t version) {
  writes_.push_back(Of(tag, key, version, Write::kCreated));
}

// The inci word decides how Undo brings the record back: -1 for a plain create, otherwise the
// later records are moved up first.
void KivRecordUndo::KeepDeleted(uint32_t tag, const KivEnigmaKey& key, uint32_t version,
                                std::vector<uint8_t> bytes, int16_t inciWord) {
  Write write = Of(tag, key, version, Write::kDeleted);
  write.bytes = std::move(bytes);
  write.inciWord = inciWord;
  writes_.push_back(std::move(write));
}

bool KivRecordUndo::Stored(const KivEnigmaData& record, std::vector<uint8_t>& bytes) {
  // The size the wrapper has; a record of variable length that the host holds larger is read again whole.
  uint32_t size = record.DataSizeRaw();
  if (size == 0) return false;
  KivEnigmaKey key;
  record.FillKey(key);
  for (int attempt = 0; attempt < 2; ++attempt) {
    bytes.assign(size, 0);
    uint32_t got = size;
    if (!FX_LoadEData(record.Tag(), key.bytes, bytes.data(), &got, record.Version())) return false;
    // If the wrapper has 24 bytes and the host reports 40, the second round reads with 40. A
    // record that is larger still by then counts as unreadable.
    if (got <= size) {
      if (got > 0) bytes.resize(got);
      return true;
    }
    size = got;
  }
  return false;
}

uint16_t KivRecordUndo::Delete(KivEnigmaData& record, const char* context) {
  return DeleteStored(record, context);
}

// Reads before it deletes, so no record goes without the bytes to bring it back. With a null
// context both failures return 0 without raising.
uint16_t KivRecordUndo::DeleteStored(const KivEnigmaData& record, const char* context) {
  // The record as the host stores it (the wrapper may hold more, or other, bytes than it wrote).
  Write write = Of(record, Write::kDeleted);
  write.inciWord = InciWord(const_cast<KivEnigmaData&>(record));
  if (!Stored(record, write.bytes)) {
    if (context != nullptr) KivException::Raise(KivLoadEDataFailed(context, record.Tag()));
    return 0;
  }
  return DeleteKept(std::move(write), record.Tag(), context);
}

// Finds the key word that holds the inci by filling the key at inci and at inci + 1 and comparing:
// words 5, 2 against 5, 3 give word 1. The wrapper's inci is set back before the comparison.
// Returns -1 for a negative inci or a key that doesn't change with it.
int16_t KivRecordUndo::InciWord(KivEnigmaData& record) {
  const int16_t inci = record.Inci();
  if (inci < 0) return -1;
  KivEnigmaKey now;
  KivEnigmaKey next;
  record.FillKey(now);
  record.SetInci(static_cast<int16_t>(inci + 1));
  record.FillKey(next);
  record.SetInci(inci);
  for (int16_t word = 0; word < KivEnigmaKey::kMaxBytes / 2; ++word)
    if (now.Word(word) != next.Word(word)) return word;
  return -1;
}

uint16_t KivRecordUndo::Recreate(const Write& write) {
  KivEnigmaKey key = write.key;
  auto size = static_cast<uint32_t>(write.bytes.size());
  if (write.inciWord < 0)
    return FX_CreateEData(write.tag, key.bytes, const_cast<uint8_t*>(write.bytes.data()), size,
                          write.version);
  // The host closed up the incis after the deleted record: the records from its inci on move one up again
  // (the last one made anew at the end), and the record comes back in its place.
  const uint16_t inci = write.key.Word(write.inciWord);
  std::vector<std::vector<uint8_t>> later;
  for (uint32_t at = inci; at < 0x7FFF; ++at) {
    key.SetWord(write.inciWord, static_cast<uint16_t>(at));
    std::vector<uint8_t> bytes(write.bytes.size(), 0);
    uint32_t got = size;
    if (!FX_LoadEData(write.tag, key.bytes, bytes.data(), &got, write.version)) break;
    later.push_back(std::move(bytes));
  }
  // Runs from the last record down so that none is overwritten before it has moved. If B was
  // deleted from A B C D, the host now holds A C D: D is created at inci 3, C is saved at 2 and B
  // is saved at 1.
  for (std::size_t i = later.size(); i > 0; --i) {
    key.SetWord(write.inciWord, static_cast<uint16_t>(inci + i));
    const bool made =
        i == later.size()
            ? FX_CreateEData(write.tag, key.bytes, later[i - 1].data(), size, write.version) != 0
            : FX_SaveEData(write.tag, key.bytes, later[i - 1].data(), size, write.version) != 0;
    if (!made) return 0;
  }
  key.SetWord(write.inciWord, inci);
  auto* bytes = const_cast<uint8_t*>(write.bytes.data());
  // With no later records the deleted one was the last, so its place doesn't exist and must be
  // created.
  return later.empty() ? FX_CreateEData(write.tag, key.bytes, bytes, size, write.version)
                       : FX_SaveEData(write.tag, key.bytes, bytes, size, write.version);
}

// Spares the load that DeleteStored makes by keeping the wrapper's own bytes. The wrapper must
// still hold the record unchanged, or Undo would bring back the edited values.
uint16_t KivRecordUndo::DeleteLoaded(KivEnigmaData& record, const char* context) {
  Write write = Of(record, Write::kDeleted);
  write.inciWord = InciWord(record);
  write.bytes = BytesOf(record);
  return DeleteKept(std::move(write), record.Tag(), context);
}

// The write is logged only after the host has deleted the record, so a refused delete leaves
// nothing to undo.
uint16_t KivRecordUndo::DeleteKept(Write write, uint32_t tag, const char* context) {
  KivEnigmaKey key = write.key;
  if (!FX_DeleteEData(write.tag, key.bytes, write.version)) {
    if (context != nullptr) KivException::Raise(KivDeleteEDataFailed(context, tag));
    return 0;
  }
  writes_.push_back(std::move(write));
  return 1;
}

std::vector<uint8_t> KivRecordUndo::BytesOf(KivEnigmaData& record) {
  std::vector<uint8_t> bytes;
  if (const auto* data = static_cast<const uint8_t*>(record.GetDataBuffer()))
    bytes.assign(data, data + record.DataSizeRaw());
  return bytes;
}

uint16_t KivRecordUndo::Commit(KivEnigmaData& record, const char* context, bool keepWrapper) {
  return CommitWith(record, nullptr, context, keepWrapper);
}

// The caller supplies the record as stored before its edits, which spares reading it again. The
// bytes are used only if the wrapper is loaded, since a new record has no earlier state.
uint16_t KivRecordUndo::CommitLoaded(KivEnigmaData& record, std::vector<uint8_t> loaded, const char* context,
                                     bool keepWrapper) {
  return CommitWith(record, &loaded, context, keepWrapper);
}

uint16_t KivRecordUndo::CommitWith(KivEnigmaData& record, const std::vector<uint8_t>* loaded,
                                   const char* context, bool keepWrapper) {
  // Read before the commit, which can change the flag; comparing the two afterwards tells a save,
  // a create, a delete and no write apart.
  const bool stored = record.IsLoaded() != 0;
  Write write = Of(record, stored ? Write::kSaved : Write::kCreated);
  write.inciWord = InciWord(record);
  // Taken before the commit, for use on two paths: PutBack when the commit fails, and Undo later.
  const Write state = WrapperState(record);
  write.wrapper = state.wrapper;
  write.wrapperKey = state.wrapperKey;
  write.wrapperLoaded = state.wrapperLoaded;
  write.wrapperCreated = state.wrapperCreated;
  write.wrapperBytes = state.wrapperBytes;
  if (stored && loaded != nullptr) {
    write.bytes = *loaded;
  } else if (stored && !Stored(record, write.bytes)) {
    KivException::Raise(KivLoadEDataFailed(context, record.Tag()));
    return 0;
  }
  // The qualified name runs the base class's commit even where the wrapper overrides Commit; an
  // override that came back here would otherwise call itself without end.
  if (!record.KivEnigmaData::Commit()) {
    PutBack(write);
    if (!KivException::IsPending() && context != nullptr) {
      if (stored)
        KivException::Raise(KivSaveEDataFailed(context, record.Tag()));
      else
        KivException::Raise(KivCreateEDataFailed(context, record.Tag()));
    }
    return 0;
  }
  // The bytes and inci word were filled in above for a save too, so Recreate has what it needs
  // after this change of kind.
  if (stored && !record.IsLoaded()) write.kind = Write::kDeleted;  // an empty record was deleted
  if (!stored && !record.IsLoaded()) return 1;                     // nothing to store: nothing written
  // Undo deletes by this key, so the one from before the create could name another record or none.
  if (write.kind == Write::kCreated) record.FillKey(write.key);    // the key the host gave
  // Only now, as the failure path above needs the pointer. A wrapper that is kept must outlive the
  // log or be dropped with ForgetWrappers.
  if (!keepWrapper) write.wrapper = nullptr;
  writes_.push_back(std::move(write));
  return 1;
}

KivRecordUndo::Write KivRecordUndo::ChainOf(KivEnigmaVarArray& chain) const {
  Write write = Of(chain, Write::kChain);
  const Write state = WrapperState(chain);
  write.wrapper = state.wrapper;
  write.wrapperKey = state.wrapperKey;
  write.wrapperLoaded = state.wrapperLoaded;
  write.wrapperCreated = state.wrapperCreated;
  write.wrapperBytes = state.wrapperBytes;
  // Detail tags (upper half 0x6474) keep the inci in the key's third word, and 12-byte detail chains run on
  // into later cmper2s (as KivEnigmaVarArray keeps them).
  const bool detail = (chain.Tag() >> 16) == 0x6474;
  write.inciWord = detail ? 2 : 1;
  write.recordSize = chain.RecordSize();
  write.follows = detail && chain.RecordSize() >= 12 ? 1 : 0;
  return write;
}

// Two passes: without a buffer the transfer gives the total size, then it fills a buffer of that
// size. The key is copied afresh in between because the transfer moves it along. A second total
// that differs counts as a failure.
bool KivRecordUndo::StoredChain(const Write& write, std::vector<uint8_t>& bytes) {
  KivEnigmaKey key = write.key;
  const uint64_t size = TransferChainedEData(KivChainMode::kLoad, write.tag, key, nullptr, 0x7FFFFFFF,
                                             write.recordSize, write.version);
  if (size == 0) return false;
  bytes.assign(size, 0);
  key = write.key;
  return TransferChainedEData(KivChainMode::kLoad, write.tag, key, bytes.data(), size, write.recordSize,
                              write.version) == size;
}

// Serves a saved, a deleted and a new chain alike. Saving the old bytes moves the key past them,
// and the delete starts from there: if 2 records had grown to 4, the last 2 go. A new chain has no
// old bytes, so the key stays at its start and the whole chain goes.
uint16_t KivRecordUndo::RestoreChain(const Write& write) {
  KivEnigmaKey key = write.key;
  const auto inci = [&] { return key.Word(write.inciWord); };
  if (!write.bytes.empty() &&
      TransferChainedEData(KivChainMode::kSave, write.tag, key, const_cast<uint8_t*>(write.bytes.data()),
                           write.bytes.size(), write.recordSize, write.version) != write.bytes.size())
    return 0;
  // What lies beyond the chain as it was: the records a longer value made, or the whole chain made anew.
  bool refused = false;
  ::DeleteChain(write.tag, key, inci(), write.follows, &refused, write.version);
  return refused ? 0 : 1;
}

// A loaded chain is logged with its old bytes and a new one with none, which is how RestoreChain
// tells them apart. The wrapper stays in the log, so it must outlive it unless ForgetWrappers is
// called.
uint16_t KivRecordUndo::CommitChain(KivEnigmaVarArray& chain, const char* context) {
  const bool stored = chain.IsLoaded() != 0;
  Write write = ChainOf(chain);
  if (stored && !StoredChain(write, write.bytes)) {
    KivException::Raise(KivLoadEDataFailed(context, chain.Tag()));
    return 0;
  }
  if (!chain.Commit()) {
    if (stored) RestoreChain(write);  // a chain saved in part (a refused new one takes itself back)
    PutBack(write);
    if (!KivException::IsPending()) {
      if (stored)
        KivException::Raise(KivSaveEDataFailed(context, chain.Tag()));
      else
        KivException::Raise(KivCreateEDataFailed(context, chain.Tag()));
    }
    return 0;
  }
  if (!stored && !chain.IsLoaded()) return 1;  // nothing to store: nothing written
  if (!stored) chain.FillKey(write.key);       // the key the host gave
  writes_.push_back(std::move(write));
  return 1;
}

// The bytes are read from the host before the delete, so they can repair a partial delete at once
// or bring the chain back on Undo.
uint16_t KivRecordUndo::DeleteChain(KivEnigmaVarArray& chain, const char* context, bool keepWrapper) {
  Write write = ChainOf(chain);
  if (!StoredChain(write, write.bytes)) return 1;  // no chain: nothing to delete
  if (!chain.Delete()) {
    RestoreChain(write);  // a chain deleted in part
    PutBack(write);
    if (!KivException::IsPending()) KivException::Raise(KivDeleteEDataFailed(context, chain.Tag()));
    return 0;
  }
  if (!keepWrapper) write.wrapper = nullptr;
  writes_.push_back(std::move(write));
  return 1;
}

// For a record the caller has already created: call it after the create, when the wrapper has its
// final key. Undo deletes the record but leaves the wrapper as it is.
void KivRecordUndo::Created(const KivEnigmaData& record) {
  writes_.push_back(Of(record, Write::kCreated));
}

// Document and part stay 0 because callers copy only the wrapper fields out of this write.
KivRecordUndo::Write KivRecordUndo::WrapperState(KivEnigmaData& record) {
  // The wrapper alone: no host call.
  Write state{
      Write::kSaved, record.Tag(), {}, record.Version(), 0, 0, {}, -1, &record, {}, 0, 0, {}, 0, 0, {}, {}};
  record.FillKey(state.wrapperKey);
  state.wrapperLoaded = record.loaded_;
  state.wrapperCreated = record.created_;
  if (const auto* data = static_cast<const uint8_t*>(record.DataBuffer()))
    state.wrapperBytes.assign(data, data + record.DataSizeRaw());
  return state;
}

// Needs a write that still has its wrapper. The flags are set last, so they hold whatever setting
// the data and key does to them.
void KivRecordUndo::PutBack(const Write& write) {
  KivEnigmaData& record = *write.wrapper;
  if (!write.wrapperBytes.empty())
    record.SetData(write.wrapperBytes.data(), static_cast<uint32_t>(write.wrapperBytes.size()));
  record.TakeKey(write.wrapperKey);
  record.loaded_ = write.wrapperLoaded;
  record.created_ = write.wrapperCreated;
}

// To be called before logged wrappers are destroyed. The host records can still be undone.
void KivRecordUndo::ForgetWrappers() {
  for (Write& write : writes_) write.wrapper = nullptr;
}

// Newest first, because later writes build on earlier ones: for a record created and then saved,
// the old bytes go back first and then the record is deleted. A failed step doesn't stop the rest;
// it only makes the result 0.
uint16_t KivRecordUndo::Undo() {
  if (writes_.empty()) return 1;
  const KivRememberedView saved;
  // Recreate and RestoreList create records, and Made must not log those as new.
  ++Undoing();
  uint16_t all = 1;
  for (auto write = writes_.rbegin(); write != writes_.rend(); ++write) {
    MakeCurrent(write->document, write->part);
    KivEnigmaKey key = write->key;
    auto size = static_cast<uint32_t>(write->bytes.size());
    uint16_t done = 0;
    switch (write->kind) {
      case Write::kDeleted:
        done = Recreate(*write);
        break;
      case Write::kCreated:
        done = FX_DeleteEData(write->tag, key.bytes, write->version);
        break;
      case Write::kSaved:
        done = FX_SaveEData(write->tag, key.bytes, write->bytes.data(), size, write->version);
        break;
      case Write::kChain:
        done = RestoreChain(*write);
        break;
      case Write::kList:
        done = RestoreList(*write);
        break;
      case Write::kEntry:
        done = RestoreEntry(*write);
        break;
      case Write::kMade:
        done = DeleteMade(*write);
        break;
    }
    if (!done) all = 0;
    // Done even when the host refused the step, so the wrapper returns to its state before the
    // write either way.
    if (write->wrapper != nullptr) PutBack(*write);
  }
  --Undoing();
  // Emptied after failures too, so a second call does nothing and returns 1. Clearing the list
  // identities lets KeepList take new pictures.
  writes_.clear();
  lists_.clear();
  return all;
}
