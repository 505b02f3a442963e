// Inserting and deleting measures: KivRegion::InsertMeasures and DeleteMeasures. The host moves the measures
// and what is keyed by them at its one call; everything read before the call names the old numbers,
// everything written after it the new ones.
#include <vector>

#include "library/base/KivFx.h"
#include "library/entries/KivBookmark.h"
#include "library/entries/KivRegion.h"
#include "library/layout/KivPartView.h"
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
  if (moves) {
    work.startMeas = static_cast<uint16_t>(work.startMeas - count);
    work.endMeas = static_cast<uint16_t>(work.endMeas - count);
    work.RestoreSpacingInAllViews(spacing);
  }
  return 1;
}
