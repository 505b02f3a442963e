// The library's own failure test: every operation of the library that writes several records runs once as
// it should, then again for every call it made of every host function that can fail, with that one call
// failing (LibraryFailuresTest.cpp). A plug-in calls these operations inside an edit it keeps, so each must
// hold the rule by itself (docs/ARCHITECTURE.md, "An operation that fails changes nothing"):
//   - answer 0: an error is pending (or a question failed, whose answer read as "there is none") and every
//     record and frame of every open document is as before the run;
//   - answer 1: nothing is pending and the documents are as the run without the failure leaves them;
//   - a second run on the same objects, after a run that answered 0, gives the whole result once: the
//     documents as the run without the failure leaves them, nothing made twice;
//   - always: the host's current document and part as before, no frame handed out and not taken back, no
//     violation the host noticed.
//   - a function listed as a step of the run (WithoutARun.txt) stands on the stack at one of the host's
//     writes of the runs (StepWrites.h): the run's documents make what the step writes.
//
// An operation joins with an entry in a file of its family's operations (tests/library/failures/):
//
//   KIV_FAILING_OPERATIONS(StaffStyles) {
//     return {
//         {"KivStaffStyle_Delete", [](standin::Host& host) -> Run {
//            standin::Document& doc = standin::Score().Staves(2).Measures(4).Build(host);
//            ...                                             // the records the operation meets
//            auto style = std::make_shared<KivStaffStyle>(1);
//            return [style] { return style->Load() ? style->Delete() : 0; };
//          }},
//     };
//   }
//
// The arrangement runs in a fresh host for every run and answers the run: what the operation does, its answer
// nonzero when done. Loads that only prepare the operation belong in the arrangement (they are not failed);
// what the operation loads itself belongs in the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "standin/host/Host.h"

namespace kivtest::failures {

using Run = std::function<int32_t()>;

struct Operation {
  // How it shows in the test list: letters, digits and underscores.
  std::string name;
  std::function<Run(standin::Host&)> arrange;
  // The exception to the rule, where the operation can't undo a host call (the host's insert or delete of
  // measures): a failure of a call after this function answered answers 0 with an error pending, and leaves
  // what the operation's header says stays; it is not run a second time. "*": from its first call on.
  std::string pointOfNoReturn = {};
  // The second exception: records of these tags that a run which answers 0 may leave made (the definitions a
  // copy makes for its items: text blocks, expression definitions, categories, staff lists ...), as the
  // operation's header says. The run after it must still give the whole result once.
  std::vector<uint32_t> mayStay = {};
};

// The operations of every file, in the order the files registered them.
std::vector<Operation> AllOperations();

struct Registrar {
  explicit Registrar(std::vector<Operation> (*operations)());
};

}  // namespace kivtest::failures

#define KIV_FAILING_OPERATIONS(group)                                                            \
  static std::vector<::kivtest::failures::Operation> group##FailingOperations();                 \
  static const ::kivtest::failures::Registrar group##FailingRegistrar(group##FailingOperations); \
  static std::vector<::kivtest::failures::Operation> group##FailingOperations()
