// The progress of a document walk: how often the host's progress display is moved on, and the user's cancel.
#include <gtest/gtest.h>

#include <vector>

#include "library/base/KivFx.h"
#include "library/base/KivHostBinding.h"
#include "library/base/KivMassEdit.h"
#include "standin/host/Host.h"

namespace kiv_mass_edit_test {

class KivMassEditTest : public testing::Test {
 protected:
  void SetUp() override { KivHostBinding::Forget(); }

  // Steps one at a time until the walk is told to stop or `steps` are done; answers the steps taken.
  static int Walk(KivMassEdit& edit, int steps) {
    for (int i = 1; i <= steps; ++i)
      if (!edit.Progress(1, 0, 1, -1)) return i;
    return steps;
  }
  // Where the host's progress display was moved to, over all mass edits.
  std::vector<uint16_t> Positions() {
    std::vector<uint16_t> positions;
    for (const standin::ProgressCall& call : host.MassEditLog().Calls()) positions.push_back(call.position);
    return positions;
  }
  // What each mass edit was ended with (its stopped flag); 99 for one that was never ended.
  std::vector<uint16_t> Ends() {
    std::vector<uint16_t> ends;
    for (const standin::MassEdit& edit : host.MassEditLog().Edits()) ends.push_back(edit.ended ? edit.stopped : 99);
    return ends;
  }

  standin::Host host;
  standin::Document& doc = host.NewDocument();
  EREGION region{0, 1, 1, 0, 0, 1, 1, 0x7FFFFFFF};
};

TEST_F(KivMassEditTest, TheDisplayMovesOnEveryThresholdSteps) {
  {
    KivMassEdit edit(&region);
    edit.SetWork(6000);
    EXPECT_EQ(edit.Threshold(), 31u);
    EXPECT_EQ(Walk(edit, 55), 55);
    EXPECT_EQ(edit.Progress(10, 0, 1, -1), 1);
  }
  EXPECT_EQ(Positions(), (std::vector<uint16_t>{31, 34})) << "a step of 10 passes the threshold at 34";
  EXPECT_EQ(Ends(), std::vector<uint16_t>{0});
}

TEST_F(KivMassEditTest, TheRegionsCellsSizeTheSteps) {
  const int64_t layers = FX_GetMaxLayers();
  ASSERT_EQ(layers, 4);
  const struct {
    EREGION record;
    uint64_t threshold;
  } cases[] = {
      {{0, 1, 1, 0, 0, 2, 3, 0x7FFFFFFF}, 11},     // 24 cells
      {{0, 1, 1, 0, 0, 10, 100, 0x7FFFFFFF}, 23},  // 4000 cells: 11 + 2 x 6
      {{0, 10, 1, 0, 0, 1, 100, 0x7FFFFFFF}, 23},  // the slots the other way round
      {{0, 1, 1, 0, 0, 10, 14, 0x7FFFFFFF}, 11},   // 560 cells
      {{0, 1, 1, 0, 0, 10, 15, 0x7FFFFFFF}, 13},   // 600 cells
  };
  for (const auto& c : cases) {
    EREGION record = c.record;
    KivMassEdit edit(&record);
    EXPECT_EQ(edit.Threshold(), c.threshold) << record.endSlot << "/" << record.endMeas;
    EXPECT_EQ(KivMassEdit::OpenCount(), 1);
  }
  KivMassEdit none(nullptr);
  EXPECT_EQ(none.Threshold(), 11u) << "without a region";
  none.End(0);
  EXPECT_EQ(KivMassEdit::OpenCount(), 0);
}

TEST_F(KivMassEditTest, TheThresholdOfARegionsCellsOrOfStepsGiven) {
  const struct {
    EREGION region;
    uint64_t steps;
    uint64_t threshold;
  } cases[] = {
      {{0, 1, 1, 0, 0, 3, 4, 0x7FFFFFFF}, 0, 11},    // 4 measures x 3 staves x 4 layers: 48 cells
      {{0, 1, 1, 0, 0, 5, 60, 0x7FFFFFFF}, 0, 15},   // 1200 cells
      {{0, 2, 5, 0, 0, 1, 4, 0x7FFFFFFF}, 0, 11},    // no slot: nothing to walk
  };
  for (const auto& c : cases) {
    EREGION region = c.region;
    KivMassEdit edit(&region, c.steps);
    EXPECT_EQ(edit.Threshold(), c.threshold) << region.endSlot << " x " << region.endMeas;
  }
  KivMassEdit none(nullptr, 1200);
  EXPECT_EQ(none.Threshold(), 15u) << "the steps given without a region";
}

TEST_F(KivMassEditTest, AThresholdBeyondSixteenBitsIsStillReached) {
  KivMassEdit edit(&region);
  edit.SetWork(600 * 20000);
  ASSERT_EQ(edit.Threshold(), 40011u);
  Walk(edit, 40011);
  EXPECT_EQ(Positions(), std::vector<uint16_t>{40011});
}

TEST_F(KivMassEditTest, TheUsersCancelStopsTheWalk) {
  host.MassEditLog().CancelAt(2);
  {
    KivMassEdit edit(&region);
    edit.SetWork(0);
    EXPECT_EQ(Walk(edit, 100), 22) << "the second call of the host is cancelled";
    EXPECT_EQ(edit.Cancelled(), 1);
    EXPECT_EQ(edit.Progress(1, 0, 1, -1), 0);
    edit.End(1);
  }
  EXPECT_EQ(Ends(), std::vector<uint16_t>{1}) << "ended once, stopped";
}

TEST_F(KivMassEditTest, AHiddenDisplayOrNoMassEditIsNeverMovedOn) {
  {
    KivMassEdit hidden(&region);
    hidden.SetShowProgress(0);
    Walk(hidden, 50);
  }
  host.CloseDocument(doc.Id());  // without a document the host starts no mass edit
  {
    KivMassEdit none(&region);
    EXPECT_EQ(none.Handle(), 0);
    Walk(none, 50);
  }
  EXPECT_TRUE(Positions().empty());
  EXPECT_EQ(Ends(), std::vector<uint16_t>{0}) << "no mass edit, nothing to end";
  EXPECT_TRUE(host.CallsOf("FX_MassEditProgress").empty());
}

}  // namespace
