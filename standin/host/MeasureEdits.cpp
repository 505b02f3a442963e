#include "standin/host/MeasureEdits.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivLayoutRecords.h"
#include "standin/host/FrameHolders.h"
#include "standin/host/HostCommands.h"
#include "standin/host/Layout.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/PartSpacing.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Selection.h"
#include "standin/host/TieLinks.h"

namespace standin {
namespace {

constexpr uint32_t kMultimeasureRest = Tag("IX\2O");
constexpr uint32_t kStaffStyleAssign = tags::kStyleAssign;
constexpr int32_t kToMeasureEnd = 0x7FFFFFFF;
// The measure record's flag word, and its bit that says the measure holds smart-shape links.
constexpr std::size_t kMeasureFlagsOffset = 12;
constexpr uint16_t kMeasureHasShapes = 0x2000;

struct KeyedTag {
  uint32_t tag;
  bool inCmper2;  // the measure is the key's cmper2 (a staff is its cmper1)
};

// The records that move with the measure of their key and hold no other measure.
const KeyedTag kKeyedByMeasure[] = {
    {tags::kMeasure, false},    {tags::kSmartShapeLink, false}, {Tag("YDOS"), false}, {Tag("CBto"), false},
    {Tag("UROS"), false},       {tags::kMeasureFloat, true},
    {tags::kFrameHolder, true}, {Tag("hCDS"), true},            {Tag("tmtd"), true},  {Tag("IM\4D"), true},
};

// One edit of the measure numbers.
struct Renumbering {
  // A measure's new number; none when it is deleted.
  std::function<std::optional<int32_t>(int32_t)> measure;
  // The new first measure of a run that began at a measure (a deleted one: the first measure after it).
  std::function<int32_t(int32_t)> start;
  // The new exclusive end of a run.
  std::function<int32_t(int32_t)> end;
  // The new last measure of a run that ended at a measure (a deleted one: the last measure before it).
  std::function<int32_t(int32_t)> last;
};

template <typename T>
T Read(const Bytes& bytes, std::size_t offset) {
  T value{};
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}
template <typename T>
void Write(Bytes& bytes, std::size_t offset, T value) {
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// A record, with every part's version, as it was.
struct Held {
  RecordKey key;
  Bytes score;
  std::vector<std::pair<int16_t, Bytes>> parts;
};
Held Hold(const RecordStore& records, uint32_t tag, const RecordKey& key) {
  Held held{key, *records.Find(tag, key), {}};
  for (const auto& [part, area] : records.Parts())
    if (auto it = area.find({tag, key}); it != area.end()) held.parts.emplace_back(part, it->second);
  return held;
}
void PutBack(RecordStore& records, uint32_t tag, const Held& held) {
  records.Put(tag, held.key, held.score);
  for (const auto& [part, bytes] : held.parts) records.Put(tag, held.key, bytes, part);
}

// Moves the records of a tag to new keys (with every part's version): `rekey` gives the new key and may
// change the record; false from it: the record goes. A part's version is changed as the score's is, on its
// own bytes (a part may hold a version whose measures are not the score's): one that `rekey` refuses goes,
// and the part shows the score's record. Records whose key and bytes stay, in every version, are not touched.
void Rekey(RecordStore& records, uint32_t tag, const std::function<bool(RecordKey&, Bytes&)>& rekey) {
  std::vector<Held> moved;
  std::vector<RecordKey> gone;
  for (const RecordKey& key : records.Keys(tag)) {
    Held held = Hold(records, tag, key);
    const Bytes before = held.score;
    const bool keep = rekey(held.key, held.score);
    bool partsChanged = false;
    std::vector<std::pair<int16_t, Bytes>> parts;
    for (auto& [part, bytes] : held.parts) {
      RecordKey ignored = key;
      Bytes version = bytes;
      const bool kept = rekey(ignored, version);
      partsChanged = partsChanged || !kept || version != bytes;
      if (kept) parts.emplace_back(part, std::move(version));
    }
    held.parts = std::move(parts);
    if (keep && held.key == key && held.score == before && !partsChanged) continue;
    gone.push_back(key);
    if (keep) moved.push_back(std::move(held));
  }
  for (const RecordKey& key : gone) records.Drop(tag, key);
  for (const Held& held : moved) PutBack(records, tag, held);
}

void MoveKeyed(RecordStore& records, const KeyedTag& keyed, const Renumbering& r) {
  Rekey(records, keyed.tag, [&](RecordKey& key, Bytes&) {
    const std::optional<int32_t> to = r.measure(keyed.inCmper2 ? key.cmper2 : key.cmper1);
    if (!to) return false;
    if (keyed.inCmper2)
      key.cmper2 = static_cast<int16_t>(*to);
    else
      key.cmper1 = *to;
    return true;
  });
}

// A run of measures keyed by its first measure with its exclusive end at `endOffset` (i16).
void MoveRuns(RecordStore& records, uint32_t tag, std::size_t endOffset, const Renumbering& r) {
  Rekey(records, tag, [&](RecordKey& key, Bytes& bytes) {
    const int32_t start = r.start(key.cmper1);
    const int32_t end = r.end(Read<int16_t>(bytes, endOffset));
    key.cmper1 = start;
    Write<int16_t>(bytes, endOffset, static_cast<int16_t>(end));
    return end > start;
  });
}

void MoveFrames(FrameStore& frames, const Renumbering& r) {
  std::vector<std::pair<FrameKey, Frame>> moved;
  for (const auto& [key, frame] : frames.All())
    if (r.measure(key.measure) != std::optional<int32_t>(key.measure)) moved.emplace_back(key, frame);
  for (const auto& [key, frame] : moved) frames.Remove(key);
  for (const auto& [key, frame] : moved)
    if (auto to = r.measure(key.measure))
      frames.Put(FrameKey{key.staff, static_cast<uint16_t>(*to), key.layer}, frame.entries, frame.number);
}

// The measures a shape spans in any of its versions (the score's and the parts' own), none when it has none.
std::optional<std::pair<int32_t, int32_t>> SpanOfShape(const RecordStore& records, int32_t shape) {
  std::optional<std::pair<int32_t, int32_t>> span;
  const auto add = [&span](const Bytes& bytes) {
    const int32_t start = Read<int16_t>(bytes, offsetof(EDTSmartShape, startMeasure));
    const int32_t end = Read<int16_t>(bytes, offsetof(EDTSmartShape, endMeasure));
    span = span ? std::pair{std::min(span->first, start), std::max(span->second, end)} : std::pair{start, end};
  };
  for (const auto& [key, bytes] : records.Under(tags::kSmartShape, shape)) add(*bytes);
  for (const auto& [part, versions] : records.Parts())
    for (const auto& [tagKey, bytes] : versions)
      if (tagKey.first == tags::kSmartShape && tagKey.second.cmper1 == shape) add(bytes);
  return span;
}

// Moves the smart shapes with their measures; answers those that went. A shape of which only a part's own
// version went (it reached into the deleted measures further than the score's) stays, and `shortened` gets
// the measures its versions still span: its links outside them go.
std::vector<int32_t> MoveSmartShapes(RecordStore& records, const Renumbering& r,
                                     std::map<int32_t, std::pair<int32_t, int32_t>>* shortened) {
  std::vector<int32_t> gone;
  Rekey(records, tags::kSmartShape, [&](RecordKey& key, Bytes& bytes) {
    const auto start = r.measure(Read<int16_t>(bytes, offsetof(EDTSmartShape, startMeasure)));
    const auto end = r.measure(Read<int16_t>(bytes, offsetof(EDTSmartShape, endMeasure)));
    if (!start || !end) {
      gone.push_back(key.cmper1);
      return false;
    }
    Write<int16_t>(bytes, offsetof(EDTSmartShape, startMeasure), static_cast<int16_t>(*start));
    Write<int16_t>(bytes, offsetof(EDTSmartShape, endMeasure), static_cast<int16_t>(*end));
    return true;
  });
  // A part's version refused alone goes by itself: the shape stays, spanning what its versions still do.
  std::erase_if(gone, [&](int32_t shape) {
    if (records.Under(tags::kSmartShape, shape).empty()) return false;
    if (const auto span = SpanOfShape(records, shape)) (*shortened)[shape] = *span;
    return true;
  });
  std::sort(gone.begin(), gone.end());
  gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
  for (int32_t shape : gone)
    for (const auto& [key, bytes] : records.Under(tags::kCentreShape, shape)) records.Drop(tags::kCentreShape, key);
  return gone;
}

// The shapes that went: their links in the measures that stay (the incis of each measure close up) and
// their marks on the entries that stay (an entry left without marks loses the flag that says it has some).
// The shapes `shortened`: their links in the measures their versions no longer span.
void DropLinksAndMarks(Document& document, const std::vector<int32_t>& gone,
                       const std::map<int32_t, std::pair<int32_t, int32_t>>& shortened = {}) {
  if (gone.empty() && shortened.empty()) return;
  RecordStore& records = document.Records();
  const auto isGone = [&](uint16_t shape) {
    return std::find(gone.begin(), gone.end(), shape) != gone.end();
  };
  const auto outside = [&](uint16_t shape, int32_t measure) {
    const auto span = shortened.find(shape);
    return span != shortened.end() && (measure < span->second.first || measure > span->second.second);
  };
  std::set<int32_t> unlinked;  // measures that lost a link
  const auto drop = [&](uint32_t tag) {
    std::vector<RecordKey> keys = records.Keys(tag);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
      if (const uint16_t shape = Read<uint16_t>(*records.Find(tag, *it), 0);
          isGone(shape) || (tag == tags::kSmartShapeLink && outside(shape, it->cmper1))) {
        if (tag == tags::kSmartShapeLink) unlinked.insert(it->cmper1);
        records.Remove(tag, *it);
      }
  };
  drop(tags::kSmartShapeLink);
  drop(tags::kSmartShapeMark);
  // A measure left without links loses the flag that says it has some.
  for (const int32_t measure : unlinked) {
    const RecordKey key{static_cast<int16_t>(measure), -1, 0};
    if (!records.Under(tags::kSmartShapeLink, measure).empty() || !records.Find(tags::kMeasure, key))
      continue;
    Held held = Hold(records, tags::kMeasure, key);
    const auto unflag = [](Bytes& bytes) {
      Write<uint16_t>(bytes, kMeasureFlagsOffset,
                      static_cast<uint16_t>(Read<uint16_t>(bytes, kMeasureFlagsOffset) & ~kMeasureHasShapes));
    };
    unflag(held.score);
    for (auto& [part, bytes] : held.parts) unflag(bytes);
    PutBack(records, tags::kMeasure, held);
  }
  std::vector<std::pair<FrameKey, Frame>> changed;
  for (const auto& [key, frame] : document.Frames().All()) {
    Frame copy = frame;
    bool any = false;
    for (EXENTRY& entry : copy.entries)
      if ((entry.flags2 & kEntry2SmartShapeMarks) &&
          records.Under(tags::kSmartShapeMark, static_cast<int32_t>(entry.entryNumber)).empty()) {
        entry.flags2 = static_cast<uint16_t>(entry.flags2 & ~kEntry2SmartShapeMarks);
        any = true;
      }
    if (any) changed.emplace_back(key, std::move(copy));
  }
  for (auto& [key, frame] : changed) document.Frames().Put(key, std::move(frame.entries), frame.number);
}

// The ties over the barline into a measure that followed deleted ones, now after the measure before them
// (TieLinks.h): a tie end at the start of a voice there came from the deleted measures, and goes, unless the
// entry now before it (or a grace note that leads into it) starts a tie of its pitch, with which it makes one
// tie; a tie start before it into a note of its pitch that ends none now goes too (its end went with the
// deleted measures).
void MendTiesInto(Document& document, int32_t measure) {
  std::vector<std::pair<FrameKey, Frame>> changed;
  const auto tieStartAt = [](const EXENTRY& entry, const EXNOTE& like) {
    const int count = (entry.flags & kEntryNote) ? std::clamp<int>(entry.noteCount, 0, 12) : 0;
    for (int k = 0; k < count; ++k)
      if ((entry.notes[k].flags & kNoteTieStart) && entry.notes[k].displacement == like.displacement &&
          entry.notes[k].alteration == like.alteration)
        return true;
    return false;
  };
  for (const auto& [key, frame] : document.Frames().All()) {
    if (key.measure != measure) continue;
    const FrameKey previousKey{key.staff, static_cast<uint16_t>(key.measure - 1), key.layer};
    const Frame* previousFrame = key.measure > 1 ? document.Frames().Find(previousKey) : nullptr;
    Frame copy = frame;
    Frame previous = previousFrame ? *previousFrame : Frame{};
    const FrameVoices voices = VoicesOf(copy.entries);
    const FrameVoices previousVoices = VoicesOf(previous.entries);
    const std::vector<TieLink> links =
        TieLinksInto(key, voices, previousKey, previousFrame ? &previousVoices : nullptr);
    const auto at = [&copy, &previous, &previousKey](const std::pair<FrameKey, std::size_t>& place) -> EXENTRY& {
      return (place.first == previousKey ? previous : copy).entries[place.second];
    };
    // The first entry of each voice that starts the measure, with the notes that may tie into it now.
    for (const VoiceSteps* voice : {&voices.first, voices.AtStart()}) {
      if (!voice || voice->steps.empty()) continue;
      const std::pair<FrameKey, std::size_t> first{key, voice->steps.front()};
      std::vector<EXENTRY*> sources;
      for (const std::size_t grace : voice->leading.front()) sources.push_back(&copy.entries[grace]);
      for (const TieLink& link : links)
        if (link.after == first && link.before.first != key) {
          sources.push_back(&at(link.before));
          for (const auto& grace : link.graces)
            if (grace.first != key) sources.push_back(&at(grace));
        }
      EXENTRY& entry = copy.entries[first.second];
      const int count = (entry.flags & kEntryNote) ? std::clamp<int>(entry.noteCount, 0, 12) : 0;
      for (int k = 0; k < count; ++k) {
        EXNOTE& note = entry.notes[k];
        bool started = false;
        for (const EXENTRY* source : sources) started = started || tieStartAt(*source, note);
        if ((note.flags & kNoteTieEnd) && !started) note.flags &= ~kNoteTieEnd;
      }
      for (EXENTRY* source : sources) {
        const int sourceCount = (source->flags & kEntryNote) ? std::clamp<int>(source->noteCount, 0, 12) : 0;
        for (int k = 0; k < sourceCount; ++k) {
          EXNOTE& note = source->notes[k];
          if (!(note.flags & kNoteTieStart)) continue;
          bool held = false, ended = false;  // a note of its pitch there, and one that ends a tie
          for (int j = 0; j < count; ++j)
            if (entry.notes[j].displacement == note.displacement && entry.notes[j].alteration == note.alteration) {
              held = true;
              ended = ended || (entry.notes[j].flags & kNoteTieEnd);
            }
          if (held && !ended) note.flags &= ~kNoteTieStart;
        }
      }
    }
    if (!(copy == frame)) changed.emplace_back(key, std::move(copy));
    if (previousFrame && !(previous == *previousFrame)) changed.emplace_back(previousKey, std::move(previous));
  }
  for (auto& [key, frame] : changed) document.Frames().Put(key, std::move(frame.entries), frame.number);
}

// Staff-style assignments keep their incis 0, 1, ... per staff: one left without measures is removed and the
// later ones close up.
void MoveStyleAssignments(RecordStore& records, const Renumbering& r) {
  const std::vector<RecordKey> keys = records.Keys(kStaffStyleAssign);
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    Held held = Hold(records, kStaffStyleAssign, *it);
    auto change = [&](Bytes& bytes) {
      const int16_t startMeasure = Read<int16_t>(bytes, 12);
      const int16_t endMeasure = Read<int16_t>(bytes, 18);
      const auto start = r.measure(startMeasure);
      const auto end = r.measure(endMeasure);
      Write<int16_t>(bytes, 12, static_cast<int16_t>(start ? *start : r.start(startMeasure)));
      if (!start) Write<int32_t>(bytes, 14, 0);
      Write<int16_t>(bytes, 18, static_cast<int16_t>(end ? *end : r.last(endMeasure)));
      if (!end) Write<int32_t>(bytes, 20, kToMeasureEnd);
      return Read<int16_t>(bytes, 12) <= Read<int16_t>(bytes, 18) && Read<int16_t>(bytes, 18) >= 1;
    };
    const Bytes before = held.score;
    if (!change(held.score)) {
      records.Remove(kStaffStyleAssign, *it);
      continue;
    }
    for (auto& [part, bytes] : held.parts) change(bytes);
    if (held.score != before) PutBack(records, kStaffStyleAssign, held);
  }
}

void Renumber(Document& document, const Renumbering& r) {
  RecordStore& records = document.Records();
  for (const KeyedTag& keyed : kKeyedByMeasure) MoveKeyed(records, keyed, r);
  MoveFrames(document.Frames(), r);
  MoveRuns(records, kMultimeasureRest, offsetof(EDTMultimeasureRest, endMeasure), r);
  std::map<int32_t, std::pair<int32_t, int32_t>> shortened;
  const std::vector<int32_t> gone = MoveSmartShapes(records, r, &shortened);
  DropLinksAndMarks(document, gone, shortened);
  MoveStyleAssignments(records, r);
  MoveRuns(records, tags::kFrozenSystem, offsetof(EDTFreezeMeasures, endMeasure), r);
  for (int16_t part : document.Parts()) {
    MoveStyleAssignments(document.ViewRecords(part), r);
    MoveRuns(document.ViewRecords(part), tags::kFrozenSystem, offsetof(EDTFreezeMeasures, endMeasure), r);
  }
}

// The selection follows its measures to their new numbers, so that it never names a measure the document
// doesn't have, nor a position in a measure that took another's number. After an insert, a selection that
// holds the place grows by the new measures. After a delete, it keeps what of it stays: a start in the
// deleted measures moves to the start of the first measure after them, an end there to the end of the last
// measure before them, and a selection left without a measure is cleared.
void MoveSelection(Document& document, const Renumbering& r) {
  if (!document.Selection()) return;
  EREGION region = *document.Selection();
  const auto start = r.measure(region.startMeas);
  const auto end = r.measure(region.endMeas);
  if (!start) region.startPos = 0;
  if (!end) region.endPos = kToMeasureEnd;
  const int32_t first = start ? *start : r.start(region.startMeas);
  const int32_t last = end ? *end : r.last(region.endMeas);
  if (last < 1 || first > last) {
    document.Select(std::nullopt);
    return;
  }
  region.startMeas = static_cast<uint16_t>(first);
  region.endMeas = static_cast<uint16_t>(last);
  document.Select(region);
  ClearSelectionThatDoesNotFit(document);
}

// A smart shape that crosses new measures (its start before them and its end after them, in the score or in
// a part's version) gets a link in each of them, as in every measure it crosses.
void LinkShapesCrossing(Document& document, int32_t at, uint16_t count) {
  RecordStore& records = document.Records();
  std::map<uint16_t, std::pair<int32_t, int32_t>> spans;  // shape -> first and last measure of any version
  for (const RecordKey& key : records.Keys(tags::kSmartShape))
    if (const auto shape = ReadRecord<EDTSmartShape>(records, tags::kSmartShape, key))
      spans[static_cast<uint16_t>(key.cmper1)] = {shape->startMeasure, shape->endMeasure};
  for (const auto& [part, versions] : records.Parts())
    for (const auto& [tagKey, bytes] : versions) {
      auto span = spans.find(static_cast<uint16_t>(tagKey.second.cmper1));
      if (tagKey.first != tags::kSmartShape || span == spans.end()) continue;
      const auto shape = FromBytes<EDTSmartShape>(bytes);
      span->second.first = std::min<int32_t>(span->second.first, shape.startMeasure);
      span->second.second = std::max<int32_t>(span->second.second, shape.endMeasure);
    }
  for (const auto& [number, span] : spans) {
    if (span.first >= at || span.second < at + count) continue;
    EDTSmartShapeMeas link{};
    link.shape = number;
    for (int32_t m = at; m < at + count; ++m)
      PutMeasureItem(document, tags::kSmartShapeLink, static_cast<uint16_t>(m), ToBytes(link));
  }
}

}  // namespace

bool InsertMeasures(Document& document, uint16_t before, uint16_t count) {
  const int32_t last = MeasureCount(document);
  if (count == 0 || before < 1 || before > last + 1 || last + count > kKivMostMeasures) return false;
  const int32_t at = before;
  Renumbering r;
  r.measure = [=](int32_t m) -> std::optional<int32_t> { return m >= at ? m + count : m; };
  r.start = [=](int32_t m) { return m >= at ? m + count : m; };
  r.end = [=](int32_t e) { return e > at ? e + count : e; };
  r.last = [=](int32_t m) { return m >= at ? m + count : m; };
  // The new measures take the signature of the measure before them (of the first one at the start).
  const int16_t model = static_cast<int16_t>(last == 0 ? 0 : before > 1 ? before - 1 : 1);
  const auto neighbour = ReadRecord<EDTMeasureSpec2014>(document.Records(), tags::kMeasure, RecordKey{model, -1, 0});
  Renumber(document, r);
  DropPartSpacingFrom(document, before);
  EDTMeasureSpec2014 measure = DefaultMeasure(neighbour ? neighbour->beats : 4, neighbour ? neighbour->beatDuration : 1024);
  if (neighbour) {
    measure.key = neighbour->key;
    measure.flags12 = static_cast<uint16_t>(
        measure.flags12 | (neighbour->flags12 & (kMeasureCompositeBeats | kMeasureCompositeDuration)));
  }
  for (int32_t m = at; m < at + count; ++m)
    WriteRecord(document.Records(), tags::kMeasure, RecordKey{static_cast<int16_t>(m), -1, 0}, measure);
  LinkShapesCrossing(document, at, count);
  MoveSelection(document, r);
  EnsureFrameHolders(document);
  UpdateAllLayouts(document);
  return true;
}

void DropSmartShapes(Document& document, const std::vector<int32_t>& shapes) {
  RecordStore& records = document.Records();
  for (const int32_t shape : shapes) {
    for (const auto& [key, bytes] : records.Under(tags::kSmartShape, shape))
      records.Drop(tags::kSmartShape, key);
    for (const auto& [key, bytes] : records.Under(tags::kCentreShape, shape))
      records.Drop(tags::kCentreShape, key);
  }
  DropLinksAndMarks(document, shapes);
}

bool DeleteMeasures(Document& document, uint16_t first, uint16_t count) {
  const int32_t last = MeasureCount(document);
  if (count == 0 || first < 1 || first > last) return false;
  const int32_t d = first;
  const int32_t n = std::min<int32_t>(count, last - first + 1);
  if (n >= last) return false;
  Renumbering r;
  r.measure = [=](int32_t m) -> std::optional<int32_t> {
    if (m < d) return m;
    if (m >= d + n) return m - n;
    return std::nullopt;
  };
  r.start = [=](int32_t m) { return m < d ? m : m >= d + n ? m - n : d; };
  r.end = [=](int32_t e) { return e <= d ? e : e >= d + n ? e - n : d; };
  r.last = [=](int32_t m) { return m < d ? m : m >= d + n ? m - n : d - 1; };
  std::vector<uint32_t> deleted;
  for (const auto& [key, frame] : document.Frames().All())
    if (key.measure >= d && key.measure < d + n)
      for (const EXENTRY& entry : frame.entries) deleted.push_back(uint32_t{entry.entryNumber});
  DropEntryRecords(document, deleted);
  Renumber(document, r);
  MoveSelection(document, r);
  MendTiesInto(document, d);
  DropPartSpacingFrom(document, first);
  UpdateAllLayouts(document);
  return true;
}

}  // namespace standin
