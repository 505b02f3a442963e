// The smart shape's links to its measures, its centre shapes and its marks on entries.
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivSmartShapeLinkIndex.h"
#include "library/measures/KivSmartShapeMeasSimple.h"
#include "library/shapes/KivSmartShape.h"
#include "library/shapes/KivSmartShapeAssignSimple.h"

namespace {

constexpr const char* kAssignContext = "KivSmartShape::AssignToMeasures";

// Sets or clears the measure's bit that says it holds smart-shape links; 0 when the measure can't be read
// (its load error pending) or written. An error pending from before doesn't stop it. The write is kept in
// the undo when there is one.
uint16_t SetMeasureHasShapes(int16_t measure, bool has, KivRecordUndo* undo) {
  KivMeas record(measure);
  if (!record.IsLoaded()) return 0;
  const uint16_t flags = record.Record().flags12;
  record.Record().flags12 = has ? static_cast<uint16_t>(flags | kMeasureHasSmartShapes)
                                : static_cast<uint16_t>(flags & ~kMeasureHasSmartShapes);
  if (record.Record().flags12 == flags) return 1;  // the measure says so already
  return undo != nullptr ? undo->Commit(record, kAssignContext, false) : record.Commit();
}

// A record written through the undo when there is one.
uint16_t CommitThrough(KivEnigmaData& record, KivRecordUndo* undo, const char* context) {
  return undo != nullptr ? undo->Commit(record, context, false) : record.Commit();
}

}  // namespace

uint16_t KivSmartShape::AssignToMeasures(uint16_t useStoredCenters, KivRecordUndo* undo, bool created,
                                         int16_t scoreStart) {
  const auto number = static_cast<uint16_t>(Cmper1());
  const int16_t first = Record().startMeasure;
  const int16_t last = Record().endMeasure;
  for (int32_t m = first; m <= last; ++m) {
    const auto measure = static_cast<int16_t>(m);
    KivSmartShapeMeasSimple link(measure);
    const bool found = !created && FindLink(link) != 0;
    if (!found) {
      if (linked_.count(measure)) {
        KivException::Raise(KivLoadEDataFailed("KivSmartShape::AssignToMeasures", link.Tag()));
        return 0;
      }
      if (!SetMeasureHasShapes(measure, true, undo)) return 0;
      link.Reset(-1);
    }
    uint16_t centerNumber = link.CenterShape();
    if (centerNumber != 0 || (m > first && m > scoreStart && m < last)) {
      const auto stored = centers_.find(measure);
      const bool hasStored = stored != centers_.end();
      KivCenterShape center(static_cast<int16_t>(number), static_cast<int16_t>(centerNumber));
      if (centerNumber == 0) {
        center.SetCmper2(useStoredCenters && hasStored ? stored->second.Cmper2()
                                                       : KivCenterShape::kUnnumbered);
        if (static_cast<uint16_t>(center.Cmper2()) < 0xFFFF) center.Load();
      } else {
        center.Load();
      }
      if (hasStored) center.CopyAttributes(stored->second);
      center.SetKeepWhenEmpty(1);
      if (directionChanged_) {
        const uint16_t bits = kShapeAdjustInUse | DirectionBits();
        if (center.StartAdjust().flags != 0) center.StartAdjust().flags = bits;
        if (center.EndAdjust().flags != 0) center.EndAdjust().flags = bits;
      }
      // In the view it was read in, through the undo; a version of another view by its own commit.
      const bool here = center.PartId() == FX_GetCurrentPartID();
      if (!(here ? CommitThrough(center, undo, kAssignContext) : center.Commit())) return 0;
      if (centerNumber == 0 && center.IsLoaded()) centerNumber = static_cast<uint16_t>(center.Cmper2());
    }
    // A link found naming the shape and its centre already holds what it would be written with.
    if (found && link.Shape() == number && link.CenterShape() == centerNumber) {
      linked_.insert(measure);
      continue;
    }
    link.SetShape(number);
    link.SetCenterShape(centerNumber);
    if (!CommitThrough(link, undo, kAssignContext)) {
      KivException::Raise(KivCreateEDataFailed(kAssignContext, link.Tag()));
      return 0;
    }
    if (!found && linkIndex_ != nullptr) linkIndex_->Added(measure, link.Inci(), number);
    linked_.insert(measure);
  }
  assignedStart_ = first;
  assignedEnd_ = last;
  return 1;
}

uint16_t KivSmartShape::ScoreVersionStart(int16_t part, int16_t& start) const {
  start = 0;
  if (part < 1) return 1;
  KivSmartShapeBase score(static_cast<int16_t>(Cmper1()), 0);
  if (score.Load()) {
    start = score.Record().startMeasure;
    return 1;
  }
  if (!score.IsStored()) return 1;
  KivException::Raise(KivLoadEDataFailed("KivSmartShape::ScoreVersionStart", Tag()));
  return 0;
}

