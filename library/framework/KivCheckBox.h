// KivCheckBox: a check box; its value is its check state (0 cleared, 1 checked, and 2 indeterminate for a
// three-state box). The box remembers the state it was last given (SetValue) and, with restore-on-enable,
// shows cleared while it is disabled and its remembered state again when it is enabled.
#pragma once

#include "library/framework/KivGenericControl.h"

class KivCheckBox : public KivGenericControl {
 public:
  KivCheckBox(uint16_t controlId, uint16_t restoreOnEnable = 0, uint16_t threeState = 0);

  // The remembered state.
  int32_t ValueShort() override;
  // With restore-on-enable the box first shows its remembered state (enabling) or cleared (disabling);
  // disabling a box that was enabled first remembers the state it shows, which the user may have changed.
  uint16_t Enable(uint16_t enable) override;
  // Remembers the state, then shows it.
  void SetValue(int32_t value) override;
  // The host's check state of the item (FX_GetDlgItemVal / FX_SetDlgItemVal, flag 1).
  int32_t GetControlValue() override;
  void SetControlValue(int32_t value) override;

  // What a click does to a box that the dialog toggles itself: cleared and checked alternate; a three-state
  // box goes from checked to indeterminate and from there to cleared. Sets the new state and answers it.
  int32_t Toggle();

  uint16_t RestoresOnEnable() const { return restoreOnEnable_; }
  uint16_t IsThreeState() const { return threeState_; }

 private:
  uint16_t restoreOnEnable_;
  uint16_t remembered_ = 0;
  uint16_t threeState_;
};
