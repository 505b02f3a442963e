// KivEnigmaStringUtf16: a record holding a NUL-terminated UTF-16 string (category names, staff-list names
// ...), which the host keeps as a chain of small records.
//
// Built so far: the string in its buffer and the comparison. It will reach the host through the chained
// storage of variable-length arrays.
#pragma once

#include <cstdint>

#include "library/enigma/KivEnigmaVarLen.h"

class KivEnigmaStringUtf16 : public KivEnigmaVarLen {
 public:
  KivEnigmaStringUtf16(uint32_t tag, int16_t cmper1, int16_t cmper2 = -1)
      : KivEnigmaVarLen(tag, cmper1, cmper2) {}

  // The other record must be a UTF-16 string too. Equal when every code unit up to and including the
  // terminating 0 is equal; an empty buffer reads as the empty string, and a buffer without a terminator ends
  // where it ends.
  uint16_t IsSame(const KivEnigmaData& other, KivEnigmaCache& cache) const override;

  // The code unit at an index; 0 past the end of the buffer.
  char16_t Unit(uint64_t index) const;
};
