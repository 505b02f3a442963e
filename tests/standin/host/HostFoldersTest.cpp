// The folders a host makes (for module copies, documents, settings) are gone when the process ends, also
// those of a host that never ends: a fuzz target's host lives as long as the modules it started, and each
// of its runs would otherwise leave a copy of every module behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "standin/host/Host.h"

namespace host_folders_test {

// A scratch temporary folder for the child process, given to it through TMPDIR.
class HostFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    if (tmp) formerTmp_ = tmp;
    hadTmp_ = tmp != nullptr;
    std::error_code error;
    scratch_ = std::filesystem::temp_directory_path(error) /
               ("host-folders-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(scratch_, error);
    std::filesystem::create_directories(scratch_, error);
    setenv("TMPDIR", scratch_.c_str(), 1);
  }
  void TearDown() override {
    if (hadTmp_)
      setenv("TMPDIR", formerTmp_.c_str(), 1);
    else
      unsetenv("TMPDIR");
    std::error_code error;
    std::filesystem::remove_all(scratch_, error);
  }
  bool ScratchIsEmpty() const {
    std::error_code error;
    return std::filesystem::is_empty(scratch_, error) && !error;
  }

  std::filesystem::path scratch_;

 private:
  std::string formerTmp_;
  bool hadTmp_ = false;
};

TEST_F(HostFolders, AHostThatNeverEndsLeavesNoFolderWhenItsProcessExits) {
  // The child is forked as the test stands (not started again), so it makes no scratch folder of its own.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        auto* host = new standin::Host;  // never deleted, as a fuzz target's host
        const std::filesystem::path folder = host->NewFolder();
        std::exit(std::filesystem::is_directory(folder) ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(ScratchIsEmpty());
}

TEST_F(HostFolders, AHostRemovesItsFoldersWhenItEnds) {
  {
    standin::Host host;
    EXPECT_TRUE(std::filesystem::is_directory(host.NewFolder()));
    EXPECT_FALSE(ScratchIsEmpty());
  }
  EXPECT_TRUE(ScratchIsEmpty());
}

}  // namespace host_folders_test
