// A scan of the library's sources for the public operations that write several records: a public member
// function of a library class whose definition holds two or more write calls, or one and a loop. A write
// call is a host call that saves, creates or deletes a record, a frame, entries or measures, or a call of a
// member whose name says it writes (Commit..., Save..., Delete..., Create..., Insert...). A scan of text, not
// of meaning: it errs towards listing too much, and the guard's exceptions say why each extra is none.
#pragma once

#include <set>
#include <string>

namespace kivtest::failures {

struct WritingOperation {
  std::string className;
  std::string method;
  std::string file;  // relative to library/
  int writes = 0;
  bool inLoop = false;

  std::string Name() const { return className + "_" + method; }
  bool operator<(const WritingOperation& other) const { return Name() < other.Name(); }
};

// Every writing operation of the library under `libraryDir`.
std::set<WritingOperation> ScanWritingOperations(const std::string& libraryDir);

}  // namespace kivtest::failures
