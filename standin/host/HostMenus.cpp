// The host's menus: the menu bar with the plug-in menu, the plug-ins' items in it, and choosing one.
#include <iterator>

#include "standin/host/Host.h"
#include "standin/host/Selection.h"
#include "standin/rc/RcEncoding.h"

namespace standin {
namespace {

// The index of "&Plug-ins" in BuildMenuBar's kMenus, counted from 0. Reordering that list without
// changing this number would put the plug-ins' items into another menu.
constexpr int kPlugInMenuPosition = 5;
constexpr UINT kFirstBarId = 100;
constexpr UINT kManagePlugIns = 30001;

// Drops every ampersand, so "&Plug-ins" becomes "Plug-ins". Choose passes both the menu's text and
// the wanted text through here, so a path matches with or without its mnemonic marks.
std::u16string WithoutAmpersands(const std::u16string& text) {
  std::u16string out;
  for (char16_t c : text)
    if (c != u'&') out += c;
  return out;
}

// The buffer starts zeroed, so it reads as empty text if the call writes nothing. Longer texts are
// cut to fit it.
std::u16string MenuText(HMENU menu, int position) {
  WCHAR text[1024] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 1023, MF_BYPOSITION);
  return WithoutAmpersands(KivU16(text));
}

// Writes one line per item, indented two spaces per level, and puts a submenu's items directly
// below the item that opens it. An item at depth 2 starts after four spaces. A failed count is -1,
// which ends the loop before it starts.
void AppendTree(HMENU menu, int depth, std::string* out) {
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
    GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    if (info.fType & MFT_SEPARATOR) {
      line += "----";
    } else {
      line += rc::ToUtf8(MenuText(menu, position));
      if (info.fState & MF_GRAYED) line += "  (disabled)";
    }
    *out += line + "\n";
    if (info.hSubMenu) AppendTree(info.hSubMenu, depth + 1, out);
  }
}

}  // namespace

// Must run before AddMenuItems, which appends to the plugInMenu_ that is set here.
void Host::BuildMenuBar() {
  static const char16_t* const kMenus[] = {u"&File", u"&Edit",     u"&Utilities", u"&Document",
                                           u"&View", u"&Plug-ins", u"&Window",    u"&Help"};
  HMENU bar = CreateMenu();
  for (int i = 0; i < static_cast<int>(std::size(kMenus)); ++i) {
    HMENU menu = CreatePopupMenu();
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    item.wID = kFirstBarId + i;
    item.hSubMenu = menu;
    // The field is not const because the same structure also serves for reading text back;
    // inserting only reads it.
    item.dwTypeData = const_cast<LPWSTR>(KivWide(kMenus[i]));
    InsertMenuItemW(bar, static_cast<UINT>(i), TRUE, &item);
    // Only the handle is kept. The popup belongs to the bar, and goes when the bar is destroyed.
    if (i == kPlugInMenuPosition) plugInMenu_ = menu;
  }
  // The plug-in menu's own entry comes before the plug-ins' items.
  AppendMenuW(plugInMenu_, MF_STRING, kManagePlugIns, KivWide(u"Manage Plug-ins..."));
  AppendMenuW(plugInMenu_, MF_SEPARATOR, 0, nullptr);
  SetMenu(window_, bar);
}

void Host::AddMenuItems(PluginModule& module) {
  for (const PluginModule::MenuItem& item : module.Items()) {
    // The counter runs on from one module to the next, so items of different modules get different
    // ids even where their indexes are equal.
    const uint32_t command = nextCommand_++;
    AppendMenuW(plugInMenu_, MF_STRING, command, KivWide(item.text.c_str()));
    // Keeps the module's address, so the module has to outlive its entries in commands_.
    commands_[command] = {&module, static_cast<uint16_t>(item.index)};
  }
}

namespace {

// The path below `menu` to the item with command id `command`, or false.
bool FindCommand(HMENU menu, UINT command, std::vector<std::u16string>* path) {
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_SUBMENU;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info) || (info.fType & MFT_SEPARATOR))
      continue;
    // The text goes on the path before the test and comes off after a miss. On success it stays,
    // so the caller finds the whole path, submenus included; on failure the path is as it was.
    path->push_back(MenuText(menu, position));
    // An item with a submenu is only descended into; its own id is not compared.
    if (info.hSubMenu ? FindCommand(info.hSubMenu, command, path) : info.wID == command) return true;
    path->pop_back();
  }
  return false;
}

