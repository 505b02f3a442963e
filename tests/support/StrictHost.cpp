#include "tests/support/StrictHost.h"

#include <gtest/gtest.h>

#include "standin/host/Host.h"

namespace kivtest {

void InstallStrictHostChecks() {
  standin::Host::SetEndCheck([](standin::Host& host) {
    for (const std::string& violation : host.Violations()) ADD_FAILURE() << "host violation: " << violation;
    EXPECT_EQ(host.Loaded().Count(), 0u) << "frames handed out and never freed";
    EXPECT_EQ(host.Loaded().ListCount(), 0u) << "metrics lists handed out and never taken back";
    EXPECT_EQ(host.TheUser().UnplayedDialogScripts(), 0u) << "a scripted dialog was never shown";
  });
}

}  // namespace kivtest
