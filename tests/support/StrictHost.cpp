#include "tests/support/StrictHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "standin/host/Host.h"
#include "standin/host/IntegrityCheck.h"

namespace kivtest {
namespace {

// Why the running test's documents need not be sound; empty while they must be.
std::string& UnsoundWhy() {
  static std::string why;
  return why;
}

class ForgetUnsoundDocuments : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { UnsoundWhy().clear(); }
};

}  // namespace

void LeavesUnsoundDocuments(const char* why) { UnsoundWhy() = why && *why ? why : "(no reason given)"; }

void ExpectsSoundDocuments() { UnsoundWhy().clear(); }

void InstallStrictHostChecks() {
  testing::UnitTest::GetInstance()->listeners().Append(new ForgetUnsoundDocuments);
  // Every document still open when a host ends must also pass the integrity check, unless
  // KIV_INTEGRITY_CHECK=0 turns that off for a run.
  const char* integrity = std::getenv("KIV_INTEGRITY_CHECK");
  const bool checkDocuments = !(integrity && std::strcmp(integrity, "0") == 0);
  standin::Host::SetEndCheck([checkDocuments](standin::Host& host) {
    for (const std::string& violation : host.Violations()) ADD_FAILURE() << "host violation: " << violation;
    EXPECT_EQ(host.Loaded().Count(), 0u) << "frames handed out and never freed";
    EXPECT_EQ(host.Loaded().ListCount(), 0u) << "metrics lists handed out and never taken back";
    EXPECT_EQ(host.TheUser().UnplayedDialogScripts(), 0u) << "a scripted dialog was never shown";
    if (!checkDocuments || !UnsoundWhy().empty()) return;
    for (const std::string& twice : host.DefinitionsMadeTwice()) ADD_FAILURE() << "a definition made twice: " << twice;
    for (const auto& document : host.Documents())
      for (const std::string& violation : standin::CheckIntegrity(*document))
        ADD_FAILURE() << "document " << document->Id() << " unsound: " << violation;
  });
}

}  // namespace kivtest
