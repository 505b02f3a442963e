// The record operations that visit other views of the document: relink and the commits into the score and
// the linked parts. Each remembers the view current at its start and makes it current again on every path.
// The commits write as one: a refused write takes back the writes before it in every view, and the wrapper
// is as before. A save in a linked part makes a version of the part's own that no save takes back: before a
// record already stored is saved in the parts, the records of its list are kept as the score and each part
// store them (KivRecordUndo::KeepLinked), and the undo makes them again.
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaData.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/enigma/KivStaffView.h"

uint16_t KivEnigmaData::IsVisibleInCurrentView() {
  return FX_GetCurrentPartID() < 1 ? IsVisibleInScore() : IsVisibleInParts();
}

uint16_t KivEnigmaData::CommitKept(KivRecordUndo& undo) {
  return undo.Commit(*this, "KivEnigmaData::Commit");
}

uint16_t KivEnigmaData::DeleteKept(KivRecordUndo& undo) {
  return undo.Delete(*this, "KivEnigmaData::Delete");
}

namespace {

enum class Read { kGiven, kNone, kRefused };

// The record's bytes under the key as the current view stores them. A record the host holds but doesn't give
// leaves KivLoadEDataFailed pending.
Read StoredBytes(const KivEnigmaData& record, uint32_t tag, uint32_t version, std::vector<uint8_t>& bytes,
                 const char* context) {
  KivEnigmaKey key;
  record.FillKey(key);
  uint32_t size = record.DataSizeRaw();
  bytes.assign(size, 0);
  if (FX_LoadEData(tag, key.bytes, bytes.data(), &size, version)) return Read::kGiven;
  if (!record.IsStored()) return Read::kNone;
  KivException::Raise(KivLoadEDataFailed(context, tag));
  return Read::kRefused;
}

// Whether the record's key names its inci (a list of records the host closes up), or leaves it out.
bool KeyHoldsInci(KivEnigmaData& record) {
  const int16_t inci = record.Inci();
  KivEnigmaKey now;
  KivEnigmaKey next;
  record.FillKey(now);
  record.SetInci(static_cast<int16_t>(inci + 1));
  record.FillKey(next);
  record.SetInci(inci);
  return std::memcmp(now.bytes, next.bytes, sizeof now.bytes) != 0;
}

// Relink of a record that keeps its key: deleted and made again. What the score and each part store is read
// before anything is written, and put back when the create is refused; with an undo, kept in it once the
// relink is done (the parts' versions first: the undo gives the score's record back before them).
uint16_t RelinkInPlace(KivEnigmaData& record, const KivRememberedView& remembered, KivRecordUndo* undo) {
  constexpr const char* kContext = "KivEnigmaData::Relink";
  KivSwitchToScore();
  std::vector<uint8_t> score;
  const Read scoreRead = StoredBytes(record, record.Tag(), record.Version(), score, kContext);
  if (scoreRead != Read::kGiven) {
    if (scoreRead == Read::kNone) KivException::Raise(KivDeleteEDataFailed(kContext, record.Tag()));
    return 0;
  }
  struct PartVersion {
    KivStaffView part;
    std::vector<uint8_t> bytes;
  };
  std::vector<PartVersion> versions;
  KivStaffView part = remembered.View();
  part.SetCmper1(0);
  part.Reset(0);
  while (part.MoveToNextPart()) {
    if (!part.IsLoaded()) continue;
    part.MakeCurrent();
    std::vector<uint8_t> bytes;
    const Read read = StoredBytes(record, record.Tag(), record.Version(), bytes, kContext);
    if (read == Read::kRefused) return 0;
    if (read == Read::kGiven && bytes != score) versions.push_back({part, std::move(bytes)});
  }
  KivSwitchToScore();
  KivEnigmaKey original;
  record.FillKey(original);
  KivEnigmaKey key = original;
  if (!FX_DeleteEData(record.Tag(), key.bytes, record.Version())) {
    KivException::Raise(KivDeleteEDataFailed(kContext, record.Tag()));
    return 0;
  }
  if (!record.KeepsInciOnRelink()) record.SetInci(-1);  // the host assigns a new one
  if (record.CreateInHost()) {
    if (undo == nullptr) return 1;
    for (PartVersion& version : versions) {
      version.part.MakeCurrent();
      undo->KeepSaved(record.Tag(), original, record.Version(), std::move(version.bytes));
    }
    KivSwitchToScore();
    KivEnigmaKey made;
    record.FillKey(made);
    undo->KeepSaved(record.Tag(), made, record.Version(), std::move(score));
    return 1;
  }
  KivException::Raise(KivCreateEDataFailed(kContext, record.Tag()));
  // The record is gone from the document with the parts' versions: each comes back as it was stored.
  record.TakeKey(original);
  key = original;
  FX_CreateEData(record.Tag(), key.bytes, score.data(), static_cast<uint32_t>(score.size()),
                 record.Version());
  for (PartVersion& version : versions) {
    version.part.MakeCurrent();
    key = original;
    FX_SaveEData(record.Tag(), key.bytes, version.bytes.data(), static_cast<uint32_t>(version.bytes.size()),
                 record.Version());
  }
  return 0;
}

}  // namespace

