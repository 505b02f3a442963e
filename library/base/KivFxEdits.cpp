// Undoable edits with the module's nesting counter. A cancelled edit drops what the run keeps.
#include "library/base/KivFx.h"
#include "library/base/KivHostBinding.h"
#include "library/base/KivRunCache.h"

namespace {
int32_t editNesting = 0;
}

int32_t KivEditNesting() {
  return editNesting;
}

void FX_StartFinaleEdit_UTF16(const char16_t* undoText) {
  ++editNesting;
  KivCallHostVoid(KIV_HOST_FUNCTION(FX_StartFinaleEdit_UTF16), undoText);
}

uint16_t FX_EndFinaleEdit() {
  if (editNesting < 1) return 1;
  --editNesting;
  return KivCallHost(KIV_HOST_FUNCTION(FX_EndFinaleEdit), uint16_t{0});
}

void FX_CancelFinaleEdit() {
  if (editNesting < 1) return;
  --editNesting;
  KivCallHostVoid(KIV_HOST_FUNCTION(FX_CancelFinaleEdit));
  KivRunCache::Drop();  // the host puts back what the edit wrote
}