uint16_t KivSmartShape::DeleteFromMeasures(uint16_t allMeasures, uint16_t thisPartOnly, KivRecordUndo* undo) {
  constexpr const char* kContext = "KivSmartShape::DeleteFromMeasures";
  if (assignedStart_ == 0 || assignedEnd_ == 0) {
    KivException::Raise(KivAppError(kContext, "Original measures are zero."));
    return 0;
  }
  const auto number = static_cast<uint16_t>(Cmper1());
  const int16_t first = Record().startMeasure;
  const int16_t last = Record().endMeasure;
  for (int32_t m = assignedStart_; m <= assignedEnd_; ++m) {
    const auto measure = static_cast<int16_t>(m);
    const bool remove = allMeasures || m < first || m > last;
    const bool endMeasure = m == first || m == last;
    KivSmartShapeMeasSimple link(measure);
    uint16_t centerNumber = 0;
    bool removed = false;
    const bool found = FindLink(link) != 0;
    if (!found && linked_.count(measure)) {
      KivException::Raise(KivLoadEDataFailed(kContext, link.Tag()));
      return 0;
    }
    if (found) {
      centerNumber = link.CenterShape();
      if (remove) {
        const int16_t at = link.Inci();
        if (!(undo != nullptr ? undo->Delete(link, nullptr) : link.Delete())) {
          KivException::Raise(KivDeleteEDataFailed(kContext, link.Tag()));
          return 0;
        }
        if (linkIndex_ != nullptr) linkIndex_->Removed(measure, at);
        removed = true;
        linked_.erase(measure);
      } else if (endMeasure && centerNumber != 0) {
        // An end measure's link loses its centre shape (one without keeps what it holds: no write).
        link.SetCenterShape(0);
        if (!CommitThrough(link, undo, kContext)) {
          KivException::Raise(KivSaveEDataFailed(kContext, link.Tag()));
          return 0;
        }
      } else {
        centerNumber = 0;  // a measure inside the shape keeps its link and its centre shape
      }
    }
    if (centerNumber != 0) {
      KivCenterShape center(static_cast<int16_t>(number), static_cast<int16_t>(centerNumber), thisPartOnly);
      if (undo != nullptr) {
        if (!center.DeleteKept(*undo)) return 0;
      } else {
        center.Delete();
      }
    }
    // Only a measure that lost a link can be left without one.
    if (!removed) continue;
    KivSmartShapeMeasSimple any(measure);
    if (!any.Load() && !SetMeasureHasShapes(measure, false, undo)) return 0;
  }
  assignedStart_ = 0;
  assignedEnd_ = 0;
  return 1;
}

uint16_t KivSmartShape::RelinkEntryMarks() {
  return KivRecordUndo::AsOne([this](KivRecordUndo& undo) { return RelinkEntryMarks(undo); });
}

uint16_t KivSmartShape::RelinkEntryMarks(KivRecordUndo& undo) {
  constexpr const char* kContext = "KivSmartShape::RelinkEntryMarks";
  const auto number = static_cast<uint16_t>(Cmper1());
  const auto relink = [&](KivEntryPtr& entry) -> uint16_t {
    if (entry.IsEmpty()) {
      KivException::Raise(KivAppError(kContext, "Entry for shape does not exist"));
      return 0;
    }
    KivSmartShapeAssignSimple mark(entry.Sharing(), 0);
    while (mark.Load() && mark.Record().shape != number) mark.Clear(static_cast<int16_t>(mark.Inci() + 1));
    const bool isNew = !mark.IsLoaded();
    if (isNew) mark.Clear(-1);
    mark.Record().shape = number;
    const EXENTRY before = *entry.Entry();
    KivEnigmaKey key;
    mark.FillKey(before.entryNumber, key);
    const auto* data = static_cast<const uint8_t*>(mark.GetDataBuffer());
    std::vector<uint8_t> loaded(data, data + mark.DataSize());
    if (!mark.Commit(entry)) return 0;
    if (!isNew) {
      undo.KeepSaved(mark.TagInUse(), key, mark.Version(), std::move(loaded));
      return 1;
    }
    mark.FillKey(before.entryNumber, key);
    undo.KeepCreated(mark.TagInUse(), key, mark.Version());
    // The entry's flag for its marks is set in the frame: store it with the frame.
    if (!entry.SaveTGF()) {
      KivException::Raise(KivSaveEDataFailed(kContext, KivTGFPtr::kSaveFailureTag));
      return 0;
    }
    undo.KeepEntry(*entry.Frame(), before);
    return 1;
  };
  KivEntryPtr start = StartEntry();
  if (!relink(start)) return 0;
  if (Record().start == Record().end) return 1;
  KivEntryPtr end = EndEntry();
  return relink(end);
}
