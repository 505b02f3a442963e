// A dialog window's remembered screen position: the 28-byte "WPOS" record in the section named by the
// dialog's name (converted to UTF-8), indexed by the dialog's position key (KivDialog::PositionKey).
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct KivWindowPos {
  uint16_t x = 20;  // screen position of the window's top-left corner
  uint16_t y = 60;
  uint8_t unused[24] = {};  // kept zero

  // Reads the record; answers the bytes stored (0: none, and the record is zero).
  int32_t Load(uint16_t index, const char16_t* dialogName);
  // Writes the record; 1 when written.
  uint16_t Save(uint16_t index, const char16_t* dialogName) const;
  // Deletes the stored record.
  static void Delete(uint16_t index, const char16_t* dialogName);
};
#pragma pack(pop)

static_assert(sizeof(KivWindowPos) == 28);
