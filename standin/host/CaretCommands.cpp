/*
 * Reads one caret command from the front of a text and applies it to a font state. The text is
 * split at its brackets, the name is looked up in a table that says what sort of command it is,
 * and the argument is read as that sort needs. Changes are gathered in a copy of the state, which
 * replaces the caller's only after the whole command was read.
 */
#include "standin/host/CaretCommands.h"

#include <algorithm>

namespace standin {
namespace {

enum class Command { kFont, kSize, kEffects, kCharacter };

struct Known {
  std::u16string_view name;
  Command command;
  uint8_t fontKind;
};

// The last column counts for the font commands alone; the other rows' 0 is never read.
constexpr Known kCommands[] = {
    {u"font", Command::kFont, 0},       {u"fontTxt", Command::kFont, 1},
    {u"fontMus", Command::kFont, 2},    {u"fontNum", Command::kFont, 3},
    {u"size", Command::kSize, 0},       {u"efx", Command::kEffects, 0},
    {u"nfx", Command::kEffects, 0},     {u"sharp", Command::kCharacter, 0},
    {u"flat", Command::kCharacter, 0},  {u"natural", Command::kCharacter, 0},
    {u"value", Command::kCharacter, 0}, {u"control", Command::kCharacter, 0},
    {u"pass", Command::kCharacter, 0},  {u"cprsym", Command::kCharacter, 0},
};

// A decimal number of at most 65535, digits only; false otherwise.
bool ReadNumber(std::u16string_view text, uint16_t& number) {
  // Five digits at most keep the sum well within 32 bits: 99999 still reaches the range check
  // below and is refused there. Leading zeros count too, so "000012" is refused.
  if (text.empty() || text.size() > 5) return false;
  uint32_t value = 0;
  for (char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return false;
    value = value * 10 + (unit - u'0');
  }
  if (value > 0xFFFF) return false;
  number = static_cast<uint16_t>(value);
  return true;
}

uint16_t FontNumber(std::u16string_view name, const std::vector<std::u16string>& fonts) {
  // The number is the position counted from 1; of two equal names the first is found.
  const auto it = std::find(fonts.begin(), fonts.end(), name);
  return it == fonts.end() ? 0 : static_cast<uint16_t>(it - fonts.begin() + 1);
}

}  // namespace

CaretParse ParseCaretCommand(std::u16string_view text, const std::vector<std::u16string>& fonts,
                             KivFontState& state) {
  CaretParse result;
  result.error = CaretParse::kNotACommand;
  text = text.substr(0, std::min(text.size(), kMostCommandUnits));
  if (text.empty() || text[0] != u'^') return result;
  const std::size_t open = text.find(u'(');
  // The caret is at 0, so the bracket is at 1 or later and the subtraction can't wrap. In
  // "^size(12)" open is 5, close is 8, the name has 4 units, the argument 2, and the length
  // consumed is 9.
  if (open == std::u16string_view::npos || open - 1 > kMostCommandNameUnits) return result;
  const std::size_t close = text.find(u')', open + 1);
  if (close == std::u16string_view::npos || close - open - 1 > kMostCommandArgumentUnits) return result;
  const std::u16string_view name = text.substr(1, open - 1);
  const std::u16string_view argument = text.substr(open + 1, close - open - 1);
  const auto known = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [&](const Known& command) { return command.name == name; });
  if (known == std::end(kCommands)) {
    result.error = CaretParse::kUnknownCommand;
    return result;
  }
  KivFontState next = state;
  switch (known->command) {
    case Command::kFont:
      // Without a comma find answers npos, and substr then takes the whole argument.
      next.font = FontNumber(argument.substr(0, argument.find(u',')), fonts);
      next.host[0] = known->fontKind;
      break;
    case Command::kSize:
    case Command::kEffects: {
      uint16_t number = 0;
      if (!ReadNumber(argument, number)) {
        result.error = CaretParse::kBadArgument;
        return result;
      }
      if (known->command == Command::kSize)
        next.size = number;
      else
        next.effects = number;
      break;
    }
    case Command::kCharacter:
      break;
  }
  state = next;
  result.length = close + 1;
  result.error = CaretParse::kNone;
  return result;
}

}  // namespace standin
