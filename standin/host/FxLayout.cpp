// Layout updates and redraws. Every update rebuilds the layout of the current document's current view
// (Layout.h), whatever its argument (a page, a measure or 1); both calls are recorded.
#include "standin/host/FxFunctions.h"
#include "standin/host/Layout.h"

STANDIN_FX void FX_UpdateLayout(uint16_t arg, uint32_t zero, uint32_t version) {
  STANDIN_FX_ENTER(FX_UpdateLayout, arg, zero);
  host.LayoutUpdates().push_back(arg);
  if (standin::Document* document = host.CurrentDocument())
    standin::UpdateLayout(*document, document->CurrentPart());
}

STANDIN_FX void FX_RedrawMusic(EREGION* area, uint32_t version) {
  STANDIN_FX_ENTER(FX_RedrawMusic, area);
  host.Redraws().push_back(area ? std::optional<EREGION>(*area) : std::nullopt);
}
