// Contour's edits: the window's values written into the chosen shape and carried to the others, Flip and
// Make Horizontal; and the window's fields and their states, following the chosen shape.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "library/base/KivCurrentDocument.h"
#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivUniStringUtil.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/framework/KivAlert.h"
#include "plugins/contour/Contour.h"

namespace {

constexpr const char* kApplyContext = "short __cdecl Contour::ApplyChanges(const short,const int)";
// The undo text's room, in UTF-16 units.
constexpr std::size_t kUndoUnits = 511;
// A shape's text in the list, for a refusal that names it.
constexpr uint32_t kShapeTextUnits = 1024;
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

// Whether a shape read again from the document (`loaded`: its record's bytes as read) would be written as
// it stands there: a whole shape or an end piece whose record holds what was read, linked where its measures
// are, its direction as read. A middle piece's own record is not compared: it is written.
bool WritesNothing(KivSmartShape& shape, const std::vector<uint8_t>& loaded) {
  if (loaded.empty() || !shape.IsLoaded() || shape.EndpointMode() == KivSmartShape::kMiddlePiece)
    return false;
  if (!shape.KeepWhenEmpty() && shape.IsEmpty()) return false;
  const EDTSmartShape& record = shape.Record();
  if (shape.DirectionChanged() || shape.AssignedStartMeasure() == 0 || shape.AssignedEndMeasure() == 0 ||
      shape.AssignedStartMeasure() != record.startMeasure || shape.AssignedEndMeasure() != record.endMeasure)
    return false;
  return KivRecordUndo::BytesOf(shape) == loaded;
}

// Whether a vertical offset (or the difference a piece keeps) fits the shape's 16-bit fields.
bool FitsWord(int64_t value) {
  return value >= INT16_MIN && value <= INT16_MAX;
}

// Whether a shape attached to measures would end before it starts: its end's measure before its start's, or
// in one measure an earlier position (both on the measure's own time line).
bool EndsBeforeItStarts(const KivSmartShape& shape) {
  const EDTSmartShape& ends = shape.Record();
  if (ends.endMeasure != ends.startMeasure) return ends.endMeasure < ends.startMeasure;
  return shape.GetEndPosFromStaffTime() < shape.GetStartPosFromStaffTime();
}

}  // namespace

bool Contour::WriteTypedVerticals(KivSmartShape& shape, int32_t startY, int32_t endY) {
  // A piece of a shape across systems keeps one end relative to the other: their difference in 16 bits.
  if (!FitsWord(startY) || !FitsWord(endY)) return false;
  if (shape.EndpointMode() != KivSmartShape::kWholeShape && shape.EndpointMode() != KivSmartShape::kMiddlePiece &&
      !FitsWord(int64_t{endY} - startY))
    return false;
  shape.StoreStartY(static_cast<int16_t>(startY));
  shape.SetEndYForSegment(static_cast<int16_t>(endY));
  return true;
}

void Contour::RefuseShape(uint32_t stringId, const KivSmartShape& shape) {
  char16_t text[kShapeTextUnits] = {};
  shapes_.FormatItemText(shape, text, kShapeTextUnits);
  std::string name(kShapeTextUnits * 3 + 1, '\0');
  KivUniStringUtil::UniChar_Utf8encode(name.data(), text, name.size());
  ShowAlertMessageId(Window(), 0, stringId, name.c_str());
}

