#include "tests/support/RunnerPasteCheck.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>

#include "library/host/KivFrameRecords.h"
#include "standin/host/Document.h"
#include "standin/host/HostCommands.h"
#include "standin/host/HostDialogs.h"
#include "standin/host/Measures.h"
#include "standin/host/RecordTags.h"
#include "standin/host/Staves.h"

namespace kivtest {
namespace {

// Ferry's window and the controls the check reads.
constexpr uint16_t kFerryWindow = 20500;
constexpr int32_t kPaste = 1001;
constexpr int32_t kSetSource = 1004;
constexpr int32_t kArticulationsBox = 1016;
constexpr int32_t kRhythmicValuesBox = 1031;
constexpr int32_t kTupletsBox = 1024;
constexpr int32_t kAttributesOnlyBox = 1033;

std::string PressLine(int32_t control) {
  return "press " + std::to_string(kFerryWindow) + ":" + std::to_string(control);
}

std::vector<HWND> FerryWindows(standin::Host& host) {
  std::vector<HWND> windows;
  for (const auto& [window, id] : host.Dialogs().OpenWindows())
    if (id == kFerryWindow) windows.push_back(window);
  return windows;
}

// A region the check can follow: in the score's view and its normal staff order, its ends in order.
bool Plain(const EREGION& region, const standin::Document& document) {
  if (region.startList != 0 || region.endList != 0) return false;
  if (region.startSlot < 1 || region.startSlot > region.endSlot) return false;
  if (region.startMeas < 1 || region.startMeas > region.endMeas) return false;
  if (region.endMeas > standin::MeasureCount(document)) return false;
  if (region.startPos < 0 || region.endPos < 0) return false;
  if (region.startPos >= standin::MeasureDuration(document, region.startMeas, 0)) return false;
  if (region.startMeas == region.endMeas && region.endPos < region.startPos) return false;
  for (uint32_t slot = region.startSlot; slot <= region.endSlot; ++slot)
    if (standin::SlotToInst(document, static_cast<uint16_t>(slot), 0) == 0) return false;
  return true;
}

bool Holds(const EREGION& region, uint16_t measure, int64_t position) {
  if (measure < region.startMeas || measure > region.endMeas) return false;
  if (measure == region.startMeas && position < region.startPos) return false;
  return measure != region.endMeas || position <= region.endPos;
}

std::vector<uint16_t> Staves(const standin::Document& document, const EREGION& region) {
  std::vector<uint16_t> staves;
  for (uint32_t slot = region.startSlot; slot <= region.endSlot; ++slot)
    staves.push_back(standin::SlotToInst(document, static_cast<uint16_t>(slot), 0));
  return staves;
}

// The entries of a frame (none for a frame the document lacks).
const std::vector<EXENTRY>& EntriesOf(const standin::FrameStore& frames, uint16_t staff, uint16_t measure,
                                      uint16_t layer) {
  static const std::vector<EXENTRY> none;
  const standin::Frame* frame = frames.Find({staff, measure, layer});
  return frame ? frame->entries : none;
}

// What a paste reads of an entry's time: its number, start, note value, duration and voice.
bool SameTimes(const std::vector<EXENTRY>& before, const std::vector<EXENTRY>& after) {
  if (before.size() != after.size()) return false;
  constexpr uint32_t kTimeFlags = kEntryVoice2 | kEntryGrace | kEntryNote;
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i].entryNumber != after[i].entryNumber || before[i].elapsed != after[i].elapsed ||
        before[i].duration != after[i].duration || before[i].actualDuration != after[i].actualDuration ||
        (before[i].flags & kTimeFlags) != (after[i].flags & kTimeFlags))
      return false;
  return true;
}

// The articulations an entry carries, by definition (none without the entry's flag).
std::map<uint16_t, int> Articulations(const standin::Document& document, const EXENTRY& entry) {
  std::map<uint16_t, int> counts;
  if (!(entry.flags & kEntryArticulations)) return counts;
  for (const auto& [key, bytes] :
       document.Records().Under(standin::Tag("MIde"), static_cast<int32_t>(entry.entryNumber))) {
    if (!bytes || bytes->size() < 2) continue;
    const uint16_t definition = static_cast<uint16_t>((*bytes)[0] | (*bytes)[1] << 8);
    if (definition != 0) ++counts[definition];
  }
  return counts;
}

