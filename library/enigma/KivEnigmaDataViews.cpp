// The record operations that visit other views of the document: relink and the commits into the score and
// the linked parts. Each remembers the view current at its start and makes it current again on every path.
// The commits write as one: a refused write takes back the writes before it in every view (a part's save
// taken back leaves the part its own version, showing what it showed), and the wrapper is as before.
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

uint16_t KivEnigmaData::Relink() {
  KivRememberedView remembered;
  KivSwitchToScore();
  KivEnigmaKey key;
  FillKey(key);
  if (!FX_DeleteEData(tag_, key.bytes, version_)) {
    KivException::Raise(KivDeleteEDataFailed("KivEnigmaData::Relink", tag_));
    return 0;
  }
  const KivEnigmaKey original = key;
  if (!KeepsInciOnRelink()) inci_ = -1;  // the host assigns a new one
  if (CreateInHost()) return 1;
  KivException::Raise(KivCreateEDataFailed("KivEnigmaData::Relink", tag_));
  // The record is gone from the document: put it back where it was, with the wrapper's data, so that the
  // failed relink loses nothing.
  TakeKey(original);
  KivEnigmaKey again = original;
  FX_CreateEData(tag_, again.bytes, GetDataBuffer(), DataSizeRaw(), version_);
  return 0;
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
  if (!CommitKept(undo)) return 0;
  if (FX_GetCurrentPartID() < 1 && IsVisible()) return CommitInAllParts(undo);
  return 1;
}

uint16_t KivEnigmaData::CommitInAllParts() {
  return KivRecordUndo::AsOne(*this, [this](KivRecordUndo& undo) { return CommitInAllParts(undo); });
}

uint16_t KivEnigmaData::CommitInAllParts(KivRecordUndo& undo) {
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
  if (!IsVisibleInCurrentView()) return 1;
  bool shownElsewhere = false;
  {
    KivRememberedView remembered;
    const auto shown = [this] { return Load() && IsVisibleInCurrentView() && IsVisible(); };
    if (!remembered.IsScore()) {
      KivSwitchToScore();
      shownElsewhere = shown();
    }
    KivStaffView part = remembered.View();
    part.SetCmper1(0);
    part.Reset(0);
    while (!shownElsewhere && part.MoveToNextPart()) {
      if (!part.IsLoaded() || part.PartId() == remembered.PartId()) continue;
      part.MakeCurrent();
      shownElsewhere = shown();
    }
    remembered.Restore();
  }
  if (!Load()) return 0;
  if (!shownElsewhere) return Delete();
  Hide();
  return Commit();
}
