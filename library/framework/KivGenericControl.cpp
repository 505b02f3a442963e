/*
 * Reads and writes one dialog item through the host's FX_ dialog functions, with the item id given
 * at construction and the window bound later. Initialize and InitializeText store the window
 * before they write, since the calls that follow address the item by window and id together. Value
 * and SetValue pass through the virtual GetControlValue and SetControlValue, and the narrow text
 * calls through GetText and SetText, so a subclass that overrides the inner step changes the outer
 * one too.
 */
#include "library/framework/KivGenericControl.h"

#include <algorithm>
#include <cmath>

#include "library/base/KivFx.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarLenStruct.h"
#include "library/base/KivVarStringUtf16.h"

namespace {

// Infinities count as no number here and give 0, not the nearest limit. The clamp comes before the
// cast because casting a double beyond the 32-bit range is undefined.
int32_t Clamped(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int32_t>(
      std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

}  // namespace

int32_t KivTruncateToInt32(double value) {
  return Clamped(std::trunc(value));
}

int32_t KivRoundToInt32(double value) {
  // The half is added away from zero on either side: 2.5 gives floor(3.0) = 3 and -2.5 gives
  // ceil(-3.0) = -3.
  return Clamped(value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5));
}

KivGenericControl::KivGenericControl(uint16_t controlId) : controlId_(controlId) {}

KivGenericControl::~KivGenericControl() {
  if (gdiObject_) DeleteObject(gdiObject_);
}

void KivGenericControl::Initialize(HWND dialog, int32_t value, uint16_t enable) {
  dialog_ = dialog;
  if (controlId_ == 0) return;
  SetValue(value);
  EnableAsGiven(enable);
}

void KivGenericControl::InitializeText(HWND dialog, const char16_t* text, uint16_t enable) {
  dialog_ = dialog;
  if (controlId_ == 0) return;
  SetText(text);
  EnableAsGiven(enable);
}

void KivGenericControl::EnableAsGiven(uint16_t enable) {
  // An item the dialog made enabled is not enabled again.
  if (enable && ShowsEnabled()) {
    // The host is not called on this path, so the state is noted here as Enable would have noted
    // it.
    enabled_ = 1;
    return;
  }
  Enable(enable);
}

bool KivGenericControl::ShowsEnabled() const {
  HWND item = Item();
  return item && IsWindowEnabled(item);
}

void KivGenericControl::SetFocus() {
  FX_SetDlgFocus(dialog_, controlId_);
}

int32_t KivGenericControl::Value() {
  return GetControlValue();
}

char16_t* KivGenericControl::GetText(char16_t* buffer, uint16_t capacity) {
  if (!buffer || capacity == 0) return buffer;
  buffer[0] = 0;
  FX_GetDlgString_UTF16(dialog_, controlId_, buffer, capacity);
  // Terminates the text at the last unit even if the host filled the whole buffer.
  buffer[capacity - 1] = 0;
  return buffer;
}

char* KivGenericControl::GetTextNarrow(char* buffer, uint16_t size) {
  if (!buffer || size == 0) return buffer;
  KivVarLenStruct<char16_t> wide;
  buffer[0] = 0;
  // As many units as the result has bytes are enough, since a UTF-16 unit takes at least one byte
  // in UTF-8.
  if (!wide.SetSize(static_cast<uint64_t>(size) * sizeof(char16_t))) return buffer;
  GetText(wide.Data(), size);
  KivUniStringUtil::UniChar_Utf8encode(buffer, wide.Data(), size);
  return buffer;
}

double KivGenericControl::GetUserUnitsValue() {
  double value = 0;
  FX_GetDlgItemUser(dialog_, controlId_, 1, &value);
  return value;
}

int32_t KivGenericControl::ValueShort() {
  return Value();
}

uint16_t KivGenericControl::Enable(uint16_t enable) {
  const uint16_t answer = FX_EnableDlgItem(dialog_, controlId_, enable);
  enabled_ = enable;
  return answer;
}

void KivGenericControl::SetValue(int32_t value) {
  SetControlValue(value);
}

void KivGenericControl::SetTextNarrow(const char* text) {
  const KivVarStringUtf16 wide(text ? text : "");
  SetText(wide.Text());
}

void KivGenericControl::SetText(const char16_t* text) {
  FX_SetDlgString_UTF16(dialog_, controlId_, text ? text : u"");
}

void KivGenericControl::SetUserUnitsValue(double value) {
  FX_SetDlgItemUser(dialog_, controlId_, 1, value);
}

int32_t KivGenericControl::GetControlValue() {
  return FX_GetDlgCntlVal(dialog_, controlId_, 0, 0);
}

void KivGenericControl::SetControlValue(int32_t value) {
  FX_SetDlgCntlVal(dialog_, controlId_, 0, static_cast<uint32_t>(value));
}

void KivGenericControl::Show(uint16_t show) {
  FX_ShowHideDlgItem(dialog_, controlId_, show);
}

void KivGenericControl::SetGdiObject(HGDIOBJ object) {
  // Handing over the object already owned must not delete it, as it stays in use.
  if (gdiObject_ && gdiObject_ != object) DeleteObject(gdiObject_);
  gdiObject_ = object;
}

HWND KivGenericControl::Item() const {
  return dialog_ && controlId_ ? GetDlgItem(dialog_, controlId_) : nullptr;
}
