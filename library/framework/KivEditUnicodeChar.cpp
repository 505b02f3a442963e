/*
 * Turns the box's text into one code point and back through two static conversions that hold no
 * state. Reading fetches the text and hands it to the parser; writing fills a small buffer through
 * the formatter and sets it as the text. The control's flag decides whether the "#" notation
 * counts in either direction.
 */
#include "library/framework/KivEditUnicodeChar.h"

#include <cstdio>

namespace {

constexpr int kMostHexDigits = 8;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

bool IsHighSurrogate(char16_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

KivEditUnicodeChar::KivEditUnicodeChar(uint16_t controlId, uint16_t hexadecimalEntry)
    : KivEditText(controlId), hexadecimalEntry_(hexadecimalEntry) {}

int32_t KivEditUnicodeChar::ParseCharacter(const char16_t* text, uint16_t hexadecimalEntry) {
  if (!text || text[0] == 0) return 0;
  if (hexadecimalEntry && text[0] == u'#' && text[1] != 0) {
    uint32_t value = 0;
    bool number = true;
    int digits = 0;
    for (const char16_t* c = text + 1; *c && number; ++c) {
      const int digit = HexDigit(*c);
      // More than eight digits, or a value beyond the last code point, names no character: the text is
      // taken as it stands (its first character, the number sign).
      number = digit >= 0 && ++digits <= kMostHexDigits;
      // Eight digits fill exactly 32 bits, so the shift loses nothing before the limit is checked
      // below.
      if (number) value = (value << 4) | static_cast<uint32_t>(digit);
    }
    // Text that fails here is read as plain characters: "#110000" is above the last code point and
    // gives 35, the number sign.
    if (number && value <= kLastCodePoint) return static_cast<int32_t>(value);
  }
  if (IsLowSurrogate(text[0])) return -1;
  if (IsHighSurrogate(text[0])) {
    if (!IsLowSurrogate(text[1])) return -1;
    // The pair D834 DD1E gives 0x10000 + 0xD000 + 0x11E = 0x1D11E.
    return 0x10000 + ((text[0] - 0xD800) << 10) + (text[1] - 0xDC00);
  }
  return text[0];
}

void KivEditUnicodeChar::FormatCharacter(int32_t codePoint, uint16_t hexadecimalEntry, char16_t* out) {
  if (hexadecimalEntry && codePoint >= 256) {
    char hex[16];
    // At most the sign, eight digits and the terminator: ten units, the least a caller's buffer
    // must hold.
    std::snprintf(hex, sizeof hex, "#%x", static_cast<uint32_t>(codePoint));
    int i = 0;
    for (; hex[i]; ++i) out[i] = static_cast<char16_t>(hex[i]);
    out[i] = 0;
    return;
  }
  if (codePoint >= 0x10000 && codePoint <= 0x10FFFF) {
    const uint32_t v = static_cast<uint32_t>(codePoint) - 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (v >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    out[2] = 0;
    return;
  }
  // Zero and negative values, such as the parser's -1, give an empty text.
  out[0] = codePoint > 0 && codePoint < 0x10000 ? static_cast<char16_t>(codePoint) : 0;
  out[1] = 0;
}

int32_t KivEditUnicodeChar::GetControlValue() {
  char16_t text[kTextUnits] = {};
  GetText(text, kTextUnits);
  return ParseCharacter(text, hexadecimalEntry_);
}

void KivEditUnicodeChar::SetControlValue(int32_t codePoint) {
  char16_t text[16] = {};
  FormatCharacter(codePoint, hexadecimalEntry_, text);
  SetText(text);
}
