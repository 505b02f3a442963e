// KivEditUnicodeChar: an edit of one character; its value is the character's code point. With hexadecimal
// entry allowed, "#" followed by hexadecimal digits names a code point ("#e0f5"), and a code point of 256 or
// more is shown that way.
//
// Reading: "#" and one to eight hexadecimal digits naming a code point (at most U+10FFFF; hexadecimal entry
// allowed) give that number; otherwise the first character: a surrogate pair its code point, a lone
// surrogate -1, an empty box 0.
#pragma once

#include "library/framework/KivEditText.h"

class KivEditUnicodeChar : public KivEditText {
 public:
  static constexpr uint16_t kTextUnits = 128;

  KivEditUnicodeChar(uint16_t controlId, uint16_t hexadecimalEntry);

  int32_t GetControlValue() override;
  void SetControlValue(int32_t codePoint) override;

  // The two conversions, for a box's text.
  static int32_t ParseCharacter(const char16_t* text, uint16_t hexadecimalEntry);
  // Into a buffer of at least 10 units.
  static void FormatCharacter(int32_t codePoint, uint16_t hexadecimalEntry, char16_t* out);

  uint16_t AllowsHexadecimalEntry() const { return hexadecimalEntry_; }

 private:
  uint16_t hexadecimalEntry_;
};
