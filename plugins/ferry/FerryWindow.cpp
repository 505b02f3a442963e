// Ferry's window: its check boxes from the settings and back, the source and its text, the collapse button,
// the option dialogs, and the menu item chosen again while the window is open.
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivDialogItems.h"
#include "plugins/ferry/Ferry.h"
#include "plugins/ferry/FerryDialogs.h"

namespace {

constexpr uint16_t kCheckBoxValue = 1;  // FX_SetDlgItemVal: a check box's state

// The state comes back as exactly 0 or 1, whatever non-zero value the host reports, because
// callers store it straight in the settings or pass it on as an enable flag.
uint16_t IsChecked(HWND window, uint16_t control) {
  return FX_GetDlgItemVal(window, control, kCheckBoxValue) != 0 ? 1 : 0;
}

// The order in which Set All and Set None set the window's boxes.
constexpr uint16_t kSetAllOrder[] = {
    IDC_FERRY_BEAT_CHARTS, IDC_FERRY_CLEFS,         IDC_FERRY_MEASURE_EXPRESSIONS, IDC_FERRY_MEASURE_SHAPES,
    IDC_FERRY_TEXTS,       IDC_FERRY_COPYABLE_STYLES, IDC_FERRY_OTHER_STYLES,      IDC_FERRY_MEASURE_WIDTH,
    IDC_FERRY_SPACING,     IDC_FERRY_EXTRA_SPACE,   IDC_FERRY_HIATUS,              IDC_FERRY_ARTICULATIONS,
    IDC_FERRY_CHORDS,      IDC_FERRY_NOTE_EXPRESSIONS, IDC_FERRY_LYRICS,           IDC_FERRY_POSITIONS,
    IDC_FERRY_RHYTHM,      IDC_FERRY_NOTE_SHAPES,   IDC_FERRY_TUPLETS,             IDC_FERRY_SINGLE_VALUES,
    IDC_FERRY_ATTRIBUTES_ONLY, IDC_FERRY_STEM_BEAM, IDC_FERRY_NOTEHEAD_RELATED};

}  // namespace

// One row ties a box to the setting it stands for. OnInitializeWindow fills the boxes from this
// table, CopyDialogToConfigData reads them back through it, and OnCommand looks a clicked box up
// in it. A new box therefore needs a row here, and a place in kSetAllOrder as well if Set All and
// Set None are to reach it.
const Ferry::Box Ferry::kWindowBoxes[] = {
    {IDC_FERRY_BEAT_CHARTS, &FerryConfig::beatCharts},
    {IDC_FERRY_CLEFS, &FerryConfig::clefs},
    {IDC_FERRY_MEASURE_EXPRESSIONS, &FerryConfig::measureExpressions},
    {IDC_FERRY_MEASURE_SHAPES, &FerryConfig::measureSmartShapes},
    {IDC_FERRY_HIATUS, &FerryConfig::hiatus},
    {IDC_FERRY_COPYABLE_STYLES, &FerryConfig::copyableStyles},
    {IDC_FERRY_OTHER_STYLES, &FerryConfig::otherStyles},
    {IDC_FERRY_TEXTS, &FerryConfig::texts},
    {IDC_FERRY_MEASURE_WIDTH, &FerryConfig::measureWidth},
    {IDC_FERRY_SPACING, &FerryConfig::spacing},
    {IDC_FERRY_EXTRA_SPACE, &FerryConfig::extraSpace},
    {IDC_FERRY_ARTICULATIONS, &FerryConfig::articulations},
    {IDC_FERRY_CHORDS, &FerryConfig::chords},
    {IDC_FERRY_NOTE_EXPRESSIONS, &FerryConfig::noteExpressions},
    {IDC_FERRY_LYRICS, &FerryConfig::lyrics},
    {IDC_FERRY_POSITIONS, &FerryConfig::positionAdjustments},
    {IDC_FERRY_NOTEHEAD_RELATED, &FerryConfig::noteheadRelated},
    {IDC_FERRY_RHYTHM, &FerryConfig::rhythmicValues},
    {IDC_FERRY_NOTE_SHAPES, &FerryConfig::noteSmartShapes},
    {IDC_FERRY_STEM_BEAM, &FerryConfig::stemBeam},
    {IDC_FERRY_TUPLETS, &FerryConfig::tuplets},
    {IDC_FERRY_SINGLE_VALUES, &FerryConfig::singleNoteValues},
    {IDC_FERRY_ATTRIBUTES_ONLY, &FerryConfig::attributesOnly},
};

