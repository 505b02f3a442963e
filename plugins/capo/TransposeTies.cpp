// The ties of the transposed notes kept sound (Transpose::KeepTransposed, Transpose::MendTies): after the
// walk, each tie between a transposed entry and its neighbour in the voice joins two notes of one pitch, or
// it goes.
#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/host/KivFrameRecords.h"
#include "library/measures/KivMeas.h"
#include "library/notes/KivEntryPtr.h"
#include "library/notes/KivNotePtr.h"
#include "library/notes/KivTie.h"
#include "plugins/capo/Transpose.h"

namespace {

constexpr char kTiesContext[] = "Transpose::MendTies";

using FrameKey = std::tuple<uint16_t, uint16_t, uint16_t>;  // staff, measure, layer

int16_t NoteCountOf(const EXENTRY& entry) {
  return (entry.flags & kEntryNote) ? std::clamp<int16_t>(entry.noteCount, 0, 12) : 0;
}

bool SamePitch(const EXNOTE& a, const EXNOTE& b) {
  return a.displacement == b.displacement && a.alteration == b.alteration;
}

bool HoldsId(const EXENTRY& entry, uint16_t id) {
  for (int16_t k = 0; k < NoteCountOf(entry); ++k)
    if (entry.notes[k].noteId == id) return true;
  return false;
}

// Whether a note of the entry carries the flag (a tie's start or end).
bool AnyNoteFlagged(const EXENTRY& entry, uint32_t flag) {
  for (int16_t k = 0; k < NoteCountOf(entry); ++k)
    if (entry.notes[k].flags & flag) return true;
  return false;
}

// The notes of `from` whose ties reach a note of their pitch in `to` (the entry after in the voice) of which
// none ends a tie: a tie there that the host would follow into a note not tied to.
std::vector<int16_t> StrayStarts(const EXENTRY& from, const EXENTRY& to) {
  std::vector<int16_t> stray;
  for (int16_t n = 0; n < NoteCountOf(from); ++n) {
    if (!(from.notes[n].flags & kNoteTieStart)) continue;
    bool reached = false;
    bool ended = false;
    for (int16_t m = 0; m < NoteCountOf(to); ++m)
      if (SamePitch(to.notes[m], from.notes[n])) {
        reached = true;
        ended = ended || (to.notes[m].flags & kNoteTieEnd) != 0;
      }
    if (reached && !ended) stray.push_back(n);
  }
  return stray;
}

bool Timed(const EXENTRY& entry) {
  return !(entry.flags & kEntryGrace);
}

// The pairs of neighbours in a voice within a frame (entry indexes): the first voice's entries in turn, and
// the entries of each second-voice run; grace notes are passed over.
std::vector<std::pair<int16_t, int16_t>> VoiceNeighbours(const KivTGFPtr& frame) {
  std::vector<std::pair<int16_t, int16_t>> pairs;
  int16_t first = -1;
  int16_t second = -1;
  for (int16_t i = 0; i < frame.EntryCount(); ++i) {
    const EXENTRY& entry = *frame.EntryRecord(i);
    if (!(entry.flags & kEntryVoice2)) second = -1;
    if (!Timed(entry)) continue;
    int16_t& last = (entry.flags & kEntryVoice2) ? second : first;
    if (last >= 0) pairs.emplace_back(last, i);
    last = i;
  }
  return pairs;
}

// The first (or last) timed entry of a frame's first voice; -1 when none.
int16_t OuterOfFirstVoice(const KivTGFPtr& frame, bool last) {
  int16_t found = -1;
  for (int16_t i = 0; i < frame.EntryCount(); ++i) {
    const EXENTRY& entry = *frame.EntryRecord(i);
    if ((entry.flags & kEntryVoice2) || !Timed(entry)) continue;
    found = i;
    if (!last) break;
  }
  return found;
}

}  // namespace

bool Transpose::MayBeReachedFromOutside(const KivEntryPtr& pointer) const {
  // The entry before in its voice within the frame, grace notes passed over: a tie start there reaches this
  // entry (whether the walk changed that entry or not, it is weighed with this one).
  const bool second = (pointer.Flags() & kEntryVoice2) != 0;
  for (int16_t i = static_cast<int16_t>(pointer.Index() - 1); i >= 0; --i) {
    const EXENTRY* entry = pointer.EntryRecord(i);
    if (entry == nullptr) return false;
    const bool entrySecond = (entry->flags & kEntryVoice2) != 0;
    if (second && !entrySecond) return false;  // the second voice's run starts here
    if (entrySecond != second || !Timed(*entry)) continue;
    return AnyNoteFlagged(*entry, kNoteTieStart);
  }
  // The first voice's first entry: the measure before's last one reaches it, which the walk left as it was
  // when it began in this measure (otherwise it kept that entry if it starts a tie).
  return !second && pointer.MeasureNumber() > 1 && pointer.MeasureNumber() == walkFirstMeasure_;
}

