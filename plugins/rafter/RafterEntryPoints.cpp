// Rafter's side of the entry points: one command (item 0) and its saved settings (items 1 and on), enabled
// while the current document has a selection; the command opens no dialog.
#include "library/framework/KivPlugInEntries.h"
#include "plugins/rafter/Rafter.h"
#include "plugins/rafter/RafterStrings.h"

KivPlugInEntries& KivThePlugIn() {
  static KivPlainPlugIn<Rafter> plugIn(KivPlugInMenu(IDS_RAFTER_NAME, IDS_RAFTER_DESCRIPTION, 1, false),
                                       KivMenuStatus::kWithSelection);
  return plugIn;
}
