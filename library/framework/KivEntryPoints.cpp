// The entry points that every plug-in module shares. Compiled into each module (not taken from the static
// library), so that they are always linked and exported.
#include "library/framework/KivEntryPoints.h"

#include "library/base/KivHostBinding.h"
#include "library/base/KivRunDocument.h"
#include "library/framework/KivHostMenu.h"
#include "library/framework/KivPlugInEntries.h"
#include "library/framework/KivPlugInMenu.h"
#include "library/framework/KivStartup.h"

namespace {

void RunPlugInStartupJob() {
  KivRunDocument run;
  KivThePlugIn().StartupJob();
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) KivModule::SetModuleHandle(module);
  return TRUE;
}

KIV_EXPORT uint32_t FinaleExtensionVersion(uint32_t hostVersion) {
  KivModule::SetHostVersion(hostVersion);
  if (hostVersion < KivModule::kOldestHostVersion) return KivModule::kOldestHostVersion;
  return hostVersion < KivModule::kNewestHostVersion ? hostVersion : KivModule::kNewestHostVersion;
}

KIV_EXPORT uint32_t FinaleExtensionInit(HWND hostWindow, uint32_t* flags) {
  KivModule::SetHostWindow(hostWindow);
  if (flags && KivModule::HostVersion() >= kKivInitFlagHostVersion) *flags |= 1;
  if (FindConflictingPlugInFolder()) return 0;

  constexpr UINT kStartupDelay = 10;
  UINT_PTR timer = SetTimer(nullptr, 0, kStartupDelay, RunDeferredStartupJob);
  KivModule::SetStartupTimer(timer);
  if (timer) KivModule::SetPendingStartupJob(RunPlugInStartupJob);

  // Count the items with the plug-in's own enumeration, on one cleared record.
  struct {
    MenuItemRecord item;
    uint8_t spare[kMenuItemRecordBuffer - sizeof(MenuItemRecord)];
  } buffer;
  ClearMenuItemRecord(&buffer.item);
  uint16_t count = 0;
  while (FinaleExtensionEnumerate_UTF16(hostWindow, static_cast<int16_t>(count), &buffer.item)) ++count;
  KivModule::SetMenuItemCount(count);
  return 1;
}

KIV_EXPORT void FinaleExtensionTerminate(void) {
  // A start-up job that never ran must not fire after the module is gone.
  if (KivModule::StartupTimer()) KillTimer(nullptr, KivModule::StartupTimer());
  KivModule::SetStartupTimer(0);
  KivModule::SetPendingStartupJob(nullptr);
  KivHostBinding::Forget();
  KivForgetHostMenu();
  KivPlugInMenu::Forget();
}

KIV_EXPORT uint16_t FinaleExtensionEnumerate_UTF16(HWND, int16_t index, MenuItemRecord* item) {
  return KivThePlugIn().Enumerate(index, item);
}

KIV_EXPORT uint16_t FinaleExtensionGetMenuStatus(uint16_t index) {
  KivRunDocument run;
  return KivThePlugIn().MenuStatus(index);
}

KIV_EXPORT uint16_t FinaleExtensionInvoke(HWND hostWindow, uint16_t index, EREGION* selection,
                                          EREGION* wholeDocument) {
  KivRunDocument run;  // the command's document: asked once, kept right by the library's switches
  return KivThePlugIn().Invoke(hostWindow, index, selection, wholeDocument);
}