void Transpose::KeepTransposed(const KivEntryPtr& pointer, const EXENTRY& before) {
  const EXENTRY* now = pointer.Entry();
  if (now == nullptr) return;
  bool moved = now->noteCount != before.noteCount;
  for (int16_t k = 0; k < NoteCountOf(before) && !moved; ++k)
    moved = !SamePitch(now->notes[k], before.notes[k]);
  // Only a tie's ends can be mended: an entry whose notes neither start nor end one is left out unless a tie
  // that the walk may have left as it was can reach it, and the frames of the walk that hold no tie are not
  // loaded again.
  if (!moved) return;
  if (!AnyNoteFlagged(before, kNoteTieStart | kNoteTieEnd) && !MayBeReachedFromOutside(pointer)) return;
  const uint32_t number = before.entryNumber;
  transposed_[number] = {pointer.StaffId(), pointer.MeasureNumber(), pointer.LayerIndex(), before};
}

uint16_t Transpose::MendTies() {
  if (transposed_.empty()) return 1;
  struct Held {
    KivTGFPtr frame;
    bool changed = false;
  };
  std::map<FrameKey, Held> frames;
  const auto frameAt = [&frames](uint16_t staff, uint16_t measure, uint16_t layer) -> Held& {
    const FrameKey key{staff, measure, layer};
    auto found = frames.find(key);
    if (found == frames.end())
      found = frames.emplace(key, Held{KivTGFPtr(staff, measure, layer), false}).first;
    return found->second;
  };
  // Each neighbour pair once, by its entries' numbers.
  std::set<std::pair<uint32_t, uint32_t>> seen;
  const auto mend = [&](Held& from, int16_t i, Held& to, int16_t j) {
    const EXENTRY* a = from.frame.EntryRecord(i);
    const EXENTRY* b = to.frame.EntryRecord(j);
    if (a == nullptr || b == nullptr) return true;
    const uint32_t numberA = a->entryNumber;
    const uint32_t numberB = b->entryNumber;
    if (!seen.insert({numberA, numberB}).second) return true;
    const auto beforeA = transposed_.find(numberA);
    const auto beforeB = transposed_.find(numberB);
    if (beforeA == transposed_.end() && beforeB == transposed_.end()) return true;
    const EXENTRY& fromBefore = beforeA == transposed_.end() ? *a : beforeA->second.before;
    const EXENTRY& toBefore = beforeB == transposed_.end() ? *b : beforeB->second.before;
    // No tie starts on the first entry, or none ended on the second and none reaches a note of its pitch
    // there now: nothing to mend, no key asked.
    if (!AnyNoteFlagged(fromBefore, kNoteTieStart) ||
        (!AnyNoteFlagged(toBefore, kNoteTieEnd) && StrayStarts(*a, *b).empty()))
      return true;
    // Across a change of key the same written pitch is another step of each key: such ties are left as they
    // are.
    const auto keyOf = [](const KivTGFPtr& frame) {
      return KivMeas::KeySigOf(static_cast<int16_t>(frame.MeasureNumber()),
                               static_cast<int16_t>(frame.StaffId()));
    };
    if (from.frame.MeasureNumber() != to.frame.MeasureNumber() && keyOf(from.frame) != keyOf(to.frame))
      return true;
    KivEntryPtr start = from.frame.EntryAt(i);
    KivEntryPtr end = to.frame.EntryAt(j);
    return MendTie(start, fromBefore, end, toBefore, from.changed, to.changed);
  };

  std::set<FrameKey> walked;
  for (const auto& [number, entry] : transposed_) walked.insert({entry.staff, entry.measure, entry.layer});
  for (const auto& [staff, measure, layer] : walked) {
    Held& here = frameAt(staff, measure, layer);
    if (here.frame.Frame() == nullptr) continue;
    for (const auto& [i, j] : VoiceNeighbours(here.frame))
      if (!mend(here, i, here, j)) return 0;
    // The first voice goes on over the barlines.
    if (measure > 1) {
      Held& before = frameAt(staff, static_cast<uint16_t>(measure - 1), layer);
      if (before.frame.Frame() &&
          !mend(before, OuterOfFirstVoice(before.frame, true), here, OuterOfFirstVoice(here.frame, false)))
        return 0;
    }
    Held& after = frameAt(staff, static_cast<uint16_t>(measure + 1), layer);
    if (after.frame.Frame() &&
        !mend(here, OuterOfFirstVoice(here.frame, true), after, OuterOfFirstVoice(after.frame, false)))
      return 0;
  }
  for (auto& [key, held] : frames) {
    if (!held.changed) continue;
    if (!held.frame.SaveTGF()) {
      if (!KivException::IsPending())
        KivException::Raise(KivSaveEDataFailed(kTiesContext, KivTGFPtr::kSaveFailureTag));
      return 0;
    }
  }
  return 1;
}

