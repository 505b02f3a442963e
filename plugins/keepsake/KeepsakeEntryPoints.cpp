// Keepsake's side of the entry points: one command (item 0), which opens the Keepsake window, and its saved
// settings (items 1 and on), each opening the window on its own slot of stored items; always enabled.
#include "library/framework/KivModelessPlugIn.h"
#include "plugins/keepsake/Keepsake.h"
#include "plugins/keepsake/KeepsakeStrings.h"

KivPlugInEntries& KivThePlugIn() {
  static KivModelessPlugIn<Keepsake> plugIn(KivPlugInMenu(IDS_KEEPSAKE_NAME, IDS_KEEPSAKE_DESCRIPTION, 0, true),
                                            KivMenuStatus::kAlways);
  return plugIn;
}
