/*
 * Looks up a loaded plug-in's entry points by name once, at construction, and forwards the host's
 * calls to them. An entry point that wasn't found stays null and its call answers 0. Init's answer
 * decides whether the destructor calls Terminate before it unloads the module.
 */
#include "standin/host/PluginModule.h"

namespace standin {
namespace {

template <typename T>
T* Entry(HMODULE module, const char* name) {
  // The step through void (*)() avoids GCC's warning about a cast between unlike function types.
  return reinterpret_cast<T*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// A field filled to its last unit has no terminator, so the count also stops at the field's size.
std::u16string Text(const char16_t* field, std::size_t units) {
  std::size_t length = 0;
  while (length < units && field[length]) ++length;
  return std::u16string(field, length);
}

}  // namespace

PluginModule::PluginModule(HMODULE handle, std::filesystem::path path)
    : handle_(handle),
      path_(std::move(path)),
      version_(Entry<FinaleExtensionVersion_t>(handle, "FinaleExtensionVersion")),
      init_(Entry<FinaleExtensionInit_t>(handle, "FinaleExtensionInit")),
      enumerate_(Entry<FinaleExtensionEnumerate_UTF16_t>(handle, "FinaleExtensionEnumerate_UTF16")),
      invoke_(Entry<FinaleExtensionInvoke_t>(handle, "FinaleExtensionInvoke")),
      menuStatus_(Entry<FinaleExtensionGetMenuStatus_t>(handle, "FinaleExtensionGetMenuStatus")),
      terminate_(Entry<FinaleExtensionTerminate_t>(handle, "FinaleExtensionTerminate")) {}

PluginModule::~PluginModule() {
  // Terminate runs the plug-in's code, so it must come before FreeLibrary unmaps it.
  if (initialised_) Terminate();
  FreeLibrary(handle_);
}

bool PluginModule::Complete() const {
  return version_ && init_ && enumerate_ && invoke_ && menuStatus_ && terminate_;
}

uint32_t PluginModule::Version(uint32_t hostVersion) {
  return version_ ? version_(hostVersion) : 0;
}

uint32_t PluginModule::Init(HWND hostWindow, uint32_t* flags) {
  uint32_t answer = init_ ? init_(hostWindow, flags) : 0;
  initialised_ = answer != 0;
  return answer;
}

uint16_t PluginModule::Enumerate(HWND hostWindow, int16_t index, MenuItemRecord* item) {
  return enumerate_ ? enumerate_(hostWindow, index, item) : 0;
}

uint16_t PluginModule::Invoke(HWND hostWindow, uint16_t index, EREGION* selection, EREGION* wholeDocument) {
  return invoke_ ? invoke_(hostWindow, index, selection, wholeDocument) : 0;
}

uint16_t PluginModule::MenuStatus(uint16_t index) {
  return menuStatus_ ? menuStatus_(index) : 0;
}

void PluginModule::Terminate() {
  if (terminate_ && !terminated_) terminate_();
  // After an explicit Terminate the destructor's call no longer reaches the plug-in.
  terminated_ = true;
}

void PluginModule::ListItems(HWND hostWindow) {
  items_.clear();
  // Bounds the listing for a plug-in that never answers 0: at most indexes 0 to 999 are asked for.
  constexpr int16_t kMostItems = 1000;
  for (int16_t index = 0; index < kMostItems; ++index) {
    MenuItemRecord item{};
    if (!Enumerate(hostWindow, index, &item)) break;
    items_.push_back(
        {index, Text(item.menuText, 128), Text(item.description, 128), item.needsSelection != 0});
  }
}

}  // namespace standin
