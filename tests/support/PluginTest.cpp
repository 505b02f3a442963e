#include "tests/support/PluginTest.h"

#include "standin/host/Selection.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace plugin_test {

// The window the item opened, after its first tick; the test ends when it didn't open.
standin::DialogUser WindowOpened(standin::Host& host, const std::u16string& item, uint16_t window) {
  if (!host.Dialogs().IsOpen(window)) Abandon("the window of " + Utf8(item) + " did not open");
  host.Pump(100);
  return host.Dialogs().Open(window);
}

}  // namespace plugin_test

using plugin_test::WindowOpened;

standin::PluginModule& PluginTest::Module() {
  if (!module_) module_ = host.Start(BuiltModule(name_));
  if (!module_) Abandon(name_ + " did not start");
  // Runs at each call, not only at the start, so time passes for the host whenever a test reaches
  // the module.
  if (startUp_ > 0) Tick(startUp_);
  return *module_;
}

std::optional<uint16_t> PluginTest::Choose(const std::u16string& item, bool shift) {
  using Path = std::initializer_list<std::u16string>;
  // Naming Path picks the overload that takes a whole path.
  return submenu_.empty() ? Choose(Path{item}, shift) : Choose(Path{submenu_, item}, shift);
}

std::optional<uint16_t> PluginTest::Choose(std::initializer_list<std::u16string> path, bool shift) {
  // Must come before the choice: the module's items have to be on the menu, and a submenu may be
  // made only on a start-up tick.
  Module();
  if (shift) host.TheUser().HoldShift(true);
  const std::optional<uint16_t> answer = host.Choose(std::vector<std::u16string>(path));
  // Released only when this call pressed it, so a Shift the test itself holds stays down.
  if (shift) host.TheUser().HoldShift(false);
  return answer;
}

standin::DialogUser PluginTest::OpenWindow(const std::u16string& item, uint16_t window) {
  EXPECT_TRUE(Choose(item).has_value()) << Utf8(item);
  return WindowOpened(host, item, window);
}

std::u16string PluginTest::Shown(standin::DialogUser& window, int32_t control) {
  // A negative index means no selection and must not reach the item list.
  const int selected = window.Selected(control);
  return selected < 0 ? u"" : window.Items(control)[static_cast<std::size_t>(selected)];
}

std::vector<std::string> PluginTest::KeptEdits() const { return Utf8(host.KeptEdits()); }

std::vector<std::string> PluginTest::Alerts() const { return kivtest::Alerts(host); }

std::vector<std::string> PluginTest::TakeAlerts() {
  std::vector<std::string> texts = Alerts();
  host.ClearAlerts();
  return texts;
}

standin::DialogUser OpenWindow(standin::Host& host, const std::u16string& item, uint16_t window) {
  EXPECT_TRUE(host.Choose({item}).has_value()) << Utf8(item);
  return WindowOpened(host, item, window);
}

std::vector<std::string> Alerts(const standin::Host& host) {
  std::vector<std::string> texts;
  for (const auto& alert : host.Alerts()) texts.push_back(Utf8(alert.text));
  return texts;
}

void Select(standin::Document& doc, const std::string& region) {
  doc.Select(region.empty() ? std::nullopt : standin::ParseSelection(doc, region));
}

standin::Bytes StoredValue(const char* section, const std::string& name) {
  return standin::win::RegistryValue(section, name).value_or(standin::Bytes());
}

int16_t Field(const standin::Bytes& record, std::size_t offset) {
  if (record.size() < offset + 2) Abandon("no field at " + std::to_string(offset));
  // The low byte comes first: FE FF reads as 0xFFFE, which the cast turns into -2.
  return static_cast<int16_t>(record[offset] | record[offset + 1] << 8);
}

int64_t WritesSince(const standin::Document& doc, const standin::Document::Snapshot& before) {
  int64_t written = 0;
  for (const auto& [key, frame] : doc.Frames().All()) {
    const standin::Frame* was = before.frames.Find(key);
    written += was == nullptr || !(*was == frame);
  }
  // The loop above sees only frames that still exist; this one adds those deleted since the
  // snapshot.
  for (const auto& [key, frame] : before.frames.All()) written += doc.Frames().Find(key) == nullptr;
  for (const auto& [key, bytes] : doc.Records().Score()) {
    const auto was = before.records.Score().find(key);
    written += was == before.records.Score().end() || was->second != bytes;
  }
  return written;
}

RunCost CostOf(standin::Host& host, const standin::Document& doc, const std::function<void()>& run) {
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  // Drops the calls counted so far, so that the count read after the run is the run's own.
  host.ClearCalls();
  run();
  RunCost cost;
  cost.calls = static_cast<int64_t>(host.CallCount());
  cost.writes = WritesSince(doc, before);
  return cost;
}

}  // namespace kivtest
