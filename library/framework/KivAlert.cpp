/*
 * Asks a question unless a stored answer already settles it. Constructing the alert loads the
 * message and the stored record, and destroying it writes the record back, so an object that never
 * opens its window still reads and saves. The two lookup functions differ only in what follows
 * Remembered: one formats the text and runs the dialog, the other just reports. During the dialog,
 * a button handler sets result_ first and then copies it with the box into the record.
 */
#include "library/framework/KivAlert.h"

#include <cstdarg>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivStringResources.h"
#include "library/base/KivVarString.h"
#include "library/framework/KivDialogItems.h"
#include "library/framework/KivSettingsStore.h"

namespace {

constexpr char kRecordPrefix[] = "CKAT";
constexpr char16_t kDialogName[] = u"Dont Show Again Alert";
constexpr uint16_t kBoxItem = 4;
constexpr int32_t kBoxMargin = 35;  // the box and the space before its label
constexpr int32_t kLabelUnits = 256;

uint16_t DefaultAnswer(uint16_t type) {
  return type == KivAlert::kYesNo ? IDYES : IDOK;
}

// The answer of a window closed without a button: the question's safe choice.
uint16_t ClosedAnswer(uint16_t type) {
  return type == KivAlert::kYesNo ? IDNO : type == KivAlert::kOkCancel ? IDCANCEL : IDOK;
}

}  // namespace

KivAlert::KivAlert(Kiv* owner, uint32_t alertId, uint16_t type, const char16_t* dialogName)
    : KivDialog(owner, kDialogId, dialogName, u"Finale"),
      record_{0, DefaultAnswer(type)},
      alertId_(alertId),
      type_(type) {
  LoadStringUtf8(text_, kTextBytes, alertId);
  // Zero-filled because the stored record may be shorter than four bytes. With a count of 2 only
  // the box is taken from it, and the answer keeps its default, such as IDYES for a Yes/No
  // question.
  uint8_t stored[sizeof(Record)] = {};
  const uint32_t count = VLFX_GetSettings(kRecordPrefix, static_cast<int16_t>(alertId), stored, sizeof stored,
                                          kKivDontShowAgainSection);
  if (count == 0) return;
  std::memcpy(&record_.dontShowAgain, stored, sizeof record_.dontShowAgain);
  if (count >= sizeof stored) std::memcpy(&record_.answer, stored + 2, sizeof record_.answer);
}

KivAlert::~KivAlert() {
  VLFX_SaveSettings(kRecordPrefix, static_cast<int16_t>(alertId_), &record_, sizeof record_,
                    kKivDontShowAgainSection);
}

bool KivAlert::Remembered() const {
  if (!record_.dontShowAgain) return false;
  // The record is keyed by question id, not by type, so the answer is checked against the buttons
  // of this type: a stored IDOK does not settle a Yes/No question.
  switch (type_) {
    case kYesNo:
      return record_.answer == IDYES || record_.answer == IDNO;
    case kMessage:
      return record_.answer == IDOK;
    default:
      return record_.answer == IDOK || record_.answer == IDCANCEL;
  }
}

void KivAlert::SetText(const char* text) {
  std::size_t length = text ? std::strlen(text) : 0;
  if (length > kTextBytes - 1) {
    // Steps back over UTF-8 continuation bytes. If a two-byte character occupies bytes 1022 and
    // 1023, length drops from 1023 to 1022 and the character is left out whole.
    length = kTextBytes - 1;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  if (length) std::memcpy(text_, text, length);
  // Clears at least one byte, which terminates the text and removes the rest of a longer earlier
  // one.
  std::memset(text_ + length, 0, kTextBytes - length);
}

void KivAlert::OnPreInitializeWindow(HWND window) {
  char16_t label[kLabelUnits] = {};
  FX_GetDlgString_UTF16(window, kBoxItem, label, kLabelUnits);
  SizeDlgItem(window, kBoxItem, -1, GetDlgItemTextWidth(window, kBoxItem, label) + kBoxMargin);
  switch (type_) {
    case kMessage:
      ShowDlgItemWithText(window, IDCANCEL, -1, 1);
      break;
    case kOkCancel:
      break;
    case kYesNo:
      // Yes and No reuse the OK and Cancel buttons, so OnCommand has to translate their ids back
      // by type.
      ShowDlgItemWithText(window, IDOK, IDS_KIV_YES, 0);
      ShowDlgItemWithText(window, IDCANCEL, IDS_KIV_NO, 0);
      break;
    default:
      KivException::Raise(KivAppError("KivAlert::OnInitializeWindow", "Invalid Alert Type."));
  }
}

uint16_t KivAlert::OnInitializeWindow(HWND window) {
  FX_SetDlgItemVal(window, kBoxItem, 1, record_.dontShowAgain);
  if (text_[0]) SetItemTextNarrow(window, text_);
  return 1;
}

uint16_t KivAlert::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  switch (controlId) {
    case IDOK:
      result_ = type_ == kYesNo ? IDYES : IDOK;
      CopyDialogToConfigData(window);
      Close(window);
      *handled = 1;
      break;
    case IDCANCEL:
      if (type_ == kYesNo) {
        // No is an answer worth remembering, so unlike Cancel it is stored together with the box.
        result_ = IDNO;
        CopyDialogToConfigData(window);
      } else {
        result_ = IDCANCEL;  // Cancel does not take the box
      }
      Close(window);
      *handled = 1;
      break;
    case kBoxItem:
      FX_SetDlgItemVal(window, kBoxItem, 1, FX_GetDlgItemVal(window, kBoxItem, 1) ? 0 : 1);
      break;
    default:
      break;
  }
  return 1;
}

uint16_t KivAlert::CopyDialogToConfigData(HWND window) {
  record_.dontShowAgain = static_cast<uint16_t>(FX_GetDlgItemVal(window, kBoxItem, 1));
  record_.answer = result_;
  return result_;
}

uint16_t ShowDontShowAgainAlert(Kiv* owner, HWND parent, uint16_t type, int32_t alertId, ...) {
  KivAlert alert(owner, static_cast<uint32_t>(alertId), type, kDialogName);
  if (alert.Remembered()) return alert.StoredAnswer();
  va_list arguments;
  va_start(arguments, alertId);
  // The loaded string is the format, so the result is built in its own buffer before SetText
  // overwrites text_.
  const KivVarString text = KivVarString::FormatV(alert.Text(), arguments);
  va_end(arguments);
  alert.SetText(text.Text());
  alert.Run(parent, 1);
  // Result is 0 when no button was handled; the record then keeps what the constructor gave it.
  return alert.Result() ? alert.Result() : ClosedAnswer(type);
}

uint16_t GetDontShowAgainAnswer(Kiv* owner, uint16_t type, uint32_t alertId, uint16_t* answer) {
  KivAlert alert(owner, alertId, type, kDialogName);
  if (!alert.Remembered()) return 0;
  // A null answer is allowed when the caller only wants to know whether one is remembered.
  if (answer) *answer = alert.StoredAnswer();
  return 1;
}

uint16_t LookUpDontShowAgainAnswer(Kiv* owner, uint16_t* answer) {
  return GetDontShowAgainAnswer(owner, KivAlert::kYesNo, kKivNoSelectionQuestion, answer);
}
