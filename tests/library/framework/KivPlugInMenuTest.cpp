// The menu items of a plug-in with one command and its saved settings, and the submenu its start-up job
// makes of them in the stand-in host's plug-in menu.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/base/KivModule.h"
#include "library/framework/KivHostMenu.h"
#include "library/framework/KivPlugInMenu.h"
#include "standin/host/Host.h"
#include "standin/host/RecordBuilder.h"
#include "standin/windows/StandinWin.h"
#include "tests/library/framework/FrameworkTestStrings.h"
#include "tests/support/TestModules.h"

namespace kiv_plug_in_menu_test {

// The registry section the plug-in's menu reads its saved settings from; tests write their records
// here directly.
constexpr char kSavedSettings[] = "Software\\VLM\\Finale Plugin Prefs\\Save Settings";

// The parts of a saved setting's record that affect the menu. A nonzero quickRun makes the item
// run without the dialog, so its text has no dots even if the command itself opens one.
struct Setting {
  std::string name;
  uint16_t quickRun = 0;
  uint16_t flags = 0;  // bit 0: the items go into a submenu
};

// A "VLSC" record: the 160-byte header and a payload of two bytes.
standin::Bytes Record(const Setting& setting) {
  // 162 is the header of 160 bytes and the payload of 2; the first word holds the total and the
  // second the header's size. The name starts at byte 8 and may fill all 128 bytes up to 136,
  // which leaves it without a closing zero: the case of a name that has to be cut.
  standin::Bytes record(162, 0);
  record = standin::WithWord(record, 0, 162);
  record = standin::WithWord(record, 2, 160);
  std::memcpy(record.data() + 8, setting.name.data(), std::min<std::size_t>(setting.name.size(), 128));
  record = standin::WithWord(record, 138, setting.quickRun);
  return standin::WithWord(record, 142, setting.flags);
}

// A copy of what one enumeration call filled in, with strings of its own, so it stays usable after
// the call's record is gone.
struct Item {
  uint16_t answer = 0;
  std::u16string text, description, again;
  uint16_t needsSelection = 0;
  uint32_t flags = 0;
};

// The menu found in the host, the submenu flag and the item count are kept outside the fixture,
// while the host is new for each test. They are therefore reset before and after, so that no test
// works with another's menu or count.
class PlugInMenu : public testing::Test {
 protected:
  void SetUp() override {
    KivForgetHostMenu();
    KivPlugInMenu::Forget();
    KivModule::SetHostWindow(host.Window());
  }
  void TearDown() override {
    KivForgetHostMenu();
    KivPlugInMenu::Forget();
    KivModule::SetMenuItemCount(0);
  }

  // Stores the saved settings and makes start-up count the command and them.
  void Seed(const std::vector<Setting>& settings) {
    // A setting's value name ends in the plug-in's name id plus its position from 1. The first is
    // "VLSC103", the second "VLSC104".
    for (std::size_t n = 0; n < settings.size(); ++n)
      standin::win::RegistrySetValue(kSavedSettings, "VLSC" + std::to_string(IDS_TEST_PLUGIN_NAME + n + 1),
                                     Record(settings[n]));
    // The command counts as an item too: two saved settings make 3.
    KivModule::SetMenuItemCount(static_cast<uint16_t>(settings.size() + 1));
  }
  // Index 0 is the command itself, 1 the first saved setting, and so on.
  static Item Enumerate(const KivPlugInMenu& menu, int16_t index) {
    MenuItemRecord record{};
    Item item;
    item.answer = menu.Enumerate(index, &record);
    item.text = record.menuText;
    item.description = record.description;
    item.again = record.menuTextAgain;
    item.needsSelection = record.needsSelection;
    item.flags = record.flags;
    return item;
  }
  // Puts the items into the host's plug-in menu as the host does: under their texts, ids from 500 on.
  void AddToHost(const KivPlugInMenu& menu) {
    // The count decides how many items are added, so Seed has to come first. Item 0 gets id 500
    // and the second saved setting 502.
    for (int16_t index = 0; index < KivModule::MenuItemCount(); ++index)
      AppendMenuW(host.PlugInMenu(), MF_STRING, 500u + static_cast<UINT>(index),
                  KivWide(Enumerate(menu, index).text.c_str()));
  }

