// Rafter's entry points: one command (item 0) and its saved settings (items 1 and on), enabled while the
// current document has a selection.
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/framework/KivEntryPoints.h"
#include "library/framework/KivPlugInMenu.h"
#include "plugins/rafter/Rafter.h"
#include "plugins/rafter/RafterStrings.h"

namespace {

// Its items need a selection; the command opens no dialog.
constexpr KivPlugInMenu kMenu(IDS_RAFTER_NAME, IDS_RAFTER_DESCRIPTION, 1, false);

void BuildMenu() {
  kMenu.BuildPlugInMenu(KivModule::HostWindow());
}

}  // namespace

extern const KivStartupJob KivPlugInStartupJob = BuildMenu;

KIV_EXPORT uint16_t FinaleExtensionEnumerate_UTF16(HWND, int16_t index, MenuItemRecord* item) {
  return kMenu.Enumerate(index, item);
}

KIV_EXPORT uint16_t FinaleExtensionGetMenuStatus(uint16_t) {
  uint64_t unused = 0;
  EREGION selection{};
  EREGION whole{};
  return FX_GetCurERegions(&unused, &selection, &whole) ? 1 : 0;
}

KIV_EXPORT uint16_t FinaleExtensionInvoke(HWND hostWindow, uint16_t index, EREGION* selection,
                                          EREGION* wholeDocument) {
  Rafter command(hostWindow, index);
  const uint16_t result = command.Run(selection, wholeDocument);
  KivException::ReportPending();
  return result;
}
