// UTF-16 strings that the host keeps as chains of small records (category names, staff-list names ...).
//
// KivEnigmaStringUtf16: a chained array of 16-bit units holding a NUL-terminated UTF-16 string.
// KivOtherStringUtf16: such a string keyed by cmper1 and inci (cmper2 -1).
#pragma once

#include <cstdint>
#include <string>

#include "library/enigma/KivEnigmaVarArray.h"

class KivEnigmaStringUtf16 : public KivEnigmaVarArrayTemplate<uint16_t> {
 public:
  KivEnigmaStringUtf16(uint32_t tag, int16_t cmper1, int16_t cmper2 = -1)
      : KivEnigmaVarArrayTemplate<uint16_t>(tag, cmper1, cmper2) {}

  // The other record must be a UTF-16 string too. Equal when every code unit up to and including the
  // terminating 0 is equal; an empty buffer reads as the empty string, and a buffer without a terminator ends
  // where it ends.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;

  // The code unit at an index; 0 past the end of the buffer.
  char16_t Unit(uint64_t index) const;
  // The string: the units up to the first 0 or the end of the buffer.
  std::u16string String() const;
};

class KivOtherStringUtf16 : public KivEnigmaStringUtf16 {
 public:
  KivOtherStringUtf16(uint32_t tag, uint16_t cmper1);

  // Stores the text (units up to its terminator) with a terminator; an empty or missing text empties the
  // buffer. Answers the stored text (an empty text when there is no buffer).
  const char16_t* SetString(const char16_t* text);
};
