/*
 * Writes and reads back the records that set a measure's horizontal spacing, and its multimeasure
 * rests. The writers first fetch the measure record, which throws for a measure that doesn't
 * exist, so nothing has changed by then. Spacing and chart bits are changed in a copy of that
 * record, which takes effect only when it is put back. The two text functions turn stored charts
 * and rests into short strings that are easy to compare.
 */
#include "standin/host/MeasureSpacing.h"

#include <stdexcept>

#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"

namespace standin {
namespace {

// Returns a copy: a change reaches the document only through PutMeasureRecord. Measure 0 is
// refused even if a record is found under that number.
EDTMeasureSpec2014 MeasureRecord(const Document& document, uint16_t measure) {
  auto record = ReadRecord<EDTMeasureSpec2014>(document.Records(), tags::kMeasure,
                                               RecordKey{static_cast<int16_t>(measure), -1, 0});
  if (!record || measure < 1) throw std::invalid_argument("a measure the document doesn't have");
  return *record;
}

void PutMeasureRecord(Document& document, uint16_t measure, const EDTMeasureSpec2014& record) {
  WriteRecord(document.Records(), tags::kMeasure, RecordKey{static_cast<int16_t>(measure), -1, 0}, record);
}

}  // namespace

void SetMeasureSpacing(Document& document, uint16_t measure, uint16_t width, int16_t front, int16_t back) {
  EDTMeasureSpec2014 record = MeasureRecord(document, measure);
  record.width = width;
  record.frontSpace = front;
  record.backSpace = back;
  PutMeasureRecord(document, measure, record);
}

void PutBeatChart(Document& document, uint16_t measure, int16_t width, const std::vector<ChartElement>& elements,
                  uint16_t format) {
  EDTMeasureSpec2014 record = MeasureRecord(document, measure);
  RecordStore& records = document.Records();
  const auto cmper = static_cast<int16_t>(measure);
  // Later elements move one inci down when one is removed, so removing inci 0 until nothing is
  // left clears the whole old chart. Without this, a shorter new chart would keep the tail of a
  // longer old one.
  while (records.Remove(tags::kBeatChart, RecordKey{cmper, -1, 0})) {
  }
  // The header has the layout of an element but uses its fields differently: position holds the
  // measure's duration, startX the total width and endX the format. Staff 0 asks for the measure's
  // own time signature, not that of a staff.
  MyEDTBeatChartElement header{};
  header.position = static_cast<uint32_t>(MeasureDuration(document, measure, 0));
  header.startX = width;
  header.endX = static_cast<int16_t>(format);
  WriteRecord(records, tags::kBeatChart, RecordKey{cmper, -1, 0}, header);
  // Elements start at inci 1, behind the header, and are stored in the order given, so the caller
  // passes them sorted by position.
  int16_t inci = 1;
  for (const ChartElement& e : elements) {
    MyEDTBeatChartElement element{};
    element.position = e.position;
    element.startX = e.startX;
    element.endX = e.endX;
    element.ownX = e.ownX != 0xFFFF ? e.ownX : e.position != 0 ? 1 : 0;
    WriteRecord(records, tags::kBeatChart, RecordKey{cmper, -1, inci++}, element);
  }
  // The whole three-bit field is cleared before the new value goes in; setting it on top of the
  // old bits would mix the two states.
  record.flags12 = static_cast<uint16_t>((record.flags12 & ~kMeasureBeatChartBits) | kMeasureHasBeatChart);
  PutMeasureRecord(document, measure, record);
}

std::string BeatChartText(const Document& document, uint16_t measure) {
  std::string text;
  for (const auto& [key, bytes] : document.Records().Under(tags::kBeatChart, static_cast<int16_t>(measure))) {
    const auto element = FromBytes<MyEDTBeatChartElement>(*bytes);
    // Inci 0 is the header, so its two x fields are printed as width and format instead of a span.
    if (key.inci == 0) {
      text += "w" + std::to_string(element.startX) + " f" + std::to_string(element.endX) + ":";
      continue;
    }
    text += " " + std::to_string(element.position) + "[" + std::to_string(element.startX) + "-" +
            std::to_string(element.endX) + "]";
  }
  return text;
}

void PutMultimeasureRest(Document& document, uint16_t first, uint16_t end, int16_t threshold) {
  // Called only for its exception when the first measure doesn't exist; the record itself isn't
  // needed.
  MeasureRecord(document, first);
  EDTMultimeasureRest rest{};
  rest.endMeasure = end;
  rest.threshold = threshold;
  WriteRecord(document.Records(), tags::kMultimeasureRest, RecordKey{static_cast<int16_t>(first), -1, 0}, rest);
}

std::string MultimeasureRests(const Document& document) {
  std::string text;
  for (const RecordKey& key : document.Records().Keys(tags::kMultimeasureRest)) {
    const auto rest = ReadRecord<EDTMultimeasureRest>(document.Records(), tags::kMultimeasureRest, key);
    if (!text.empty()) text += " ";
    // The stored end is the measure after the rest, so a rest keyed by 3 with an end of 5 prints
    // as "3-4".
    text += std::to_string(key.cmper1) + "-" + std::to_string(int32_t{rest->endMeasure} - 1);
  }
  return text;
}

}  // namespace standin
