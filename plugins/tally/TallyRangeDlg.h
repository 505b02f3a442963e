// The "Range..." dialog of Tally's window: which measure-number regions the range modes work on (all, the
// most recently created, or the ids from-to, typed or chosen from the pop-ups of the document's regions)
// and, optionally, only those lying within a first and a last measure. It writes into the owner's settings
// only on OK.
#pragma once

#include <cstdint>

#include "library/framework/KivCheckBox.h"
#include "library/framework/KivDialog.h"
#include "library/framework/KivEditMeasText.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivPopupMeasNumRegionsList.h"
#include "library/framework/KivRadioButton.h"
#include "plugins/tally/TallyStrings.h"

class Tally;

class TallyRangeDlg : public KivDialog {
 public:
  explicit TallyRangeDlg(Tally* owner);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;

 private:
  // The id typed into an id edit: when it differs from the one remembered, "From" is chosen.
  void TakeTypedId(KivEditNumber& edit, int16_t& remembered);
  void ChooseFrom();

  Tally* tally_;
  int16_t fromId_ = 1;
  int16_t toId_ = 1;
  int32_t fromMeasure_ = 0;
  int32_t toMeasure_ = 0;
  KivRadioButton choice_{IDC_TALLY_RANGE_ALL, IDC_TALLY_RANGE_FROM};
  // Region ids are kept in 16 bits; the measures are the document's.
  KivEditNumber fromIdEdit_{IDC_TALLY_RANGE_FROM_ID, KivFieldRange::From<int16_t>(1)};
  KivEditNumber toIdEdit_{IDC_TALLY_RANGE_TO_ID, KivFieldRange::From<int16_t>(1)};
  KivPopupMeasNumRegionsList fromPopup_{IDC_TALLY_RANGE_FROM_POPUP};
  KivPopupMeasNumRegionsList toPopup_{IDC_TALLY_RANGE_TO_POPUP};
  KivCheckBox fromMeasureOn_{IDC_TALLY_RANGE_FROM_MEASURE_ON};
  KivCheckBox toMeasureOn_{IDC_TALLY_RANGE_TO_MEASURE_ON};
  KivEditMeasText fromMeasureEdit_{IDC_TALLY_RANGE_FROM_MEASURE};
  KivEditMeasText toMeasureEdit_{IDC_TALLY_RANGE_TO_MEASURE};
};
