// Contour's window: its controls from the options, the commands of its buttons, lists and fields, and its
// colours.
#include "library/base/KivFx.h"
#include "plugins/contour/Contour.h"

namespace {

// The red of the warning that a shape must be edited by hand first.
constexpr COLORREF kWarningColour = RGB(204, 0, 0);
constexpr uint32_t kStaticKind = 6;

}  // namespace

// Both time units start as beats here, and the position fields are put in the same mode further
// down. The two settings have to agree, because OnCommand calls SetMode only when a unit list
// changes: a field starting in another mode would keep it under a list that says beats.
uint16_t Contour::OnInitializeWindow(HWND window) {
  shapes_.Initialize(window, 1, 1);
  beatAttached_.Initialize(window, options_.beatAttached, 1);
  noteAttached_.Initialize(window, options_.noteAttached, 1);
  startMeasure_.Initialize(window, 0, 1);
  startUnit_.Initialize(window, KivEditTimeEDU::kBeats, 1);
  startPosition_.Initialize(window, 0, 1);
  startX_.Initialize(window, 0, 1);
  startY_.Initialize(window, 0, 1);
  endMeasure_.Initialize(window, 0, 1);
  endUnit_.Initialize(window, KivEditTimeEDU::kBeats, 1);
  endPosition_.Initialize(window, 0, 1);
  endX_.Initialize(window, 0, 1);
  endY_.Initialize(window, 0, 0);
  keepAngle_.Initialize(window, options_.keepAngle, 1);
  applyBeat_.Initialize(window, options_.applyBeat, 1);
  applyBeatTo_.Initialize(window, options_.applyBeatTo, 1);
  ends_.Initialize(window, options_.ends, 1);
  matchVertical_.Initialize(window, options_.matchVertical, 1);
  matchVerticalTo_.Initialize(window, options_.matchVerticalTo, 1);
  startPosition_.SetMode(KivEditTimeEDU::kBeats);
  endPosition_.SetMode(KivEditTimeEDU::kBeats);

  const KivVarStringUtf16 label(IDS_CONTOUR_MAKE_HORIZONTAL);
  std::u16string text = label.Text();
  // 1023 UTF-16 units plus the closing null make 1024 at most.
  if (text.size() > 1023) text.resize(1023);
  FX_SetDlgString_UTF16(window, IDC_CONTOUR_MAKE_HORIZONTAL, text.c_str());
  SetItemState(window, IDC_CONTOUR_WARNING, 0, true);

  OnSelectionChanged(window);
  StartHostTimer(window);
  return 1;
}

// The eight fields the user types in. OnCommand uses this to drop EN_UPDATE and to note checked
// fields, so a field added to the window but not here would be read at both notifications and
// never noted.
bool Contour::IsEditField(uint16_t controlId) {
  switch (controlId) {
    case IDC_CONTOUR_START_MEASURE:
    case IDC_CONTOUR_END_MEASURE:
    case IDC_CONTOUR_START_POSITION:
    case IDC_CONTOUR_END_POSITION:
    case IDC_CONTOUR_START_X:
    case IDC_CONTOUR_END_X:
    case IDC_CONTOUR_START_Y:
    case IDC_CONTOUR_END_Y:
      return true;
    default:
      return false;
  }
}

// Sets the field to the value it already stores, which leaves the value alone and renews its text
// after a change of measure, unit or document. SendMessageW returns only once the paint is
// handled; a field with no window is skipped.
void Contour::Redisplay(KivEditNumber& field) {
  field.SetValue(field.StoredValue());
  if (HWND item = field.Item()) SendMessageW(item, WM_PAINT, 0, 0);
}

