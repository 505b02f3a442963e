// KivStaffStyleAssign: a staff style (KivStaffStyle) applied to one staff over a range from a measure and
// position to a measure and position ("yS\x02O", keyed by the staff and an inci; the host renumbers the
// incis of a staff when one is deleted). Each view of a document (the score, each linked part) keeps its
// own assignments.
//
// The assignments of a staff never contradict each other. Committing one trims the others whose styles
// override an attribute it overrides too (one it covers whole is deleted, one it overlaps is cut back to the
// parts outside it, and one of the same style that reaches outside it stays), and in a linked part merges it
// with an adjacent or overlapping one of the same style.
// Deleting one over a processing region cuts that region out of it and leaves the parts outside (the
// shoulders). A style that transposes or makes a drum staff applies to whole measures only. With the
// all-views flag, Commit and Delete act in the score and in every part that shows the staff.
//
// As a measure-attached item (KivMeasOther) it belongs to the measure where its range, clipped to the
// processing region, starts; the filter flags say which styles' assignments a copy or clearing pass takes
// (1 those of styles marked copyable, 2 the others, 3 both), the style filter (when set) that a clearing
// pass deletes only that style's.
#pragma once

#include <cstdint>

#include "library/measures/KivMeasureRecordWrappers.h"
#include "library/regions/KivRegion.h"

class KivStaffStyle;

class KivStaffStyleAssign : public KivStaffStyleAssignBase {
 public:
  static constexpr uint16_t kFilterCopyable = 1;
  static constexpr uint16_t kFilterOthers = 2;
  static constexpr uint16_t kFilterAll = 3;

  // A point of a range: a measure and a position in it (EDU; kStyleToMeasureEnd: its end).
  struct Point {
    int16_t measure;
    int32_t position;
  };

  // The assignment at the inci of a staff's assignments in the current view (-1: one that Commit creates),
  // with the processing region and the copy cache through which another document's are read; not loaded.
  explicit KivStaffStyleAssign(int16_t staff = 0, int16_t inci = -1, KivRegion* region = nullptr,
                               KivEnigmaCache* copyCache = nullptr);

  uint16_t StyleId() const { return Record().style; }
  void SetStyleId(uint16_t style) { Record().style = style; }
  Point Start() const { return {Record().startMeasure, Record().startPosition}; }
  Point End() const { return {Record().endMeasure, Record().endPosition}; }
  void SetRange(const Point& start, const Point& end);
  uint16_t FilterFlags() const { return filterFlags_; }
  void SetFilterFlags(uint16_t flags) { filterFlags_ = flags; }
  uint16_t AllViews() const { return allViews_; }
  void SetAllViews(uint16_t allViews) { allViews_ = allViews; }
  uint16_t StyleFilter() const { return styleFilter_; }
  void SetStyleFilter(uint16_t style) { styleFilter_ = style; }

  // The region of the assignment's staff (in the processing region's staff list, else list 0) over its
  // range; with clip and a processing region of the same document, clipped to that region.
  void AssignmentRegion(KivRegion& out, bool clip) const;
  // Whether a copy or clearing pass may take the assignment: its style loads, doesn't override everything,
  // and passes the filter flags.
  uint16_t CanBeProcessedByMeasOtherFunctions();
  // Trims the staff's other assignments that conflict, merges (in a linked part) with an adjacent one of the
  // same style, then commits the record and the staff's flag. A style that applies to whole measures widens
  // the assignment to whole measures first.
  uint16_t CommitInCurrentView();
  // Deletes the assignment over its processing region, leaving the parts outside it as new assignments (a
  // region that the assignment doesn't reach deletes nothing): the parts are made first, then the assignment
  // goes. The staff's flag is the caller's to update when nothing is left.
  uint16_t DeleteInCurrentView();

  // CommitInCurrentView; with the all-views flag, then in every other view that shows the staff.
  uint16_t Commit() override;
  // With the all-views flag, first clears the processing region of this style's assignments of the staff in
  // every other view that shows it; then DeleteInCurrentView.
  // Each of these four keeps every write it makes (in the undo attached to the item, or its own): a refused
  // write takes back what went before it, in every view, and the answer is 0 with the error pending.
  uint16_t Delete() override;
  // Whether the current view shows the staff.
  uint16_t IsVisibleInCurrentView() override;
  // The staff's raw record and the style (with what it depends on).
  uint16_t CacheDependentStructs(KivEnigmaCache& cache) override;
  // The source's style into this document (an equal one there is reused).
  uint16_t CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                int16_t forceNew) override;
  // Marks the record loaded without asking the host.
  uint16_t LoadRecordOnly() override {
    SetLoaded(1);
    return 1;
  }

  // The protocol of measure-attached items.
  // The start measure of the range clipped to the processing region.
  uint16_t MeasNum() const override;
  int32_t MeasPos() const override { return Record().startPosition; }
  // Outside without a region, when the region lies in another document, or when the range doesn't meet it.
  bool IsOutsideRegion() const override;
  // The same style (across documents: an equal style through the other's copy cache), for an assignment that
  // lies whole in its processing region: one that reaches outside it is never the item a copy into the
  // region updates in place (the update would move all of it into the region).
  bool IsSameMeasOther(const KivMeasOther& other, int32_t tolerance) const override;
  // The source's range clipped to the source region, moved onto this item's region (its cursor slot and
  // measure, at the offset) and clipped to it.
  bool GetTargetRegion(const KivMeasOther& source, int32_t offset, KivRegion& out) const override;
  // The source's data over its target region; a matched item keeps its own style. An end at the last EDU
  // of its measure becomes the measure's end.
  bool CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                               int16_t copyFlag) override;
  bool SkipAsSource() override { return CanBeProcessedByMeasOtherFunctions() == 0; }
  bool KeepWhenClearing() override;

 private:
  struct Span {
    Point start;
    Point end;
  };
  // The range as stored, and clipped to the processing region (false: the region lies in another document).
  Span FullSpan() const { return {Start(), End()}; }
  bool ClippedSpan(Span& out) const;
  // One EDU before and after a point on this staff.
  Point Before(const Point& point) const;
  Point After(const Point& point) const;
  int32_t Duration(int16_t measure) const;
  // Loads the style record (through the copy cache when the item reads through one).
  uint16_t LoadStyle(KivStaffStyle& style);
  // A new assignment of this one's data over a range, created (with the staff's flag), kept in the undo.
  uint16_t CreateShoulder(const Span& span, KivRecordUndo& undo);
  // The trim and merge steps of CommitInCurrentView over span; `own` is the inci of the stored record (-1
  // none), kept up to date as deletes renumber the staff's assignments. Every write goes into the undo.
  uint16_t TrimConflicts(const KivStaffStyle& style, const Span& span, int32_t& own, KivRecordUndo& undo);
  uint16_t MergeNeighbours(Span& span, int32_t& own, KivRecordUndo& undo);
  // Deletes another assignment of the staff, loaded at an inci, through the host, adjusting `own`.
  bool DeleteStored(KivStaffStyleAssign& other, int32_t inci, int32_t& own, KivRecordUndo& undo) const;

  uint16_t filterFlags_ = kFilterAll;
  uint16_t allViews_ = 0;
  uint16_t styleFilter_ = 0;
};
