// Addendum's side of the entry points: one command (item 0), which opens its window, and its saved settings
// (items 1 and on); always enabled.
#include "library/framework/KivModelessPlugIn.h"
#include "plugins/addendum/Addendum.h"
#include "plugins/addendum/AddendumStrings.h"

KivPlugInEntries& KivThePlugIn() {
  static KivModelessPlugIn<Addendum> plugIn(KivPlugInMenu(IDS_ADDENDUM_NAME, IDS_ADDENDUM_DESCRIPTION, 0, true),
                                            KivMenuStatus::kAlways);
  return plugIn;
}
