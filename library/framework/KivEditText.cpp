/*
 * Sends the font and the length query to the item; without one, length is 0 and the font is kept
 * anyway.
 */
#include "library/framework/KivEditText.h"

void KivEditUnicodeText::SetFont(HFONT font) {
  if (HWND item = Item()) SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  SetGdiObject(font);
}

int32_t KivEditUnicodeText::TextLength() const {
  HWND item = Item();
  return item ? static_cast<int32_t>(SendMessageW(item, WM_GETTEXTLENGTH, 0, 0)) : 0;
}
