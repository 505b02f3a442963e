#include "library/framework/KivPlugInEntries.h"

#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"

uint16_t KivPlugInEntries::MenuStatus(uint16_t) {
  return 1;
}

void KivPlugInEntries::StartupJob() {}

uint16_t KivPlugInEntries::Invoke(HWND hostWindow, uint16_t index, EREGION* selection, EREGION* wholeDocument) {
  if (ReinvokeOpenWindow(index, selection, wholeDocument)) return 0;
  const uint16_t result = RunCommand(hostWindow, index, selection, wholeDocument);
  KivException::ReportPending();
  return result;
}

bool KivPlugInEntries::ReinvokeOpenWindow(uint16_t, EREGION*, EREGION*) {
  return false;
}

bool KivHostHasSelection() {
  uint64_t unused = 0;
  EREGION selection{};
  EREGION whole{};
  return FX_GetCurERegions(&unused, &selection, &whole) != 0;
}

uint16_t KivMenuPlugIn::Enumerate(int16_t index, MenuItemRecord* item) {
  return menu_.Enumerate(index, item);
}

uint16_t KivMenuPlugIn::MenuStatus(uint16_t) {
  return status_ == KivMenuStatus::kAlways || KivHostHasSelection() ? 1 : 0;
}

void KivMenuPlugIn::StartupJob() {
  menu_.BuildPlugInMenu(KivModule::HostWindow());
}
