// Move Expressions: the window's points, which follow the selection, and its Go, which moves the expression
// assignments and the beat-attached smart-shape ends at the From point of the selected staves.
#include "plugins/omnibus/OmnibusMoveExpsDlg.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivRecordUndo.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/framework/KivAlert.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivSmartShapeLinkIndex.h"
#include "library/measures/KivSmartShapeMeasSimple.h"
#include "library/regions/KivRegion.h"
#include "library/shapes/KivSmartShape.h"

namespace {

constexpr char kContext[] = "short __cdecl OmnibusMoveExpsDlg::DoPlugIn(struct EREGION *,struct EREGION *)";
// The red of the note that the window works in the score only.
constexpr COLORREF kNoteColour = RGB(204, 0, 0);
constexpr uint32_t kStaticKind = 6;

// What the window remembers until the host quits.
struct Settings {
  int32_t expressions = 1;
  int32_t smartShapes = 1;
  int32_t shiftAll = 1;
};
Settings settings;

// Whether the staff has a slot of the region between its two slots (either way round).
bool OnRegionSlots(const KivRegion& region, int16_t staff) {
  if (staff <= 0) return false;
  const uint16_t slot = region.InstToSlot(static_cast<uint16_t>(staff));
  const uint16_t low = std::min(region.startSlot, region.endSlot);
  const uint16_t high = std::max(region.startSlot, region.endSlot);
  return slot != 0 && slot >= low && slot <= high;
}

// A record of the From measure that doesn't load: the end of the measure's list when the host holds no such
// record (the load's error, if it left one, is dropped), else a failure (1) with its error pending.
bool LoadFailed(const KivEnigmaData& record, bool earlierError) {
  if (!record.IsStored()) {
    if (!earlierError) KivException::DiscardPending();
    return false;
  }
  if (!KivException::IsPending()) KivException::Raise(KivLoadEDataFailed(kContext, record.Tag()));
  return true;
}

}  // namespace

OmnibusMoveExpsDlg::OmnibusMoveExpsDlg(Omnibus& owner, const char16_t* title)
    : OmnibusModelessDialog(owner, IDD_OMNIBUS_MOVE_EXPRESSIONS, title, 0, 0) {}

uint16_t OmnibusMoveExpsDlg::OnInitializeWindow(HWND window) {
  noteShown_ = -1;
  goEnabled_ = -1;
  fromMeasure_.Initialize(window, 1, 1);
  fromUnit_.Initialize(window, KivEditTimeEDU::kBeats, 1);
  fromPosition_.Initialize(window, 0, 1);
  toMeasure_.Initialize(window, 1, 1);
  toUnit_.Initialize(window, KivEditTimeEDU::kBeats, 1);
  toPosition_.Initialize(window, 0, 1);
  expressions_.Initialize(window, settings.expressions, 1);
  smartShapes_.Initialize(window, settings.smartShapes, 1);
  shiftAll_.Initialize(window, settings.shiftAll, 1);
  FillFromRegion(window, region_);
  StartHostTimer(window);
  return 1;
}

void OmnibusMoveExpsDlg::FillFromRegion(HWND window, const EREGION& record) {
  KivRegion region;
  region.Assign(&record);
  fromPosition_.SetMeasure(region.startMeas, region.SlotToInst(region.startSlot));
  toPosition_.SetMeasure(region.endMeas, region.SlotToInst(region.endSlot));
  fromMeasure_.SetValue(region.startMeas);
  fromPosition_.SetValue(region.startPos);
  toMeasure_.SetValue(region.endMeas);
  // Just after the selection's end, but inside its measure.
  const int64_t after = static_cast<int64_t>(region.endPos) + 1;
  toPosition_.SetValue(
      static_cast<int32_t>(std::min<int64_t>(after, region.MeasureDuration(region.endMeas))));
  Enable(window);
}

void OmnibusMoveExpsDlg::OnSelectionChanged(HWND window) {
  if (FX_GetCurrentEnigmaDocument() == 0) return;
  uint64_t unused = 0;
  EREGION selection{};
  EREGION whole{};
  const bool selected = FX_GetCurERegions(&unused, &selection, &whole) != 0;
  FillFromRegion(window, selected ? selection : whole);
}

void OmnibusMoveExpsDlg::OnCurrentDocumentChanged(HWND window) {
  Enable(window);
}

