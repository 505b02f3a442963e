// KivVarString: an owned 8-bit text (UTF-8 by convention), NUL-terminated; the buffer's size counts the
// terminator. An empty string has no buffer and reads as "".
#pragma once

#include <cstdarg>
#include <cstdint>

#include "library/base/KivVarLenStruct.h"

// Lets the compiler check printf-style arguments against a literal format (g++ by the GNU rules, which the
// library's formatting follows on every target; clang knows them as printf's).
#if defined(__clang__)
#define KIV_PRINTF_LIKE(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define KIV_PRINTF_LIKE(formatIndex, firstArgument) \
  __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#endif

class KivVarString : public KivVarLenStruct<char> {
 public:
  KivVarString() = default;
  // The entry of the module's string table as UTF-8 (at most 4095 UTF-16 units of it); "" when missing.
  explicit KivVarString(uint32_t stringId);

  // printf formatting: the text is measured first (a failed measure counts as 0), then formatted and stored.
  static KivVarString Format(const char* format, ...) KIV_PRINTF_LIKE(1, 2);
  static KivVarString FormatV(const char* format, va_list arguments) KIV_PRINTF_LIKE(1, 0);

  // Stores a copy of the text (size = length + 1); none releases the buffer. Answers the buffer.
  char* Set(const char* text);
  // Appends the text (none appends nothing). Answers the buffer.
  char* Append(const char* text);
  // Appends the entry of the module's string table (at most 4095 UTF-16 units of it, converted to UTF-8).
  void AppendResourceString(uint32_t stringId);

  // Keeps the text terminated: after resizing, the last byte of a buffer is 0.
  uint16_t SetSize(uint64_t bytes) override;

  // The text; "" for an empty string.
  const char* Text() const;
  // The length of the text in bytes, without the terminator.
  uint64_t Length() const;
};
