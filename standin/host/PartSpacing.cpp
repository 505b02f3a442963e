/*
 * Decides, measure by measure, whether a view's width and beat chart come from the score's records
 * or from the part's view store. The part's copy of the measure record is the mark of ownership:
 * TakeOwnSpacing makes it together with copies of the chart, and the reads, the writes and the
 * chart walk test for it.
 */
#include "standin/host/PartSpacing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"

namespace standin {
namespace {

constexpr uint32_t kChart = Tag("CBto");
constexpr uint16_t kChartBits = 0x0007;  // of flag word 12

RecordKey MeasureKey(int32_t measure) {
  return RecordKey{measure, -1, 0};
}

// The part's own copy of a measure record with the score's record around its width and chart bits.
Bytes Overlay(const Bytes& score, const Bytes& own) {
  // Starting from the score's bytes keeps the record's length and any bytes beyond the struct.
  Bytes seen = score;
  const auto s = FromBytes<EDTMeasureSpec2014>(score);
  const auto o = FromBytes<EDTMeasureSpec2014>(own);
  EDTMeasureSpec2014 merged = s;
  merged.width = o.width;
  // Score flags 0x0105 and own flags 0x0002 give 0x0102.
  merged.flags12 = static_cast<uint16_t>((s.flags12 & ~kChartBits) | (o.flags12 & kChartBits));
  const Bytes bytes = ToBytes(merged);
  std::memcpy(seen.data(), bytes.data(), std::min(seen.size(), bytes.size()));
  return seen;
}

bool Before(const RecordKey& a, const RecordKey& b) {
  return a.cmper1 != b.cmper1 ? static_cast<int16_t>(a.cmper1) < static_cast<int16_t>(b.cmper1) : a.inci < b.inci;
}

}  // namespace

bool IsPartSpacingTag(uint32_t tag) {
  return tag == tags::kMeasure || tag == kChart;
}

bool PartOwnsSpacing(const Document& document, int16_t part, int32_t measure) {
  return part > 0 && document.ViewRecords(part).Find(tags::kMeasure, MeasureKey(measure)) != nullptr;
}

void TakeOwnSpacing(Document& document, int16_t part, int32_t measure) {
  // A measure already owned is left alone, or a later call would put the score's spacing over the
  // part's.
  if (part < 1 || PartOwnsSpacing(document, part, measure)) return;
  const Bytes* score = document.Records().Find(tags::kMeasure, MeasureKey(measure));
  if (score == nullptr) return;
  RecordStore& own = document.ViewRecords(part);
  // This copy is made even when the score has no chart records; the part then owns an empty chart.
  own.Put(tags::kMeasure, MeasureKey(measure), *score);
  for (const auto& [key, bytes] : document.Records().Under(kChart, measure)) own.Put(kChart, key, *bytes);
}

Bytes MeasureAsSeen(const Document& document, int16_t part, int32_t measure, const Bytes& scoreRecord) {
  if (part < 1) return scoreRecord;
  const Bytes* own = document.ViewRecords(part).Find(tags::kMeasure, MeasureKey(measure));
  return own ? Overlay(scoreRecord, *own) : scoreRecord;
}

void SaveMeasureInPart(Document& document, int16_t part, int32_t measure, const Bytes& record) {
  const Bytes* score = document.Records().Find(tags::kMeasure, MeasureKey(measure));
  if (part < 1 || score == nullptr) {
    document.Records().Put(tags::kMeasure, MeasureKey(measure), record);
    return;
  }
  // Ownership comes first: it ensures that the Find below has a record to answer.
  TakeOwnSpacing(document, part, measure);
  RecordStore& own = document.ViewRecords(part);
  // Overlay takes the spacing from its second argument. Here the record gives the spacing and the
  // part's copy the rest; for the score the record gives the rest and the old score record the
  // spacing.
  own.Put(tags::kMeasure, MeasureKey(measure), Overlay(*own.Find(tags::kMeasure, MeasureKey(measure)), record));
  // Everything but the part's own fields goes to the score.
  document.Records().Put(tags::kMeasure, MeasureKey(measure), Overlay(record, *score));
}

const RecordStore& ChartRecords(const Document& document, int16_t part, int32_t measure) {
  return PartOwnsSpacing(document, part, measure) ? document.ViewRecords(part) : document.Records();
}

RecordStore& ChartRecordsToWrite(Document& document, int16_t part, int32_t measure) {
  if (part < 1) return document.Records();
  TakeOwnSpacing(document, part, measure);
  // The part still owns nothing if the score lacks the measure, and the score's store is then
  // answered.
  return PartOwnsSpacing(document, part, measure) ? document.ViewRecords(part) : document.Records();
}

// Takes the nearest candidate from each store and answers the one that comes first in the walk's
// direction. The key stays as it was when the walk ends.
bool WalkChart(const Document& document, int16_t part, bool forward, RecordKey& key) {
  const RecordStore& score = document.Records();
  RecordKey fromScore = key;
  bool scoreFound = false;
  for (;;) {
    scoreFound = forward ? score.Next(kChart, fromScore) : score.Previous(kChart, fromScore);
    if (!scoreFound || !PartOwnsSpacing(document, part, fromScore.cmper1)) break;
    // If the part owns measure 5, a forward walk that lands on (5, 0) jumps to (5, 32767), and the
    // next step finds measure 6 or later.
    fromScore.inci = forward ? int16_t{32767} : int16_t{0};  // past the measure the part keeps
  }
  if (part < 1) {
    if (scoreFound) key = fromScore;
    return scoreFound;
  }
  RecordKey fromPart = key;
  const RecordStore& own = document.ViewRecords(part);
  const bool partFound = forward ? own.Next(kChart, fromPart) : own.Previous(kChart, fromPart);
  if (!scoreFound && !partFound) return false;
  // Going forward, score (7, 0) and part (5, 0) give (5, 0); going back, the same two give (7, 0).
  if (!partFound || (scoreFound && (forward ? Before(fromScore, fromPart) : Before(fromPart, fromScore))))
    key = fromScore;
  else
    key = fromPart;
  return true;
}

void DropPartSpacingFrom(Document& document, uint16_t first) {
  for (int16_t part : document.Parts()) {
    RecordStore& own = document.ViewRecords(part);
    // Keys answers a copy, so the loop may drop records. Drop leaves the later incis alone; with
    // Remove, inci 1 would become 0 and its listed key would miss it. Both tags must go, since a
    // measure record left behind would still hide the score's chart.
    for (uint32_t tag : {tags::kMeasure, kChart})
      for (const RecordKey& key : own.Keys(tag))
        if (static_cast<int16_t>(key.cmper1) >= static_cast<int16_t>(first)) own.Drop(tag, key);
  }
}

uint16_t PartMeasureWidth(const Document& document, int16_t part, uint16_t measure) {
  const Bytes* score = document.Records().Find(tags::kMeasure, MeasureKey(measure));
  if (score == nullptr) return 0;
  return FromBytes<EDTMeasureSpec2014>(MeasureAsSeen(document, part, measure, *score)).width;
}

void SetPartMeasureWidth(Document& document, int16_t part, uint16_t measure, uint16_t width) {
  const Bytes* score = document.Records().Find(tags::kMeasure, MeasureKey(measure));
  if (score == nullptr) return;
  auto record = FromBytes<EDTMeasureSpec2014>(MeasureAsSeen(document, part, measure, *score));
  record.width = width;
  Bytes bytes = *score;
  const Bytes written = ToBytes(record);
  std::memcpy(bytes.data(), written.data(), std::min(bytes.size(), written.size()));
  SaveMeasureInPart(document, part, measure, bytes);
}

}  // namespace standin
