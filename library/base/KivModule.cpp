/*
 * Sets the module state's starting values: constants, except a message number obtained from
 * Windows at load.
 */
#include "library/base/KivModule.h"

namespace {

constexpr char kMenuEventMessageName[] = "FinaleMenuEventForVelmoraPlugins";

// Registered by a static initialiser, when the module loads.
uint32_t RegisterMenuEventMessage() {
  // Callers registering the same string in one session share the number; 0 means failure.
  return RegisterWindowMessageA(kMenuEventMessageName);
}

}  // namespace

uint32_t KivModule::hostVersion_ = KivModule::kInitialHostVersion;
HWND KivModule::hostWindow_ = nullptr;
HINSTANCE KivModule::moduleHandle_ = nullptr;
uint32_t KivModule::menuEventMessage_ = RegisterMenuEventMessage();
uint16_t KivModule::menuItemCount_ = 0;
UINT_PTR KivModule::startupTimer_ = 0;
KivStartupJob KivModule::startupJob_ = nullptr;
