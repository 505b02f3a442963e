// The smart shape's record protocol, its types and directions, and its entries.
#include "library/shapes/KivSmartShape.h"

#include "library/enigma/KivRecordUndo.h"

#include <iterator>
#include <utility>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivStaffView.h"
#include "library/measures/KivSmartShapeLinkIndex.h"
#include "library/measures/KivSmartShapeMeasSimple.h"
#include "library/notes/KivEntryMetrics.h"

namespace {

// The direction of each type from 0 on: 1 above, 2 below, 0 none, kPlaced for the slurs and curves that the
// host places itself (15, 16, 42), whose direction is where it drew them.
constexpr uint8_t kPlaced = 3;
constexpr uint8_t kDirectionOfType[] = {
    2, 1, 0, 0, 2, 1, 2, 1, 2, 1,  // 0-9
    0, 0, 2, 1, 0, 3, 3, 0, 1, 2,  // 10-19
    2, 1, 1, 2, 0, 0, 0, 0, 0, 0,  // 20-29
    2, 1, 2, 1, 0, 0, 0, 0, 0, 0,  // 30-39
    2, 1, 3,                       // 40-42
};
// The types that turn into each other when a shape changes its direction. The bracket below (12) and the
// one above (13) are a pair too.
constexpr std::pair<int16_t, int16_t> kOtherDirection[] = {
    {0, 1},   {2, 3},   {4, 5},   {6, 7},   {8, 9},   {12, 13}, {18, 19},
    {20, 21}, {22, 23}, {30, 31}, {32, 33}, {34, 35}, {36, 37}, {40, 41},
};

}  // namespace

KivSmartShape::KivSmartShape(int16_t number) : KivSmartShapeBase(number, 0), center_(number) {
  Reset(0);
  if (number != -1) Load();
}

KivSmartShape::KivSmartShape(int16_t number, KivSmartShapeLinkIndex* links)
    : KivSmartShapeBase(number, 0), center_(number), linkIndex_(links) {
  Reset(0);
  if (number != -1) Load();
}

uint16_t KivSmartShape::FindLink(KivSmartShapeMeasSimple& link) const {
  const auto number = static_cast<uint16_t>(Cmper1());
  if (linkIndex_ != nullptr) return linkIndex_->Find(link, number);
  return link.LoadForShape(number);
}

void KivSmartShape::Reset(int16_t inci) {
  KivSmartShapeBase::Reset(inci);
  assignedStart_ = 0;
  assignedEnd_ = 0;
  centers_.clear();
  linked_.clear();
  cachedDirection_ = 0;
  defaults_ = DefaultOffsets{};
  directionChanged_ = 0;
}

uint16_t KivSmartShape::Load() {
  if (!KivSmartShapeBase::Load()) {
    Reset(0);
    return 0;
  }
  LoadCenterShapes();
  return 1;
}

uint16_t KivSmartShape::LoadNext() {
  if (!KivSmartShapeBase::LoadNext()) return 0;
  LoadCenterShapes();
  return 1;
}

uint16_t KivSmartShape::LoadCenterShapes() {
  cachedDirection_ = 0;
  defaults_ = DefaultOffsets{};
  directionChanged_ = 0;
  assignedStart_ = Record().startMeasure;
  assignedEnd_ = Record().endMeasure;
  centers_.clear();
  linked_.clear();
  KivRememberedView remembered;
  KivSwitchToScore();
  const auto number = static_cast<uint16_t>(Cmper1());
  for (int32_t measure = Record().startMeasure; measure <= Record().endMeasure; ++measure) {
    KivSmartShapeMeasSimple link(static_cast<int16_t>(measure));
    if (!FindLink(link)) continue;
    linked_.insert(static_cast<int16_t>(measure));
    if (link.CenterShape() == 0) continue;
    KivCenterShape center(static_cast<int16_t>(number), static_cast<int16_t>(link.CenterShape()));
    if (center.Load()) centers_.insert_or_assign(static_cast<int16_t>(measure), center);
  }
  return 1;
}

