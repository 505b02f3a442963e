// Ferry's side of the entry points: one command (item 0), which opens the Ferry window (or, while it is
// open, hands the call to it), and its saved settings (items 1 and on); always enabled.
#include "library/framework/KivModelessPlugIn.h"
#include "plugins/ferry/Ferry.h"
#include "plugins/ferry/FerryStrings.h"

KivPlugInEntries& KivThePlugIn() {
  static KivModelessPlugIn<Ferry> plugIn(KivPlugInMenu(IDS_FERRY_NAME, IDS_FERRY_DESCRIPTION, 0, true),
                                         KivMenuStatus::kAlways);
  return plugIn;
}
