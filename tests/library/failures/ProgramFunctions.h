// The functions of the running test program, from its own symbol table: where in memory each one named so
// lies, so that a test can tell which of them stand on the stack (the return addresses of a backtrace).
// A name is a function's qualified name without its return type, template arguments and parameters
// ("KivRecordUndo::AsOne"), with the number of its parameters to tell overloads apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kivtest::failures {

struct FunctionName {
  std::string name;     // KivStaffSystem::CopySystemLayout
  int parameters = -1;  // -1: any number (a name given without its parameters)
};

// A function's name as a list of writing operations gives it: "Class::Method", or with its parameters,
// "Class::Method(uint16_t, KivRecordUndo &)".
FunctionName ListedName(const std::string& text);
// The same of a demangled symbol: "unsigned short KivRecordUndo::AsOne<...>(KivEnigmaData&, ...)"; the name
// empty when the text names no function that way (a lambda's call operator keeps its own, longer name).
FunctionName DemangledName(const std::string& text);

// The address ranges of the program's functions whose names match, each [begin, end).
std::vector<std::pair<uintptr_t, uintptr_t>> FunctionRanges(const FunctionName& wanted);

// The return addresses on the caller's stack, innermost first.
std::vector<uintptr_t> StackAddresses();

}  // namespace kivtest::failures