uint16_t KivEnigmaData::Relink() {
  constexpr const char* kContext = "KivEnigmaData::Relink";
  KivRememberedView remembered;
  if (KeepsInciOnRelink() || inci_ < 0 || !KeyHoldsInci(*this)) return RelinkInPlace(*this, remembered, nullptr);
  KivSwitchToScore();
  KivEnigmaKey original;
  FillKey(original);
  const int16_t inci = inci_;
  if (!IsStored()) {
    KivException::Raise(KivDeleteEDataFailed(kContext, tag_));
    return 0;
  }
  // The new record first, at the end of the list (the host assigns its inci), then the old one goes with
  // the parts' own versions of it: a refusal of either leaves the document as it was.
  inci_ = -1;
  if (!CreateInHost()) {
    TakeKey(original);
    KivException::Raise(KivCreateEDataFailed(kContext, tag_));
    return 0;
  }
  KivEnigmaKey made;
  FillKey(made);
  KivEnigmaKey old = original;
  if (!FX_DeleteEData(tag_, old.bytes, version_)) {
    KivException::Raise(KivDeleteEDataFailed(kContext, tag_));
    FX_DeleteEData(tag_, made.bytes, version_);
    TakeKey(original);
    return 0;
  }
  // The host closed up the list after the old record: the new one, made after it, moved one down.
  if (inci_ > inci) inci_ = static_cast<int16_t>(inci_ - 1);
  return 1;
}

uint16_t KivEnigmaData::RelinkKept(KivRecordUndo& undo) {
  if (!KeepsInciOnRelink()) {
    KivException::Raise(KivAppError("KivEnigmaData::RelinkKept", "The record takes a new inci on relink."));
    return 0;
  }
  KivRememberedView remembered;
  return RelinkInPlace(*this, remembered, &undo);
}

uint16_t KivEnigmaData::CommitInScore() {
  return KivRecordUndo::AsOne(*this, [this](KivRecordUndo& undo) { return CommitInScore(undo); });
}

uint16_t KivEnigmaData::CommitInScore(KivRecordUndo& undo) {
  KivRememberedView remembered;
  uint16_t result = 1;
  if (HasNoInci() && !remembered.IsScore()) {
    Hide();
    KivSwitchToScore();
    result = CommitKept(undo);
    remembered.Restore();
  }
  Unhide();
  return result;
}

uint16_t KivEnigmaData::CommitInPartAndScore() {
  return KivRecordUndo::AsOne(*this, [this](KivRecordUndo& undo) -> uint16_t {
    if (IsVisible() && !CommitInScore(undo)) return 0;
    return CommitKept(undo);
  });
}

uint16_t KivEnigmaData::CommitInScoreAndParts() {
  return KivRecordUndo::AsOne(*this, [this](KivRecordUndo& undo) { return CommitInScoreAndParts(undo); });
}

