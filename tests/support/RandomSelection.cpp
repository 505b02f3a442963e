#include "tests/support/RandomSelection.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/Selection.h"

namespace kivtest {
namespace {

// Where an entry that matters stands: its staff, measure and time.
struct Spot {
  int staff, measure;
  uint32_t at;
};

bool Ties(const EXENTRY& entry) {
  for (int i = 0; i < entry.noteCount && i < 12; ++i)
    if (entry.notes[i].flags & (kNoteTieStart | kNoteTieEnd)) return true;
  return false;
}

bool Matters(const EXENTRY& entry) {
  return (entry.flags & (kEntryGrace | kEntryVoice2 | kEntryVoice2Launch | kEntryTupletStart)) ||
         entry.noteCount >= 12 || (entry.flags2 & kEntry2SmartShapeMarks) ||
         (entry.actualDuration != 0 && entry.actualDuration != static_cast<uint32_t>(entry.duration)) ||
         Ties(entry);
}

std::vector<Spot> Spots(const standin::Document& document) {
  std::vector<Spot> spots;
  for (const auto& [key, frame] : document.Frames().All())
    for (const EXENTRY& entry : frame.entries)
      if (Matters(entry)) {
        const uint32_t at = entry.elapsed, lasts = entry.actualDuration;  // (the record is packed)
        spots.push_back({key.staff, key.measure, at});
        spots.push_back({key.staff, key.measure, at + std::max<uint32_t>(lasts, 1)});
      }
  // The ends of the smart shapes placed on the measures' time, and the place just past each.
  for (const standin::RecordKey& key : document.Records().Keys(standin::tags::kSmartShape)) {
    const standin::Bytes* bytes = document.Records().Find(standin::tags::kSmartShape, key);
    if (!bytes || bytes->size() < sizeof(EDTSmartShape)) continue;
    EDTSmartShape shape;
    std::copy(bytes->begin(), bytes->begin() + sizeof shape, reinterpret_cast<uint8_t*>(&shape));
    if (shape.flags & (kShapeEntryAttached | kShapeEntryAttachedOther)) continue;
    spots.push_back({shape.startStaff, shape.startMeasure, shape.start});
    spots.push_back({shape.startStaff, shape.startMeasure, shape.start + 1});
    spots.push_back({shape.endStaff, shape.endMeasure, shape.end});
    spots.push_back({shape.endStaff, shape.endMeasure, shape.end + 1});
  }
  return spots;
}

std::string Place(int staff, int measure, const std::string& position) {
  return std::to_string(staff) + ":" + std::to_string(measure) + "." + position;
}

}  // namespace

std::optional<EREGION> PickSelection(const standin::Document& document, const RandomScoreShape& shape,
                                     Choices& choices, std::string* text) {
  const unsigned kind = choices.Below(20);
  if (kind == 0) {
    *text = "none";
    return std::nullopt;
  }
  if (kind <= 2) {
    *text = "whole document";
    return standin::WholeDocumentRegion(document);
  }
  int firstStaff = choices.Between(1, shape.staves), lastStaff = choices.Between(1, shape.staves);
  int firstMeasure = choices.Between(1, shape.measures), lastMeasure = choices.Between(1, shape.measures);
  if (firstStaff > lastStaff) std::swap(firstStaff, lastStaff);
  if (firstMeasure > lastMeasure) std::swap(firstMeasure, lastMeasure);
  std::string start = "0", end = "end";
  if (kind >= 8 && kind < 12) {  // within measures, on the grid of sixteenths
    const int from = static_cast<int>(choices.Below(8)) * 256;
    const int to = static_cast<int>(choices.Below(8)) * 256 + (firstMeasure == lastMeasure ? from : 0);
    start = std::to_string(from);
    end = std::to_string(to);
  } else if (kind >= 12) {  // where the music is: an edge (or both) at an entry that matters
    const std::vector<Spot> spots = Spots(document);
    if (!spots.empty()) {
      const Spot& a = spots[choices.Below(static_cast<unsigned>(spots.size()))];
      const Spot& b = spots[choices.Below(static_cast<unsigned>(spots.size()))];
      const bool both = choices.Chance(50);
      firstStaff = std::min(a.staff, lastStaff);
      lastStaff = std::max(a.staff, lastStaff);
      if (both && (b.measure > a.measure || (b.measure == a.measure && b.at >= a.at))) {
        firstMeasure = a.measure;
        start = std::to_string(a.at);
        lastMeasure = b.measure;
        end = std::to_string(b.at);
        lastStaff = std::max(lastStaff, b.staff);
        firstStaff = std::min(firstStaff, b.staff);
      } else if (choices.Chance(50)) {
        firstMeasure = a.measure;
        start = std::to_string(a.at);
        lastMeasure = std::max(lastMeasure, a.measure);
      } else {
        lastMeasure = a.measure;
        end = std::to_string(a.at);
        firstMeasure = std::min(firstMeasure, a.measure);
        if (firstMeasure == lastMeasure) start = "0";
      }
    }
  }
  *text = Place(firstStaff, firstMeasure, start) + "-" + Place(lastStaff, lastMeasure, end);
  std::optional<EREGION> region = standin::ParseSelection(document, *text);
  // The music's places are in its staff's own time, the host's selections in the measure's: a place past the
  // measure's end (a staff measure longer than its measure) is the measure's end, as the host would select.
  if (region) {
    const auto within = [&document](int32_t position, uint16_t measure) {
      const int32_t duration = standin::MeasureDuration(document, measure, 0);
      return position != 0x7FFFFFFF && position > duration ? duration : position;
    };
    region->startPos = within(region->startPos, region->startMeas);
    region->endPos = within(region->endPos, region->endMeas);
  }
  if (region && kind == 7) {  // a click: the stretch of one place
    region->endSlot = region->startSlot;
    region->endMeas = region->startMeas;
    region->endPos = region->startPos;
    *text += " as one place";
  }
  if (region && kind == 6 &&
      region->startMeas == region->endMeas) {  // an empty stretch: its end at its start
    region->endPos = region->startPos;
    *text += " emptied";
  }
  return region;
}

}  // namespace kivtest
