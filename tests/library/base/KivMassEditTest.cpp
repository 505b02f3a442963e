// The progress of a document walk: how often the host's progress display is moved on, and the user's cancel.
#include <gtest/gtest.h>

#include <vector>

#include "library/base/KivFx.h"
#include "library/base/KivHostBinding.h"
#include "library/base/KivMassEdit.h"
#include "standin/host/Host.h"

namespace {

class KivMassEditTest : public testing::Test {
 protected:
  void SetUp() override {
    host.Intercept<FX_StartMassEdit_t>("FX_StartMassEdit",
                                       [this](EREGION*, uint32_t, uint32_t) { return handle; });
    host.Intercept<FX_MassEditProgress_t>(
        "FX_MassEditProgress",
        [this](FXMassEditHandle h, uint16_t position, uint16_t, uint16_t, int16_t, uint32_t) {
          EXPECT_EQ(h, handle);
          positions.push_back(position);
          return static_cast<uint16_t>(positions.size() == cancelAt ? 0 : 1);
        });
    host.Intercept<FX_EndMassEdit_t>(
        "FX_EndMassEdit", [this](FXMassEditHandle, uint16_t stopped, uint32_t) { ends.push_back(stopped); });
    KivHostBinding::Forget();
  }

  // Steps one at a time until the walk is told to stop or `steps` are done; answers the steps taken.
  static int Walk(KivMassEdit& edit, int steps) {
    for (int i = 1; i <= steps; ++i)
      if (!edit.Progress(1, 0, 1, -1)) return i;
    return steps;
  }

  standin::Host host;
  EREGION region{0, 1, 1, 0, 0, 1, 1, 0x7FFFFFFF};
  FXMassEditHandle handle = 7;
  std::size_t cancelAt = 0;
  std::vector<uint16_t> positions;
  std::vector<uint16_t> ends;
};

TEST_F(KivMassEditTest, TheDisplayMovesOnEveryThresholdSteps) {
  {
    KivMassEdit edit(&region);
    edit.SetWork(6000);
    EXPECT_EQ(edit.Threshold(), 31u);
    EXPECT_EQ(Walk(edit, 55), 55);
    EXPECT_EQ(edit.Progress(10, 0, 1, -1), 1);
  }
  EXPECT_EQ(positions, (std::vector<uint16_t>{31, 34})) << "a step of 10 passes the threshold at 34";
  EXPECT_EQ(ends, std::vector<uint16_t>{0});
}

TEST_F(KivMassEditTest, AThresholdBeyondSixteenBitsIsStillReached) {
  KivMassEdit edit(&region);
  edit.SetWork(600 * 20000);
  ASSERT_EQ(edit.Threshold(), 40011u);
  Walk(edit, 40011);
  EXPECT_EQ(positions, std::vector<uint16_t>{40011});
}

TEST_F(KivMassEditTest, TheUsersCancelStopsTheWalk) {
  cancelAt = 2;
  {
    KivMassEdit edit(&region);
    edit.SetWork(0);
    EXPECT_EQ(Walk(edit, 100), 22) << "the second call of the host is cancelled";
    EXPECT_EQ(edit.Cancelled(), 1);
    EXPECT_EQ(edit.Progress(1, 0, 1, -1), 0);
    edit.End(1);
  }
  EXPECT_EQ(ends, std::vector<uint16_t>{1}) << "ended once, stopped";
}

TEST_F(KivMassEditTest, AHiddenDisplayOrNoMassEditIsNeverMovedOn) {
  {
    KivMassEdit hidden(&region);
    hidden.SetShowProgress(0);
    Walk(hidden, 50);
  }
  handle = 0;
  {
    KivMassEdit none(&region);
    Walk(none, 50);
  }
  EXPECT_TRUE(positions.empty());
  EXPECT_EQ(ends, std::vector<uint16_t>{0}) << "no mass edit, nothing to end";
}

}  // namespace
