// Inserting and deleting measures: KivRegion::InsertMeasures and DeleteMeasures. The host moves the measures
// and what is keyed by them at its one call; everything read before the call names the old numbers,
// everything written after it the new ones.
#include <algorithm>
#include <vector>

#include "library/base/KivFx.h"
#include "library/entries/KivBookmark.h"
#include "library/entries/KivRegion.h"
#include "library/layout/KivPartView.h"
#include "library/measures/KivMeasNumberRegion.h"
#include "library/measures/KivRepeats.h"

namespace {

// The score of the region's document (of the current one for a region without a document).
void SwitchToScore(const KivRegion& region) {
  const uint16_t document = region.DocumentId() != 0 ? region.DocumentId() : FX_GetCurrentEnigmaDocument();
  KivPartView(document, 0).MakeCurrent();
}

// What becomes of a bookmark when measures are deleted: it moves to another measure, or it goes.
struct BookmarkRepair {
  uint16_t id;
  bool remove;
  uint16_t measure;
};

// The bookmarks that name the measures first..last or a later one, read before the host deletes them.
std::vector<BookmarkRepair> PlanBookmarkRepairs(int32_t first, int32_t last) {
  std::vector<BookmarkRepair> repairs;
  const int32_t count = last - first + 1;
  KivBookmarkRaw bookmark;
  for (int32_t previous = -1; bookmark.LoadNext();) {
    const int32_t id = bookmark.Cmper1();
    if (id < previous) break;
    previous = id;
    const int32_t measure = bookmark.ResolveStaff(0);
    if (measure < first) continue;
    repairs.push_back({static_cast<uint16_t>(id), measure <= last, static_cast<uint16_t>(measure - count)});
  }
  return repairs;
}

void ApplyBookmarkRepairs(const std::vector<BookmarkRepair>& repairs) {
  for (const BookmarkRepair& repair : repairs) {
    if (repair.remove) {
      // The record goes; its name text stays.
      KivBookmark bookmark(repair.id);
      if (bookmark.Load()) bookmark.KivEnigmaData::Delete();
      continue;
    }
    KivBookmarkRaw bookmark;
    bookmark.SetCmper1(static_cast<int16_t>(repair.id));
    bookmark.Reset(0);
    if (!bookmark.Load()) continue;
    bookmark.SetMeasure(repair.measure);
    bookmark.Commit();
  }
}

// Moves the bookmarks that name measure `first` or a later one by `count` measures.
void MoveBookmarksAfterInsert(int32_t first, int32_t count) {
  KivBookmarkRaw bookmark;
  while (bookmark.LoadNext()) {
    const int32_t measure = bookmark.ResolveStaff(0);
    if (measure < first) continue;
    bookmark.SetMeasure(static_cast<uint16_t>(measure + count));
    bookmark.Commit();
  }
}

// A measure number of a region's range after it moved by `delta`: 1 when the 16-bit sum falls below 1.
int16_t Moved(int32_t measure, int32_t delta) {
  const auto moved = static_cast<int16_t>(measure + delta);
  return moved < 1 ? int16_t{1} : moved;
}

// Measure-number regions after `count` measures were inserted at `at`: a region that holds the place (or,
// with `after`, ends just before it) grows, and one after it moves.
void MoveNumberRegionsAfterInsert(int32_t at, int32_t count, bool after) {
  KivMeasNumberRegion region;
  while (region.LoadNext()) {
    EDTMeasNumberRegion25_4& range = region.Record();
    if (range.endMeasure - 1 >= at || (after && range.endMeasure == at))
      range.endMeasure = Moved(range.endMeasure, count);
    if (range.firstMeasure > at || (after && range.firstMeasure == at))
      range.firstMeasure = Moved(range.firstMeasure, count);
    region.Commit();
  }
}

// Measure-number regions after `count` measures were deleted from `first` on: each loses the deleted
// measures it held, and moves down by those before it; then the regions left without measures, or
// beyond the new last measure, go with their separately placed numbers (walking back from the last region).
void MoveNumberRegionsAfterDelete(int32_t first, int32_t count, int32_t last) {
  KivMeasNumberRegion region;
  while (region.LoadNext()) {
    EDTMeasNumberRegion25_4& range = region.Record();
    if (range.endMeasure - 1 >= first) {
      range.endMeasure = static_cast<int16_t>(range.endMeasure - std::min(count, range.endMeasure - first));
      if (range.endMeasure - 1 < 0) range.endMeasure = 1;
    }
    if (range.firstMeasure >= first)
      range.firstMeasure = Moved(range.firstMeasure, -std::min(count, range.firstMeasure - first));
    region.Commit();
  }
  KivMeasNumberRegion back;
  for (uint16_t before = 0xFFFF; back.LoadLastCmper1(before);) {
    before = back.Cmper1();
    const EDTMeasNumberRegion25_4& range = back.Record();
    if (range.endMeasure - 1 < range.firstMeasure || range.firstMeasure > last) back.Delete();
    if (before == 0) break;
  }
}

}  // namespace

