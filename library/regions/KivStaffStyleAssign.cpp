#include "library/regions/KivStaffStyleAssign.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/enigma/KivStaffView.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaffStyle.h"

namespace {

constexpr const char* kCommitContext = "KivStaffStyleAssign::CommitInCurrentView";
constexpr const char* kTrimContext = "KivStaffStyleAssign::RequiresTrimOnCreate";
constexpr const char* kDeleteContext = "KivStaffStyleAssign::DeleteInCurrentView";

using Point = KivStaffStyleAssign::Point;

auto Tie(const Point& p) {
  return std::make_tuple(p.measure, p.position);
}
bool Before(const Point& a, const Point& b) {
  return Tie(a) < Tie(b);
}
bool NotAfter(const Point& a, const Point& b) {
  return Tie(a) <= Tie(b);
}

bool Numbered(uint16_t id) {
  return id != 0 && id != 0xFFFF;
}

// Walks the views of the current document other than the one current at the start, making each current in
// turn; the start view is current again afterwards. `visit` answers false to end the walk.
template <typename Visit>
void ForEachOtherView(Visit visit) {
  KivRememberedView remembered;
  KivStaffView view = remembered.View();
  view.SetCmper1(-1);
  view.Reset(0);
  while (view.MoveToNextPart()) {
    if (!view.IsLoaded() || view.IsSameView(remembered.View())) continue;
    view.MakeCurrent();
    if (!visit()) break;
  }
  remembered.Restore();
}

}  // namespace

KivStaffStyleAssign::KivStaffStyleAssign(int16_t staff, int16_t inci, KivRegion* region,
                                         KivEnigmaCache* copyCache)
    : KivStaffStyleAssignBase(staff, inci, region, copyCache) {}

void KivStaffStyleAssign::SetRange(const Point& start, const Point& end) {
  Record().startMeasure = start.measure;
  Record().startPosition = start.position;
  Record().endMeasure = end.measure;
  Record().endPosition = end.position;
}

bool KivStaffStyleAssign::ClippedSpan(Span& out) const {
  out = FullSpan();
  const KivRegion* region = Region();
  if (region == nullptr) return true;
  if (region->DocumentId() != DocumentId()) return false;
  const EREGION& r = region->Record();
  const Point start{static_cast<int16_t>(r.startMeas), r.startPos};
  const Point end{static_cast<int16_t>(r.endMeas), r.endPos};
  if (::Before(out.start, start)) out.start = start;
  if (::Before(end, out.end)) out.end = end;
  return true;
}

int32_t KivStaffStyleAssign::Duration(int16_t measure) const {
  return GetMeasureDuration(static_cast<uint16_t>(measure), StaffId());
}

Point KivStaffStyleAssign::Before(const Point& point) const {
  if (point.position > 0) return {point.measure, point.position - 1};
  if (point.measure > 1) return {static_cast<int16_t>(point.measure - 1), kStyleToMeasureEnd};
  return point;
}

Point KivStaffStyleAssign::After(const Point& point) const {
  // The last EDU of a measure (or its end) is followed by the next measure's start.
  if (point.position != kStyleToMeasureEnd && int64_t{point.position} + 1 < Duration(point.measure))
    return {point.measure, point.position + 1};
  return {static_cast<int16_t>(point.measure + 1), 0};
}

void KivStaffStyleAssign::AssignmentRegion(KivRegion& out, bool clip) const {
  const KivRegion* region = Region();
  Span span = FullSpan();
  if (clip && region != nullptr && region->DocumentId() == DocumentId()) ClippedSpan(span);
  out.SetToStaffRange(StaffId(), region != nullptr ? region->startList : 0,
                      KivRegion::Range{static_cast<uint16_t>(span.start.measure), span.start.position,
                                       static_cast<uint16_t>(span.end.measure), span.end.position});
}

uint16_t KivStaffStyleAssign::MeasNum() const {
  Span span;
  return static_cast<uint16_t>(ClippedSpan(span) ? span.start.measure : Record().startMeasure);
}

bool KivStaffStyleAssign::IsOutsideRegion() const {
  Span span;
  if (Region() == nullptr || !ClippedSpan(span)) return true;
  return ::Before(span.end, span.start);
}

uint16_t KivStaffStyleAssign::LoadStyle(KivStaffStyle& style) {
  if (ReadsThroughCache()) return style.KivStaffStyleBase::LoadFromCache(*CopyCache(), nullptr, nullptr);
  return style.LoadRecordOnly();
}

