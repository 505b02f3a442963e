// The failure test's check that a step's run makes the step's writes (StepWrites.h), on a list of its own
// (tests/fixtures/failures/steps.txt): a system made longer over frozen systems deletes their freeze
// records, with the step on the stack; over systems that nothing freezes it writes nothing, and the step
// is found unseen; so is an overload the run never calls, and a name the program lacks.
#include <gtest/gtest.h>

#include "library/base/KivException.h"
#include "library/base/KivHostBinding.h"
#include "library/host/KivLayoutRecords.h"
#include "library/layout/KivStaffSystem.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/StepWrites.h"
#include "tests/support/TestModules.h"

namespace kivtest::failures {
namespace step_writes_test {

std::vector<std::string> Unseen(const std::vector<Step>& steps, bool frozen) {
  KivHostBinding::Forget();
  std::vector<std::string> unseen;
  {
    standin::Host host;
    standin::Document& doc =
        standin::Score().Staves(2).Measures(12).SystemBreak(3).SystemBreak(5).SystemBreak(7).Build(host);
    if (frozen)
      for (int16_t measure : {3, 5})
        standin::WriteRecord(doc.Records(), standin::Tag("MFto"), {measure, -1, 0},
                             EDTFreezeMeasures{static_cast<int16_t>(measure + 2), 1, {}});
    StepWrites watch(steps);
    KivStaffSystem system(uint16_t{1});
    EXPECT_EQ(system.Load(), 1);
    watch.Watch(host);
    EXPECT_EQ(system.SetMeasureCount(6), 1);
    StepWrites::Stop(host);
    for (const Step& step : watch.Unseen())
      unseen.push_back(std::to_string(step.line) + (watch.Found(step) ? " unseen" : " not found"));
  }
  KivException::DiscardPending();
  KivHostBinding::Forget();
  return unseen;
}

TEST(StepWrites, AStepWhoseRunNeverMakesItsWritesIsFoundUnseen) {
  const auto steps = StepsByRun(Fixture("failures/steps.txt").string());
  ASSERT_EQ(steps.size(), 2u) << "a line held otherwise (behind) is no step";
  EXPECT_EQ(Unseen(steps.at("frozenSystemsTakenIn"), true), std::vector<std::string>{"6 unseen"})
      << "the overload of two parameters is never called";
  EXPECT_EQ(Unseen(steps.at("nothingFrozen"), false), (std::vector<std::string>{"4 unseen", "7 not found"}))
      << "nothing frozen: no freeze record to delete";
  EXPECT_EQ(Unseen(steps.at("nothingFrozen"), true), std::vector<std::string>{"7 not found"});
}

TEST(StepWrites, NamesAreTakenAsTheListAndTheDemanglerWriteThem) {
  const struct {
    const char* text;
    bool listed;
    const char* name;
    int parameters;
  } cases[] = {
      {"KivFreezeSystem::DeleteRecordsOf", true, "KivFreezeSystem::DeleteRecordsOf", -1},
      {"KivRecordUndo::AsOne(KivEnigmaData &, Writes)", true, "KivRecordUndo::AsOne", 2},
      {"KivEnigmaData::CommitInScore()", true, "KivEnigmaData::CommitInScore", 0},
      {"KivFreezeSystem::DeleteRecordsOf(short, short, KivRecordUndo&)", false,
       "KivFreezeSystem::DeleteRecordsOf", 3},
      {"unsigned short KivRecordUndo::AsOne<KivStaff::Commit()::{lambda(KivRecordUndo&)#1}>(KivEnigmaData&, "
       "KivStaff::Commit()::{lambda(KivRecordUndo&)#1})",
       false, "KivRecordUndo::AsOne", 2},
      {"KivStaffSystem::HasSeveralShownStaves(short) const", false, "KivStaffSystem::HasSeveralShownStaves",
       1},
      {"(anonymous namespace)::DeleteChain(int)", false, "(anonymous namespace)::DeleteChain", 1},
      {"std::vector<int, std::allocator<int> >::size() const", false, "std::vector::size", 0},
  };
  for (const auto& c : cases) {
    const FunctionName name = c.listed ? ListedName(c.text) : DemangledName(c.text);
    EXPECT_EQ(name.name, c.name) << c.text;
    EXPECT_EQ(name.parameters, c.parameters) << c.text;
  }
}

}  // namespace step_writes_test
}  // namespace kivtest::failures
