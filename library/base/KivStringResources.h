// Strings from the module's own string table, and reading numbers from typed text.
#pragma once

#include <cstdint>

// Loads the string table entry into out, at most n - 1 units and a terminating 0 (u"" when the entry is
// missing). Answers the number of units loaded.
int32_t LoadStringUtf16(char16_t* out, int32_t n, uint32_t stringId);

// Loads the string table entry (at most n - 1 UTF-16 units of it) and converts it to UTF-8 into the n-byte
// buffer ("" when missing; whole characters only). Answers the buffer.
char* LoadStringUtf8(char* out, int64_t n, uint32_t stringId);

// Reads the first length units of text as a number in the given base, whose digit 0 is the character zero.
// The text is read from its end: '+' is ignored, each '-' inverts the sign, a surrogate pair counts as one
// character and an unpaired surrogate is skipped; any other character must be a digit (zero + 0 ..
// zero + base - 1). With zeroBased 0 the digits count from 1 (with zero 'A' and base 26, "A" is 1 and "AA"
// is 27). Answers 1 with the value, or 0 with the value 0 when the text is empty, holds a character that is
// no digit, or gives a number beyond the 32-bit range.
uint16_t ParseNumberInBase(int32_t& value, const char16_t* text, uint64_t length, uint32_t base,
                           uint32_t zero, uint16_t zeroBased);
