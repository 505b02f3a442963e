// KivStatefulCommandButton: a push button that is on or off, its caption one of two strings of the string
// table (off, on). Its value is a number, on when not 0 (a plug-in may keep in it what the button turned on,
// such as a definition number). A label control beside the button may show what it is on for
// (ShowLabel, nothing here); the label is emptied while the button is off.
#pragma once

#include "library/framework/KivGenericControl.h"

class KivStatefulCommandButton : public KivGenericControl {
 public:
  static constexpr int32_t kCaptionUnits = 1024;

  KivStatefulCommandButton(uint16_t controlId, uint32_t offStringId, uint32_t onStringId,
                           uint16_t labelId = 0);

  // The number kept.
  int32_t Value() override;
  // Keeps the number and shows the caption of its state; with a label, ShowLabel when on, else an empty
  // label.
  void SetValue(int32_t value) override;
  virtual uint16_t IsOn();
  virtual void ShowLabel();

  uint16_t LabelId() const { return labelId_; }

 protected:
  int32_t state_ = 0;
  uint32_t offStringId_;
  uint32_t onStringId_;
  uint16_t labelId_;
};
