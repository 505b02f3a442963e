// Warble's side of the entry points: one command (item 0), which opens the Warble window, and its saved
// settings (items 1 and on); enabled while the current document has a selection.
#include "library/framework/KivModelessPlugIn.h"
#include "plugins/warble/Warble.h"
#include "plugins/warble/WarbleStrings.h"

KivPlugInEntries& KivThePlugIn() {
  static KivModelessPlugIn<Warble> plugIn(KivPlugInMenu(IDS_WARBLE_NAME, IDS_WARBLE_DESCRIPTION, 1, true),
                                          KivMenuStatus::kWithSelection);
  return plugIn;
}
