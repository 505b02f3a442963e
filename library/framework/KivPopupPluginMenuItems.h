// KivPopupPluginMenuItems: a pop-up of the plug-in's own menu items as the host's menu shows them (the
// plug-in's FinaleExtensionEnumerate_UTF16): its command and its further items, saved settings among them,
// each entry the item's menu text (without a closing "...") with the item's index behind it.
#pragma once

#include <cstdint>

#include "library/framework/KivPopupList.h"

class KivPopupPluginMenuItems : public KivPopupListInt<int32_t> {
 public:
  explicit KivPopupPluginMenuItems(uint16_t controlId)
      : KivPopupListInt<int32_t>(controlId, 0, 0, nullptr, 0, 0) {}

  // Lists the items and chooses the one of index `selected` (the first entry when there is none such).
  // Needs the dialog (Initialize).
  void Fill(int32_t selected);
};
