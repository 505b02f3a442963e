// The host-menu operations on the stand-in host's menu bar.
#include <gtest/gtest.h>

#include <string>

#include "library/base/KivModule.h"
#include "library/base/KivHostBinding.h"
#include "library/framework/KivHostMenu.h"
#include "standin/host/Host.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/support/TestModules.h"

namespace host_menu_test {

class HostMenu : public testing::Test {
 protected:
  void SetUp() override {
    KivForgetHostMenu();
    KivModule::SetHostWindow(host.Window());
  }
  void TearDown() override { KivForgetHostMenu(); }

  static std::u16string Text(HMENU menu, uint32_t position) {
    // The buffer starts as zeros, so a position without an item gives an empty text.
    WCHAR text[256] = {};
    GetMenuStringW(menu, position, text, 255, MF_BYPOSITION);
    return KivU16(text);
  }
  // Gives back the id the new item received. Ids run upwards from 500 in the order of the calls,
  // so the first item a test adds is 500.
  UINT Add(const char16_t* text) {
    AppendMenuW(host.PlugInMenu(), MF_STRING, nextId, KivWide(text));
    return nextId++;
  }

  standin::Host host;
  UINT nextId = 500;
};

TEST_F(HostMenu, FindsItemsByTextSkippingAmpersands) {
  Add(u"&Tie Tools");
  const struct {
    const char16_t* search;
    // The search text must be the start of the item's text, with the item's ampersands left out.
    // An ampersand in the search text is not left out, so "&Tie" finds nothing.
    bool found;
  } cases[] = {
      {u"Tie Tools", true}, {u"Tie", true}, {u"&Tie", false}, {u"Tools", false}, {u"Tie Tools!", false}};
  for (const auto& c : cases)
    EXPECT_EQ(FindMenuItemByText(host.PlugInMenu(), c.search).Found(), c.found) << kivtest::Utf8(c.search);
  KivMenuPosition first = FindMenuItemByText(GetMenu(host.Window()), u"");
  ASSERT_TRUE(first.Found()) << "an empty text matches the first item without a submenu";
  EXPECT_EQ(Text(first.menu, first.position), u"Manage Plug-ins...");
  EXPECT_TRUE(FindMenuItemById(GetMenu(host.Window()), 500).Found());
  EXPECT_FALSE(FindMenuItemById(GetMenu(host.Window()), 501).Found());
}

TEST_F(HostMenu, AShortMenuBarHasNoPlugInMenu) {
  Add(u"Kiv: Bookmarks");
  // Entries are deleted from the left until five remain. The search must then answer that there is
  // no such item, although one was added.
  HMENU bar = GetMenu(host.Window());
  while (GetMenuItemCount(bar) > 5) DeleteMenu(bar, 0, MF_BYPOSITION);
  EXPECT_FALSE(FindHostMenuItem(host.Window(), u"Kiv: Bookmarks").Found());
}

TEST_F(HostMenu, BuildsAPlugInSubmenuAndMovesItemsKeepingTheirIds) {
  const UINT anchor = Add(u"Omni 6.10 Bookmarks Anchor");
  const UINT bookmarks = Add(u"Omni 6.10 Bookmarks");
  const UINT bare = Add(u"Omni 6.10 ");
  AppendMenuW(host.PlugInMenu(), MF_SEPARATOR, 0, nullptr);
  Add(u"Another plug-in");
  // Greyed before the submenu is built, so that the state can be seen to pass to the submenu's
  // first item.
  EnableMenuItem(host.PlugInMenu(), anchor, MF_GRAYED);

  HMENU popup = CreatePlugInSubmenu(host.Window(), u"Omni", u"Open", u"Omni 6.10 Bookmarks Anchor");
  ASSERT_NE(popup, nullptr);
  // The anchor's text also starts with "Omni 6.10 Bookmarks", but it has left the plug-in menu by
  // now, so even a search by prefix can meet only the intended item.
  EXPECT_TRUE(MovePlugInMenuItem(popup, u"Bookmarks", u"Omni 6.10 "));
  // This must follow the move above: "Omni 6.10 " is also the start of the Bookmarks item's text,
  // and that item comes first in the menu.
  EXPECT_TRUE(
      MoveMenuItemToSubmenu(FindHostMenuItem(host.Window(), u"Omni 6.10 "), popup, u"Omni 6.10 ", nullptr));

  ASSERT_EQ(GetMenuItemCount(popup), 3);
  EXPECT_EQ(Text(popup, 0), u"Open");
  EXPECT_EQ(GetMenuItemID(popup, 0), anchor) << "the first item takes the anchor's id";
  MENUITEMINFOW state{};
  state.cbSize = sizeof state;
  state.fMask = MIIM_STATE;
  GetMenuItemInfoW(popup, 0, TRUE, &state);
  EXPECT_TRUE(state.fState & MF_GRAYED) << "and its disabled state";
  EXPECT_EQ(Text(popup, 1), u"Bookmarks");
  EXPECT_EQ(GetMenuItemID(popup, 1), bookmarks);
  EXPECT_EQ(Text(popup, 2), u"") << "an item whose text is the prefix has an empty name";
  EXPECT_EQ(GetMenuItemID(popup, 2), bare);
  // In this form the submenu brings a separator of its own, which is why two stand in a row before
  // it. The in-place form of the next test adds none.
  EXPECT_EQ(
      host.PlugInMenuTree(),
      "Manage Plug-ins...\n----\n----\nOmni\n  Open  (disabled)\n  Bookmarks\n  \n----\nAnother plug-in\n");
}

TEST_F(HostMenu, AnInPlaceSubmenuReplacesTheItemOfExactlyThatText) {
  // Placed ahead of the anchor, so a search by prefix would stop at this item and replace the
  // wrong one.
  Add(u"Rafter 6.10 Quick");
  const UINT anchor = Add(u"&Rafter 6.10");
  Add(u"Another plug-in");
  EnableMenuItem(host.PlugInMenu(), anchor, MF_GRAYED);
  const std::string before = host.PlugInMenuTree();
  // "Rafter 6.1" begins both items' texts but equals neither, so the call has to fail without
  // touching the menu.
  EXPECT_EQ(CreatePlugInSubmenu(host.Window(), u"Rafter", u"Rafter", u"Rafter 6.1", KivSubmenuForm::kInPlace),
            nullptr)
      << "no item has exactly that text";
  EXPECT_EQ(host.PlugInMenuTree(), before) << "and nothing changed";

  HMENU popup =
      CreatePlugInSubmenu(host.Window(), u"Rafter", u"Rafter", u"Rafter 6.10", KivSubmenuForm::kInPlace);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(GetMenuItemID(popup, 0), anchor) << "the command takes the anchor's id";
  EXPECT_EQ(host.PlugInMenuTree(),
            "Manage Plug-ins...\n----\nRafter 6.10 Quick\nRafter\n  Rafter  (disabled)\nAnother plug-in\n")
      << "in the anchor's place, without a separator; '&' ignored";
}

TEST_F(HostMenu, ToolCommands) {
  const struct {
    // 0 means that a tool has no command. That holds for a gap within the range, such as 16, as
    // well as for numbers past its end, such as 29 and 1000.
    uint32_t tool, command;
  } cases[] = {{0, 10601}, {15, 35622}, {16, 0}, {20, 9470}, {28, 33017}, {29, 0}, {1000, 0}};
  for (const auto& c : cases) EXPECT_EQ(ToolMenuCommand(c.tool), c.command) << c.tool;
}

TEST_F(HostMenu, CommandsByCodeAndOffsetRunInTheHost) {
  standin::Score().Measures(1).Build(host);
  // The second argument counts from zero: offset 2 is layer 3, and offset 3 is staff set 4.
  EXPECT_EQ(MenuCommandForCode(27, 2), 10635) << "layer 3";
  EXPECT_EQ(MenuCommandForCode(8, 3), 10615) << "staff set 4";
  EXPECT_EQ(MenuCommandForCode(16, 5), 0);
  EXPECT_EQ(MenuCommandForCode(29, 0), 0);
  EXPECT_EQ(ExecuteHostCommand(27, 2), 1) << "the host's answer";
  EXPECT_EQ(host.ActiveLayer(), 2);
  EXPECT_EQ(ExecuteHostCommand(16, 0), 0);
  EXPECT_EQ(ExecuteHostCommand(29, 0), 0);
  // This command, 10601, does reach the host, as the list below shows. A result of 0 can therefore
  // mean either that nothing was run or that the host didn't answer, and only the list tells them
  // apart.
  EXPECT_EQ(ExecuteHostCommand(0, 0), 0) << "a command the host doesn't answer";
  EXPECT_EQ(host.MenuCommands(), (std::vector<uint32_t>{10635, 10601})) << "codes without a command run nothing";
  host.Hide("FX_ExecuteMenuItem");
  // The calls above have already used the host's function. Forgetting the binding makes the next
  // call look for it again and find it gone; the list of commands must then stay at two.
  KivHostBinding::Forget();
  EXPECT_EQ(ExecuteHostCommand(1, 0), 0);
  EXPECT_EQ(host.MenuCommands().size(), 2u);
}

}  // namespace