uint16_t KivSmartShape::Commit() {
  if (endpointMode_ == kMiddlePiece) return center_.Commit();
  // An emptied shape goes, with its links: there is nothing left to link.
  if (!KeepWhenEmpty() && IsEmpty()) return IsLoaded() ? Delete() : 1;
  return AsOne([this](KivRecordUndo& undo) { return CommitKept(undo); });
}

uint16_t KivSmartShape::CommitLoaded(std::vector<uint8_t> loaded) {
  if (endpointMode_ == kMiddlePiece || (!KeepWhenEmpty() && IsEmpty()) || !IsLoaded()) return Commit();
  return AsOne([this, &loaded](KivRecordUndo& undo) { return CommitKeptWith(undo, &loaded); });
}

template <typename Write>
uint16_t KivSmartShape::AsOne(Write write) {
  // A refused write takes back every write before it, and the shape is as before the call.
  const int16_t assignedStart = assignedStart_;
  const int16_t assignedEnd = assignedEnd_;
  const uint16_t directionChanged = directionChanged_;
  std::set<int16_t> linked = linked_;  // the measures it knows links in, as the document has them again
  if (KivRecordUndo::AsOne(*this, write)) return 1;
  assignedStart_ = assignedStart;
  assignedEnd_ = assignedEnd;
  directionChanged_ = directionChanged;
  linked_ = std::move(linked);
  return 0;
}

uint16_t KivSmartShape::CommitKept(KivRecordUndo& undo) {
  return CommitKeptWith(undo, nullptr);
}

uint16_t KivSmartShape::CommitKeptWith(KivRecordUndo& undo, const std::vector<uint8_t>* loaded) {
  constexpr const char* kContext = "KivSmartShape::Commit";
  // The bytes loaded stand for the stored record until another write of the commit may reach it (the
  // versions of other views, written first in a part): then it is read again.
  const auto commitRecord = [this, &undo, loaded](bool othersWritten) {
    return loaded != nullptr && !othersWritten ? undo.CommitLoaded(*this, *loaded, kContext, false)
                                               : undo.Commit(*this, kContext, false);
  };
  const int16_t assignedStart = assignedStart_;
  const int16_t assignedEnd = assignedEnd_;
  const int16_t part = FX_GetCurrentPartID();
  const bool created = !IsLoaded() && static_cast<int16_t>(Cmper1()) < 1;  // numbered by the host now
  KivRememberedView remembered;
  if (part < 1 && !commitRecord(false)) return 0;
  if (directionChanged_ && !CommitDirectionInViews(part, &undo)) return 0;
  if (part >= 1 && !commitRecord(directionChanged_ != 0)) return 0;
  KivSwitchToScore();
  uint16_t linked = 1;
  int16_t scoreStart = 0;
  if (assignedStart == 0 || assignedEnd == 0)
    linked = ScoreVersionStart(part, scoreStart) && AssignToMeasures(0, &undo, created, scoreStart) ? 1 : 0;
  else if (directionChanged_ || Record().startMeasure != assignedStart || Record().endMeasure != assignedEnd)
    linked = ScoreVersionStart(part, scoreStart) && DeleteFromMeasures(0, 0, &undo) &&
                     AssignToMeasures(0, &undo, false, scoreStart)
                 ? 1
                 : 0;
  remembered.Restore();
  if (linked) directionChanged_ = 0;
  return linked;
}

