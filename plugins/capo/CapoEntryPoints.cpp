// Capo's side of the entry points: one command (item 0), which opens the Transpose window, and its saved
// settings (items 1 and on); always enabled.
#include "library/framework/KivModelessPlugIn.h"
#include "plugins/capo/CapoStrings.h"
#include "plugins/capo/Transpose.h"

KivPlugInEntries& KivThePlugIn() {
  static KivModelessPlugIn<Transpose> plugIn(KivPlugInMenu(IDS_CAPO_NAME, IDS_CAPO_DESCRIPTION, 0, true),
                                             KivMenuStatus::kAlways);
  return plugIn;
}