// The tuplets an entry starts, by their spans (what the paste compares them by: notated, then reference);
// none without the entry's flag.
std::set<std::pair<int32_t, int32_t>> Tuplets(const standin::Document& document, const EXENTRY& entry) {
  std::set<std::pair<int32_t, int32_t>> spans;
  if (!(entry.flags & kEntryTupletStart)) return spans;
  for (const auto& [key, bytes] :
       document.Records().Under(standin::Tag("PT\3E"), static_cast<int32_t>(entry.entryNumber))) {
    if (!bytes || bytes->size() < 8) continue;
    const auto word = [&bytes = *bytes](std::size_t at) {
      return static_cast<int32_t>(static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8));
    };
    spans.insert({word(0) * word(2), word(4) * word(6)});
  }
  return spans;
}

std::string Where(uint16_t staff, uint16_t measure, const EXENTRY& entry) {
  return "staff " + std::to_string(staff) + " measure " + std::to_string(measure) + " at " +
         std::to_string(entry.elapsed) + ((entry.flags & kEntryVoice2) ? " (voice 2)" : "") + " entry " +
         std::to_string(entry.entryNumber);
}

}  // namespace

namespace pasterule {

bool LastPressed(const std::string& actions, std::size_t scanned, uint16_t dialog, int32_t control) {
  const std::string line = "press " + std::to_string(dialog) + ":" + std::to_string(control) + "\n";
  return actions.size() >= line.size() && actions.size() - line.size() >= scanned &&
         actions.compare(actions.size() - line.size(), line.size(), line) == 0 &&
         (actions.size() == line.size() || actions[actions.size() - line.size() - 1] == '\n');
}

bool Kept(const std::vector<standin::EditEvent>& edits, std::size_t at) {
  int depth = 0;
  for (std::size_t i = at; i < edits.size(); ++i) {
    depth += edits[i].kind == standin::EditEvent::kStart ? 1 : -1;
    if (depth == 0) return edits[i].kind == standin::EditEvent::kEnd;
  }
  return false;
}

// A number field as the window reads it: digits alone (none: the check doesn't judge).
std::optional<int32_t> TypedNumber(const std::u16string& text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int32_t value = 0;
  for (const char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return std::nullopt;
    value = value * 10 + (unit - u'0');
  }
  return value;
}

// The views as the part pop-ups list them: the score and its parts by their place in
// the lists of parts (of two at one place, the later walked).
std::vector<int16_t> ListedViews(const standin::Document& document) {
  std::vector<int16_t> walked = {0};
  for (const int16_t part : document.Parts()) walked.push_back(part);
  std::map<int16_t, int16_t> byOrder;
  for (const int16_t part : walked) {
    const standin::Bytes* bytes = document.Records().Find(standin::Tag("Dpto"), standin::RecordKey{part, -1, 0});
    if (!bytes || bytes->size() < 4) return {};
    byOrder[static_cast<int16_t>((*bytes)[2] | (*bytes)[3] << 8)] = part;
  }
  std::vector<int16_t> views;
  for (const auto& [order, part] : byOrder) views.push_back(part);
  return views;
}

int OpenWindows(standin::Host& host, uint16_t dialog) {
  int windows = 0;
  for (const auto& [window, id] : host.Dialogs().OpenWindows())
    if (id == dialog) ++windows;
  return windows;
}

}  // namespace pasterule

RunnerPasteCheck::RunnerPasteCheck(standin::Host& host, const std::string& actions)
    : host_(host), actions_(actions) {}

RunnerPasteCheck::~RunnerPasteCheck() {
  host_.WatchCalls(nullptr);
}

void RunnerPasteCheck::Start() {
  scanned_ = 0;
  window_ = nullptr;
  known_ = false;
  source_.reset();
  stale_.clear();
  pending_.reset();
  found_.clear();
  courier_.Start();
  omnibus_.Start();
  // Every outermost edit is met as it starts: a paste's target as it found it is kept then.
  host_.WatchCalls([this](const char* function) {
    if (std::strcmp(function, "FX_StartFinaleEdit_UTF16") == 0 && host_.OpenEdits() == 0) EditStarts();
  });
}

std::optional<RunnerPasteCheck::Region> RunnerPasteCheck::CurrentSelection() {
  standin::Document* document = host_.CurrentDocument();
  if (!document || !document->Selection()) return std::nullopt;
  return Region{document->Id(), document->CurrentPart(), *document->Selection()};
}

