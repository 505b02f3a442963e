// The shared entry points, driven through the test plug-in's exports as the host drives a plug-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "standin/host/Host.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/TestModules.h"
#include "tests/testplugin/TestPlugin.h"

namespace entry_points_test {

namespace fs = std::filesystem;
using standin::Host;
using standin::PluginModule;
using namespace kivtest;

// Calls a plug-in's exports in the order a host would and checks the answers: the version,
// initialisation, the item list, invoking and termination. Some cases only load the module and
// make each call themselves, to look at the state between two steps; the others let the host start
// it completely. The plug-in's inner state is seen through the alerts its items show. Time moves
// when a case pumps the host, so the delayed start-up job can be checked to the millisecond.
class EntryPoints : public testing::Test {
 protected:
  PluginModule& Load(const fs::path& folder = {}) {
    PluginModule* module = host.Load(kivtest::BuiltModule("kivtest"), {.folder = folder});
    if (!module) kivtest::Abandon("kivtest did not load");
    return *module;
  }
  // The text of the alert that invoking `item` shows.
  std::u16string Report(PluginModule& module, uint16_t item) {
    // Earlier alerts are dropped so that the last one can come only from this call. An item that
    // shows nothing gives "(no alert)" instead of an old text.
    host.ClearAlerts();
    module.Invoke(host.Window(), item, nullptr, nullptr);
    return host.Alerts().empty() ? u"(no alert)" : host.Alerts().back().text;
  }

