// The layout transfers (system layouts with their staff lists and enductions, system baselines) with each
// read of the host refused in turn: a refused read is never copied as a missing record. The transfer either
// ends as without the failure, or answers 0 with the read's error pending; one system's list or one kind's
// baselines are read whole before the first write, so such a failure leaves them as they were.
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "library/layout/KivBaseline.h"
#include "library/layout/KivInstrumentUsed.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivStaffSystem.h"
#include "library/layout/KivSystemBaselines.h"
#include "tests/library/layout/PartsFixture.h"

namespace kiv_layout_transfer_failures_test {

using kivtest::PartsTest;
constexpr uint32_t kEnductionTag = standin::Tag("PLtd");

struct Transfer {
  const char* name;
  std::function<int32_t(const KivPartView& score)> run;
  bool wholeBeforeWriting;  // one record set: a refused read leaves the document as it was
};

class LayoutTransferFailures : public PartsTest {
 protected:
  bool Same(const standin::Document::Snapshot& a, const standin::Document::Snapshot& b) const {
    return a.records == b.records && a.views == b.views;
  }
};

TEST_F(LayoutTransferFailures, ARefusedReadIsAnErrorAndNeverCopiedAsAMissingRecord) {
  // The score's system 1 with an enduction and two baselines of one kind; system 3 has its own baselines.
  standin::WriteRecord(doc->ViewRecords(0), kEnductionTag, {1, 2, 0}, EDTStaffEnduction{80, {}});
  for (const auto& [system, staff, value] :
       {std::tuple<int16_t, int16_t, int32_t>{1, 1, -11}, {1, 2, -12}, {2, 3, -23}, {3, 1, -31}, {3, 2, -32}})
    standin::WriteRecord(doc->ViewRecords(0), KivBaseline::kExpressionTag, {system, staff, 0},
                         EDTBaseline{value, 0, 0, 0});
  const std::vector<Transfer> transfers = {
      {"one system's layout",
       [](const KivPartView& score) {
         return KivStaffSystem::TransferSystemLayout(score, 1, 1, score, 3, 0, kInstMatchByName);
       },
       true},
      {"two systems' layouts",
       [](const KivPartView& score) {
         return KivStaffSystem::TransferSystemLayout(score, 1, 2, score, 3, 0, kInstMatchByName);
       },
       false},
      {"one kind of baselines",
       [](const KivPartView& score) {
         KivExpBaseline kind(KivBaseline::kExpressionTag);
         return CopySystemBaselinesOfKind(kind, score, 1, 2, score, 3, kInstMatchByName);
       },
       true},
  };
  const KivPartView score(doc->Id(), 0);
  const standin::Document::Snapshot before = doc->TakeSnapshot();
  for (const Transfer& transfer : transfers) {
    host.ClearCalls();
    ASSERT_EQ(transfer.run(score), 1) << transfer.name;
    ASSERT_EQ(PendingId(), 0u) << transfer.name;
    const standin::Document::Snapshot clean = doc->TakeSnapshot();
    ASSERT_FALSE(Same(clean, before)) << transfer.name << " changes nothing";
    for (const char* function : {"FX_LoadEData", "FX_NextEData", "FX_PreviousEData"}) {
      const uint64_t calls = host.CallCount(function);
      for (uint64_t n = 1; n <= calls; ++n) {
        const std::string what =
            std::string(transfer.name) + ", call " + std::to_string(n) + " of " + function;
        doc->Restore(before);
        host.ArmFailure(function, n);
        const int32_t result = transfer.run(score);
        host.ArmFailure(function, 0);
        if (result == 1) {
          EXPECT_EQ(PendingId(), 0u) << what;
          EXPECT_TRUE(Same(doc->TakeSnapshot(), clean)) << what << ": success with another copy";
        } else {
          EXPECT_NE(PendingId(), 0u) << what << ": failed without an error";
          if (transfer.wholeBeforeWriting) {
            EXPECT_TRUE(Same(doc->TakeSnapshot(), before)) << what << ": written before the failure";
          }
        }
        KivException::DiscardPending();
      }
    }
    doc->Restore(before);
  }
}

}  // namespace