bool RunnerPasteCheck::AllLayersShown() {
  const standin::Document* document = host_.CurrentDocument();
  if (!document || standin::ShowsActiveLayerOnly(*document, host_.Version())) return false;
  for (int16_t layer = 0; layer < host_.MaxLayers(); ++layer)
    if (!host_.LayerShown(static_cast<uint16_t>(layer))) return false;
  return true;
}

void RunnerPasteCheck::Observe() {
  const std::vector<HWND> windows = FerryWindows(host_);
  if (windows.size() != 1) {
    // None: no source; two: the user's presses can't be told apart, and neither window's source is known
    // from then on.
    stale_.insert(windows.begin(), windows.end());
    window_ = nullptr;
    known_ = false;
  } else if (windows.front() != window_) {
    // A window opened in this step: its source is the selection it was opened on (the runner changes
    // neither the document nor the selection within a step). One left of two is not.
    window_ = windows.front();
    source_ = CurrentSelection();
    known_ = !stale_.count(window_) && AllLayersShown();
  }
  // Set Source pressed: the selection now.
  const std::string line = PressLine(kSetSource) + "\n";
  for (std::size_t at = actions_.find(line, scanned_); at != std::string::npos;
       at = actions_.find(line, at + line.size())) {
    if (at != 0 && actions_[at - 1] != '\n') continue;
    if (window_) {
      source_ = CurrentSelection();
      known_ = AllLayersShown();
    }
  }
}

void RunnerPasteCheck::Invoked(const std::string& plugIn, bool shift) {
  if (plugIn != "ferry") return;
  Observe();
  scanned_ = actions_.size();
  // Chosen again while its window is open, the item may set the source, paste, or open a window of another
  // item (a saved setting) whose presses can't be told from the first's.
  (void)shift;
  if (!FerryWindows(host_).empty()) known_ = false;
}

void RunnerPasteCheck::EditStarts() {
  Finish();
  Observe();
  // The edit is a paste when the last thing the user did was press Paste, and no edit came of that press yet.
  const bool pasted = pasterule::LastPressed(actions_, scanned_, kFerryWindow, kPaste);
  courier_.EditStarts(scanned_);
  omnibus_.EditStarts(scanned_);
  scanned_ = actions_.size();
  if (!pasted || !window_ || !known_ || !source_) return;
  const std::optional<Region> target = CurrentSelection();
  standin::Document* document = host_.CurrentDocument();
  if (!target || !document) return;
  standin::DialogUser window = host_.Dialogs().Open(kFerryWindow);
  Paste paste;
  paste.source = *source_;
  paste.target = *target;
  paste.articulations = window.IsTicked(kArticulationsBox);
  paste.attributesOnly = window.IsTicked(kAttributesOnlyBox);
  paste.tuplets = window.IsTicked(kTupletsBox);
  paste.rhythm = window.IsTicked(kRhythmicValuesBox);
  paste.allLayers = AllLayersShown();
  paste.editAt = host_.Edits().size();
  if (!((paste.articulations || paste.tuplets) && !paste.attributesOnly) && !paste.rhythm) return;
  if (!paste.allLayers) return;
  if (paste.source.document != paste.target.document || paste.source.part != 0 || paste.target.part != 0)
    return;
  paste.before = document->Frames();
  pending_ = std::move(paste);
}

void RunnerPasteCheck::Finish() {
  courier_.Finish();
  omnibus_.Finish();
  if (!pending_ || host_.OpenEdits() != 0) return;
  const Paste paste = std::move(*pending_);
  pending_.reset();
  if (pasterule::Kept(host_.Edits(), paste.editAt)) Hold(paste);
}