uint16_t KivSmartShape::CommitDirectionInViews(int16_t currentPart, KivRecordUndo* undo) {
  KivRememberedView remembered;
  KivStaffView view;
  view.SetCmper1(-1);
  while (view.MoveToNextPart()) {
    if (!view.IsLoaded() || view.PartId() == currentPart) continue;
    view.MakeCurrent();
    if (!IsVisibleInCurrentView()) continue;
    KivSmartShape version(static_cast<int16_t>(Cmper1()));
    if (!version.IsLoaded() || version.Type() == Type()) continue;
    const int16_t other = version.TypeWithOtherDirection();
    if (other != version.Type()) {
      version.SetType(other);
      const uint16_t bits = kShapeAdjustInUse | version.DirectionBits();
      if (version.Record().startBreak.flags != 0) version.Record().startBreak.flags = bits;
      if (version.Record().endBreak.flags != 0) version.Record().endBreak.flags = bits;
      version.directionChanged_ = 1;
    }
    if (!(undo != nullptr ? undo->Commit(version, "KivSmartShape::CommitDirectionInViews", false)
                          : version.CommitRecord()))
      return 0;
  }
  return 1;
}

uint16_t KivSmartShape::CommitInto(KivRecordUndo& undo) {
  if (!KeepWhenEmpty() && IsEmpty()) return IsLoaded() ? DeleteInto(undo) : 1;
  return CommitKept(undo);
}

uint16_t KivSmartShape::Delete() {
  // The links and centre shapes, then the record, as one.
  const uint16_t done = AsOne([this](KivRecordUndo& undo) -> uint16_t { return DeleteKeptIn(undo); });
  if (done) Reset(-1);
  return done;
}

uint16_t KivSmartShape::DeleteInto(KivRecordUndo& undo) {
  const uint16_t done = DeleteKeptIn(undo);
  if (done) Reset(-1);
  return done;
}

uint16_t KivSmartShape::DeleteKeptIn(KivRecordUndo& undo) {
  {
    KivRememberedView remembered;
    KivSwitchToScore();
    if (!TakeInOtherViewsMeasures() || !DeleteFromMeasures(1, 0, &undo)) return 0;
  }
  return undo.Delete(*this, "KivSmartShape::Delete");
}

uint16_t KivSmartShape::Relink() {
  return AsOne([this](KivRecordUndo& undo) { return RelinkInto(undo); });
}

uint16_t KivSmartShape::RelinkInto(KivRecordUndo& undo) {
  KivRememberedView remembered;
  const int16_t part = FX_GetCurrentPartID();
  KivSwitchToScore();
  int16_t scoreStart = 0;
  if (!ScoreVersionStart(part, scoreStart)) return 0;
  if (!TakeInOtherViewsMeasures() || !DeleteFromMeasures(1, 1, &undo)) return 0;
  if (!RelinkKept(undo)) return 0;
  if (!AssignToMeasures(1, &undo, false, scoreStart)) return 0;
  return !IsEntryAttached() || RelinkEntryMarks(undo) ? 1 : 0;
}

uint16_t KivSmartShape::TakeInOtherViewsMeasures() {
  if (assignedStart_ == 0 || assignedEnd_ == 0) return 1;
  KivRememberedView remembered;
  // The version of the current view (0: none stored there, 1: taken in, -1: refused).
  const auto takeIn = [this]() -> int {
    KivSmartShapeBase version(static_cast<int16_t>(Cmper1()), 0);
    if (!version.Load()) {
      if (!version.IsStored()) return 0;
      KivException::Raise(KivLoadEDataFailed("KivSmartShape::TakeInOtherViewsMeasures", Tag()));
      return -1;
    }
    const int16_t first = version.Record().startMeasure;
    const int16_t last = version.Record().endMeasure;
    // Only measures the document can have: a version's ends that aren't any are no links of the score's.
    if (first >= 1 && first < assignedStart_) assignedStart_ = first;
    if (last >= 1 && last > assignedEnd_) assignedEnd_ = last;
    return 1;
  };
  // The score's version too: a shape read in a part holds that part's, and the score's may cross other
  // measures, whose links are the score's all the same.
  KivSwitchToScore();
  if (takeIn() < 0) return 0;
  KivStaffView part = remembered.View();
  part.SetCmper1(0);
  part.Reset(0);
  while (part.MoveToNextPart()) {
    if (!part.IsLoaded()) continue;
    part.MakeCurrent();
    if (takeIn() < 0) return 0;
  }
  return 1;
}