  Host host;
};

TEST_F(EntryPoints, VersionNegotiation) {
  // The answer is the host's version kept between 0x1A200000 and 0x1B400000: an older host is told
  // the lower bound, a newer one the upper, and 0x1B300000 comes back as it is. 0x1B400001 tests
  // the first value past the top.
  const struct {
    uint32_t host, answer;
  } cases[] = {
      {0x19000000, 0x1A200000}, {0x1A200000, 0x1A200000}, {0x1B300000, 0x1B300000},
      {0x1B400000, 0x1B400000}, {0x1B400001, 0x1B400000}, {0x20000000, 0x1B400000},
  };
  PluginModule& module = Load();
  for (const auto& c : cases) EXPECT_EQ(module.Version(c.host), c.answer) << std::hex << c.host;
}

TEST_F(EntryPoints, InitSetsFlagBitZeroFromTheHostVersion) {
  {
    // Without a version call the module assumes the newest host.
    PluginModule& module = Load();
    // A bit that Init has no business with is set beforehand. The result 0x81 shows that bit 0 was
    // added to the host's flags rather than written over them.
    uint32_t flags = 0x80;
    EXPECT_EQ(module.Init(host.Window(), &flags), 1u);
    EXPECT_EQ(flags, 0x81u);
  }
  {
    PluginModule& module = Load();
    // The version call has to come before Init, which decides by the version it has been told.
    module.Version(0x0B000000);
    uint32_t flags = 0x80;
    EXPECT_EQ(module.Init(host.Window(), &flags), 1u);
    EXPECT_EQ(flags, 0x80u) << "a host older than 0x0C010000 gets its flags back unchanged";
  }
}

TEST_F(EntryPoints, InitCountsTheItemsAndTheHostListsThem) {
  // Start, unlike Load, also initialises the module and lists its items, so both can be checked at
  // once.
  PluginModule* module = host.Start(kivtest::BuiltModule("kivtest"));
  ASSERT_NE(module, nullptr);
  ASSERT_TRUE(module->Initialised());
  ASSERT_EQ(module->Items().size(), 22u);
  EXPECT_EQ(module->Items()[21].text, u"Kiv Test: Item 21");
  EXPECT_TRUE(module->Items()[kLibraryYes].needsSelection);
  EXPECT_EQ(Report(*module, kItemCount), u"22 menu items");
}

TEST_F(EntryPoints, StartupJobRunsOnceFromTheMessageLoopAfterInit) {
  PluginModule& module = Load();
  uint32_t flags = 0;
  module.Init(host.Window(), &flags);
  EXPECT_EQ(Report(module, kStartupRuns), u"The start-up job ran 0 times.") << "never inside Init";
  // Two steps of 5 ms reach the 10 ms delay exactly, with a check on either side of it.
  host.Pump(5);
  EXPECT_EQ(Report(module, kStartupRuns), u"The start-up job ran 0 times.") << "not before its 10 ms";
  host.Pump(5);
  EXPECT_EQ(Report(module, kStartupRuns), u"The start-up job ran 1 times.");
  // A Windows timer repeats until it is killed, so a long wait would show a second run if the job
  // left its timer alive.
  host.Pump(1000);
  EXPECT_EQ(Report(module, kStartupRuns), u"The start-up job ran 1 times.");
  uint32_t due = 0;
  EXPECT_FALSE(standin::win::NextTimerDue(&due)) << "the start-up timer is killed";
}

TEST_F(EntryPoints, TerminateBeforeTheStartupJobStopsItsTimer) {
  PluginModule& module = Load();
  uint32_t flags = 0;
  module.Init(host.Window(), &flags);
  // Terminate comes before any pumping, while the timer is still pending. A timer left behind
  // could call into a module that the host has finished with.
  module.Terminate();
  uint32_t due = 0;
  EXPECT_FALSE(standin::win::NextTimerDue(&due));
}

// What lies beside the module in its folder, and whether the module then refuses to load.
TEST_F(EntryPoints, FolderGuard) {
  enum Kind { kFolder, kFile, kLinkToFolder, kDanglingLink };
  // What counts is the name up to its first dot, compared exactly and with regard to case:
  // "Transpose.v2" and "Roster." refuse, while "Transposed", "transpose" and ".Transpose", which
  // has nothing before its dot, don't. The entry must also be a folder, or a link that leads to
  // one.
  const struct {
    const char* name;
    Kind kind;
    bool refuses;
  } cases[] = {
      {"Transpose.v2", kFolder, true}, {"Transpose", kFolder, true},     {"Miscellaneous", kFolder, true},
      {"Hiatus", kFolder, true},       {"Roster.", kFolder, true},       {"Roster", kLinkToFolder, true},
      {"Transpose", kFile, false},     {"transpose", kFolder, false},    {".Transpose", kFolder, false},
      {"Transposed", kFolder, false},  {"Hiatus", kDanglingLink, false}, {"Other", kFolder, false},
  };
  for (const auto& c : cases) {
    // Each case gets a folder of its own, so an entry left by one case can't make the next one
    // refuse.
    const fs::path folder = host.NewFolder();
    const fs::path entry = folder / c.name;
    switch (c.kind) {
      case kFolder:
        fs::create_directory(entry);
        break;
      case kFile:
        std::ofstream(entry) << "not a folder";
        break;
      case kLinkToFolder:
        // The target's own name is no conflict, so a refusal can come only from the link's name.
        fs::create_directory(folder / "elsewhere");
        fs::create_directory_symlink(folder / "elsewhere", entry);
        break;
      case kDanglingLink:
        fs::create_directory_symlink(folder / "missing", entry);
        break;
    }
    PluginModule& module = Load(folder);
    uint32_t flags = 0;
    EXPECT_EQ(module.Init(host.Window(), &flags), c.refuses ? 0u : 1u) << c.name << " kind " << c.kind;
    if (c.refuses) {
      uint32_t due = 0;
      EXPECT_FALSE(standin::win::NextTimerDue(&due)) << "a refused module starts no timer";
    }
    // Lets an accepted module's start-up job run and kill its timer. All cases share one host, and
    // a timer still pending would fail the check that a later refused module starts none.
    host.Pump(20);
  }
}

TEST_F(EntryPoints, AFolderThatCannotBeListedHoldsNoConflict) {
  const fs::path folder = host.NewFolder() / "gone";
  // This entry would make the module refuse if the folder could still be listed. It is removed
  // after loading and before Init, which is where the check takes place.
  fs::create_directories(folder / "Transpose");
  PluginModule& module = Load(folder);
  fs::remove_all(folder);  // the module stays loaded; its folder no longer exists
  uint32_t flags = 0;
  EXPECT_EQ(module.Init(host.Window(), &flags), 1u);
}

TEST_F(EntryPoints, StringsFollowTheUsersLanguage) {
  PluginModule* module = host.Start(kivtest::BuiltModule("kivtest"));
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Report(*module, kLibraryYes), u"Yes");
  // The language changes while the module is running, so the string has to be looked up at each
  // use, not kept from the start.
  host.TheUser().UseLanguage(standin::win::kSpanish);
  EXPECT_EQ(Report(*module, kLibraryYes), u"Sí");
  // The host holds the item texts from the last listing; they change only when the items are
  // listed again.
  module->ListItems(host.Window());
  EXPECT_EQ(module->Items()[3].text, u"Kiv Prueba: Elemento 3");
}

TEST_F(EntryPoints, TheStartupJobMovesTheItemsIntoASubmenuThatStillInvokesThem) {
  standin::PluginModule* module = host.Start(kivtest::BuiltModule("kivtest"));
  ASSERT_NE(module, nullptr);
  const std::string tree = host.PlugInMenuTree();
  // Inside the submenu the items lose the "Kiv Test: " prefix, which is now the submenu's own
  // title.
  EXPECT_NE(tree.find("Kiv Test\n  Item 0\n  ----\n  Item 1\n"), std::string::npos) << tree;
  EXPECT_EQ(tree.find("Kiv Test: Item"), std::string::npos) << "no item stays in the plug-in menu";
  ASSERT_EQ(host.Choose({u"Kiv Test", u"Item 0"}), std::optional<uint16_t>(1));
  EXPECT_EQ(host.Alerts().back().text, u"22 menu items");
  ASSERT_TRUE(host.Choose({u"Kiv Test", u"Item 1"}).has_value());
  EXPECT_EQ(host.Alerts().back().text, u"The start-up job ran 1 times.");
  // The 22 items are numbered from 0, so the last is Item 21.
  EXPECT_FALSE(host.Choose({u"Kiv Test", u"Item 22"}).has_value());
}

}  // namespace
