#include "library/framework/KivEditNumber.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivFx.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarString.h"
#include "resources/KivLibraryStrings.h"

namespace {

// The module's number boxes that live, for the dialog's check of what was typed.
std::vector<KivEditNumber*>& LiveBoxes() {
  static std::vector<KivEditNumber*> boxes;
  return boxes;
}

std::u16string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int copied = GetWindowTextW(window, KivWide(text.data()), length + 1);
  text.resize(static_cast<std::size_t>(std::clamp(copied, 0, length)));
  return text;
}

bool IsLabel(HWND window) {
  char16_t name[16] = {};
  GetClassNameW(window, KivWide(name), 16);
  std::u16string kind(name);
  for (char16_t& c : kind)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return kind == u"STATIC" || kind == u"BUTTON";
}

// A label's text as a name: no mnemonic marks, no closing ":" or blanks.
std::u16string AsName(std::u16string text) {
  std::u16string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    name += text[i];
  }
  while (!name.empty() && (name.back() == u':' || name.back() == u' ')) name.pop_back();
  return name;
}

}  // namespace

KivEditNumber::KivEditNumber(uint16_t controlId) : KivEditText(controlId) {
  LiveBoxes().push_back(this);
}

KivEditNumber::~KivEditNumber() {
  std::erase(LiveBoxes(), this);
}

bool KivEditNumber::HoldsWholeNumberInRange() {
  double value = 0;
  if (!Item() || !FX_GetDlgItemUser(dialog_, controlId_, 1, &value) || !std::isfinite(value)) return false;
  return value == std::trunc(value) && value >= lowest_ && value <= highest_;
}

bool KivEditNumber::TakesTypedValue() {
  return HoldsWholeNumberInRange();
}

uint32_t KivEditNumber::RefusalStringId() const {
  return IDS_KIV_FIELD_TAKES_WHOLE_NUMBER;
}

std::u16string KivEditNumber::FieldName() const {
  HWND item = Item();
  if (!item) return {};
  std::u16string label;
  for (HWND child = GetWindow(dialog_, GW_CHILD); child && child != item; child = GetWindow(child, GW_HWNDNEXT))
    label = IsLabel(child) ? AsName(WindowText(child)) : std::u16string();
  return label;
}

void KivEditNumber::RefuseTypedValue() {
  const std::u16string name = FieldName();
  std::string narrow(name.size() * 3 + 1, '\0');
  KivUniStringUtil::UniChar_Utf8encode(narrow.data(), name.c_str(), narrow.size());
  const KivVarString unnamed(IDS_KIV_FIELD_UNNAMED);
  ShowAlertMessageId(dialog_, 0, RefusalStringId(), name.empty() ? unnamed.Text() : narrow.c_str(), lowest_,
                     highest_);
  SetFocus();
  if (HWND item = Item()) SendMessageW(item, EM_SETSEL, 0, -1);
}

KivEditNumber* KivEditNumber::FirstRefused(HWND dialog) {
  if (!dialog) return nullptr;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || !IsWindowEnabled(child)) continue;
    const int id = GetDlgCtrlID(child);
    for (KivEditNumber* box : LiveBoxes())
      if (box->dialog_ == dialog && box->controlId_ == id && box->Item() == child && !box->TakesTypedValue())
        return box;
  }
  return nullptr;
}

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

bool KivEditReplicateNumber::TakesTypedValue() {
  HWND item = Item();
  if (item && GetWindowTextLengthW(item) == 0) return lowest_ <= 0 && 0 <= highest_;
  return KivEditNumber::TakesTypedValue();
}

KivEditPositiveNumber::KivEditPositiveNumber(uint16_t controlId) : KivEditNumber(controlId) {
  lowest_ = 1;
}

void KivEditPositiveNumber::Initialize(HWND dialog, int32_t value, uint16_t enable) {
  KivEditNumber::Initialize(dialog, value > 0 ? value : 1, enable);
}

void KivEditPositiveNumber::SetValue(int32_t value) {
  KivEditNumber::SetValue(value > 0 ? value : 1);
}

int32_t KivEditPositiveNumber::Validate() {
  if (TakesTypedValue()) stored_ = Value();
  return stored_;
}
