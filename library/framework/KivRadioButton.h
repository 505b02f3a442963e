// KivRadioButton: a group of radio buttons with consecutive item ids, from the control id to a last id. Its
// value is the 0-based position of the checked button in the group (-1 when none is checked).
#pragma once

#include "library/framework/KivGenericControl.h"

class KivRadioButton : public KivGenericControl {
 public:
  KivRadioButton(uint16_t firstId, uint16_t lastId);

  // The position of the first checked button (FX_GetDlgItemVal, flag 2), -1 when none.
  int32_t GetControlValue() override;
  // Clamps the position to the group and, when that button is not checked, checks it and clears the others.
  void SetControlValue(int32_t position) override;
  // Enables or disables every button of the group.
  uint16_t Enable(uint16_t enable) override;
  // Whether every button of the group is enabled now.
  bool ShowsEnabled() const override;

  // Whether the id is a button of the group; checking a button by its id (a click on it).
  bool Contains(uint16_t controlId) const { return controlId >= controlId_ && controlId <= lastId_; }
  void CheckControl(uint16_t controlId);

  uint16_t LastId() const { return lastId_; }

 private:
  uint16_t lastId_;
};
