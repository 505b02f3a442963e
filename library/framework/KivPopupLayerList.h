// KivPopupLayerList: a pop-up of the host's layers, each shown by its name ("Layer 1" ..., KivLayer) with
// the layer (0-based) behind it, optionally headed by "All Layers" with -1 behind it.
#pragma once

#include <cstdint>

#include "library/framework/KivPopupList.h"

class KivPopupLayerList : public KivPopupListInt<int16_t> {
 public:
  static constexpr int16_t kAllLayers = -1;

  explicit KivPopupLayerList(uint16_t controlId) : KivPopupListInt<int16_t>(controlId, 0, 0, nullptr, 0, 0) {}

  // Refills the pop-up: "All Layers" first when asked for, then every layer of the host (FX_GetMaxLayers);
  // chooses the item of the layer `select` (0xFFFF: "All Layers"), or none when no item has it. A layer
  // whose preferences can't be loaded is listed all the same, with the load error left pending.
  void FillLayers(uint16_t select, bool withAllLayers);
  // Appends "All Layers" (string 20075); answers its 1-based position.
  int32_t AddAllLayersItem();
};
