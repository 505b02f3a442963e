// Layers: how many the host has and which are shown.
#include "standin/host/FxFunctions.h"

STANDIN_FX int16_t FX_GetMaxLayers(uint32_t version) {
  STANDIN_FX_ENTER(FX_GetMaxLayers);
  return host.MaxLayers();
}

STANDIN_FX uint16_t FX_GetShowLayer(uint16_t layer, uint32_t version) {
  STANDIN_FX_ENTER(FX_GetShowLayer, layer);
  return layer < host.MaxLayers() && host.LayerShown(layer) ? 1 : 0;
}
