/*
 * Gives the default answers of a plug-in's entry points and the variant that draws them from a
 * KivPlugInMenu. Invoke offers the call to an open window before it runs the command, so an invoke
 * that a window takes neither starts a second run nor reaches the error report. Enabling rests on
 * the host's selection.
 */
#include "library/framework/KivPlugInEntries.h"

#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/framework/KivSavedSettings.h"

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

uint16_t KivMenuPlugIn::MenuStatus(uint16_t index) {
  if (status_ == KivMenuStatus::kAlways || KivHostHasSelection()) return 1;
  if (status_ == KivMenuStatus::kWithSelection) return 0;
  // From here on nothing is selected and the rule is kWindowOrSelection. A saved setting whose
  // header can't be read stays enabled.
  if (index == 0) return 1;
  uint16_t quickRun = 0;
  if (!GetSavedSettingHeader(menu_.NameStringId(), index, nullptr, nullptr, &quickRun, nullptr)) return 1;
  return quickRun ? 0 : 1;
}

void KivMenuPlugIn::StartupJob() {
  menu_.BuildPlugInMenu(KivModule::HostWindow());
}
