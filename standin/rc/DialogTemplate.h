// A dialog template, the data of a dialog resource (type 5), read as Windows' dialog manager reads it.
// Little-endian; every string is 0-terminated UTF-16. Two forms, told apart by their first four bytes:
//
//   DLGTEMPLATE (DIALOG)        DWORD style, DWORD exStyle, WORD controls, short x, y, cx, cy
//   DLGTEMPLATEEX (DIALOGEX)    WORD 1, WORD 0xFFFF, DWORD helpId, DWORD exStyle, DWORD style,
//                               WORD controls, short x, y, cx, cy
//
// then, in both: the menu and the window class (each WORD 0 for none, WORD 0xFFFF and a WORD ordinal, or
// a string), the caption (a string), and, when the style has DS_SETFONT (0x40), the font: WORD point
// size, in DIALOGEX also WORD weight, BYTE italic and BYTE character set, then the face name (a string).
// The controls follow, each starting on a 4-byte boundary counted from the start of the template:
//
//   DLGITEMTEMPLATE             DWORD style, DWORD exStyle, short x, y, cx, cy, WORD id
//   DLGITEMTEMPLATEEX           DWORD helpId, DWORD exStyle, DWORD style, short x, y, cx, cy, DWORD id
//
// then the window class and the text (each WORD 0xFFFF and a WORD ordinal, or a string; the class
// ordinals 0x80 to 0x85 are the predefined Button, Edit, Static, ListBox, ScrollBar and ComboBox), and a
// WORD count of the bytes of creation data that follow. Coordinates are dialog units.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace standin::rc {

struct Control {
  int32_t id = 0;              // 16 bits in a DIALOG (-1 reads as 65535), 32 in a DIALOGEX
  std::u16string windowClass;  // a predefined class by its name ("Button", ...); "#<n>" for another ordinal
  std::u16string text;         // "#<n>" for a text given as an ordinal (an icon's resource)
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint32_t helpId = 0;  // DIALOGEX only
  int16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
  bool extended = false;  // DIALOGEX
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint32_t helpId = 0;  // DIALOGEX only
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::u16string menu;         // "" for none; "#<n>" for an ordinal
  std::u16string windowClass;  // "" for the dialog class; "#<n>" for an ordinal
  std::u16string caption;
  std::u16string fontName;  // with DS_SETFONT only
  uint16_t fontSize = 0;
  uint16_t fontWeight = 0;  // DIALOGEX only
  uint8_t fontItalic = 0;   // DIALOGEX only
  uint8_t fontCharset = 0;  // DIALOGEX only
  std::vector<Control> controls;
};

// Reads a template. On failure answers false and sets *error (when given) to what does not fit, e.g.
// "control 3's text runs past the end of the template (byte 212)". Bytes after the last control are
// ignored, as Windows ignores them. Never throws.
bool ReadDialogTemplate(std::span<const uint8_t> data, Dialog* out, std::string* error);

// A control's text as the control shows it: "&" marks the next character as a mnemonic and takes no room
// ("&&" is one "&").
std::u16string ShownText(const std::u16string& text);

}  // namespace standin::rc
