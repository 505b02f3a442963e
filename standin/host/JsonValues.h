// What the readers of JSON files a user writes (documents, registry files) take from a value, checked before
// it is converted, and where in the file a value or a fault of the text is, for their messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "standin/host/JsonText.h"

namespace standin {

// The whole number a value holds when it lies in [low, high]; none for anything else: no number, a
// fraction (2.0 is the whole number 2), or a number out of the range, however large (it is compared before it
// is converted, so 1e300 and 4294967297 are refused where 32 bits go rather than converted or wrapped).
std::optional<int64_t> WholeNumberIn(const Json& value, int64_t low, int64_t high);

// "a whole number from 1 to 32767".
std::string WholeNumberRange(int64_t low, int64_t high);

// A value as a message shows it: its JSON text, shortened when long ("1e+300", "\"one\"", "{...}").
std::string ValueText(const Json& value);

// The place of `node` within `root`, as a path of members and list places ("staves[2].time"); empty for the
// root itself and for a node not within it. The search goes no deeper than `depth` levels (a file may nest
// lists far deeper than a stack may).
std::string JsonPath(const Json& root, const Json* node, int depth = 32);

// `text` read as JSON into `out`; false with why it is not JSON, and where, in `error`: "line 3, column 7:
// ..." for a fault of the syntax, and the place of a number too large for a double.
bool ParseJsonText(const std::string& text, Json* out, std::string* error);

}  // namespace standin
