/*
 * Keeps a page text's record and the text block it names in step when they are loaded, committed,
 * copied, compared or deleted. A load reads the record first, since the record holds the block's
 * number; a commit writes the block first, since the record must store the number the block ends
 * up with. The page a record is keyed by follows from its page range, so a commit can move it to
 * another key. The writes of one operation share a KivRecordUndo, so a refusal takes back those
 * before it.
 */
#include "library/layout/KivPageText.h"

#include "library/enigma/KivRecordUndo.h"

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"

KivPageText::KivPageText(int16_t page, int16_t inci)
    : KivPageAttached<EDTPageText, KivPageTextBase::kTag>(page, inci), textBlock_(KivRawText::kTextBlockTag) {
  Reset(inci);
}

void KivPageText::TakeCurrentPageCounts() {
  int16_t largestPages = 0;
  int16_t leading = 0;
  int16_t largestLeading = 0;
  MaxPageCountsOverParts(&largestPages, &leading, &largestLeading);
  // The argument order differs from the call above: the largest page count goes last.
  SetPageCounts(leading, largestLeading, largestPages);
}

void KivPageText::Reset(int16_t inci) {
  KivPageAttached::Reset(inci);
  // In the constructor the page counts are still 0, so Shown gives the page back unchanged.
  const bool validKey = Cmper1() != 0xFFFF && Shown(Cmper1()) != 0xFFFF && inci != -1;
  if (validKey)
    textBlock_.Reset(0);
  else
    textBlock_.ClearData(0);
}

// A record that names no block (0) counts as fully loaded. A named block that can't be read fails
// the whole load, although the record's own fields are already filled.
uint16_t KivPageText::LoadTextBlock(KivEnigmaCache* cache) {
  if (Record().textBlock == 0) return 1;
  textBlock_.SetCmper1(static_cast<int16_t>(Record().textBlock));
  textBlock_.Reset(0);
  return cache ? textBlock_.LoadFromCache(*cache, nullptr, nullptr) : textBlock_.Load();
}

uint16_t KivPageText::Load() {
  if (!KivPageAttached::Load()) return 0;
  return LoadTextBlock(nullptr);
}

uint16_t KivPageText::LoadNext() {
  if (!KivPageAttached::LoadNext()) return 0;
  return LoadTextBlock(nullptr);
}

uint16_t KivPageText::LoadFromCache(KivEnigmaCache& cache, KivEnigmaKey* targetKey, uint16_t* hasTarget) {
  if (!KivPageAttached::LoadFromCache(cache, targetKey, hasTarget)) return 0;
  return LoadTextBlock(&cache);
}

uint16_t KivPageText::Commit() {
  // A refused write takes back every write before it, and the object names the record it named before.
  return KivRecordUndo::AsOne(*this, [this](KivRecordUndo& undo) { return CommitKept(undo); });
}

uint16_t KivPageText::CommitKept(KivRecordUndo& undo) {
  constexpr const char* kContext = "KivPageText::Commit";
  // Taken before the block's commit, which can delete an emptied block and so change the answer.
  const uint16_t blockWasLoaded = textBlock_.IsLoaded();
  if (!textBlock_.CommitKept(undo)) return 0;
  if (textBlock_.IsLoaded())
    Record().textBlock = textBlock_.Cmper1();
  else if (blockWasLoaded || Record().textBlock != textBlock_.Cmper1())
    Record().textBlock = 0;  // emptied (and deleted), or never made
  // else: a block the record names but that couldn't be read stays named
  const auto oldCmper1 = static_cast<int16_t>(Cmper1());
  const int16_t oldInci = Inci();
  const uint16_t wasLoaded = IsLoaded();
  // A text on a single page is keyed by that page, any other range by 0: pages 3 to 3 give key 3,
  // pages 3 to 5 give 0.
  const auto page = static_cast<int16_t>(
      Record().firstPage == static_cast<uint16_t>(Record().lastPage) ? Record().firstPage : 0);
  if (page != oldCmper1) {
    // The old inci counts only under the old page, so the record goes on as a new one under the
    // new page.
    SetCmper1(page);
    SetInci(-1);
    SetLoaded(0);
  }
  if (!undo.Commit(*this, kContext)) return 0;
  // The old record goes only after the new one is written.
  if (MovesOnRekey() && page != oldCmper1) return DeleteOldKey(oldCmper1, oldInci, wasLoaded, &undo);
  return 1;
}

// Leaves the object on the old page one inci before the deleted record, not on the record just
// written: after deleting inci 4 it stands at 3, so a step of one comes to 4 again. A record that
// was never loaded has nothing stored to delete.
uint16_t KivPageText::DeleteOldKey(int16_t cmper1, int16_t inci, uint16_t wasLoaded, KivRecordUndo* undo) {
  constexpr const char* kContext = "KivPageText::DeleteOldKey";
  SetCmper1(cmper1);
  SetInci(inci);
  if (wasLoaded) {
    if (undo != nullptr) {
      if (!undo->DeleteStored(*this, kContext)) return 0;
    } else {
      KivEnigmaKey key;
      FillKey(key);
      if (!FX_DeleteEData(Tag(), key.bytes, Version())) {
        KivException::Raise(KivDeleteEDataFailed(kContext, Tag()));
        return 0;
      }
    }
    Reset(-1);
  }
  SetInci(static_cast<int16_t>(inci - 1));
  return 1;
}

