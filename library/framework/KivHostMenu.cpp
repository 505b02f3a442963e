/*
 * Finds items in the host window's menus and regroups them under popups, by deleting an item and
 * adding it elsewhere with the same command id. Searches go depth first and answer a menu and a
 * position, which holds until that menu is next changed. FindHostMenuItem keeps the bar menu of
 * its first hit in cachedTopLevelId, and later searches stay inside that menu until
 * KivForgetHostMenu clears it. A popup made by CreatePlugInSubmenu is what MovePlugInMenuItem
 * takes to collect further items. Host commands are run by code through a table of command ids.
 */
#include "library/framework/KivHostMenu.h"

#include <string>
#include <string_view>

#include "library/base/KivFx.h"
#include "library/base/KivModule.h"

namespace {

constexpr int kMenuTextUnits = 1024;
// The host's own menus come first on the bar; plug-in items are in a menu from this position on.
constexpr int kFirstPlugInBarPosition = 5;

// The id of the bar item, not its menu handle, so the submenu is looked up afresh at each use; 0
// means that none is known yet.
uint32_t cachedTopLevelId = 0;

std::u16string ItemText(HMENU menu, int position) {
  char16_t text[kMenuTextUnits] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), KivWide(text), kMenuTextUnits - 1, MF_BYPOSITION);
  return text;
}

// Whether `text`, with each '&' skipped (the character after it compared instead), begins with `prefix`, or
// with kEquals is exactly it.
bool MatchesIgnoringAmpersands(const std::u16string& text, const char16_t* prefix, KivMenuTextMatch match) {
  std::size_t i = 0;
  for (const char16_t* p = prefix; *p; ++p) {
    // One '&' is skipped and the unit after it compared as it stands: "Sa&ve" matches "Save", and
    // "A&&B" matches "A&B". Only the item's text is treated so; an '&' in the prefix must be met
    // by a real one.
    if (i < text.size() && text[i] == u'&') ++i;
    if (i >= text.size() || text[i] != *p) return false;
    ++i;
  }
  // An '&' left at the very end of the item's text does not spoil an exact match.
  if (match == KivMenuTextMatch::kEquals && i < text.size() && text[i] == u'&') ++i;
  return match == KivMenuTextMatch::kBeginsWith || i == text.size();
}

std::u16string Text(const char16_t* text) {
  return text ? std::u16string(text) : std::u16string();
}

}  // namespace

KivMenuPosition FindMenuItemByText(HMENU menu, const char16_t* text, KivMenuTextMatch match) {
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    // An item that opens a submenu is searched inside but its own caption is not compared, so a
    // hit is a command item or a separator, not a popup.
    if (HMENU submenu = GetSubMenu(menu, position)) {
      KivMenuPosition found = FindMenuItemByText(submenu, text, match);
      if (found.Found()) return found;
      continue;
    }
    if (MatchesIgnoringAmpersands(ItemText(menu, position), text ? text : u"", match))
      return {menu, static_cast<uint32_t>(position)};
  }
  return {};
}

KivMenuPosition FindMenuItemById(HMENU menu, uint32_t id) {
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    if (HMENU submenu = GetSubMenu(menu, position)) {
      KivMenuPosition found = FindMenuItemById(submenu, id);
      if (found.Found()) return found;
      continue;
    }
    if (GetMenuItemID(menu, position) == id) return {menu, static_cast<uint32_t>(position)};
  }
  return {};
}

HMENU GetCachedHostSubmenu(HMENU menuBar) {
  if (!cachedTopLevelId) return nullptr;
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_SUBMENU;
  if (!GetMenuItemInfoW(menuBar, cachedTopLevelId, FALSE, &info)) return nullptr;
  return info.hSubMenu;
}

KivMenuPosition FindHostMenuItem(HWND hostWindow, const char16_t* text, KivMenuTextMatch match) {
  HMENU bar = GetMenu(hostWindow);
  if (!bar) return {};
  // With a menu cached there is no falling back to the rest of the bar: if the cached id no longer
  // leads to a submenu, the answer is "not found".
  if (cachedTopLevelId) {
    HMENU cached = GetCachedHostSubmenu(bar);
    return cached ? FindMenuItemByText(cached, text, match) : KivMenuPosition{};
  }
  const int count = GetMenuItemCount(bar);
  if (count <= kFirstPlugInBarPosition) return {};
  for (int position = kFirstPlugInBarPosition; position < count; ++position) {
    HMENU submenu = GetSubMenu(bar, position);
    if (!submenu) continue;
    KivMenuPosition found = FindMenuItemByText(submenu, text, match);
    if (!found.Found()) continue;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID;
    if (!GetMenuItemInfoA(bar, static_cast<UINT>(position), TRUE, &info)) continue;
    cachedTopLevelId = info.wID;
    return found;
  }
  return {};
}

