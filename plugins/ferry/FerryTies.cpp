// The ties a paste leaves (Ferry::MendPastedTies): a tie is the bits of two notes, and the paste copies each
// bit from its own source note. A tie start pasted where the note after in the voice holds its pitch without
// ending a tie, or a tie end pasted where the note before holds no start of its pitch, would have the host
// draw a tie that neither the source nor the target had; such a bit is taken off again, with the record of
// how its end of the tie is drawn. The ties are followed as the host follows them: in each voice, grace notes
// passed over (a tie may start on one and end on the note its run leads to), in the first voice over the
// barline, and from the grace notes that open a voice nothing before reaches (the first of them stands where
// the entry before would) to its first entry. A second voice's tie over the barline is left as the paste left
// it.
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/host/KivFrameRecords.h"
#include "library/measures/KivMeas.h"
#include "library/notes/KivEntryPtr.h"
#include "library/notes/KivNotePtr.h"
#include "library/notes/KivTGFPtr.h"
#include "library/notes/KivTie.h"
#include "plugins/ferry/Ferry.h"

namespace {

constexpr char kTiesContext[] = "Ferry::MendPastedTies";

int16_t NoteCountOf(const EXENTRY& entry) {
  return (entry.flags & kEntryNote) ? std::clamp<int16_t>(entry.noteCount, 0, 12) : 0;
}

bool SamePitch(const EXNOTE& a, const EXNOTE& b) {
  return a.displacement == b.displacement && a.alteration == b.alteration;
}

// A voice of a frame by entry index: the entries that take time in order, the grace notes before each of
// them, and those after the last.
struct Voice {
  std::vector<int16_t> steps;
  std::vector<std::vector<int16_t>> leading;
  std::vector<int16_t> trailing;
  bool second = false;
  int16_t launcher = -1;  // of a second voice: the first-voice entry before it
};

// The first voice (first) and each second-voice run of a frame.
std::vector<Voice> VoicesOf(const KivTGFPtr& frame) {
  std::vector<Voice> voices(1);
  bool inRun = false;
  int16_t launcher = -1;  // the last first-voice entry: a run after it is the second voice it launches
  for (int16_t i = 0; i < frame.EntryCount(); ++i) {
    const EXENTRY& entry = *frame.EntryRecord(i);
    const bool second = (entry.flags & kEntryVoice2) != 0;
    if (second && launcher < 0) continue;  // a second voice no entry launches belongs to none
    if (!second) launcher = i;
    if (second && !inRun) {
      voices.emplace_back();
      voices.back().second = true;
      voices.back().launcher = launcher;
    }
    inRun = second;
    Voice& voice = second ? voices.back() : voices.front();
    if (entry.flags & kEntryGrace) {
      voice.trailing.push_back(i);
      continue;
    }
    voice.steps.push_back(i);
    voice.leading.push_back(std::move(voice.trailing));
    voice.trailing.clear();
  }
  return voices;
}

}  // namespace