uint16_t KivPageText::CommitInPartAndScore() {
  return KivRecordUndo::AsOne(*this, [this](KivRecordUndo& undo) { return CommitInPartAndScoreKept(undo); });
}

uint16_t KivPageText::CommitInPartAndScoreKept(KivRecordUndo& undo) {
  const auto oldCmper1 = static_cast<int16_t>(Cmper1());
  const int16_t oldInci = Inci();
  const uint16_t wasLoaded = IsLoaded();
  const uint16_t move = MovesOnRekey();
  // Moving is held back over both commits, so that neither deletes the old key; that happens once,
  // after both succeeded.
  SetMovesOnRekey(0);
  uint16_t result = 1;
  if (IsVisible()) {
    // A new visible text of a part is made hidden in the score first.
    KivRememberedView remembered;
    if (HasNoInci() && !remembered.IsScore()) {
      Hide();
      KivSwitchToScore();
      result = CommitKept(undo);
      remembered.Restore();
    }
    // Reached after a refused score commit too, so the object isn't left hidden; the commit below
    // is then skipped.
    Unhide();
  }
  if (result) result = CommitKept(undo);
  SetMovesOnRekey(move);
  // The cast matters: a key of 65535 held as int16_t is -1 and would compare unequal to itself.
  if (result && move && Cmper1() != static_cast<uint16_t>(oldCmper1))
    return DeleteOldKey(oldCmper1, oldInci, wasLoaded, &undo);
  return result;
}

uint16_t KivPageText::CommitInScoreAndParts() {
  return KivRecordUndo::AsOne(*this, [this](KivRecordUndo& undo) -> uint16_t {
    const auto oldCmper1 = static_cast<int16_t>(Cmper1());
    const int16_t oldInci = Inci();
    const uint16_t wasLoaded = IsLoaded();
    const uint16_t move = MovesOnRekey();
    SetMovesOnRekey(0);
    const uint16_t result = KivEnigmaData::CommitInScoreAndParts(undo);
    SetMovesOnRekey(move);
    if (result && move && Cmper1() != static_cast<uint16_t>(oldCmper1))
      return DeleteOldKey(oldCmper1, oldInci, wasLoaded, &undo);
    return result;
  });
}

uint16_t KivPageText::Delete() {
  // The record before the text block it names: a refusal of either brings back what went before it.
  KivRecordUndo undo;
  // A refused delete of the record leaves the block untried.
  if (!undo.Delete(*this, "KivPageText::Delete") || (textBlock_.IsLoaded() && !textBlock_.DeleteKept(undo))) {
    undo.Undo();
    return 0;
  }
  Reset(-1);
  return 1;
}

uint16_t KivPageText::CopyAttributes(const KivEnigmaData& other) {
  const auto* text = dynamic_cast<const KivPageText*>(&other);
  if (text == nullptr) {
    KivException::Raise(KivAppError("KivPageText::CopyAttributes", "dynamic cast failed."));
    return 0;
  }
  // The number of its own block is kept and the other block's content copied into it; sharing the
  // number would let deleting one text remove the other's block.
  const uint16_t own = Record().textBlock;
  Record() = text->Record();
  Record().textBlock = own;
  return textBlock_.CopyAttributes(text->textBlock_);
}

// Without `exact`, two texts that differ only in position or in being hidden are the same: x 10
// against x 20 differs only with `exact`. Block numbers aren't compared, only the blocks
// themselves, last.
uint16_t KivPageText::Compare(const KivEnigmaData& other, KivEnigmaCache& cache, uint16_t exact) const {
  const auto* text = KivCastOrRaise<KivPageText>(
      other,
      "short __cdecl KivPageText::Compare(const class KivEnigmaData &,class KivEnigmaCache &,const short) "
      "const");
  if (text == nullptr) return 0;
  const EDTPageText& mine = Record();
  const EDTPageText& theirs = text->Record();
  if (exact && (mine.x != theirs.x || mine.y != theirs.y || mine.x2 != theirs.x2 || mine.y2 != theirs.y2 ||
                (mine.flags & kPageTextHidden) != (theirs.flags & kPageTextHidden)))
    return 0;
  constexpr auto kNotHidden = static_cast<uint16_t>(~kPageTextHidden);
  if (mine.firstPage != theirs.firstPage || mine.lastPage != theirs.lastPage ||
      (mine.flags & kNotHidden) != (theirs.flags & kNotHidden))
    return 0;
  return textBlock_.IsSame(text->textBlock_, cache);
}

uint16_t KivPageText::CacheDependentStructs(KivEnigmaCache& cache) {
  if (Record().textBlock == 0 || !textBlock_.IsLoaded()) return 1;
  return textBlock_.CacheThis(cache, 1, 1);
}
