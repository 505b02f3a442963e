// The host's menus, as a plug-in tidies them: finding items of the host's plug-in menu by text or id,
// replacing an anchor item by a popup submenu and moving items into it (keeping their command ids, so the
// host still invokes them), and the host commands that select a tool.
#pragma once

#include <cstdint>

#include "platform/windows.h"

// An item of a menu: the menu and the item's position in it; all zero is "not found".
struct KivMenuPosition {
  HMENU menu = nullptr;
  uint32_t position = 0;
  bool Found() const { return menu != nullptr; }
};

// Depth-first, in position order: the first item without a submenu whose text, with each '&' skipped, begins
// with `text` (an empty text matches the first such item).
KivMenuPosition FindMenuItemByText(HMENU menu, const char16_t* text);
// Depth-first: the first item without a submenu with that command id.
KivMenuPosition FindMenuItemById(HMENU menu, uint32_t id);
// The submenu of the host's top-level menu in which a plug-in item was last found, or none.
HMENU GetCachedHostSubmenu(HMENU menuBar);
// Finds an item of the host window's menus: in the cached top-level menu once one is known, else in the
// menus of the bar from position 5 on (and caches the menu where it was found).
KivMenuPosition FindHostMenuItem(HWND hostWindow, const char16_t* text);
// Replaces the anchor item by a separator and a popup with the title, whose first item takes the anchor's
// command id (and its disabled state) under `firstText`. Answers the popup, or none.
HMENU CreatePlugInSubmenu(HWND hostWindow, const char16_t* title, const char16_t* firstText,
                          const char16_t* anchorText);
// Moves an item into the popup, under the short name, or its own text less the prefix.
bool MoveMenuItemToSubmenu(KivMenuPosition position, HMENU popup, const char16_t* prefix,
                           const char16_t* shortName);
// Finds the item "prefix + short name" (with '&' removed) in the host's menus and moves it into the popup.
bool MovePlugInMenuItem(HMENU popup, const char16_t* shortName, const char16_t* prefix);
// The host menu command that selects a tool; 0 for a number without one.
uint32_t ToolMenuCommand(uint32_t tool);

// Forgets the cached top-level menu (the module's Terminate clears it with the other globals).
void KivForgetHostMenu();
