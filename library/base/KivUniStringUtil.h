// KivUniStringUtil: conversion between UTF-8 and UTF-16 and the few UTF-16 routines the library needs.
//
// Narrow texts are read as UTF-8 when they are valid UTF-8, else in the system's ANSI code page. Failures
// never throw: they leave a pending KivAppError and an empty result. Results are never cut inside a
// character: a UTF-8 result keeps whole characters, a UTF-16 result never ends with half of a surrogate pair.
#pragma once

#include <cstdint>

class KivUniStringUtil {
 public:
  KivUniStringUtil() = delete;

  // The first unit of the text equal to the code point (the terminator when the code point is 0); none when
  // absent. Code points of 0x10000 and above are refused with a pending error.
  static char16_t* UniChar_strchr(char16_t* text, uint32_t codePoint);
  static const char16_t* UniChar_strchr(const char16_t* text, uint32_t codePoint);

  // Converts the whole text to UTF-8 into out: at most n - 1 bytes, whole characters only, zero-filled up to
  // byte n - 1, which is 0. A text that cannot be converted leaves a pending error and an empty buffer (n >
  // 0).
  static char* UniChar_Utf8encode(char* out, const char16_t* text, uint64_t n);

  // Converts the narrow text (none counts as "") to UTF-16 into out: at most n - 1 units, zero-filled up to
  // unit n - 1, which is 0. A text that neither code page accepts leaves a pending error and an empty buffer.
  static char16_t* UniChar_Utf16encode(char16_t* out, const char* text, uint64_t n);
  // The same, as a string copy from a narrow text.
  static char16_t* UniChar_strncpyNarrow(char16_t* out, const char* text, uint64_t n);

  // Compares the UTF-16 text with the converted narrow text over at most n units: the first difference (this
  // text's unit minus the other's), or 0 when n units match or both end together.
  static int32_t UniChar_strncmpNarrow(const char16_t* text, const char* narrow, uint64_t n);

  // The units UniChar_Utf16encode gives for the whole text, terminator included (1 when the text cannot be
  // converted).
  static uint64_t Utf16encodedUnits(const char* text);
};

// Widens the narrow text (UTF-8 when it is valid UTF-8, else the ANSI code page) into n units: cut at n
// units (no terminator then), the rest zeros. No text, or one that can't be converted, gives n zeros.
void CopyAnsiToUtf16(char16_t* out, const char* text, uint64_t n);

// Appends a narrow text (read as UniChar_Utf16encode reads it; none counts as "") behind the last unit of the
// UTF-16 text in a buffer of `capacity` units: what does not fit is cut (whole characters), and the buffer
// always ends with 0. A buffer without a terminator within its capacity is cut to capacity - 1 units first.
// Answers the buffer.
char16_t* AppendNarrowText(char16_t* buffer, uint64_t capacity, const char* text);
// Appends the decimal text of a number ("-12", "0") in the same way.
char16_t* AppendDecimal(char16_t* buffer, uint64_t capacity, int32_t number);
// The same for a text kept in a field of `fieldBytes` bytes of a stored record: the text ends at its first
// zero byte or at the field's end, whichever comes first (an unterminated field is never read beyond), and
// the result keeps one unit for its terminator: at most n - 1 units, the rest zeros.
void CopyAnsiFieldToUtf16(char16_t* out, uint64_t n, const char* field, uint64_t fieldBytes);
