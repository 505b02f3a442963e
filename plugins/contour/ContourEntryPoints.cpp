// Contour's side of the entry points: one command (item 0), which opens the window, and its saved settings
// (items 1 and on); always enabled, no selection needed.
#include "library/framework/KivModelessPlugIn.h"
#include "plugins/contour/Contour.h"
#include "plugins/contour/ContourStrings.h"

KivPlugInEntries& KivThePlugIn() {
  static KivModelessPlugIn<Contour> plugIn(KivPlugInMenu(IDS_CONTOUR_NAME, IDS_CONTOUR_DESCRIPTION, 0, true),
                                           KivMenuStatus::kAlways);
  return plugIn;
}
