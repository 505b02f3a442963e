/*
 * Collects the description of a score through chained setters and turns it into a document in one
 * go. The setters only store what they are given; Build then writes staves, names, parts,
 * measures, time signatures, key formats, music, attached items and layout, in that order. Later
 * steps read or change records that earlier ones wrote, so the steps can't be freely moved. Build
 * is const and leaves the stored lists alone, so one Score can build several documents. A bad
 * number of sharps throws in its setter, a bad staff number in Build.
 */
#include "standin/host/ScoreBuilder.h"

#include <stdexcept>

#include "standin/host/FrameHolders.h"
#include "standin/host/Layout.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicNotation.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Staves.h"

namespace standin {
namespace {

// The length of one beat, as a whole note's 4096 divided by the beat value: 4 gives 1024, 8 gives
// 512, 64 gives 64. A power of two shares no bit with the number below it, so the mask lets 8 (8 &
// 7 = 0) pass and refuses 6 (6 & 5 = 4).
uint16_t BeatDuration(int beatValue) {
  if (beatValue < 1 || beatValue > 64 || (beatValue & (beatValue - 1)) != 0)
    throw std::invalid_argument("a beat value is 1, 2, 4 ... 64");
  return static_cast<uint16_t>(4096 / beatValue);
}

// A key value: signed sharps in the low byte, major.
uint16_t KeyOf(int sharps) {
  if (sharps < -7 || sharps > 7) throw std::invalid_argument("a key has -7 to 7 sharps");
  // The step through uint8_t keeps the sign out of the high byte: -1 becomes 0x00FF, where a
  // direct conversion to uint16_t would give 0xFFFF. 2 sharps give 0x0002.
  return static_cast<uint16_t>(static_cast<uint8_t>(static_cast<int8_t>(sharps)));
}

}  // namespace

Score& Score::Staves(int count) {
  staves_ = count;
  return *this;
}
Score& Score::Measures(int count) {
  measures_ = count;
  return *this;
}
Score& Score::Time(int beats, int beatValue) {
  // Measure 0 marks a signature for the whole score; Build tests for it.
  times_.push_back({0, beats, beatValue});
  return *this;
}
Score& Score::Time(int measure, int beats, int beatValue) {
  times_.push_back({measure, beats, beatValue});
  return *this;
}
Score& Score::StaffTime(int staff, int measure, int beats, int beatValue) {
  staffTimes_.push_back({staff, measure, beats, beatValue});
  return *this;
}
Score& Score::CompositeTime(int measure, const std::string& signature) {
  composites_.push_back({measure, signature});
  return *this;
}
Score& Score::Key(int sharps) {
  keys_.push_back({1, KeyOf(sharps)});
  return *this;
}
Score& Score::Key(int fromMeasure, int sharps) {
  keys_.push_back({fromMeasure, KeyOf(sharps)});
  return *this;
}
Score& Score::KeyValue(int fromMeasure, uint16_t value) {
  keys_.push_back({fromMeasure, value});
  return *this;
}
Score& Score::KeyFormat(uint16_t id, uint16_t scaleSteps, std::vector<uint16_t> tonalCenters) {
  formats_.push_back({id, scaleSteps, std::move(tonalCenters)});
  return *this;
}
Score& Score::KeyScale(uint16_t id, uint16_t divisions, std::vector<uint16_t> positions, uint16_t tonalCenter) {
  scales_.push_back({id, divisions, std::move(positions), tonalCenter});
  return *this;
}
Score& Score::Item(uint32_t tag, int measure, std::vector<uint8_t> bytes, int staff) {
  items_.push_back({tag, measure, std::move(bytes), staff});
  return *this;
}
Score& Score::Music(int staff, int measure, const std::string& entries) {
  return Music(staff, measure, 1, entries);
}
Score& Score::Music(int staff, int measure, int layer, const std::string& entries) {
  music_.push_back({staff, measure, layer, entries});
  return *this;
}
Score& Score::Parts(std::vector<int16_t> parts) {
  // Parts given by number alone have no name, and the empty staff list and the 0 make Build use
  // the score's staves and leave the measures per system unset.
  for (int16_t part : parts) parts_.push_back({part, u"", {}, 0});
  return *this;
}
Score& Score::Part(int16_t part, std::u16string name, std::vector<uint16_t> staves, int measuresPerSystem) {
  parts_.push_back({part, std::move(name), std::move(staves), measuresPerSystem});
  return *this;
}
Score& Score::StaffName(int staff, std::u16string name) {
  staffNames_.emplace_back(staff, std::move(name));
  return *this;
}
Score& Score::SystemBreak(int measure) {
  systemBreaks_.push_back(measure);
  return *this;
}
Score& Score::NoLayout() {
  layout_ = false;
  return *this;
}
Score& Score::Path(std::u16string path) {
  path_ = std::move(path);
  return *this;
}

Document& Score::Build(Host& host) const {
  if (staves_ < 1 || staves_ > 999 || measures_ < 1 || measures_ > 9999)
    throw std::invalid_argument("a score has 1 to 999 staves and 1 to 9999 measures");
  for (int at : systemBreaks_)
    if (at < 1 || at > measures_) throw std::invalid_argument("a system break outside the score");
  Document& document = host.NewDocument(path_);
  RecordStore& records = document.Records();
  std::vector<uint16_t> order;
  // Staves are numbered from 1 without gaps, and staff list 0 gets them in that order. The same
  // order serves below for parts that name no staves of their own.
  for (int s = 1; s <= staves_; ++s) {
    WriteRecord(records, tags::kStaff, RecordKey{s, -1, 0}, DefaultStaff());
    order.push_back(static_cast<uint16_t>(s));
  }
  SetStaffList(document, 0, order);
  for (const auto& [staff, name] : staffNames_) {
    if (staff < 1 || staff > staves_) throw std::invalid_argument("a name of a staff the score doesn't have");
    NameStaff(document, static_cast<uint16_t>(staff), name);
  }
  for (const PartSpec& part : parts_) {
    for (uint16_t staff : part.staves)
      if (staff < 1 || staff > staves_) throw std::invalid_argument("a part shows a staff the score doesn't have");
    document.AddPart(part.id, part.name, part.staves.empty() ? order : part.staves);
    if (part.measuresPerSystem > 0) document.SetMeasuresPerSystem(part.id, part.measuresPerSystem);
  }
  for (int m = 1; m <= measures_; ++m) {
    EDTMeasureSpec2014 record = DefaultMeasure(4, 1024);
    // Signatures apply in the order of the calls, and the last that matches a measure wins.
    // Time(4, 4) followed by Time(3, 3, 4) gives measure 3 its 3/4; the other way round, the
    // general 4/4 overrides it. A measure that none matches keeps the default of 4 beats of 1024.
    for (const Signature& time : times_)
      if (time.measure == 0 || time.measure == m) {
        record.beats = static_cast<uint16_t>(time.beats);
        record.beatDuration = BeatDuration(time.beatValue);
      }
    // Here too the last matching call wins, not the nearest starting measure. Key(2) then Key(5,
    // -1) gives two sharps up to measure 4 and one flat from measure 5; in the reverse order
    // Key(2) covers the whole score.
    for (const Keyed& key : keys_)
      if (m >= key.fromMeasure) record.key = key.value;
    for (int at : systemBreaks_)
      if (at == m) record.flags20 |= kMeasureBeginsSystem;
    WriteRecord(records, tags::kMeasure, RecordKey{m, -1, 0}, record);
  }
  // Composite signatures come after the loop above, which writes whole measure records, and before
  // the staves' own times, which copy the composite flags from those records.
  for (const Composite& time : composites_) {
    if (time.measure < 1 || time.measure > measures_)
      throw std::invalid_argument("a composite time signature outside the score");
    PutCompositeTime(document, static_cast<uint16_t>(time.measure), time.signature);
  }
  for (const StaffSignature& time : staffTimes_) {
    if (time.staff < 1 || time.staff > staves_ || time.measure < 1 || time.measure > measures_)
      throw std::invalid_argument("a staff's own time signature outside the score");
    // The record is there to read, since the range check has passed and every staff was written
    // above. Reading it back and adding one flag keeps whatever else the staff record holds.
    auto staff = *ReadRecord<EDTStaffSpec2014>(records, tags::kStaff, RecordKey{time.staff, -1, 0});
    staff.flags22 |= kStaffIndependentTime;
    WriteRecord(records, tags::kStaff, RecordKey{time.staff, -1, 0}, staff);
    EDTMeasureFloat2014 own{};
    own.beats = static_cast<uint16_t>(time.beats);
    own.beatDuration = BeatDuration(time.beatValue);
    own.flags = kFloatIndependentTime;
    WriteRecord(records, tags::kMeasureFloat, RecordKey{time.staff, static_cast<int16_t>(time.measure), 0},
                own);
  }
  // A staff with a time signature of its own keeps one in every measure: the measure's where it has none
  // given.
  for (const StaffSignature& time : staffTimes_)
    for (int m = 1; m <= measures_; ++m) {
      const RecordKey key{time.staff, static_cast<int16_t>(m), 0};
      // Leaves the signatures given above untouched, and makes a staff that is listed several
      // times harmless, since its later rounds find each measure filled.
      if (records.Find(tags::kMeasureFloat, key)) continue;
      const auto measure = *ReadRecord<EDTMeasureSpec2014>(records, tags::kMeasure, RecordKey{m, -1, 0});
      EDTMeasureFloat2014 own{};
      own.beats = measure.beats;
      own.beatDuration = measure.beatDuration;
      // The composite flags travel with the beats and duration copied from the measure, so that
      // both records describe the same signature.
      own.flags = static_cast<uint16_t>(kFloatIndependentTime |
                                        (measure.flags12 & (kMeasureCompositeBeats | kMeasureCompositeDuration)));
      WriteRecord(records, tags::kMeasureFloat, key, own);
    }
  for (const Format& format : formats_) PutKeyFormat(document, format.id, format.scaleSteps, format.tonalCenters);
  for (const Scale& scale : scales_) PutKeyScale(document, scale.id, scale.divisions, scale.positions, scale.tonalCenter);
  EnsureFrameHolders(document);
  for (const Cell& cell : music_) {
    if (cell.staff < 1 || cell.staff > staves_ || cell.measure < 1 || cell.measure > measures_ ||
        cell.layer < 1 || cell.layer > host.MaxLayers())
      throw std::invalid_argument("music outside the score");
    // Layers count from 1 in a Score and from 0 in the frame key, so layer 2 is stored as 1. The
    // check above keeps layer 0 from wrapping to 65535 here.
    PutMusic(document,
             {static_cast<uint16_t>(cell.staff), static_cast<uint16_t>(cell.measure),
              static_cast<uint16_t>(cell.layer - 1)},
             cell.entries);
  }
  for (const Attached& item : items_) {
    // Staff 0 is allowed: it is the default of Item, for records that belong to a measure but to
    // no staff.
    if (item.staff < 0 || item.staff > staves_) throw std::invalid_argument("an item of a staff outside the score");
    PutMeasureItem(document, item.tag, static_cast<uint16_t>(item.measure), item.bytes,
                   static_cast<uint16_t>(item.staff));
  }
  // The layout comes last, when the staves, parts, system breaks and music it may depend on are in
  // place.
  if (layout_) UpdateAllLayouts(document);
  return document;
}

// Parses the text completely before touching the document, so text that doesn't parse leaves it as
// it was. The order after that matters: entries get their numbers, tuplet records are keyed by
// those numbers, the entries are retimed with the tuplet records already stored, and only then
// does the frame take the entries over.
void PutMusic(Document& document, FrameKey key, const std::string& entries, uint16_t frameNumber) {
  NotatedFrame frame;
  std::string error;
  if (!ParseMusic(entries, &frame, &error))
    throw std::invalid_argument("music \"" + entries + "\": " + error);
  // An entry number of 0 means that the text gave none; a number that it did give is kept.
  for (EXENTRY& entry : frame.entries)
    if (entry.entryNumber == 0) entry.entryNumber = document.Frames().NewEntryNumber();
  // A tuplet names its first entry by index in the frame, while its record is keyed by that
  // entry's number, which must therefore be assigned by now.
  for (const NotatedTuplet& tuplet : frame.tuplets)
    document.Records().Put(tags::kTuplet,
                           RecordKey{static_cast<int32_t>(frame.entries[tuplet.first].entryNumber), -1, 0},
                           TupletRecord(tuplet));
  Retime(document.Records(), frame.entries);
  document.Frames().Put(key, std::move(frame.entries), frameNumber);
}

}  // namespace standin
