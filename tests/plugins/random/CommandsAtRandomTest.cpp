// Commands at random over scores at random, through each plug-in's entry points as a user runs them: a
// table of seeds, each a sequence of commands on the same documents that must leave every document sound
// after each command, make nothing twice when a command is repeated, and be undone exactly as a whole
// (tests/support/CommandsAtRandom.h). The fuzz target of the same runner goes on from here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/CommandsAtRandom.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace commands_at_random_test {

// Seeds whose runs find faults not mended yet (none now); each joins the table when its fault is mended.
constexpr std::array<uint32_t, 0> kFindsFaults{};

TEST(CommandsAtRandom, ATableOfSeedsLeavesSoundDocumentsThatUndoExactly) {
  standin::Host host;
  CommandsAtRandom runner(host, [](const std::string& name) { return BuiltModule(name); });
  int skipped = 0;
  for (uint32_t seed = 1; seed <= 96; ++seed) {
    if (std::find(kFindsFaults.begin(), kFindsFaults.end(), seed) != kFindsFaults.end()) {
      ++skipped;
      continue;
    }
    const std::vector<uint8_t> bytes = SeedBytes(seed);
    Choices choices(bytes.data(), bytes.size());
    std::string what;
    const std::vector<std::string> faults = runner.Run(choices, &what);
    std::string joined;
    for (const std::string& fault : faults) joined += fault + "\n";
    EXPECT_EQ(joined, "") << "seed " << seed << ": " << what << "\n"
                          << runner.Actions() << runner.ScoreBefore();
  }
  EXPECT_EQ(runner.Inputs() + skipped, 96);
  EXPECT_GT(runner.Commands(), 2 * runner.Inputs()) << "sequences of commands";
}

// The inputs kept beside the fuzz target (each a run it once found a fault in, or a seed of its own) hold in
// this build too.
TEST(CommandsAtRandom, TheFuzzTargetsKeptInputsHold) {
  standin::Host host;
  CommandsAtRandom runner(host, [](const std::string& name) { return BuiltModule(name); });
  const std::filesystem::path kept =
      std::filesystem::path(KIV_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "fuzz_commands_at_random";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kept)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());  // one order, so that a run is made again alike
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Choices choices(bytes.data(), bytes.size());
    std::string what;
    std::string joined;
    for (const std::string& fault : runner.Run(choices, &what)) joined += fault + "\n";
    EXPECT_EQ(joined, "") << file.filename() << ": " << what << "\n"
                          << runner.Actions() << runner.ScoreBefore();
  }
  EXPECT_FALSE(files.empty());
}

}  // namespace commands_at_random_test
}  // namespace kivtest
