/*
 * Loads a layer's record by its zero-based number, builds its display name, and decides from its
 * flags whether its settings apply to an entry.
 */
#include "library/notes/KivLayer.h"

#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/notes/KivEntryPtr.h"
#include "resources/KivLibraryStrings.h"

KivLayer::KivLayer(int16_t layer) : KivLayerBase(layer) {
  if (layer < 0 || layer >= FX_GetMaxLayers()) {
    KivException::Raise(KivAppError("KivLayer::KivLayer", "Invalid layer."));
    return;
  }
  if (!Load()) KivException::Raise(KivLoadEDataFailed("KivLayer::KivLayer", Tag()));
}

const char16_t* KivLayer::DisplayName(KivVarStringUtf16& out) const {
  out = KivVarStringUtf16(IDS_KIV_LAYER);
  out.AppendNarrow((" " + std::to_string(int32_t{Layer()} + 1)).c_str());
  return out.Text();
}

// Without kLayerOnlyWithSeveral the layer applies everywhere and kLayerOnlyWithVisibleOthers is
// not looked at. With both set, the measure must use several layers and the others must have
// visible entries.
bool KivLayer::AppliesTo(const KivEntryPtr& entry) const {
  if (!(Flags() & kLayerOnlyWithSeveral)) return true;
  if (!entry.MeasureUsesSeveralLayers()) return false;
  return !(Flags() & kLayerOnlyWithVisibleOthers) || entry.OtherLayersHaveVisibleEntries();
}
