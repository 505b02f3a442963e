/*
 * Keeps a remembered state beside the one on screen, so that a disabled box can look cleared
 * without losing its setting. A click alone changes only the screen; SetValue, Toggle or disabling
 * brings the two together.
 */
#include "library/framework/KivCheckBox.h"

#include "library/base/KivFx.h"

namespace {
constexpr uint16_t kCheckBox = 1;
}  // namespace

KivCheckBox::KivCheckBox(uint16_t controlId, uint16_t restoreOnEnable, uint16_t threeState)
    : KivGenericControl(controlId), restoreOnEnable_(restoreOnEnable), threeState_(threeState) {}

int32_t KivCheckBox::ValueShort() {
  return remembered_;
}

uint16_t KivCheckBox::Enable(uint16_t enable) {
  if (restoreOnEnable_) {
    // A box the user could click shows what the user left in it: that is the state to come back to.
    if (!enable && enabled_) remembered_ = static_cast<uint16_t>(GetControlValue());
    // Writes the control directly, since SetValue would replace the remembered state with the 0
    // shown while disabled.
    FX_SetDlgItemVal(dialog_, controlId_, kCheckBox, enable ? remembered_ : 0);
  }
  return KivGenericControl::Enable(enable);
}

void KivCheckBox::SetValue(int32_t value) {
  remembered_ = static_cast<uint16_t>(value);
  SetControlValue(value);
}

int32_t KivCheckBox::GetControlValue() {
  return FX_GetDlgItemVal(dialog_, controlId_, kCheckBox);
}

void KivCheckBox::SetControlValue(int32_t value) {
  FX_SetDlgItemVal(dialog_, controlId_, kCheckBox, static_cast<uint32_t>(value));
}

int32_t KivCheckBox::Toggle() {
  const int32_t state = GetControlValue();
  // Three-state boxes go 0, 1, 2, 0; otherwise any nonzero state becomes 0.
  const int32_t next = threeState_ ? (state + 1) % 3 : (state ? 0 : 1);
  SetValue(next);
  return next;
}
