// Tether's side of the entry points: one command (item 0), which opens the Tether window, and its saved
// settings (items 1 and on); always enabled.
#include "library/framework/KivModelessPlugIn.h"
#include "plugins/tether/Tether.h"
#include "plugins/tether/TetherStrings.h"

KivPlugInEntries& KivThePlugIn() {
  static KivModelessPlugIn<Tether> plugIn(KivPlugInMenu(IDS_TETHER_NAME, IDS_TETHER_DESCRIPTION, 0, true),
                                          KivMenuStatus::kAlways);
  return plugIn;
}