bool Transpose::MendTie(KivEntryPtr& from, const EXENTRY& fromBefore, KivEntryPtr& to,
                        const EXENTRY& toBefore, bool& fromChanged, bool& toChanged) {
  const EXENTRY& a = *from.Entry();
  const EXENTRY& b = *to.Entry();
  // The ties are mended by the pitch they joined: a chord may hold two notes of one pitch (a unison), each
  // starting or ending a tie of that pitch, and every one of them is weighed against all the others.
  std::vector<const EXNOTE*> pitchesDone;
  for (int16_t k = 0; k < NoteCountOf(fromBefore); ++k) {
    const EXNOTE& start = fromBefore.notes[k];
    if (!(start.flags & kNoteTieStart)) continue;
    if (std::any_of(pitchesDone.begin(), pitchesDone.end(),
                    [&](const EXNOTE* done) { return SamePitch(*done, start); }))
      continue;
    pitchesDone.push_back(&start);
    bool joined = false;
    for (int16_t m = 0; m < NoteCountOf(toBefore) && !joined; ++m)
      joined = (toBefore.notes[m].flags & kNoteTieEnd) && SamePitch(toBefore.notes[m], start);
    if (!joined) continue;
    // The notes of the pitch's ties now: each end where it went, and the old pitch kept beside the ends as
    // further notes (ones that weren't there before, of the old pitch, carrying the tie's flag).
    const auto tieNotes = [&start](const EXENTRY& now, const EXENTRY& before, uint32_t flag) {
      std::vector<int16_t> notes;
      for (int16_t n = 0; n < NoteCountOf(now); ++n) {
        const EXNOTE& note = now.notes[n];
        bool was = false;
        for (int16_t m = 0; m < NoteCountOf(before) && !was; ++m)
          was = before.notes[m].noteId == note.noteId && (before.notes[m].flags & flag) &&
                SamePitch(before.notes[m], start);
        if (was || (!HoldsId(before, note.noteId) && SamePitch(note, start) && (note.flags & flag)))
          notes.push_back(n);
      }
      return notes;
    };
    const std::vector<int16_t> starts = tieNotes(a, fromBefore, kNoteTieStart);
    const std::vector<int16_t> ends = tieNotes(b, toBefore, kNoteTieEnd);
    // An end keeps its tie while a note of its pitch at the other end does.
    const auto partnered = [](const EXENTRY& other, const std::vector<int16_t>& notes, const EXNOTE& note) {
      return std::any_of(notes.begin(), notes.end(),
                         [&](int16_t n) { return SamePitch(other.notes[n], note); });
    };
    std::vector<int16_t> cutStarts;
    std::vector<int16_t> cutEnds;
    for (const int16_t n : starts)
      if (!partnered(b, ends, a.notes[n])) cutStarts.push_back(n);
    for (const int16_t n : ends)
      if (!partnered(a, starts, b.notes[n])) cutEnds.push_back(n);
    for (const int16_t n : cutStarts)
      if (!CutTie(from, n, false)) return false;
    for (const int16_t n : cutEnds)
      if (!CutTie(to, n, true)) return false;
    fromChanged = fromChanged || !cutStarts.empty();
    toChanged = toChanged || !cutEnds.empty();
  }
  // A tie that reached no note of its pitch (before a rest or other pitches) may reach one now that either
  // end moved, one that ends no tie: the host would draw a tie into it that the user never wrote. Such a
  // start is cut.
  const std::vector<int16_t> stray = StrayStarts(a, b);
  for (const int16_t n : stray)
    if (!CutTie(from, n, false)) return false;
  fromChanged = fromChanged || !stray.empty();
  return true;
}

bool Transpose::CutTie(KivEntryPtr& entry, int16_t noteIndex, bool end) {
  EXNOTE& note = entry.Entry()->notes[noteIndex];
  note.flags &= ~(end ? kNoteTieEnd : kNoteTieStart);
  // The record of how the tie is drawn at this end goes with it.
  KivTie tie(KivNotePtr(entry, noteIndex), end ? 1 : 0);
  if (KivException::IsPending()) return false;
  return !tie.IsLoaded() || tie.Delete(entry) != 0;
}
