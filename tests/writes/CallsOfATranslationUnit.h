// One translation unit through clang's front end: the part of the call graph (CallGraph.h) that its code
// defines, for the functions of the source tree's library/, plugins/ and tests/ (each template once, with
// the calls of every instantiation the unit makes), and every file it read.
#pragma once

#include <string>
#include <vector>

#include "tests/writes/CallGraph.h"

namespace kivwrites {

struct TranslationUnit {
  std::string file;               // absolute
  std::string directory;          // where the compiler runs
  std::vector<std::string> args;  // the compiler's options: include paths, definitions, the language
};

struct TranslationUnitCalls {
  std::vector<Function> functions;
  std::vector<std::string> files;  // every file the unit read
  std::string error;               // the compiler's first error; empty when none
};

TranslationUnitCalls CallsOf(const TranslationUnit& unit, const std::string& sourceRoot,
                             const std::string& resourceDir);

}  // namespace kivwrites
