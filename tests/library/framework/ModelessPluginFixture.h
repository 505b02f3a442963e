// The modeless test plug-in (kivtest_modeless) in the stand-in host, driven through its entry points; the
// tests act on its open windows as a user would and move the host's clock for its timer. A test ends with
// no violation and no unplayed dialog script.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/TestModules.h"
#include "tests/testplugin/TestModelessPlugin.h"
#include "tests/testplugin/kivtest_modeless_ids.h"

namespace kivtest {

class ModelessPlugin : public testing::Test {
 protected:
  void SetUp() override {
    module_ = host_.Start(BuiltModule("kivtest_modeless"));
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    host_.Dialogs().CloseAll();
    EXPECT_EQ(host_.Violations(), std::vector<std::string>{});
    EXPECT_EQ(host_.TheUser().UnplayedDialogScripts(), 0u) << "a scripted dialog was never shown";
  }

  // Chooses the item as the user does (with the current document's selection); answers the texts of the
  // alerts shown meanwhile.
  std::vector<std::string> Choose(uint16_t item) {
    host_.ClearAlerts();
    host_.InvokeItem(*module_, item);
    return AlertTexts();
  }
  std::vector<std::string> AlertTexts() const {
    std::vector<std::string> texts;
    for (const standin::Alert& alert : host_.Alerts()) texts.push_back(Utf8(alert.text));
    return texts;
  }
  // The open window of the dialog, for the user to act on.
  standin::DialogUser Window(uint16_t dialog) { return host_.Dialogs().Open(dialog); }
  std::string Text(uint16_t dialog, int32_t control) { return Utf8(Window(dialog).Text(control)); }
  std::size_t Shown(uint16_t dialog) {
    std::size_t count = 0;
    for (const standin::ShownDialog& shown : host_.Dialogs().Shown()) count += shown.id == dialog ? 1 : 0;
    return count;
  }
  std::optional<std::vector<uint8_t>> Stored(const std::string& section, const std::string& name) const {
    return standin::win::RegistryValue("Software\\VLM\\Finale Plugin Prefs\\" + section, name);
  }
  void Store(const std::string& section, const std::string& name, const std::vector<uint8_t>& bytes) {
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\" + section, name, bytes);
  }
  // A document of two staves and two measures of 4/4 with quarter notes on staff 1, made current.
  standin::Document& Music(std::vector<int16_t> parts = {}) {
    return standin::Score()
        .Staves(2)
        .Measures(2)
        .Time(4, 4)
        .Music(1, 1, "4:c4 4:c4 4:c4 4:c4")
        .Music(1, 2, "4:c4 4:c4 4:c4 4:c4")
        .Parts(std::move(parts))
        .Build(host_);
  }
  void Select(standin::Document& document, const std::string& region) {
    document.Select(standin::ParseSelection(document, region));
  }

  standin::Host host_;
  standin::PluginModule* module_ = nullptr;
};

// Little-endian words as a stored record.
inline std::vector<uint8_t> Words(std::initializer_list<uint16_t> words) {
  std::vector<uint8_t> bytes;
  for (uint16_t word : words) {
    bytes.push_back(static_cast<uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
  }
  return bytes;
}

}  // namespace kivtest
