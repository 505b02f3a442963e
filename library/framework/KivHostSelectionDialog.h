// The host's selection dialogs (the Find commands use them), each run as one undoable edit of its own.
#pragma once

#include <cstdint>

#include "platform/windows.h"

// Runs the host's selection dialog of `kind` (5: expressions, with the further record) over the plug-in's
// item record, as an undoable edit named by the prompt string. The current document is made current again
// when the dialog changed it; the edit is cancelled when an error is pending, else ended. Answers the
// dialog's answer (0: cancelled, or no such dialog in the host).
uint16_t RunHostSelectionDialog(HWND owner, int16_t kind, void* item, void* further, uint32_t promptStringId);
