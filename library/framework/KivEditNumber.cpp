#include "library/framework/KivEditNumber.h"

#include "library/base/KivFx.h"

void KivEditNumber::Initialize(HWND dialog, int32_t value, uint16_t enable) {
  stored_ = value;
  KivEditText::Initialize(dialog, value, enable);
}

void KivEditNumber::SetValue(int32_t value) {
  stored_ = value;
  SetControlValue(value);
}

int32_t KivEditNumber::GetControlValue() {
  double value = 0;
  FX_GetDlgItemUser(dialog_, controlId_, 1, &value);
  return KivTruncateToInt32(value);
}

void KivEditNumber::SetControlValue(int32_t value) {
  HWND item = Item();
  DWORD start = 0;
  DWORD end = 0;
  if (item) SendMessageW(item, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  FX_SetDlgItemUser(dialog_, controlId_, 1, static_cast<double>(value));
  if (item && start != end)
    SendMessageW(item, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

uint16_t KivEditNumber::IsActive() {
  return 1;
}

uint16_t KivEditNumber::CheckValueChanged() {
  const int32_t value = Value();
  const uint16_t changed = value != stored_ ? 1 : 0;
  if (changed && (value != 0 || linkOnZero_) && linked_) linked_->SetValue(static_cast<int16_t>(IsActive()));
  stored_ = value;
  return changed;
}

void KivEditReplicateNumber::SetControlValue(int32_t value) {
  if (value == 0) {
    FX_SetDlgString_UTF16(dialog_, controlId_, u"");
    return;
  }
  KivEditNumber::SetControlValue(value);
}

uint16_t KivEditReplicateNumber::IsActive() {
  return Value() > 1 ? 1 : 0;
}

void KivEditPositiveNumber::Initialize(HWND dialog, int32_t value, uint16_t enable) {
  KivEditNumber::Initialize(dialog, value > 0 ? value : 1, enable);
}

void KivEditPositiveNumber::SetValue(int32_t value) {
  KivEditNumber::SetValue(value > 0 ? value : 1);
}

int32_t KivEditPositiveNumber::Validate() {
  const int32_t value = Value();
  if (value > 0)
    stored_ = value;
  else
    SetControlValue(stored_);
  return stored_;
}