namespace host_menu_test {

TEST_F(HostMenu, ASubmenuTakesTheItemsPlaceWithOrWithoutTheEllipsis) {
  const UINT tally = Add(u"Tally 6.10...");
  const UINT stride = Add(u"Stride 6.10");
  EnableMenuItem(host.PlugInMenu(), stride, MF_BYCOMMAND | MF_GRAYED);
  Add(u"Stride 6.10 Wide");

  // The last argument says whether the item's text ends in an ellipsis. The name is passed without
  // the dots in both cases; with 1 the item "Tally 6.10..." is found and the command keeps its
  // dots, with 0 the text must match as it is.
  HMENU withDots = CreatePlugInSubmenu(host.Window(), u"Tally", u"Tally 6.10", u"Tally 6.10", uint8_t{1});
  ASSERT_NE(withDots, nullptr);
  EXPECT_EQ(Text(withDots, 0), u"Tally 6.10...");
  EXPECT_EQ(GetMenuItemID(withDots, 0), tally);

  HMENU plain = CreatePlugInSubmenu(host.Window(), u"Stride", u"Stride 6.10", u"Stride 6.10", uint8_t{0});
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Text(plain, 0), u"Stride 6.10");
  EXPECT_EQ(GetMenuItemID(plain, 0), stride);
  MENUITEMINFOW state{};
  state.cbSize = sizeof state;
  state.fMask = MIIM_STATE;
  GetMenuItemInfoW(plain, 0, TRUE, &state);
  EXPECT_TRUE(state.fState & MF_GRAYED) << "a greyed item's command stays greyed";
  // Looks at the last entry of the plug-in menu: the longer item, which shares the whole prefix,
  // must still be there under its own text.
  EXPECT_EQ(Text(host.PlugInMenu(), static_cast<uint32_t>(GetMenuItemCount(host.PlugInMenu()) - 1)), u"Stride 6.10 Wide")
      << "only the item of exactly that text";
  EXPECT_EQ(CreatePlugInSubmenu(host.Window(), u"Capo", u"Capo", u"Capo", uint8_t{0}), nullptr) << "no such item";
}

