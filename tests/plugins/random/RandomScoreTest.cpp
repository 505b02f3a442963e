// The scores at random that the commands at random run on are sound: the integrity check passes on each, and
// the same bytes make the same score.
#include <gtest/gtest.h>

#include "standin/host/IntegrityCheck.h"
#include "standin/host/JsonDocument.h"
#include "tests/support/RandomScore.h"

namespace kivtest {
namespace random_score_test {

TEST(RandomScore, EveryScoreOfATableOfSeedsPassesTheIntegrityCheck) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    standin::Host host;
    const std::vector<uint8_t> bytes = SeedBytes(seed);
    Choices choices(bytes.data(), bytes.size());
    standin::Document& document = BuildRandomScore(host, choices, seed % 3 == 0);
    for (const auto& open : host.Documents())
      EXPECT_EQ(standin::CheckIntegrity(*open), std::vector<std::string>{}) << "seed " << seed << "\n"
                                                                            << standin::DocumentText(*open);
    EXPECT_EQ(host.CurrentDocumentId(), document.Id());
    if (HasFailure()) return;
  }
}

TEST(RandomScore, TheSameBytesMakeTheSameScoreAndShortBytesAWholeOne) {
  const std::vector<uint8_t> bytes = SeedBytes(7);
  Choices once(bytes.data(), bytes.size()), again(bytes.data(), bytes.size()), none(nullptr, 0);
  std::string first;
  {
    standin::Host host;
    first = standin::DocumentText(BuildRandomScore(host, once));
    EXPECT_NE(first.find("~"), std::string::npos) << "ties";
    EXPECT_NE(first.find("^"), std::string::npos) << "second voices";
  }
  standin::Host host;
  EXPECT_EQ(standin::DocumentText(BuildRandomScore(host, again)), first);
  EXPECT_EQ(standin::CheckIntegrity(BuildRandomScore(host, none)), std::vector<std::string>{});
}

}  // namespace random_score_test
}  // namespace kivtest
