// Module-level state: one set per loaded plug-in module (each .fxt links its own copy of the library), read
// and written only on the host's user-interface thread.
#pragma once

#include <cstdint>

#include "platform/windows.h"

// The plug-in's start-up job: run once, shortly after FinaleExtensionInit, from the host's message loop.
typedef void (*KivStartupJob)();

class KivModule {
 public:
  static constexpr uint32_t kInitialHostVersion = 0x1B400000;
  static constexpr uint32_t kOldestHostVersion = 0x1A200000;
  static constexpr uint32_t kNewestHostVersion = 0x1B400000;

  // The host's version as given to FinaleExtensionVersion (0x1B400000 until then).
  static uint32_t HostVersion() { return hostVersion_; }
  static void SetHostVersion(uint32_t version) { hostVersion_ = version; }

  // The host's main window, as given to FinaleExtensionInit.
  static HWND HostWindow() { return hostWindow_; }
  static void SetHostWindow(HWND window) { hostWindow_ = window; }

  // This module, as given to its entry point at process attach.
  static HINSTANCE ModuleHandle() { return moduleHandle_; }
  static void SetModuleHandle(HINSTANCE module) { moduleHandle_ = module; }

  // The window message "FinaleMenuEventForVelmoraPlugins", registered when the module loads.
  static uint32_t MenuEventMessage() { return menuEventMessage_; }

  // The number of menu items the plug-in announced, counted by FinaleExtensionInit.
  static uint16_t MenuItemCount() { return menuItemCount_; }
  static void SetMenuItemCount(uint16_t count) { menuItemCount_ = count; }

  // The one-shot start-up timer and the job it runs.
  static UINT_PTR StartupTimer() { return startupTimer_; }
  static void SetStartupTimer(UINT_PTR timer) { startupTimer_ = timer; }
  static KivStartupJob PendingStartupJob() { return startupJob_; }
  static void SetPendingStartupJob(KivStartupJob job) { startupJob_ = job; }

 private:
  static uint32_t hostVersion_;
  static HWND hostWindow_;
  static HINSTANCE moduleHandle_;
  static uint32_t menuEventMessage_;
  static uint16_t menuItemCount_;
  static UINT_PTR startupTimer_;
  static KivStartupJob startupJob_;
};
