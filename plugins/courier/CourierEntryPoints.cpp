// Courier's side of the entry points: one command (item 0), which opens its window, and its saved settings
// (items 1 and on); always enabled.
#include "library/framework/KivModelessPlugIn.h"
#include "plugins/courier/Courier.h"
#include "plugins/courier/CourierStrings.h"

KivPlugInEntries& KivThePlugIn() {
  static KivModelessPlugIn<Courier> plugIn(KivPlugInMenu(IDS_COURIER_NAME, IDS_COURIER_DESCRIPTION, 0, true),
                                           KivMenuStatus::kAlways);
  return plugIn;
}
