// The page shown in the current document's window.
#include "library/base/KivFx.h"
#include "library/layout/KivPage.h"

uint16_t CurrentPageNumber() {
  if (FX_GetCurrentEnigmaDocument() == 0) return 0;
  FXWindowInfo info{};
  if (!FX_GetCurrentWindowInfo(&info) || info.pageView == 0) return 0;
  FXWindowInfo again{};
  if (!FX_GetCurrentWindowInfo(&again)) return KivPage::kNone;
  return again.page;
}
