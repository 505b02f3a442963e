// What a step of a walk keeps of the host's answers about its items: kept while the step's scope is open,
// dropped by a write that may change the answer, and nothing kept outside a scope.
#include <gtest/gtest.h>

#include "library/base/KivRunDocument.h"
#include "library/base/KivStepMemo.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivPartVoicing.h"
#include "tests/library/layout/PartsFixture.h"

namespace kivtest {
namespace kiv_step_memo_test {

class StepMemo : public PartsTest {
 protected:
  // The host calls of one question whether staff 1 uses part voicing.
  uint64_t CallsOfVoicing() {
    const uint64_t before = host.CallCount();
    EXPECT_EQ(StaffUsesPartVoicing(1), 0);
    return host.CallCount() - before;
  }
};

// Within a run the run cache keeps the staff's voicing too (a record the host doesn't hold, once it said so
// twice) and a measure's write can't make it: what is held here is what the step itself keeps.
TEST_F(StepMemo, AStaffsVoicingIsKeptForAStepAndDroppedByAWrite) {
  KivRunDocument run;
  EXPECT_GT(CallsOfVoicing(), 0u);
  EXPECT_EQ(KivStepMemo::Kept(), 0u) << "no scope: the step keeps nothing";
  {
    const KivStepMemo::Scope step;
    CallsOfVoicing();
    EXPECT_EQ(KivStepMemo::Kept(), 1u) << "kept in the step";
    EXPECT_EQ(CallsOfVoicing(), 0u) << "asked once in the step";
    KivMeas measure(1);
    ASSERT_TRUE(measure.IsLoaded());
    measure.Record().width = static_cast<uint16_t>(measure.Record().width + 5);
    ASSERT_TRUE(measure.Commit());
    EXPECT_EQ(KivStepMemo::Kept(), 0u) << "a write drops what the step kept";
    EXPECT_EQ(StaffUsesPartVoicing(1), 0);
    EXPECT_EQ(KivStepMemo::Kept(), 1u);
  }
  EXPECT_EQ(KivStepMemo::Kept(), 0u) << "the step's end drops it all";
}

}  // namespace
}  // namespace kivtest
