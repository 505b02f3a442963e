// Braid's side of the entry points: one command (item 0), which opens the window, and its saved settings
// (items 1 and on). The command is always enabled; a saved setting that runs at once without the window
// only while something is selected.
#include "library/framework/KivModelessPlugIn.h"
#include "plugins/braid/Braid.h"
#include "plugins/braid/BraidStrings.h"

KivPlugInEntries& KivThePlugIn() {
  static KivModelessPlugIn<Braid> plugIn(KivPlugInMenu(IDS_BRAID_NAME, IDS_BRAID_DESCRIPTION, 0, true, true),
                                         KivMenuStatus::kWindowOrSelection);
  return plugIn;
}
