// A module of the test program with the dialog templates of tests/fixtures/rc/dialogs.rc, compiled by the
// build, for the tests of the stand-in's windows and of the host's dialog runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/standin_module.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/TestModules.h"

namespace standin::testing {

// Registers the test program as a module with these templates for the life of a test.
class DialogModule {
 public:
  DialogModule() {
    static const std::vector<uint8_t> resources = kivtest::CompiledResources("dialogs");
    static const KivStandinModuleInfo info{kKivStandinModuleAbi, nullptr, resources.data(), resources.size()};
    handle_ = standin::win::AttachProgramModule(info, u"/opt/kiv/standin_tests.exe");
    EXPECT_NE(handle_, nullptr);
  }
  ~DialogModule() { standin::win::UnregisterModule(handle_); }
  DialogModule(const DialogModule&) = delete;
  DialogModule& operator=(const DialogModule&) = delete;
  HINSTANCE Instance() const { return reinterpret_cast<HINSTANCE>(handle_); }

 private:
  HMODULE handle_;
};

}  // namespace standin::testing