uint16_t Ferry::PrepareRun(EREGION* selection, EREGION* wholeDocument) {
  // The selection the item was chosen with becomes the source.
  EREGION selected{};
  // With no document open or nothing selected a null goes in, and SetSourceRegion then clears the
  // source instead of keeping an earlier one.
  SetSourceRegion(FX_GetCurrentEnigmaDocument() != 0 && GetSelectedRegion(&selected) ? &selected : nullptr);
  return KivModeless::PrepareRun(selection, wholeDocument);
}

uint16_t Ferry::Reinvoke() {
  const HWND window = Window();
  if (!window || !IsWindow(window)) return 0;
  // GetKeyState sets the high bit of its signed result while the key is down, so a held Shift
  // reads as negative; a result of 1 is just the toggle bit and doesn't count.
  if (GetKeyState(VK_SHIFT) < 0 && config_.shiftSetsSource) {
    SetSource(window);
    return 1;
  }
  // A paste may close the window (and this object with it).
  if (config_.secondSelectionPastes && Paste(window)) return 1;
  // Reached when pasting is not asked for or Paste returned 0; the result then says whether the
  // window really took the focus.
  SetFocus(window);
  return GetFocus() == window ? 1 : 0;
}

// Both heights are measured while the window still has its full size, so ApplyCollapse must come
// last. The collapsed height is the top edge of the measure group: in a client area 400 high with
// the group at 150, collapsing leaves 150. Without the group, or with its top at 0 or above, both
// heights stay 400 and collapsing changes nothing.
void Ferry::OnPreInitializeWindow(HWND window) {
  collapsed_ = config_.collapsed ? 1 : 0;
  RECT client{};
  GetClientRect(window, &client);
  expandedHeight_ = client.bottom - client.top;
  collapsedHeight_ = expandedHeight_;
  const HWND group = GetDlgItem(window, IDC_FERRY_MEASURE_GROUP);
  if (group) {
    RECT rect{};
    GetWindowRect(group, &rect);
    // GetWindowRect answers in screen coordinates, while the height wanted is counted from the top
    // of the client area.
    POINT top{rect.left, rect.top};
    ScreenToClient(window, &top);
    if (top.y > 0) collapsedHeight_ = top.y;
  }
  ApplyCollapse(window);
}

void Ferry::ApplyCollapse(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  // The present client width is passed back in, so that a collapse changes the height alone.
  SetWindowClientSize(window, client.right - client.left, collapsed_ ? collapsedHeight_ : expandedHeight_);
  ShowDlgItemWithText(window, IDC_FERRY_COLLAPSE, collapsed_ ? IDS_FERRY_EXPAND : IDS_FERRY_COLLAPSE, 0);
}

uint16_t Ferry::OnInitializeWindow(HWND window) {
  // The scope is 1 for styles in all views and 2 otherwise; CopyDialogToConfigData turns it back
  // the same way. Scope and boxes are set before RefreshSourceText, which ends in UpdateControls
  // and there reads the boxes to decide what is enabled.
  styleScope_.Initialize(window, config_.stylesInAllViews ? 1 : 2, 1);
  for (const Box& box : kWindowBoxes) FX_SetDlgItemVal(window, box.control, kCheckBoxValue, config_.*box.field ? 1 : 0);
  RefreshSourceText(window);
  FX_SetDlgFocus(window, IDC_FERRY_PASTE);
  StartHostTimer(window);
  return 1;
}

void Ferry::OnTimer(HWND window) {
  // The window polls nothing else: its source is set by the user.
  UpdateControls(window);
}

void Ferry::UpdateControls(HWND window) {
  if (!window) return;
  FX_EnableDlgItem(window, IDC_FERRY_PASTE, sourceSet_);
  // Chords can be chosen only while the current document and part are those of the source. With no
  // source set the box keeps the enabled state it had.
  if (sourceSet_)
    FX_EnableDlgItem(window, IDC_FERRY_CHORDS,
                     FX_GetCurrentEnigmaDocument() == source_.DocumentId() && FX_GetCurrentPartID() == source_.PartId()
                         ? 1
                         : 0);
  FX_EnableDlgItem(window, IDC_FERRY_SINGLE_VALUES, IsChecked(window, IDC_FERRY_TUPLETS));
  styleScope_.Enable(IsChecked(window, IDC_FERRY_COPYABLE_STYLES) || IsChecked(window, IDC_FERRY_OTHER_STYLES) ? 1 : 0);
}

