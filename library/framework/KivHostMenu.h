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

// How an item's text, with each '&' skipped, is compared with a text looked for.
enum class KivMenuTextMatch {
  kBeginsWith,  // the item's text begins with it (an empty text matches any item)
  kEquals,      // the item's text is exactly it
};

// Depth-first, in position order: the first item without a submenu whose text matches `text`.
KivMenuPosition FindMenuItemByText(HMENU menu, const char16_t* text,
                                   KivMenuTextMatch match = KivMenuTextMatch::kBeginsWith);
// Depth-first: the first item without a submenu with that command id.
KivMenuPosition FindMenuItemById(HMENU menu, uint32_t id);
// The submenu of the host's top-level menu in which a plug-in item was last found, or none.
HMENU GetCachedHostSubmenu(HMENU menuBar);
// Finds an item of the host window's menus: in the cached top-level menu once one is known, else in the
// menus of the bar from position 5 on (and caches the menu where it was found).
KivMenuPosition FindHostMenuItem(HWND hostWindow, const char16_t* text,
                                 KivMenuTextMatch match = KivMenuTextMatch::kBeginsWith);

// Where a plug-in's submenu replaces its anchor item.
enum class KivSubmenuForm {
  // The anchor is the first item whose text begins with the anchor text; a separator and the popup go where
  // the anchor's group ends (at the next separator, or the end of the menu).
  kAtGroupEnd,
  // The anchor is the item whose text is exactly the anchor text; the popup takes its place.
  kInPlace,
  // The anchor is the item whose text is exactly the anchor text; the separator and the popup go where its
  // group ends (for a plug-in whose every item's text begins with the anchor's).
  kAtGroupEndExact,
};
// Replaces the anchor item by a popup with the title, whose one item takes the anchor's command id (and its
// disabled state) under `firstText`. Answers the popup, or none (nothing changed) when the anchor is not
// found or carries a submenu.
HMENU CreatePlugInSubmenu(HWND hostWindow, const char16_t* title, const char16_t* firstText,
                          const char16_t* anchorText, KivSubmenuForm form = KivSubmenuForm::kAtGroupEnd);
// The form in which the anchor is the item whose text is exactly the host text, and the popup's one item
// the command text: each with "..." appended when addEllipsis is set (the item opens a dialog).
HMENU CreatePlugInSubmenu(HWND hostWindow, const char16_t* title, const char16_t* commandText,
                          const char16_t* hostText, uint8_t addEllipsis);
// Gives every item of the menu and its submenus whose text begins with the prefix the new text: a submenu
// item through its item information, a command item deleted and inserted again at its place with its
// command id and state. With a required text, a menu is changed only when one of its own command items has
// exactly that text (its submenus are searched all the same). With wholeText only the items whose text is
// the prefix exactly are renamed (an item named after another that begins like it keeps its name). Answers
// the last menu changed, or none.
HMENU RenameMenuItemsByPrefix(HMENU menu, const char16_t* prefix, const char16_t* newText,
                              const char16_t* required, uint16_t wholeText = 0);
// Moves an item into the popup, under the short name, or its own text less the prefix.
bool MoveMenuItemToSubmenu(KivMenuPosition position, HMENU popup, const char16_t* prefix,
                           const char16_t* shortName);
// Finds the item "prefix + short name" (with '&' removed) in the host's menus and moves it into the popup.
bool MovePlugInMenuItem(HMENU popup, const char16_t* shortName, const char16_t* prefix);
// The host's menu commands by code, one table for every caller: codes 0 to 28 name the tools, the view
// options, the layers and other host commands (1: the option that shows only the active layer, switched
// over; 21: the page view; 26: clear the selection; 27: layer 1, 28: the selection tool ...). A command that
// comes in a numbered series is the code's command plus an offset (27 with offset n: layer n + 1; 8 with
// offset k - 1: staff set k). 0 for a code without a command (16, and those above 28).
int32_t MenuCommandForCode(uint32_t code, int32_t offset);
// The code's command without an offset (the tools').
uint32_t ToolMenuCommand(uint32_t tool);
// Runs the code's command (plus the offset) in the host (FX_ExecuteMenuItem) and answers the host's answer;
// runs nothing and answers 0 for a code without a command or when the host lacks the function.
uint16_t ExecuteHostCommand(uint32_t code, int32_t offset);

// Forgets the cached top-level menu (the module's Terminate clears it with the other globals).
void KivForgetHostMenu();
