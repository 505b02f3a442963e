/*
 * Binds an entry to one of its notes and answers questions about that note: its record, the staff
 * showing it, its detail records and its place in the chord. The constructors all end in the one
 * that takes over an entry pointer, which checks the index. A refused index stays at -1, and the
 * methods test for that before touching the notes array.
 */
#include "library/notes/KivNotePtr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "library/base/KivFx.h"
#include "library/base/KivCurrentDocument.h"
#include "library/enigma/KivDoc.h"
#include "library/notes/KivCrossStaff.h"
#include "library/measures/KivPartVoicing.h"

namespace {

constexpr int32_t kLastInci = 0x7FFF;

KivEntryPtr EntryOf(int16_t entryIndex, EXTGF2005a* frame) {
  if (entryIndex < 0) return KivEntryPtr();
  return KivEntryPtr(entryIndex, KivTGFPtr(frame, 0));
}

}  // namespace

KivNotePtr::KivNotePtr(int16_t noteIndex, int16_t entryIndex, EXTGF2005a* frame)
    : KivNotePtr(EntryOf(entryIndex, frame), noteIndex) {}

KivNotePtr::KivNotePtr(int16_t noteIndex, const EXENTRY* entry, EXTGF2005a* frame)
    : KivNotePtr(KivEntryPtr(entry, frame), noteIndex) {}

KivNotePtr::KivNotePtr(const KivEntryPtr& entry, int16_t noteIndex)
    : KivNotePtr(entry.Sharing(), noteIndex) {}

KivNotePtr::KivNotePtr(KivEntryPtr&& entry, int16_t noteIndex) : KivEntryPtr(std::move(entry)) {
  const EXENTRY* record = Entry();
  // Indexes 0 to 11 are accepted, and only below the entry's own note count. With three notes,
  // index 3 is refused, yet the entry pointer stays usable.
  if (record && noteIndex >= 0 && noteIndex < record->noteCount && noteIndex < 12) noteIndex_ = noteIndex;
}

EXNOTE* KivNotePtr::Note() const {
  EXENTRY* entry = Entry();
  if (!entry || noteIndex_ < 0) return nullptr;
  return entry->notes + noteIndex_;
}

uint16_t KivNotePtr::NoteId() const {
  const EXNOTE* note = Note();
  return note ? note->noteId : 0;
}

uint16_t KivNotePtr::DisplayStaff() const {
  const EXNOTE* note = Note();
  if (!note || !(note->flags & kNoteCrossStaff)) return StaffId();
  KivCrossStaff cross(*this);
  // A loaded record that names staff 0 falls back to the entry's own staff, as a failed load does.
  if (!cross.LoadForNote(*this) || cross.Record().staff == 0) return StaffId();
  return cross.Record().staff;
}

uint16_t KivNotePtr::LoadNoteDetailForNote(uint32_t tag, void* buffer, int32_t size) const {
  const EXNOTE* note = Note();
  if (!note || !buffer || size < 2) return 0;
  // The counter is 32 bits wide so that it can pass 0x7FFF and end the loop; a 16-bit one could
  // not. Each pass overwrites the buffer, so its contents belong to this note only when 1 is
  // returned.
  for (int32_t inci = 0; inci <= kLastInci; ++inci) {
    if (!LoadEntryDetail(tag, static_cast<uint16_t>(inci), buffer, size, kKivInterfaceVersion)) return 0;
    uint16_t id = 0;
    std::memcpy(&id, buffer, sizeof id);
    if (id == note->noteId) return 1;
  }
  return 0;
}

uint16_t KivNotePtr::IsInSecond(int32_t stem) const {
  const EXENTRY* entry = Entry();
  if (!entry || noteIndex_ < 0) return 0;
  if (stem == kBeamDirection) stem = BeamStemDirection();
  const int16_t count = std::min<int16_t>(entry->noteCount, 12);
  // With stem 1, note 2 is compared with note 1, otherwise with note 3. An outer note without such
  // a neighbour gives 0. Displacements 4 and 5 count as a second, and so do two equal ones; 4 and
  // 6 do not.
  const int16_t other =
      stem == 1 ? static_cast<int16_t>(noteIndex_ - 1) : static_cast<int16_t>(noteIndex_ + 1);
  if (other < 0 || other >= count) return 0;
  return std::abs(entry->notes[noteIndex_].displacement - entry->notes[other].displacement) <= 1 ? 1 : 0;
}

// The caller's array needs room for 12 ids. When the metrics can't be read the result is still
// true with a count of 0, so under part voicing the callers then answer 0.
bool KivNotePtr::ShownNoteIds(uint16_t* ids, int16_t* count) const {
  *count = 0;
  KivCurrentDocument current(DocumentId());
  if (!StaffUsesPartVoicing(StaffId())) return false;
  EEntryMetrics metrics{};
  if (GetEntryMetrics(metrics, nullptr, nullptr)) {
    *count = std::clamp<int16_t>(metrics.header.noteCount, 0, 12);
    for (int16_t i = 0; i < *count; ++i) ids[i] = metrics.notes[i].noteId;
  }
  return true;
}

uint16_t KivNotePtr::IsShownInPart() const {
  uint16_t ids[12];
  int16_t count = 0;
  if (!ShownNoteIds(ids, &count)) return 1;
  // NoteId() is 0 without a note, so the Note() test keeps a listed id of 0 from passing as a
  // match.
  return std::find(ids, ids + count, NoteId()) != ids + count && Note() ? 1 : 0;
}

uint16_t KivNotePtr::IsTopNote() const {
  uint16_t ids[12];
  int16_t count = 0;
  const EXENTRY* entry = Entry();
  if (!entry || noteIndex_ < 0) return 0;
  if (!ShownNoteIds(ids, &count)) return noteIndex_ == entry->noteCount - 1 ? 1 : 0;
  // Takes the listed ids as running from the bottom note up, so the last is the top one.
  return count > 0 && ids[count - 1] == NoteId() ? 1 : 0;
}

uint16_t KivNotePtr::IsBottomNote() const {
  uint16_t ids[12];
  int16_t count = 0;
  if (!Entry() || noteIndex_ < 0) return 0;
  if (!ShownNoteIds(ids, &count)) return noteIndex_ == 0 ? 1 : 0;
  return count > 0 && ids[0] == NoteId() ? 1 : 0;
}