void OmnibusMoveExpsDlg::Enable(HWND window) {
  // The document and the selection as the window's timer last found them (a change calls this again): a
  // typed value asks the host nothing of them.
  const KivRegion& selection = SelectionRegion();
  const bool document = selection.DocumentId() != 0;
  const bool score = document && FX_GetCurrentPartID() == 0;
  const bool shiftAll =
      document && HasSelection() && selection.startMeas == selection.endMeas &&
      selection.HoldsTime(static_cast<uint16_t>(fromMeasure_.StoredValue()), fromPosition_.StoredValue());
  // Each control is set only when it is to change.
  if (shiftAll_.IsEnabled() != (shiftAll ? 1 : 0)) shiftAll_.Enable(shiftAll ? 1 : 0);
  const int8_t note = document && !score ? 1 : 0;
  if (noteShown_ != note) FX_ShowHideDlgItem(window, IDC_OMNIBUS_MOVE_PART_VIEW_NOTE, note);
  noteShown_ = note;
  const bool any = expressions_.ValueShort() != 0 || smartShapes_.ValueShort() != 0;
  const int8_t go = score && any ? 1 : 0;
  if (goEnabled_ != go) FX_EnableDlgItem(window, IDOK, go);
  goEnabled_ = go;
}

void OmnibusMoveExpsDlg::Redisplay(KivEditNumber& field) {
  field.SetValue(field.StoredValue());
  if (HWND item = field.Item()) SendMessageW(item, WM_PAINT, 0, 0);
}

INT_PTR OmnibusMoveExpsDlg::ControlColor(HWND window, uint16_t controlId, HDC dc, uint32_t kind) {
  if (controlId != IDC_OMNIBUS_MOVE_PART_VIEW_NOTE || kind != kStaticKind)
    return OmnibusModelessDialog::ControlColor(window, controlId, dc, kind);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  SetTextColor(dc, kNoteColour);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SelectObject(dc, face);
  return reinterpret_cast<INT_PTR>(face);
}

uint16_t OmnibusMoveExpsDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  switch (controlId) {
    case IDOK: {
      const int32_t to = toMeasure_.Value();
      const bool earlier = KivException::IsPending();
      const KivMeas target(static_cast<int16_t>(to), true);
      if (!target.IsLoaded()) {
        // A measure the host holds but wouldn't give is a failure to tell as it is.
        if (target.IsStored()) {
          KivException::ReportPending();
          break;
        }
        if (!earlier) KivException::DiscardPending();
        ShowDontShowAgainAlert(this, window, KivAlert::kMessage, IDS_OMNIBUS_NO_TARGET_MEASURE);
        break;
      }
      from_ = fromMeasure_.Value();
      fromPos_ = fromPosition_.Value();
      to_ = to;
      toPos_ = toPosition_.Value();
      settings.expressions = expressions_.ValueShort();
      settings.smartShapes = smartShapes_.ValueShort();
      settings.shiftAll = shiftAll_.ValueShort();
      shiftAllOn_ = shiftAll_.IsEnabled() && settings.shiftAll != 0;
      // The same point: nothing to move, and no edit to keep.
      if (from_ == to_ && fromPos_ == toPos_) break;
      OnGo(window, handled, 0, 0);
      break;
    }
    case IDCANCEL:
      *handled = 1;
      Close(window);
      break;
    case IDC_OMNIBUS_MOVE_FROM_MEASURE:
    case IDC_OMNIBUS_MOVE_TO_MEASURE: {
      // A typed field is read once a change (not again at its update, nor at its focus).
      if (notification != EN_CHANGE) break;
      const bool from = controlId == IDC_OMNIBUS_MOVE_FROM_MEASURE;
      KivEditMeasText& measure = from ? fromMeasure_ : toMeasure_;
      KivEditTimeEDU& position = from ? fromPosition_ : toPosition_;
      if (measure.CheckValueChanged()) {
        position.SetMeasure(static_cast<uint16_t>(measure.StoredValue()), position.Staff());
        Redisplay(position);
      }
      Enable(window);
      break;
    }
    case IDC_OMNIBUS_MOVE_FROM_UNIT:
    case IDC_OMNIBUS_MOVE_TO_UNIT: {
      const bool from = controlId == IDC_OMNIBUS_MOVE_FROM_UNIT;
      KivPopupListInt<int32_t>& unit = from ? fromUnit_ : toUnit_;
      KivEditTimeEDU& position = from ? fromPosition_ : toPosition_;
      if (unit.HandleSelectionChange(controlId, notification)) {
        position.SetMode(static_cast<uint32_t>(unit.Value()));
        Redisplay(position);
      }
      break;
    }
    case IDC_OMNIBUS_MOVE_FROM_POSITION:
      if (notification != EN_CHANGE) break;
      fromPosition_.CheckValueChanged();
      Enable(window);
      break;
    case IDC_OMNIBUS_MOVE_TO_POSITION:
      if (notification == EN_CHANGE) toPosition_.CheckValueChanged();
      break;
    case IDC_OMNIBUS_MOVE_EXPRESSIONS:
    case IDC_OMNIBUS_MOVE_SMART_SHAPES:
      (controlId == IDC_OMNIBUS_MOVE_EXPRESSIONS ? expressions_ : smartShapes_).Toggle();
      Enable(window);
      break;
    case IDC_OMNIBUS_MOVE_SHIFT_ALL:
      shiftAll_.Toggle();
      break;
    default:
      break;
  }
  return 1;
}

