// Menus: menu bars and popup menus of items (strings, separators, popups), with the by-position and
// by-command addressing of Windows (a by-command lookup searches the submenus too). A menu handle is the
// address of its Menu object; destroyed menus stay known as dead until Reset.
#include <algorithm>
#include <list>
#include <memory>
#include <vector>

#include "standin/windows/Win32State.h"

namespace standin::win {
namespace {

// Keeps a process-wide list of menu objects and carries out the Windows menu calls on it. Menus
// form a tree through the submenu handles stored in their items. Nearly every call first turns a
// handle into a live menu with FindMenu, or an item address into a menu and index with Locate, and
// reports failure when that finds nothing. The insert calls build an item and pass it to Insert,
// while both GetMenuItemInfo variants share FillInfo. Destroying a menu empties and marks it, and
// ResetMenus alone frees the objects.
struct MenuItem {
  UINT type = MFT_STRING;  // MFT_STRING or MFT_SEPARATOR
  UINT state = 0;          // MFS_GRAYED, MFS_CHECKED ...
  UINT id = 0;
  HMENU submenu = nullptr;
  std::u16string text;
};

struct Menu {
  std::vector<MenuItem> items;
  bool alive = true;
};

// Must stay a node-based container: handles are element addresses, so growing the list may not
// move the existing menus.
std::list<Menu>& Menus() {
  static std::list<Menu> menus;
  return menus;
}

// Compares the handle with known addresses and never dereferences it, so a stale or made-up handle
// gives null.
Menu* FindMenu(HMENU handle) {
  if (!handle) return nullptr;
  for (Menu& menu : Menus())
    if (reinterpret_cast<HMENU>(&menu) == handle && menu.alive) return &menu;
  return nullptr;
}

HMENU NewMenu() {
  Menu& menu = Menus().emplace_back();
  return reinterpret_cast<HMENU>(&menu);
}

void Destroy(HMENU handle) {
  Menu* menu = FindMenu(handle);
  if (!menu) return;
  // Marked dead before the recursion, so a submenu that leads back to this menu finds it gone and
  // the recursion ends. The object stays in the list, which keeps a later menu from getting the
  // same address.
  menu->alive = false;
  for (MenuItem& item : menu->items)
    if (item.submenu) Destroy(item.submenu);
  menu->items.clear();
}

// The item an address names: by position in this menu, or by command id anywhere below it.
struct Place {
  // Null means nothing was found. The index holds only until the menu's items are next inserted or
  // erased.
  Menu* menu = nullptr;
  std::size_t index = 0;
};

// By command the search is depth first in item order, so the first of several equal ids wins. A
// popup item is itself compared before its submenu is entered.
Place Locate(HMENU handle, UINT item, bool byPosition) {
  Menu* menu = FindMenu(handle);
  if (!menu) return {};
  if (byPosition) return item < menu->items.size() ? Place{menu, item} : Place{};
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& entry = menu->items[i];
    // Separators usually carry id 0, so they are passed over to let a search for command 0 reach a
    // real item.
    if (entry.id == item && entry.type != MFT_SEPARATOR) return Place{menu, i};
    if (entry.submenu) {
      Place inner = Locate(entry.submenu, item, false);
      if (inner.menu) return inner;
    }
  }
  return {};
}

MenuItem ItemFromFlags(UINT flags, UINT_PTR id, LPCWSTR text) {
  MenuItem item;
  item.type = (flags & MF_SEPARATOR) ? MFT_SEPARATOR : MFT_STRING;
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  // A popup item's id is its submenu handle (cut to 32 bits), as on Windows.
  if (flags & MF_POPUP) item.submenu = reinterpret_cast<HMENU>(id);
  item.id = static_cast<UINT>(id);
  // A separator drops any text passed with it.
  if (text && item.type == MFT_STRING) item.text = text;
  return item;
}

bool Insert(HMENU handle, UINT position, bool byPosition, MenuItem item) {
  Menu* menu = FindMenu(handle);
  if (!menu) return false;
  if (byPosition) {
    // A position past the end appends: with 3 items, position 10 becomes 3, and so does
    // 0xFFFFFFFF.
    std::size_t at = std::min<std::size_t>(position, menu->items.size());
    menu->items.insert(menu->items.begin() + at, std::move(item));
    return true;
  }
  Place place = Locate(handle, position, false);
  // An unknown command id isn't an error; the item goes to the end of the menu named by the
  // handle.
  if (!place.menu) {
    menu->items.push_back(std::move(item));
    return true;
  }
  // The new item lands before the match, in the menu that holds it, which may be a submenu of the
  // one passed in.
  place.menu->items.insert(place.menu->items.begin() + place.index, std::move(item));
  return true;
}

// Writes only the fields that fMask asks for. The wide flag must agree with the character type of
// Info, as it selects which string is measured.
template <typename Info>
bool FillInfo(const MenuItem& item, Info* info, bool wide) {
  if (info->fMask & MIIM_ID) info->wID = item.id;
  if (info->fMask & MIIM_STATE) info->fState = item.state;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = item.submenu;
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = item.type;
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (item.type == MFT_SEPARATOR) {
      info->cch = 0;
      return true;
    }
    std::u16string text = item.text;
    std::string narrow;
    if (!wide) {
      int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
      narrow.resize(static_cast<std::size_t>(std::max(bytes, 0)));
      WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(), bytes,
                          nullptr, nullptr);
    }
    const std::size_t length = wide ? text.size() : narrow.size();
    // A size query: without a buffer the caller gets the full length, excluding the terminator,
    // and can call again with cch one larger.
    if (!info->dwTypeData || info->cch == 0) {
      info->cch = static_cast<UINT>(length);
      return true;
    }
    // One place is kept for the terminator: "Options" with cch 5 copies "Opti" and returns cch 4.
    const std::size_t copied = std::min<std::size_t>(length, info->cch - 1);
    for (std::size_t i = 0; i < copied; ++i) {
      if constexpr (sizeof(*info->dwTypeData) == 2)
        info->dwTypeData[i] = text[i];
      else
        info->dwTypeData[i] = narrow[i];
    }
    info->dwTypeData[copied] = 0;
    info->cch = static_cast<UINT>(copied);
  }
  return true;
}

}  // namespace

