// What the tests of Keepsake's parts share: a fresh host and bindings, an empty settings store, and the
// alerts the user was shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/base/KivHostBinding.h"
#include "standin/host/Host.h"
#include "standin/windows/StandinWin.h"

class KeepsakePartsTest : public testing::Test {
 protected:
  void SetUp() override {
    KivHostBinding::Forget();
    standin::win::RegistryDeleteKey("Software\\VLM\\Finale Plugin Prefs");
  }

  // The texts of the alerts shown since the last call.
  std::vector<std::u16string> TakeAlerts() {
    std::vector<std::u16string> texts;
    for (const standin::Alert& alert : host.Alerts()) texts.push_back(alert.text);
    host.ClearAlerts();
    return texts;
  }

  standin::Host host;
};
