/*
 * Writes a smart shape together with the records the host finds it by, and reads those back.
 * PutSmartShape checks the measures before it writes anything, then stores the shape first,
 * because its links, centre shapes and marks depend on the number that storing it settles.
 * SmartShapeLinks and SmartShapeMarks answer from the stored links and marks alone, without
 * reading the shape's own record.
 */
#include "standin/host/SmartShapes.h"

#include <stdexcept>

#include "library/host/KivMeasureRecords.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"

namespace standin {
namespace {

void MarkEntry(Document& document, int16_t staff, int16_t measure, uint32_t entry, uint16_t shape) {
  FrameKey key;
  std::size_t index = 0;
  const Frame* frame = document.Frames().FindEntry(static_cast<uint16_t>(staff),
                                                   static_cast<uint16_t>(measure), entry, &key, &index);
  if (frame == nullptr) throw std::invalid_argument("a smart shape's entry that isn't in its measure");
  // FindEntry gives a const frame, so the entries are copied, one is flagged, and the whole list
  // goes back under the same key and frame number.
  std::vector<EXENTRY> entries = frame->entries;
  entries[index].flags2 = static_cast<uint16_t>(entries[index].flags2 | 0x20);
  document.Frames().Put(key, std::move(entries), frame->number);
  EDTSmartShapeEntMark mark{};
  mark.shape = shape;
  RecordKey at{static_cast<int32_t>(entry), -1, -1};
  document.Records().Create(tags::kSmartShapeMark, at, ToBytes(mark));
}

}  // namespace

int16_t PutSmartShape(Document& document, const EDTSmartShape& shape,
                      const std::map<int16_t, EDTCenterShape>& centres, int16_t number) {
  RecordStore& records = document.Records();
  // The counter is 32 bits wide so that it can step past an end measure of 32767 and end the loop.
  for (int32_t m = shape.startMeasure; m <= shape.endMeasure; ++m)
    if (m < 1 || !records.Find(tags::kMeasure, {m, -1, 0}))
      throw std::invalid_argument("a smart shape in a measure the document doesn't have");
  RecordKey key{number, -1, 0};
  if (number == -1) {
    records.Create(tags::kSmartShape, key, ToBytes(shape));
  } else {
    records.Put(tags::kSmartShape, key, ToBytes(shape));
  }
  const auto id = static_cast<uint16_t>(key.cmper1);
  for (int32_t m = shape.startMeasure; m <= shape.endMeasure; ++m) {
    EDTSmartShapeMeas link{};
    link.shape = id;
    auto centre = centres.find(static_cast<int16_t>(m));
    if (centre != centres.end()) {
      // The -1 asks for the next centre number of this shape. Create writes it into the key, where
      // the link picks it up; a measure without a centre keeps 0.
      RecordKey at{key.cmper1, -1, 0};
      records.Create(tags::kCentreShape, at, ToBytes(centre->second));
      link.centerShape = static_cast<uint16_t>(at.cmper2);
    }
    PutMeasureItem(document, tags::kSmartShapeLink, static_cast<uint16_t>(m), ToBytes(link));
  }
  if (shape.flags & (kShapeEntryAttached | kShapeEntryAttachedOther)) {
    MarkEntry(document, shape.startStaff, shape.startMeasure, shape.start, id);
    // A shape that starts and ends on one entry gets a single mark.
    if (shape.end != shape.start) MarkEntry(document, shape.endStaff, shape.endMeasure, shape.end, id);
  }
  return static_cast<int16_t>(key.cmper1);
}

std::vector<std::pair<int16_t, uint16_t>> SmartShapeLinks(const Document& document, uint16_t shape) {
  std::vector<std::pair<int16_t, uint16_t>> links;
  const RecordStore& records = document.Records();
  // Links are keyed by measure, not by shape, so one shape's links are found by walking all of
  // them.
  for (const RecordKey& key : records.Keys(tags::kSmartShapeLink)) {
    auto link = ReadRecord<EDTSmartShapeMeas>(records, tags::kSmartShapeLink, key);
    if (link->shape == shape) links.emplace_back(static_cast<int16_t>(key.cmper1), link->centerShape);
  }
  return links;
}

std::vector<uint16_t> SmartShapeMarks(const Document& document, uint32_t entry, uint32_t tag) {
  std::vector<uint16_t> shapes;
  for (const auto& [key, bytes] : document.Records().Under(tag, static_cast<int32_t>(entry)))
    shapes.push_back(FromBytes<EDTSmartShapeEntMark>(*bytes).shape);
  return shapes;
}

}  // namespace standin