TEST_F(HostMenu, ItemsAreRenamedByTheirTextsPrefix) {
  // The id is kept because the text changes during the test; later lookups go by id.
  const UINT first = Add(u"Staff Set 1 - Strings");
  Add(u"Staff Set 2");
  HMENU sets = CreatePopupMenu();
  AppendMenuW(sets, MF_STRING, 900, KivWide(u"Staff Set 1"));
  AppendMenuW(sets, MF_STRING, 901, KivWide(u"Other"));
  // For a popup entry the id argument carries the submenu's handle. The entry's own text starts
  // with the prefix too, so the prefix occurs at both levels of the menu.
  AppendMenuW(host.PlugInMenu(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sets), KivWide(u"Staff Set 1 sets"));

  // The last argument names an item that must stand in the same menu as the one to rename. "Other"
  // is only in the submenu, so the plug-in menu's item with the same prefix stays as it was. The
  // result is the menu in which the renaming took place.
  EXPECT_EQ(RenameMenuItemsByPrefix(host.PlugInMenu(), u"Staff Set 1", u"Woodwinds", u"Other"), sets)
      << "only the submenu holds the required item";
  EXPECT_EQ(Text(sets, 0), u"Woodwinds");
  EXPECT_EQ(GetMenuItemID(sets, 0), 900u) << "the command keeps its id";
  const KivMenuPosition kept = FindMenuItemById(host.PlugInMenu(), first);
  ASSERT_TRUE(kept.Found());
  EXPECT_EQ(Text(kept.menu, kept.position), u"Staff Set 1 - Strings");

  // Without a required item the plug-in menu itself qualifies, and its first item is renamed
  // although its text runs on after the prefix.
  EXPECT_EQ(RenameMenuItemsByPrefix(host.PlugInMenu(), u"Staff Set 1", u"Brass", nullptr), host.PlugInMenu());
  const KivMenuPosition renamed = FindMenuItemById(host.PlugInMenu(), first);
  EXPECT_EQ(Text(renamed.menu, renamed.position), u"Brass") << "a prefix is enough";
  EXPECT_TRUE(FindMenuItemByText(host.PlugInMenu(), u"Staff Set 2", KivMenuTextMatch::kEquals).Found());
  EXPECT_TRUE(FindMenuItemByText(host.PlugInMenu(), u"Woodwinds", KivMenuTextMatch::kEquals).Found())
      << "the submenu's item no longer has the prefix";
  // A prefix that no item has gives null rather than a menu.
  EXPECT_EQ(RenameMenuItemsByPrefix(host.PlugInMenu(), u"Nothing", u"x", nullptr), nullptr);
}

}  // namespace
