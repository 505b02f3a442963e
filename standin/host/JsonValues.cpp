#include "standin/host/JsonValues.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace standin {
namespace {

bool FindJsonPath(const Json& root, const Json* node, int depth, std::string* path) {
  if (&root == node) return true;
  if (depth == 0) return false;
  const std::size_t size = path->size();
  for (const Json::Member& member : root.Members()) {
    *path += (path->empty() ? "" : ".") + member.first;
    if (FindJsonPath(member.second, node, depth - 1, path)) return true;
    path->resize(size);
  }
  for (std::size_t i = 0; i < root.Items().size(); ++i) {
    *path += "[" + std::to_string(i) + "]";
    if (FindJsonPath(root[i], node, depth - 1, path)) return true;
    path->resize(size);
  }
  return false;
}

std::string LineAndColumn(const std::string& text, std::size_t end) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Why a text is not JSON, with where it stops being JSON: "line 3, column 7: ..." from the JSON library's
// parse error (its byte offset, and its explanation without its own prefix).
std::string NotJsonText(const std::string& text, std::size_t byte, const std::string& libraryMessage) {
  // The library counts the byte it stopped at from 1; at the end of the text, one past its last.
  const std::size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
  // "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing value -
  // ..."
  std::string why = libraryMessage;
  const std::size_t colon = why.find(": ", why.find("parse error"));
  if (colon != std::string::npos) why = why.substr(colon + 2);
  const std::string where = LineAndColumn(text, end);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    return "not JSON: the text is empty (" + where + ")";
  return "not JSON: " + where + ": " + why;
}

// Why a text is not JSON when it holds a number beyond any double (5e2909): the library names the number but
// not its place, so the place is that of the number's first appearance in the text.
std::string JsonNumberBeyondRange(const std::string& text, const std::string& libraryMessage) {
  // "[json.exception.out_of_range.406] number overflow parsing '5e2909'"
  const std::size_t open = libraryMessage.find('\'');
  const std::size_t close = libraryMessage.rfind('\'');
  std::string number;
  if (open != std::string::npos && close > open) number = libraryMessage.substr(open + 1, close - open - 1);
  const std::size_t at = number.empty() ? std::string::npos : text.find(number);
  if (number.size() > 40) number = number.substr(0, 37) + "...";
  const std::string what = number.empty() ? "a number" : "the number " + number;
  if (at == std::string::npos) return "not JSON: " + what + " is beyond the range of any number";
  return "not JSON: " + LineAndColumn(text, at) + ": " + what + " is beyond the range of any number";
}

// Why a text that ReadJson refused is not JSON. The reasons are those the files' readers have always given:
// nlohmann-json's, which reads JSON as ReadJson does (JsonText.h), and is asked only about a text refused.
std::string WhyNotJson(const std::string& text, const JsonFault& fault) {
  try {
    const nlohmann::json parsed = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return NotJsonText(text, e.byte, e.what());
  } catch (const nlohmann::json::out_of_range& e) {
    return JsonNumberBeyondRange(text, e.what());
  } catch (const nlohmann::json::exception&) {
  }
  return "not JSON: " + LineAndColumn(text, std::min(fault.at, text.size())) + ": " + fault.why;
}

}  // namespace

std::optional<int64_t> WholeNumberIn(const Json& value, int64_t low, int64_t high) {
  switch (value.kind()) {
    case Json::Kind::kUnsigned: {
      const uint64_t n = value.Unsigned();
      if (high < 0 || n > static_cast<uint64_t>(high) || (low > 0 && n < static_cast<uint64_t>(low)))
        return std::nullopt;
      return static_cast<int64_t>(n);
    }
    case Json::Kind::kInteger: {
      const int64_t n = value.Integer();
      if (n < low || n > high) return std::nullopt;
      return n;
    }
    case Json::Kind::kFloat: {
      const double d = value.Float();
      // Within +-2^62 before the conversion (NaN fails every comparison).
      if (!(d >= -4.6e18 && d <= 4.6e18) || std::trunc(d) != d) return std::nullopt;
      const auto n = static_cast<int64_t>(d);
      if (n < low || n > high) return std::nullopt;
      return n;
    }
    default:
      return std::nullopt;
  }
}

std::string WholeNumberRange(int64_t low, int64_t high) {
  return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

std::string ValueText(const Json& value) {
  if (value.IsObject()) return "an object {...}";
  if (value.IsList()) return "a list [...]";
  std::string text = value.Dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

std::string JsonPath(const Json& root, const Json* node, int depth) {
  std::string path;
  return FindJsonPath(root, node, depth, &path) ? path : std::string();
}

bool ParseJsonText(const std::string& text, Json* out, std::string* error) {
  JsonFault fault;
  if (ReadJson(text, out, &fault)) return true;
  if (error) *error = WhyNotJson(text, fault);
  return false;
}

}  // namespace standin