uint16_t KivStaffStyleAssign::CanBeProcessedByMeasOtherFunctions() {
  KivStaffStyle style(StyleId());
  if (!LoadStyle(style)) {
    KivException::Raise(
        KivLoadEDataFailed("KivStaffStyleAssign::CanBeProcessedByMeasOtherFunctions", KivStaffStyle::kTag));
    return 0;
  }
  if (style.OverridesEverything()) return 0;
  const uint16_t filter = filterFlags_ & kFilterAll;
  if (filter == kFilterAll) return 1;
  const bool copyable = (style.Record().flags80 & kStaffStyleCopyable) != 0;
  if ((filter & kFilterCopyable) && !copyable) return 0;
  if ((filter & kFilterOthers) && copyable) return 0;
  return 1;
}

bool KivStaffStyleAssign::KeepWhenClearing() {
  if (styleFilter_ != 0) return StyleId() != styleFilter_;
  return CanBeProcessedByMeasOtherFunctions() == 0;
}

uint16_t KivStaffStyleAssign::IsVisibleInCurrentView() {
  return FX_InstToSlot(StaffId(), 0) != 0 ? 1 : 0;
}

bool KivStaffStyleAssign::DeleteStored(KivStaffStyleAssign& other, int32_t inci, int32_t& own,
                                       KivRecordUndo& undo) const {
  if (!undo.Delete(other, nullptr)) return false;
  if (own > inci) --own;  // the host closed the gap
  return true;
}

uint16_t KivStaffStyleAssign::CreateShoulder(const Span& span, KivRecordUndo& undo) {
  KivStaffStyleAssign shoulder(static_cast<int16_t>(StaffId()), -1);
  shoulder.Record() = Record();
  shoulder.SetRange(span.start, span.end);
  shoulder.SetWriteUndo(&undo);
  return shoulder.KivMeasOther::Commit();
}

uint16_t KivStaffStyleAssign::DeleteInCurrentView() {
  KivStaffStyle style(StyleId());
  const bool whole = LoadStyle(style) && style.IsWholeMeasureStyle();
  const Span full = FullSpan();
  Span cut;
  const bool sameDocument = ClippedSpan(cut);
  if (whole) {
    cut.start.position = 0;
    cut.end.position = kStyleToMeasureEnd;
  }
  const bool overlap = sameDocument && NotAfter(cut.start, cut.end) && NotAfter(full.start, cut.end) &&
                       NotAfter(cut.start, full.end);
  // A region of its document that the assignment doesn't reach leaves it whole.
  if (sameDocument && Region() != nullptr && !overlap) return 1;
  std::optional<Span> left, right;
  if (overlap && ::Before(full.start, cut.start)) left = Span{full.start, Before(cut.start)};
  // A cut to the last EDU of the measure where the assignment ends leaves nothing after it: the point after
  // the cut lies in the next measure, past the assignment's end.
  if (overlap && ::Before(cut.end, full.end) && NotAfter(After(cut.end), full.end))
    right = Span{After(cut.end), full.end};

  // The shoulders are made first (at the end of the staff's list, so the assignment keeps its inci), then
  // the assignment goes: a refusal takes back what was made.
  const uint16_t done = WriteAsOne([&](KivRecordUndo& undo, bool) -> uint16_t {
    if (left && !CreateShoulder(*left, undo)) {
      KivException::Raise(KivAppError(kDeleteContext, "Unable to create left shoulder."));
      return 0;
    }
    if (right && !CreateShoulder(*right, undo)) {
      KivException::Raise(KivAppError(kDeleteContext, "Unable to create right\t\tshoulder."));
      return 0;
    }
    return undo.Delete(*this, kDeleteContext);
  });
  if (!done) return 0;
  const EDTStaffStyleAssign data = Record();
  Reset(-1);
  Record() = data;
  return 1;
}

