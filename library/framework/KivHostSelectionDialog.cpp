/*
 * Brackets a single host dialog call between the start and the close of an edit, with the document
 * current on entry as the one to come back to.
 */
#include "library/framework/KivHostSelectionDialog.h"

#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivStringResources.h"

namespace {
constexpr int16_t kExpressionKind = 5;
constexpr int32_t kPromptUnits = 512;
}  // namespace

uint16_t RunHostSelectionDialog(HWND owner, int16_t kind, void* item, void* further,
                                uint32_t promptStringId) {
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  char16_t prompt[kPromptUnits];
  LoadStringUtf16(prompt, kPromptUnits, promptStringId);
  FX_StartFinaleEdit_UTF16(prompt);
  uint16_t unused = 0;
  // Only the expression call takes the further record; for other kinds it is ignored.
  const uint16_t answer = kind == kExpressionKind
                              ? FX_SelectExpressionDialog(owner, item, &unused, further)
                              : FX_SelectionDialog(owner, static_cast<uint16_t>(kind), item, &unused);
  if (FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
  // A pending error alone decides here: an answer of 0 still ends the edit normally.
  if (KivException::IsPending())
    FX_CancelFinaleEdit();
  else
    FX_EndFinaleEdit();
  return answer;
}