bool Contour::TypedValuesFit() {
  // An end height that follows the start (the angle kept) must stay within 16 bits: the start is refused
  // with the heights that keep it there.
  if (!endY_.IsEnabled() && !FitsWord(endY_.Value())) {
    const int64_t angle = int64_t{endY_.Value()} - startY_.Value();
    startY_.SetRange(static_cast<int32_t>(std::max<int64_t>(INT16_MIN, INT16_MIN - angle)),
                     static_cast<int32_t>(std::min<int64_t>(INT16_MAX, INT16_MAX - angle)));
    startY_.RefuseTypedValue();
    startY_.Widen();
    return false;
  }
  // The end no earlier than the start: only where the window writes positions (the fields are enabled),
  // once each field takes its value.
  if (!startMeasure_.IsEnabled() || !endMeasure_.IsEnabled()) return true;
  const int32_t first = startMeasure_.Value();
  endMeasure_.SetRange(first, INT16_MAX);
  const bool measureTaken = endMeasure_.TakesTypedValue();
  if (!measureTaken) endMeasure_.RefuseTypedValue();
  endMeasure_.Widen();
  if (!measureTaken) return false;
  if (endMeasure_.Value() != first) return true;
  // One measure: the end no earlier than the start, each in its staff's own time of that measure.
  const auto measure = static_cast<uint16_t>(first);
  const int64_t startLength = FX_GetMeasureDuration(measure, startPosition_.Staff());
  const int64_t endLength = FX_GetMeasureDuration(measure, endPosition_.Staff());
  int64_t earliest = startPosition_.Value();
  if (startLength > 0 && endLength > 0 && startLength != endLength)
    earliest = (earliest * endLength + startLength - 1) / startLength;
  endPosition_.SetRange(static_cast<int32_t>(std::min<int64_t>(earliest, INT32_MAX)), INT32_MAX);
  const bool positionTaken = endPosition_.TakesTypedValue();
  if (!positionTaken) endPosition_.RefuseTypedValue();
  endPosition_.Widen();
  return positionTaken;
}