uint16_t KivStaffStyleAssign::TrimConflicts(const KivStaffStyle& style, const Span& span, int32_t& own,
                                            KivRecordUndo& undo) {
  const uint16_t current = FX_GetCurrentEnigmaDocument();
  for (int32_t inci = 0; inci <= kLastInci;) {
    if (inci == own) {  // the assignment's own stored record is never its own conflict
      ++inci;
      continue;
    }
    KivStaffStyleAssign other(static_cast<int16_t>(StaffId()), static_cast<int16_t>(inci), Region());
    if (!other.Load()) break;
    // What can't be told to conflict or not stops the commit: it would keep a contradiction.
    if (DocumentId() != current || other.DocumentId() != current) {
      KivException::Raise(KivAppError(kTrimContext, "This or Source not in current document."));
      return 0;
    }
    bool conflicts = other.StyleId() == StyleId();
    if (!conflicts) {
      KivStaffStyle theirs(other.StyleId());
      if (!theirs.LoadRecordOnly()) {
        KivException::Raise(KivLoadEDataFailed(kTrimContext, KivStaffStyle::kTag));
        return 0;
      }
      conflicts = style.SharesOverrides(theirs);
    }
    Span theirs;
    const bool sameDocument = other.ClippedSpan(theirs);
    const bool meets = sameDocument && NotAfter(theirs.start, theirs.end) &&
                       NotAfter(span.start, theirs.end) && NotAfter(theirs.start, span.end);
    if (!conflicts || !meets) {
      ++inci;
      continue;
    }
    // Subsumed only when the whole of it lies in the span: one that reaches outside the region it is looked
    // at in keeps what lies outside the span (cut out below, or left alone with the same style).
    const Span whole = other.FullSpan();
    if (NotAfter(span.start, whole.start) && NotAfter(whole.end, span.end)) {
      if (!DeleteStored(other, inci, own, undo)) {
        KivException::Raise(KivAppError(kCommitContext, "Unable to delete subsumed assignment."));
        return 0;
      }
      continue;  // the next assignment has moved into this inci
    }
    if (other.StyleId() == StyleId()) {
      ++inci;
      continue;
    }
    // A conflicting style overlapping in part: the span is cut out of it, its outer parts stay.
    KivRegion cutRegion = Region() != nullptr ? KivRegion(*Region()) : KivRegion();
    cutRegion.SetToStaffRange(StaffId(), Region() != nullptr ? Region()->startList : 0,
                              KivRegion::Range{static_cast<uint16_t>(span.start.measure), span.start.position,
                                               static_cast<uint16_t>(span.end.measure), span.end.position});
    cutRegion.SetDocumentId(DocumentId());
    other.SetRegion(&cutRegion);
    other.SetAllViews(0);
    other.SetWriteUndo(&undo);
    if (!other.Delete()) return 0;  // its parts outside the span are kept, or nothing is
    if (!other.HasNoInci()) {       // nothing was deleted: go on past it
      ++inci;
      continue;
    }
    if (own > inci) --own;
  }
  return 1;
}

uint16_t KivStaffStyleAssign::MergeNeighbours(Span& span, int32_t& own, KivRecordUndo& undo) {
  // Whether a span that ends at `end` is followed within one EDU by one that starts at `start`.
  const auto adjoins = [this](const Point& end, const Point& start) {
    if (start.measure < end.measure) return true;
    if (start.measure == end.measure) return int64_t{start.position} - 1 <= end.position;
    if (start.measure == end.measure + 1)
      return start.position == 0 && int64_t{end.position} >= int64_t{Duration(end.measure)} - 1;
    return false;
  };
  for (const bool leftSide : {true, false}) {
    for (int32_t inci = 0; inci <= kLastInci; ++inci) {
      if (inci == own) continue;
      KivStaffStyleAssign other(static_cast<int16_t>(StaffId()), static_cast<int16_t>(inci), Region());
      if (!other.Load()) break;
      Span theirs;
      if (other.StyleId() != StyleId() || !other.ClippedSpan(theirs)) continue;
      if (leftSide) {
        if (!::Before(theirs.start, span.start) || !adjoins(theirs.end, span.start)) continue;
        Record().startMeasure = other.Start().measure;
        Record().startPosition = other.Start().position;
        span.start = other.Start();
        if (NotAfter(span.end, other.End())) {
          Record().endMeasure = other.End().measure;
          Record().endPosition = other.End().position;
          span.end = other.End();
        }
        if (!DeleteStored(other, inci, own, undo)) {
          KivException::Raise(KivAppError(kCommitContext, "Unable to delete left shoulder."));
          return 0;
        }
      } else {
        if (!::Before(span.end, theirs.end) || !adjoins(span.end, theirs.start)) continue;
        Record().endMeasure = other.End().measure;
        Record().endPosition = other.End().position;
        span.end = other.End();
        if (!DeleteStored(other, inci, own, undo)) {
          KivException::Raise(KivAppError(kCommitContext, "Unable to delete right shoulder."));
          return 0;
        }
      }
      break;
    }
  }
  return 1;
}

