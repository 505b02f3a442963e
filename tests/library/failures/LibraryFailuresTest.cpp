// The library's own failure test (LibraryFailures.h says what it holds): each registered operation runs once
// as it should, then once for every call it made of every host function that answers something, with that
// one call failing as the host fails (it does nothing and answers zero).
#include "tests/library/failures/LibraryFailures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "library/base/KivException.h"
#include "library/base/KivHostBinding.h"
#include "library/layout/KivMetricsCache.h"
#include "standin/host/Document.h"
#include "standin/host/Frames.h"
#include "standin/host/RecordStore.h"
#include "tests/library/failures/StepWrites.h"
#include "tests/support/FailingCalls.h"
#include "tests/support/StrictHost.h"

namespace kivtest::failures {

namespace library_failures_test {

std::vector<std::vector<Operation> (*)()>& Files() {
  static std::vector<std::vector<Operation> (*)()> files;
  return files;
}

}  // namespace

Registrar::Registrar(std::vector<Operation> (*operations)()) {
  using namespace library_failures_test;
  Files().push_back(operations);
}

std::vector<Operation> AllOperations() {
  using namespace library_failures_test;
  std::vector<Operation> all;
  for (auto* file : Files())
    for (Operation& operation : file()) all.push_back(std::move(operation));
  return all;
}

namespace library_failures_test {

// Every function whose answer can say that the host couldn't, but the questions a host always answers (the
// current document and part, the number of layers, the duration and key of a measure it has, the regions of
// the current document), the ends of what the library began, and the switch to an open document: the host
// makes one current whenever the library asks (the library's switches are not checked; the commands' own
// failure test holds a refused one, whose edit the command cancels).
std::set<std::string> FunctionsThatCanFail() {
  std::set<std::string> functions = FunctionsWithAnAnswer();
  for (const char* never : {"FX_GetCurrentEnigmaDocument", "FX_GetCurrentPartID", "FX_GetMaxLayers",
                            "FX_GetMeasureDuration", "FX_GetKeySig", "FX_GetCurERegions", "FX_EndFinaleEdit",
                            "FX_CancelFinaleEdit", "FX_EndMassEdit", "FX_SetCurrentEnigmaDocument"})
    functions.erase(never);
  return functions;
}

// The questions whose failing answer can't be told from "there is none" (no such record, no next record, no
// staff in that slot, no metrics ...): a run that answers done after one of them failed made what it could of
// a document that seemed to lack something, and is not held to the result of the clean run. It still may
// not answer done with an error pending, nor answer failed with anything changed.
const std::set<std::string> kQuestions = {"FX_LoadEData",
                                          "FX_NextEData",
                                          "FX_PreviousEData",
                                          "FX_LoadTGF",
                                          "FX_SlotToInst",
                                          "FX_InstToSlot",
                                          "FX_GetNextPartID",
                                          "FX_GetNextEnigmaDocument",
                                          "FX_GetShowLayer",
                                          "FX_GetMeasureMetrics",
                                          "FX_GetEntryMetrics",
                                          "FX_GetEntryMetrics2014",
                                          "FX_GetTGFEntryMetrics",
                                          "FX_GetTextMetrics_UTF16",
                                          "FX_GetPartName_UTF16",
                                          "FX_CountParts",
                                          "FX_FontNameToNum_UTF16",
                                          "FX_FontNumToName_UTF16",
                                          "FX_GetCurrentWindowInfo",
                                          "FX_GetDocumentPath",
                                          "FX_GetMeasureNumberString",
                                          "FX_GetSyllable_UTF16",
                                          "FX_AutoNumberedName_UTF16"};

// The documents of a host as they stand, by id, and which view is current.
struct World {
  std::map<uint16_t, standin::Document::Snapshot> documents;
  uint16_t current = 0;
  std::map<uint16_t, int16_t> parts;  // each document's current part
};

World Take(standin::Host& host) {
  World world;
  for (const auto& document : host.Documents()) {
    world.documents.emplace(document->Id(), document->TakeSnapshot());
    world.parts[document->Id()] = document->CurrentPart();
  }
  world.current = host.CurrentDocumentId();
  return world;
}

bool Same(const standin::Document::Snapshot& a, const standin::Document::Snapshot& b) {
  return a.records == b.records && a.views == b.views && a.frames == b.frames;
}

bool SameDocuments(const World& a, const World& b) {
  if (a.documents.size() != b.documents.size()) return false;
  for (const auto& [id, snapshot] : a.documents) {
    const auto other = b.documents.find(id);
    if (other == b.documents.end() || !Same(snapshot, other->second)) return false;
  }
  return true;
}

// The world without the records of the given tags (those a failed run may leave made).
World Without(World world, const std::vector<uint32_t>& tags) {
  if (tags.empty()) return world;
  const auto strip = [&](standin::RecordStore& store) {
    for (const uint32_t tag : tags)
      for (const standin::RecordKey& key : store.Keys(tag)) store.Drop(tag, key);
  };
  for (auto& [id, snapshot] : world.documents) {
    strip(snapshot.records);
    for (auto& [part, store] : snapshot.views) strip(store);
  }
  return world;
}

// What differs between two worlds, for a failure's message.
std::string Diff(const World& expected, const World& actual) {
  std::string text;
  for (const auto& [id, snapshot] : expected.documents) {
    const auto other = actual.documents.find(id);
    if (other == actual.documents.end()) {
      text += "document " + std::to_string(id) + " is gone\n";
      continue;
    }
    const std::string prefix = "document " + std::to_string(id) + ": ";
    std::string diff = standin::DiffStores(snapshot.records, other->second.records);
    for (const auto& [part, store] : snapshot.views) {
      const auto found = other->second.views.find(part);
      if (found != other->second.views.end())
        diff += standin::DiffStores(store, found->second);
      else
        diff += "part " + std::to_string(part) + "'s records are gone\n";
    }
    diff += standin::DiffFrames(snapshot.frames, other->second.frames);
    if (!diff.empty()) text += prefix + "\n" + diff;
  }
  return text;
}

// One run of an operation in a fresh host, with one call failing (none when `function` is empty).
struct Outcome {
  int32_t answer = 0;
  bool failed = false;  // the armed call came
  std::string pending;  // the pending error's message, empty when none
  World before;
  World after;
  std::vector<std::string> problems;   // what the host or the run noticed that may never be
  std::vector<standin::FxCall> calls;  // the run's calls (when asked for)
  // The second run, after a run that answered 0: its answer, pending error and the world after it.
  int32_t retryAnswer = 0;
  std::string retryPending;
  World retried;
};

std::string PendingMessage() {
  const KivException* pending = KivException::Pending();
  if (pending == nullptr) return {};
  const std::string text = pending->MessageText().Text();
  return text.empty() ? "(error " + std::to_string(pending->StringId()) + ")" : text;
}

void CheckHost(standin::Host& host, const World& before, Outcome& outcome) {
  for (std::string& violation : host.TakeViolations()) outcome.problems.push_back(std::move(violation));
  if (host.Loaded().Count() != 0) outcome.problems.push_back("a frame handed out and never freed");
  if (host.OpenEdits() != 0) outcome.problems.push_back("an edit left open");
  const World now = Take(host);
  if (now.current != before.current || now.parts != before.parts)
    outcome.problems.push_back("the current document or part is not as before");
}

Outcome Execute(const Operation& operation, const std::string& function, uint64_t n, bool retry,
                bool logCalls, StepWrites* steps) {
  KivHostBinding::Forget();
  KivMetricsCache::Clear();
  KivException::DiscardPending();
  Outcome outcome;
  {
    standin::Host host;
    const Run run = operation.arrange(host);
    outcome.before = Take(host);
    host.ClearCalls();
    if (!function.empty()) host.ArmFailure(function, n);
    // The operation's writes, not the arrangement's, show its steps at work.
    if (steps != nullptr) steps->Watch(host);
    outcome.answer = run();
    outcome.failed = host.Failed();
    host.ArmFailure(function, 0);
    if (logCalls) outcome.calls = host.Calls();
    outcome.pending = PendingMessage();
    outcome.after = Take(host);
    CheckHost(host, outcome.before, outcome);
    if (retry && outcome.failed && outcome.answer == 0) {
      KivException::DiscardPending();
      outcome.retryAnswer = run();
      outcome.retryPending = PendingMessage();
      outcome.retried = Take(host);
      CheckHost(host, outcome.before, outcome);
    }
    if (steps != nullptr) StepWrites::Stop(host);
    KivException::DiscardPending();
  }
  KivHostBinding::Forget();
  return outcome;
}

class LibraryFailures : public testing::TestWithParam<Operation> {};

const std::string kWithoutARun = std::string(KIV_SOURCE_DIR) + "/tests/library/failures/WithoutARun.txt";

// The functions listed as steps of the run (WithoutARun.txt), whose writes its runs must make.
std::vector<Step> StepsOf(const std::string& run) {
  static const std::map<std::string, std::vector<Step>> steps = StepsByRun(kWithoutARun);
  const auto found = steps.find(run);
  return found == steps.end() ? std::vector<Step>() : found->second;
}

TEST_P(LibraryFailures, ARefusedCallChangesNothingAndSuccessLeavesNothingPending) {
  const Operation& operation = GetParam();
  const std::set<std::string> failable = FunctionsThatCanFail();
  const std::vector<Step> listed = StepsOf(operation.name);
  std::unique_ptr<StepWrites> steps = listed.empty() ? nullptr : std::make_unique<StepWrites>(listed);
  const Outcome clean = Execute(operation, "", 0, false, true, steps.get());
  ASSERT_NE(clean.answer, 0) << "the operation fails without a failure: " << clean.pending;
  EXPECT_EQ(clean.pending, "") << "done with an error pending";
  for (const std::string& problem : clean.problems) ADD_FAILURE() << "without a failure: " << problem;
  ASSERT_FALSE(SameDocuments(clean.before, clean.after)) << "the operation changes nothing to begin with";

  // Where each call came in the run, and the first answer of the point of no return.
  std::map<std::string, uint64_t> counts;
  std::map<std::pair<std::string, uint64_t>, std::size_t> positions;
  std::size_t noReturn = clean.calls.size();
  for (std::size_t i = 0; i < clean.calls.size(); ++i) {
    const std::string name = clean.calls[i].name;
    if ((name == operation.pointOfNoReturn || operation.pointOfNoReturn == "*") &&
        noReturn == clean.calls.size())
      noReturn = i;
    if (failable.count(name)) positions[{name, ++counts[name]}] = i;
  }

  int tried = 0;
  for (const auto& [call, position] : positions) {
    const auto& [function, n] = call;
    const bool undoable = position <= noReturn;
    // Past the point of no return a failure leaves what the operation's header says stays: half the
    // repairs of an insert or a delete, records made without their entry's bit. A question that fails
    // reads as "there is none", and an operation that believes it may leave a record it would have moved.
    const bool unsound = !undoable || kQuestions.count(function);
    if (unsound)
      kivtest::LeavesUnsoundDocuments("a failure past the point of no return, or a question that failed");
    const Outcome outcome = Execute(operation, function, n, undoable, false, steps.get());
    if (unsound) kivtest::ExpectsSoundDocuments();
    if (!outcome.failed) continue;  // the run took another way before that call
    ++tried;
    const std::string what = "call " + std::to_string(n) + " of " + function + " failing";
    for (const std::string& problem : outcome.problems) ADD_FAILURE() << what << ": " << problem;
    if (outcome.answer != 0) {
      EXPECT_EQ(outcome.pending, "") << what << ": answered done with an error pending";
      EXPECT_TRUE(kQuestions.count(function) || SameDocuments(clean.after, outcome.after))
          << what << ": answered done without the whole result\n"
          << Diff(clean.after, outcome.after);
      continue;
    }
    // A question's failing answer reads as "there is none": an operation whose 0 also says that there was
    // nothing to do (no record of that key to delete) may answer it without an error.
    EXPECT_TRUE(outcome.pending != "" || kQuestions.count(function)) << what << ": answered failed without an error";
    if (!undoable) continue;  // past the point of no return: what stays is the operation's exception
    EXPECT_TRUE(
        SameDocuments(Without(outcome.before, operation.mayStay), Without(outcome.after, operation.mayStay)))
        << what << ": answered failed and left the documents changed\n"
        << Diff(outcome.before, outcome.after);
    EXPECT_NE(outcome.retryAnswer, 0) << what << ", then run again: it fails again: " << outcome.retryPending;
    EXPECT_EQ(outcome.retryPending, "") << what << ", then run again: done with an error pending";
    EXPECT_TRUE(SameDocuments(clean.after, outcome.retried))
        << what << ", then run again: not the result of one run\n"
        << Diff(clean.after, outcome.retried);
  }
  RecordProperty("injected", tried);
  EXPECT_GT(tried, 0) << "no call of the operation could fail";
  // A step held by this run whose writes no run of it made is failed nowhere: the run's documents must
  // hold what the step writes.
  if (steps != nullptr)
    for (const Step& step : steps->Unseen())
      ADD_FAILURE() << "tests/library/failures/WithoutARun.txt:" << step.line << ": " << step.function
                    << " is listed as a step of " << operation.name << ", but "
                    << (steps->Found(step) ? "no run of it made a host write with " + step.function +
                                                 " on the stack: its documents never make the step's writes"
                                           : "the program holds no function of that name");
}

std::string TestName(const testing::TestParamInfo<Operation>& info) {
  return info.param.name;
}

}  // namespace

// How an operation shows in a failure's message.
void PrintTo(const Operation& operation, std::ostream* out) {
  *out << operation.name;
}

namespace library_failures_test {
INSTANTIATE_TEST_SUITE_P(Operations, LibraryFailures, testing::ValuesIn(AllOperations()), TestName);
}  // namespace library_failures_test

}  // namespace kivtest::failures