uint16_t Contour::ApplyChanges(uint16_t fromDocument, uint32_t undoStringId) {
  refused_ = false;
  written_.clear();
  writtenKept_ = false;
  const int32_t count = shapes_.Count();
  if (count < 1 || unreadable_) return 0;
  // OK's Go stored the options from the window as it began: its check boxes are not read again.
  const bool stored = fromDocument && inOk_ && optionsStored_;
  const bool applyBeat = stored ? options_.applyBeat != 0 : applyBeat_.Value() != 0;
  const bool matchVertical = stored ? options_.matchVertical != 0 : matchVertical_.Value() != 0;
  const bool spread = fromDocument && (applyBeat || matchVertical);
  const int32_t chosen = Chosen();
  // The typed positions are in the chosen shape's staff time of the typed measures: the chosen shape keeps
  // them as typed; another shape takes them into its own staff's time of those measures.
  const KivSmartShape reference = shapes_.ItemAt(chosen);
  const auto startMeasure = static_cast<int16_t>(startMeasure_.Value());
  const auto endMeasure = static_cast<int16_t>(endMeasure_.Value());
  const int32_t typedStart = startPosition_.Value();
  const int32_t typedEnd = endPosition_.Value();
  const int16_t startStaff = reference.Record().startStaff;
  const int16_t endStaff = reference.Record().endStaff;
  const int32_t typedStartY = startY_.Value();
  const int32_t typedEndY = endY_.Value();
  const bool keepAngle = stored ? options_.keepAngle != 0 : keepAngle_.Value() != 0;
  const int32_t ends = ends_.Value();
  // The window's values read once for all the shapes (nothing the loop does changes them).
  const int32_t typedStartX = startX_.Value();
  const int32_t typedEndX = endX_.Value();
  const bool beatToAll = applyBeat && applyBeatTo_.Value() == 1;
  const bool verticalToAll = matchVertical && matchVerticalTo_.Value() == 1;
  const uint16_t document = FX_GetCurrentEnigmaDocument();

  // Each shape as it is to be written, worked out before anything is: one that can't take the values
  // refuses the whole Apply, the user told which.
  struct Planned {
    int32_t item;
    KivSmartShape shape;
    std::vector<uint8_t> loaded;  // its record as read again from the document (none: not read again)
    bool unchanged;               // it holds what the document holds: nothing to write
  };
  std::vector<Planned> planned;
  for (int32_t i = spread ? 1 : chosen; i <= (spread ? count : chosen); ++i) {
    KivSmartShape shape = shapes_.ItemAt(i);
    std::vector<uint8_t> loaded;
    if (fromDocument) {
      if (!shape.Reload()) continue;
      loaded = KivRecordUndo::BytesOf(shape);
    }
    shape.ApplyDefaultOffsets(1);
    const bool same = SameKind(shape, reference);
    const bool selected = i == chosen;
    const bool takesBeat = applyBeat && (beatToAll || same);
    const bool matchesVertical = matchVertical && (verticalToAll || same);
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
    if (ScoreIsCurrent() && shape.EndpointMode() == KivSmartShape::kWholeShape && IsMeasureAttached(shape) &&
        (takesStart || takesEnd)) {
      if (takesStart) {
        shape.Record().startMeasure = startMeasure;
        if (selected)
          shape.SetStartPosFromStaffTime(typedStart);
        else
          shape.SetStartPosFromStaffTimeOf(typedStart, startStaff);
      }
      if (takesEnd) {
        shape.Record().endMeasure = endMeasure;
        if (selected)
          shape.SetEndPosFromStaffTime(typedEnd);
        else
          shape.SetEndPosFromStaffTimeOf(typedEnd, endStaff);
      }
      if (EndsBeforeItStarts(shape)) {
        RefuseShape(IDS_CONTOUR_ENDS_BEFORE_START, shape);
        refused_ = true;
        break;
      }
    }
    if (takesStart) shape.SetStartXForSegment(static_cast<int16_t>(typedStartX));
    if (takesEnd) shape.SetEndXForSegment(static_cast<int16_t>(typedEndX));
    bool fits = true;
    if (selected) {
      fits = WriteTypedVerticals(shape, typedStartY, typedEndY);
    } else if (matchesVertical) {
      if (keepAngle && IsMeasureAttached(shape)) {
        if (shape.CanSlant()) {
          // The angle typed, kept from the shape's own end or start (all in 32 bits, then checked).
          const int32_t delta = typedEndY - typedStartY;
          const bool piece = shape.EndpointMode() == KivSmartShape::kFirstPiece ||
                             shape.EndpointMode() == KivSmartShape::kLastPiece;
          if (shape.EndpointMode() == KivSmartShape::kLastPiece) {
            const int32_t y = shape.EndYForSegment() - delta;
            fits = FitsWord(y) && (!piece || FitsWord(delta));
            if (fits) shape.SetStartYForSegment(static_cast<int16_t>(y));
          } else {
            const int32_t y = shape.StartYForSegment() + delta;
            fits = FitsWord(y) && (!piece || FitsWord(delta));
            if (fits) shape.SetEndYForSegment(static_cast<int16_t>(y));
          }
        }
      } else if (shape.CanSlant()) {
        fits = WriteTypedVerticals(shape, typedStartY, typedEndY);
      } else {
        // Both ends stay level: the shape moves as a whole to the typed start.
        const int32_t delta = typedStartY - shape.StartYForSegment();
        fits = FitsWord(delta) && FitsWord(int32_t{shape.EndYForSegment()} + delta);
        if (fits) shape.ShiftVertical(static_cast<int16_t>(delta));
      }
    } else if (!takesStart && !takesEnd) {
      continue;
    }
    if (!fits) {
      RefuseShape(IDS_CONTOUR_OFFSETS_DONT_FIT, shape);
      refused_ = true;
      break;
    }
    const bool unchanged = WritesNothing(shape, loaded);
    planned.push_back(Planned{i, std::move(shape), std::move(loaded), unchanged});
  }
  if (FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
  if (refused_) {
    // Nothing was written; an error the reads left is the refusal's, not the user's to see.
    KivException::DiscardPending();
    return 0;
  }

  std::u16string undo = KivVarStringUtf16(undoStringId).Text();
  if (undo.size() > kUndoUnits) undo.resize(kUndoUnits);
  FX_StartFinaleEdit_UTF16(undo.c_str());
  bool allWritten = true;
  std::set<uint32_t> writtenShapes;
  for (auto& [i, shape, loaded, unchanged] : planned) {
    // A shape that holds what the document holds is not written: a save that changes nothing is a write
    // all the same. It stands in the list as the document has it.
    if (unchanged && writtenShapes.count(shape.Cmper1()) == 0) {
      shapes_.SetItem(i, shape);
      written_.push_back(i);
      continue;
    }
    // The record read again just now stands for what the document holds, unless a piece of the same shape
    // was written since.
    const bool unwritten = writtenShapes.insert(shape.Cmper1()).second && !loaded.empty();
    if (!(unwritten ? shape.CommitLoaded(std::move(loaded)) : shape.Commit())) {
      KivException::Raise(KivSaveEDataFailed(kApplyContext, shape.Tag()));
      allWritten = false;
      break;
    }
    shapes_.SetItem(i, shape);
    written_.push_back(i);
  }
  if (FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
  const KivException* pending = KivException::Pending();
  if (pending == nullptr || pending->StringId() == 0) {
    FX_EndFinaleEdit();
    writtenKept_ = allWritten;
    return 1;
  }
  FX_CancelFinaleEdit();
  KivException::ReportPending();
  return 0;
}

void Contour::FlipShape(HWND window) {
  if (!TypedValuesFit()) return;
  const int32_t chosen = Chosen();
  const KnownChoice known(*this, chosen);
  KivSmartShape shape = shapes_.ItemAt(chosen);
  const KivSmartShape unflipped = shape;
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
  if (refused_) {
    shapes_.SetItem(chosen, unflipped);
    return;
  }
  ListAfterEdit(window, chosen);
}

void Contour::MakeHorizontal(HWND window) {
  if (!TypedValuesFit()) return;
  const int32_t chosen = Chosen();
  const KnownChoice known(*this, chosen);
  const KivSmartShape shape = shapes_.ItemAt(chosen);
  if (shape.EndpointMode() == KivSmartShape::kLastPiece)
    startY_.SetValue(endY_.Value());
  else
    endY_.SetValue(startY_.Value());
  if (ApplyChanges(0, IDS_CONTOUR_HORIZONTAL_EDIT) == 1) FX_RedrawMusic(nullptr);
  StoreOptions();
  if (refused_) return;
  ListAfterEdit(window, chosen);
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

  checkedFields_.clear();
  collectingChecked_ = true;
  // Each field set anew: what its notification read before counts no more.
  const auto show = [this](KivEditNumber& field, int32_t value) {
    checkedFields_.erase(field.ControlId());
    field.SetValue(value);
  };
  show(startMeasure_, ends.startMeasure);
  startPosition_.SetMode(static_cast<uint32_t>(startUnit_.Value()));
  startPosition_.SetMeasure(static_cast<uint16_t>(ends.startMeasure), static_cast<uint16_t>(ends.startStaff));
  show(startPosition_, shape.GetStartPosForStaff());
  show(startX_, shape.StartXForSegment());
  show(startY_, shape.StartYForSegment());
  show(endMeasure_, ends.endMeasure);
  endPosition_.SetMode(static_cast<uint32_t>(endUnit_.Value()));
  endPosition_.SetMeasure(static_cast<uint16_t>(ends.endMeasure), static_cast<uint16_t>(ends.endStaff));
  show(endPosition_, shape.GetEndPosForStaff());
  show(endX_, shape.EndXForSegment());
  show(endY_, shape.EndYForSegment());
  collectingChecked_ = false;

  // A shape that couldn't be read whole (the user is told), or fields that don't show what was put into
  // them, are not offered for writing until the shape is shown again whole. A field whose box its change
  // notification read after it was set holds what it read, the box unchanged since: it is not read again.
  bool shownWhole = true;
  for (KivEditNumber* field :
       {static_cast<KivEditNumber*>(&startMeasure_), static_cast<KivEditNumber*>(&startPosition_),
        static_cast<KivEditNumber*>(&startX_), static_cast<KivEditNumber*>(&startY_),
        static_cast<KivEditNumber*>(&endMeasure_), static_cast<KivEditNumber*>(&endPosition_),
        static_cast<KivEditNumber*>(&endX_), static_cast<KivEditNumber*>(&endY_)})
    if (checkedFields_.count(field->ControlId()) == 0 && field->Value() != field->StoredValue())
      shownWhole = false;
  checkedFields_.clear();
  unreadable_ = KivException::IsPending() || !shownWhole;
  if (KivException::IsPending()) KivException::ReportPending();
  UpdateControlStates(window);
}

void Contour::SetEnabled(KivGenericControl& control, uint16_t enable) {
  if (control.IsEnabled() != enable) control.Enable(enable);
}

void Contour::SetItemState(HWND window, uint16_t item, uint16_t state, bool shown) {
  const uint32_t key = (shown ? 0x10000u : 0u) | item;
  const auto at = itemStates_.find(key);
  if (at != itemStates_.end() && at->second == state) return;
  itemStates_[key] = state;
  if (shown)
    FX_ShowHideDlgItem(window, item, state);
  else
    FX_EnableDlgItem(window, item, state);
}

uint16_t Contour::UpdateControlStates(HWND window) {
  // Each control is set only where its state changes.
  KivEditNumber* offsets[] = {&startX_, &startY_, &endX_, &endY_};
  KivGenericControl* positions[] = {&startMeasure_, &startPosition_, &endMeasure_, &endPosition_};
  const bool empty = shapes_.Count() < 1;
  if (empty) {
    SetEnabled(shapes_, 0);
    for (KivEditNumber* field : offsets) SetEnabled(*field, 0);
    for (KivGenericControl* field : positions) SetEnabled(*field, 0);
    SetItemState(window, IDC_CONTOUR_MAKE_HORIZONTAL, 0, false);
    SetItemState(window, IDC_CONTOUR_FLIP, 0, false);
    SetItemState(window, IDC_CONTOUR_WARNING, 0, true);
  } else {
    SetEnabled(shapes_, 1);
    KivSmartShape shape = shapes_.ItemAt(Chosen());
    const bool bothAdjusted = shape.StartIsAdjusted() && shape.EndIsAdjusted();
    if (!bothAdjusted) shape.ComputeDefaultOffsets();
    const bool editable =
        !unreadable_ && (!(shape.IsEntryAttached() && !shape.DefaultsComputed()) || bothAdjusted);
    const bool positionsEditable = !unreadable_ && ScoreIsCurrent() &&
                                   shape.EndpointMode() == KivSmartShape::kWholeShape &&
                                   IsMeasureAttached(shape);
    SetEnabled(startX_, editable ? 1 : 0);
    SetEnabled(startY_, editable ? 1 : 0);
    SetEnabled(endX_, editable ? 1 : 0);
    SetEnabled(endY_, editable && shape.CanSlant() && !keepAngle_.Value() ? 1 : 0);
    for (KivGenericControl* field : positions) SetEnabled(*field, positionsEditable ? 1 : 0);
    SetItemState(window, IDC_CONTOUR_MAKE_HORIZONTAL, !unreadable_ && IsMeasureAttached(shape) ? 1 : 0, false);
    SetItemState(window, IDC_CONTOUR_FLIP,
                 !unreadable_ && shape.EndpointMode() == KivSmartShape::kWholeShape &&
                         shape.TypeWithOtherDirection() != shape.Type()
                     ? 1
                     : 0,
                 false);
    SetItemState(window, IDC_CONTOUR_WARNING, editable || unreadable_ ? 0 : 1, true);
    if (!editable && !unreadable_ && !spansAlertGiven && shape.SpansStaffSystems()) {
      spansAlertGiven = 1;
      ShowDontShowAgainAlert(this, window, KivAlert::kMessage, IDS_CONTOUR_SPANS_SYSTEMS);
    }
  }
  SetEnabled(ends_, applyBeat_.Value() ? 1 : 0);
  SetItemState(window, IDOK, empty || unreadable_ ? 0 : 1, false);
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