void ResetMenus() {
  // Frees the objects, so handles from before must not be used again: a new menu may receive an
  // old address.
  Menus().clear();
}

}  // namespace standin::win

using namespace standin::win;

extern "C" HMENU CreateMenu(void) {
  return NewMenu();
}
extern "C" HMENU CreatePopupMenu(void) {
  return NewMenu();
}

extern "C" BOOL DestroyMenu(HMENU menu) {
  if (!FindMenu(menu)) return FALSE;
  Destroy(menu);
  return TRUE;
}

extern "C" HMENU GetMenu(HWND window) {
  Window* found = FindWindowObject(window);
  return found ? found->menu : nullptr;
}

extern "C" BOOL SetMenu(HWND window, HMENU menu) {
  Window* found = FindWindowObject(window);
  if (!found) return FALSE;
  // Only the handle is stored; the menu previously attached is not destroyed.
  found->menu = menu;
  return TRUE;
}

extern "C" BOOL DrawMenuBar(HWND window) {
  return FindWindowObject(window) ? TRUE : FALSE;
}

extern "C" int GetMenuItemCount(HMENU handle) {
  Menu* menu = FindMenu(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

extern "C" HMENU GetSubMenu(HMENU handle, int position) {
  Menu* menu = FindMenu(handle);
  if (!menu || position < 0 || static_cast<std::size_t>(position) >= menu->items.size()) return nullptr;
  return menu->items[position].submenu;
}

extern "C" UINT GetMenuItemID(HMENU handle, int position) {
  Menu* menu = FindMenu(handle);
  // The same value answers for a bad position and, below, for a popup item, whose stored id is no
  // command.
  if (!menu || position < 0 || static_cast<std::size_t>(position) >= menu->items.size()) return 0xFFFFFFFF;
  const MenuItem& item = menu->items[position];
  return item.submenu ? 0xFFFFFFFF : item.id;
}

extern "C" int GetMenuStringW(HMENU handle, UINT item, LPWSTR buffer, int capacity, UINT flags) {
  Place place = Locate(handle, item, (flags & MF_BYPOSITION) != 0);
  if (!place.menu) return 0;
  const std::u16string& text = place.menu->items[place.index].text;
  // Without a usable buffer the result is the full text length; otherwise it is the number of
  // characters copied, without the terminator.
  if (!buffer || capacity <= 0) return static_cast<int>(text.size());
  const int length = std::min(static_cast<int>(text.size()), capacity - 1);
  std::copy(text.begin(), text.begin() + length, buffer);
  buffer[length] = 0;
  return length;
}

extern "C" BOOL GetMenuItemInfoW(HMENU handle, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
  Place place = Locate(handle, item, byPosition != FALSE);
  if (!place.menu || !info) return FALSE;
  return FillInfo(place.menu->items[place.index], info, true) ? TRUE : FALSE;
}

extern "C" BOOL GetMenuItemInfoA(HMENU handle, UINT item, BOOL byPosition, LPMENUITEMINFOA info) {
  Place place = Locate(handle, item, byPosition != FALSE);
  if (!place.menu || !info) return FALSE;
  return FillInfo(place.menu->items[place.index], info, false) ? TRUE : FALSE;
}

extern "C" BOOL SetMenuItemInfoW(HMENU handle, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
  Place place = Locate(handle, item, byPosition != FALSE);
  if (!place.menu || !info) return FALSE;
  MenuItem& entry = place.menu->items[place.index];
  if (info->fMask & MIIM_ID) entry.id = info->wID;
  if (info->fMask & MIIM_STATE) entry.state = info->fState;
  if (info->fMask & MIIM_SUBMENU) entry.submenu = info->hSubMenu;
  // Type bits other than the separator bit are dropped, leaving MFT_STRING or MFT_SEPARATOR.
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) entry.type = info->fType & MFT_SEPARATOR;
  // The text is read up to its terminator; cch is not consulted.
  if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData) entry.text = info->dwTypeData;
  return TRUE;
}

