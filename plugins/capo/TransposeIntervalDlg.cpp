/*
 * Lets the user type an interval in musician's numbers. The constructor keeps the caller's
 * interval, OnInitializeWindow shows it in the two number fields, and OK converts the fields back
 * and overwrites the same member, which the caller reads once the dialog was accepted. Cancel
 * leaves that member as it came.
 */
#include "plugins/capo/TransposeIntervalDlg.h"

#include <algorithm>
#include <cstdint>

#include "library/base/KivFx.h"
#include "plugins/capo/CapoStrings.h"

TransposeIntervalDlg::TransposeIntervalDlg(Kiv* owner, TransposeData interval, uint16_t chromatic)
    : KivDialog(owner, IDD_CAPO_INTERVAL, u"Transpose Interval"),
      interval_(interval),
      chromatic_(chromatic),
      // The settings keep the interval and its alteration in 16 bits.
      number_(IDC_CAPO_INTERVAL_NUMBER, {-INT16_MAX, INT16_MAX}),
      alteration_(IDC_CAPO_INTERVAL_ALTERATION, {-INT16_MAX, INT16_MAX}) {}

int32_t TransposeIntervalDlg::ShownNumber(int32_t steps) {
  if (steps == 0) return 1;
  return steps > 0 ? steps + 1 : steps - 1;
}

// Takes 0, 1 and -1 all as the unison, so a typed -1 is shown as 1 the next time.
int32_t TransposeIntervalDlg::StepsOf(int32_t shown) {
  if (shown == 0) return 0;
  return shown > 0 ? shown - 1 : shown + 1;
}

uint16_t TransposeIntervalDlg::OnInitializeWindow(HWND window) {
  number_.Initialize(window, ShownNumber(interval_.interval), 1);
  alteration_.Initialize(window, interval_.alteration, chromatic_);
  FX_EnableDlgItem(window, IDC_CAPO_INTERVAL_ALTERATION_LABEL, chromatic_);
  number_.SetFocus();
  return 1;
}

uint16_t TransposeIntervalDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  if (controlId == IDOK) {
    // The dialog took the numbers only within the fields' ranges (KivDialog::TypedValuesTaken).
    const int32_t steps = StepsOf(number_.Value());
    interval_.interval = static_cast<int16_t>(std::clamp<int32_t>(steps, INT16_MIN, INT16_MAX));
    interval_.alteration = static_cast<int16_t>(std::clamp<int32_t>(alteration_.Value(), INT16_MIN, INT16_MAX));
    // Typed numbers are a plain interval, even when the dialog was opened on the enharmonic item.
    interval_.enharmonic = 0;
    *handled = 1;
    Accept(window);
  } else if (controlId == IDCANCEL) {
    *handled = 1;
    Close(window);
  }
  return 1;
}
