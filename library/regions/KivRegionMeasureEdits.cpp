// Inserting and deleting measures: KivRegion::InsertMeasures and DeleteMeasures. The host moves the measures
// and what is keyed by them at its one call; everything read before the call names the old numbers,
// everything written after it the new ones.
#include <algorithm>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/host/KivLayoutRecords.h"
#include "library/layout/KivPartView.h"
#include "library/measures/KivMeasNumberRegion.h"
#include "library/measures/KivRepeats.h"
#include "library/regions/KivBookmark.h"
#include "library/regions/KivRegion.h"

namespace {

// The score of the region's document (of the current one for a region without a document).
void SwitchToScore(const KivRegion& region) {
  const uint16_t document = region.DocumentId() != 0 ? region.DocumentId() : FX_GetCurrentEnigmaDocument();
  KivPartView(document, 0).MakeCurrent();
}

// The view in which the records of the region's document that name measures are read and repaired: the
// current view when the region's document is current, else that document's score.
KivPartView RepairView(const KivRegion& region) {
  const uint16_t current = FX_GetCurrentEnigmaDocument();
  const uint16_t document = region.DocumentId() != 0 ? region.DocumentId() : current;
  return document == current ? KivPartView(document, FX_GetCurrentPartID()) : KivPartView(document, 0);
}

// The repairs made after the host moved the measures: each write's answer counts, and a refused one leaves
// its error pending while the others are still made.
class Repairs {
 public:
  explicit Repairs(const char* context) : context_(context) {}
  // A write's answer; a refused write that left no error leaves one about the record's tag.
  void Wrote(uint16_t done, uint32_t tag) {
    if (done) return;
    done_ = false;
    if (!KivException::IsPending()) KivException::Raise(KivSaveEDataFailed(context_, tag));
  }
  void Deleted(uint16_t done, uint32_t tag) {
    if (done) return;
    done_ = false;
    if (!KivException::IsPending()) KivException::Raise(KivDeleteEDataFailed(context_, tag));
  }
  // A step whose own writes left their errors.
  void Step(uint16_t done) {
    if (done) return;
    done_ = false;
    if (!KivException::IsPending())
      KivException::Raise(KivAppError(context_, "Unable to repair the measures."));
  }
  int16_t Result() const { return done_ ? 1 : 0; }

 private:
  const char* context_;
  bool done_ = true;
};

// What becomes of a bookmark when measures are deleted: it moves to another measure, or it goes.
struct BookmarkRepair {
  uint16_t id;
  bool remove;
  uint16_t measure;
};

// The bookmarks that name the measures first..last or a later one, read before the host deletes them. A
// bookmark of a deleted measure goes; a page bookmark whose place lies in the deleted measures names the
// page of the measure that follows them instead (the page may well stay).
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
    const bool deleted = measure <= last;
    const bool page = bookmark.Record().namesMeasure == 0;
    repairs.push_back({static_cast<uint16_t>(id), deleted && !page,
                       static_cast<uint16_t>(deleted ? first : measure - count)});
  }
  return repairs;
}

void ApplyBookmarkRepairs(const std::vector<BookmarkRepair>& repairs, Repairs& done) {
  for (const BookmarkRepair& repair : repairs) {
    if (repair.remove) {
      // The record goes; its name text stays.
      KivBookmark bookmark(repair.id);
      if (bookmark.Load()) done.Deleted(bookmark.KivEnigmaData::Delete(), bookmark.Tag());
      continue;
    }
    KivBookmarkRaw bookmark;
    bookmark.SetCmper1(static_cast<int16_t>(repair.id));
    bookmark.Reset(0);
    if (!bookmark.Load()) continue;
    bookmark.SetMeasure(repair.measure);
    done.Wrote(bookmark.Commit(), bookmark.Tag());
  }
}

// Moves the bookmarks that name measure `first` or a later one by `count` measures.
void MoveBookmarksAfterInsert(int32_t first, int32_t count, Repairs& done) {
  KivBookmarkRaw bookmark;
  while (bookmark.LoadNext()) {
    const int32_t measure = bookmark.ResolveStaff(0);
    if (measure < first) continue;
    bookmark.SetMeasure(static_cast<uint16_t>(measure + count));
    done.Wrote(bookmark.Commit(), bookmark.Tag());
  }
}

// A measure number of a region's range after it moved by `delta`: 1 when the 16-bit sum falls below 1.
int16_t Moved(int32_t measure, int32_t delta) {
  const auto moved = static_cast<int16_t>(measure + delta);
  return moved < 1 ? int16_t{1} : moved;
}

// Measure-number regions after `count` measures were inserted at `at`: a region that holds the place (or,
// with `after`, ends just before it) grows, and one after it moves by `count`, each to measures of its own,
// so that no two come to overlap. A region whose last measure is kToTheEndOfThePiece or later runs to the
// end of the piece, and still does (its end moves past the last measure a document may have when its first
// measure passes it); the others end at the latest after that measure. A region that started past the
// document's last measure and would now start past the last measure a document may have names no measure
// and never can: it goes, with its separately placed numbers (its 16-bit numbers would otherwise wrap
// around, or it would be held at a measure that another region holds).
void MoveNumberRegionsAfterInsert(int32_t at, int32_t count, bool after, Repairs& done) {
  constexpr int32_t kToTheEndOfThePiece = 32757;
  constexpr int32_t kPastTheLargest = kKivMostMeasures + 1;
  std::vector<int16_t> beyond;
  KivMeasNumberRegion region;
  while (region.LoadNext()) {
    EDTMeasNumberRegion25_4& range = region.Record();
    const int32_t last = range.endMeasure - 1;
    const bool toTheEnd = last >= kToTheEndOfThePiece;
    int32_t first = range.firstMeasure;
    int32_t end = range.endMeasure;
    if ((last >= at || (after && end == at)) && !toTheEnd) end = std::min(end + count, kPastTheLargest);
    if (first > at || (after && first == at)) first += count;
    if (first > kKivMostMeasures) {
      beyond.push_back(static_cast<int16_t>(region.Cmper1()));
      continue;
    }
    if (toTheEnd && end <= first) end = kPastTheLargest;
    range.firstMeasure = static_cast<int16_t>(first);
    range.endMeasure = static_cast<int16_t>(end);
    done.Wrote(region.Commit(), region.Tag());
  }
  for (const int16_t number : beyond) {
    KivMeasNumberRegion gone(number);
    if (!gone.Load()) {
      done.Step(0);
      continue;
    }
    done.Deleted(gone.Delete(), gone.Tag());
  }
}

