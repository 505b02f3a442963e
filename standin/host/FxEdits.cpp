// Undoable edits: the host keeps the edits' names, and the outermost edit's cancel puts every document's
// records back as they were at its start (Host::RecordEdit).
#include "standin/host/FxFunctions.h"

STANDIN_FX void FX_StartFinaleEdit_UTF16(const char16_t* undoText, uint32_t version) {
  STANDIN_FX_ENTER(FX_StartFinaleEdit_UTF16, undoText);
  host.RecordEdit({standin::EditEvent::kStart, undoText ? undoText : u""});
}

STANDIN_FX uint16_t FX_EndFinaleEdit(uint32_t version) {
  STANDIN_FX_ENTER(FX_EndFinaleEdit);
  if (host.OpenEdits() < 1) {
    host.Violation("FX_EndFinaleEdit without an open edit");
    return 0;
  }
  host.RecordEdit({standin::EditEvent::kEnd, {}});
  return 1;
}

STANDIN_FX void FX_CancelFinaleEdit(uint32_t version) {
  STANDIN_FX_ENTER(FX_CancelFinaleEdit);
  if (host.OpenEdits() < 1) {
    host.Violation("FX_CancelFinaleEdit without an open edit");
    return;
  }
  host.RecordEdit({standin::EditEvent::kCancel, {}});
}