uint16_t KivEnigmaData::CommitInScoreAndParts(KivRecordUndo& undo) {
  const bool inParts = FX_GetCurrentPartID() < 1 && IsVisible();
  // A record stored before: its links kept before the score's save (a new one goes with its create).
  if (inParts && IsLoaded() && IsVisibleInParts() && !undo.KeepLinked(*this, "KivEnigmaData::CommitInScoreAndParts"))
    return 0;
  if (!CommitKept(undo)) return 0;
  if (inParts) return CommitHiddenInParts(undo);
  return 1;
}

uint16_t KivEnigmaData::CommitInAllParts() {
  return KivRecordUndo::AsOne(*this, [this](KivRecordUndo& undo) { return CommitInAllParts(undo); });
}

uint16_t KivEnigmaData::CommitInAllParts(KivRecordUndo& undo) {
  if (IsVisibleInParts() && !undo.KeepLinked(*this, "KivEnigmaData::CommitInAllParts")) return 0;
  return CommitHiddenInParts(undo);
}

uint16_t KivEnigmaData::CommitHiddenInParts(KivRecordUndo& undo) {
  KivRememberedView remembered;
  if (IsVisibleInParts()) {
    // The walk starts at the score and visits the parts after it.
    KivStaffView part = remembered.View();
    part.SetCmper1(0);
    part.Reset(0);
    while (part.MoveToNextPart()) {
      if (!part.IsLoaded()) continue;
      part.MakeCurrent();
      Hide();
      if (!CommitKept(undo)) return 0;
    }
  }
  remembered.Restore();
  if (remembered.IsScore() && IsVisibleInScore()) Unhide();
  return 1;
}

uint16_t KivEnigmaData::DeleteOrKeepUnlinked() {
  return KivRecordUndo::AsOne(*this, [this](KivRecordUndo& undo) { return DeleteOrKeepUnlinked(undo); });
}

uint16_t KivEnigmaData::DeleteOrKeepUnlinked(KivRecordUndo& undo) {
  constexpr const char* kContext = "KivEnigmaData::DeleteOrKeepUnlinked";
  if (!IsVisibleInCurrentView()) return 1;
  bool shownElsewhere = false;
  bool refused = false;
  {
    KivRememberedView remembered;
    // Whether the current view shows the record as it stores it there (the wrapper's bytes stay its own). A
    // view that holds the record but doesn't give it stops the walk: taken for a view without it, the
    // record would be deleted from that view too.
    const auto shown = [&] {
      auto* block = static_cast<uint8_t*>(GetDataBuffer());
      std::vector<uint8_t> stored;
      if (block == nullptr) return false;
      const Read read = StoredBytes(*this, tag_, version_, stored, kContext);
      if (read != Read::kGiven) {
        refused = read == Read::kRefused;
        return false;
      }
      const std::vector<uint8_t> own(block, block + stored.size());
      std::memcpy(block, stored.data(), stored.size());
      const bool visible = IsVisibleInCurrentView() && IsVisible();
      std::memcpy(block, own.data(), own.size());
      return visible;
    };
    if (!remembered.IsScore()) {
      KivSwitchToScore();
      shownElsewhere = shown();
    }
    KivStaffView part = remembered.View();
    part.SetCmper1(0);
    part.Reset(0);
    while (!refused && !shownElsewhere && part.MoveToNextPart()) {
      if (!part.IsLoaded() || part.PartId() == remembered.PartId()) continue;
      part.MakeCurrent();
      shownElsewhere = shown();
    }
    remembered.Restore();
  }
  if (refused || !LoadOrRaiseIfStored(kContext)) return 0;
  if (!shownElsewhere) return DeleteKept(undo);
  // Hidden here: the view's save makes a version of its own, which only the record made again takes back.
  if (!undo.KeepLinked(*this, kContext)) return 0;
  Hide();
  return CommitKept(undo);
}
