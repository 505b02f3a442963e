// What holds a writing operation that has no failure run of its own, checked where it runs: a function listed
// in WithoutARun.txt as a step of a run ("<function>  step of <run>") is failed write by write only where
// the run's documents make its writes. The guard (tests/writes/) sees that the run's operation can reach the
// step; the run itself must show that it does: while the run's operation runs, the host's writes are watched,
// and each step must stand on the stack at one of them, in the run without a failure or in one with a failure
// (a step that writes only when it takes back what went before: KivRecordUndo::Undo).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "tests/library/failures/ProgramFunctions.h"

namespace kivtest::failures {

struct Step {
  std::string function;  // as listed: "KivStaffSystem::SetMeasureCount"
  int line = 0;
};

// The steps of each run, from a list of writing operations without a run of their own (WithoutARun.txt).
std::map<std::string, std::vector<Step>> StepsByRun(const std::string& path);

// The host functions that write: a record saved, created or deleted, a frame saved, entries or measures
// inserted or deleted, a region rebeamed.
bool IsHostWrite(const char* function);

// The writes of a host watched for the steps of one run: which of them stood on the stack at a write.
class StepWrites {
 public:
  explicit StepWrites(std::vector<Step> steps);
  // Watches the host's writes from now on, until Stop; once every step was seen a write costs nothing more.
  void Watch(standin::Host& host);
  static void Stop(standin::Host& host);
  // The steps that no write watched had on the stack.
  std::vector<Step> Unseen() const;
  // Whether the program holds a function of the step's name (and number of parameters) at all.
  bool Found(const Step& step) const;

 private:
  void Look();

  std::vector<Step> steps_;
  std::vector<bool> seen_;
  std::size_t left_ = 0;
  // Where each step's code lies (its overloads of the listed number of parameters, each instantiation of a
  // template), by address, with the step's index.
  struct Range {
    uintptr_t begin;
    uintptr_t end;
    std::size_t step;
  };
  std::vector<Range> ranges_;
};

}  // namespace kivtest::failures
