/*
 * Copies texts into fixed-size record fields, leaving no stale units behind the text.
 */
#include "library/framework/KivMenuItem.h"

#include <algorithm>

namespace {

constexpr std::size_t kFieldUnits = 128;

void FillField(char16_t (&field)[kFieldUnits], const char16_t* text) {
  // The last unit stays free for the terminator: a 200-unit text keeps 127. Null counts as empty.
  std::size_t length = 0;
  while (text && text[length] && length < kFieldUnits - 1) ++length;
  if (length) std::copy(text, text + length, field);
  std::fill(field + length, field + kFieldUnits, u'\0');
}

}  // namespace

void KivFillMenuItem(MenuItemRecord* item, const char16_t* text, const char16_t* description,
                     uint16_t needsSelection) {
  FillField(item->menuText, text);
  FillField(item->description, description);
  FillField(item->menuTextAgain, text);
  item->needsSelection = needsSelection;
  item->always1 = 1;
}
