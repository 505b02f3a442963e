// The host's parser of caret commands in texts: '^' name '(' argument ')'.
//
// Font commands change the font state: "^font", "^fontTxt", "^fontMus" and "^fontNum" take a font name
// (what follows a comma in the argument is not read) and set the font number (the document's number of that
// name, 0 for a name it doesn't know) and the font's kind in the host's bytes (byte 0: 0 for "^font", 1 text,
// 2 music, 3 number font); "^size" takes the size and "^efx" and "^nfx" the effects, each a decimal number
// of at most 65535. The character commands "^sharp", "^flat", "^natural", "^value", "^control", "^pass" and
// "^cprsym" take any argument and change nothing.
//
// A text that does not start with a command of that form (a name of at most 16 units, an argument of at most
// 255), a command the host doesn't know, or an argument it can't read is an error: nothing is consumed and
// the state stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/host/KivMeasureRecords.h"

namespace standin {

struct CaretParse {
  enum Error : uint16_t { kNone = 0, kNotACommand = 1, kUnknownCommand = 2, kBadArgument = 3 };
  std::size_t length = 0;  // units consumed
  uint16_t error = kNone;
};

// The longest command the parser reads: '^', name, '(', argument, ')'.
constexpr std::size_t kMostCommandNameUnits = 16;
constexpr std::size_t kMostCommandArgumentUnits = 255;
constexpr std::size_t kMostCommandUnits = kMostCommandNameUnits + kMostCommandArgumentUnits + 3;

// Parses the command at the start of the text with the document's fonts (numbered from 1).
CaretParse ParseCaretCommand(std::u16string_view text, const std::vector<std::u16string>& fonts,
                             KivFontState& state);

}  // namespace standin
