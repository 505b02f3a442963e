/*
 * Formats printf-style UTF-8 text, converts it to UTF-16 and hands it to the host's alert box;
 * both entry points meet in ShowText.
 */
#include "library/base/KivAlertMessage.h"

#include <cstdarg>

#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"

namespace {

uint16_t ShowText(HWND owner, uint16_t kind, const KivVarString& text) {
  const KivVarStringUtf16 wide(text.Text());
  return FX_AlertMessage_UTF16(owner, kind, 0, wide.Text());
}

}  // namespace

uint16_t ShowAlertMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const KivVarString text = KivVarString::FormatV(format, arguments);
  va_end(arguments);
  return ShowText(nullptr, 0, text);
}

uint16_t ShowAlertMessageId(HWND owner, uint16_t kind, uint32_t stringId, ...) {
  // The string resource acts as the format, so its conversions must match the arguments in type
  // and order.
  const KivVarString format(stringId);
  va_list arguments;
  va_start(arguments, stringId);
  const KivVarString text = KivVarString::FormatV(format.Text(), arguments);
  va_end(arguments);
  return ShowText(owner, kind, text);
}
