// The ties a merge may tear apart, noted as notes leave their layer and cut at both ends at the end of the
// run when their ends are no longer neighbours (see BraidTies.h).
#include "plugins/braid/BraidTies.h"

#include "library/base/KivErrors.h"
#include "library/notes/KivEntryPtr.h"
#include "plugins/braid/BraidLayerMerge.h"

namespace {

constexpr const char* kContext = "short __cdecl BraidTies::Mend(void)";

bool SamePitch(const EXNOTE& a, const EXNOTE& b) {
  return a.displacement == b.displacement && a.alteration == b.alteration;
}

// The entry a tie from entry `index` reaches in its frame, forward or back: the next (previous) entry of its
// voice, grace notes passed over; -1 when the voice has none there (a second voice ends with its run).
int16_t Neighbour(const KivTGFPtr& frame, int16_t index, bool forward) {
  const int voice = braid::VoiceOf(*frame.EntryRecord(index));
  const int16_t step = forward ? 1 : -1;
  for (int16_t i = static_cast<int16_t>(index + step); i >= 0 && i < frame.EntryCount(); i += step) {
    const EXENTRY& entry = *frame.EntryRecord(i);
    if (voice == 2 && braid::VoiceOf(entry) != 2) return -1;
    if (braid::VoiceOf(entry) == voice && !braid::IsGraceEntry(entry)) return i;
  }
  return -1;
}

// The first (last) entry of the first voice in a frame, grace notes passed over; -1 when none.
int16_t OuterFirstVoiceEntry(const KivTGFPtr& frame, bool first) {
  const int16_t count = frame.EntryCount();
  for (int16_t k = 0; k < count; ++k) {
    const auto i = static_cast<int16_t>(first ? k : count - 1 - k);
    const EXENTRY& entry = *frame.EntryRecord(i);
    if (braid::VoiceOf(entry) == 1 && !braid::IsGraceEntry(entry)) return i;
  }
  return -1;
}

// The frame of a staff's measure in a layer; an error pending when the host doesn't give it.
KivTGFPtr FrameOf(uint16_t staff, uint16_t measure, uint16_t layer) {
  KivTGFPtr frame(staff, measure, layer);
  if (!frame.Frame()) KivException::Raise(KivAppError(kContext, "Unable to load a frame of entries."));
  return frame;
}

}  // namespace

void BraidTies::Clear(uint16_t lastMeasure) {
  lastMeasure_ = lastMeasure;
  moved_.clear();
  ties_.clear();
}

uint16_t BraidTies::Leaving(const KivEntryPtr& source) {
  const EXENTRY* entry = source.Entry();
  if (!entry || !braid::IsNoteEntry(*entry)) return 1;
  for (const bool forward : {true, false}) {
    const uint32_t own = forward ? kNoteTieStart : kNoteTieEnd;
    bool tied = false;
    for (int16_t k = 0; k < braid::NoteCount(*entry); ++k) tied = tied || (entry->notes[k].flags & own);
    if (!tied) continue;
    // The entry the ties reach: in the frame, or in the neighbouring measure for the first voice.
    KivTGFPtr neighbour;
    const KivTGFPtr* frame = &source;
    int16_t at = Neighbour(source, source.Index(), forward);
    const int32_t measure = int32_t{source.MeasureNumber()} + (forward ? 1 : -1);
    if (at < 0 && braid::VoiceOf(*entry) == 1 && measure >= 1 && measure <= lastMeasure_) {
      neighbour = FrameOf(source.StaffId(), static_cast<uint16_t>(measure), source.LayerIndex());
      if (!neighbour.Frame()) return 0;
      frame = &neighbour;
      at = OuterFirstVoiceEntry(neighbour, forward);
    }
    const EXENTRY* other = frame->EntryRecord(at);
    if (!other || !braid::IsNoteEntry(*other)) continue;
    for (int16_t k = 0; k < braid::NoteCount(*entry); ++k) {
      if (!(entry->notes[k].flags & own)) continue;
      for (int16_t m = 0; m < braid::NoteCount(*other); ++m) {
        if (!SamePitch(entry->notes[k], other->notes[m]) ||
            !(other->notes[m].flags & (forward ? kNoteTieEnd : kNoteTieStart)))
          continue;
        const Note here{source.StaffId(), source.MeasureNumber(), source.LayerIndex(), entry->entryNumber,
                        entry->notes[k].noteId};
        const Note there{frame->StaffId(), frame->MeasureNumber(), frame->LayerIndex(), other->entryNumber,
                         other->notes[m].noteId};
        ties_.insert(forward ? std::make_pair(here, there) : std::make_pair(there, here));
        break;
      }
    }
  }
  return 1;
}

