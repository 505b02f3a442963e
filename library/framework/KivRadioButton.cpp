/*
 * Treats a run of consecutive dialog items as one control, turning positions into item ids by
 * adding the first id. The state is read from the dialog each time.
 */
#include "library/framework/KivRadioButton.h"

#include <algorithm>

#include "library/base/KivFx.h"

namespace {
constexpr uint16_t kRadioButton = 2;
}  // namespace

// A last id below the first gives a group of one button.
KivRadioButton::KivRadioButton(uint16_t firstId, uint16_t lastId)
    : KivGenericControl(firstId), lastId_(std::max(firstId, lastId)) {}

int32_t KivRadioButton::GetControlValue() {
  // The counter is wider than the ids, so the loop also ends when the last id is 0xFFFF.
  for (uint32_t id = controlId_; id <= lastId_; ++id)
    if (FX_GetDlgItemVal(dialog_, id, kRadioButton) != 0) return static_cast<int32_t>(id - controlId_);
  return -1;
}

void KivRadioButton::SetControlValue(int32_t position) {
  const int32_t last = lastId_ - controlId_;
  // With ids 100 to 103, position 7 is clamped to 3 and checks 103.
  const uint32_t chosen = controlId_ + static_cast<uint32_t>(std::clamp(position, 0, last));
  if (FX_GetDlgItemVal(dialog_, chosen, kRadioButton) != 0) return;
  for (uint32_t id = controlId_; id <= lastId_; ++id)
    FX_SetDlgItemVal(dialog_, id, kRadioButton, id == chosen ? 1 : 0);
}

uint16_t KivRadioButton::Enable(uint16_t enable) {
  uint16_t answer = 0;
  // The answer is that of the last button.
  for (uint32_t id = controlId_; id <= lastId_; ++id) answer = FX_EnableDlgItem(dialog_, id, enable);
  enabled_ = enable;
  return answer;
}

bool KivRadioButton::ShowsEnabled() const {
  if (!dialog_) return false;
  for (uint32_t id = controlId_; id <= lastId_; ++id) {
    HWND item = GetDlgItem(dialog_, static_cast<int>(id));
    if (!item || !IsWindowEnabled(item)) return false;
  }
  return true;
}

void KivRadioButton::CheckControl(uint16_t controlId) {
  if (Contains(controlId)) SetValue(controlId - controlId_);
}
