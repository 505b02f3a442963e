/*
 * Cuts a view's measures into ranges, writes a system record for each, then spreads the systems
 * over pages of equal capacity. UpdateLayout depends on its order: the old page places are read
 * first, because they decide which systems keep their position, and the pages are rewritten only
 * after the systems. PageOfSystem then reads the page records this leaves.
 */
#include "standin/host/Layout.h"

#include <algorithm>
#include <vector>

#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Staves.h"

namespace standin {
namespace {

RecordKey Key(int32_t number) {
  return RecordKey{number, -1, 0};
}

// Measures counted in int: the end of the last range passes 16 bits when the document has measure 32767.
struct Range {
  int first;
  int end;
};

// The measure ranges of a view's systems, by the rule.
std::vector<Range> SystemRanges(const Document& document, int16_t part, int last) {
  const RecordStore& view = document.ViewRecords(part);
  auto frozenEnd = [&](int measure) -> int {
    auto frozen = ReadRecord<EDTFreezeMeasures>(view, tags::kFrozenSystem, Key(measure));
    return frozen ? frozen->endMeasure : 0;
  };
  auto beginsSystem = [&](int measure) {
    auto record = ReadRecord<EDTMeasureSpec2014>(document.Records(), tags::kMeasure, Key(measure));
    return (record && (record->flags20 & kMeasureBeginsSystem)) || frozenEnd(measure) != 0;
  };
  // At least 1, or a range could be empty and the loop below would not advance.
  const int perSystem = std::max(1, document.MeasuresPerSystem(part));
  std::vector<Range> ranges;
  for (int first = 1; first <= last;) {
    int end = std::min(first + perSystem, last + 1);
    const int frozen = frozenEnd(first);
    // A freeze may run past the usual count, and breaks inside it are not looked at; one that ends
    // at or before its own start is passed over here.
    if (frozen > first) {
      end = std::min(frozen, last + 1);
    } else {
      for (int m = first + 1; m < end; ++m)
        if (beginsSystem(m)) {
          end = m;
          break;
        }
    }
    ranges.push_back({first, end});
    first = end;
  }
  return ranges;
}

// Where the pages put their systems before an update: each page that holds systems, with its first.
struct Place {
  int32_t page;
  int32_t firstSystem;
};

std::vector<Place> PlacesBefore(const RecordStore& records) {
  std::vector<Place> places;
  for (const RecordKey& key : records.Keys(tags::kPage)) {
    auto page = ReadRecord<EDTPageSpec>(records, tags::kPage, key);
    if (!page || page->firstSystem == kPageNoSystem || page->firstSystem == 0) continue;
    // Keeps the first systems strictly rising, which the forward walk through `before` in
    // UpdateLayout relies on.
    if (!places.empty() && page->firstSystem <= places.back().firstSystem) continue;
    places.push_back({key.cmper1, page->firstSystem});
  }
  return places;
}

void RemoveSystem(RecordStore& records, int16_t system) {
  records.Remove(tags::kSystem, Key(system));
  const auto list = records.Under(tags::kStaffList, system);
  // Backwards, so that incis closing up after a removal don't shift the keys still to be removed.
  for (auto it = list.rbegin(); it != list.rend(); ++it) records.Remove(tags::kStaffList, it->first);
  for (const auto& [key, bytes] : records.Under(tags::kStaffEnduction, system))
    records.Remove(tags::kStaffEnduction, key);
}

}  // namespace

void UpdateLayout(Document& document, int16_t part) {
  RecordStore& records = document.ViewRecords(part);
  const std::vector<Range> ranges = SystemRanges(document, part, MeasureCount(document));
  const std::vector<uint16_t> order = StaffList(document, 0, part);
  const int32_t systemHeight =
      std::max<int32_t>(1, static_cast<int32_t>(order.size())) * LayoutRule::kStaffSpace;
  // With two staves a system is 576 high, and 2880 / (576 + 96) gives 4 to a page.
  const int perPage =
      std::max<int32_t>(1, LayoutRule::kMusicHeight / (systemHeight + LayoutRule::kSystemGap));

  const std::vector<Place> before = PlacesBefore(records);
  std::size_t onPage = 0;  // the entry of `before` whose page held system i + 1
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const int16_t number = static_cast<int16_t>(i + 1);
    EDTStaffSystemSpec2005 system{};
    system.percent = 100;
    system.staffHeight = 6144;
    auto old = ReadRecord<EDTStaffSystemSpec2005>(records, tags::kSystem, Key(number));
    if (old) system = *old;
    const int indexOnPage = static_cast<int>(i) % perPage;
    const int32_t page = static_cast<int32_t>(i) / perPage + 1;
    while (onPage + 1 < before.size() && before[onPage + 1].firstSystem <= number) ++onPage;
    // Both the page and the index on it must match the old place. At 4 per page, system 6 is at
    // index 1 on page 2, so it stays only if page 2 began with system 5 before.
    const bool stays = old && onPage < before.size() && before[onPage].firstSystem <= number &&
                       before[onPage].page == page && number - before[onPage].firstSystem == indexOnPage &&
                       StaffList(document, static_cast<uint16_t>(number), part).size() == order.size();
    system.firstMeasure = static_cast<int16_t>(ranges[i].first);
    system.endMeasure = static_cast<int16_t>(ranges[i].end);
    if (!stays) {
      // With two staves, the second system on a page gets top -672, and its bottom is -384: the
      // last staff's bottom line, counted from the first staff's top line.
      system.top = static_cast<int16_t>(-indexOnPage * (systemHeight + LayoutRule::kSystemGap));
      system.bottom =
          static_cast<int16_t>(-(systemHeight - LayoutRule::kStaffSpace + LayoutRule::kStaffHeight));
    }
    WriteRecord(records, tags::kSystem, Key(number), system);
    if (records.Under(tags::kStaffList, number).empty())
      SetStaffList(document, static_cast<uint16_t>(number), order, part);
  }
  const int32_t systems = static_cast<int32_t>(ranges.size());
  for (int32_t s = records.LargestCmper1(tags::kSystem); s > systems; --s)
    RemoveSystem(records, static_cast<int16_t>(s));

