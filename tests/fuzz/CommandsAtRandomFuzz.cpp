// Commands at random over scores at random (tests/support/CommandsAtRandom.h): each input picks a score, a
// selection, one of the sixteen plug-ins (the fuzz build's modules, started in one host for the whole run as
// the host starts them), one of its commands and what the user does in its windows; a run that leaves a
// document unsound, can't be undone exactly, makes something twice when repeated, or breaks the host's
// rules ends the program with what was found.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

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
  static kivtest::CommandsAtRandom* runner = new kivtest::CommandsAtRandom(*host, BuiltModule);
  return *runner;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivtest::Choices choices(data, size);
  std::string what;
  const std::vector<std::string> faults = Runner().Run(choices, &what);
  if (faults.empty()) return 0;
  std::fprintf(stderr, "commands at random: %s\n", what.c_str());
  for (const std::string& fault : faults) std::fprintf(stderr, "  %s\n", fault.c_str());
  std::fprintf(stderr, "what the user did in its windows:\n%s", Runner().Actions().c_str());
  std::fprintf(stderr, "the score before the command:\n%s\n", Runner().ScoreBefore().c_str());
  std::abort();
}