HMENU CreatePlugInSubmenu(HWND hostWindow, const char16_t* title, const char16_t* firstText,
                          const char16_t* anchorText, KivSubmenuForm form) {
  const bool inPlace = form == KivSubmenuForm::kInPlace;
  // Both exact forms compare the whole text; they differ in where the popup goes, which inPlace
  // alone decides.
  const bool exact = inPlace || form == KivSubmenuForm::kAtGroupEndExact;
  KivMenuPosition anchor = FindHostMenuItem(
      hostWindow, anchorText, exact ? KivMenuTextMatch::kEquals : KivMenuTextMatch::kBeginsWith);
  if (!anchor.Found()) return nullptr;
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU;
  if (!GetMenuItemInfoW(anchor.menu, anchor.position, TRUE, &info) || info.hSubMenu) return nullptr;
  // The popup is created before the anchor is deleted, so a failure here leaves the host's menu as
  // it was. The anchor's id and state are already in info, since they can't be read once it is
  // gone.
  HMENU popup = CreatePopupMenu();
  if (!popup) return nullptr;
  DeleteMenu(anchor.menu, anchor.position, MF_BYPOSITION);

  // After the deletion this position names the item that followed the anchor. With the anchor at 3
  // and the group's separator at 6, that separator is now at 5: the new separator goes in at 5,
  // the popup at 6, and the old separator ends at 7.
  int at = static_cast<int>(anchor.position);
  if (!inPlace) {
    // The popup goes where the anchor's group ends, after a separator: at the next separator, or at the end
    // of the menu.
    const int count = GetMenuItemCount(anchor.menu);
    for (; at < count; ++at) {
      MENUITEMINFOW type{};
      type.cbSize = sizeof type;
      type.fMask = MIIM_FTYPE;
      if (GetMenuItemInfoW(anchor.menu, static_cast<UINT>(at), TRUE, &type) && (type.fType & MFT_SEPARATOR))
        break;
    }
    InsertMenuW(anchor.menu, static_cast<UINT>(at++), MF_BYPOSITION | MF_SEPARATOR | MF_GRAYED | MF_DISABLED,
                0, nullptr);
  }
  InsertMenuW(anchor.menu, static_cast<UINT>(at), MF_BYPOSITION | MF_POPUP | MF_STRING,
              reinterpret_cast<UINT_PTR>(popup), KivWide(title ? title : u""));
  const bool disabled = (info.fState & (MF_GRAYED | MF_DISABLED)) != 0;
  AppendMenuW(popup, MF_STRING | (disabled ? MF_GRAYED : MF_ENABLED), info.wID,
              KivWide(firstText ? firstText : u""));
  return popup;
}

HMENU CreatePlugInSubmenu(HWND hostWindow, const char16_t* title, const char16_t* commandText,
                          const char16_t* hostText, uint8_t addEllipsis) {
  // Both texts get the dots, because the anchor is matched exactly and the host's item carries
  // them as well.
  const std::u16string ellipsis = addEllipsis ? u"..." : u"";
  const std::u16string command = Text(commandText) + ellipsis;
  const std::u16string anchor = Text(hostText) + ellipsis;
  return CreatePlugInSubmenu(hostWindow, title, command.c_str(), anchor.c_str(), KivSubmenuForm::kInPlace);
}