  // Rounds up: 9 systems at 4 per page need 3 pages, starting at systems 1, 5 and 9.
  const int32_t pages = (systems + perPage - 1) / perPage;
  for (int32_t p = 1; p <= pages; ++p) {
    EDTPageSpec page{};
    page.height = LayoutRule::kPageHeight;
    page.width = LayoutRule::kPageWidth;
    page.topMargin = static_cast<int16_t>(-LayoutRule::kMargin);
    page.leftMargin = LayoutRule::kMargin;
    page.bottomMargin = LayoutRule::kMargin;
    page.rightMargin = static_cast<int16_t>(-LayoutRule::kMargin);
    page.percent = 100;
    // A blank page numbered within the pages needed is taken over: it keeps its other fields but
    // gets a first system.
    if (auto old = ReadRecord<EDTPageSpec>(records, tags::kPage, Key(p))) page = *old;
    page.firstSystem = static_cast<uint16_t>((p - 1) * perPage + 1);
    WriteRecord(records, tags::kPage, Key(p), page);
  }
  for (int32_t p = records.LargestCmper1(tags::kPage); p > pages; --p) {
    auto page = ReadRecord<EDTPageSpec>(records, tags::kPage, Key(p));
    if (page && page->firstSystem != kPageNoSystem) records.Remove(tags::kPage, Key(p));
  }
}

void UpdateAllLayouts(Document& document) {
  UpdateLayout(document, 0);
  for (int16_t part : document.Parts()) UpdateLayout(document, part);
}

uint16_t SystemOfMeasure(const Document& document, uint16_t measure, int16_t part) {
  return document.SystemOfMeasure(measure, part);
}

uint16_t PageOfSystem(const Document& document, uint16_t system, int16_t part) {
  const RecordStore& records = document.ViewRecords(part);
  uint16_t found = 0;
  for (const RecordKey& key : records.Keys(tags::kPage)) {
    auto page = ReadRecord<EDTPageSpec>(records, tags::kPage, key);
    if (!page || page->firstSystem == kPageNoSystem) continue;
    // Relies on the keys coming in page order. With pages starting at systems 1, 5 and 9, system 6
    // stops the search at the third page and gives page 2.
    if (page->firstSystem > system) break;
    found = static_cast<uint16_t>(key.cmper1);
  }
  return found;
}

}  // namespace standin