uint16_t Ferry::MendPastedTies() {
  if (tiedLandings_.empty()) return 1;
  using FrameKey = std::tuple<uint16_t, uint16_t, uint16_t>;  // staff, measure, layer
  struct Held {
    KivTGFPtr frame;
    std::vector<Voice> voices;
    bool changed = false;
  };
  std::map<FrameKey, Held> frames;
  const auto frameAt = [&frames](uint16_t staff, uint16_t measure, uint16_t layer) -> Held* {
    if (measure < 1) return nullptr;
    const FrameKey key{staff, measure, layer};
    auto found = frames.find(key);
    if (found == frames.end()) {
      Held held{KivTGFPtr(staff, measure, layer), {}, false};
      if (held.frame.Frame()) held.voices = VoicesOf(held.frame);
      found = frames.emplace(key, std::move(held)).first;
    }
    return found->second.frame.Frame() ? &found->second : nullptr;
  };
  // A note of one end of a link: its frame and entry index.
  struct Place {
    Held* held;
    int16_t index;
  };
  bool cutFailed = false;
  const auto cut = [&cutFailed](const Place& place, int16_t noteIndex, bool end) {
    KivEntryPtr entry = place.held->frame.EntryAt(place.index);
    EXNOTE& note = entry.Entry()->notes[noteIndex];
    note.flags &= ~(end ? kNoteTieEnd : kNoteTieStart);
    place.held->changed = true;
    KivTie tie(KivNotePtr(entry, noteIndex), end ? 1 : 0);
    if (KivException::IsPending() || (tie.IsLoaded() && tie.Delete(entry) == 0)) cutFailed = true;
  };
  // The link from `from` (and the grace notes between, in order) to `to`, the next entry of the voice that
  // takes time.
  const auto mendLink = [&](const Place& from, const std::vector<Place>& graces, const Place& to) {
    const uint16_t fromMeasure = from.held->frame.MeasureNumber();
    const uint16_t toMeasure = to.held->frame.MeasureNumber();
    // Pitches are steps of the key in force: across a change of key they are not compared.
    if (fromMeasure != toMeasure && KivMeas::KeySigOf(static_cast<int16_t>(fromMeasure),
                                                      static_cast<int16_t>(from.held->frame.StaffId())) !=
                                        KivMeas::KeySigOf(static_cast<int16_t>(toMeasure),
                                                          static_cast<int16_t>(to.held->frame.StaffId())))
      return;
    const EXENTRY& after = *to.held->frame.EntryRecord(to.index);
    std::vector<Place> starts{from};
    starts.insert(starts.end(), graces.begin(), graces.end());
    // The ends that no note before starts, judged before any start is cut.
    std::vector<int16_t> strayEnds;
    for (int16_t n = 0; n < NoteCountOf(after); ++n) {
      if (!(after.notes[n].flags & kNoteTieEnd)) continue;
      bool started = false;
      for (const Place& place : starts) {
        const EXENTRY& before = *place.held->frame.EntryRecord(place.index);
        for (int16_t k = 0; k < NoteCountOf(before) && !started; ++k)
          started = (before.notes[k].flags & kNoteTieStart) && SamePitch(before.notes[k], after.notes[n]);
      }
      if (!started) strayEnds.push_back(n);
    }
    for (const Place& place : starts) {
      const EXENTRY& before = *place.held->frame.EntryRecord(place.index);
      for (int16_t k = 0; k < NoteCountOf(before); ++k) {
        if (!(before.notes[k].flags & kNoteTieStart)) continue;
        bool reached = false;
        bool ended = false;
        for (int16_t n = 0; n < NoteCountOf(after); ++n)
          if (SamePitch(after.notes[n], before.notes[k])) {
            reached = true;
            ended = ended || (after.notes[n].flags & kNoteTieEnd) != 0;
          }
        if (reached && !ended) cut(place, k, false);
      }
    }
    for (const int16_t n : strayEnds) cut(to, n, true);
  };
  // The first voice's last entry that takes time in a frame (with the grace notes after it), linked to the
  // first one of the next frame of the layer (with the grace notes before it).
  const auto mendBarline = [&](Held* before, Held* after) {
    if (before == nullptr || after == nullptr) return;
    const Voice& last = before->voices.front();
    const Voice& first = after->voices.front();
    if (last.steps.empty() || first.steps.empty()) return;
    std::vector<Place> graces;
    for (const int16_t g : last.trailing) graces.push_back({before, g});
    for (const int16_t g : first.leading.front()) graces.push_back({after, g});
    mendLink({before, last.steps.back()}, graces, {after, first.steps.front()});
  };
  // The grace notes that open a voice, linked to its first entry that takes time.
  const auto mendOpening = [&](Held* held, const Voice& voice) {
    if (voice.steps.empty() || voice.leading.front().empty()) return;
    const std::vector<int16_t>& leading = voice.leading.front();
    std::vector<Place> graces;
    for (std::size_t g = 1; g < leading.size(); ++g) graces.push_back({held, leading[g]});
    mendLink({held, leading.front()}, graces, {held, voice.steps.front()});
  };
  // Whether the first entry of a voice is reached from the measure before: the first voice from the one
  // before's first voice; the second voice its first entry launches from the one the measure before's last
  // entry launches.
  const auto reachedOverTheBarline = [&](Held* held, const Voice& voice, Held* before) {
    if (before == nullptr) return false;
    const Voice& first = held->voices.front();
    const Voice& previous = before->voices.front();
    if (first.steps.empty() || previous.steps.empty()) return false;
    if (!voice.second) return true;
    if (voice.launcher != first.steps.front()) return false;
    return std::any_of(before->voices.begin() + 1, before->voices.end(), [&](const Voice& run) {
      return run.launcher == previous.steps.back() && !run.steps.empty();
    });
  };
  const auto mendWithin = [&](Held* held, const Voice& voice, std::size_t step) {
    std::vector<Place> graces;
    for (const int16_t g : voice.leading[step]) graces.push_back({held, g});
    mendLink({held, voice.steps[step - 1]}, graces, {held, voice.steps[step]});
  };

  for (const auto& [staff, measure, layer, number] : tiedLandings_) {
    Held* held = frameAt(staff, measure, layer);
    if (held == nullptr) continue;
    int16_t index = -1;
    for (int16_t i = 0; i < held->frame.EntryCount() && index < 0; ++i)
      if (held->frame.EntryRecord(i)->entryNumber == number) index = i;
    if (index < 0) continue;
    for (std::size_t v = 0; v < held->voices.size(); ++v) {
      const Voice& voice = held->voices[v];
      // The links the entry stands in: as a step, into it and out of it; as a grace note, the one it lies in.
      for (std::size_t s = 0; s <= voice.steps.size(); ++s) {
        const bool last = s == voice.steps.size();
        const std::vector<int16_t>& graces = last ? voice.trailing : voice.leading[s];
        const bool here = std::find(graces.begin(), graces.end(), index) != graces.end() ||
                          (!last && voice.steps[s] == index);
        if (!here) continue;
        const bool isStep = !last && voice.steps[s] == index;
        if (!last && s > 0) mendWithin(held, voice, s);
        if (isStep && s + 1 < voice.steps.size()) mendWithin(held, voice, s + 1);
        if (!last && s == 0) {
          Held* before = frameAt(staff, static_cast<uint16_t>(measure - 1), layer);
          if (!reachedOverTheBarline(held, voice, before))
            mendOpening(held, voice);
          else if (!voice.second)
            mendBarline(before, held);
        }
        if (voice.second) continue;
        if (last || (isStep && s + 1 == voice.steps.size()))
          mendBarline(held, frameAt(staff, static_cast<uint16_t>(measure + 1), layer));
      }
    }
    if (cutFailed) return 0;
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
