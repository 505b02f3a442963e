/*
 * Loads one layer's record on construction and decides from its flags whether the layer applies to
 * a given entry.
 */
#include "library/entries/KivLayer.h"

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/entries/KivEntryPtr.h"

KivLayer::KivLayer(int16_t layer) : KivLayerBase(layer) {
  // Checked before Load, so a number outside 0 to the maximum less one is never looked up.
  if (layer < 0 || layer >= FX_GetMaxLayers()) {
    KivException::Raise(KivAppError("KivLayer::KivLayer", "Invalid layer."));
    return;
  }
  if (!Load()) KivException::Raise(KivLoadEDataFailed("KivLayer::KivLayer", Tag()));
}

bool KivLayer::AppliesTo(const KivEntryPtr& entry) const {
  if (!(Flags() & kLayerOnlyWithSeveral)) return true;
  if (!entry.MeasureUsesSeveralLayers()) return false;
  // The second flag matters only when the first is set.
  return !(Flags() & kLayerOnlyWithVisibleOthers) || entry.OtherLayersHaveVisibleEntries();
}
