// A plug-in module loaded by the stand-in host, and its entry points as the host calls them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "library/host/KivFxTypes.h"

namespace standin {

class PluginModule {
 public:
  struct MenuItem {
    int16_t index;
    std::u16string text;
    std::u16string description;
    bool needsSelection;
  };

  PluginModule(HMODULE handle, std::filesystem::path path);
  ~PluginModule();  // Terminate (when initialised) and unload
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  HMODULE Handle() const { return handle_; }
  const std::filesystem::path& Path() const { return path_; }
  // Whether every entry point was found.
  bool Complete() const;

  // The entry points, called as the host calls them.
  uint32_t Version(uint32_t hostVersion);
  uint32_t Init(HWND hostWindow, uint32_t* flags);
  uint16_t Enumerate(HWND hostWindow, int16_t index, MenuItemRecord* item);
  uint16_t Invoke(HWND hostWindow, uint16_t index, EREGION* selection, EREGION* wholeDocument);
  uint16_t MenuStatus(uint16_t index);
  void Terminate();

  // Whether Init answered 1.
  bool Initialised() const { return initialised_; }
  // The menu items as the host listed them after Init.
  const std::vector<MenuItem>& Items() const { return items_; }
  void ListItems(HWND hostWindow);

 private:
  HMODULE handle_;
  std::filesystem::path path_;
  FinaleExtensionVersion_t* version_;
  FinaleExtensionInit_t* init_;
  FinaleExtensionEnumerate_UTF16_t* enumerate_;
  FinaleExtensionInvoke_t* invoke_;
  FinaleExtensionGetMenuStatus_t* menuStatus_;
  FinaleExtensionTerminate_t* terminate_;
  bool initialised_ = false;
  bool terminated_ = false;
  std::vector<MenuItem> items_;
};

}  // namespace standin