HMENU RenameMenuItemsByPrefix(HMENU menu, const char16_t* prefix, const char16_t* newText,
                              const char16_t* required, uint16_t wholeText) {
  if (menu == nullptr) return nullptr;
  constexpr int kTextUnits = 1024;
  const std::u16string start = Text(prefix);
  const std::u16string replacement = Text(newText);
  const int count = GetMenuItemCount(menu);
  // The item's text (at most 1023 units), its command id or submenu, and its state.
  const auto read = [menu](int position, char16_t* text, MENUITEMINFOW& info) {
    info = MENUITEMINFOW{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING | MIIM_FTYPE;
    info.dwTypeData = KivWide(text);
    info.cch = kTextUnits - 1;
    text[0] = 0;
    return GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info) != FALSE;
  };
  // The required text is looked for in a pass of its own, before anything is renamed, so an item
  // that stands after those to be renamed still counts. The comparison is exact, with any '&'
  // included.
  bool editable = required == nullptr;
  for (int position = 0; position < count && !editable; ++position) {
    char16_t text[kTextUnits];
    MENUITEMINFOW info;
    if (read(position, text, info) && !info.hSubMenu && std::u16string_view(text) == required) editable = true;
  }
  HMENU changed = nullptr;
  for (int position = 0; position < count; ++position) {
    char16_t text[kTextUnits];
    MENUITEMINFOW info;
    if (!read(position, text, info) || (info.fType & MFT_SEPARATOR)) continue;
    const std::u16string_view itemText(text);
    // A match replaces the whole text, not just the prefix: with prefix "Foo", an item "Foobar"
    // becomes newText alone. An item shorter than the prefix can't match.
    if (editable && (wholeText ? itemText == start : itemText.substr(0, start.size()) == start)) {
      // A submenu item is renamed where it stands, because DeleteMenu would destroy the submenu
      // with it.
      if (info.hSubMenu) {
        MENUITEMINFOW rename{};
        rename.cbSize = sizeof rename;
        rename.fMask = MIIM_STRING;
        rename.dwTypeData = KivWide(const_cast<char16_t*>(replacement.c_str()));
        SetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &rename);
      } else {
        // The new item goes in at the same position, so count and the loop's positions stay right.
        const UINT state = info.fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
        InsertMenuW(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | state, info.wID,
                    KivWide(replacement.c_str()));
      }
      changed = menu;
    }
    // The submenu decides afresh whether it holds the required text, whatever this menu decided.
    if (info.hSubMenu)
      if (HMENU inner = RenameMenuItemsByPrefix(info.hSubMenu, prefix, newText, required, wholeText)) changed = inner;
  }
  return changed;
}

// The id and text are read before the deletion, and the item is enabled in the popup whatever its
// state was. A prefix takes precedence over shortName: the item's own text is cut by the prefix's
// length, without comparing the two, so "Kit Beams" less "Kit " becomes "Beams".
bool MoveMenuItemToSubmenu(KivMenuPosition position, HMENU popup, const char16_t* prefix,
                           const char16_t* shortName) {
  if (!position.Found()) return false;
  char16_t ownText[kMenuTextUnits] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID | MIIM_STRING;
  info.dwTypeData = KivWide(ownText);
  info.cch = kMenuTextUnits - 1;
  if (!GetMenuItemInfoW(position.menu, position.position, TRUE, &info)) return false;

  std::u16string text;
  if (shortName && !prefix) {
    text = shortName;
  } else {
    text = ownText;
    if (prefix) {
      const std::size_t skip = Text(prefix).size();
      text = text.size() > skip ? text.substr(skip) : std::u16string();
    }
  }
  DeleteMenu(position.menu, position.position, MF_BYPOSITION);
  AppendMenuW(popup, MF_STRING | MF_ENABLED, info.wID, KivWide(text.c_str()));
  return true;
}

bool MovePlugInMenuItem(HMENU popup, const char16_t* shortName, const char16_t* prefix) {
  std::u16string hostText;
  // The search skips '&' in the menu's text, so the text looked for must have none: "Kit " and
  // "&Beams" give "Kit Beams". The match is by beginning, so the first item in menu order that
  // starts with this text is the one moved.
  for (char16_t c : Text(prefix) + Text(shortName))
    if (c != u'&') hostText += c;
  KivMenuPosition position = FindHostMenuItem(KivModule::HostWindow(), hostText.c_str());
  return MoveMenuItemToSubmenu(position, popup, prefix, shortName);
}

int32_t MenuCommandForCode(uint32_t code, int32_t offset) {
  static constexpr int32_t kCommands[] = {
      10601, 10632, 10637, 10620, 10621, 10622, 10623, 10611, 10612, 11701, 11702, 11703, 11704, 11705, 11728,
      35622, 0,     35766, 35765, 35764, 9470,  10602, 12106, 35407, 10505, 10506, 16048, 10633, 33017};
  // A code without a command is turned away before the offset is added, so code 16 gives 0 with
  // any offset. Code 8 with offset 2 gives 10612 + 2 = 10614.
  if (code >= sizeof kCommands / sizeof kCommands[0] || kCommands[code] == 0) return 0;
  return kCommands[code] + offset;
}

uint32_t ToolMenuCommand(uint32_t tool) {
  return static_cast<uint32_t>(MenuCommandForCode(tool, 0));
}

uint16_t ExecuteHostCommand(uint32_t code, int32_t offset) {
  const int32_t command = MenuCommandForCode(code, offset);
  return command > 0 ? FX_ExecuteMenuItem(static_cast<uint32_t>(command)) : 0;
}

// Without this, a later search would still be confined to the menu cached before.
void KivForgetHostMenu() {
  cachedTopLevelId = 0;
}
