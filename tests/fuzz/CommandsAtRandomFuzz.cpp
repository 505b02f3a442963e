// Commands at random over scores at random (tests/support/CommandsAtRandom.h): each input picks a score, a
// selection, one of the sixteen plug-ins (the fuzz build's modules, started in one host for the whole run as
// the host starts them), one of its commands and what the user does in its windows; a run that leaves a
// document unsound, can't be undone exactly, makes something twice when repeated, or breaks the host's
// rules ends the program with what was found.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "tests/support/CommandsAtRandom.h"

namespace {

std::filesystem::path BuiltModule(const std::string& name) {
  std::ifstream list(std::filesystem::path(KIV_BUILD_DIR) / "kiv-modules.txt");
  for (std::string listed, path, kind; list >> listed >> path >> kind;)
    if (listed == name) return std::filesystem::path(KIV_BUILD_DIR) / path;
  return {};
}

kivtest::CommandsAtRandom& Runner() {
  static standin::Host* host = new standin::Host;  // lives as long as the modules it started
  static kivtest::CommandsAtRandom* runner = [] {
    // What ran, when the program ends: the commands an input ran on average tell a run's speed.
    std::atexit([] {
      std::fprintf(stderr, "commands at random: %d inputs, %d commands, %d documents\n", Runner().Inputs(),
                   Runner().Commands(), Runner().Documents());
    });
    return new kivtest::CommandsAtRandom(*host, BuiltModule);
  }();
  return *runner;
}

}  // namespace

// The entropic schedule weighs each input's features after every run: with the tens of thousands of
// features a run of the plug-ins reaches, that doubled the cost of an input. The search for leaks runs an
// input that reached something new once more, counting its allocations, and scans the heap when they
// don't match: two thirds of an input's cost. Both are off unless the command line asks for them (a later
// -entropic=1 or -detect_leaks=1 wins); the plug-in tests, under the same sanitizers, find leaks at their
// end. An input's length is let grow at once to the largest (-len_control=0): a step of the runner takes
// tens of bytes (score, selection, command, what the user does in its windows), and libFuzzer's default
// lets an input grow a few bytes at a time, so that from an empty corpus inputs were still 25 bytes long
// after twenty minutes and reached hardly a command.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> arguments;
  static char off[] = "-entropic=0";
  static char noLeaks[] = "-detect_leaks=0";
  static char fullLength[] = "-len_control=0";
  arguments.assign(*argv, *argv + *argc);
  arguments.insert(arguments.begin() + (arguments.empty() ? 0 : 1), fullLength);
  arguments.insert(arguments.begin() + (arguments.empty() ? 0 : 1), noLeaks);
  arguments.insert(arguments.begin() + (arguments.empty() ? 0 : 1), off);
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivtest::Choices choices(data, size);
  std::string what;
  const std::vector<std::string> faults = Runner().Run(choices, &what);
  // KIV_RUNNER_STEPS=1: every input's steps and what the user did in its windows, found or not (a finding
  // that needs the process's earlier inputs replays them in one process: the steps show where it parts).
  static const bool steps = std::getenv("KIV_RUNNER_STEPS") != nullptr;
  if (steps)
    std::fprintf(stderr, "input %d:\n%s\n%s", Runner().Inputs(), what.c_str(), Runner().Actions().c_str());
  if (faults.empty()) return 0;
  std::fprintf(stderr, "commands at random (input %d): %s\n", Runner().Inputs(), what.c_str());
  for (const std::string& fault : faults) std::fprintf(stderr, "  %s\n", fault.c_str());
  std::fprintf(stderr, "what the user did in its windows:\n%s", Runner().Actions().c_str());
  std::fprintf(stderr, "the documents before the first step:\n%s\n", Runner().ScoreBefore().c_str());
  // KIV_RUNNER_GO_ON=1: every finding reported and the run goes on (to sort a run's findings at once).
  // Each such input is kept as finding-<n> in the current folder.
  static const bool goOn = std::getenv("KIV_RUNNER_GO_ON") != nullptr;
  if (!goOn) std::abort();
  static int found = 0;
  std::ofstream("finding-" + std::to_string(++found), std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::fprintf(stderr, "kept as finding-%d\n", found);
  return 0;
}