uint16_t OmnibusMoveExpsDlg::DoPlugIn(EREGION* selection, EREGION*) {
  if (!selection || (from_ == to_ && fromPos_ == toPos_)) return 0;
  if (!KivMeas(static_cast<int16_t>(from_), true).IsLoaded()) return 0;
  KivRegion region;
  region.Assign(selection);
  // The selected staves, read once; a list that ends before the selection's slots was cut short by the host.
  region.CacheStaffList();
  if (region.LastSlot() < std::max(region.startSlot, region.endSlot)) {
    KivException::Raise(KivAppError(kContext, "Unable to read the staves of the selection."));
    return 0;
  }
  toEnds_.clear();
  if (settings.expressions && !MoveExpressions(region)) return 0;
  if (settings.smartShapes && !MoveSmartShapes(region)) return 0;
  return 1;
}

bool OmnibusMoveExpsDlg::Shifted(int32_t position, int32_t& moved) const {
  const int64_t at = int64_t{toPos_} + (shiftAllOn_ ? int64_t{position} - fromPos_ : 0);
  if (at < INT32_MIN || at > INT32_MAX) return false;
  moved = static_cast<int32_t>(at);
  return true;
}

bool OmnibusMoveExpsDlg::AtToMeasureEnd(int16_t staff) {
  // The run writes no measure's time: the To measure's duration on a staff is asked once a Go.
  const auto [at, first] = toEnds_.try_emplace(staff, false);
  if (first)
    at->second = toPos_ == FX_GetMeasureDuration(static_cast<uint16_t>(to_), static_cast<uint16_t>(staff));
  return at->second;
}

bool OmnibusMoveExpsDlg::PlaceAtTo(const KivRegion& region, int16_t staff, int32_t position, bool endAllowed,
                                   KivRegion::Endpoint& point) {
  point = {region.startList, region.InstToSlot(static_cast<uint16_t>(staff)), static_cast<uint16_t>(to_), 0};
  if (!Shifted(position, point.position)) return false;
  if (endAllowed) return region.NormalizeEndpoint(point, 1, 0) != 0;
  // Whether the point may stay at a measure's end decides only a point that lands exactly on one: the
  // staff's own duration of the To measure is asked only then (the measures' durations are kept for the run).
  KivRegion::Endpoint inside = point;
  KivRegion::Endpoint atEnd = point;
  const bool placedInside = region.NormalizeEndpoint(inside, 0, 0) != 0;
  const bool placedAtEnd = region.NormalizeEndpoint(atEnd, 1, 0) != 0;
  if (placedInside == placedAtEnd && inside.measure == atEnd.measure && inside.position == atEnd.position) {
    point = inside;
    return placedInside;
  }
  const bool toEnd = AtToMeasureEnd(staff);
  point = toEnd ? atEnd : inside;
  return toEnd ? placedAtEnd : placedInside;
}

