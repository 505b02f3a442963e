// Vellum's side of the entry points: one command (item 0), which opens its window, and its saved settings
// (items 1 and on); always enabled.
#include "library/framework/KivModelessPlugIn.h"
#include "plugins/vellum/Vellum.h"
#include "plugins/vellum/VellumStrings.h"

KivPlugInEntries& KivThePlugIn() {
  static KivModelessPlugIn<Vellum> plugIn(KivPlugInMenu(IDS_VELLUM_NAME, IDS_VELLUM_DESCRIPTION, 0, true),
                                          KivMenuStatus::kAlways);
  return plugIn;
}