void RunnerPasteCheck::Hold(const Paste& paste) {
  const standin::Document* document = host_.FindDocument(paste.target.document);
  if (!document) return;
  const EREGION& source = paste.source.region;
  const EREGION& target = paste.target.region;
  if (!Plain(source, *document) || !Plain(target, *document)) return;
  if (std::memcmp(&source, &target, sizeof source) == 0) return;
  const std::vector<uint16_t> sourceStaves = Staves(*document, source);
  const std::vector<uint16_t> targetStaves = Staves(*document, target);
  // On a staff both lie on, the paste must not write what it reads: the source ends before the target
  // starts, or the target ends before the source starts and nothing it writes moves the entries after it.
  const bool sourceFirst = source.endMeas < target.startMeas ||
                           (source.endMeas == target.startMeas && source.endPos < target.startPos);
  const bool targetFirst = target.endMeas < source.startMeas ||
                           (target.endMeas == source.startMeas && target.endPos < source.startPos);
  for (const uint16_t staff : sourceStaves)
    if (std::find(targetStaves.begin(), targetStaves.end(), staff) != targetStaves.end() && !sourceFirst &&
        !(targetFirst && !paste.rhythm && !paste.tuplets))
      return;
  // Measures in a staff's own time are placed by a scaled time; not followed here.
  const auto sameTime = [document](const std::vector<uint16_t>& staves, const EREGION& region) {
    for (const uint16_t staff : staves)
      for (uint32_t measure = region.startMeas; measure <= region.endMeas; ++measure)
        if (standin::MeasureDuration(*document, static_cast<uint16_t>(measure), staff) !=
            standin::MeasureDuration(*document, static_cast<uint16_t>(measure), 0))
          return false;
    return true;
  };
  if (!sameTime(sourceStaves, source) || !sameTime(targetStaves, target)) return;
  const int16_t layers = host_.MaxLayers();
  const standin::FrameStore& after = document->Frames();
  const auto frame = [](const standin::FrameStore& frames, uint16_t staff, uint32_t measure,
                        int16_t layer) -> const std::vector<EXENTRY>& {
    return EntriesOf(frames, staff, static_cast<uint16_t>(measure), static_cast<uint16_t>(layer));
  };
  const auto sameKind = [](const EXENTRY& a, const EXENTRY& b) {
    return ((a.flags & kEntryNote) != 0) == ((b.flags & kEntryNote) != 0);
  };
  const int sources = static_cast<int>(sourceStaves.size());
  // Each target staff and layer on its own: what the paste writes there moves no other's entries.
  for (std::size_t t = 0; t < targetStaves.size(); ++t) {
    const uint16_t sourceStaff = sourceStaves[t % static_cast<std::size_t>(sources)];
    const uint16_t targetStaff = targetStaves[t];
    for (int16_t layer = 0; layer < layers; ++layer) {
      // One voice on both sides: the paste walks the target's time forward, and an entry it lands on stands
      // at its time from then on (only the note values and tuplets of the entries before it move it, and
      // they were walked). Else the target must keep its entries' times, so that each landing is found on
      // them as they are now (a tuplet copied or cleared under Tuplets would change them too).
      bool oneVoice = true;
      bool sameTimes = true;
      bool tuplets = false;
      for (uint32_t measure = target.startMeas; measure <= target.endMeas; ++measure) {
        const auto& was = frame(paste.before, targetStaff, measure, layer);
        const auto& now = frame(after, targetStaff, measure, layer);
        if (!SameTimes(was, now)) sameTimes = false;
        for (const auto* entries : {&was, &now})
          for (const EXENTRY& entry : *entries) {
            if (entry.flags & kEntryVoice2) oneVoice = false;
            if (entry.flags & kEntryTupletStart) tuplets = true;
          }
      }
      for (uint32_t measure = source.startMeas; measure <= source.endMeas; ++measure)
        for (const EXENTRY& entry : frame(after, sourceStaff, measure, layer)) {
          if (entry.flags & kEntryVoice2) oneVoice = false;
          if (entry.flags & kEntryTupletStart) tuplets = true;
        }
      if (!oneVoice && (!sameTimes || (paste.tuplets && tuplets))) continue;

      struct Landing {
        uint16_t sourceMeasure, targetMeasure;
        const EXENTRY* from;
        const EXENTRY* onto;
        bool otherVoice;
      };
      std::vector<Landing> landings;
      int64_t start = -int64_t{source.startPos};  // the source measure's start from the source's start
      for (uint32_t measure = source.startMeas; measure <= source.endMeas; ++measure) {
        for (const EXENTRY& entry : frame(after, sourceStaff, measure, layer)) {
          if ((entry.flags & kEntryGrace) || !Holds(source, static_cast<uint16_t>(measure), entry.elapsed))
            continue;
          // Where its time from the source's start falls in the target (the first laying of the source).
          int64_t position = start + entry.elapsed + target.startPos;
          uint32_t onto = target.startMeas;
          for (; onto <= target.endMeas; ++onto) {
            const int32_t duration = standin::MeasureDuration(*document, static_cast<uint16_t>(onto), 0);
            if (position < duration) break;
            position -= duration;
          }
          if (onto > target.endMeas) continue;
          // The entry of its voice at that time, else the first of another voice there.
          const EXENTRY* found = nullptr;
          const EXENTRY* anyVoice = nullptr;
          for (const EXENTRY& candidate : frame(after, targetStaff, onto, layer)) {
            if ((candidate.flags & kEntryGrace) || candidate.elapsed != position) continue;
            if (!anyVoice) anyVoice = &candidate;
            if (((candidate.flags & kEntryVoice2) != 0) == ((entry.flags & kEntryVoice2) != 0)) {
              found = &candidate;
              break;
            }
          }
          const bool otherVoice = !found && anyVoice;
          if (!found) found = anyVoice;
          if (!found || !Holds(target, static_cast<uint16_t>(onto), found->elapsed)) continue;
          landings.push_back(
              {static_cast<uint16_t>(measure), static_cast<uint16_t>(onto), &entry, found, otherVoice});
        }
        start += standin::MeasureDuration(*document, static_cast<uint16_t>(measure), 0);
      }
      // Two voices with Rhythmic Values: a target entry whose note value differs from that of a source entry
      // of its kind landing on it was changed and changed back (by a second voice's entry landing on it too),
      // and the landings after the change were at other times.
      if (!oneVoice && paste.rhythm) {
        bool changed = false;
        for (const Landing& landing : landings)
          if (sameKind(*landing.from, *landing.onto) && landing.from->duration != landing.onto->duration)
            changed = true;
        if (changed) continue;
      }
      const auto report = [&](const Landing& landing, const std::string& what) {
        found_.push_back("Ferry's paste left less than its source held: document " +
                         std::to_string(document->Id()) + " " +
                         Where(targetStaff, landing.targetMeasure, *landing.onto) + " " + what +
                         " (from the source's " + Where(sourceStaff, landing.sourceMeasure, *landing.from) +
                         (landing.otherVoice ? ", landing in the other voice)" : ")"));
      };
      for (const Landing& landing : landings) {
        // Tuplets go from any entry to any (one voice: the landing is where the target's time then stood).
        if (oneVoice && paste.tuplets && !paste.attributesOnly) {
          const auto held = Tuplets(*document, *landing.onto);
          for (const auto& span : Tuplets(*document, *landing.from))
            if (!held.count(span)) {
              report(landing, "starts no tuplet of " + std::to_string(span.first) + " in " +
                                  std::to_string(span.second) + " as the source's does");
              break;
            }
        }
        if (!sameKind(*landing.from, *landing.onto)) continue;
        if (paste.rhythm && oneVoice && landing.onto->duration != landing.from->duration) {
          report(landing, "has the note value " + std::to_string(landing.onto->duration) + ", the source's " +
                              std::to_string(landing.from->duration));
          continue;
        }
        if (!paste.articulations || paste.attributesOnly) continue;
        const std::map<uint16_t, int> carried = Articulations(*document, *landing.from);
        if (carried.empty()) continue;
        const std::map<uint16_t, int> held = Articulations(*document, *landing.onto);
        for (const auto& [definition, count] : carried) {
          const auto there = held.find(definition);
          const int has = there == held.end() ? 0 : there->second;
          if (has >= count) continue;
          report(landing, "holds " + std::to_string(has) + " of articulation " + std::to_string(definition) +
                              ", the source's " + std::to_string(count));
          break;
        }
      }
    }
  }
}

std::optional<std::pair<uint16_t, EREGION>> RunnerPasteCheck::KnownSource() const {
  if (!window_ || !known_ || !source_ || source_->part != 0) return std::nullopt;
  return std::make_pair(source_->document, source_->region);
}

void RunnerPasteCheck::Settle(const std::string& when, std::vector<std::string>& faults) {
  Finish();
  Observe();
  scanned_ = actions_.size();
  for (const std::string& fault : found_) faults.push_back(when + ": " + fault);
  found_.clear();
  courier_.Settle(when, faults);
  omnibus_.Settle(when, faults);
}

}  // namespace kivtest
