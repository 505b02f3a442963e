// The strict test world: what a host noticed and the test did not take fails the test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "standin/host/FxFunctions.h"
#include "standin/host/Host.h"
#include "standin/host/ScoreBuilder.h"

namespace strict_host_test {

// Checks that a host reports what is left over when it is destroyed: a violation nobody took, a
// frame still held, a dialog script still waiting. Each failing host lives inside the
// EXPECT_NONFATAL_FAILURE block, so its end falls where the macro catches the failure; the macro
// wants exactly one, containing the given text.
TEST(StrictHost, AViolationTheTestDidNotTakeFailsIt) {
  EXPECT_NONFATAL_FAILURE(
      {
        standin::Host host;
        host.Violation("an unmatched edit end");
      },
      "host violation: an unmatched edit end");
  // This host lives outside the macro, so a violation still held at its end would fail this test.
  standin::Host host;
  host.Violation("a fault the test provoked");
  EXPECT_EQ(host.TakeViolations(), std::vector<std::string>{"a fault the test provoked"}) << "taken: no failure";
}

TEST(StrictHost, AFrameNeverFreedFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        standin::Host host;
        standin::Score().Staves(1).Measures(1).Music(1, 1, "1").Build(host);
        EXPECT_NE(FX_LoadTGF(0, 1, 1, 0, 1, 0x1B400000), nullptr);
      },
      "frames handed out and never freed");
}

TEST(StrictHost, ADialogScriptNeverPlayedFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        standin::Host host;
        host.TheUser().OnDialog(20001, [](standin::DialogUser&) {});
      },
      "a scripted dialog was never shown");
}

}  // namespace
