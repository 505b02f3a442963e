// What the readers of JSON files a user writes (documents, registry files) take from a value, checked before
// it is converted, and where in the file a value or a fault of the text is, for their messages.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace standin {

// The whole number a value holds when it lies in [low, high]; none for anything else: no number, a
// fraction (2.0 is the whole number 2), or a number out of the range, however large (it is compared before it
// is converted, so 1e300 and 4294967297 are refused where 32 bits go rather than converted or wrapped).
template <typename Json>
std::optional<int64_t> WholeNumberIn(const Json& value, int64_t low, int64_t high) {
  if (value.is_number_unsigned()) {
    const uint64_t n = value.template get<uint64_t>();
    if (high < 0 || n > static_cast<uint64_t>(high) || (low > 0 && n < static_cast<uint64_t>(low)))
      return std::nullopt;
    return static_cast<int64_t>(n);
  }
  if (value.is_number_integer()) {
    const int64_t n = value.template get<int64_t>();
    if (n < low || n > high) return std::nullopt;
    return n;
  }
  if (value.is_number_float()) {
    const double d = value.template get<double>();
    // Within +-2^62 before the conversion (NaN fails every comparison).
    if (!(d >= -4.6e18 && d <= 4.6e18) || std::trunc(d) != d) return std::nullopt;
    const int64_t n = static_cast<int64_t>(d);
    if (n < low || n > high) return std::nullopt;
    return n;
  }
  return std::nullopt;
}

// "a whole number from 1 to 32767".
std::string WholeNumberRange(int64_t low, int64_t high);

// A value as a message shows it: its JSON text, shortened when long ("1e+300", "\"one\"", "{...}").
template <typename Json>
std::string ValueText(const Json& value) {
  if (value.is_object()) return "an object {...}";
  if (value.is_array()) return "a list [...]";
  std::string text = value.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// The place of `node` within `root`, as a path of members and list places ("staves[2].time"); empty for the
// root itself and for a node not within it. The search goes no deeper than `depth` levels (a file may nest
// lists far deeper than a stack may).
template <typename Json>
bool FindJsonPath(const Json& root, const Json* node, int depth, std::string* path) {
  if (&root == node) return true;
  if (depth == 0) return false;
  const std::size_t size = path->size();
  if (root.is_object()) {
    for (auto it = root.begin(); it != root.end(); ++it) {
      *path += (path->empty() ? "" : ".") + it.key();
      if (FindJsonPath(*it, node, depth - 1, path)) return true;
      path->resize(size);
    }
  } else if (root.is_array()) {
    for (std::size_t i = 0; i < root.size(); ++i) {
      *path += "[" + std::to_string(i) + "]";
      if (FindJsonPath(root[i], node, depth - 1, path)) return true;
      path->resize(size);
    }
  }
  return false;
}
template <typename Json>
std::string JsonPath(const Json& root, const Json* node, int depth = 32) {
  std::string path;
  return FindJsonPath(root, node, depth, &path) ? path : std::string();
}

// Why a text is not JSON, with where it stops being JSON: "line 3, column 7: ..." from the JSON library's
// parse error (its byte offset, and its explanation without its own prefix).
std::string NotJsonText(const std::string& text, std::size_t byte, const std::string& libraryMessage);

// Why a text is not JSON when it holds a number beyond any double (5e2909): the library names the number but
// not its place, so the place is that of the number's first appearance in the text.
std::string JsonNumberBeyondRange(const std::string& text, const std::string& libraryMessage);

// `text` read as JSON into `out`; false with why it is not JSON, and where, in `error`. Nothing the library
// throws for a text gets past it: a fault of the syntax and a number too large for a double are both refused.
template <typename Json>
bool ParseJsonText(const std::string& text, Json* out, std::string* error) {
  try {
    *out = Json::parse(text);
    return true;
  } catch (const typename Json::parse_error& e) {
    if (error) *error = NotJsonText(text, e.byte, e.what());
  } catch (const typename Json::out_of_range& e) {
    if (error) *error = JsonNumberBeyondRange(text, e.what());
  }
  return false;
}

}  // namespace standin
