/*
 * Keeps an entry's detail records tied to single notes through the note id in the first two bytes
 * of each record. LoadForNote searches the incis for that id, and CommitForNote stamps it, writes
 * or deletes the record and then updates the note's flag bits. Clearing bits first looks for a
 * remaining record, and deleting a whole entry's records keeps enough to put them back if one
 * delete is refused.
 */
#include "library/notes/KivNoteDetail.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/notes/KivNotePtr.h"

namespace {

constexpr uint32_t kNoteIdBytes = 2;
// The incis of a key are 16-bit: a search that would go beyond them has met a host that never says "none".
constexpr int32_t kLastInci = 0x7FFF;
// The word of a detail's key that holds its inci.
constexpr int16_t kInciWord = 2;

}  // namespace

uint16_t KivNoteDetail::NoteId() const {
  if (DataSize() < kNoteIdBytes) return 0;
  uint16_t id = 0;
  std::memcpy(&id, const_cast<KivNoteDetail*>(this)->GetDataBuffer(), kNoteIdBytes);
  return id;
}

void KivNoteDetail::SetNoteId(uint16_t id) {
  if (DataSize() >= kNoteIdBytes) std::memcpy(GetDataBuffer(), &id, kNoteIdBytes);
}

uint32_t KivNoteDetail::NoteMaskInUse() {
  // The second mask counts only when the kind has one and the stem direction isn't 1; otherwise
  // the first is in use.
  return secondNoteMask_ != 0 && StemDirection() != 1 ? secondNoteMask_ : noteMask_;
}

uint32_t KivNoteDetail::OtherNoteMask() {
  if (secondNoteMask_ == 0) return 0;
  return NoteMaskInUse() == secondNoteMask_ ? noteMask_ : secondNoteMask_;
}

uint16_t KivNoteDetail::IsSame(const KivEntryDetail& other) const {
  const auto* note = dynamic_cast<const KivNoteDetail*>(&other);
  if (!note) {
    KivException::Raise(KivAppError("short __cdecl KivNoteDetail::IsSame(const class KivEntryDetail &) const",
                                    "dynamic_cast failed."));
    return 0;
  }
  return NoteId() == note->NoteId() ? 1 : 0;
}

uint16_t KivNoteDetail::CopyAttributes(const KivEntryDetail& other, uint16_t keep) {
  const uint16_t id = NoteId();
  const uint16_t result = KivEntryDetail::CopyAttributes(other, keep);
  // The id goes back whatever the base copy answered, so the detail still belongs to its own note.
  SetNoteId(id);
  return result;
}

uint16_t KivNoteDetail::IsDataZero() const {
  const auto* data = static_cast<const uint8_t*>(const_cast<KivNoteDetail*>(this)->GetDataBuffer());
  // A record with nothing beyond its id counts as zero, so CommitForNote never writes it.
  if (!data || DataSize() <= kNoteIdBytes) return 1;
  return std::all_of(data + kNoteIdBytes, data + DataSize(), [](uint8_t b) { return b == 0; }) ? 1 : 0;
}

uint16_t KivNoteDetail::LoadForNote(const KivNotePtr& note, uint16_t occurrence) {
  const EXNOTE* record = note.Note();
  if (!record || !HasFrameData() || !GetDataBuffer()) return 0;
  uint16_t matches = 0;
  for (int32_t inci = 0; inci <= kLastInci; ++inci) {
    Clear(static_cast<int16_t>(inci));
    if (!Load()) break;
    // The count advances only on a matching id: with ids 5, 7, 5, occurrence 1 of note 5 loads at
    // inci 2.
    if (NoteId() == record->noteId && matches++ == occurrence) return 1;
  }
  Clear(static_cast<int16_t>(-1));
  return 0;
}

uint16_t KivNoteDetail::CommitForNote(KivNotePtr& note) {
  uint16_t result = 1;
  if (!IsDataZero()) {
    SetNoteId(note.NoteId());
    result = Commit(note);
    if (!result) return 0;
  } else if (IsLoaded()) {
    const uint16_t deleted = Delete(note);
    if (deleted) ClearNoteFlagIfUnused(note);
    return deleted;
  }
  if (EXNOTE* record = note.Note()) {
    const uint32_t inUse = NoteMaskInUse();
    // The test bits and the other mask go before the mask in use is set, so a changed stem
    // direction leaves no old bit. With masks 0x10 and 0x20, test 0x30 and the second in use, 0x15
    // becomes 0x25.
    record->flags = ((record->flags & ~noteTestMask_ & ~OtherNoteMask()) | inUse);
  }
  return result;
}

void KivNoteDetail::ClearNoteFlagIfUnused(KivNotePtr& note) {
  EXNOTE* record = note.Note();
  if (noteFlagsUnmanaged_ || !record) return;
  if (GetDataBuffer()) {
    // The search reads into a scratch buffer, which keeps this detail's own data intact.
    std::vector<uint8_t> scratch(std::max<uint32_t>(DataSize(), kNoteIdBytes));
    if (note.LoadNoteDetailForNote(TagInUse(), scratch.data(), static_cast<int32_t>(scratch.size()))) return;
  }
  record->flags &= ~(noteTestMask_ | noteMask_ | secondNoteMask_);
}

uint16_t KivNoteDetail::ClearStaleNoteFlags(KivEntryPtr& entry) {
  const EXENTRY* record = entry.Entry();
  if (noteFlagsUnmanaged_ || !record || record->noteCount < 1) return 0;
  // A kind without note bits leaves no note bits stale: nothing to read.
  if ((noteMask_ | secondNoteMask_ | noteTestMask_) == 0) return 0;
  const uint32_t mask = NoteMaskInUse();
  const uint32_t test = noteTestMask_ ? noteTestMask_ : mask;
  uint16_t visited = 0;
  // Bounded by 12 as well as by the stored count, so a larger count can't run past the notes
  // handled here.
  for (int16_t k = 0; k < std::min<int16_t>(record->noteCount, 12); ++k) {
    if ((record->notes[k].flags & test) != mask) continue;
    KivNotePtr note(entry, k);
    ClearNoteFlagIfUnused(note);
    visited = 1;
  }
  return visited;
}

uint16_t KivNoteDetail::DeleteAllForEntry(KivEntryPtr& entry, uint16_t* deleted) {
  if (deleted) *deleted = 0;
  EXENTRY* record = entry.Entry();
  if (!record || !GetDataBuffer() || !EntryHasDetailFlag()) return 1;
  const uint32_t flagsBefore = record->flags;
  const uint16_t flags2Before = record->flags2;
  const uint32_t tag = TagInUse();
  KivRecordUndo undo;
  bool any = false;
  // The host closes up the incis after a delete: the next record is at inci 0 again.
  for (int32_t n = 0; n <= kLastInci; ++n) {
    Clear(0);
    if (!Load()) break;
    const auto* data = static_cast<const uint8_t*>(GetDataBuffer());
    // Bytes and key are taken before the delete, since the undo needs both to restore the record.
    std::vector<uint8_t> bytes(data, data + DataSize());
    KivEnigmaKey key;
    FillKey(record->entryNumber, key);
    if (!Delete(entry)) {
      undo.Undo();
      // The flags are put back after the undo, so they end as they were before the first delete.
      record->flags = flagsBefore;
      record->flags2 = flags2Before;
      return 0;
    }
    undo.KeepDeleted(tag, key, Version(), std::move(bytes), kInciWord);
    any = true;
  }
  // The entry carried the flag but no record loaded, so the flag is cleared.
  if (!any) ClearEntryFlags(entry);
  if (deleted) *deleted = any ? 1 : 0;
  return 1;
}
