// The ties a merge may tear apart, noted as notes leave their layer and cut at both ends at the end of the
// run when their ends are no longer neighbours (see BraidTies.h).
#include "plugins/braid/BraidTies.h"

#include "library/base/KivErrors.h"
#include "library/notes/KivEntryPtr.h"
#include "plugins/braid/BraidLayerMerge.h"

namespace {

constexpr const char* kContext = "short __cdecl BraidTies::Mend(void)";

// Whether a note of the entry starts a tie.
bool StartsTie(const EXENTRY& entry) {
  for (int16_t k = 0; k < braid::NoteCount(entry); ++k)
    if (entry.notes[k].flags & kNoteTieStart) return true;
  return false;
}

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
  arrived_.clear();
  looked_.clear();
  opened_.clear();
  endsTied_.clear();
}

void BraidTies::Merged(const KivTGFPtr& destination) {
  const int16_t last = OuterFirstVoiceEntry(destination, false);
  endsTied_[std::make_tuple(destination.StaffId(), destination.MeasureNumber(), destination.LayerIndex())] =
      last >= 0 && StartsTie(*destination.EntryRecord(last));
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
    // Every note of its pitch there that carries the other end: of a unison tied into a unison, each note
    // may hold the other end of either tie, and each end left behind is cut.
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
  const auto cell = std::make_tuple(destination.StaffId(), destination.MeasureNumber(), destination.LayerIndex());
  arrived_[cell].insert(uint32_t{into->entryNumber});
  // The frame is looked at again only where a tie starts: on the entry that took music (its own notes or
  // the moved ones) or on the entry of its voice before it, grace notes among them.
  bool ties = StartsTie(*from) || StartsTie(*into);
  for (int16_t i = static_cast<int16_t>(destination.Index() - 1); !ties && i >= 0; --i) {
    const EXENTRY& before = *destination.EntryRecord(i);
    if (braid::VoiceOf(before) != braid::VoiceOf(*into)) continue;
    ties = StartsTie(before);
    if (!braid::IsGraceEntry(before)) break;
  }
  if (ties) looked_.insert(cell);
  bool opens = braid::VoiceOf(*into) == 1 && !braid::IsGraceEntry(*into);
  for (int16_t i = 0; opens && i < destination.Index(); ++i) {
    const EXENTRY& before = *destination.EntryRecord(i);
    opens = braid::VoiceOf(before) != 1 || braid::IsGraceEntry(before);
  }
  if (opens) opened_.insert(cell);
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
  std::set<Note> stray;
  if (!FindStrayStarts(stray)) return 0;
  for (const Note& note : stray)
    if (!Cut(note, kNoteTieStart)) return 0;
  return 1;
}

bool BraidTies::FindStrayStarts(std::set<Note>& stray) const {
  // The notes of a frame's entry that start a tie to a note of their pitch in `to` that ends none (of two
  // notes at one pitch, either may end it).
  const auto collect = [&stray](const KivTGFPtr& frame, int16_t from, const EXENTRY& to) {
    const EXENTRY& entry = *frame.EntryRecord(from);
    if (!braid::IsNoteEntry(entry) || !braid::IsNoteEntry(to)) return;
    for (int16_t k = 0; k < braid::NoteCount(entry); ++k) {
      const EXNOTE& note = entry.notes[k];
      if (!(note.flags & kNoteTieStart)) continue;
      bool reached = false;
      bool ended = false;
      for (int16_t m = 0; m < braid::NoteCount(to); ++m)
        if (SamePitch(note, to.notes[m])) {
          reached = true;
          ended = ended || (to.notes[m].flags & kNoteTieEnd) != 0;
        }
      if (reached && !ended)
        stray.insert(Note{frame.StaffId(), frame.MeasureNumber(), frame.LayerIndex(), entry.entryNumber,
                          note.noteId});
    }
  };
  // Each frame read once: the measures that took music follow one another, and each is the one after (or
  // before) its neighbour.
  std::map<std::tuple<uint16_t, uint16_t, uint16_t>, KivTGFPtr> frames;
  const auto frameOf = [&frames](uint16_t staff, uint16_t measure, uint16_t layer) -> const KivTGFPtr* {
    auto found = frames.find({staff, measure, layer});
    if (found == frames.end()) found = frames.emplace(std::make_tuple(staff, measure, layer),
                                                      FrameOf(staff, measure, layer)).first;
    return found->second.Frame() ? &found->second : nullptr;
  };
  for (const auto& arrived : arrived_) {
    if (!looked_.count(arrived.first)) continue;
    const auto [staff, measure, layer] = arrived.first;
    const std::set<uint32_t>& entries = arrived.second;
    const KivTGFPtr* frame = frameOf(staff, measure, layer);
    if (!frame) return false;
    const auto took = [frame, &entries](int16_t i) {
      return entries.count(uint32_t{frame->EntryRecord(i)->entryNumber}) != 0;
    };
    for (int16_t i = 0; i < frame->EntryCount(); ++i) {
      if (!StartsTie(*frame->EntryRecord(i))) continue;
      const int16_t next = Neighbour(*frame, i, true);
      if (next >= 0) {
        if (took(i) || took(next)) collect(*frame, i, *frame->EntryRecord(next));
        continue;
      }
      // The first voice's last entries tie over the barline into the next measure's first entry.
      if (!took(i) || braid::VoiceOf(*frame->EntryRecord(i)) != 1 || measure >= lastMeasure_) continue;
      const KivTGFPtr* after = frameOf(staff, static_cast<uint16_t>(measure + 1), layer);
      if (!after) return false;
      if (const EXENTRY* first = after->EntryRecord(OuterFirstVoiceEntry(*after, true)))
        collect(*frame, i, *first);
    }
  }
  // The ties over the barline into a measure whose first entry of the first voice took music (read only
  // when the measure before may end with a tie).
  for (const auto& cell : opened_) {
    const auto [staff, measure, layer] = cell;
    if (measure <= 1) continue;
    const auto merged = endsTied_.find(std::make_tuple(staff, static_cast<uint16_t>(measure - 1), layer));
    if (merged != endsTied_.end() && !merged->second) continue;
    const KivTGFPtr* before = frameOf(staff, static_cast<uint16_t>(measure - 1), layer);
    if (!before) return false;
    const int16_t last = OuterFirstVoiceEntry(*before, false);
    if (last < 0 || !StartsTie(*before->EntryRecord(last))) continue;
    const KivTGFPtr* frame = frameOf(staff, measure, layer);
    if (!frame) return false;
    const int16_t first = OuterFirstVoiceEntry(*frame, true);
    if (first >= 0 && arrived_.at(cell).count(uint32_t{frame->EntryRecord(first)->entryNumber}))
      collect(*before, last, *frame->EntryRecord(first));
  }
  return true;
}