// Returns 1 for each id it knows, even when the notification changes nothing, and 0 for others.
uint16_t Contour::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  // An edit's text that changes tells it twice, EN_UPDATE then EN_CHANGE, with nothing between: its box is
  // read at the second only.
  if (notification == EN_UPDATE && IsEditField(controlId)) return 1;
  // Noted ahead of the switch, so a field counts as checked even if its handler finds the same
  // value.
  if (collectingChecked_ && notification == EN_CHANGE && IsEditField(controlId)) checkedFields_.insert(controlId);
  switch (controlId) {
    case IDOK: {
      // Typed values that don't fit end the command before Go, with the options not stored either.
      if (!TypedValuesFit()) return 1;
      // Both flags are read after Go, so they are cleared first: left set from an earlier Apply,
      // they would skip the list's refresh or the storing of the options.
      refused_ = false;
      optionsStored_ = false;
      {
        const KnownChoice known(*this, Chosen());
        inOk_ = true;
        OnGo(window, handled, 0, AllOpenDocuments());
        inOk_ = false;
      }
      if (*handled) return 1;
      if (!optionsStored_) StoreOptions();  // Go stores them as it begins
      if (refused_) return 1;  // the fields keep what was typed
      ListAfterEdit(window, Chosen());
      return 1;
    }
    case IDCANCEL:
      // Has to come before Close, after which no member may be touched.
      StoreOptions();
      *handled = 1;
      Close(window);  // the window's end deletes this object
      return 1;
    case IDC_CONTOUR_SHAPES:
      if (shapes_.ChoiceChanged(controlId, notification)) {
        const KnownChoice known(*this, static_cast<int32_t>(shapes_.CurrentSelection()));
        ShowSelectedShape(window);
      }
      return 1;
    case IDC_CONTOUR_START_MEASURE:
    case IDC_CONTOUR_END_MEASURE: {
      const bool start = controlId == IDC_CONTOUR_START_MEASURE;
      KivEditMeasText& measure = start ? startMeasure_ : endMeasure_;
      KivEditTimeEDU& position = start ? startPosition_ : endPosition_;
      if (measure.CheckValueChanged()) {
        // The staff is handed back as it was; only the measure moves.
        position.SetMeasure(static_cast<uint16_t>(measure.StoredValue()), position.Staff());
        Redisplay(position);
      }
      return 1;
    }
    case IDC_CONTOUR_START_UNIT:
    case IDC_CONTOUR_END_UNIT: {
      const bool start = controlId == IDC_CONTOUR_START_UNIT;
      KivPopupListInt<int32_t>& unit = start ? startUnit_ : endUnit_;
      KivEditTimeEDU& position = start ? startPosition_ : endPosition_;
      if (unit.HandleSelectionChange(controlId, notification)) {
        position.SetMode(static_cast<uint32_t>(unit.Value()));
        Redisplay(position);
      }
      return 1;
    }
    case IDC_CONTOUR_START_POSITION:
      startPosition_.CheckValueChanged();
      return 1;
    case IDC_CONTOUR_END_POSITION:
      endPosition_.CheckValueChanged();
      return 1;
    case IDC_CONTOUR_START_X:
      startX_.CheckValueChanged();
      return 1;
    case IDC_CONTOUR_END_X:
      endX_.CheckValueChanged();
      return 1;
    case IDC_CONTOUR_END_Y:
      endY_.CheckValueChanged();
      return 1;
    case IDC_CONTOUR_START_Y: {
      // With the angle kept (or an end that can't be typed), the end follows the start.
      const int32_t before = startY_.StoredValue();
      // The end moves by the start's change, so their difference stays: a start going from 10 to
      // 16 takes an end of 4 to 4 + 16 - 10 = 10. The old value has to be read before
      // CheckValueChanged replaces it. Typing in the end field never moves the start.
      if (startY_.CheckValueChanged() && (keepAngle_.Value() || !endY_.IsEnabled()))
        endY_.SetValue(endY_.Value() + startY_.StoredValue() - before);
      return 1;
    }
    case IDC_CONTOUR_APPLY_BEAT:
      applyBeat_.Toggle();
      UpdateControlStates(window);
      return 1;
    case IDC_CONTOUR_MATCH_VERTICAL:
      matchVertical_.Toggle();
      return 1;
    case IDC_CONTOUR_MAKE_HORIZONTAL:
      MakeHorizontal(window);
      return 1;
    case IDC_CONTOUR_BEAT_ATTACHED:
    case IDC_CONTOUR_NOTE_ATTACHED:
      (controlId == IDC_CONTOUR_BEAT_ATTACHED ? beatAttached_ : noteAttached_).Toggle();
      // The toggled box is stored first, then the shapes are collected again, and only then is the
      // list refilled from them.
      StoreOptions();
      CollectRegionShapes();
      RefillShapeList(window, Chosen());
      return 1;
    case IDC_CONTOUR_APPLY_BEAT_TO:
      if (applyBeatTo_.HandleSelectionChange(controlId, notification)) {
        // Picking an item also turns the option on. Set to 1 rather than toggled, so a box already
        // ticked stays ticked.
        applyBeat_.SetValue(1);
        UpdateControlStates(window);
      }
      return 1;
    case IDC_CONTOUR_MATCH_VERTICAL_TO:
      if (matchVerticalTo_.HandleSelectionChange(controlId, notification)) matchVertical_.SetValue(1);
      return 1;
    case IDC_CONTOUR_KEEP_ANGLE:
      keepAngle_.Toggle();
      UpdateControlStates(window);
      return 1;
    case IDC_CONTOUR_BOTH_ENDS:
    case IDC_CONTOUR_START_ONLY:
    case IDC_CONTOUR_END_ONLY:
      ends_.CheckControl(controlId);
      return 1;
    case IDC_CONTOUR_FLIP:
      FlipShape(window);
      return 1;
    default:
      return 0;
  }
}

// Runs within OnGo. The flag tells IDOK that the options are stored; if Go ends before this point,
// it stays false and IDOK stores them itself.
uint16_t Contour::CopyDialogToConfigData(HWND) {
  StoreOptions();
  optionsStored_ = true;
  return 1;
}

void Contour::OnDocumentChanged(HWND) {
  for (KivEditNumber* field : {&startX_, &startY_, &endX_, &endY_}) Redisplay(*field);
}

// Colours the warning's static text only; every other control or kind gets the base class's
// colours. The text background is set to the same face colour as the returned brush, or the
// letters would stand on a box of another colour. The brush belongs to the system, so it must not
// be deleted, and calling this at each paint leaks nothing.
INT_PTR Contour::ControlColor(HWND window, uint16_t controlId, HDC dc, uint32_t kind) {
  if (controlId != IDC_CONTOUR_WARNING || kind != kStaticKind)
    return KivModeless::ControlColor(window, controlId, dc, kind);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  SetTextColor(dc, kWarningColour);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SelectObject(dc, face);
  return reinterpret_cast<INT_PTR>(face);
}