uint16_t OmnibusMoveExpsDlg::MoveExpressions(const KivRegion& region) {
  const auto measure = static_cast<int16_t>(from_);
  bool movedOut = false;
  for (int16_t inci = 0;;) {
    const bool earlier = KivException::IsPending();
    KivScoreExpr expression(measure, inci);
    if (!expression.Load()) {
      if (LoadFailed(expression, earlier)) return 0;
      break;
    }
    const int16_t staff = expression.Assignment().staff;
    const int32_t position = expression.MeasPos();
    const bool moves =
        expression.IsVisibleInCurrentView() && !expression.IsStaffList() && OnRegionSlots(region, staff) &&
        (shiftAllOn_ ? region.HoldsTime(static_cast<uint16_t>(from_), position) : position == fromPos_);
    if (!moves) {
      ++inci;
      continue;
    }
    KivRegion::Endpoint point{};
    if (!PlaceAtTo(region, staff, position, false, point)) {
      ++inci;
      continue;
    }
    if (expression.PositionMeaningful()) expression.SetStoredPosition(point.position);
    if (point.measure == from_) {
      if (!expression.Commit()) return 0;
      ++inci;
      continue;
    }
    // Made in its new measure before the old one goes; the next assignment then stands at this inci.
    KivScoreExpr moved = expression.CopyInto(static_cast<int16_t>(point.measure));
    if (!moved.Commit() || !expression.Delete()) return 0;
    movedOut = true;
  }
  // The From measure says it holds expressions only while one is left there: read first, so that a refused
  // read can't clear the bit of expressions that stay.
  if (movedOut) {
    const bool earlier = KivException::IsPending();
    KivScoreExpr left(measure, 0);
    if (!left.Load() && LoadFailed(left, earlier)) return 0;
    if (!left.UpdateMeasureFlags()) return 0;
  }
  return 1;
}

uint16_t OmnibusMoveExpsDlg::MoveSmartShapes(const KivRegion& region) {
  const auto measure = static_cast<int16_t>(from_);
  const auto moves = [&](int16_t staff, int16_t at, int32_t position) {
    if (!OnRegionSlots(region, staff)) return false;
    return shiftAllOn_ ? region.HoldsTime(static_cast<uint16_t>(at), position)
                       : at == measure && position == fromPos_;
  };
  // The shapes of the From measure cross the same few measures: their links are found through one index.
  KivSmartShapeLinkIndex links;
  uint16_t revisited = 0;
  for (int16_t inci = 0;;) {
    const bool earlier = KivException::IsPending();
    KivSmartShapeMeasSimple link(measure, inci);
    if (!link.Load()) {
      if (LoadFailed(link, earlier)) return 0;
      break;
    }
    KivSmartShape shape(static_cast<int16_t>(link.Shape()), &links);
    if (!shape.IsLoaded() || shape.IsEntryAttached() || link.Shape() == revisited) {
      if (!shape.IsLoaded() && !earlier) KivException::DiscardPending();
      revisited = 0;
      ++inci;
      continue;
    }
    // The bytes just loaded stand for the stored shape at its write: it isn't read again to be taken back.
    std::vector<uint8_t> loaded = KivRecordUndo::BytesOf(shape);
    EDTSmartShape& ends = shape.Record();
    const int32_t startPos = shape.GetStartPosFromStaffTime();
    const int32_t endPos = shape.GetEndPosFromStaffTime();
    KivRegion::Endpoint start{};
    KivRegion::Endpoint end{};
    // The ends' new places: the To point, moved by the end's distance from the From point with Shift All.
    const bool moveStart = moves(ends.startStaff, ends.startMeasure, startPos) &&
                           PlaceAtTo(region, ends.startStaff, startPos, false, start);
    const bool moveEnd =
        moves(ends.endStaff, ends.endMeasure, endPos) && PlaceAtTo(region, ends.endStaff, endPos, true, end);
    if (!moveStart && !moveEnd) {
      ++inci;
      continue;
    }
    if (moveStart) {
      ends.startMeasure = static_cast<int16_t>(start.measure);
      shape.SetStartPosToStaffTime(start.position);
    }
    if (moveEnd) {
      ends.endMeasure = static_cast<int16_t>(end.measure);
      shape.SetEndPosToStaffTime(end.position);
    }
    // A shape never ends before it starts: an end the moved start passed goes to the start, and a start the
    // moved end passed goes to the end. Ends moved together keep their order but where a measure's end
    // parts them: the start can't stand there and goes on to the next measure's start, where a meeting end
    // (a laissez-vibrer slur's) follows it.
    const std::pair<int32_t, int32_t> first{ends.startMeasure, moveStart ? start.position : startPos};
    const std::pair<int32_t, int32_t> last{ends.endMeasure, moveEnd ? end.position : endPos};
    if (last < first) {
      if (moveStart) {
        ends.endMeasure = ends.startMeasure;
        shape.SetEndPosToStaffTime(first.second);
      } else {
        ends.startMeasure = ends.endMeasure;
        shape.SetStartPosToStaffTime(last.second);
      }
    }
    if (!shape.CommitLoaded(std::move(loaded))) return 0;
    // A shape that left the measure took its link along: the next link stands at this inci (met once more
    // at most, should the link have stayed).
    if (ends.startMeasure > measure || ends.endMeasure < measure) {
      revisited = link.Shape();
      continue;
    }
    ++inci;
  }
  return 1;
}
