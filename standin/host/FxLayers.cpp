// Layers: how many the host has and which are shown (only the active one while the current document shows
// the active layer only).
#include "standin/host/FxFunctions.h"
#include "standin/host/HostCommands.h"

STANDIN_FX int16_t FX_GetMaxLayers(uint32_t version) {
  STANDIN_FX_ENTER(FX_GetMaxLayers);
  return host.MaxLayers();
}

STANDIN_FX uint16_t FX_GetShowLayer(uint16_t layer, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetShowLayer, layer);
  if (layer >= host.MaxLayers()) return 0;
  const standin::Document* document = host.CurrentDocument();
  if (document && standin::ShowsActiveLayerOnly(*document, host.Version()))
    return layer == host.ActiveLayer() ? 1 : 0;
  return host.LayerShown(layer) ? 1 : 0;
}