uint16_t Ferry::CopyDialogToConfigData(HWND window) {
  for (const Box& box : kWindowBoxes) config_.*box.field = IsChecked(window, box.control);
  config_.collapsed = collapsed_;
  config_.stylesInAllViews = styleScope_.Value() == 1 ? 1 : 0;
  return 1;
}

// For the two boxes with a dialog of their own, the check follows the options behind them: one
// option left on is enough for 1, none gives 0.
int16_t Ferry::CheckBoxDialogValue(HWND, uint16_t controlId) {
  if (controlId == IDC_FERRY_NOTEHEAD_RELATED) return AnyNoteheadOption() ? 1 : 0;
  if (controlId == IDC_FERRY_STEM_BEAM) return AnyStemBeamOption() ? 1 : 0;
  return 1;
}

// Nothing here keeps the new dialog, so it passes to the caller. A control without a dialog raises
// an error and gives null.
KivDialog* Ferry::CheckBoxDialog(HWND, uint16_t controlId, uint32_t) {
  if (controlId == IDC_FERRY_NOTEHEAD_RELATED) return new FerryNoteAltDlg(this);
  if (controlId == IDC_FERRY_STEM_BEAM) return new FerryStemBeamDlg(this);
  KivException::Raise(KivAppError("Ferry::CheckBoxDialog", "The input cmdID is not a valid checkbox."));
  return nullptr;
}

void Ferry::SetAllCheckBoxes(HWND window, uint16_t value) {
  for (const uint16_t control : kSetAllOrder) SetCheckAndNotify(window, control, value, 0);
  if (value) {
    // A group box checked with no option behind it would stand for nothing, so Set All turns the
    // whole group on in that case. If even one option is on, the user's choice is kept. Set None
    // leaves these options alone, so a later Set All finds them as they were.
    if (!AnyStemBeamOption())
      for (uint16_t FerryConfig::*field :
           {&FerryConfig::primaryBeamAlterations, &FerryConfig::secondaryBeamAlterations, &FerryConfig::stemAlterations,
            &FerryConfig::beamedStemAlterations, &FerryConfig::customStems, &FerryConfig::beamStubDirections,
            &FerryConfig::stemReversals, &FerryConfig::freezeStems, &FerryConfig::beamExtensions,
            &FerryConfig::secondaryBeamBreaks, &FerryConfig::primaryBeamBreaks, &FerryConfig::noteSizes})
        config_.*field = 1;
    if (!AnyNoteheadOption())
      for (uint16_t FerryConfig::*field : {&FerryConfig::accidentalMovers, &FerryConfig::crossStaff, &FerryConfig::dots,
                                           &FerryConfig::noteheads, &FerryConfig::ties})
        config_.*field = 1;
  }
  CopyDialogToConfigData(window);
  UpdateControls(window);
}

// The region in source_ itself is not reset, so code that uses it has to test sourceSet_ first.
void Ferry::ClearSource() {
  sourceSet_ = 0;
  snapshot_[0] = 0;
  source_.FreeSourceCache();
}

void Ferry::SetSourceRegion(const EREGION* record) {
  if (!record) {
    ClearSource();
    return;
  }
  KivRegion region;
  region.Assign(record);
  // The cache is freed while source_ still holds the old region, before the new one is assigned
  // over it.
  source_.FreeSourceCache();
  source_ = region;
  sourceSet_ = 1;
  // A negative answer means no single layer applies; 0 is a layer like the others. The restriction
  // comes before the description, so that snapshot_ describes the region as restricted.
  const int16_t layer = SingleShownLayer();
  if (layer >= 0) source_.RestrictToLayer(static_cast<uint16_t>(layer));
  std::memset(snapshot_, 0, sizeof snapshot_);
  DescribeSourceRegion(source_, snapshot_, kDescriptionUnits, 0);
}

