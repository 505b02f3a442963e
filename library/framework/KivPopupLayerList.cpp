/*
 * Refills the pop-up with the host's layers and notes the wanted entry's position while adding, so
 * that the choice is made once at the end.
 */
#include "library/framework/KivPopupLayerList.h"

#include <string>

#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/notes/KivLayer.h"
#include "resources/KivLibraryStrings.h"

namespace {

// The items' texts are read with at most this many units.
constexpr std::size_t kItemUnits = 1023;
constexpr uint16_t kSelectAllLayers = 0xFFFF;

}  // namespace

int32_t KivPopupLayerList::AddAllLayersItem() {
  const KivVarStringUtf16 text(IDS_KIV_ALL_LAYERS);
  std::u16string item = text.Text() ? text.Text() : u"";
  if (item.size() > kItemUnits) item.resize(kItemUnits);
  return AddItem(item.c_str(), kAllLayers);
}

void KivPopupLayerList::FillLayers(uint16_t select, bool withAllLayers) {
  ClearAll();
  int32_t chosen = 0;
  if (withAllLayers) {
    const int32_t all = AddAllLayersItem();
    if (select == kSelectAllLayers) chosen = all;
  }
  const int16_t layers = FX_GetMaxLayers();
  for (int16_t layer = 0; layer < layers; ++layer) {
    const KivLayer record(layer);
    KivVarStringUtf16 name;
    const int32_t position = AddItem(record.DisplayName(name), layer);
    // A layer index is never negative, so 0xFFFF matches no layer here; without the "All Layers"
    // entry it leaves nothing chosen.
    if (select == static_cast<uint16_t>(layer)) chosen = position;
  }
  // Positions start at 1, so 0 means that no entry matched.
  if (chosen > 0) SetValue(chosen);
}
