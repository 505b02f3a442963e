// Messages in the host's alert box (FX_AlertMessage_UTF16). Both answer the host's button, or 0 when the host
// lacks the function.
#pragma once

#include <cstdint>

#include "library/base/KivVarString.h"
#include "platform/windows.h"

// Formats the UTF-8 text printf-style and shows it (no owner, kind 0, id 0). To show a text that is already
// formatted, pass it as an argument: ShowAlertMessage("%s", text).
uint16_t ShowAlertMessage(const char* format, ...) KIV_PRINTF_LIKE(1, 2);

// Shows the module's string stringId, used as a printf format with the arguments (owner, kind, id 0).
uint16_t ShowAlertMessageId(HWND owner, uint16_t kind, uint32_t stringId, ...);
