#include "tests/support/RunnerPasteBias.h"

#include <algorithm>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordTags.h"
#include "standin/host/Selection.h"

namespace kivtest {
namespace {

// Ferry's window and the controls set here.
constexpr uint16_t kFerryWindow = 20500;
constexpr int32_t kPaste = 1001;
constexpr int32_t kArticulations = 1016;
constexpr int32_t kNoteShapes = 1022;
constexpr int32_t kTuplets = 1024;
constexpr int32_t kRhythmicValues = 1031;
constexpr int32_t kAttributesOnly = 1033;

struct Stretch {  // whole measures of a staff
  int staff, first, last;
};

// Whether the second voice of a frame runs on past an entry of the first voice that comes after it (an
// articulated one, when asked): the first voice's entry starts before an entry of the second voice does,
// though it follows it in the frame.
bool VoiceRunsOn(const std::vector<EXENTRY>& entries, bool articulated) {
  uint32_t reach = 0;  // the latest start of an entry of the second voice walked
  bool after = false;  // a second voice was walked
  for (const EXENTRY& entry : entries) {
    if (entry.flags & kEntryGrace) continue;
    const uint32_t at = entry.elapsed;  // (the record is packed)
    if (entry.flags & kEntryVoice2) {
      reach = std::max(reach, at);
      after = true;
    } else if (after && at < reach && (!articulated || (entry.flags & kEntryArticulations))) {
      return true;
    }
  }
  return false;
}

// Where a target measure's start may lie (its position in the source's first measure, on the grid of
// sixteenths) so that a second voice's entry lands past the end of a target measure of `duration` while an
// articulated entry of the first voice after it in the frame lands inside, on an entry of `target`'s frame.
std::vector<int32_t> Splits(const std::vector<EXENTRY>& source, const std::vector<EXENTRY>& target,
                            int32_t duration) {
  std::vector<int32_t> splits;
  for (int32_t shift = 0; shift < duration; shift += 256) {
    int64_t latest = -1;  // the latest start of a second voice's entry walked so far
    bool split = false;
    for (const EXENTRY& entry : source) {
      if (entry.flags & kEntryGrace) continue;
      const int64_t at = int64_t{entry.elapsed} + shift;
      if (entry.flags & kEntryVoice2) {
        latest = std::max(latest, at);
        continue;
      }
      if (latest < duration || at >= duration || !(entry.flags & kEntryArticulations)) continue;
      for (const EXENTRY& onto : target)
        if (!(onto.flags & kEntryGrace) && onto.elapsed == at) split = true;
    }
    if (split) splits.push_back(shift);
  }
  return splits;
}

bool HasSecondVoice(const std::vector<EXENTRY>& entries) {
  return std::any_of(entries.begin(), entries.end(),
                     [](const EXENTRY& entry) { return (entry.flags & kEntryVoice2) != 0; });
}

// The measures of the slurs that start on a lyric syllable (their start marked "xLde").
std::vector<Stretch> LyricSlurs(const standin::Document& document) {
  std::vector<Stretch> slurs;
  const standin::RecordStore& records = document.Records();
  for (const standin::RecordKey& key : records.Keys(standin::tags::kSmartShape)) {
    const standin::Bytes* bytes = records.Find(standin::tags::kSmartShape, key);
    if (!bytes || bytes->size() < sizeof(EDTSmartShape)) continue;
    EDTSmartShape shape;
    std::copy(bytes->begin(), bytes->begin() + sizeof shape, reinterpret_cast<uint8_t*>(&shape));
    if (shape.type != 0 || !(shape.flags & kShapeEntryAttached) || shape.startStaff != shape.endStaff ||
        shape.startMeasure < 1 || shape.endMeasure < shape.startMeasure)
      continue;
    bool lyric = false;
    for (const auto& [markKey, mark] : records.Under(standin::Tag("xLde"), static_cast<int32_t>(shape.start)))
      if (mark && mark->size() >= sizeof(EDTSmartShapeEntMark) &&
          standin::FromBytes<EDTSmartShapeEntMark>(*mark).shape == key.cmper1)
        lyric = true;
    if (lyric) slurs.push_back({shape.startStaff, shape.startMeasure, shape.endMeasure});
  }
  return slurs;
}

// Whether a staff's measures from `first` to `last` keep the document's time (none in a time of its own,
// where the paste check stays silent).
bool CommonTime(const standin::Document& document, int staff, int first, int last) {
  for (int measure = first; measure <= last; ++measure)
    if (standin::MeasureDuration(document, static_cast<uint16_t>(measure), static_cast<uint16_t>(staff)) !=
        standin::MeasureDuration(document, static_cast<uint16_t>(measure), 0))
      return false;
  return true;
}

std::string Text(int staff, int measure, const std::string& at) {
  return std::to_string(staff) + ":" + std::to_string(measure) + "." + at;
}

void Note(std::string* actions, const char* verb, int32_t control) {
  if (actions) *actions += std::string(verb) + " " + std::to_string(kFerryWindow) + ":" + std::to_string(control) + "\n";
}

bool Reachable(const standin::DialogUser& window, int32_t control) {
  return window.IsOpen() && window.HasControl(control) && window.IsVisible(control) && window.IsEnabled(control);
}

// A box of the window set as wanted (the window ticks its boxes itself: a click asks it to).
void SetBox(standin::DialogUser& window, int32_t control, bool want, std::string* actions) {
  if (!Reachable(window, control) || window.IsTicked(control) == want) return;
  Note(actions, "press", control);
  window.Click(control);
}

}  // namespace

bool LeavesWindowOpen(const std::string& plugIn, Choices& choices) {
  return choices.Chance(plugIn == "ferry" ? 65 : 25);
}

bool PicksFerry(Choices& choices) {
  return choices.Chance(6);
}

bool GoesBackToWindow(unsigned kind, bool ferryOpen) {
  return kind < (ferryOpen ? 80u : 45u);
}

bool PickPasteSource(const standin::Document& document, const RandomScoreShape& shape, Choices& choices,
                     std::optional<EREGION>* selection, std::string* text) {
  if (!choices.Chance(70)) return false;
  std::vector<Stretch> runsOn, voices;
  for (const auto& [key, frame] : document.Frames().All()) {
    if (key.staff < 1 || key.staff > shape.staves || key.measure < 1 || key.measure > shape.measures) continue;
    if (!CommonTime(document, key.staff, key.measure, key.measure)) continue;
    if (VoiceRunsOn(frame.entries, true) || (VoiceRunsOn(frame.entries, false) && choices.Chance(30)))
      runsOn.push_back({key.staff, key.measure, key.measure});
    else if (HasSecondVoice(frame.entries))
      voices.push_back({key.staff, key.measure, key.measure});
  }
  std::vector<Stretch> slurs = LyricSlurs(document);
  slurs.erase(std::remove_if(slurs.begin(), slurs.end(),
                             [&document](const Stretch& slur) {
                               return !CommonTime(document, slur.staff, slur.first, slur.last);
                             }),
              slurs.end());
  const std::vector<Stretch>* pool = nullptr;
  const unsigned how = choices.Below(100);
  if (!slurs.empty() && (how < 60 || (runsOn.empty() && voices.empty())))
    pool = &slurs;
  else if (!runsOn.empty() && (how < 85 || voices.empty()))
    pool = &runsOn;
  else if (!voices.empty())
    pool = &voices;
  if (!pool) return false;
  Stretch stretch = (*pool)[choices.Below(static_cast<unsigned>(pool->size()))];
  if (stretch.last < shape.measures && CommonTime(document, stretch.staff, stretch.last + 1, stretch.last + 1) &&
      choices.Chance(30))
    ++stretch.last;
  const std::string named = Text(stretch.staff, stretch.first, "0") + "-" + Text(stretch.staff, stretch.last, "end");
  std::optional<EREGION> region = standin::ParseSelection(document, named);
  if (!region) return false;
  *selection = region;
  *text = named + (pool == &slurs ? " (a slur from a lyric syllable)" : " (a second voice that runs on)");
  return true;
}

bool PickPasteTarget(const standin::Document& document, const RandomScoreShape& shape, const EREGION& source,
                     Choices& choices, std::optional<EREGION>* selection, std::string* text, bool* splitDrawn) {
  if (splitDrawn) *splitDrawn = false;
  if (!choices.Chance(75)) return false;
  if (source.startMeas < 1 || source.endMeas < source.startMeas) return false;
  const int span = source.endMeas - source.startMeas + 1;
  // Another staff (any measures), or the same staff after the source.
  std::vector<int> others;
  for (int staff = 1; staff <= shape.staves; ++staff)
    if (staff < source.startSlot || staff > source.endSlot) others.push_back(staff);
  // A target measure where the source's first measure splits: its second voice past the target's end, the
  // first voice going on inside (each layer of the source's first staff against the target staff's).
  if (choices.Chance(60)) {
    struct Split {
      int staff, measure;
      int32_t shift;
    };
    std::vector<Split> splits;
    const auto& frames = document.Frames();
    for (int staff = 1; staff <= shape.staves; ++staff) {
      const bool apart = staff < source.startSlot || staff > source.endSlot;
      for (int measure = apart ? 1 : source.endMeas + 1; measure <= shape.measures; ++measure) {
        if (source.startPos != 0 || !CommonTime(document, staff, measure, measure)) continue;
        const int32_t duration = standin::MeasureDuration(document, static_cast<uint16_t>(measure), 0);
        for (uint16_t layer = 0; layer < 4; ++layer) {
          const standin::Frame* from = frames.Find({source.startSlot, source.startMeas, layer});
          const standin::Frame* onto =
              frames.Find({static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), layer});
          if (!from || !onto) continue;
          for (const int32_t shift : Splits(from->entries, onto->entries, duration))
            splits.push_back({staff, measure, shift});
        }
      }
    }
    if (!splits.empty()) {
      const Split& split = splits[choices.Below(static_cast<unsigned>(splits.size()))];
      const std::string named = Text(split.staff, split.measure, std::to_string(split.shift)) + "-" +
                                Text(split.staff, split.measure, "end");
      std::optional<EREGION> region = standin::ParseSelection(document, named);
      if (region) {
        *selection = region;
        *text = named + " (a target where the source's second voice runs past its end)";
        if (splitDrawn) *splitDrawn = true;
        return true;
      }
    }
  }
  // A few tries for measures in the document's time.
  for (int attempt = 0; attempt < 4; ++attempt) {
    int staff = 0, first = 0;
    if (!others.empty() && (source.endMeas >= shape.measures || choices.Chance(75))) {
      staff = others[choices.Below(static_cast<unsigned>(others.size()))];
      first = choices.Between(1, shape.measures);
    } else if (source.endMeas < shape.measures) {
      staff = choices.Between(std::max<int>(source.startSlot, 1), std::min<int>(source.endSlot, shape.staves));
      first = choices.Between(source.endMeas + 1, shape.measures);
    } else {
      return false;
    }
    // The source laid whole, or shifted in the target's first measure, or cut short by the target's end.
    std::string start = "0";
    if (choices.Chance(40)) {
      const int32_t duration = standin::MeasureDuration(document, static_cast<uint16_t>(first), 0);
      const int steps = std::max(1, duration / 1024);
      start = std::to_string(static_cast<int>(choices.Below(static_cast<unsigned>(steps))) * 1024);
    }
    const int length = choices.Chance(40) ? choices.Between(1, span) : span;
    const int last = std::min(shape.measures, first + length - 1);
    if (!CommonTime(document, staff, first, last)) continue;
    const std::string named = Text(staff, first, start) + "-" + Text(staff, last, "end");
    std::optional<EREGION> region = standin::ParseSelection(document, named);
    if (!region) continue;
    *selection = region;
    *text = named + " (a target apart from the source)";
    return true;
  }
  return false;
}

void SetPasteKinds(standin::DialogUser& window, Choices& choices, bool paste, std::string* actions,
                   bool keepTimes) {
  if (window.Id() != kFerryWindow) return;
  if (keepTimes && choices.Chance(85)) {
    SetBox(window, kArticulations, true, actions);
    SetBox(window, kAttributesOnly, false, actions);
    SetBox(window, kTuplets, false, actions);
    SetBox(window, kRhythmicValues, false, actions);
  } else if (choices.Chance(70)) {
    SetBox(window, kArticulations, choices.Chance(85), actions);
    SetBox(window, kNoteShapes, choices.Chance(50), actions);
    SetBox(window, kAttributesOnly, false, actions);
    if (choices.Chance(50)) SetBox(window, kTuplets, false, actions);
    if (choices.Chance(50)) SetBox(window, kRhythmicValues, false, actions);
  }
  if (paste && choices.Chance(70) && Reachable(window, kPaste)) {
    Note(actions, "press", kPaste);
    window.Press(kPaste);
  }
}

}  // namespace kivtest
