// WarbleNoArticulation: no articulation definition could be found or made for a parenthesis character; the
// message (22102 or 22109) names the character.
#pragma once

#include <cstdint>

#include "library/base/KivException.h"

class WarbleNoArticulation : public KivException {
 public:
  WarbleNoArticulation(uint32_t stringId, const char* context, uint32_t character)
      : KivException(stringId, context), character_(character) {}
  WarbleNoArticulation* Clone() const override;
  // The message with the character (UTF-8; a code point above 0xFFFF as one character) for "%s".
  KivVarString MessageText() const override;

  uint32_t Character() const { return character_; }

 private:
  uint32_t character_;
};
