/*
 * Works out from the document's records where a staff's measure and its entries are drawn, and
 * packs the results into metrics structures. PlaceOf comes first: it finds the measure's system,
 * position and scales, or nothing. Its MeasurePlace then feeds MeasureMetricsOf and, together with
 * one entry and its grace rank, DrawEntry, which computes in unscaled EVPU and applies the staff's
 * scale as it stores the results. OlderForm and NewerForm turn that drawing into one of two
 * layouts. No state is kept between calls, but the document's current part decides which part's
 * records are read.
 */
#include "standin/host/Metrics.h"

#include <algorithm>

#include "library/host/KivEntryRecords.h"
#include "standin/host/Layout.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/StaffPositions.h"
#include "standin/host/Staves.h"

namespace standin {
namespace {

constexpr int32_t kStepHeight = 12;  // EVPU per step of staff position
constexpr int32_t kArticulationGap = 24;

// The special-part-extraction staff list; 0 when there is none.
uint16_t PartExtractionList(const Document& document) {
  // The word is put together from bytes 6 and 7, low byte first, so a record shorter than 8 bytes
  // counts as no list.
  const Bytes* source = document.Records().Find(tags::kPartExtractionSource, RecordKey{-2, -1, 0});
  return source && source->size() >= 8 ? static_cast<uint16_t>((*source)[6] | (*source)[7] << 8) : 0;
}

// A value at a scale (ten-thousandths), rounded half away from zero.
int32_t Scaled(int32_t value, int32_t scale) {
  // The product is taken in 64 bits because a coordinate times a scale can pass 32. Half the
  // divisor is added away from zero before the truncating division: 125 at 7500 gives 942500 /
  // 10000 = 94, and -2 at 7500 gives -20000 / 10000 = -2.
  const int64_t product = int64_t{value} * scale;
  return static_cast<int32_t>((product >= 0 ? product + 5000 : product - 5000) / 10000);
}

EMetricsRect Scaled(const EMetricsRect& rect, int32_t scale) {
  return {Scaled(rect.left, scale), Scaled(rect.top, scale), Scaled(rect.right, scale),
          Scaled(rect.bottom, scale)};
}

// The custom stem of a direction: "USde" up, "lsde" down.
uint32_t CustomStemTag(bool up) {
  return up ? Tag("USde") : Tag("lsde");
}

bool StemUp(const EXENTRY& entry, int highest, int lowest, int reference) {
  // With one of these flags set, the entry's own stem flag decides and its pitches don't count.
  if (entry.flags & (kEntryStemFrozen | kEntryVoice2 | kEntryVoice2Launch)) return entry.flags & kEntryStemUp;
  // Comparing the sum with twice the reference avoids a halving that would lose half steps. With
  // the reference at -4, positions -7 and -2 give -9 < -8, so up; -6 and -2 give -8, a tie, so
  // down.
  return highest + lowest < 2 * reference;
}

// Whether the end of a smart shape at an entry is drawn above it: the slurs and curves of a fixed direction
// on their side (types 1, 9, 41 above; 0, 8, 40 below), every other shape away from the entry's stem.
bool ShapeEndAbove(int16_t type, bool stemUp) {
  switch (type) {
    case 1:
    case 9:
    case 41:
      return true;
    case 0:
    case 8:
    case 40:
      return false;
    default:
      return !stemUp;
  }
}

// The ends of the smart shapes attached to an entry (the shapes its marks name, whose start or end entry it
// is): 12 EVPU beyond the entry's highest point (above) or lowest (below), with the second point 24 EVPU
// further along the shape (to the right at its start, to the left at its end; up above, down below).
void AddShapeEnds(const Document& document, const EXENTRY& entry, int32_t x, int32_t top, int32_t bottom,
                  bool stemUp, std::vector<EMetricsAttachment>& points) {
  const int16_t part = document.CurrentPart();
  const RecordStore& records = document.Records();
  for (const auto& [key, mark] :
       records.Under(tags::kSmartShapeMark, static_cast<int32_t>(entry.entryNumber))) {
    const auto number = FromBytes<EDTSmartShapeEntMark>(*mark).shape;
    const auto shape = ReadRecord<EDTSmartShape>(records, tags::kSmartShape, RecordKey{number, -1, 0}, part);
    // A mark whose shape has no record, or whose shape isn't attached to entries, gives no point.
    if (!shape || !(shape->flags & (kShapeEntryAttached | kShapeEntryAttachedOther))) continue;
    const bool start = shape->start == entry.entryNumber;
    if (!start && shape->end != entry.entryNumber) continue;
    const bool above = ShapeEndAbove(shape->type, stemUp);
    // The point stays unscaled here; DrawEntry scales both its ends. A start at x 100 above a top
    // of 200 gives (100, 212) and the second point (124, 236).
    EMetricsAttachment point{};
    point.tag = tags::kSmartShape;
    point.number = number;
    point.x = x;
    point.y = above ? top + 12 : bottom - 12;
    point.x2 = start ? x + 24 : x - 24;
    point.y2 = above ? point.y + 24 : point.y - 24;
    points.push_back(point);
  }
}

}  // namespace

std::optional<MeasurePlace> PlaceOf(const Document& document, uint16_t staff, uint16_t measure) {
  const int16_t part = document.CurrentPart();
  const uint16_t number = SystemOfMeasure(document, measure, part);
  if (number == 0) return std::nullopt;
  const RecordStore& records = document.ViewRecords(part);
  auto system = ReadRecord<EDTStaffSystemSpec2005>(records, tags::kSystem, RecordKey{number, -1, 0});
  // endMeasure is the number after the system's last measure, so equal or reversed numbers mean an
  // empty system. Refusing it here also keeps the division by count below from dividing by zero.
  if (!system || system->endMeasure <= system->firstMeasure) return std::nullopt;
  // Staff 0 is replaced before the slot lookups, so the returned place names the staff in slot 1
  // and not 0.
  if (staff == 0) staff = SlotToInst(document, 1, number, part);
  const uint16_t slot = InstToSlot(document, staff, number, part);
  if (slot == 0) return std::nullopt;
  const uint16_t extraction = PartExtractionList(document);
  if (extraction != 0 && InstToSlot(document, staff, extraction, part) == 0) return std::nullopt;
  // Slots count from 1, the list's records from 0. Without a list record the staff sits at the
  // system's top; without an enduction, or with one of 0 percent, it keeps the system's size.
  auto entry = ReadRecord<EDTInstrumentUsed>(records, tags::kStaffList,
                                             RecordKey{number, -1, static_cast<int16_t>(slot - 1)});
  auto enduction = ReadRecord<EDTStaffEnduction>(records, tags::kStaffEnduction,
                                                 RecordKey{number, static_cast<int16_t>(staff), 0});
  const int32_t pageTop = LayoutRule::kPageHeight - LayoutRule::kMargin;
  const int32_t systemLeft = LayoutRule::kMargin + system->leftMargin;
  const int32_t systemWidth =
      LayoutRule::kPageWidth - 2 * LayoutRule::kMargin - system->leftMargin + system->rightMargin;
  const int32_t count = system->endMeasure - system->firstMeasure;
  MeasurePlace place{};
  place.staff = staff;
  place.measure = measure;
  place.system = number;
  // The division drops its remainder: a width of 1000 for measures 5 up to 8 gives three measures
  // of 333, and measure 7 starts 666 into the system. The minimum of 1 keeps the width positive
  // when the margins use up the system.
  place.width = std::max<int32_t>(systemWidth / count, 1);
  place.left = systemLeft + (measure - system->firstMeasure) * place.width;
  place.staffTop = pageTop + system->top + (entry ? entry->distance : 0);
  place.percent = system->percent;  // as the record says: a damaged one may say 0
  place.systemScale = place.percent * 100;
  // Two percentages multiplied are already ten-thousandths: a staff at 75 in a system at 80 gets
  // 6000.
  place.scale = place.percent * (enduction && enduction->percent ? enduction->percent : 100);
  return place;
}

// Copies the place over without applying the scales, which go along as fields of their own. Both
// left fields get the same edge.
EMeasureMetrics2014 MeasureMetricsOf(const MeasurePlace& place) {
  EMeasureMetrics2014 metrics{};
  metrics.lineFlags = place.system;  // the line the measure is drawn on
  metrics.viewReduction = 10000;
  metrics.width = static_cast<int16_t>(place.width);
  metrics.systemScale = place.systemScale;
  metrics.staffScale = place.scale;
  metrics.staffTop = place.staffTop;
  metrics.staffBottom = place.staffTop - LayoutRule::kStaffHeight;
  metrics.left = place.left;
  metrics.endAllowance = 24;
  metrics.measureLeft = place.left;
  return metrics;
}

std::vector<int> ShownNotes(const Document& document, uint16_t staff, const EXENTRY& entry) {
  // The count comes from the entry's record and bounds the indexes into its 12 notes, so it is
  // clamped first.
  const int count = std::clamp<int>(entry.noteCount, 0, 12);
  std::vector<int> notes;
  const auto voicing = ReadRecord<XEDTVoicingDef>(document.ViewRecords(document.CurrentPart()),
                                                  tags::kVoicing, RecordKey{staff, -1, 0});
  const int which = voicing && (voicing->flags & kVoicingOn) ? voicing->note : 0;
  if (which == 0) {
    for (int i = 0; i < count; ++i) notes.push_back(i);
  } else {
    // A positive choice counts from the first note, a negative one from the last: in a chord of 3,
    // 1 gives index 0 and -1 gives index 2. A choice beyond the chord, such as 4, shows no note,
    // and DrawEntry then returns nothing.
    const int index = which > 0 ? which - 1 : count + which;
    if (index >= 0 && index < count) notes.push_back(index);
  }
  return notes;
}

int GraceRank(const EXENTRY* entries, std::size_t count, std::size_t index) {
  int rank = 0;
  // Counts forwards to the end of the run, so two grace notes before a main note get ranks 2 and
  // 1. A null array or an index past the end gives 0.
  for (std::size_t i = index; entries && i < count && (entries[i].flags & kEntryGrace); ++i) ++rank;
  return rank;
}

// Finds the entry's x, then the y of each shown note, then heads and stem, and last the attachment
// points. The order matters: the stem needs the outer notes, and the points need the stem.
std::optional<EntryDrawing> DrawEntry(const Document& document, const MeasurePlace& place, uint16_t layer,
                                      const EXENTRY& entry, int graceRank) {
  EntryDrawing drawing{};
  EEntryMetricsHeader& header = drawing.header;
  header.staff = place.staff;
  header.measure = place.measure;
  header.layer = layer;
  header.entryNumber = entry.entryNumber;
  // A measure without a duration counts as 1 EDU, since the elapsed share below is divided by it.
  const int32_t duration = std::max<int32_t>(MeasureDuration(document, place.measure, place.staff), 1);
  // Room is kept for the indent and one notehead. In a measure 600 wide 528 is usable, so an entry
  // at 1024 of 4096 EDU stands 48 + 132 = 180 from the left edge.
  const int32_t usable =
      std::max<int32_t>(place.width - MetricsRule::kEntryIndent - MetricsRule::kHeadWidth, 0);
  const int32_t x = place.left + MetricsRule::kEntryIndent +
                    static_cast<int32_t>(int64_t{entry.elapsed} * usable / duration) + entry.positionAdjust -
                    MetricsRule::kGraceSpacing * graceRank;
  const bool note = (entry.flags & kEntryNote) && entry.noteCount > 0;
  const std::vector<int> shown = note ? ShownNotes(document, place.staff, entry) : std::vector<int>{};
  // A rest has no shown notes either, so only a note entry may be dropped for that.
  if (note && shown.empty()) return std::nullopt;
  const auto staffRecord =
      ReadRecord<EDTStaffSpec2014>(document.Records(), tags::kStaff, RecordKey{place.staff, -1, 0});
  const int reference = staffRecord ? staffRecord->reference : -4;
  int high = 0, low = 0, highest = 0, lowest = 0;
  // The vertical position of a note (or the rest) on the staff it is shown on.
  auto yOf = [&](int index, int* position) {
    *position = StaffPosition(document, place.staff, place.measure, layer, entry, index);
    int32_t top = place.staffTop;
    // A note shown on another staff hangs from that staff's top. If that staff isn't drawn for
    // this measure, the entry's own staff top is kept.
    const uint16_t shownOn = DisplayStaff(document, place.staff, entry, index);
    if (shownOn != place.staff)
      if (auto other = PlaceOf(document, shownOn, place.measure)) top = other->staffTop;
    return top + kStepHeight * *position;
  };
  if (!note) {
    int position = 0;
    high = low = yOf(0, &position);
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const int k = shown[i];
    const EXNOTE& n = entry.notes[k];
    int position = 0;
    const int32_t y = yOf(k, &position);
    // high and low follow the drawn y, which can span two staves, and bound the heads and stem;
    // highest and lowest follow staff positions and serve only the stem's direction. The first
    // note sets all four, since their initial 0 could lie outside the real range.
    if (i == 0 || y > high) high = y;
    if (i == 0 || y < low) low = y;
    if (i == 0 || position > highest) highest = position;
    if (i == 0 || position < lowest) lowest = position;
    ENoteMetrics2014& out = drawing.notes[i];
    out.y = y;
    out.x = Scaled(x, place.scale);
    out.width = static_cast<int16_t>(Scaled(MetricsRule::kHeadWidth, place.scale));
    out.accidental = n.alteration != 0 ? 1 : 0;
    out.noteId = n.noteId;
    out.height = static_cast<int16_t>(Scaled(24, place.scale));
    // Slots are filled without gaps, so this index leads back to the entry's own note: when only
    // the third note is shown, slot 0 holds 2.
    drawing.noteIndex[i] = static_cast<uint8_t>(k);
  }
  header.noteCount = static_cast<int16_t>(shown.size());
  EMetricsRect heads = {x, high + 12, x + MetricsRule::kHeadWidth, low - 12};
  // Starting from the heads' box lets the later maximum and minimum over heads and stem work
  // without a special case.
  EMetricsRect stem = heads;  // a rest or a whole note: no stem
  const bool stemUp = note && StemUp(entry, highest, lowest, reference);
  // A custom stem of the stem's direction without a shape: the host draws no stem.
  const Bytes* custom = document.Records().Find(CustomStemTag(stemUp),
                                                RecordKey{static_cast<int32_t>(entry.entryNumber), -1, 0});
  const bool hidden = custom && custom->size() >= 2 && (*custom)[0] == 0 && (*custom)[1] == 0;
  // 4096 EDU is a whole note. An up stem runs along the heads' right edge, a down stem along the
  // left, each reaching 84 past the outer note: a lone note at y 100 with its stem up reaches 184.
  if (note && entry.duration < 4096 && !hidden) {
    if (stemUp)
      stem = {x + MetricsRule::kHeadWidth - 2, high + MetricsRule::kStemLength, x + MetricsRule::kHeadWidth,
              low};
    else
      stem = {x, high, x + 2, low - MetricsRule::kStemLength};
  }
  int32_t above = std::max(heads.top, stem.top);
  // The increments must be consecutive, as the first missing one ends the loop. Above a stem top
  // of 184 the points lie at 208 and 232 before scaling.
  for (int16_t inci = 0;; ++inci) {
    const Bytes* articulation = document.Records().Find(
        tags::kArticulation, RecordKey{static_cast<int32_t>(entry.entryNumber), -1, inci});
    if (!articulation) break;
    const int16_t offset =
        articulation->size() >= 4 ? static_cast<int16_t>((*articulation)[2] | (*articulation)[3] << 8) : 0;
    above += kArticulationGap;
    EMetricsAttachment point{};
    point.tag = tags::kArticulation;
    point.number = static_cast<uint32_t>(inci);
    point.x = Scaled(x + offset, place.scale);
    point.y = Scaled(above, place.scale);
    drawing.attachments.push_back(point);
  }
  std::vector<EMetricsAttachment> ends;
  // The shape ends are measured from the heads and stem, not from the top of the articulation
  // stack. They get a list of their own because they come back unscaled, while the points already
  // in the drawing are scaled.
  AddShapeEnds(document, entry, x + MetricsRule::kHeadWidth / 2, std::max(heads.top, stem.top),
               std::min(heads.bottom, stem.bottom), stemUp, ends);
  for (EMetricsAttachment& end : ends) {
    end.x = Scaled(end.x, place.scale);
    end.y = Scaled(end.y, place.scale);
    end.x2 = Scaled(end.x2, place.scale);
    end.y2 = Scaled(end.y2, place.scale);
    drawing.attachments.push_back(end);
  }
  header.heads = Scaled(heads, place.scale);
  header.stem = Scaled(stem, place.scale);
  header.left = Scaled(x, place.scale);
  header.right = Scaled(x + MetricsRule::kHeadWidth, place.scale);
  return drawing;
}

EEntryMetrics OlderForm(const EntryDrawing& drawing) {
  EEntryMetrics metrics{};
  metrics.header = drawing.header;
  // This layout holds the same values in another field order, with y narrowed to 16 bits and
  // without the accidental mark or the note indexes.
  for (int i = 0; i < drawing.header.noteCount && i < 12; ++i) {
    const ENoteMetrics2014& n = drawing.notes[i];
    metrics.notes[i] = {n.noteId, static_cast<int16_t>(n.y), n.x, n.width, n.height};
  }
  return metrics;
}

EEntryMetrics2014 NewerForm(const EntryDrawing& drawing) {
  EEntryMetrics2014 metrics{};
  metrics.header = drawing.header;
  // All 12 slots are copied; those past the header's note count are zero, as DrawEntry starts from
  // a zeroed drawing.
  for (int i = 0; i < 12; ++i) {
    metrics.notes[i] = drawing.notes[i];
    metrics.noteIndex[i] = drawing.noteIndex[i];
  }
  return metrics;
}

}  // namespace standin
