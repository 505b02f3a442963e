#include "tests/support/RunnerOracles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <tuple>
#include <utility>

#include "library/host/KivFrameRecords.h"
#include "standin/host/HostCommands.h"
#include "standin/host/Measures.h"
#include "standin/host/Staves.h"
#include "standin/host/TieLinks.h"
#include "standin/windows/StandinWin.h"

namespace kivtest {
namespace {

constexpr uint16_t kSaveSettingsDialog = 20003;
constexpr int32_t kMeasureEnd = 0x7FFFFFFF;

bool IsNote(const EXENTRY& entry) {
  return (entry.flags & kEntryNote) != 0;
}
int NoteCount(const EXENTRY& entry) {
  return IsNote(entry) ? std::clamp<int>(entry.noteCount, 0, 12) : 0;
}
bool SamePitch(const EXNOTE& a, const EXNOTE& b) {
  return a.displacement == b.displacement && a.alteration == b.alteration;
}

std::string Where(uint16_t document, const standin::FrameKey& key, uint32_t entry) {
  return "document " + std::to_string(document) + ", staff " + std::to_string(key.staff) + " measure " +
         std::to_string(key.measure) + " layer " + std::to_string(key.layer + 1) + ", entry " +
         std::to_string(entry);
}

// The frames of a document with the host's times.
std::map<standin::FrameKey, std::vector<EXENTRY>> TimedFrames(const standin::Document& document) {
  std::map<standin::FrameKey, std::vector<EXENTRY>> frames;
  for (const auto& [key, frame] : document.Frames().All()) {
    std::vector<EXENTRY> entries = frame.entries;
    standin::Retime(document.Records(), entries);
    frames.emplace(key, std::move(entries));
  }
  return frames;
}

// ---- Capo: every note it transposes moves by the interval.

// Capo's settings record, as the run stored it.
struct CapoSettings {
  int16_t interval = 0, alteration = 0, octaves = 0;
  uint16_t preserve = 0, nthNote = 0, opposite = 0, chromatically = 0;
  int16_t extraAlteration = 0;
  uint16_t down = 0, simplify = 0, enharmonic = 0, includeChords = 0, includeNotes = 0;
};

std::optional<CapoSettings> StoredCapoSettings() {
  const auto stored =
      standin::win::RegistryValue("Software\\VLM\\Finale Plugin Prefs\\Transpose", "VLCF22200");
  if (!stored || stored->size() != 28) return std::nullopt;
  const auto word = [&stored](std::size_t at) {
    return static_cast<uint16_t>((*stored)[at * 2] | (*stored)[at * 2 + 1] << 8);
  };
  if (word(0) != 28) return std::nullopt;
  CapoSettings s;
  s.interval = static_cast<int16_t>(word(1));
  s.alteration = static_cast<int16_t>(word(2));
  s.octaves = static_cast<int16_t>(word(3));
  s.preserve = word(4);
  s.nthNote = word(5);
  s.opposite = word(6);
  s.chromatically = word(7);
  s.extraAlteration = static_cast<int16_t>(word(8));
  s.down = word(9);
  s.simplify = word(10);
  s.enharmonic = word(11);
  s.includeChords = word(12);
  s.includeNotes = word(13);
  return s;
}

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// A written pitch of a standard key in half steps from its tonal centre: the step's place in the major or
// minor scale, its octave and its alteration.
int64_t Sounding(bool minor, int64_t displacement, int64_t alteration) {
  static constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int kMinor[] = {0, 2, 3, 5, 7, 8, 10};
  const int64_t octave = FloorDiv(displacement, 7);
  const auto step = static_cast<std::size_t>(displacement - octave * 7);
  return octave * 12 + (minor ? kMinor : kMajor)[step] + alteration;
}

// Where the interval takes a note of a standard key, before any respelling: its step, and its sounding pitch.
struct Target {
  int64_t displacement;
  int64_t sounding;
};
Target Transposed(const CapoSettings& s, bool minor, int64_t d, int64_t a) {
  static constexpr int kMajorOrPerfect[] = {0, 2, 4, 5, 7, 9, 11};
  const int64_t octaves = int64_t{s.octaves};
  const int64_t from = Sounding(minor, d, a);
  if (s.enharmonic) {
    // The same sounding pitch, a step up or down.
    return {d + (s.down ? -1 : 1) + 7 * octaves, from + 12 * octaves + s.extraAlteration};
  }
  const int64_t interval = s.interval;
  if (s.chromatically) {
    // The interval's steps, its major or perfect size, its quality (alteration, signed as the interval).
    const int64_t r = interval % 7;
    const int64_t size =
        12 * (interval / 7) + (r < 0 ? -kMajorOrPerfect[-r] : kMajorOrPerfect[r]) + int64_t{s.alteration};
    return {d + interval + 7 * octaves, from + size + 12 * octaves + s.extraAlteration};
  }
  // Along the scale, the alteration kept.
  const int64_t to = d + interval + 7 * octaves;
  return {to, Sounding(minor, to, a) + s.extraAlteration};
}

void CheckCapo(standin::Host& host, const OracleCommand& command,
               const std::map<standin::FrameKey, std::vector<EXENTRY>>& before,
               std::vector<std::string>& faults) {
  // Only the main item, through its window or with Shift: a saved setting's item, or a setting saved from
  // the window (which then keeps the window's settings in its place), stores them elsewhere.
  if (command.item != u"Transpose..." || !command.selection || command.part != 0 || command.undoSteps != 1 ||
      !command.closed || command.windowWasOpen ||
      std::count(command.dialogs.begin(), command.dialogs.end(), kSaveSettingsDialog) != 0)
    return;
  const std::optional<CapoSettings> settings = StoredCapoSettings();
  if (!settings || !settings->includeNotes) return;
  const standin::Document* document = host.FindDocument(command.document);
  if (!document) return;
  const EREGION& region = *command.selection;
  std::set<uint16_t> staves;
  for (uint32_t slot = region.startSlot; slot <= region.endSlot && slot <= 0xFFFF; ++slot)
    if (const uint16_t staff = standin::SlotToInst(*document, static_cast<uint16_t>(slot), region.startList))
      staves.insert(staff);
  // An entry of the selection: of a measure between its first and last, or in either from its start, or to
  // its end, on a staff measure in the measure's own time (where the region's positions are the entries'
  // times); one at the very end of the selection is left out (an empty stretch, one place).
  const auto selected = [&region, document](const standin::FrameKey& key, uint32_t elapsed) {
    if (key.measure < region.startMeas || key.measure > region.endMeas) return false;
    const bool first = key.measure == region.startMeas && region.startPos > 0;
    const bool last = key.measure == region.endMeas && region.endPos != kMeasureEnd;
    if (!first && !last) return true;
    if (standin::MeasureDuration(*document, key.measure, key.staff) !=
        standin::MeasureDuration(*document, key.measure, 0))
      return false;
    return (!first || int64_t{elapsed} >= region.startPos) && (!last || int64_t{elapsed} < region.endPos);
  };
  const CapoSettings& s = *settings;
  const std::string rule = "Capo moves every note it transposes by the interval its window set";
  for (const auto& [key, entries] : before) {
    if (!staves.count(key.staff) || key.measure < region.startMeas || key.measure > region.endMeas) continue;
    const uint16_t keyValue = standin::KeyValue(*document, key.measure, key.staff);
    if (keyValue >= 0x4000 || (keyValue >> 8) > 1) continue;  // a nonstandard key
    const bool minor = (keyValue >> 8) == 1;
    const standin::Frame* now = document->Frames().Find(key);
    for (const EXENTRY& was : entries) {
      if (!IsNote(was) || !selected(key, was.elapsed)) continue;
      const EXENTRY* after = nullptr;
      if (now)
        for (const EXENTRY& entry : now->entries)
          if (entry.entryNumber == was.entryNumber) after = &entry;
      const std::string where = Where(command.document, key, was.entryNumber);
      if (!after) {
        faults.push_back(rule + ": " + where + " is gone");
        continue;
      }
      const int notes = NoteCount(was);
      for (int i = 0; i < notes; ++i) {
        const EXNOTE& note = was.notes[i];
        const EXNOTE* moved = nullptr;
        for (int k = 0; k < NoteCount(*after); ++k)
          if (after->notes[k].noteId == note.noteId) moved = &after->notes[k];
        const std::string which = where + ", note " + std::to_string(note.noteId);
        if (!moved) {
          faults.push_back(rule + ": " + which + " is gone");
          continue;
        }
        // Numbered from the top: the lowest note is the last.
        const int fromTop = notes - i;
        if (s.nthNote != 0 && (fromTop == s.nthNote) == (s.opposite != 0)) {
          if (!SamePitch(note, *moved))
            faults.push_back(rule + ": " + which + ", which the settings leave alone, moved");
          continue;
        }
        // A step or an alteration near the ends of what a record keeps may not be written at all.
        if (std::llabs(int64_t{note.displacement}) + std::llabs(int64_t{s.interval}) +
                7 * std::llabs(int64_t{s.octaves}) + std::llabs(int64_t{s.extraAlteration}) +
                std::llabs(int64_t{s.alteration}) + std::llabs(int64_t{note.alteration}) + 64 >
            INT16_MAX)
          continue;
        const Target target = Transposed(s, minor, note.displacement, note.alteration);
        const int64_t from = Sounding(minor, note.displacement, note.alteration);
        const int64_t sounding = Sounding(minor, moved->displacement, moved->alteration);
        const int64_t spelled = target.sounding - Sounding(minor, target.displacement, 0);
        const std::string change = " (step " + std::to_string(note.displacement) + " alteration " +
                                   std::to_string(note.alteration) + " became step " +
                                   std::to_string(moved->displacement) + " alteration " +
                                   std::to_string(moved->alteration) + ")";
        if (sounding != target.sounding) {
          faults.push_back(rule + ": " + which + " moved " + std::to_string(sounding - from) +
                           " half steps, not " + std::to_string(target.sounding - from) + change);
          continue;
        }
        // Without a respelling (an alteration of 7 at most, or none with simplify), the step is the
        // interval's.
        const bool respelled = std::llabs(spelled) > (s.simplify ? 0 : 7);
        if (!respelled && (moved->displacement != target.displacement || moved->alteration != spelled))
          faults.push_back(rule + ": " + which + " is spelled at step " +
                           std::to_string(moved->displacement) + ", not at the interval's step " +
                           std::to_string(target.displacement) + change);
      }
    }
  }
}

// ---- Tie starts made join one pitch.

bool MakesTies(const std::string& plugIn, const std::u16string& item) {
  if (plugIn == "tether") return true;
  return plugIn == "omnibus" && item.rfind(u"Add ", 0) == 0 && item.size() > 5 &&
         item.compare(item.size() - 5, 5, u" Ties") == 0;
}

void CheckTieStarts(standin::Host& host, uint16_t id,
                    const std::map<standin::FrameKey, std::vector<EXENTRY>>& before,
                    std::vector<std::string>& faults) {
  const standin::Document* document = host.FindDocument(id);
  if (!document) return;
  std::set<std::pair<uint32_t, uint16_t>> started;  // (entry, note) that started a tie before
  for (const auto& [key, entries] : before)
    for (const EXENTRY& entry : entries)
      for (int k = 0; k < NoteCount(entry); ++k)
        if (entry.notes[k].flags & kNoteTieStart)
          started.insert({uint32_t{entry.entryNumber}, uint16_t{entry.notes[k].noteId}});
  const auto frames = TimedFrames(*document);
  const std::string rule = "a tie start the command made reaches a note of its pitch";
  for (const auto& [key, entries] : frames) {
    std::vector<std::pair<std::size_t, int>> made;  // (entry index, note index)
    for (std::size_t e = 0; e < entries.size(); ++e)
      for (int k = 0; k < NoteCount(entries[e]); ++k)
        if ((entries[e].notes[k].flags & kNoteTieStart) &&
            !started.count({uint32_t{entries[e].entryNumber}, uint16_t{entries[e].notes[k].noteId}}))
          made.emplace_back(e, k);
    if (made.empty()) continue;
    // The links out of this frame: within it, and over the barline into the next measure's frame.
    const standin::FrameKey previous{key.staff, static_cast<uint16_t>(key.measure - 1), key.layer};
    const auto previousFrame = frames.find(previous);
    const standin::FrameVoices voices = standin::VoicesOf(entries);
    std::vector<standin::TieLink> links;
    std::optional<standin::FrameVoices> previousVoices;
    if (previousFrame != frames.end()) previousVoices = standin::VoicesOf(previousFrame->second);
    for (const standin::TieLink& link :
         standin::TieLinksInto(key, voices, previous, previousVoices ? &*previousVoices : nullptr))
      links.push_back(link);
    const standin::FrameKey next{key.staff, static_cast<uint16_t>(key.measure + 1), key.layer};
    const auto nextFrame = frames.find(next);
    if (nextFrame != frames.end())
      for (const standin::TieLink& link :
           standin::TieLinksInto(next, standin::VoicesOf(nextFrame->second), key, &voices))
        links.push_back(link);
    for (const auto& [e, k] : made) {
      const EXNOTE& note = entries[e].notes[k];
      const std::string which =
          Where(id, key, entries[e].entryNumber) + ", note " + std::to_string(note.noteId);
      const standin::TieLink* found = nullptr;
      for (const standin::TieLink& link : links) {
        const std::pair<standin::FrameKey, std::size_t> at{key, e};
        if (link.before == at || std::find(link.graces.begin(), link.graces.end(), at) != link.graces.end())
          found = &link;
      }
      if (!found) {
        faults.push_back(rule + ": " + which + " starts a tie that reaches no entry");
        continue;
      }
      const standin::FrameKey& afterKey = found->after.first;
      // Pitches are steps of the key in force: across a change of key they are not compared.
      if (afterKey.measure != key.measure &&
          standin::KeyValue(*document, key.measure, key.staff) !=
              standin::KeyValue(*document, afterKey.measure, afterKey.staff))
        continue;
      const auto afterFrame = frames.find(afterKey);
      if (afterFrame == frames.end() || found->after.second >= afterFrame->second.size()) continue;
      const EXENTRY& after = afterFrame->second[found->after.second];
      bool reached = false;
      for (int m = 0; m < NoteCount(after); ++m) reached = reached || SamePitch(note, after.notes[m]);
      if (!reached)
        faults.push_back(rule + ": " + which + " starts a tie into entry " +
                         std::to_string(after.entryNumber) + ", which holds no note of its pitch");
    }
  }
}

// ---- Braid keeps the music.

// A note as the merge must keep it: its staff measure, voice, time, grace or not, and pitch.
using HeldNote = std::tuple<uint16_t, uint16_t, bool, uint32_t, bool, int16_t, int16_t>;

// The notes of the frames, those of the frames `leaveOut` names aside.
std::map<HeldNote, int> HeldNotes(const std::map<standin::FrameKey, std::vector<EXENTRY>>& frames,
                                  const std::function<bool(const standin::FrameKey&)>& leaveOut = {}) {
  std::map<HeldNote, int> held;
  for (const auto& [key, entries] : frames) {
    if (leaveOut && leaveOut(key)) continue;
    for (const EXENTRY& entry : entries)
      for (int k = 0; k < NoteCount(entry); ++k)
        ++held[{key.staff, key.measure, (entry.flags & kEntryVoice2) != 0, uint32_t{entry.elapsed},
                (entry.flags & kEntryGrace) != 0, int16_t{entry.notes[k].displacement},
                int16_t{entry.notes[k].alteration}}];
  }
  return held;
}

void CheckBraid(standin::Host& host, const OracleCommand& command,
                const std::map<standin::FrameKey, std::vector<EXENTRY>>& before,
                std::vector<std::string>& faults) {
  // Replace In Target clears the destination's music first, through the host's Clear, with the destination
  // the active layer: the layer Braid made active before it (it gives the active layer back after), else the
  // active layer. Then every note is kept but the destination's in the measures of the selection, which the
  // Clear may have taken. Only for one Go (one edit kept) and one Clear: a merge before a replace leaves
  // notes in the destination that the replace clears.
  const std::vector<uint32_t>& logged = host.MenuCommands();
  if (command.menuCommandsFrom > logged.size()) return;
  const auto from = logged.begin() + static_cast<std::ptrdiff_t>(command.menuCommandsFrom);
  const auto clear = std::find(from, logged.end(), standin::kClearSelection);
  std::function<bool(const standin::FrameKey&)> cleared;
  std::string rule = "Braid's merge into the target keeps every note at its time, in its voice";
  if (clear != logged.end()) {
    if (std::count(from, logged.end(), standin::kClearSelection) != 1 || command.undoSteps != 1 ||
        !command.selection)
      return;
    uint16_t destination = host.ActiveLayer();
    const auto layers = static_cast<uint32_t>(std::max<int16_t>(host.MaxLayers(), 0));
    for (auto it = from; it != clear; ++it)
      if (*it >= standin::kFirstActiveLayerCommand && *it < standin::kFirstActiveLayerCommand + layers)
        destination = static_cast<uint16_t>(*it - standin::kFirstActiveLayerCommand);
    const EREGION region = *command.selection;
    cleared = [destination, region](const standin::FrameKey& key) {
      return key.layer == destination && int32_t{key.measure} >= int32_t{region.startMeas} &&
             int32_t{key.measure} <= int32_t{region.endMeas};
    };
    rule = "Braid's Replace In Target keeps every note but the target's in the measures it cleared, at its "
           "time, in its voice";
  }
  const standin::Document* document = host.FindDocument(command.document);
  if (!document) return;
  const std::map<HeldNote, int> was = HeldNotes(before, cleared);
  const std::map<HeldNote, int> now = HeldNotes(TimedFrames(*document));
  int shown = 0;
  for (const auto& [note, count] : was) {
    const auto found = now.find(note);
    const int left = found == now.end() ? 0 : found->second;
    if (left >= count || ++shown > 3) continue;
    const auto& [staff, measure, second, elapsed, grace, displacement, alteration] = note;
    faults.push_back(rule + ": document " +
                     std::to_string(command.document) + ", staff " + std::to_string(staff) + " measure " +
                     std::to_string(measure) + (second ? ", second voice" : ", first voice") + ", at " +
                     std::to_string(elapsed) + (grace ? ", a grace note" : "") + " at step " +
                     std::to_string(displacement) + " alteration " + std::to_string(alteration) + ": " +
                     std::to_string(count) + " before, " + std::to_string(left) + " after");
  }
}

}  // namespace

void RunnerOracles::Before(standin::Host& host, const std::string& plugIn, const std::u16string& item) {
  before_.clear();
  if (plugIn != "capo" && plugIn != "braid" && !MakesTies(plugIn, item)) return;
  for (const auto& document : host.Documents()) before_.emplace(document->Id(), TimedFrames(*document));
}

std::vector<std::string> RunnerOracles::After(standin::Host& host, const OracleCommand& command) {
  std::vector<std::string> faults;
  if (before_.empty()) return faults;
  const auto current = before_.find(command.document);
  if (command.plugIn == "capo" && current != before_.end()) CheckCapo(host, command, current->second, faults);
  if (command.plugIn == "braid" && current != before_.end())
    CheckBraid(host, command, current->second, faults);
  if (MakesTies(command.plugIn, command.item))
    for (const auto& [id, frames] : before_) CheckTieStarts(host, id, frames, faults);
  before_.clear();
  return faults;
}

}  // namespace kivtest
