// What the library asks of a plug-in, for a program that is a module itself (the benchmarks, the fuzz
// targets): one menu item and no start-up job.
#include "library/framework/KivEntryPoints.h"

extern const KivStartupJob KivPlugInStartupJob = nullptr;

KIV_EXPORT uint16_t FinaleExtensionEnumerate_UTF16(HWND, int16_t index, MenuItemRecord* item) {
  if (index != 0) return 0;
  item->menuText[0] = u'B';
  item->always1 = 1;
  return 1;
}
KIV_EXPORT uint16_t FinaleExtensionInvoke(HWND, uint16_t, EREGION*, EREGION*) {
  return 0;
}
KIV_EXPORT uint16_t FinaleExtensionGetMenuStatus(uint16_t) {
  return 1;
}
