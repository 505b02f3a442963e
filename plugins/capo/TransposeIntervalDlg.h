// TransposeIntervalDlg: the "Interval" dialog (22201) that "Other..." opens: an interval as a musician counts
// it (1 the unison, 3 the third, -3 a third down) and, when transposing chromatically, its alteration from
// major or perfect. OK leaves the interval in scale steps (0 the unison, 2 the third, -2 a third down).
#pragma once

#include <cstdint>

#include "library/framework/KivDialog.h"
#include "library/framework/KivEditNumber.h"
#include "plugins/capo/TransposeOptions.h"

class TransposeIntervalDlg : public KivDialog {
 public:
  // The interval to show; `chromatic` enables the alteration.
  TransposeIntervalDlg(Kiv* owner, TransposeData interval, uint16_t chromatic);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;

  // After OK: the interval entered (enharmonic 0).
  const TransposeData& Interval() const { return interval_; }

  // The musician's number of an interval of scale steps, and back.
  static int32_t ShownNumber(int32_t steps);
  static int32_t StepsOf(int32_t shown);

 private:
  TransposeData interval_;
  uint16_t chromatic_;
  KivEditNumber number_;
  KivEditNumber alteration_;
};
