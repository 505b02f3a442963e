// The main of the test programs that run the library in one process with the stand-in host. The test
// program is itself a module, as a plug-in is: it has the library's entry points and resources, and the
// stand-in's Win32 knows it under the name KIV_PROGRAM_MODULE (library_tests, keepsake_tests).
#include <gtest/gtest.h>

#include <cstdio>

#include "library/base/KivHostBinding.h"
#include "platform/standin_module.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/StrictHost.h"

extern "C" const KivStandinModuleInfo KivStandinModule;

namespace {

// The library's bindings remember their lookups for the life of the module, as in a plug-in; every test
// starts as a freshly loaded module would, so that it sees its own host.
class FreshBindings : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { KivHostBinding::Forget(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!standin::win::AttachProgramModule(KivStandinModule, u"/opt/kiv/" KIV_PROGRAM_MODULE ".fxt")) {
    std::fprintf(stderr, "%s: the test program's resources could not be read\n", KIV_PROGRAM_MODULE);
    return 1;
  }
  testing::UnitTest::GetInstance()->listeners().Append(new FreshBindings);
  kivtest::InstallStrictHostChecks();
  return RUN_ALL_TESTS();
}
