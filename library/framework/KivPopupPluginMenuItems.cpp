/*
 * Lists the plug-in's items by calling its own enumeration entry point with rising indexes until
 * it answers 0, then chooses an entry.
 */
#include "library/framework/KivPopupPluginMenuItems.h"

#include <string>

#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/framework/KivEntryPoints.h"

void KivPopupPluginMenuItems::Fill(int32_t selected) {
  ClearAll();
  int32_t chosen = 0;
  // The test ends the walk if the 16-bit index wraps past 32767.
  for (int16_t index = 0; index >= 0; ++index) {
    MenuItemRecord item{};
    uint64_t unused = 0;
    EREGION selection{};
    EREGION whole{};
    FX_GetCurERegions(&unused, &selection, &whole);
    if (!FinaleExtensionEnumerate_UTF16(KivModule::HostWindow(), index, &item)) break;
    item.menuText[127] = 0;
    std::u16string text(item.menuText);
    // "Rafter..." becomes "Rafter", but a text of just three dots is kept.
    if (text.size() > 3 && text.compare(text.size() - 3, 3, u"...") == 0) text.resize(text.size() - 3);
    AddItem(text.c_str(), index);
    if (index == selected) chosen = ItemCount();
  }
  if (chosen > 0)
    SetValue(chosen);
  else if (ItemCount() > 0)
    SetValue(1);
}
