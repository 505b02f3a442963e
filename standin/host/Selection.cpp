/*
 * Converts between regions of a document and their text form, and uses that conversion to judge
 * whether a region still fits. ParseSelection splits the text at the dash, has ParsePoint read
 * each half, then checks both points against the document's staves, measures and durations.
 * SelectionFits writes a region with SelectionText and parses it again, so the rules for a valid
 * selection stand in one place. Text names staves by number, while a region holds slots, which are
 * positions in a staff list.
 */
#include "standin/host/Selection.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "standin/host/Measures.h"
#include "standin/host/Staves.h"

namespace standin {
namespace {

constexpr int32_t kToTheEnd = 0x7FFFFFFF;

// A staff or measure number at `start`, read as strtoul reads it; one beyond what an unsigned holds (or
// negated) is none, rather than the number it wraps to.
bool ParseCount(const char* start, char** end, unsigned* number) {
  // strtoul sets errno on overflow but doesn't clear it on success, so an old ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  const unsigned long value = std::strtoul(start, end, 10);
  if (errno == ERANGE || value > std::numeric_limits<unsigned>::max()) return false;
  *number = static_cast<unsigned>(value);
  return true;
}

// "staff:measure.position" (position a number or "end").
bool ParsePoint(const std::string& text, unsigned* staff, unsigned* measure, int32_t* position) {
  const std::size_t colon = text.find(':');
  // The search starts at the colon, so a dot before it is not taken for the one that ends the
  // measure number.
  const std::size_t dot = text.find('.', colon == std::string::npos ? 0 : colon);
  if (colon == std::string::npos || dot == std::string::npos) return false;
  char* end = nullptr;
  // The number must end exactly at the separator, which refuses "1x:2.0". An empty number reads as
  // 0; for a measure, the range check in ParseSelection refuses it.
  if (!ParseCount(text.c_str(), &end, staff) || end != text.c_str() + colon) return false;
  if (!ParseCount(text.c_str() + colon + 1, &end, measure) || end != text.c_str() + dot) return false;
  const std::string rest = text.substr(dot + 1);
  if (rest == "end") {
    *position = kToTheEnd;
    return true;
  }
  const long value = std::strtol(rest.c_str(), &end, 10);
  // Empty text needs its own test, because strtol returns 0 for it and stops at the terminator
  // just as after a good number. The largest value allowed, 2147483647, equals kToTheEnd and so
  // means the same as "end".
  if (rest.empty() || *end != 0 || value < 0 || value > kToTheEnd) return false;
  *position = static_cast<int32_t>(value);
  return true;
}

}  // namespace

EREGION WholeDocumentRegion(const Document& document) {
  EREGION region{};
  // The list the window shows (a staff set that has staves), else the document's own order.
  const uint16_t shown = document.ShownStaffList();
  const std::size_t shownStaves = shown != 0 ? StaffList(document, shown, document.CurrentPart()).size() : 0;
  // A shown list without staves falls back to list 0, so that the region doesn't come out empty
  // because of an empty staff set.
  const uint16_t list = shownStaves > 0 ? shown : 0;
  region.startList = region.endList = list;
  region.startSlot = 1;
  region.startMeas = 1;
  region.startPos = 0;
  // Slots count from 1, so the number of staves is also the last slot. The size is that of the
  // list in the current part.
  region.endSlot = static_cast<uint16_t>(StaffList(document, list, document.CurrentPart()).size());
  region.endMeas = MeasureCount(document);
  region.endPos = kToTheEnd;
  return region;
}

std::optional<EREGION> ParseSelection(const Document& document, const std::string& text, std::string* error) {
  // Gives every refusal the same form: the reason is stored only if the caller passed a place for
  // it.
  auto refused = [error](const std::string& why) -> std::optional<EREGION> {
    if (error) *error = why;
    return std::nullopt;
  };
  const std::size_t dash = text.find('-');
  unsigned staves[2], measures[2];
  int32_t positions[2];
  if (dash == std::string::npos ||
      !ParsePoint(text.substr(0, dash), &staves[0], &measures[0], &positions[0]) ||
      !ParsePoint(text.substr(dash + 1), &staves[1], &measures[1], &positions[1]))
    return refused(
        "a selection is staff:measure.position-staff:measure.position (a position a number or "
        "\"end\"), as 1:1.0-2:3.end");
  // Both list numbers stay 0 from this initialization, matching the list in which the staves are
  // looked up below.
  EREGION region{};
  for (int end = 0; end < 2; ++end) {
    // A number above 0xFFFF is refused before the cast, which would turn staff 65537 into staff 1.
    const uint16_t slot =
        staves[end] > 0xFFFF ? 0 : InstToSlot(document, static_cast<uint16_t>(staves[end]), 0);
    if (slot == 0) return refused("the document has no staff " + std::to_string(staves[end]));
    if (measures[end] < 1 || measures[end] > MeasureCount(document))
      return refused("the document has no measure " + std::to_string(measures[end]) + " (it has 1 to " +
                     std::to_string(MeasureCount(document)) + ")");
    (end == 0 ? region.startSlot : region.endSlot) = slot;
    // A position is within its measure on its staff (the staff's own time where it has one): from its start
    // to its end, which "end" names too.
    const int32_t duration =
        MeasureDuration(document, static_cast<uint16_t>(measures[end]), static_cast<uint16_t>(staves[end]));
    // The end itself is a valid position: in a measure 4096 long, 4096 passes and 4097 is refused.
    if (positions[end] != kToTheEnd && positions[end] > duration)
      return refused("position " + std::to_string(positions[end]) + " is past the end of measure " +
                     std::to_string(measures[end]) + " on staff " + std::to_string(staves[end]) +
                     ": a position takes 0 to " + std::to_string(duration) +
                     " (EDU from the measure's start) or \"end\"");
  }
  region.startMeas = static_cast<uint16_t>(measures[0]);
  region.startPos = positions[0];
  region.endMeas = static_cast<uint16_t>(measures[1]);
  region.endPos = positions[1];
  // Slots are compared, not staff numbers, so a selection from staff 3 to staff 1 is valid where
  // staff 3 stands above staff 1 in the score.
  if (region.startSlot > region.endSlot)
    return refused("the selection is reversed: its first staff comes after its last in the score");
  // Equal start and end pass, as an empty selection. "end" compares as the largest position, so
  // within one measure it can't be followed by a number, not even the measure's full length.
  if (region.startMeas > region.endMeas ||
      (region.startMeas == region.endMeas && region.startPos > region.endPos))
    return refused("the selection is reversed: it begins after it ends");
  return region;
}

std::string SelectionText(const Document& document, const EREGION& region) {
  auto point = [&](uint16_t list, uint16_t slot, uint16_t measure, int32_t position) {
    return std::to_string(SlotToInst(document, slot, list)) + ":" + std::to_string(measure) + "." +
           (position == kToTheEnd ? std::string("end") : std::to_string(position));
  };
  return point(region.startList, region.startSlot, region.startMeas, region.startPos) + "-" +
         point(region.endList, region.endSlot, region.endMeas, region.endPos);
}

bool SelectionFits(const Document& document, const EREGION& region, std::string* error) {
  const std::string text = SelectionText(document, region);
  std::string why;
  if (ParseSelection(document, text, &why)) return true;
  if (error) *error = text + ": " + why;
  return false;
}

void ClearSelectionThatDoesNotFit(Document& document) {
  // The presence test must come first, since the second test dereferences the selection.
  if (document.Selection() && !SelectionFits(document, *document.Selection())) document.Select(std::nullopt);
}

}  // namespace standin