uint16_t KivSmartShape::IsVisibleInCurrentView() {
  return FX_InstToSlot(static_cast<uint16_t>(Record().startStaff), 0) != 0 &&
                 FX_InstToSlot(static_cast<uint16_t>(Record().endStaff), 0) != 0
             ? 1
             : 0;
}

bool KivSmartShape::HasEntryFlags() const {
  return (Record().flags & (kShapeEntryAttached | kShapeEntryAttachedOther)) != 0;
}

bool KivSmartShape::IsEntryAttached() const {
  return HasEntryFlags() || Type() == kLyricHyphen || Type() == kLyricExtension;
}

uint32_t KivSmartShape::Direction() const {
  const int16_t type = Type();
  if (type < 0 || type >= static_cast<int16_t>(std::size(kDirectionOfType))) return 0;
  if (kDirectionOfType[type] != kPlaced) return kDirectionOfType[type];
  if (cachedDirection_ == 0) cachedDirection_ = DirectionFromEntries();
  return cachedDirection_;
}

uint16_t KivSmartShape::DirectionBits() const {
  switch (Direction()) {
    case 1:
      return kShapeAdjustAbove;
    case 2:
      return kShapeAdjustBelow;
    default:
      return 0;
  }
}

int16_t KivSmartShape::TypeWithOtherDirection() const {
  const int16_t type = Type();
  if (IsEntryAttached()) return type;
  for (const auto& [one, other] : kOtherDirection) {
    if (type == one) return other;
    if (type == other) return one;
  }
  return type;
}

KivEntryPtr KivSmartShape::StartEntry() const {
  if (!IsEntryAttached()) return KivEntryPtr();
  return KivEntryPtr(Record().start, static_cast<uint16_t>(Record().startStaff),
                     static_cast<uint16_t>(Record().startMeasure), DocumentId());
}

KivEntryPtr KivSmartShape::EndEntry() const {
  if (!IsEntryAttached()) return KivEntryPtr();
  return KivEntryPtr(Record().end, static_cast<uint16_t>(Record().endStaff),
                     static_cast<uint16_t>(Record().endMeasure), DocumentId());
}

uint32_t KivSmartShape::DirectionFromEntries() const {
  if (!HasEntryFlags()) return 0;
  const uint32_t number = static_cast<uint16_t>(Cmper1());
  const KivEntryMetrics atStart(StartEntry(), KivEntryMetrics::kQuiet);
  const EMetricsAttachment* s = atStart.IsLoaded() ? atStart.FindAttachment(Tag(), number) : nullptr;
  if (s == nullptr) return 0;
  const KivEntryMetrics atEnd(EndEntry(), KivEntryMetrics::kQuiet);
  const EMetricsAttachment* e = atEnd.IsLoaded() ? atEnd.FindAttachment(Tag(), number) : nullptr;
  if (e == nullptr) return 0;
  // On which side of the way the shape leaves each end the other end lies.
  auto side = [](const EMetricsAttachment& from, const EMetricsAttachment& to) {
    return (int64_t{from.x2} - from.x) * (int64_t{to.y} - from.y) -
           (int64_t{from.y2} - from.y) * (int64_t{to.x} - from.x);
  };
  const int64_t fromStart = side(*s, *e);
  const int64_t fromEnd = side(*e, *s);
  const bool startPositive = fromStart >= 0;
  if (startPositive && fromEnd < 0) return 2;
  if (!startPositive && fromEnd >= 0) return 1;
  // The two ends don't agree: the start's adjustment says.
  switch (Record().startAdjust.flags & kShapeAdjustDirections) {
    case kShapeAdjustBelow:
      return 2;
    case kShapeAdjustAbove:
      return 1;
    default:
      return 0;
  }
}