  standin::Host host;
};

// Both menus have the same ids and so share the saved settings. They differ in needing a
// selection, which only this one does, and in opening a dialog, which only the other does.
const KivPlugInMenu kCommand(IDS_TEST_PLUGIN_NAME, IDS_TEST_PLUGIN_DESCRIPTION, 1, false);
const KivPlugInMenu kDialog(IDS_TEST_PLUGIN_NAME, IDS_TEST_PLUGIN_DESCRIPTION, 0, true);

TEST_F(PlugInMenu, ItemsOfTheCommandAndItsSavedSettings) {
  const std::u16string applies = u"Applies previously saved settings from Kiv Menu.";
  struct Case {
    const char* what;
    std::vector<Setting> settings;
    const KivPlugInMenu* menu;
    std::vector<std::u16string> texts;  // items 0, 1, ... until the enumeration answers 0
    std::vector<uint32_t> flags;
  };
  // The first saved setting alone decides on the submenu: in the third case only the second one
  // has the flag, and the items stay without the prefix. With it, each text starts with the
  // command's name and number, which keeps the items together.
  const Case cases[] = {
      {"the command alone", {}, &kCommand, {u"Kiv Menu"}, {0}},
      {"saved settings in a submenu",
       {{"Quick", 1, 1}, {"Slow", 0, 0}},
       &kCommand,
       {u"Kiv Menu 6.10", u"Kiv Menu 6.10 Quick", u"Kiv Menu 6.10 Slow"},
       {0, 0, 0}},
      {"saved settings without a submenu",
       {{"Quick", 1, 0}, {"Slow", 0, 1}},
       &kCommand,
       {u"Kiv Menu", u"Quick", u"Slow"},
       {0, 0, 0}},
      {"a command that opens a dialog, and a saved setting that skips it",
       {{"Quick", 1, 1}, {"Slow", 0, 0}},
       &kDialog,
       {u"Kiv Menu 6.10...", u"Kiv Menu 6.10 Quick", u"Kiv Menu 6.10 Slow..."},
       {kMenuItemOpensDialog, 0, kMenuItemOpensDialog}},
      {"a name cut to 127 units",
       {{std::string(128, 'N'), 1, 0}},
       &kCommand,
       {u"Kiv Menu", std::u16string(127, u'N')},
       {0, 0}},
  };
  for (const Case& c : cases) {
    // The cases share one registry. A shorter list would otherwise leave records of the case
    // before, and the remembered submenu flag would decide for the new settings.
    standin::win::RegistryDeleteKey(kSavedSettings);
    KivPlugInMenu::Forget();
    Seed(c.settings);
    // Goes one past the last text on purpose, to see the enumeration end there.
    for (std::size_t index = 0; index <= c.texts.size(); ++index) {
      const Item item = Enumerate(*c.menu, static_cast<int16_t>(index));
      if (index == c.texts.size()) {
        EXPECT_EQ(item.answer, 0) << c.what << ": no item " << index;
        continue;
      }
      EXPECT_EQ(item.answer, 1) << c.what;
      EXPECT_EQ(item.text, c.texts[index]) << c.what << ": item " << index;
      EXPECT_EQ(item.again, c.texts[index]) << c.what;
      // The percent sign in the command's description must come out as it stands, although the
      // other descriptions have the command's name filled in.
      EXPECT_EQ(item.description, index == 0 ? u"Does one thing (100%)." : applies) << c.what;
      EXPECT_EQ(item.needsSelection, c.menu == &kCommand ? 1 : 0) << c.what;
      EXPECT_EQ(item.flags, c.flags[index]) << c.what << ": item " << index;
    }
  }
  EXPECT_EQ(Enumerate(kCommand, -1).answer, 0);
}

TEST_F(PlugInMenu, TheSubmenuFlagIsReadOnceStartUpHasCountedTheItems) {
  // Written without Seed, which would also set the count: the first check needs it still at 0.
  standin::win::RegistrySetValue(kSavedSettings, "VLSC103", Record({"Quick", 0, 1}));
  EXPECT_EQ(Enumerate(kCommand, 0).text, u"Kiv Menu") << "while start-up counts, no prefix";
  KivModule::SetMenuItemCount(2);
  EXPECT_EQ(Enumerate(kCommand, 0).text, u"Kiv Menu 6.10");
  // The flag is now off in the registry, but it was read by the call before and the prefix stays.
  // Only Forget makes the next call read it again.
  standin::win::RegistrySetValue(kSavedSettings, "VLSC103", Record({"Quick", 0, 0}));
  EXPECT_EQ(Enumerate(kCommand, 1).text, u"Kiv Menu 6.10 Quick") << "remembered";
  KivPlugInMenu::Forget();
  EXPECT_EQ(Enumerate(kCommand, 1).text, u"Quick") << "as a freshly loaded module reads it";
}

TEST_F(PlugInMenu, SavedSettingsAreDescribedInTheUsersLanguage) {
  Seed({{"Rápido", 1, 1}});
  standin::win::SetLanguage(standin::win::kSpanish);
  const Item item = Enumerate(kCommand, 1);
  // Set back before the checks, so that the language doesn't stay Spanish for later tests.
  standin::win::SetLanguage(standin::win::kEnglish);
  EXPECT_EQ(item.text, u"Kiv Menú 6.10 Rápido");
  EXPECT_EQ(item.description, u"Aplica los ajustes guardados previamente de Kiv Menú.");
}

TEST_F(PlugInMenu, StartUpMovesTheItemsIntoASubmenuWhereTheCommandStood) {
  struct Case {
    const char* what;
    const KivPlugInMenu* menu;
    std::vector<Setting> settings;
    // One line for each entry in menu order; a submenu's entries follow it, indented by two
    // spaces.
    std::string tree;
  };
  const std::string before = "Manage Plug-ins...\n----\nAnother\n";
  // The submenu takes the command's place between its neighbours. Inside, the texts lose the
  // shared prefix but keep their dots, and a separator divides the command from its saved
  // settings.
  const Case cases[] = {
      {"the command alone stays", &kCommand, {}, before + "Kiv Menu\nLast\n"},
      {"without the submenu flag the items stay",
       &kCommand,
       {{"Quick", 1, 0}},
       before + "Kiv Menu\nQuick\nLast\n"},
      {"a submenu",
       &kCommand,
       {{"Quick", 1, 1}, {"Slow", 0, 0}},
       before + "Kiv Menu\n  Kiv Menu\n  ----\n  Quick\n  Slow\nLast\n"},
      {"a submenu of a command that opens a dialog",
       &kDialog,
       {{"Quick", 1, 1}, {"Slow", 0, 0}},
       before + "Kiv Menu\n  Kiv Menu...\n  ----\n  Quick\n  Slow...\nLast\n"},
  };
  // All cases use one host, so each first cuts the menu back to the host's own two entries. It
  // deletes at position 2 each time because the entries behind move up.
  for (const Case& c : cases) {
    while (GetMenuItemCount(host.PlugInMenu()) > 2) DeleteMenu(host.PlugInMenu(), 2, MF_BYPOSITION);
    KivForgetHostMenu();
    KivPlugInMenu::Forget();
    standin::win::RegistryDeleteKey(kSavedSettings);
    Seed(c.settings);
    // A neighbour on either side shows whether the submenu lands exactly where the command stood.
    AppendMenuW(host.PlugInMenu(), MF_STRING, 400, KivWide(u"Another"));
    AddToHost(*c.menu);
    AppendMenuW(host.PlugInMenu(), MF_STRING, 401, KivWide(u"Last"));
    c.menu->BuildPlugInMenu(host.Window());
    EXPECT_EQ(host.PlugInMenuTree(), c.tree) << c.what;
    // In these cases, two saved settings go with a submenu. It stands at position 3, after the
    // host's two entries and "Another". Inside it the separator takes position 1, so "Slow" is at
    // 3 and still has id 502. The host runs items by id, so moving them must not change it.
    if (c.settings.size() == 2) {
      HMENU popup = GetSubMenu(host.PlugInMenu(), 3);
      ASSERT_NE(popup, nullptr) << c.what;
      EXPECT_EQ(GetMenuItemID(popup, 0), 500u) << c.what << ": the command keeps its id";
      EXPECT_EQ(GetMenuItemID(popup, 3), 502u) << c.what << ": and so does each saved setting";
    }
  }
}

}  // namespace
