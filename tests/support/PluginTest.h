// A test of a plug-in as a user drives it: the stand-in host, the plug-in's module of the build started once,
// its items chosen from the plug-in menu (or its submenu), the modeless window an item opens with the host's
// timer ticking under it, what the window shows, the alerts and the edits the host kept, and what a press
// wrote into the document and cost in host calls.
//
//     class TallyTest : public PluginTest { TallyTest() : PluginTest("tally") {} };
//     DialogUser window = OpenWindow(u"Tally...", kWindow);   // after the window's first tick
//     window.Type(kFirstNumber, "5");
//     window.Press(IDOK);
//     EXPECT_EQ(Shown(window, kMode), u"Create or Extend");
//     EXPECT_EQ(Alerts(), std::vector<std::string>{});
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "standin/host/Host.h"

namespace kivtest {

class PluginTest : public testing::Test {
 protected:
  // `module`: the module's name in the build ("capo"). `submenu`: the submenu of the plug-in menu that holds
  // its items ("Hiatus"), empty when they stand on the plug-in menu itself. `startUp`: the milliseconds the
  // host's timer runs whenever the module is reached (Module, Choose), for a module whose start-up job (its
  // submenu) runs on a tick.
  explicit PluginTest(std::string module, std::u16string submenu = u"", uint32_t startUp = 0)
      : name_(std::move(module)), submenu_(std::move(submenu)), startUp_(startUp) {}

  // The module, started on first use; the test ends when it doesn't start.
  standin::PluginModule& Module();
  // Chooses an item as the user does (in the submenu, when the module has one), with Shift held for it when
  // `shift` (else Shift stays as the test's user holds it); none when the item is disabled.
  std::optional<uint16_t> Choose(const std::u16string& item, bool shift = false);
  // The same for a whole path of the plug-in menu ({u"Braid", u"Quick"}: a saved setting's item).
  std::optional<uint16_t> Choose(std::initializer_list<std::u16string> path, bool shift = false);
  // Chooses the item and answers the window it opens, after the window's first tick; the test ends when
  // the window doesn't open.
  standin::DialogUser OpenWindow(const std::u16string& item, uint16_t window);
  // Lets time pass: the host's timer fires and a modeless window runs its idle ticks (following the
  // selection and the document in front).
  void Tick(uint32_t milliseconds = 100) { host.Pump(milliseconds); }
  // The item a list or popup shows, "" without a selection.
  static std::u16string Shown(standin::DialogUser& window, int32_t control);
  std::vector<std::string> KeptEdits() const;
  // The texts of the alerts shown so far; TakeAlerts forgets them, so that the next step's are its own.
  std::vector<std::string> Alerts() const;
  std::vector<std::string> TakeAlerts();

  standin::Host host;

 private:
  std::string name_;
  std::u16string submenu_;
  uint32_t startUp_;
  standin::PluginModule* module_ = nullptr;
};

// The same pieces for a test that makes hosts of its own (one for each case of a table): the window of an
// item of a started module, after its first tick, and the texts of the alerts the host showed.
standin::DialogUser OpenWindow(standin::Host& host, const std::u16string& item, uint16_t window);
std::vector<std::string> Alerts(const standin::Host& host);

// Selects the region of a selection text ("1:1.0-2:8.end") in the document; "" selects nothing.
void Select(standin::Document& doc, const std::string& region);

// The registry value `name` of `section` (a plug-in's stored settings, "VLCF" and its window's number);
// empty when there is none.
standin::Bytes StoredValue(const char* section, const std::string& name);
// The signed 16-bit field of a record at `offset` (little-endian); the test ends when the record is shorter.
int16_t Field(const standin::Bytes& record, std::size_t offset);

// The records and frames a run wrote in the document since the snapshot: each frame made, changed or deleted
// and each score record made or changed counts once (what a host-call bound counts as the run's writes).
int64_t WritesSince(const standin::Document& doc, const standin::Document::Snapshot& before);

// What a run cost: the host calls it made, and the records and frames it wrote into the document
// (WritesSince a snapshot taken just before it).
struct RunCost {
  int64_t calls = 0;
  int64_t writes = 0;
};
RunCost CostOf(standin::Host& host, const standin::Document& doc, const std::function<void()>& run);

}  // namespace kivtest
