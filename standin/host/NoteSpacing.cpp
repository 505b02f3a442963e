/*
 * Widths come from time here: for each measure of the region, the entry starts of the region's
 * staves are merged into one sorted map, each gap between neighbours becomes a width, and the
 * running sum is stored as beat chart elements and as the measure's width. The preferences are
 * read once and shared by every measure. Records are read and written as the current part sees
 * them, so the chart store and the saved measure must belong to the same part.
 */
#include "standin/host/NoteSpacing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "library/host/KivEnigmaRecords.h"
#include "library/host/KivFrameRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/Frames.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/PartSpacing.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Staves.h"

namespace standin {
namespace {

constexpr uint32_t kSpacingPrefs = Tag("QOfp");

// These defaults stand only when the document has no preference record; the zero reference width
// then makes every span 0 wide, so only grace notes take room.
struct SpacingPrefs {
  uint16_t minimumWidth = 0;
  int32_t referenceDuration = 1024;
  int32_t referenceWidth = 0;
  int32_t scaling = 10000;
  bool timeLinked = false;
  bool graceTakesNoSpace = false;
  bool spacesClefs = false;
};

// Copies instead of casting, so the offset needn't be aligned; a record too short for the field
// gives zero, not a read past its end.
template <typename T>
T Field(const Bytes& bytes, std::size_t offset) {
  T value{};
  if (bytes.size() >= offset + sizeof(T)) std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// In a stored record that is too short, the missing fields become 0 rather than the struct's
// defaults; SpanWidth copes with a zero duration or scaling.
SpacingPrefs ReadPrefs(const Document& document) {
  SpacingPrefs prefs;
  const Bytes* stored = document.Records().Find(kSpacingPrefs, RecordKey{0, -1, 0});
  if (!stored) return prefs;
  prefs.minimumWidth = Field<uint16_t>(*stored, 2);
  prefs.referenceDuration = Field<int32_t>(*stored, 12);
  prefs.referenceWidth = Field<int32_t>(*stored, 16);
  prefs.scaling = Field<int32_t>(*stored, 20);
  prefs.timeLinked = Field<uint16_t>(*stored, 24) != 0;
  prefs.graceTakesNoSpace = Field<uint16_t>(*stored, 32) == 1;
  prefs.spacesClefs = (Field<uint8_t>(*stored, 10) & kMusicSpacingClefs) != 0;
  return prefs;
}

// Each doubling of the span multiplies the width by the scale. With a reference of 1024 EDU at 100
// EVPU and scaling 15000, a span of 2048 gives 150 and one of 512 gives 67. The first test keeps
// log2 defined, and the clamp keeps the result within the chart's 16-bit fields.
int32_t SpanWidth(const SpacingPrefs& prefs, int32_t referenceDuration, int64_t span) {
  if (span <= 0 || referenceDuration <= 0) return 0;
  const double scale = std::max(prefs.scaling, int32_t{10000}) / 10000.0;
  const double width =
      prefs.referenceWidth * std::pow(scale, std::log2(static_cast<double>(span) / referenceDuration));
  return static_cast<int32_t>(std::lround(std::clamp(width, 0.0, 30000.0)));
}

// The start of every entry of a staff's measure (every layer), in the measure's own time, with the grace
// notes in front of it.
std::map<int64_t, int> StaffPositions(const Document& document, uint16_t staff, uint16_t measure) {
  std::map<int64_t, int> positions;
  const int64_t own = MeasureDuration(document, measure, 0);
  const int64_t staffDuration = MeasureDuration(document, measure, staff);
  for (uint16_t layer = 0; layer < 16; ++layer) {
    const Frame* frame = document.Frames().Find({staff, measure, layer});
    if (!frame) continue;
    for (const EXENTRY& entry : frame->entries) {
      int64_t start = entry.elapsed;
      // A staff with its own time signature is stretched to the measure's duration, rounded to the
      // nearest EDU, so that its beats line up with the other staves: in 4096 against a staff's
      // 3072, a start of 1024 becomes 1365.
      if (staffDuration > 0 && staffDuration != own)
        start = (own * start + staffDuration / 2) / staffDuration;
      // The lookup itself creates the position, with a count of 0, so ordinary entries are
      // recorded too.
      int& graces = positions[start];
      if (entry.flags & kEntryGrace) ++graces;
    }
  }
  return positions;
}

// The staves of the region's slots in the current view.
std::vector<uint16_t> RegionStaves(const Document& document, const EREGION& region) {
  std::vector<uint16_t> staves;
  // The test for 0 ends the loop when the 16-bit slot wraps after 65535; it also means that a
  // region starting at slot 0 yields no staves.
  for (uint16_t slot = region.startSlot; slot <= region.endSlot && slot != 0; ++slot) {
    const uint16_t staff = SlotToInst(document, slot, region.startList, document.CurrentPart());
    if (staff != 0) staves.push_back(staff);
  }
  return staves;
}

// Position -> the grace notes in front of it, for every entry of the region's staves in the measure.
std::map<int64_t, int> Positions(const Document& document, const EREGION& region, uint16_t measure) {
  std::map<int64_t, int> positions;
  // Counts add up across layers and staves: one grace note at the same position on each of two
  // staves makes 2, and so 24 EVPU.
  for (const uint16_t staff : RegionStaves(document, region))
    for (const auto& [start, graces] : StaffPositions(document, staff, measure)) positions[start] += graces;
  return positions;
}

// Each clef change inside the measure (an item after the first of the staff's clef list) moves onto the
// first entry of the staff at or after it; one after the last entry stays where it is.
void PlaceMidMeasureClefs(Document& document, const EREGION& region, uint16_t measure) {
  for (const uint16_t staff : RegionStaves(document, region)) {
    const auto holder = ReadRecord<EDTGfhold2004>(document.Records(), tags::kFrameHolder,
                                                  RecordKey{staff, static_cast<int16_t>(measure), 0});
    if (!holder || !(holder->flags & kGfholdClefList)) continue;
    const std::map<int64_t, int> starts = StaffPositions(document, staff, measure);
    // Changes are collected first and written after the walk, since the walk holds pointers into
    // the record store.
    std::vector<std::pair<RecordKey, EDTClefExtra>> moved;
    for (const auto& [key, bytes] : document.Records().Under(tags::kClefList, holder->clef)) {
      auto item = FromBytes<EDTClefExtra>(*bytes);
      // With entries at 0, 1024 and 2048, a clef at 1500 goes to 2048 and one at 2500 stays. Item
      // 0 is the clef the measure opens with and is left alone.
      const auto next = starts.lower_bound(item.position);
      if (key.inci == 0 || item.position <= 0 || next == starts.end() || next->first == item.position)
        continue;
      item.position = static_cast<int16_t>(next->first);
      moved.emplace_back(key, item);
    }
    for (const auto& [key, item] : moved) WriteRecord(document.Records(), tags::kClefList, key, item);
  }
}

void SpaceMeasure(Document& document, const EREGION& region, const SpacingPrefs& prefs, uint16_t measure) {
  const auto key = RecordKey{static_cast<int16_t>(measure), -1, 0};
  const Bytes* scoreRecord = document.Records().Find(tags::kMeasure, key);
  if (!scoreRecord) return;
  const int16_t part = document.CurrentPart();
  // The score's record only proves that the measure exists; the edits start from the measure as
  // the current part sees it.
  auto record = FromBytes<EDTMeasureSpec2014>(MeasureAsSeen(document, part, measure, *scoreRecord));
  const int64_t duration = MeasureDuration(document, measure, 0);
  const int32_t referenceDuration =
      prefs.timeLinked && record.beatDuration > 0 ? record.beatDuration : prefs.referenceDuration;

  std::map<int64_t, int> positions = Positions(document, region, measure);
  RecordStore& charts = ChartRecordsToWrite(document, part, measure);
  // The old chart must go completely, or a new chart with fewer elements would leave stale ones
  // behind it.
  while (charts.Remove(tags::kBeatChart, key)) {
  }
  // Both chart bits are cleared here because each of the two ways out below sets just its own.
  record.flags12 = static_cast<uint16_t>(record.flags12 & ~kMeasureBeatChartBits);
  if (prefs.spacesClefs) PlaceMidMeasureClefs(document, region, measure);
  if (positions.empty()) {
    // The whole-measure rest the host shows: as wide as a span of the whole measure.
    record.width = static_cast<uint16_t>(
        std::max<int32_t>(SpanWidth(prefs, referenceDuration, duration), prefs.minimumWidth));
    record.flags12 |= kMeasureNoBeatChart;
    SaveMeasureInPart(document, part, measure, ToBytes(record));
    return;
  }
  // Adds the measure's start if no entry begins there; an existing count of grace notes at 0 is
  // kept.
  positions.try_emplace(0, 0);
  std::vector<MyEDTBeatChartElement> elements;
  int32_t x = 0;
  // With 100 EVPU per 1024 EDU, scaling 15000, entries at 0 and 2048 in a 4096 measure and one
  // grace note before the second, the elements run 0 to 150 and 162 to 312.
  for (auto it = positions.begin(); it != positions.end(); ++it) {
    const auto next = std::next(it);
    // An entry starting past the measure's end gets a span of 0 instead of a negative one.
    const int64_t end = next == positions.end() ? std::max(duration, it->first) : next->first;
    if (!prefs.graceTakesNoSpace) x += kGraceNoteSpace * it->second;
    MyEDTBeatChartElement element{};
    element.position = static_cast<uint32_t>(it->first);
    element.startX = static_cast<int16_t>(x);
    x = std::min(x + SpanWidth(prefs, referenceDuration, end - it->first), int32_t{30000});
    element.endX = static_cast<int16_t>(x);
    element.ownX = it->first != 0 ? 1 : 0;
    elements.push_back(element);
  }
  // The header shares the element layout but holds the duration and the total width; it takes inci
  // 0, so the elements count from 1.
  MyEDTBeatChartElement header{};
  header.position = static_cast<uint32_t>(duration);
  header.startX = static_cast<int16_t>(x);
  header.endX = 1;
  WriteRecord(charts, tags::kBeatChart, key, header);
  int16_t inci = 1;
  for (const MyEDTBeatChartElement& element : elements)
    WriteRecord(charts, tags::kBeatChart, RecordKey{key.cmper1, -1, inci++}, element);
  // The minimum widens only the measure; the chart keeps its computed positions and sum.
  record.width = static_cast<uint16_t>(std::max<int32_t>(x, prefs.minimumWidth));
  record.flags12 |= kMeasureHasBeatChart;
  SaveMeasureInPart(document, part, measure, ToBytes(record));
}

}  // namespace

uint16_t ApplyNoteSpacing(Document& document, const EREGION& region) {
  // A region reaching past the last measure is cut to the document's end, not refused.
  const uint16_t last = std::min(region.endMeas, MeasureCount(document));
  if (region.startMeas < 1 || region.startMeas > last) return 0;
  const SpacingPrefs prefs = ReadPrefs(document);
  for (uint16_t measure = region.startMeas; measure <= last; ++measure)
    SpaceMeasure(document, region, prefs, measure);
  return 1;
}

}  // namespace standin