void BraidTies::Arrived(const KivEntryPtr& source, const KivEntryPtr& destination,
                        const std::map<uint16_t, uint16_t>* noteIds) {
  const EXENTRY* from = source.Entry();
  const EXENTRY* into = destination.Entry();
  if (!from || !into) return;
  for (int16_t k = 0; k < braid::NoteCount(*from); ++k) {
    uint16_t id = from->notes[k].noteId;
    if (noteIds) {
      const auto found = noteIds->find(id);
      if (found == noteIds->end()) continue;
      id = found->second;
    }
    moved_[{uint32_t{from->entryNumber}, uint16_t{from->notes[k].noteId}}] = Note{
        destination.StaffId(), destination.MeasureNumber(), destination.LayerIndex(), into->entryNumber, id};
  }
}

BraidTies::Note BraidTies::Where(const Note& note) const {
  const auto found = moved_.find({note.entry, note.id});
  return found == moved_.end() ? note : found->second;
}

bool BraidTies::StillTied(const Note& start, const Note& end) const {
  if (start.layer != end.layer || start.staff != end.staff) return false;
  KivTGFPtr frame = FrameOf(start.staff, start.measure, start.layer);
  const int32_t index = frame.FindEntryIndex(start.entry);
  if (index < 0) return false;
  const EXENTRY& from = *frame.EntryRecord(static_cast<int16_t>(index));
  int16_t at = Neighbour(frame, static_cast<int16_t>(index), true);
  if (at < 0 && braid::VoiceOf(from) == 1 && start.measure < lastMeasure_) {
    const EXENTRY copy = from;  // the frame is replaced below
    frame = FrameOf(start.staff, static_cast<uint16_t>(start.measure + 1), start.layer);
    at = OuterFirstVoiceEntry(frame, true);
    const EXENTRY* other = frame.EntryRecord(at);
    return other && other->entryNumber == end.entry && Joins(copy, start.id, *other, end.id);
  }
  const EXENTRY* other = frame.EntryRecord(at);
  return other && other->entryNumber == end.entry && Joins(from, start.id, *other, end.id);
}

bool BraidTies::Joins(const EXENTRY& from, uint16_t fromId, const EXENTRY& to, uint16_t toId) {
  const EXNOTE* start = nullptr;
  const EXNOTE* end = nullptr;
  for (int16_t k = 0; k < braid::NoteCount(from); ++k)
    if (from.notes[k].noteId == fromId) start = &from.notes[k];
  for (int16_t k = 0; k < braid::NoteCount(to); ++k)
    if (to.notes[k].noteId == toId) end = &to.notes[k];
  return start && end && SamePitch(*start, *end) && (start->flags & kNoteTieStart) &&
         (end->flags & kNoteTieEnd);
}

uint16_t BraidTies::Cut(const Note& note, uint32_t bit) {
  KivTGFPtr frame = FrameOf(note.staff, note.measure, note.layer);
  if (!frame.Frame()) return 0;
  const int32_t index = frame.FindEntryIndex(note.entry);
  if (index < 0) return 1;
  EXENTRY& entry = *frame.EntryRecord(static_cast<int16_t>(index));
  bool cut = false;
  for (int16_t k = 0; k < braid::NoteCount(entry); ++k)
    if (entry.notes[k].noteId == note.id && (entry.notes[k].flags & bit)) {
      entry.notes[k].flags &= ~bit;
      cut = true;
    }
  if (!cut || frame.SaveTGF()) return 1;
  if (!KivException::IsPending())
    KivException::Raise(KivSaveEDataFailed(kContext, KivTGFPtr::kSaveFailureTag));
  return 0;
}

uint16_t BraidTies::Mend() {
  for (const auto& [start, end] : ties_) {
    const Note from = Where(start);
    const Note to = Where(end);
    const bool tied = StillTied(from, to);
    if (KivException::IsPending()) return 0;
    if (tied) continue;
    if (!Cut(from, kNoteTieStart) || !Cut(to, kNoteTieEnd)) return 0;
  }
  return 1;
}
