/*
 * Adds random records to a document that already holds its music, staves and measures.
 * AddRandomRecords takes the numbers of staves and measures from the durations (outer index the
 * staff, inner the measure, both from 0, while the records count from 1) and runs one step after
 * another, each with a chance of adding nothing. Details and slurs find their entries through
 * LayerEntries and refer to them by entry number; the other steps place their records by staff,
 * measure or page. PutStaffKey can also be called by itself, on a staff whose record exists.
 */
#include "tests/support/RandomRecords.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivLayoutRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/Expressions.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/RecordTags.h"
#include "standin/host/Shapes.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/StaffStyles.h"
#include "standin/host/TextBuilders.h"

namespace kivtest {
namespace {

using standin::Bytes;
using standin::Tag;

// Bytes of a record: 16-bit words from offset 0, the rest zero.
Bytes Words(std::size_t size, std::initializer_list<uint16_t> words) {
  Bytes bytes(size, 0);
  std::size_t at = 0;
  for (const uint16_t word : words) {
    // Low byte first: a word of 80 becomes the bytes 80, 0. The size isn't checked against the
    // words, so it must be at least twice their count.
    bytes[at] = static_cast<uint8_t>(word);
    bytes[at + 1] = static_cast<uint8_t>(word >> 8);
    at += 2;
  }
  return bytes;
}

// An entry of the score's music where a detail may stand.
struct Place {
  // A key and an index rather than a pointer, as SetEntryFlag puts a frame's entries anew; the
  // index still holds afterwards because their order and count don't change.
  standin::FrameKey key;
  std::size_t index;
};

// The entries of a staff's layer in the order of the music (measure by measure), rests included.
std::vector<Place> LayerEntries(const standin::Document& document, uint16_t staff, uint16_t layer) {
  // Nothing is filtered out, grace notes and second-voice entries included, so the callers check
  // the flags or times they depend on. Layers count from 0, staves from 1.
  std::vector<Place> places;
  for (const auto& [key, frame] : document.Frames().All())
    if (key.staff == staff && key.layer == layer)
      for (std::size_t i = 0; i < frame.entries.size(); ++i) places.push_back({key, i});
  return places;
}

// The place must come from this document, as the lookup isn't checked. The reference points into
// the frame: take a copy where the entry is needed after a SetEntryFlag.
const EXENTRY& EntryAt(const standin::Document& document, const Place& place) {
  return document.Frames().Find(place.key)->entries[place.index];
}

void SetEntryFlag(standin::Document& document, const Place& place, uint32_t flag) {
  const standin::Frame* frame = document.Frames().Find(place.key);
  // Changes a copy and puts the whole frame back under its own number. The flag is added to those
  // already set, so an entry can carry several kinds of detail.
  std::vector<EXENTRY> entries = frame->entries;
  entries[place.index].flags |= flag;
  document.Frames().Put(place.key, std::move(entries), frame->number);
}

// A detail of an entry at the next inci of its tag, with the entry's flag set.
void PutDetail(standin::Document& document, const Place& place, uint32_t tag, const Bytes& bytes,
               uint32_t flag) {
  const uint32_t entry = EntryAt(document, place).entryNumber;
  // The count of records already there serves as the next inci: with incis 0 and 1 taken, the new
  // detail gets 2. This relies on the incis running from 0 without gaps.
  const auto inci = static_cast<int32_t>(document.Records().Under(tag, static_cast<int32_t>(entry)).size());
  standin::Records(document).Put(tag, {static_cast<int32_t>(entry), inci}, bytes);
  if (flag) SetEntryFlag(document, place, flag);
}

// Details on entries: articulations and lyric syllables on notes and rests, note and tie details naming a
// note of the entry.
void AddDetails(standin::Document& document, Choices& choices, int staves) {
  if (!choices.Chance(70)) return;
  // The definitions come before the details that use them: articulations 1 and 2 are the two
  // numbers drawn below, and the lyric text has the five syllables that the syllable counter is
  // limited to.
  standin::Records(document)
      .Put(Tag("XI\4O"), {1, 0},
           standin::ArticulationDefinition({.mainChar = 0xE4A0, .mainFont = 1, .placement = 4}))
      .Put(Tag("XI\4O"), {2, 0},
           standin::ArticulationDefinition({.mainChar = 0xE4C0, .mainFont = 1, .placement = 1}))
      .Put(Tag("evxt"), {1}, standin::TextUnits(u"la li lo lu le"));
  const bool lyrics = choices.Chance(50);
  for (int staff = 1; staff <= staves; ++staff)
    for (uint16_t layer = 0; layer < 2; ++layer) {
      const std::vector<Place> places = LayerEntries(document, static_cast<uint16_t>(staff), layer);
      // Starts again for each staff and layer, so every staff's first layer may sing the text from
      // its first syllable.
      uint16_t syllable = 1;
      for (const Place& place : places) {
        // A copy, not a reference: PutDetail may replace the frame's entries while the flags and
        // notes are still being read here.
        const EXENTRY entry = EntryAt(document, place);
        if (entry.flags & kEntryGrace ? choices.Chance(3) : choices.Chance(15))
          PutDetail(document, place, Tag("MIde"),
                    Words(14, {static_cast<uint16_t>(choices.Between(1, 2)), 0}), kEntryArticulations);
        const bool note = (entry.flags & kEntryNote) && entry.noteCount > 0;
        // The counter moves on only when a syllable is really placed, so the syllables used are
        // consecutive however many notes are passed over. After the fifth the rest of the layer
        // gets none.
        if (lyrics && note && layer == 0 && syllable <= 5 && choices.Chance(40))
          PutDetail(document, place, Tag("EvdS"), Words(20, {1, syllable++, 0}), kEntryLyrics);
        if (!note || !choices.Chance(10)) continue;
        // The detail names its note by the note's id, not by its position in the chord. The draw
        // needs at least one note, which the check for a note has made sure of.
        const uint16_t id = entry.notes[choices.Below(static_cast<unsigned>(entry.noteCount))].noteId;
        switch (choices.Below(3)) {
          case 0:
            PutDetail(document, place, Tag("hA\2E"), Words(20, {id, 80}), kEntryNoteAlterations);
            break;
          case 1:
            // This kind and the default one have different tags but share one entry flag.
            PutDetail(document, place, Tag("odde"), Words(10, {id, 9}), kEntryTieDotAlterations);
            break;
          default:
            PutDetail(document, place, Tag("sT\3E"), Words(30, {id, 5, 6}), kEntryTieDotAlterations);
        }
      }
    }
}

// Slurs attached to entries (with their marks), within a measure or over several, now and then one that
// ends on a grace note or starts on a tuplet's entry, as the places fall.
void AddEntrySlurs(standin::Document& document, Choices& choices, int staves) {
  for (unsigned count = choices.Below(4), i = 0; i < count; ++i) {
    const auto staff = static_cast<uint16_t>(choices.Between(1, staves));
    const uint16_t layer = choices.Chance(20) ? 1 : 0;
    const std::vector<Place> places = LayerEntries(document, staff, layer);
    if (places.size() < 2) continue;
    std::size_t first = choices.Below(static_cast<unsigned>(places.size()));
    // The end lies one to six entries after the start, cut off at the layer's last entry. If the
    // start is that last entry, both come out equal and the slur is dropped: with 5 places and
    // first 4, last is 4 too.
    std::size_t last = std::min(places.size() - 1, first + 1 + choices.Below(6));
    if (first == last) continue;
    // In a measure the entries stand in the order of the frame, a second voice back at its launching
    // entry's time: the shape's start must not come after its end.
    const uint32_t from = EntryAt(document, places[first]).elapsed,
                   to = EntryAt(document, places[last]).elapsed;
    // Times are compared only within one measure; over several, the order of the measures already
    // puts the start first. Equal times are dropped as well, such as a launching entry and the
    // second-voice entry that begins with it.
    if (places[first].key.measure == places[last].key.measure && to <= from) continue;
    EDTSmartShape shape{};
    shape.type = static_cast<int16_t>(choices.Chance(80) ? 0 : 1);
    shape.startStaff = shape.endStaff = static_cast<int16_t>(staff);
    shape.startMeasure = static_cast<int16_t>(places[first].key.measure);
    shape.endMeasure = static_cast<int16_t>(places[last].key.measure);
    // Start and end are entry numbers here, in keeping with the entry-attached flag set below.
    shape.start = EntryAt(document, places[first]).entryNumber;
    shape.end = EntryAt(document, places[last]).entryNumber;
    shape.flags = kShapeEntryAttached;
    standin::PutSmartShape(document, shape);
  }
}

Bytes Hairpin() {
  return standin::ShapeData({{1, 0, 0, 0}, {2, 0, 1, 1}}, {{12.5, 0, 0}, {-3, 0, 0}}, 3);
}

// Shape expressions (a definition of a hairpin shape) assigned on staves.
void AddShapeExpressions(standin::Document& document, Choices& choices,
                         const std::vector<std::vector<int>>& durations) {
  if (!choices.Chance(40)) return;
  // A category 1 that the document already has is kept as it is; one is made only where there is
  // none for the expression to belong to.
  if (!standin::RecordOf(document, standin::tags::kCategoryRaw, {1, 0}))
    standin::PutCategory(document, 1, {.type = 1, .name = u"Dynamics"});
  standin::PutShape(document, 1, Hairpin());
  // The links run from the assignment to shape expression 1, and from there to shape 1 and
  // category 1, so these numbers must change together.
  EDTShapeExpression2004 swell{};
  swell.shape = 1;
  swell.category = 1;
  swell.placement = 3;
  swell.flags = kShapeExpressionFlagged;
  standin::PutShapeExpression(document, 1, swell);
  const int staves = static_cast<int>(durations.size());
  const int measures = static_cast<int>(durations[0].size());
  for (unsigned count = choices.Between(1, 3), i = 0; i < count; ++i) {
    const int staff = choices.Between(1, staves);
    const int measure = choices.Between(1, measures);
    // A multiple of 512 inside the measure: a duration of 4096 gives 0 to 7 times 512, at most
    // 3584. A measure shorter than 512 would leave nothing to draw from.
    const int position =
        static_cast<int>(choices.Below(static_cast<unsigned>(durations[staff - 1][measure - 1] / 512))) * 512;
    standin::PutMeasureItem(document, Tag("YDOS"), static_cast<uint16_t>(measure),
                            standin::AssignmentRecord(
                                standin::Assignment(1, static_cast<int16_t>(staff), position, kAssignShape)));
  }
}

// One to three measure-number regions side by side, and numbers placed separately on staves of theirs.
void AddNumberRegions(standin::Document& document, Choices& choices, int staves, int measures) {
  if (!choices.Chance(50)) return;
  int first = choices.Between(1, measures);
  std::vector<std::pair<uint16_t, int>> regions;  // id, first measure
  for (int16_t number = 1; number <= 3 && first <= measures; ++number) {
    // The end is the measure after the region's last, hence measures + 1 as its upper limit. With
    // 8 measures, a region from 3 to 6 covers 3, 4 and 5, and the next starts at 6 or, leaving a
    // gap, at 7.
    const int end = choices.Between(first + 1, measures + 1);
    regions.emplace_back(
        standin::PutNumberRegion(document, number, static_cast<int16_t>(first), static_cast<int16_t>(end),
                                 static_cast<int16_t>(choices.Below(20))),
        first);
    first = end + static_cast<int>(choices.Below(2));
    if (!choices.Chance(50)) break;
  }
  for (unsigned count = choices.Below(3), i = 0; i < count && !regions.empty(); ++i) {
    // Uses the id that PutNumberRegion returned, not the number passed to it, and places the
    // number in the region's first measure.
    const auto& [id, from] = regions[choices.Below(static_cast<unsigned>(regions.size()))];
    standin::PutSeparateNumber(document, static_cast<uint16_t>(choices.Between(1, staves)),
                               static_cast<uint16_t>(from), id);
  }
}

// Page texts: a title on the first page, one on a page the score (and its part) may lack, a range of pages,
// each with a text block of its own; a linked part's own (hidden) version of one.
void AddPageTexts(standin::Document& document, Choices& choices) {
  if (!choices.Chance(50)) return;
  const std::vector<int16_t> parts = document.Parts();
  int16_t block = 40;
  // The next inci for each page, as texts on the same page must not share a key: pages 0, 2, 0 get
  // incis 0, 0, 1.
  std::map<int16_t, int16_t> incis;
  for (unsigned count = choices.Between(1, 3), i = 0; i < count; ++i) {
    ++block;
    standin::PutText(document, block, block,
                     i == 0 ? std::u16string(u"Title") : u"Page " + std::u16string(1, u'0' + i));
    EDTPageText record{};
    record.textBlock = static_cast<uint16_t>(block);
    record.x = 10;
    // Page 0 holds the texts with a range of pages of their own; 1 to 3 are texts on that single
    // page, whether or not the score has it.
    int16_t page = static_cast<int16_t>(choices.Below(4));
    if (page == 0) {
      record.firstPage = static_cast<uint16_t>(choices.Between(1, 2));
      // Either 0 or up to two pages past the first: a first page of 2 gives a last page of 2, 3 or
      // 4.
      record.lastPage = static_cast<int16_t>(choices.Chance(50) ? 0 : record.firstPage + choices.Below(3));
    } else {
      record.firstPage = static_cast<uint16_t>(page);
      record.lastPage = page;
    }
    const int16_t inci = incis[page]++;
    standin::WriteRecord(document.Records(), Tag("Tp\2O"), {page, -1, inci}, record);
    // The score's record is already written, so the hidden flag set here reaches only the part's
    // version. That version takes the same page and inci, which is what ties it to the score's
    // text.
    if (parts.size() > 1 && choices.Chance(40)) {
      record.flags |= kPageTextHidden;
      standin::Records(document)
          .InPart(parts.back())
          .Put(Tag("Tp\2O"), {page, inci}, standin::ToBytes(record));
    }
  }
}

// A staff style assigned over measures of a staff, in the score and in a part.
void AddStaffStyles(standin::Document& document, Choices& choices, int staves, int measures) {
  if (!choices.Chance(30)) return;
  standin::PutStaffStyle(document, 1, standin::StaffStyle(u"Slashes", 0x0001));
  const std::vector<int16_t> parts = document.Parts();
  for (unsigned count = choices.Between(1, 2), i = 0; i < count; ++i) {
    const int first = choices.Between(1, measures);
    // Drawn from first on, so the range never runs backwards; it may be a single measure. Two
    // assignments may overlap on one staff.
    const int last = choices.Between(first, measures);
    const int16_t part = parts.size() > 1 && choices.Chance(30) ? parts.back() : 0;
    standin::AssignStaffStyle(document, static_cast<uint16_t>(choices.Between(1, staves)), 1,
                              static_cast<int16_t>(first), 0, static_cast<int16_t>(last), 0x7FFFFFFF, part);
  }
}

}  // namespace

void PutStaffKey(standin::Document& document, uint16_t staff, uint16_t key) {
  standin::RecordStore& records = document.Records();
  auto staffRecord = *standin::ReadRecord<EDTStaffSpec2014>(records, standin::tags::kStaff,
                                                            {static_cast<int16_t>(staff), -1, 0});
  // The flag marks the staff as having a key of its own; the loop below then gives the key itself,
  // measure by measure.
  staffRecord.flags22 |= kStaffIndependentKey;
  standin::WriteRecord(records, standin::tags::kStaff, {static_cast<int16_t>(staff), -1, 0}, staffRecord);
  const int measures = records.LargestCmper1(standin::tags::kMeasure);
  for (int m = 1; m <= measures; ++m) {
    const standin::RecordKey at{static_cast<int16_t>(staff), static_cast<int16_t>(m), 0};
    auto own = standin::ReadRecord<EDTMeasureFloat2014>(records, standin::tags::kMeasureFloat, at);
    // A record the staff already has in this measure keeps everything but its key. A new one
    // starts from zero, so it takes its beats from the measure, which must exist for every number
    // up to the largest.
    EDTMeasureFloat2014 record = own ? *own : EDTMeasureFloat2014{};
    if (!own) {
      const auto measure = *standin::ReadRecord<EDTMeasureSpec2014>(records, standin::tags::kMeasure,
                                                                    {static_cast<int16_t>(m), -1, 0});
      record.beats = measure.beats;
      record.beatDuration = measure.beatDuration;
    }
    record.key = key;
    standin::WriteRecord(records, standin::tags::kMeasureFloat, at, record);
  }
}

void AddRandomRecords(standin::Document& document, Choices& choices,
                      const std::vector<std::vector<int>>& durations) {
  // At least one staff is needed, and the first staff's count of measures is taken for all of
  // them.
  const int staves = static_cast<int>(durations.size());
  const int measures = static_cast<int>(durations[0].size());
  AddDetails(document, choices, staves);
  AddEntrySlurs(document, choices, staves);
  AddShapeExpressions(document, choices, durations);
  AddNumberRegions(document, choices, staves, measures);
  AddPageTexts(document, choices);
  AddStaffStyles(document, choices, staves, measures);
  if (staves > 1 && choices.Chance(15)) {
    // The key is a signed byte in the low half of the word: -3 becomes 0x00FD. Without the step
    // through uint8_t the sign would fill the high byte too, giving 0xFFFD.
    const int sharps = choices.Between(-7, 7);
    PutStaffKey(document, static_cast<uint16_t>(choices.Between(1, staves)),
                static_cast<uint16_t>(static_cast<uint8_t>(static_cast<int8_t>(sharps))));
  }
}

}  // namespace kivtest
