#include "standin/host/Metrics.h"

#include <algorithm>

#include "standin/host/Layout.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Staves.h"

namespace standin {
namespace {

constexpr int16_t kMiddleLine = 6;  // the displacement of the middle line (B above middle C)

// The special-part-extraction staff list; 0 when there is none.
uint16_t PartExtractionList(const Document& document) {
  const Bytes* source = document.Records().Find(tags::kPartExtractionSource, RecordKey{-2, -1, 0});
  return source && source->size() >= 8 ? static_cast<uint16_t>((*source)[6] | (*source)[7] << 8) : 0;
}

bool StemUp(const EXENTRY& entry) {
  if (entry.flags & (kEntryStemFrozen | kEntryVoice2 | kEntryVoice2Launch)) return entry.flags & kEntryStemUp;
  const int count = std::clamp<int>(entry.noteCount, 1, 12);
  return entry.notes[0].displacement + entry.notes[count - 1].displacement < 2 * kMiddleLine;
}

}  // namespace

std::optional<MeasurePlace> PlaceOf(const Document& document, uint16_t staff, uint16_t measure) {
  const int16_t part = document.CurrentPart();
  const uint16_t number = SystemOfMeasure(document, measure, part);
  if (number == 0) return std::nullopt;
  const RecordStore& records = document.ViewRecords(part);
  auto system = ReadRecord<EDTStaffSystemSpec2005>(records, tags::kSystem, RecordKey{number, -1, 0});
  if (!system || system->endMeasure <= system->firstMeasure) return std::nullopt;
  if (staff == 0) staff = SlotToInst(document, 1, number, part);
  const uint16_t slot = InstToSlot(document, staff, number, part);
  if (slot == 0) return std::nullopt;
  const uint16_t extraction = PartExtractionList(document);
  if (extraction != 0 && InstToSlot(document, staff, extraction, part) == 0) return std::nullopt;
  auto entry = ReadRecord<EDTInstrumentUsed>(records, tags::kStaffList,
                                             RecordKey{number, -1, static_cast<int16_t>(slot - 1)});
  const int32_t pageTop = LayoutRule::kPageHeight - LayoutRule::kMargin;
  const int32_t systemLeft = LayoutRule::kMargin + system->leftMargin;
  const int32_t systemWidth =
      LayoutRule::kPageWidth - 2 * LayoutRule::kMargin - system->leftMargin + system->rightMargin;
  const int32_t count = system->endMeasure - system->firstMeasure;
  MeasurePlace place{};
  place.staff = staff;
  place.measure = measure;
  place.system = number;
  place.width = std::max<int32_t>(systemWidth / count, 1);
  place.left = systemLeft + (measure - system->firstMeasure) * place.width;
  place.staffTop = pageTop + system->top + (entry ? entry->distance : 0);
  place.percent = system->percent ? system->percent : 100;
  return place;
}

EMeasureMetrics2014 MeasureMetricsOf(const MeasurePlace& place) {
  EMeasureMetrics2014 metrics{};
  metrics.lineFlags = 1;
  metrics.viewReduction = 10000;
  metrics.width = static_cast<int16_t>(place.width);
  metrics.systemScale = place.percent * 100;
  metrics.staffScale = 10000;
  metrics.staffTop = place.staffTop;
  metrics.staffBottom = place.staffTop - LayoutRule::kStaffHeight;
  metrics.left = place.left;
  metrics.endAllowance = 24;
  metrics.measureLeft = place.left;
  return metrics;
}

EntryDrawing DrawEntry(const Document& document, const MeasurePlace& place, uint16_t layer,
                       const EXENTRY& entry) {
  EntryDrawing drawing{};
  EEntryMetricsHeader& header = drawing.header;
  header.staff = place.staff;
  header.measure = place.measure;
  header.layer = layer;
  header.entryNumber = entry.entryNumber;
  const int32_t duration = std::max<int32_t>(MeasureDuration(document, place.measure, place.staff), 1);
  const int32_t usable =
      std::max<int32_t>(place.width - MetricsRule::kEntryIndent - MetricsRule::kHeadWidth, 0);
  const int32_t x = place.left + MetricsRule::kEntryIndent +
                    static_cast<int32_t>(int64_t{entry.elapsed} * usable / duration);
  const int32_t bottomLine = place.staffTop - LayoutRule::kStaffHeight;
  const bool note = entry.flags & kEntryNote;
  const int count = note ? std::clamp<int>(entry.noteCount, 0, 12) : 0;
  int32_t high = bottomLine + 48, low = bottomLine + 48;  // a rest: the middle line
  for (int i = 0; i < count; ++i) {
    const EXNOTE& n = entry.notes[i];
    const int32_t y = bottomLine - 24 + 12 * n.displacement;
    if (i == 0 || y > high) high = y;
    if (i == 0 || y < low) low = y;
    drawing.notes[i] = {0, y, static_cast<int16_t>(MetricsRule::kHeadWidth), 24, n.noteId, {}};
  }
  header.noteCount = static_cast<int16_t>(count);
  header.heads = {x, high + 12, x + MetricsRule::kHeadWidth, low - 12};
  header.stem = header.heads;  // a rest or a whole note: no stem
  if (note && count > 0 && entry.duration < 4096) {
    if (StemUp(entry))
      header.stem = {x + MetricsRule::kHeadWidth - 2, high + MetricsRule::kStemLength,
                     x + MetricsRule::kHeadWidth, low};
    else
      header.stem = {x, high, x + 2, low - MetricsRule::kStemLength};
  }
  header.left = x;
  header.right = x + MetricsRule::kHeadWidth;
  return drawing;
}

EEntryMetrics OlderForm(const EntryDrawing& drawing) {
  EEntryMetrics metrics{};
  metrics.header = drawing.header;
  for (int i = 0; i < 12; ++i) {
    const ENoteMetrics2014& n = drawing.notes[i];
    metrics.notes[i] = {n.noteId, static_cast<int16_t>(n.y), n.x, n.width, n.height};
  }
  return metrics;
}

EEntryMetrics2014 NewerForm(const EntryDrawing& drawing) {
  EEntryMetrics2014 metrics{};
  metrics.header = drawing.header;
  for (int i = 0; i < 12; ++i) {
    metrics.notes[i] = drawing.notes[i];
    metrics.noteIndex[i] = static_cast<uint8_t>(i < drawing.header.noteCount ? i : 0);
  }
  return metrics;
}

}  // namespace standin
