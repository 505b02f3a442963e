// Tether's window: its controls from the settings and back, the working offsets of each placement type, the
// states of the controls, the two option dialogs and the buttons.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/base/KivFx.h"
#include "plugins/tether/Tether.h"
#include "plugins/tether/TetherDialogs.h"

namespace {

// The inset is kept in 2048ths of the tie's length and shown in percent.
constexpr double kInsetUnit = 2048.0;

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, so a negative inset
// rounds as the mirror of the positive one. The rounded value has to fit 32 bits.
int32_t RoundHalfAway(double value) {
  return static_cast<int32_t>(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

}  // namespace

// Fills the controls from options_, then lets the kept state follow. The seen values are taken
// last, from what the controls now show, because OnCommand compares against them to tell a real
// change from a notification that changes nothing.
uint16_t Tether::OnInitializeWindow(HWND window) {
  std::memcpy(working_, options_.offsets, sizeof working_);
  for (int layer = 0; layer < 4; ++layer)
    layers_[layer].Initialize(window, options_.layers[layer] ? 1 : 0,
                              FX_GetShowLayer(static_cast<uint16_t>(layer)) ? 1 : 0);
  insideStaves_.Initialize(window, options_.insideStavesOnly ? 1 : 0, 1);
  dotted_.Initialize(window, options_.dottedOnly ? 1 : 0, 1);
  slurFilter_.Initialize(window, options_.slurFilter ? 1 : 0, 1);
  staffPosition_.Initialize(window, options_.staffPosition, 1);
  directionFilter_.Initialize(window, options_.directionFilter, 1);
  tieType_.Initialize(window, options_.tieType, 1);
  revert_.Initialize(window, options_.revertToDefault ? 1 : 0, 1);
  offset_.Initialize(window, options_.offsetTies ? 1 : 0, 1);
  notehead_.Initialize(window, options_.noteheadFilter, 1);
  resetOffsets_.Initialize(window, options_.resetOffsetsFirst ? 1 : 0, 1);
  placementType_.Initialize(window, options_.shownPlacementType, 1);
  // The offset edits start at 0 only for the moment: ShowOffsets below gives them their numbers,
  // and it needs both working_ and the choice in placementType_ to be in place.
  for (KivEditEVPUUnits* edit : {&startH_, &startV_, &endH_, &endV_}) edit->Initialize(window, 0, 1);
  // The box has three states, 0 to 2. A stored number beyond them, such as 7, is shown as 2, which
  // leaves the setting of the ties alone.
  avoidLines_.Initialize(window, options_.avoidStaffLines <= 2 ? options_.avoidStaffLines : 2, 1);
  setDirection_.Initialize(window, options_.setDirection ? 1 : 0, 1);
  direction_.Initialize(window, options_.direction, 1);
  setOuter_.Initialize(window, options_.setOuterPlacement ? 1 : 0, 1);
  outer_.Initialize(window, options_.outerPlacement, 1);
  setHeight_.Initialize(window, options_.setHeight ? 1 : 0, 1);
  height_.Initialize(window, options_.height, 1);
  inset_.InitializeText(window, u"", 1);
  ShowInset(options_.inset);
  revertOthers_.Initialize(window, options_.revertOthers ? 1 : 0, 1);
  systemBreaks_.Initialize(window, options_.systemBreaks ? 1 : 0, 1);
  allParts_.Initialize(window, options_.allParts ? 1 : 0, 1);
  allDocuments_.Initialize(window, options_.allDocuments ? 1 : 0, 1);
  closeOnGo_.Initialize(window, options_.closeOnGo ? 1 : 0, 1);
  ShowOffsets();
  UpdateControlStates(window);
  layers_[0].SetFocus();
  seenType_ = placementType_.Value();
  seenDirection_ = direction_.Value();
  seenOuter_ = outer_.Value();
  seenHeight_ = options_.height;
  seenInset_ = options_.inset;
  seenNotehead_ = notehead_.Value();
  StartHostTimer(window);
  return 1;
}

void Tether::ShowInset(int16_t inset) {
  char text[64];
  std::snprintf(text, sizeof text, "%1.2f", inset / kInsetUnit * 100.0);
  std::string shown = text;
  // Zeros are cut only from a text with a decimal point, and the loop stops at that point. So
  // 12.50 becomes 12.5, while 100.00 becomes 100 and keeps the zeros of its whole part.
  if (shown.find('.') != std::string::npos) {
    while (!shown.empty() && shown.back() == '0') shown.pop_back();
    if (!shown.empty() && shown.back() == '.') shown.pop_back();
  }
  inset_.SetTextNarrow(shown.c_str());
  // The number is taken from the shortened text, not from the inset itself, so the field's number
  // and what the user sees agree.
  inset_.SetStoredNumber(std::strtod(shown.c_str(), nullptr));
}

int32_t Tether::ReadInset() {
  // The percentage when the field takes it (within what 16 bits of 2048ths hold), else the one shown last.
  return RoundHalfAway(inset_.Number() * 0.01 * kInsetUnit);
}

// The list counts its types from 1 and the rows of working_ from 0. With no valid choice the edits
// keep what they show.
void Tether::ShowOffsets() {
  const int32_t type = placementType_.Value();
  if (type < 1 || type > kTetherPlacementTypes) return;
  const int16_t* values = working_[type - 1];
  startH_.SetValue(values[kStartH]);
  startV_.SetValue(values[kStartV]);
  endH_.SetValue(values[kEndH]);
  endV_.SetValue(values[kEndV]);
}

// Takes the type as an argument instead of asking placementType_: right after a new choice the
// list already names the new type while the edits still hold the numbers of the old one.
void Tether::StoreOffsetEdits(int type) {
  if (type < 1 || type > kTetherPlacementTypes) return;
  int16_t* values = working_[type - 1];
  // A number beyond 16 bits is kept at the nearest limit and doesn't wrap: 40000 is stored as
  // 32767.
  const auto clamp16 = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
  values[kStartH] = clamp16(startH_.Value());
  values[kStartV] = clamp16(startV_.Value());
  values[kEndH] = clamp16(endH_.Value());
  values[kEndV] = clamp16(endV_.Value());
}

// Brings dependent controls in line with the revert box, the tie type and the host's state. It
// runs at each timer tick as well as after commands, so it must give the same result when
// repeated. Reverting only disables the five action boxes; their ticks stay for when it is
// switched off.
void Tether::UpdateControlStates(HWND window) {
  const uint16_t enable = revert_.Value() ? 0 : 1;
  for (KivCheckBox* box : {&offset_, &setDirection_, &setOuter_, &avoidLines_, &setHeight_}) box->Enable(enable);
  const int32_t type = tieType_.Value();
  // These tie types exclude the system-break box, and the tie-ends type excludes the dotted one.
  // Code that ticks either box has to move the tie type first, or the tick is lost here.
  if (type == kTiesOnly || type == kContinuingFrom) systemBreaks_.SetValue(0);
  if (type == kTieEndsOnly) dotted_.SetValue(0);
  const bool noSelection = !HostHasSelection();
  allParts_.Enable(noSelection && FX_GetNextPartID(0) >= 1 ? 1 : 0);
  // All documents makes sense only with a second one open, hence the two steps: the first
  // document, then one that follows it.
  const uint16_t first = FX_GetNextEnigmaDocument(0);
  allDocuments_.Enable(noSelection && first != 0 && FX_GetNextEnigmaDocument(first) != 0 ? 1 : 0);
  (void)window;
}

// The window is tested after the base class has handled the tick, and its controls are touched
// only if it still exists.
void Tether::OnTimer(HWND window) {
  KivModeless::OnTimer(window);
  if (IsWindow(window)) UpdateControlStates(window);
}

// The offsets and the height are written again from the kept numbers, not read back from the texts
// in the edits.
void Tether::OnDocumentChanged(HWND window) {
  ShowOffsets();
  height_.SetValue(seenHeight_);
  KivModeless::OnDocumentChanged(window);
}

// In each of the three lists 1 is the choice that lets everything through. Only the tick of the
// slur filter is cleared; the slur flags in options_ stay as they were.
void Tether::ResetFilters(HWND window) {
  for (KivCheckBox& layer : layers_) layer.SetValue(1);
  staffPosition_.SetValue(1);
  directionFilter_.SetValue(1);
  tieType_.SetValue(1);
  insideStaves_.SetValue(0);
  dotted_.SetValue(0);
  slurFilter_.SetValue(0);
  UpdateControlStates(window);
}

// Makes a new dialog at each call and keeps no pointer to it; a box without a dialog gets null.
KivDialog* Tether::CheckBoxDialog(HWND, uint16_t controlId, uint32_t) {
  if (controlId == IDC_TETHER_SLUR_FILTER) return new TetherSlurOptsDlg(this);
  if (controlId == IDC_TETHER_SYSTEM_BREAKS) return new TetherAcciSet(this);
  return nullptr;
}

// A slur filter with no flag chosen would select by nothing, so it counts as on only when
// slurFlags isn't 0.
int16_t Tether::CheckBoxDialogValue(HWND, uint16_t controlId) {
  if (controlId == IDC_TETHER_SLUR_FILTER) return options_.slurFlags != 0 ? 1 : 0;
  return 1;
}

void Tether::OnControlChanged(HWND window, uint16_t controlId, uint32_t value) {
  if (controlId != IDC_TETHER_SYSTEM_BREAKS || value == 0) return;
  systemBreaksConfirmed_ = 1;
  const int32_t type = tieType_.Value();
  // The type goes back to all ties before the update below, which would otherwise untick the box
  // that was just set.
  if (type == kTiesOnly || type == kContinuingFrom) tieType_.SetValue(kAllTies);
  UpdateControlStates(window);
}

uint16_t Tether::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  // A choice or a value of an action: the action takes it.
  const auto actionChanged = [&](KivCheckBox& box) {
    // The order matters: with revert cleared, the update enables the action boxes again, and only
    // then is the action's own box ticked.
    revert_.SetValue(0);
    UpdateControlStates(window);
    box.SetValue(1);
  };
  switch (controlId) {
    case IDOK:
      // The copy comes before the run because closeOnGo, passed on the next line, is read from
      // options_.
      CopyDialogToConfigData(window);
      OnGo(window, handled, options_.closeOnGo, AllOpenDocuments());
      return 1;
    case IDCANCEL:
      // Closing this way also takes over the settings. After Close nothing of this object may be
      // used, so handled is written before it.
      CopyDialogToConfigData(window);
      *handled = 1;
      Close(window);  // the window's end deletes this object
      return 1;
    case IDC_TETHER_LAYER1:
    case IDC_TETHER_LAYER2:
    case IDC_TETHER_LAYER3:
    case IDC_TETHER_LAYER4:
      // The index is the distance from the first id, so the four layer ids must stay consecutive
      // and in the order of layers_.
      layers_[controlId - IDC_TETHER_LAYER1].Toggle();
      return 1;
    case IDC_TETHER_INSIDE_STAVES:
      insideStaves_.Toggle();
      return 1;
    case IDC_TETHER_DOTTED:
      // Only ties themselves can be asked for as dotted, so all ties or tie ends become ties only.
      // This must precede the update, which would clear the dotted box under tie ends; with ties
      // only it clears the system-break box instead.
      if (dotted_.Toggle() && (tieType_.Value() == kAllTies || tieType_.Value() == kTieEndsOnly))
        tieType_.SetValue(kTiesOnly);
      UpdateControlStates(window);
      return 1;
    case IDC_TETHER_SLUR_FILTER:
      RunCheckBoxDialog(window, controlId, slurFilter_.Value() ? 0 : 1);
      return 1;
    case IDC_TETHER_TIE_TYPE:
      if (tieType_.HandleSelectionChange(controlId, notification)) UpdateControlStates(window);
      return 1;
    case IDC_TETHER_RESET_FILTERS:
      ResetFilters(window);
      return 1;
    case IDC_TETHER_REVERT:
      revert_.Toggle();
      UpdateControlStates(window);
      return 1;
    case IDC_TETHER_OFFSET:
      offset_.Toggle();
      return 1;
    case IDC_TETHER_NOTEHEAD:
      if (notehead_.HandleSelectionChange(controlId, notification) && notehead_.Value() != seenNotehead_) {
        seenNotehead_ = notehead_.Value();
        actionChanged(offset_);
      }
      return 1;
    case IDC_TETHER_RESET_OFFSETS:
      if (resetOffsets_.Toggle()) offset_.SetValue(1);
      return 1;
    case IDC_TETHER_PLACEMENT_TYPE:
      if (placementType_.HandleSelectionChange(controlId, notification) && placementType_.Value() != seenType_) {
        // The edits still show the former type here. Going from type 1 to 3, their numbers are
        // saved in row 0 under seenType_, and only afterwards does ShowOffsets fill them from row
        // 2.
        StoreOffsetEdits(seenType_);
        seenType_ = placementType_.Value();
        actionChanged(offset_);
        ShowOffsets();
      }
      return 1;
    case IDC_TETHER_START_H:
    case IDC_TETHER_START_V:
    case IDC_TETHER_END_H:
    case IDC_TETHER_END_V: {
      if (notification != EN_CHANGE) return 1;
      const int32_t type = placementType_.Value();
      if (type < 1 || type > kTetherPlacementTypes) return 1;
      const int16_t* values = working_[type - 1];
      const int which = controlId == IDC_TETHER_START_H ? kStartH
                        : controlId == IDC_TETHER_START_V ? kStartV
                        : controlId == IDC_TETHER_END_H   ? kEndH
                                                          : kEndV;
      KivEditEVPUUnits* edits[4] = {&startH_, &startV_, &endH_, &endV_};
      // Only the edit that sent the notification is compared. While ShowOffsets fills the four in
      // turn, each one set already matches its row, so a notification then ends here and the edits
      // not yet filled aren't stored under the new type.
      if (edits[which]->Value() == values[which]) return 1;
      StoreOffsetEdits(type);
      // values points into working_, so this tests the numbers just stored. Four zeros leave the
      // offset box as it is.
      if (values[0] || values[1] || values[2] || values[3]) offset_.SetValue(1);
      return 1;
    }
    case IDC_TETHER_AVOID_LINES:
      avoidLines_.Toggle();
      return 1;
    case IDC_TETHER_SET_DIRECTION:
      setDirection_.Toggle();
      return 1;
    case IDC_TETHER_DIRECTION:
      if (direction_.HandleSelectionChange(controlId, notification) && direction_.Value() != seenDirection_) {
        seenDirection_ = direction_.Value();
        actionChanged(setDirection_);
      }
      return 1;
    case IDC_TETHER_SET_OUTER:
      setOuter_.Toggle();
      return 1;
    case IDC_TETHER_OUTER:
      if (outer_.HandleSelectionChange(controlId, notification) && outer_.Value() != seenOuter_) {
        seenOuter_ = outer_.Value();
        actionChanged(setOuter_);
      }
      return 1;
    case IDC_TETHER_SET_HEIGHT:
      setHeight_.Toggle();
      return 1;
    case IDC_TETHER_HEIGHT:
    case IDC_TETHER_INSET: {
      if (notification != EN_CHANGE) return 1;
      const bool isHeight = controlId == IDC_TETHER_HEIGHT;
      const int32_t value = isHeight ? height_.Value() : ReadInset();
      // A reference, so that the assignment below updates the kept value of whichever field
      // changed.
      int32_t& seen = isHeight ? seenHeight_ : seenInset_;
      if (value == seen) return 1;
      seen = value;
      revert_.SetValue(0);
      UpdateControlStates(window);
      // Any changed number ends reverting, but only one other than 0 ticks the action.
      if (value != 0) setHeight_.SetValue(1);
      return 1;
    }
    case IDC_TETHER_SYSTEM_BREAKS:
      RunCheckBoxDialog(window, controlId, systemBreaks_.Value() ? 0 : 1);
      return 1;
    case IDC_TETHER_REVERT_OTHERS:
      revertOthers_.Toggle();
      return 1;
    case IDC_TETHER_ALL_PARTS:
      allParts_.Toggle();
      return 1;
    case IDC_TETHER_ALL_DOCUMENTS:
      allDocuments_.Toggle();
      return 1;
    case IDC_TETHER_CLOSE_ON_GO:
      closeOnGo_.Toggle();
      return 1;
    case IDC_TETHER_SAVE_SETTINGS:
      RunSaveSettingsDialog(window);
      return 1;
    default:
      return 1;
  }
}

// Resetting the filters uses no typed number, so it answers 0 itself; the base class decides for
// the other buttons.
uint16_t Tether::ActsOnTypedValues(HWND window, uint16_t controlId) {
  return controlId == IDC_TETHER_RESET_FILTERS ? 0 : KivModeless::ActsOnTypedValues(window, controlId);
}

uint16_t Tether::CopyDialogToConfigData(HWND) {
  const auto flag = [](KivGenericControl& control) { return static_cast<uint16_t>(control.Value() ? 1 : 0); };
  const auto choice = [](KivGenericControl& control) { return static_cast<uint16_t>(control.Value()); };
  for (int layer = 0; layer < 4; ++layer) options_.layers[layer] = flag(layers_[layer]);
  options_.insideStavesOnly = flag(insideStaves_);
  options_.dottedOnly = flag(dotted_);
  options_.slurFilter = flag(slurFilter_);
  options_.staffPosition = choice(staffPosition_);
  options_.directionFilter = choice(directionFilter_);
  options_.tieType = choice(tieType_);
  options_.revertToDefault = flag(revert_);
  options_.offsetTies = flag(offset_);
  options_.noteheadFilter = choice(notehead_);
  options_.resetOffsetsFirst = flag(resetOffsets_);
  options_.shownPlacementType = choice(placementType_);
  // The edits of the type on show are stored first, so that the copy of all six rows below
  // includes them.
  StoreOffsetEdits(placementType_.Value());
  std::memcpy(options_.offsets, working_, sizeof working_);
  options_.avoidStaffLines = choice(avoidLines_);
  options_.setDirection = flag(setDirection_);
  options_.direction = choice(direction_);
  options_.setOuterPlacement = flag(setOuter_);
  options_.outerPlacement = choice(outer_);
  options_.setHeight = flag(setHeight_);
  options_.height = static_cast<int16_t>(std::clamp<int32_t>(height_.Value(), INT16_MIN, INT16_MAX));
  // The inset as the edit last read (each change of its text is read at once): an edit the host failed to
  // fill shows no number, and is not taken for a 0 the user typed.
  options_.inset = static_cast<int16_t>(std::clamp<int32_t>(seenInset_, INT16_MIN, INT16_MAX));
  options_.revertOthers = flag(revertOthers_);
  options_.systemBreaks = flag(systemBreaks_);
  options_.allParts = flag(allParts_);
  options_.allDocuments = flag(allDocuments_);
  options_.closeOnGo = flag(closeOnGo_);
  options_.size = sizeof options_;
  optionsTakenOver_ = 1;
  return 1;
}