// The path below `menu` to each item's command id (the first in the menu's order where one id stands twice).
void CollectPaths(HMENU menu, std::vector<std::u16string>& path,
                  std::map<UINT, std::vector<std::u16string>>* paths) {
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_SUBMENU;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info) || (info.fType & MFT_SEPARATOR))
      continue;
    path.push_back(MenuText(menu, position));
    if (info.hSubMenu)
      CollectPaths(info.hSubMenu, path, paths);
    else
      paths->emplace(info.wID, path);
    path.pop_back();
  }
}

}  // namespace

// Walks the menu once and then joins the result to commands_ by command id, instead of searching
// the menu anew for each item as MenuPathOf does. Commands that no longer stand in the menu get no
// path.
std::map<std::pair<const PluginModule*, uint16_t>, std::vector<std::u16string>> Host::MenuPaths() const {
  std::map<UINT, std::vector<std::u16string>> byCommand;
  std::vector<std::u16string> path;
  CollectPaths(plugInMenu_, path, &byCommand);
  std::map<std::pair<const PluginModule*, uint16_t>, std::vector<std::u16string>> paths;
  for (const auto& [command, item] : commands_) {
    const auto found = byCommand.find(command);
    if (found != byCommand.end()) paths.emplace(std::make_pair(item.module, item.index), found->second);
  }
  return paths;
}

std::vector<std::u16string> Host::MenuPathOf(const PluginModule& module, uint16_t index) const {
  std::vector<std::u16string> path;
  for (const auto& [command, item] : commands_) {
    if (item.module != &module || item.index != index) continue;
    // A failed search leaves the path empty again, so the loop can go on to another command of the
    // same item.
    if (FindCommand(plugInMenu_, command, &path)) return path;
  }
  return {};
}

std::string Host::PlugInMenuTree() const {
  std::string tree;
  AppendTree(plugInMenu_, 0, &tree);
  return tree;
}

// The regions are locals, so the pointers given to the module hold only during this call. Without
// a selection the first is null; without a document both are.
uint16_t Host::InvokeItem(PluginModule& module, uint16_t index) {
  Document* document = CurrentDocument();
  std::optional<EREGION> selection = document ? document->Selection() : std::nullopt;
  EREGION whole = document ? WholeDocumentRegion(*document) : EREGION{};
  return module.Invoke(window_, index, selection ? &*selection : nullptr, document ? &whole : nullptr);
}

// Follows the texts from the plug-in menu downwards and runs the item at the end. No value means
// that nothing was run, which differs from an item that ran and returned 0. An empty path also
// gives no value.
std::optional<uint16_t> Host::Choose(const std::vector<std::u16string>& path) {
  HMENU menu = plugInMenu_;
  for (std::size_t step = 0; step < path.size(); ++step) {
    const int count = GetMenuItemCount(menu);
    int found = -1;
    // Stops at the first item with the text, so a later one of the same name can't be reached.
    for (int position = 0; position < count && found < 0; ++position)
      if (MenuText(menu, position) == WithoutAmpersands(path[step])) found = position;
    if (found < 0) return std::nullopt;
    // Each step but the last must open a submenu.
    if (step + 1 < path.size()) {
      menu = GetSubMenu(menu, found);
      if (!menu) return std::nullopt;
      continue;
    }
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(found), TRUE, &info) || (info.fState & MF_GRAYED))
      return std::nullopt;
    auto command = commands_.find(info.wID);
    // BuildMenuBar's own entry is not entered in commands_ there; only AddMenuItems registers
    // commands.
    if (command == commands_.end()) return std::nullopt;
    PluginModule& module = *command->second.module;
    // Besides not being grey in the menu, the item must have a nonzero status from its module at
    // this moment.
    if (!module.MenuStatus(command->second.index)) return std::nullopt;
    return InvokeItem(module, command->second.index);
  }
  return std::nullopt;
}

}  // namespace standin
