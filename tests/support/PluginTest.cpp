#include "tests/support/PluginTest.h"

#include "tests/support/TestModules.h"

namespace kivtest {

standin::PluginModule& PluginTest::Module() {
  if (!module_) module_ = host.Start(BuiltModule(name_));
  if (!module_) Abandon(name_ + " did not start");
  return *module_;
}

standin::DialogUser PluginTest::OpenWindow(const std::u16string& item, uint16_t window) {
  Module();
  EXPECT_TRUE(host.Choose({item}).has_value());
  if (!host.Dialogs().IsOpen(window)) Abandon("the window of " + Utf8(item) + " did not open");
  host.Pump(100);
  return host.Dialogs().Open(window);
}

std::u16string PluginTest::Shown(standin::DialogUser& window, int32_t control) {
  const int selected = window.Selected(control);
  return selected < 0 ? u"" : window.Items(control)[static_cast<std::size_t>(selected)];
}

std::vector<std::string> PluginTest::KeptEdits() const { return Utf8(host.KeptEdits()); }

int64_t WritesSince(const standin::Document& doc, const standin::Document::Snapshot& before) {
  int64_t written = 0;
  for (const auto& [key, frame] : doc.Frames().All()) {
    const standin::Frame* was = before.frames.Find(key);
    written += was == nullptr || !(*was == frame);
  }
  for (const auto& [key, frame] : before.frames.All()) written += doc.Frames().Find(key) == nullptr;
  for (const auto& [key, bytes] : doc.Records().Score()) {
    const auto was = before.records.Score().find(key);
    written += was == before.records.Score().end() || was->second != bytes;
  }
  return written;
}

}  // namespace kivtest
