// Tally's side of the entry points: one command (item 0), which opens the Tally window, and its saved
// settings (items 1 and on); always enabled.
#include "library/framework/KivModelessPlugIn.h"
#include "plugins/tally/Tally.h"
#include "plugins/tally/TallyStrings.h"

KivPlugInEntries& KivThePlugIn() {
  static KivModelessPlugIn<Tally> plugIn(KivPlugInMenu(IDS_TALLY_NAME, IDS_TALLY_DESCRIPTION, 0, true),
                                         KivMenuStatus::kAlways);
  return plugIn;
}