extern "C" BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
  return Insert(menu, position, (flags & MF_BYPOSITION) != 0, ItemFromFlags(flags, id, text)) ? TRUE : FALSE;
}

extern "C" BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
  if (!info) return FALSE;
  // Fields missing from the mask keep the defaults: an enabled string item with id 0, no submenu
  // and no text.
  MenuItem entry;
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) entry.type = info->fType & MFT_SEPARATOR;
  if (info->fMask & MIIM_STATE) entry.state = info->fState;
  if (info->fMask & MIIM_ID) entry.id = info->wID;
  if (info->fMask & MIIM_SUBMENU) entry.submenu = info->hSubMenu;
  if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData) entry.text = info->dwTypeData;
  return Insert(menu, item, byPosition != FALSE, std::move(entry)) ? TRUE : FALSE;
}

extern "C" BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
  Menu* found = FindMenu(menu);
  if (!found) return FALSE;
  found->items.push_back(ItemFromFlags(flags, id, text));
  return TRUE;
}

// Takes out the item but leaves its submenu alive, so the caller can still use or destroy it;
// DeleteMenu destroys it too.
extern "C" BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  Place place = Locate(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!place.menu) return FALSE;
  place.menu->items.erase(place.menu->items.begin() + place.index);
  return TRUE;
}

extern "C" BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  Place place = Locate(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!place.menu) return FALSE;
  // Read before the erase, which invalidates the item.
  HMENU submenu = place.menu->items[place.index].submenu;
  place.menu->items.erase(place.menu->items.begin() + place.index);
  if (submenu) Destroy(submenu);
  return TRUE;
}

extern "C" BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  Place place = Locate(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!place.menu) return -1;
  MenuItem& entry = place.menu->items[place.index];
  const UINT before = entry.state & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together and the rest kept: a checked, grayed item given neither flag
  // stays checked, becomes enabled, and MF_GRAYED is returned.
  entry.state = (entry.state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(before);
}
