/*
 * Lets the user choose which regions the range modes work on and which measures bound them. The
 * controls start from the owner's settings, and changes stay in the dialog's own members and
 * controls until OK writes them back; Cancel just closes. Naming a region, by typing or from a
 * pop-up, also selects the choice by id, and typing a measure ticks its bound. The remembered
 * values tell a real change from a notification that brings nothing new.
 */
#include "plugins/tally/TallyRangeDlg.h"

#include <algorithm>

#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "plugins/tally/Tally.h"

TallyRangeDlg::TallyRangeDlg(Tally* owner)
    : KivDialog(owner, IDD_TALLY_RANGE, u"Tally Range", KivVarStringUtf16(IDS_TALLY_RANGE_TITLE).Text()),
      tally_(owner) {}

uint16_t TallyRangeDlg::OnInitializeWindow(HWND window) {
  const TallyConfig& config = tally_->Config();
  fromMeasure_ = config.fromMeasure;
  toMeasure_ = config.toMeasure;
  // No measure stored yet: the boxes show the first measure (a box must always name a measure).
  fromMeasureEdit_.Initialize(window, std::max<int32_t>(fromMeasure_, 1), 1);
  toMeasureEdit_.Initialize(window, std::max<int32_t>(toMeasure_, 1), 1);
  // A stored choice outside the three is pulled to the nearest one: 7 becomes 2, the id range.
  choice_.Initialize(window, std::clamp<int32_t>(config.regionChoice, 0, 2), 1);
  // The remembered ids are set before the edits receive them, so a change notification carrying
  // the same number doesn't alter the choice. With nothing stored and five regions the range is 1
  // to 5; with no regions it is 1 to 1.
  fromId_ = config.fromId != 0 ? config.fromId : int16_t{1};
  // No id stored: the first region and the last (a region's id counts from 1).
  toId_ = config.toId != 0 ? config.toId : std::max<int16_t>(Tally::LastRegionNumber(), 1);
  fromPopup_.Initialize(window, 0, 1);
  toPopup_.Initialize(window, 0, 1);
  fromPopup_.Fill(window, fromId_);
  toPopup_.Fill(window, toId_);
  fromIdEdit_.Initialize(window, fromId_, 1);
  toIdEdit_.Initialize(window, toId_, 1);
  fromMeasureOn_.Initialize(window, config.fromMeasureOn ? 1 : 0, 1);
  toMeasureOn_.Initialize(window, config.toMeasureOn ? 1 : 0, 1);
  FX_SetDlgFocus(window, IDC_TALLY_RANGE_ALL);
  return 1;
}

void TallyRangeDlg::ChooseFrom() {
  choice_.CheckControl(IDC_TALLY_RANGE_FROM);
}

void TallyRangeDlg::TakeTypedId(KivEditNumber& edit, int16_t& remembered) {
  if (!edit.TakesTypedValue()) return;
  const auto typed = static_cast<int16_t>(edit.Value());
  // An unchanged number leaves the choice alone, so "all" or "most recent" stays selected.
  if (typed == remembered) return;
  remembered = typed;
  ChooseFrom();
}

uint16_t TallyRangeDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  switch (controlId) {
    case IDOK:
      // The controls are read before Accept ends the dialog.
      CopyDialogToConfigData(window);
      *handled = 1;
      Accept(window);
      return 1;
    case IDCANCEL:
      *handled = 1;
      Close(window);
      return 1;
    case IDC_TALLY_RANGE_ALL:
    case IDC_TALLY_RANGE_RECENT:
    case IDC_TALLY_RANGE_FROM:
      choice_.CheckControl(controlId);
      return 1;
    case IDC_TALLY_RANGE_FROM_ID:
      if (notification == EN_CHANGE) TakeTypedId(fromIdEdit_, fromId_);
      return 1;
    case IDC_TALLY_RANGE_TO_ID:
      if (notification == EN_CHANGE) TakeTypedId(toIdEdit_, toId_);
      return 1;
    case IDC_TALLY_RANGE_FROM_POPUP:
    case IDC_TALLY_RANGE_TO_POPUP: {
      KivPopupMeasNumRegionsList& popup = controlId == IDC_TALLY_RANGE_FROM_POPUP ? fromPopup_ : toPopup_;
      if (!popup.HandleSelectionChange(controlId, notification)) return 1;
      const auto chosen = static_cast<int16_t>(popup.SelectedValue());
      if (controlId == IDC_TALLY_RANGE_FROM_POPUP) {
        // Remembered before the edit is set: the EN_CHANGE that follows then finds the same id in
        // TakeTypedId and does nothing.
        fromId_ = chosen;
        fromIdEdit_.SetValue(chosen);
      } else {
        toId_ = chosen;
        toIdEdit_.SetValue(chosen);
      }
      ChooseFrom();
      return 1;
    }
    case IDC_TALLY_RANGE_FROM_MEASURE_ON:
      fromMeasureOn_.Toggle();
      return 1;
    case IDC_TALLY_RANGE_TO_MEASURE_ON:
      toMeasureOn_.Toggle();
      return 1;
    case IDC_TALLY_RANGE_FROM_MEASURE:
    case IDC_TALLY_RANGE_TO_MEASURE: {
      if (notification != EN_CHANGE) return 1;
      const bool from = controlId == IDC_TALLY_RANGE_FROM_MEASURE;
      KivEditMeasText& edit = from ? fromMeasureEdit_ : toMeasureEdit_;
      if (!edit.TakesTypedValue()) return 1;
      int32_t& working = from ? fromMeasure_ : toMeasure_;
      const int32_t measure = edit.Value();
      // Only a new, nonzero measure ticks the box. With 5 remembered, typing 8 ticks it; a value
      // of 0 is remembered without ticking, so 8 typed after it ticks the box again.
      if (measure != working && measure != 0) (from ? fromMeasureOn_ : toMeasureOn_).SetValue(1);
      working = measure;
      return 1;
    }
    default:
      return 1;
  }
}

uint16_t TallyRangeDlg::CopyDialogToConfigData(HWND) {
  TallyConfig& config = tally_->Config();
  config.regionChoice = static_cast<int16_t>(choice_.Value());
  // Under the other two choices the stored ids stay as they were, ready for the next time the
  // dialog opens.
  if (config.regionChoice == kTallyIdRange) {
    config.fromId = static_cast<int16_t>(fromIdEdit_.Value());
    config.toId = static_cast<int16_t>(toIdEdit_.Value());
  }
  config.fromMeasureOn = fromMeasureOn_.Value() ? 1 : 0;
  // Limited before the cast to 16 bits: 40000 is stored as 32767, where a bare cast would give
  // -25536. The measure is kept even when its box is not ticked.
  config.fromMeasure = static_cast<int16_t>(std::clamp<int32_t>(fromMeasureEdit_.Value(), 0, INT16_MAX));
  config.toMeasureOn = toMeasureOn_.Value() ? 1 : 0;
  config.toMeasure = static_cast<int16_t>(std::clamp<int32_t>(toMeasureEdit_.Value(), 0, INT16_MAX));
  return 1;
}
