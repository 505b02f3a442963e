// KivVarStringUtf16: an owned UTF-16 text, terminated by a zero unit; the buffer's size is in bytes (2 per
// unit, terminator included). An empty string has no buffer and reads as u"". This is the text form handed to
// the host and to Windows.
//
// Narrow texts are read as UTF-8 and, when they are not valid UTF-8, in the ANSI code page
// (KivUniStringUtil::UniChar_Utf16encode); a conversion failure leaves a pending error and an empty text.
#pragma once

#include <cstdint>

#include "library/base/KivVarLenStruct.h"
#include "library/base/KivVarString.h"

class KivVarStringUtf16 : public KivVarLenStruct<char16_t> {
 public:
  KivVarStringUtf16() = default;
  // The narrow text converted to UTF-16; none gives an empty string.
  explicit KivVarStringUtf16(const char* narrow);
  // The entry of the module's string table (as UTF-8, at most 4095 UTF-16 units of it) used as a printf
  // format with the further arguments, then converted.
  explicit KivVarStringUtf16(uint32_t stringId, ...);

  // printf formatting of a narrow format, then converted.
  static KivVarStringUtf16 Format(const char* format, ...) KIV_PRINTF_LIKE(1, 2);

  // Stores a copy of the text (size = (length + 1) x 2); none releases the buffer. Answers the buffer.
  char16_t* Set(const char16_t* text);
  // Converts the narrow text as the narrow constructor does and stores it. Answers the buffer.
  char16_t* AssignUtf8(const char* narrow);
  // Appends the text behind the current one. Answers the buffer.
  char16_t* Append(const char16_t* text);
  // Appends the narrow text, converted as the narrow constructor does (none appends nothing).
  char16_t* AppendNarrow(const char* narrow);
  // Appends the entry of the module's string table (at most 4095 units of it).
  char16_t* AppendResourceString(uint32_t stringId);

  // Keeps the text terminated: after resizing, the last whole unit of a buffer is 0.
  uint16_t SetSize(uint64_t bytes) override;

  // The text; u"" for an empty string.
  const char16_t* Text() const;
  // The length of the text in units, without the terminator.
  uint64_t Length() const;
};