int16_t KivRegion::InsertMeasures(uint16_t count, int16_t after) const {
  const KivRememberedView saved;
  KivRegion work(*this);
  const int32_t last = LastMeasure();
  int32_t at = startMeas;
  bool moves = false;
  if (after == 0) {
    if (at <= last) {
      work.startMeas = static_cast<uint16_t>(at);
      work.endMeas = static_cast<uint16_t>(last);
      work.endPos = kToMeasureEnd;
      moves = true;
    }
  } else {
    at = endMeas + 1;
    if (endMeas < last) {
      work.startMeas = static_cast<uint16_t>(at);
      work.startPos = 0;
      work.endMeas = static_cast<uint16_t>(last);
      work.endPos = kToMeasureEnd;
      moves = true;
    }
  }
  MeasureSpacingCache spacing;
  if (moves) work.CacheSpacingInAllViews(spacing);

  SwitchToScore(*this);
  if (!FX_InsertMeasures(static_cast<uint16_t>(at), count, 1)) return 0;
  MoveNumberRegionsAfterInsert(at, count, after != 0);
  MoveBookmarksAfterInsert(at, count);
  ShiftAllRepeatTargets(static_cast<int16_t>(at - 1), static_cast<int16_t>(count));
  if (moves) {
    work.startMeas = static_cast<uint16_t>(work.startMeas + count);
    work.endMeas = static_cast<uint16_t>(work.endMeas + count);
    work.RestoreSpacingInAllViews(spacing);
  }
  return 1;
}

int16_t KivRegion::DeleteMeasures() const {
  const KivRememberedView saved;
  KivRegion work(*this);
  const int32_t first = startMeas;
  const int32_t end = endMeas;
  const int32_t count = end - first + 1;
  const int32_t last = LastMeasure();
  const bool moves = end < last;
  if (moves) {
    work.startMeas = static_cast<uint16_t>(end + 1);
    work.startPos = 0;
    work.endMeas = static_cast<uint16_t>(last);
    work.endPos = kToMeasureEnd;
  }
  MeasureSpacingCache spacing;
  if (moves) work.CacheSpacingInAllViews(spacing);
  // The bookmarks are resolved while the measures still have their old numbers, and repaired only once the
  // host has deleted the measures: a refused delete leaves them as they were.
  const std::vector<BookmarkRepair> bookmarks = PlanBookmarkRepairs(first, end);

  SwitchToScore(*this);
  if (!FX_DeleteMeasures(static_cast<uint16_t>(first), static_cast<uint16_t>(count), 1)) return 0;
  saved.Restore();
  ApplyBookmarkRepairs(bookmarks);
  ShiftAllRepeatTargets(static_cast<int16_t>(end), static_cast<int16_t>(-count));
  SwitchToScore(*this);
  MoveNumberRegionsAfterDelete(first, count, LastMeasure());
  if (moves) {
    work.startMeas = static_cast<uint16_t>(work.startMeas - count);
    work.endMeas = static_cast<uint16_t>(work.endMeas - count);
    work.RestoreSpacingInAllViews(spacing);
  }
  return 1;
}
