#include "standin/host/JsonValues.h"

#include <algorithm>

namespace standin {

std::string WholeNumberRange(int64_t low, int64_t high) {
  return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

std::string NotJsonText(const std::string& text, std::size_t byte, const std::string& libraryMessage) {
  // The library counts the byte it stopped at from 1; at the end of the text, one past its last.
  const std::size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  // "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing value - ..."
  std::string why = libraryMessage;
  const std::size_t colon = why.find(": ", why.find("parse error"));
  if (colon != std::string::npos) why = why.substr(colon + 2);
  const std::string where = "line " + std::to_string(line) + ", column " + std::to_string(column);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return "not JSON: the text is empty (" + where + ")";
  return "not JSON: " + where + ": " + why;
}

std::string JsonNumberBeyondRange(const std::string& text, const std::string& libraryMessage) {
  // "[json.exception.out_of_range.406] number overflow parsing '5e2909'"
  const std::size_t open = libraryMessage.find('\'');
  const std::size_t close = libraryMessage.rfind('\'');
  std::string number;
  if (open != std::string::npos && close > open) number = libraryMessage.substr(open + 1, close - open - 1);
  const std::size_t at = number.empty() ? std::string::npos : text.find(number);
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; at != std::string::npos && i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  if (number.size() > 40) number = number.substr(0, 37) + "...";
  const std::string what = number.empty() ? "a number" : "the number " + number;
  if (at == std::string::npos) return "not JSON: " + what + " is beyond the range of any number";
  return "not JSON: line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what +
         " is beyond the range of any number";
}

}  // namespace standin
