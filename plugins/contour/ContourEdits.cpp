// Contour's edits: the window's values written into the chosen shape and carried to the others, Flip and
// Make Horizontal; and the window's fields and their states, following the chosen shape.
#include <algorithm>
#include <string>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/framework/KivAlert.h"
#include "plugins/contour/Contour.h"

namespace {

constexpr const char* kApplyContext = "short __cdecl Contour::ApplyChanges(const short,const int)";
// The undo text's room, in UTF-16 units.
constexpr std::size_t kUndoUnits = 511;
// Whether the warning about shapes across systems was given since the plug-in was loaded.
uint16_t spansAlertGiven = 0;

bool IsLyric(const KivSmartShape& shape) {
  return shape.Type() == KivSmartShape::kLyricHyphen || shape.Type() == KivSmartShape::kLyricExtension;
}

bool IsMeasureAttached(const KivSmartShape& shape) {
  return !shape.HasEntryFlags() && !IsLyric(shape);
}

bool IsCurve(int16_t type) {
  constexpr int16_t kCurves[] = {0, 1, 8, 9, 15, 16, 40, 41, 42};
  return std::find(std::begin(kCurves), std::end(kCurves), type) != std::end(kCurves);
}

// Two shapes of one kind: the same piece, and curves attached to notes of one direction, custom lines of one
// definition, or else one type.
bool SameKind(const KivSmartShape& a, const KivSmartShape& b) {
  if (a.EndpointMode() != b.EndpointMode()) return false;
  if ((a.Flags() & kShapeEntryAttached) && (b.Flags() & kShapeEntryAttached) && IsCurve(a.Type()) &&
      IsCurve(b.Type()))
    return a.Direction() == b.Direction();
  if (a.Type() == KivSmartShape::kCustomLineType) return a.Record().customLine == b.Record().customLine;
  return a.Type() == b.Type();
}

uint16_t ScoreIsCurrent() {
  return FX_GetCurrentPartID() <= 0 ? 1 : 0;
}

}  // namespace

void Contour::WriteTypedVerticals(KivSmartShape& shape) {
  shape.StoreStartY(static_cast<int16_t>(startY_.Value()));
  shape.SetEndYForSegment(static_cast<int16_t>(endY_.Value()));
}

