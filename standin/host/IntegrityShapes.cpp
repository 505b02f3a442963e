// The integrity check's rules of smart shapes: their ends, measure links, centre shapes and entry marks.
#include <algorithm>
#include <map>
#include <set>

#include "library/host/KivEntryRecords.h"
#include "standin/host/IntegrityRules.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"

namespace standin::integrity {
namespace {

bool EntryAttached(const EDTSmartShape& shape) {
  return (shape.flags & (kShapeEntryAttached | kShapeEntryAttachedOther)) != 0;
}

// One end of a shape: its staff and measure exist, an entry (and the note attached) in them, or a position
// inside the measure. Answers the end's time in its measure (-1 when it has none).
int64_t CheckEnd(Check& check, const std::string& where, const char* end, const EDTSmartShape& shape,
                 int16_t staff, int16_t measure, uint32_t at, uint16_t attach, uint16_t number) {
  const std::string which = std::string("its ") + end;
  if (!check.StaffExists(staff)) {
    check.Add(where, which + " on staff " + std::to_string(staff) + ", which the document doesn't have");
    return -1;
  }
  if (!check.MeasureExists(measure)) {
    check.Add(where, which + " in measure " + std::to_string(measure) + ", which the document doesn't have");
    return -1;
  }
  if (!EntryAttached(shape)) {
    const int32_t duration = MeasureDuration(check.Doc(), static_cast<uint16_t>(measure), static_cast<uint16_t>(staff));
    if (static_cast<int64_t>(at) > duration) {
      check.Add(where, which + " at " + std::to_string(at) + " EDU, past the " + std::to_string(duration) +
                           " of measure " + std::to_string(measure));
      return -1;
    }
    return at;
  }
  EntryPlace place;
  const EXENTRY* entry = check.FindEntry(at, &place);
  if (!entry || place.frame.staff != staff || place.frame.measure != measure) {
    check.Add(where, which + " on entry " + std::to_string(at) + ", which staff " + std::to_string(staff) +
                         " measure " + std::to_string(measure) + " doesn't hold");
    return -1;
  }
  if (attach != 0 && !Check::HasNote(*entry, attach))
    check.Add(where, which + " on note " + std::to_string(attach) + ", which entry " + std::to_string(at) +
                         " doesn't hold");
  // The host keeps the mark of a shape on a lyric syllable under "xLde" (without the entry's mark bit), so
  // a mark of either tag marks the entry.
  bool marked = false;
  for (const uint32_t tag : {tags::kSmartShapeMark, Tag("xLde")})
    for (const auto& [key, bytes] : check.Doc().Records().Under(tag, static_cast<int32_t>(at)))
      marked = marked || FromBytes<EDTSmartShapeEntMark>(*bytes).shape == number;
  if (!marked) check.Add(where, which + " entry " + std::to_string(at) + " has no mark naming the shape");
  const std::vector<EXENTRY> timed = check.Timed(place.frame);
  return place.index < timed.size() ? int64_t{timed[place.index].elapsed} : -1;
}

void CheckShape(Check& check, const RecordKey& key, const EDTSmartShape& shape, int16_t part) {
  const std::string where = Check::Record(tags::kSmartShape, key, part);
  const auto number = static_cast<uint16_t>(key.cmper1);
  const int64_t start = CheckEnd(check, where, "start", shape, shape.startStaff, shape.startMeasure, shape.start,
                                 shape.startAttach, number);
  const int64_t end = CheckEnd(check, where, "end", shape, shape.endStaff, shape.endMeasure, shape.end,
                               shape.endAttach, number);
  if (shape.startMeasure > shape.endMeasure) {
    check.Add(where, "it ends in measure " + std::to_string(shape.endMeasure) + ", before it starts in measure " +
                         std::to_string(shape.startMeasure));
  } else if (shape.startMeasure == shape.endMeasure && start >= 0 && end >= 0 && start > end) {
    // Times of two staves are compared only where the staves' measures take the same time.
    const auto measure = static_cast<uint16_t>(shape.startMeasure);
    if (shape.startStaff == shape.endStaff ||
        MeasureDuration(check.Doc(), measure, static_cast<uint16_t>(shape.startStaff)) ==
            MeasureDuration(check.Doc(), measure, static_cast<uint16_t>(shape.endStaff)))
      check.Add(where, "it ends at " + std::to_string(end) + " EDU, before it starts at " + std::to_string(start));
  }
}

}  // namespace

void CheckSmartShapes(Check& check) {
  const Document& document = check.Doc();
  const RecordStore& records = document.Records();
  std::map<uint16_t, EDTSmartShape> shapes;
  for (const RecordKey& key : records.Keys(tags::kSmartShape)) {
    const auto shape = ReadRecord<EDTSmartShape>(records, tags::kSmartShape, key);
    shapes[static_cast<uint16_t>(key.cmper1)] = *shape;
    CheckShape(check, key, *shape, 0);
  }
  // The measures each shape crosses in some view: links are shared by the score and the parts, while a
  // part keeps its own version of a shape, which may reach further than the score's.
  std::map<uint16_t, std::pair<int32_t, int32_t>> spans;
  for (const auto& [number, shape] : shapes) spans[number] = {shape.startMeasure, shape.endMeasure};
  for (const auto& [part, versions] : records.Parts())
    for (const auto& [tagKey, bytes] : versions)
      if (tagKey.first == tags::kSmartShape) {
        const auto shape = FromBytes<EDTSmartShape>(bytes);
        CheckShape(check, tagKey.second, shape, part);
        auto span = spans.find(static_cast<uint16_t>(tagKey.second.cmper1));
        if (span == spans.end()) continue;
        span->second.first = std::min<int32_t>(span->second.first, shape.startMeasure);
        span->second.second = std::max<int32_t>(span->second.second, shape.endMeasure);
      }
  // Measure links: one in each measure a shape crosses, none elsewhere; the centre shapes they name.
  std::map<uint16_t, std::set<int32_t>> linked;              // shape -> measures
  std::set<std::pair<int32_t, int32_t>> namedCentres;          // shape, centre shape
  for (const RecordKey& key : records.Keys(tags::kSmartShapeLink)) {
    const std::string where = Check::Record(tags::kSmartShapeLink, key);
    const auto link = *ReadRecord<EDTSmartShapeMeas>(records, tags::kSmartShapeLink, key);
    auto shape = shapes.find(link.shape);
    if (shape == shapes.end()) {
      check.Add(where, "a link to smart shape " + std::to_string(link.shape) + ", which the document doesn't have");
      continue;
    }
    const auto& [first, last] = spans[link.shape];
    if (key.cmper1 < first || key.cmper1 > last)
      check.Add(where, "a link to smart shape " + std::to_string(link.shape) + ", which doesn't cross the measure");
    else if (!linked[link.shape].insert(key.cmper1).second)
      check.Add(where, "a second link to smart shape " + std::to_string(link.shape) + " in the measure");
    if (link.centerShape == 0) continue;
    namedCentres.emplace(link.shape, link.centerShape);
    if (!records.Find(tags::kCentreShape, RecordKey{link.shape, static_cast<int16_t>(link.centerShape), 0}))
      check.Add(where, "names centre shape " + std::to_string(link.centerShape) + ", which smart shape " +
                           std::to_string(link.shape) + " doesn't have");
    else if (key.cmper1 <= shape->second.startMeasure)
      check.Add(where, "a centre shape in the measure where the shape starts");
  }
  for (const auto& [number, shape] : shapes)
    for (int32_t m = shape.startMeasure; m <= shape.endMeasure && m - shape.startMeasure < 32768; ++m)
      if (check.MeasureExists(m) && !linked[number].count(m))
        check.Add(Check::Record(tags::kSmartShape, RecordKey{number, -1, 0}),
                  "no link in measure " + std::to_string(m) + ", which it crosses");
  for (const RecordKey& key : records.Keys(tags::kCentreShape)) {
    const std::string where = Check::Record(tags::kCentreShape, key);
    if (!shapes.count(static_cast<uint16_t>(key.cmper1)))
      check.Add(where, "a centre shape of smart shape " + std::to_string(key.cmper1) + ", which the document doesn't have");
    else if (!namedCentres.count({key.cmper1, key.cmper2}))
      check.Add(where, "a centre shape that no link names");
  }
  // Entry marks name shapes that are attached to their entry.
  for (const RecordKey& key : records.Keys(tags::kSmartShapeMark)) {
    const auto mark = *ReadRecord<EDTSmartShapeEntMark>(records, tags::kSmartShapeMark, key);
    auto shape = shapes.find(mark.shape);
    const auto entry = static_cast<uint32_t>(key.cmper1);
    if (shape == shapes.end())
      check.Add(Check::Record(tags::kSmartShapeMark, key),
                "a mark of smart shape " + std::to_string(mark.shape) + ", which the document doesn't have");
    else if (!EntryAttached(shape->second) || (shape->second.start != entry && shape->second.end != entry))
      check.Add(Check::Record(tags::kSmartShapeMark, key),
                "a mark of smart shape " + std::to_string(mark.shape) + ", which isn't attached to the entry");
  }
}

}  // namespace standin::integrity
