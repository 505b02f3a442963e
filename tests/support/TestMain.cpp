// The main of the stand-in's and the plug-ins' test programs: GoogleTest in the strict test world.
#include <gtest/gtest.h>

#include "tests/support/StrictHost.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  kivtest::InstallStrictHostChecks();
  return RUN_ALL_TESTS();
}