uint16_t Contour::ApplyChanges(uint16_t fromDocument, uint32_t undoStringId) {
  const int32_t count = shapes_.Count();
  if (count < 1 || unreadable_) return 0;
  const bool applyBeat = applyBeat_.Value() != 0;
  const bool matchVertical = matchVertical_.Value() != 0;
  const bool spread = fromDocument && (applyBeat || matchVertical);
  const int32_t chosen = Chosen();
  // The typed positions are in the chosen shape's staff time; the others take them in the measure's time.
  KivSmartShape reference = shapes_.ItemAt(chosen);
  reference.SetStartPosFromStaffTime(startPosition_.Value());
  reference.SetEndPosFromStaffTime(endPosition_.Value());
  const int32_t globalStart = reference.GetStartPosFromStaffTime();
  const int32_t globalEnd = reference.GetEndPosFromStaffTime();
  const int32_t typedStartY = startY_.Value();
  const int32_t typedEndY = endY_.Value();
  const bool keepAngle = keepAngle_.Value() != 0;
  const int32_t ends = ends_.Value();

  const uint16_t document = FX_GetCurrentEnigmaDocument();
  std::u16string undo = KivVarStringUtf16(undoStringId).Text();
  if (undo.size() > kUndoUnits) undo.resize(kUndoUnits);
  FX_StartFinaleEdit_UTF16(undo.c_str());
  for (int32_t i = spread ? 1 : chosen; i <= (spread ? count : chosen); ++i) {
    KivSmartShape shape = shapes_.ItemAt(i);
    if (fromDocument) {
      if (!shape.Reload()) continue;
    }
    shape.ApplyDefaultOffsets(1);
    const bool same = SameKind(shape, reference);
    const bool selected = i == chosen;
    const bool takesBeat = applyBeat && (applyBeatTo_.Value() == 1 || same);
    const bool matchesVertical = matchVertical && (matchVerticalTo_.Value() == 1 || same);
    bool takesStart = selected;
    bool takesEnd = selected;
    if (shape.IsEntryAttached() && !shape.DefaultsComputed() &&
        !(shape.StartIsAdjusted() && shape.EndIsAdjusted())) {
      // A shape attached to notes that the host still places itself: only another whole shape across
      // systems, whose ends are then taken as the host placed them.
      if (selected || !takesBeat || !matchesVertical || (shape.Flags() & kShapeEntryAttachedOther) ||
          IsLyric(shape) || shape.EndpointMode() != KivSmartShape::kWholeShape || shape.Type() == 27 ||
          shape.Type() == 28 || !shape.SpansStaffSystems())
        continue;
      shape.Record().startAdjust.flags = shape.DefaultStartFlags();
      shape.Record().endAdjust.flags = shape.DefaultEndFlags();
      takesStart = ends != 2;
      takesEnd = ends != 1;
    } else if (!selected && takesBeat) {
      takesStart = ends != 2;
      takesEnd = ends != 1;
    }
    // Measures and positions: in the score, for a whole shape attached to measures.
    if (ScoreIsCurrent() && shape.EndpointMode() == KivSmartShape::kWholeShape && IsMeasureAttached(shape)) {
      if (takesStart) {
        shape.Record().startMeasure = static_cast<int16_t>(startMeasure_.Value());
        shape.SetStartPosToStaffTime(globalStart);
      }
      if (takesEnd) {
        shape.Record().endMeasure =
            static_cast<int16_t>(std::max<int32_t>(shape.Record().startMeasure, endMeasure_.Value()));
        shape.SetEndPosToStaffTime(globalEnd);
      }
    }
    if (takesStart) shape.SetStartXForSegment(static_cast<int16_t>(startX_.Value()));
    if (takesEnd) shape.SetEndXForSegment(static_cast<int16_t>(endX_.Value()));
    if (selected) {
      WriteTypedVerticals(shape);
    } else if (matchesVertical) {
      if (keepAngle && IsMeasureAttached(shape)) {
        if (shape.CanSlant()) {
          const auto delta = static_cast<int16_t>(typedEndY - typedStartY);
          if (shape.EndpointMode() == KivSmartShape::kLastPiece) {
            shape.SetStartYForSegment(static_cast<int16_t>(shape.EndYForSegment() - delta));
          } else {
            shape.SetEndYForSegment(static_cast<int16_t>(shape.StartYForSegment() + delta));
          }
        }
      } else if (shape.CanSlant()) {
        WriteTypedVerticals(shape);
      } else {
        shape.ShiftVertical(static_cast<int16_t>(typedStartY - shape.StartYForSegment()));
      }
    } else if (!takesStart && !takesEnd) {
      continue;
    }
    if (!shape.Commit()) {
      KivException::Raise(KivSaveEDataFailed(kApplyContext, shape.Tag()));
      break;
    }
    shapes_.SetItem(i, shape);
  }
  if (FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
  const KivException* pending = KivException::Pending();
  if (pending == nullptr || pending->StringId() == 0) {
    FX_EndFinaleEdit();
    return 1;
  }
  FX_CancelFinaleEdit();
  KivException::ReportPending();
  return 0;
}

void Contour::FlipShape(HWND window) {
  const int32_t chosen = Chosen();
  KivSmartShape shape = shapes_.ItemAt(chosen);
  const int16_t other = shape.TypeWithOtherDirection();
  if (shape.EndpointMode() != KivSmartShape::kWholeShape || other == shape.Type()) return;
  shape.SetType(other);
  const auto bits = static_cast<uint16_t>(kShapeAdjustInUse | shape.DirectionBits());
  if (shape.Record().startBreak.flags != 0) shape.Record().startBreak.flags = bits;
  if (shape.Record().endBreak.flags != 0) shape.Record().endBreak.flags = bits;
  shape.SetDirectionChanged(1);
  shapes_.SetItem(chosen, shape);
  if (ApplyChanges(0, IDS_CONTOUR_FLIP_EDIT) == 1) FX_RedrawMusic(nullptr);
  StoreOptions();
  CollectRegionShapes();
  RefillShapeList(window, chosen);
}

void Contour::MakeHorizontal(HWND window) {
  const int32_t chosen = Chosen();
  const KivSmartShape shape = shapes_.ItemAt(chosen);
  if (shape.EndpointMode() == KivSmartShape::kLastPiece)
    startY_.SetValue(endY_.Value());
  else
    endY_.SetValue(startY_.Value());
  if (ApplyChanges(0, IDS_CONTOUR_HORIZONTAL_EDIT) == 1) FX_RedrawMusic(nullptr);
  StoreOptions();
  CollectRegionShapes();
  RefillShapeList(window, chosen);
}

void Contour::ShowSelectedShape(HWND window) {
  const int32_t chosen = Chosen();
  KivSmartShape shape = shapes_.ItemAt(chosen);
  if (shape.Reload())
    shapes_.SetItem(chosen, shape);
  else
    shape = shapes_.ItemAt(chosen);
  if (!(shape.StartIsAdjusted() && shape.EndIsAdjusted())) shape.ComputeDefaultOffsets();
  const EDTSmartShape& ends = shape.Record();

  startMeasure_.SetValue(ends.startMeasure);
  startPosition_.SetMode(static_cast<uint32_t>(startUnit_.Value()));
  startPosition_.SetMeasure(static_cast<uint16_t>(ends.startMeasure), static_cast<uint16_t>(ends.startStaff));
  startPosition_.SetValue(shape.GetStartPosForStaff());
  startX_.SetValue(shape.StartXForSegment());
  startY_.SetValue(shape.StartYForSegment());
  endMeasure_.SetValue(ends.endMeasure);
  endPosition_.SetMode(static_cast<uint32_t>(endUnit_.Value()));
  endPosition_.SetMeasure(static_cast<uint16_t>(ends.endMeasure), static_cast<uint16_t>(ends.endStaff));
  endPosition_.SetValue(shape.GetEndPosForStaff());
  endX_.SetValue(shape.EndXForSegment());
  endY_.SetValue(shape.EndYForSegment());

  // A shape that couldn't be read whole (the user is told), or fields that don't show what was put into
  // them, are not offered for writing until the shape is shown again whole.
  bool shownWhole = true;
  for (KivEditNumber* field :
       {static_cast<KivEditNumber*>(&startMeasure_), static_cast<KivEditNumber*>(&startPosition_),
        static_cast<KivEditNumber*>(&startX_), static_cast<KivEditNumber*>(&startY_),
        static_cast<KivEditNumber*>(&endMeasure_), static_cast<KivEditNumber*>(&endPosition_),
        static_cast<KivEditNumber*>(&endX_), static_cast<KivEditNumber*>(&endY_)})
    if (field->Value() != field->StoredValue()) shownWhole = false;
  unreadable_ = KivException::IsPending() || !shownWhole;
  if (KivException::IsPending()) KivException::ReportPending();
  UpdateControlStates(window);
}

uint16_t Contour::UpdateControlStates(HWND window) {
  KivEditNumber* offsets[] = {&startX_, &startY_, &endX_, &endY_};
  KivGenericControl* positions[] = {&startMeasure_, &startPosition_, &endMeasure_, &endPosition_};
  const bool empty = shapes_.Count() < 1;
  if (empty) {
    shapes_.Enable(0);
    for (KivEditNumber* field : offsets) field->Enable(0);
    for (KivGenericControl* field : positions) field->Enable(0);
    FX_EnableDlgItem(window, IDC_CONTOUR_MAKE_HORIZONTAL, 0);
    FX_EnableDlgItem(window, IDC_CONTOUR_FLIP, 0);
    FX_ShowHideDlgItem(window, IDC_CONTOUR_WARNING, 0);
  } else {
    shapes_.Enable(1);
    KivSmartShape shape = shapes_.ItemAt(Chosen());
    const bool bothAdjusted = shape.StartIsAdjusted() && shape.EndIsAdjusted();
    if (!bothAdjusted) shape.ComputeDefaultOffsets();
    const bool editable =
        !unreadable_ && (!(shape.IsEntryAttached() && !shape.DefaultsComputed()) || bothAdjusted);
    const bool positionsEditable = !unreadable_ && ScoreIsCurrent() &&
                                   shape.EndpointMode() == KivSmartShape::kWholeShape &&
                                   IsMeasureAttached(shape);
    startX_.Enable(editable ? 1 : 0);
    startY_.Enable(editable ? 1 : 0);
    endX_.Enable(editable ? 1 : 0);
    endY_.Enable(editable && shape.CanSlant() && !keepAngle_.Value() ? 1 : 0);
    for (KivGenericControl* field : positions) field->Enable(positionsEditable ? 1 : 0);
    FX_EnableDlgItem(window, IDC_CONTOUR_MAKE_HORIZONTAL, !unreadable_ && IsMeasureAttached(shape) ? 1 : 0);
    FX_EnableDlgItem(window, IDC_CONTOUR_FLIP,
                     !unreadable_ && shape.EndpointMode() == KivSmartShape::kWholeShape &&
                             shape.TypeWithOtherDirection() != shape.Type()
                         ? 1
                         : 0);
    FX_ShowHideDlgItem(window, IDC_CONTOUR_WARNING, editable || unreadable_ ? 0 : 1);
    if (!editable && !unreadable_ && !spansAlertGiven && shape.SpansStaffSystems()) {
      spansAlertGiven = 1;
      ShowDontShowAgainAlert(this, window, KivAlert::kMessage, IDS_CONTOUR_SPANS_SYSTEMS);
    }
  }
  ends_.Enable(applyBeat_.Value() ? 1 : 0);
  FX_EnableDlgItem(window, IDOK, empty || unreadable_ ? 0 : 1);
  return 1;
}

void Contour::StoreOptions() {
  options_.size = sizeof options_;
  options_.beatAttached = beatAttached_.Value() ? 1 : 0;
  options_.noteAttached = noteAttached_.Value() ? 1 : 0;
  options_.applyBeat = applyBeat_.Value() ? 1 : 0;
  options_.applyBeatTo = static_cast<uint16_t>(applyBeatTo_.Value() == 2 ? 2 : 1);
  options_.ends = static_cast<uint16_t>(std::clamp<int32_t>(ends_.Value(), 0, 2));
  options_.matchVertical = matchVertical_.Value() ? 1 : 0;
  options_.matchVerticalTo = static_cast<uint16_t>(matchVerticalTo_.Value() == 2 ? 2 : 1);
  options_.keepAngle = keepAngle_.Value() ? 1 : 0;
}
