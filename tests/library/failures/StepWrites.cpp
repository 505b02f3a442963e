/*
 * Finds which listed functions stood on the call stack when the host was told to write. StepsByRun
 * reads the list into steps by run, and the constructor turns each step into address ranges sorted
 * by start. Between Watch and Stop, a host call that IsHostWrite knows makes Look compare the
 * stack's addresses with those ranges and mark the steps they fall in. Unseen then gives the steps
 * left unmarked.
 */
#include "tests/library/failures/StepWrites.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace kivtest::failures {

std::map<std::string, std::vector<Step>> StepsByRun(const std::string& path) {
  std::map<std::string, std::vector<Step>> steps;
  std::ifstream in(path);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    // The function runs to the first blank outside its parameters.
    std::size_t end = 0;
    for (int depth = 0; end < line.size() && (depth > 0 || line[end] != ' '); ++end)
      depth += line[end] == '(' ? 1 : line[end] == ')' ? -1 : 0;
    const std::size_t held = line.find("step of ", end);
    // Only blanks may stand between the function and its mark, so a line with another word before
    // "step of " is passed over.
    if (held == std::string::npos || line.find_first_not_of(' ', end) != held) continue;
    std::string run = line.substr(held + 8);
    run.erase(run.find_last_not_of(" \t\r") + 1);
    steps[run].push_back({line.substr(0, end), number});
  }
  return steps;
}

bool IsHostWrite(const char* function) {
  for (const char* write :
       {"FX_SaveEData", "FX_CreateEData", "FX_DeleteEData", "FX_SaveTGF", "FX_DeleteEXENTRY",
        "FX_InsertEXENTRY", "FX_InsertMeasures", "FX_DeleteMeasures", "FX_ReduceEntries", "FX_RebeamRegion"})
    if (std::strcmp(function, write) == 0) return true;
  return false;
}

// Members are initialised in the order they are declared, so steps_ already holds the list when
// seen_ and left_ take its size.
StepWrites::StepWrites(std::vector<Step> steps)
    : steps_(std::move(steps)), seen_(steps_.size(), false), left_(steps_.size()) {
  for (std::size_t i = 0; i < steps_.size(); ++i)
    for (const auto& [begin, end] : FunctionRanges(ListedName(steps_[i].function)))
      ranges_.push_back({begin, end, i});
  std::sort(ranges_.begin(), ranges_.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
}

void StepWrites::Watch(standin::Host& host) {
  if (left_ == 0) return;
  // The callback holds this object's address, so Stop has to be called before the object goes.
  host.WatchCalls([this](const char* function) {
    if (left_ != 0 && IsHostWrite(function)) Look();
  });
}

void StepWrites::Stop(standin::Host& host) {
  host.WatchCalls(nullptr);
}

void StepWrites::Look() {
  for (const uintptr_t address : StackAddresses()) {
    auto at = std::upper_bound(ranges_.begin(), ranges_.end(), address,
                               [](uintptr_t a, const Range& range) { return a < range.begin; });
    // The ranges may overlap (a symbol and its alias): each that holds the address counts.
    while (at != ranges_.begin()) {
      --at;
      // A step can have several ranges; testing seen_ first lets it lower left_ only once, so zero
      // means every step was seen.
      if (address < at->end && !seen_[at->step]) {
        seen_[at->step] = true;
        --left_;
      }
      if (at->begin + (1u << 20) < address) break;  // no function is a megabyte long
    }
  }
}

std::vector<Step> StepWrites::Unseen() const {
  std::vector<Step> unseen;
  for (std::size_t i = 0; i < steps_.size(); ++i)
    if (!seen_[i]) unseen.push_back(steps_[i]);
  return unseen;
}

bool StepWrites::Found(const Step& step) const {
  for (const Range& range : ranges_)
    if (steps_[range.step].function == step.function) return true;
  return false;
}

}  // namespace kivtest::failures