// A selection replaces the source. Without one, a source that is set is cleared, and if there is
// none either, the user is told; so pressing the button twice with nothing selected first clears
// and then alerts.
void Ferry::SetSource(HWND window) {
  EREGION selected{};
  if (FX_GetCurrentEnigmaDocument() != 0 && GetSelectedRegion(&selected)) {
    SetSourceRegion(&selected);
  } else if (sourceSet_) {
    ClearSource();
  } else {
    ShowDontShowAgainAlert(this, window, KivAlert::kMessage, IDS_FERRY_NO_SOURCE);
  }
  RefreshSourceText(window);
}

void Ferry::RefreshSourceText(HWND window) {
  char16_t text[kDescriptionUnits] = {};
  if (sourceSet_) {
    DescribeSourceRegion(source_, text, kDescriptionUnits, 1);
    // A source that can't be described is given up: the error is reported here rather than left
    // pending for a later command, and text already written is dropped so that the window shows
    // none.
    if (KivException::IsPending()) {
      KivException::ReportPending();
      ClearSource();
      text[0] = 0;
    }
  }
  if (window) FX_SetDlgString_UTF16(window, IDC_FERRY_SOURCE, text);
  UpdateControls(window);
}

uint16_t Ferry::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  switch (controlId) {
    case IDC_FERRY_PASTE: {
      // Read before the paste, since a paste that closes the window deletes this object and
      // config_ with it.
      const bool closes = config_.closeAfterPasting != 0;
      if (Paste(window) && closes) *handled = 1;  // the window's end deleted this object
      return 1;
    }
    case IDC_FERRY_CLEAR:
      ClearOrRelinkTarget(kClear, 1);
      return 1;
    case IDC_FERRY_RELINK:
      ClearOrRelinkTarget(kRelink, 1);
      return 1;
    case IDC_FERRY_COLLAPSE:
      collapsed_ = collapsed_ ? 0 : 1;
      ApplyCollapse(window);
      CopyDialogToConfigData(window);
      return 1;
    case IDC_FERRY_SET_SOURCE:
      SetSource(window);
      return 1;
    case IDC_FERRY_NOTEHEAD_RELATED:
    case IDC_FERRY_STEM_BEAM:
      // The third argument is the state the click asks for, the reverse of the present one. These
      // two boxes also have rows in kWindowBoxes, but returning here keeps them out of the plain
      // toggle below.
      RunCheckBoxDialog(window, controlId, IsChecked(window, controlId) ? 0 : 1);
      CopyDialogToConfigData(window);
      return 1;
    case IDC_FERRY_SET_ALL:
    case IDC_FERRY_SET_NONE:
      SetAllCheckBoxes(window, controlId == IDC_FERRY_SET_ALL ? 1 : 0);
      return 1;
    case IDC_FERRY_OPTIONS: {
      FerryOptionsDlg options(this);
      RECT rect{};
      GetWindowRect(window, &rect);
      // With no stored position the dialog opens 10 to the right of and 30 below this window's
      // corner: a window at (200, 100) puts it at (210, 130).
      if (!options.LoadPosition(options.PositionKeyOffset()))
        options.SetSavedPosition(static_cast<int16_t>(rect.left + 10), static_cast<int16_t>(rect.top + 30));
      options.Run(window, 1);
      CopyDialogToConfigData(window);
      if (options.SaveSettingsChosen()) RunSaveSettingsDialog(window);
      return 1;
    }
    case IDC_FERRY_STYLE_SCOPE:
      if (styleScope_.HandleSelectionChange(controlId, static_cast<uint32_t>(Notification())))
        CopyDialogToConfigData(window);
      return 1;
    case IDCANCEL:
      // The boxes must be read before Close, while the window and this object still exist.
      CopyDialogToConfigData(window);
      *handled = 1;
      Close(window);  // the window's end deletes this object
      return 1;
    default:
      break;
  }
  for (const Box& box : kWindowBoxes) {
    if (box.control != controlId) continue;
    // The click has not changed the box, so its new state is worked out and set here.
    // OnControlChanged hears of a box being checked, not of one being unchecked; UpdateControls
    // then adjusts the dependent controls without waiting for the timer.
    const uint16_t checked = IsChecked(window, controlId) ? 0 : 1;
    FX_SetDlgItemVal(window, controlId, kCheckBoxValue, checked);
    if (checked) OnControlChanged(window, controlId, checked);
    CopyDialogToConfigData(window);
    UpdateControls(window);
    return 1;
  }
  return 0;
}
