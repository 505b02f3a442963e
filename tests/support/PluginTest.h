// A test of a plug-in as a user drives it: the stand-in host, the plug-in's module of the build started once,
// the window its command opens, and the edits the host kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "standin/host/Host.h"

namespace kivtest {

class PluginTest : public testing::Test {
 protected:
  // `module`: the module's name in the build ("capo").
  explicit PluginTest(std::string module) : name_(std::move(module)) {}

  // The module, started on first use; the test ends when it doesn't start.
  standin::PluginModule& Module();
  // Chooses the menu item and answers the window it opens, after the window's first tick; the test ends
  // when the window doesn't open.
  standin::DialogUser OpenWindow(const std::u16string& item, uint16_t window);
  // The item a list or popup shows, "" without a selection.
  static std::u16string Shown(standin::DialogUser& window, int32_t control);
  std::vector<std::string> KeptEdits() const;

  standin::Host host;

 private:
  std::string name_;
  standin::PluginModule* module_ = nullptr;
};

// The records and frames a run wrote in the document since the snapshot: each frame made, changed or deleted
// and each score record made or changed counts once (what a host-call bound counts as the run's writes).
int64_t WritesSince(const standin::Document& doc, const standin::Document::Snapshot& before);

}  // namespace kivtest