uint16_t KivStaffStyleAssign::CommitInCurrentView() {
  KivStaffStyle style(StyleId());
  if (!style.LoadRecordOnly()) {
    KivException::Raise(KivLoadEDataFailed(kCommitContext, KivStaffStyle::kTag));
    return 0;
  }
  const bool whole = style.IsWholeMeasureStyle();
  if (whole) {
    Record().startPosition = 0;
    Record().endPosition = kStyleToMeasureEnd;
  }
  Span span;
  if (!ClippedSpan(span)) span = FullSpan();
  if (whole) {
    span.start.position = 0;
    span.end.position = kStyleToMeasureEnd;
  }
  // Where the assignment's own record is stored: the deletes below renumber the staff's assignments, and
  // the commit writes the record where it is then. Every write is kept: a refusal takes them all back.
  return WriteAsOne([&](KivRecordUndo& undo, bool) -> uint16_t {
    int32_t own = IsLoaded() && !HasNoInci() ? Inci() : -1;
    if (!TrimConflicts(style, span, own, undo)) return 0;
    if (FX_GetCurrentPartID() > 0 && !MergeNeighbours(span, own, undo)) return 0;
    if (own >= 0) SetInci(static_cast<int16_t>(own));
    if (!undo.Commit(*this, kCommitContext)) return 0;
    return UpdateMeasureFlags() ? 1 : 0;
  });
}

uint16_t KivStaffStyleAssign::Commit() {
  return WriteAsOne([this](KivRecordUndo&, bool) -> uint16_t {
    const EDTStaffStyleAssign given = Record();
    if (!CommitInCurrentView()) return 0;
    if (!allViews_) return 1;
    // Each other view commits the assignment as given, as a record of its own; this object then holds the
    // record of the view current at the call again.
    const EDTStaffStyleAssign committed = Record();
    const int16_t inci = Inci();
    const uint16_t loaded = IsLoaded();
    uint16_t result = 1;
    ForEachOtherView([&] {
      if (!IsVisibleInCurrentView()) return true;
      Record() = given;
      SetInci(-1);
      SetLoaded(0);
      if (!CommitInCurrentView()) result = 0;
      return result != 0;
    });
    Record() = committed;
    SetInci(inci);
    SetLoaded(loaded);
    return result;
  });
}

uint16_t KivStaffStyleAssign::Delete() {
  if (!allViews_) return DeleteInCurrentView();
  return WriteAsOne([this](KivRecordUndo& undo, bool) -> uint16_t {
    allViews_ = 0;
    uint16_t result = 1;
    ForEachOtherView([&] {
      if (!IsVisibleInCurrentView()) return true;
      KivStaffStyleAssign clearing(static_cast<int16_t>(StaffId()), 0, Region(), CopyCache());
      clearing.SetFilterFlags(filterFlags_);
      clearing.SetAllViews(0);
      clearing.SetStyleFilter(StyleId());
      clearing.SetWriteUndo(&undo);
      const bool pending = KivException::IsPending();
      const KivMeas measure(static_cast<int16_t>(MeasNum()));
      if ((!pending && KivException::IsPending()) || !clearing.CleanUpMeasure(measure)) result = 0;
      return result != 0;
    });
    allViews_ = 1;
    return result ? DeleteInCurrentView() : uint16_t{0};
  });
}

bool KivStaffStyleAssign::IsSameMeasOther(const KivMeasOther& other, int32_t /*tolerance*/) const {
  const auto* assignment = dynamic_cast<const KivStaffStyleAssign*>(&other);
  if (assignment == nullptr) return false;
  // An assignment that reaches outside its region is never the one a copy into the region updates in place:
  // the update would move the whole of it into the region and lose what lay outside (the copy makes one of
  // its own there instead).
  Span clipped;
  if (Region() != nullptr && ClippedSpan(clipped)) {
    const Span whole = FullSpan();
    if (Tie(clipped.start) != Tie(whole.start) || Tie(clipped.end) != Tie(whole.end)) return false;
  }
  if (assignment->DocumentId() == DocumentId() || assignment->CopyCache() == nullptr)
    return assignment->StyleId() == StyleId();
  KivStaffStyle mine(StyleId());
  KivStaffStyle theirs(assignment->StyleId());
  return mine.IsSameReference(theirs, *assignment->CopyCache()) != 0;
}

