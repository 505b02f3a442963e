// The dialog test plug-in (kivtest_dialogs) in the stand-in host, driven through its entry points; the
// scripted user answers its dialogs.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/TestModules.h"
#include "tests/testplugin/TestDialogsPlugin.h"
#include "tests/testplugin/kivtest_dialogs_ids.h"

namespace kivtest {

using Bytes = std::vector<uint8_t>;

constexpr char kRoot[] = "Software\\VLM\\Finale Plugin Prefs";
inline std::string Section(const std::string& name) {
  return std::string(kRoot) + "\\" + name;
}

inline Bytes Record(std::initializer_list<uint16_t> words) {
  Bytes bytes;
  for (uint16_t word : words) {
    bytes.push_back(static_cast<uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
  }
  return bytes;
}

class DialogPlugin : public testing::Test {
 protected:
  void SetUp() override {
    module_ = host_.Start(BuiltModule("kivtest_dialogs"));
    ASSERT_NE(module_, nullptr);
  }
  // Another instance of the module, as a second plug-in of the host.
  standin::PluginModule* Load() {
    standin::PluginModule* module = host_.Start(BuiltModule("kivtest_dialogs"));
    if (!module) Abandon("kivtest_dialogs did not start again");
    return module;
  }

  // Invokes the item without a selection; answers the texts of the alerts it showed.
  std::vector<std::u16string> Invoke(uint16_t item, standin::PluginModule* module = nullptr,
                                     EREGION* selection = nullptr) {
    host_.ClearAlerts();
    EREGION whole{0, 1, 1, 0, 0, 4, 12, 0x7FFFFFFF};
    (module ? module : module_)->Invoke(host_.Window(), item, selection, &whole);
    std::vector<std::u16string> texts;
    for (const standin::Alert& alert : host_.Alerts()) texts.push_back(alert.text);
    return texts;
  }
  std::u16string Report(uint16_t item, standin::PluginModule* module = nullptr) {
    const std::vector<std::u16string> texts = Invoke(item, module);
    return texts.empty() ? u"(nothing)" : texts.back();
  }
  std::size_t Shown(uint16_t dialog) {
    std::size_t count = 0;
    for (const standin::ShownDialog& shown : host_.Dialogs().Shown()) count += shown.id == dialog ? 1 : 0;
    return count;
  }
  std::optional<Bytes> Stored(const std::string& section, const std::string& name) const {
    return standin::win::RegistryValue(Section(section), name);
  }

  standin::Host host_;
  standin::PluginModule* module_ = nullptr;
};

}  // namespace kivtest
