#include "tests/support/RandomScoreExtras.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/Layout.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/RecordTags.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/TextBuilders.h"
#include "tests/support/CommandsAtRandom.h"
#include "tests/support/RunnerUserHabits.h"

namespace kivtest {
namespace {

using standin::Bytes;
using standin::Tag;

struct Value {
  int edu;
  const char* text;
};
constexpr std::array<Value, 6> kValues = {
    {{2048, "2"}, {1536, "4."}, {1024, "4"}, {768, "8."}, {512, "8"}, {256, "16"}}};

int ValueFor(Choices& choices, int left) {
  std::vector<int> fitting;
  for (const Value& value : kValues)
    if (value.edu <= left) fitting.push_back(value.edu);
  if (fitting.empty()) return 0;
  return fitting[choices.Below(static_cast<unsigned>(fitting.size()))];
}

const char* ValueText(int edu) {
  for (const Value& value : kValues)
    if (value.edu == edu) return value.text;
  return "4";
}

// Pitches are naturals here, by displacement (c4 = 0).
std::string NoteText(int displacement) {
  const int step = ((displacement % 7) + 7) % 7;
  const int octave = 4 + (displacement - step) / 7;
  return std::string(1, "cdefgab"[step]) + std::to_string(octave);
}

// A 16-bit field of a record's bytes.
void SetWord(Bytes& bytes, std::size_t at, uint16_t value) {
  if (at + 2 > bytes.size()) return;
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

struct Place {
  standin::FrameKey key;
  std::size_t index;
};

const EXENTRY& EntryAt(const standin::Document& document, const Place& place) {
  return document.Frames().Find(place.key)->entries[place.index];
}

void ChangeEntry(standin::Document& document, const Place& place, const std::function<void(EXENTRY&)>& change) {
  const standin::Frame* frame = document.Frames().Find(place.key);
  std::vector<EXENTRY> entries = frame->entries;
  change(entries[place.index]);
  document.Frames().Put(place.key, std::move(entries), frame->number);
}

std::vector<Place> LayerEntries(const standin::Document& document, uint16_t staff, uint16_t layer) {
  std::vector<Place> places;
  for (const auto& [key, frame] : document.Frames().All())
    if (key.staff == staff && key.layer == layer)
      for (std::size_t i = 0; i < frame.entries.size(); ++i) places.push_back({key, i});
  return places;
}

bool IsNote(const EXENTRY& entry) {
  return (entry.flags & kEntryNote) && entry.noteCount > 0 && !(entry.flags & kEntryVoice2);
}

// Lyric syllables on some notes of a staff's first layer, when the score has none.
void EnsureSyllables(standin::Document& document, Choices& choices, int staves) {
  for (const auto& [tagKey, bytes] : document.Records().Score())
    if (tagKey.first == Tag("EvdS")) return;
  if (!standin::RecordOf(document, Tag("evxt"), {1}))
    standin::Records(document).Put(Tag("evxt"), {1}, standin::TextUnits(u"la li lo lu le"));
  const auto staff = static_cast<uint16_t>(choices.Between(1, staves));
  uint16_t syllable = 1;
  for (const Place& place : LayerEntries(document, staff, 0)) {
    if (syllable > 5 || !IsNote(EntryAt(document, place)) || !choices.Chance(50)) continue;
    const uint32_t entry = EntryAt(document, place).entryNumber;
    Bytes words(20, 0);
    SetWord(words, 0, 1);
    SetWord(words, 2, syllable++);
    standin::Records(document).Put(Tag("EvdS"), {static_cast<int32_t>(entry), 0}, words);
    ChangeEntry(document, place, [](EXENTRY& e) { e.flags |= kEntryLyrics; });
  }
}

// Moves a shape's mark on an entry from "xEde" to "xLde"; the entry keeps its mark bit only while an "xEde"
// stays on it.
void MarkAsLyric(standin::Document& document, const Place& place, uint16_t shape) {
  standin::RecordStore& records = document.Records();
  const uint32_t entry = EntryAt(document, place).entryNumber;
  for (const auto& [key, bytes] : records.Under(standin::tags::kSmartShapeMark, static_cast<int32_t>(entry))) {
    if (standin::FromBytes<EDTSmartShapeEntMark>(*bytes).shape != shape) continue;
    const Bytes mark = *bytes;
    records.Remove(standin::tags::kSmartShapeMark, key);
    standin::RecordKey at{static_cast<int32_t>(entry), -1, -1};
    records.Create(Tag("xLde"), at, mark);
    break;
  }
  if (records.Under(standin::tags::kSmartShapeMark, static_cast<int32_t>(entry)).empty())
    ChangeEntry(document, place, [](EXENTRY& e) { e.flags2 = static_cast<uint16_t>(e.flags2 & ~0x20); });
}

// Smart shapes that start on a lyric syllable: a word extension (its end marked "xEde"), a hyphen or a
// slur (both ends "xLde").
void AddLyricShapes(standin::Document& document, Choices& choices, int staves) {
  if (!choices.Chance(45)) return;
  EnsureSyllables(document, choices, staves);
  for (unsigned count = choices.Between(1, 3), i = 0; i < count; ++i) {
    const auto staff = static_cast<uint16_t>(choices.Between(1, staves));
    const std::vector<Place> places = LayerEntries(document, staff, 0);
    std::vector<std::size_t> syllables;
    for (std::size_t p = 0; p < places.size(); ++p)
      if (EntryAt(document, places[p]).flags & kEntryLyrics) syllables.push_back(p);
    if (syllables.empty()) continue;
    const std::size_t first = syllables[choices.Below(static_cast<unsigned>(syllables.size()))];
    const std::size_t last = std::min(places.size() - 1, first + 1 + choices.Below(4));
    if (first == last) continue;
    const EXENTRY& from = EntryAt(document, places[first]);
    const EXENTRY& to = EntryAt(document, places[last]);
    if (places[first].key.measure == places[last].key.measure && to.elapsed <= from.elapsed) continue;
    if (to.flags & kEntryVoice2) continue;
    EDTSmartShape shape{};
    static constexpr std::array<int16_t, 4> kTypes = {39, 38, 0, 0};  // slurs as often as the others together
    shape.type = kTypes[choices.Below(kTypes.size())];
    shape.flags = kShapeEntryAttached;
    shape.startStaff = shape.endStaff = static_cast<int16_t>(staff);
    shape.startMeasure = static_cast<int16_t>(places[first].key.measure);
    shape.endMeasure = static_cast<int16_t>(places[last].key.measure);
    shape.start = from.entryNumber;
    shape.end = to.entryNumber;
    const auto number = static_cast<uint16_t>(standin::PutSmartShape(document, shape));
    MarkAsLyric(document, places[first], number);
    if (shape.type != 39) MarkAsLyric(document, places[last], number);
  }
}

// A part's own versions of smart shapes: other adjustments of the score's shapes, and shapes attached to
// measures whose part version ends elsewhere than the score's (each measure either crosses linked).
void AddPartShapes(standin::Document& document, Choices& choices, const std::vector<std::vector<int>>& durations,
                   int16_t part) {
  standin::RecordStore& records = document.Records();
  for (const standin::RecordKey& key : records.Keys(standin::tags::kSmartShape)) {
    if (!choices.Chance(35)) continue;
    EDTSmartShape shape = *standin::ReadRecord<EDTSmartShape>(records, standin::tags::kSmartShape, key);
    shape.startAdjust.x = static_cast<int16_t>(shape.startAdjust.x + choices.Between(-48, 48));
    shape.endAdjust.y = static_cast<int16_t>(shape.endAdjust.y + choices.Between(-48, 48));
    records.Put(standin::tags::kSmartShape, key, standin::ToBytes(shape), part);
  }
  const int staves = static_cast<int>(durations.size());
  const int measures = static_cast<int>(durations[0].size());
  for (unsigned count = choices.Below(3), i = 0; i < count; ++i) {
    const int staff = choices.Between(1, staves);
    const int first = choices.Between(1, measures);
    const int last = std::min(measures, first + choices.Between(1, 3));
    if (last == first) continue;
    EDTSmartShape wide{};
    wide.type = static_cast<int16_t>(choices.Chance(50) ? 1 : 3);
    wide.startStaff = wide.endStaff = static_cast<int16_t>(staff);
    wide.startMeasure = static_cast<int16_t>(first);
    wide.endMeasure = static_cast<int16_t>(last);
    wide.start = static_cast<uint32_t>(choices.Below(static_cast<unsigned>(durations[staff - 1][first - 1] / 512)) * 512);
    wide.end = static_cast<uint32_t>(durations[staff - 1][last - 1]);
    // The narrower version ends a measure or more before (or starts after) the wide one.
    EDTSmartShape narrow = wide;
    if (choices.Chance(50)) {
      narrow.endMeasure = static_cast<int16_t>(choices.Between(first, last - 1));
      narrow.end = static_cast<uint32_t>(durations[staff - 1][narrow.endMeasure - 1]);
    } else {
      narrow.startMeasure = static_cast<int16_t>(choices.Between(first + 1, last));
      narrow.start = 0;
    }
    const int16_t number = standin::PutSmartShape(document, wide);
    const bool partWider = choices.Chance(60);
    const standin::RecordKey key{number, -1, 0};
    records.Put(standin::tags::kSmartShape, key, standin::ToBytes(partWider ? narrow : wide));
    records.Put(standin::tags::kSmartShape, key, standin::ToBytes(partWider ? wide : narrow), part);
  }
}

// A part's own versions of measure-attached records: expression assignments placed otherwise (or at
// another time of the measure), numbers placed separately moved.
void AddPartMeasureRecords(standin::Document& document, Choices& choices,
                           const std::vector<std::vector<int>>& durations, int16_t part) {
  standin::RecordStore& records = document.Records();
  for (const standin::RecordKey& key : records.Keys(Tag("YDOS"))) {
    if (!choices.Chance(40)) continue;
    Bytes bytes = *records.Find(Tag("YDOS"), key);
    if (bytes.size() < sizeof(EDTScoreExpression2009)) continue;
    EDTScoreExpression2009 assignment{};
    std::memcpy(&assignment, bytes.data(), sizeof assignment);
    assignment.horizontalOffset = static_cast<int16_t>(assignment.horizontalOffset + choices.Between(-36, 36));
    assignment.verticalOffset = static_cast<int16_t>(assignment.verticalOffset + choices.Between(-36, 36));
    const int staff = assignment.staff;
    if (choices.Chance(40) && staff >= 1 && staff <= static_cast<int>(durations.size()) && key.cmper1 >= 1 &&
        key.cmper1 <= static_cast<int>(durations[0].size()) && assignment.positionHigh == 0) {
      const int duration = durations[staff - 1][key.cmper1 - 1];
      assignment.positionLow = static_cast<uint16_t>(choices.Below(static_cast<unsigned>(duration / 256)) * 256);
    }
    std::memcpy(bytes.data(), &assignment, sizeof assignment);
    records.Put(Tag("YDOS"), key, bytes, part);
  }
  for (const standin::RecordKey& key : records.Keys(standin::tags::kSeparateNumber)) {
    if (!choices.Chance(50)) continue;
    Bytes bytes = *records.Find(standin::tags::kSeparateNumber, key);
    // Its offsets (x and y, after the region's id).
    SetWord(bytes, 2, static_cast<uint16_t>(choices.Between(-40, 40)));
    SetWord(bytes, 4, static_cast<uint16_t>(choices.Between(-40, 40)));
    records.Put(standin::tags::kSeparateNumber, key, bytes, part);
  }
}

bool Contains(const std::u16string& item, const std::u16string& word) {
  return item.find(word) != std::u16string::npos;
}

}  // namespace

std::string ExtraLayer::Chord(bool tie) {
  // The pitches the last entry ties into this one, then a unison now and then and a few others.
  std::vector<int> pitches = pending_;
  if (pitches.empty()) {
    const int unison = choices_.Between(-5, 9);
    pitches.push_back(unison);
    if (choices_.Chance(60)) pitches.push_back(unison);
  }
  for (unsigned extra = choices_.Below(3), i = 0; i < extra; ++i) {
    const int pitch = choices_.Between(-5, 9);
    if (std::find(pitches.begin(), pitches.end(), pitch) == pitches.end()) pitches.push_back(pitch);
  }
  std::sort(pitches.begin(), pitches.end());
  std::vector<int> ties;
  std::string text;
  std::vector<int> ending = pending_;
  // A unison's two notes tie both, or one of them.
  const bool bothTied = choices_.Chance(70);
  for (std::size_t k = 0; k < pitches.size(); ++k) {
    const int pitch = pitches[k];
    const bool unison = (k > 0 && pitches[k - 1] == pitch) || (k + 1 < pitches.size() && pitches[k + 1] == pitch);
    const auto ended = std::find(ending.begin(), ending.end(), pitch);
    const bool tieEnds = ended != ending.end();
    if (tieEnds) ending.erase(ended);
    text += (text.empty() ? "" : "+") + std::string(tieEnds ? "~" : "") + NoteText(pitch);
    const bool starts = tie && (unison ? (bothTied || k == 0 || pitches[k - 1] != pitch) : choices_.Chance(30));
    if (starts) {
      text += "~";
      ties.push_back(pitch);
    }
  }
  pending_ = ties;
  return text;
}

std::string ExtraLayer::SecondVoice(int left, int* used) {
  bool runsOn = false;  // a short launcher under a voice that fills the measure (RunnerUserHabits.h)
  const int value = SecondVoiceLauncher(choices_, ValueFor(choices_, left), left, &runsOn);
  if (value == 0) return "";
  std::string text = "^" + std::string(ValueText(value)) + ":" + Chord(false);
  int spent = 0;
  for (int voice = ValueFor(choices_, left); voice > 0 && spent + voice <= left;
       voice = ValueFor(choices_, left - spent)) {
    // Grace notes before a note of the second voice, now and then several.
    for (unsigned graces = choices_.Chance(60) ? choices_.Between(1, 2) : 0, g = 0; g < graces; ++g)
      text += " _g8:" + NoteText(choices_.Between(-7, 5));
    spent += voice;
    text += " _" + std::string(ValueText(voice)) + (choices_.Chance(15) ? "r" : ":" + NoteText(choices_.Between(-7, 5)));
    if (!runsOn && choices_.Chance(35)) break;
  }
  *used = value;
  return text;
}

std::string ExtraLayer::Measure(int duration) {
  std::string text;
  const auto add = [&text](const std::string& entry) { text += (text.empty() ? "" : " ") + entry; };
  for (int left = duration; left > 0;) {
    int used = 0;
    if (pending_.empty() && choices_.Chance(20)) {
      const std::string voices = SecondVoice(left, &used);
      if (!voices.empty()) {
        add(voices);
        left -= used;
        continue;
      }
    }
    const int value = ValueFor(choices_, left);
    if (value == 0) {
      // What the values can't fill (a measure of 7/8 after a half, say): a rest of eighths, never tied.
      if (!pending_.empty()) break;
      add("d" + std::to_string(left) + "r");
      break;
    }
    if (pending_.empty() && choices_.Chance(10)) {
      add(std::string(ValueText(value)) + "r");
    } else {
      // The measure's last entry ties over the barline more often than the others tie.
      const bool last = value == left;
      add(std::string(ValueText(value)) + ":" + Chord(choices_.Chance(last ? 50 : 30)));
    }
    left -= value;
  }
  return text;
}

bool UseExtraLayer(Choices& choices) {
  return choices.Chance(30);
}

void AddScoreExtras(standin::Document& document, Choices& choices, const std::vector<std::vector<int>>& durations,
                    int16_t part) {
  AddLyricShapes(document, choices, static_cast<int>(durations.size()));
  if (part == 0) return;
  AddPartShapes(document, choices, durations, part);
  AddPartMeasureRecords(document, choices, durations, part);
}

bool MovesSystems(const std::string& plugIn, const std::u16string& item) {
  if (plugIn == "vellum") return true;
  // Not Insert and Delete Measures: a copy of the page layout after thousands of measures inserted lays the
  // document out once a system, a cost that grows with the square of its length.
  return plugIn == "omnibus" && (Contains(item, u"System") || Contains(item, u"Resize") || Contains(item, u"Layout"));
}

bool LaysOut(const std::string& plugIn, const std::u16string& item) {
  return plugIn == "omnibus" && Contains(item, u"Layout");
}

bool CopiesPages(const std::string& plugIn, const std::u16string& item) {
  return plugIn == "omnibus" && Contains(item, u"Copy Page Layout");
}

bool SequenceBias::LayoutUpdateNext(Choices& choices) const {
  return last_ && last_->kept && !updated_ && MovesSystems(last_->plugIn, last_->item) && choices.Chance(40);
}

bool SequenceBias::UndoNext(Choices& choices) const {
  // Copy Page Layout's undo most often: what its opener laid out outside any edit is then no longer hidden
  // behind the copy's own changes.
  return last_ && last_->kept && (updated_ || LaysOut(last_->plugIn, last_->item)) &&
         choices.Chance(CopiesPages(last_->plugIn, last_->item) ? 75 : 50);
}

bool SequenceBias::PickItem(Choices& choices, std::string* plugIn, std::u16string* item) {
  next_ = Next::kNone;
  if (!last_ || !last_->kept) return false;
  // After a command that moved systems, one that lays the same view out: most often Copy Page Layout, whose
  // opener turns the document's automatic update off (while it is on) and lays the document out as it does,
  // outside any edit, so that only the copy's undo tells what that update did to the systems.
  if (MovesSystems(last_->plugIn, last_->item) && !CopiesPages(last_->plugIn, last_->item) &&
      (copyAsked_ || choices.Chance(50))) {
    *plugIn = "omnibus";
    *item = copyAsked_ || choices.Chance(75) ? u"Copy Page Layout" : u"Copy System Layout";
    copyAsked_ = false;
    next_ = Next::kLaysOut;
    return true;
  }
  if (last_->part != 0 && choices.Chance(25)) {
    *plugIn = last_->plugIn;
    *item = last_->item;
    return true;
  }
  // An edit in the score, then the same command in the linked part: the plug-in's window opens on what the
  // score's run stored (Tally's Always Show Last), and its run in the part is run again there at once.
  if (last_->part == 0 && last_->linkedPart != 0 && choices.Chance(35)) {
    *plugIn = last_->plugIn;
    *item = last_->item;
    next_ = Next::kInThePart;
    return true;
  }
  return false;
}

bool SequenceBias::PickPlace(Choices& choices, uint16_t* document, int16_t* part,
                             std::optional<EREGION>* selection, std::string* text) const {
  if (!last_ || !last_->kept) return false;
  if (next_ == Next::kLaysOut) {
    *document = last_->document;
    *part = last_->part;
    *selection = last_->selection;
    *text = "the selection of the command that moved systems";
    return true;
  }
  if (next_ == Next::kInThePart) {
    // Measures of its own most of the time (the selection drawn for the document), else the score's.
    const bool own = *document == last_->document && choices.Chance(70);
    *document = last_->document;
    *part = last_->linkedPart;
    if (!own) {
      *selection = last_->selection;
      *text = "the measures of the edit in the score";
    }
    *text += ", as the user did in the score";
    return true;
  }
  if (last_->part == 0) return false;
  const unsigned how = choices.Below(100);
  if (how < 35) {
    *document = last_->document;
    *part = 0;
    *selection = last_->selection;
    *text = "the measures of the edit in the part, in the score";
    return true;
  }
  if (how < 55) {
    *document = last_->document;
    *part = last_->part;
    *selection = last_->selection;
    *text = "the part's selection again";
    return true;
  }
  return false;
}

bool HostUpdateLayout(standin::Host& host, uint16_t document, int16_t part) {
  standin::Document* shown = host.FindDocument(document);
  if (!shown) return false;
  const std::size_t kept = host.KeptEdits().size();
  host.SetCurrentDocument(document);
  shown->SetPartInView(part);
  shown->SetCurrentPart(part);
  host.RecordEdit({standin::EditEvent::kStart, u"Update Layout"});
  standin::UpdateLayout(*shown, part);
  host.RecordEdit({standin::EditEvent::kEnd, {}});
  return host.KeptEdits().size() > kept;
}

std::optional<uint16_t> ItemOf(standin::Host& host, const standin::PluginModule& module,
                               const std::u16string& word) {
  const auto paths = host.MenuPaths();
  for (const standin::PluginModule::MenuItem& entry : module.Items()) {
    const auto path = paths.find({&module, static_cast<uint16_t>(entry.index)});
    if (path != paths.end() && !path->second.empty() && path->second.back().compare(0, word.size(), word) == 0)
      return static_cast<uint16_t>(entry.index);
  }
  return std::nullopt;
}

}  // namespace kivtest

namespace kivtest {

// The host lays out the view of the last command (an edit that moved systems) as its Update Layout does,
// an edit of its own. Half the time it is undone at once: every document is then as before the update.
// Else its undo step joins the command's, so that the command's undo takes back the update too.
void CommandsAtRandom::LayoutUpdate(Choices& choices, std::vector<std::string>& faults, std::string* what) {
  *what += "the host's layout update of document " + std::to_string(last_->document) +
           (last_->part ? " (its part)" : "") + " after " + last_->plugIn;
  const std::map<uint16_t, uint64_t> before = Fingerprints(0);
  const std::size_t kept = host_.KeptEdits().size();
  HostUpdateLayout(host_, last_->document, last_->part);
  const std::size_t steps = UndoStepsSince(kept);
  Check("the layout update", faults);
  bias_.Updated();
  if (choices.Chance(50)) {
    *what += ", undone";
    for (std::size_t i = 0; i < steps; ++i)
      if (!host_.Undo()) faults.push_back("the layout update's undo: no undo step");
    Check("the layout update's undo", faults);
    for (const auto& [id, was] : before)
      if (const standin::Document* document = host_.FindDocument(id); document && Fingerprint(*document, 0) != was)
        faults.push_back("the layout update's undo: document " + std::to_string(id) + " is not as before it");
    return;
  }
  last_->undoSteps += steps;
  pendingUndo_ += steps;
}

}  // namespace kivtest