// Measure-number regions after `count` measures were deleted from `first` on: each loses the deleted
// measures it held, and moves down by those before it; then the regions left without measures, or
// beyond the new last measure, go with their separately placed numbers (walking back from the last region).
void MoveNumberRegionsAfterDelete(int32_t first, int32_t count, int32_t last, Repairs& done) {
  KivMeasNumberRegion region;
  while (region.LoadNext()) {
    EDTMeasNumberRegion25_4& range = region.Record();
    if (range.endMeasure - 1 >= first) {
      range.endMeasure = static_cast<int16_t>(range.endMeasure - std::min(count, range.endMeasure - first));
      if (range.endMeasure - 1 < 0) range.endMeasure = 1;
    }
    if (range.firstMeasure >= first)
      range.firstMeasure = Moved(range.firstMeasure, -std::min(count, range.firstMeasure - first));
    done.Wrote(region.Commit(), region.Tag());
  }
  KivMeasNumberRegion back;
  for (uint16_t before = 0xFFFF; back.LoadLastCmper1(before);) {
    before = back.Cmper1();
    const EDTMeasNumberRegion25_4& range = back.Record();
    if (range.endMeasure - 1 < range.firstMeasure || range.firstMeasure > last)
      done.Deleted(back.Delete(), back.Tag());
    if (before == 0) break;
  }
}

}  // namespace

int16_t KivRegion::InsertMeasures(uint16_t count, int16_t after) const {
  constexpr const char* kContext = "KivRegion::InsertMeasures";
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
  // The parts' own spacing of the measures that move is read first: without it the host isn't asked.
  MeasureSpacingCache spacing;
  if (moves && !work.CacheSpacingInAllViews(spacing)) {
    KivException::Raise(KivAppError(kContext, "Unable to read the spacing of the measures."));
    return 0;
  }

  SwitchToScore(*this);
  if (!FX_InsertMeasures(static_cast<uint16_t>(at), count, 1)) {
    KivException::Raise(KivAppError(kContext, "The host refused to insert the measures."));
    return 0;
  }
  Repairs done(kContext);
  MoveNumberRegionsAfterInsert(at, count, after != 0, done);
  MoveBookmarksAfterInsert(at, count, done);
  done.Step(ShiftAllRepeatTargets(static_cast<int16_t>(at - 1), static_cast<int16_t>(count)));
  if (moves) {
    work.startMeas = static_cast<uint16_t>(work.startMeas + count);
    work.endMeas = static_cast<uint16_t>(work.endMeas + count);
    done.Step(work.RestoreSpacingInAllViews(spacing));
  }
  return done.Result();
}

int16_t KivRegion::DeleteMeasures() const {
  constexpr const char* kContext = "KivRegion::DeleteMeasures";
  const KivRememberedView saved;
  KivRegion work(*this);
  const int32_t first = startMeas;
  const int32_t end = endMeas;
  const int32_t count = end - first + 1;
  if (count < 1 || first < 1) {
    KivException::Raise(KivAppError(kContext, "The region holds no measures."));
    return 0;
  }
  const int32_t last = LastMeasure();
  const bool moves = end < last;
  if (moves) {
    work.startMeas = static_cast<uint16_t>(end + 1);
    work.startPos = 0;
    work.endMeas = static_cast<uint16_t>(last);
    work.endPos = kToMeasureEnd;
  }
  MeasureSpacingCache spacing;
  if (moves && !work.CacheSpacingInAllViews(spacing)) {
    KivException::Raise(KivAppError(kContext, "Unable to read the spacing of the measures."));
    return 0;
  }
  // The bookmarks of the region's document are resolved while the measures still have their old numbers,
  // and repaired only once the host has deleted the measures: a refused delete leaves them as they were.
  const KivPartView repairs = RepairView(*this);
  repairs.MakeCurrent();
  const std::vector<BookmarkRepair> bookmarks = PlanBookmarkRepairs(first, end);

  SwitchToScore(*this);
  if (!FX_DeleteMeasures(static_cast<uint16_t>(first), static_cast<uint16_t>(count), 1)) {
    KivException::Raise(KivAppError(kContext, "The host refused to delete the measures."));
    return 0;
  }
  Repairs done(kContext);
  repairs.MakeCurrent();
  ApplyBookmarkRepairs(bookmarks, done);
  done.Step(ShiftAllRepeatTargets(static_cast<int16_t>(end), static_cast<int16_t>(-count)));
  SwitchToScore(*this);
  MoveNumberRegionsAfterDelete(first, count, LastMeasure(), done);
  if (moves) {
    work.startMeas = static_cast<uint16_t>(work.startMeas - count);
    work.endMeas = static_cast<uint16_t>(work.endMeas - count);
    done.Step(work.RestoreSpacingInAllViews(spacing));
  }
  return done.Result();
}