bool KivStaffStyleAssign::GetTargetRegion(const KivMeasOther& source, int32_t offset, KivRegion& out) const {
  const auto* from = KivCastOrRaise<KivStaffStyleAssign>(source, "KivStaffStyleAssign::GetTargetRegion");
  if (from == nullptr || Region() == nullptr || from->Region() == nullptr) return false;
  Span span;
  if (!from->ClippedSpan(span)) return false;
  const KivRegion& sourceRegion = *from->Region();
  out = KivRegion();
  out.SetDocumentId(sourceRegion.DocumentId());
  out.startList = out.endList = sourceRegion.startList;
  out.startSlot = out.endSlot = sourceRegion.CursorSlot();
  out.startMeas = static_cast<uint16_t>(span.start.measure);
  out.startPos = span.start.position;
  out.endMeas = static_cast<uint16_t>(span.end.measure);
  out.endPos = span.end.position;
  const KivRegion& target = *Region();
  const int64_t start = int64_t{offset} + span.start.position;
  if (start < INT32_MIN || start > INT32_MAX) return false;
  if (!out.MoveToTarget(KivRegion::Target{target.DocumentId(), target.startList, target.CursorSlot(),
                                          target.CursorMeasure()},
                        static_cast<int32_t>(start), 0))
    return false;
  if (out.DocumentId() != target.DocumentId()) return false;
  const EREGION bounds = target.Record();
  const Point boundStart{static_cast<int16_t>(bounds.startMeas), bounds.startPos};
  const Point boundEnd{static_cast<int16_t>(bounds.endMeas), bounds.endPos};
  if (::Before(Point{static_cast<int16_t>(out.startMeas), out.startPos}, boundStart)) {
    out.startMeas = bounds.startMeas;
    out.startPos = bounds.startPos;
  }
  if (::Before(boundEnd, Point{static_cast<int16_t>(out.endMeas), out.endPos})) {
    out.endMeas = bounds.endMeas;
    out.endPos = bounds.endPos;
  }
  return true;
}

bool KivStaffStyleAssign::CopyMeasOtherAttributes(const KivMeasOther& source, int32_t offset, bool matched,
                                                  int16_t /*copyFlag*/) {
  const auto* from =
      KivCastOrRaise<KivStaffStyleAssign>(source, "KivStaffStyleAssign::CopyMeasOtherAttributes");
  if (from == nullptr) return false;
  KivRegion landed;
  if (!GetTargetRegion(source, offset, landed)) return false;
  const uint16_t style = StyleId();
  CopyAttributes(source);
  if (matched) SetStyleId(style);  // an equal style of this document
  Point end{static_cast<int16_t>(landed.endMeas), landed.endPos};
  if (end.position != kStyleToMeasureEnd && int64_t{end.position} + 1 >= Duration(end.measure))
    end.position = kStyleToMeasureEnd;
  SetRange(Point{static_cast<int16_t>(landed.startMeas), landed.startPos}, end);
  return true;
}

uint16_t KivStaffStyleAssign::CacheDependentStructs(KivEnigmaCache& cache) {
  KivStaffRaw raw(static_cast<int16_t>(StaffId()));
  if (Numbered(StaffId()) && raw.Load() && !raw.CacheThis(cache, 0, 1)) return 0;
  KivStaffStyle style(StyleId());
  if (Numbered(StyleId()) && style.Load() && !style.CacheThis(cache, 1, 1)) return 0;
  return 1;
}

uint16_t KivStaffStyleAssign::CopyDependentStructs(const KivEnigmaData& source, KivEnigmaCache& cache,
                                                   int16_t forceNew) {
  const auto* from = KivCastOrRaise<KivStaffStyleAssign>(source, "KivStaffStyleAssign::CopyDependentStructs");
  if (from == nullptr) return 0;
  KivStaffStyle target(0);
  KivStaffStyle style(from->StyleId());
  uint16_t id = StyleId();
  if (!target.CopyDependentItemId(style, cache, static_cast<uint16_t>(forceNew), &id)) return 0;
  SetStyleId(id);
  return 1;
}
