// The guard of the library's failure test: every writing operation a plug-in can call (Writers.h) has a
// registered failure run that calls it (a run is named after its operation: KivStaff_Commit_new runs
// KivStaff::Commit), or is listed, with what holds it, in the list of operations without a run of their own:
//
//   KivEnigmaData::Create          step of KivStaffStyle_Commit_new
//   KivNoteSpacing::Delete         behind KivRegion_DeleteMeasures
//   KivRegion::WalkEntries         excused: it saves each frame itself ...
//
// A step is made, and failed call by call, by the run named, which must reach it. An operation behind the
// host's measure edit is reached only through a function that inserts or deletes measures itself (every
// chain of callers, the plug-ins' too, passes through one), and the run named, past its point of no return,
// reaches it and checks its answer. An excuse says why the operation has no run. A listed operation must
// still be a writing operation without a run of its own; an overloaded name is listed with its parameters.
// Writing functions that a plug-in can't call (private members, lambdas, functions of one file) are held by
// the entries that reach them; one that no entry reaches is reported too.
//
// A run's point of no return (after it a refusal is checked for its answer only) may only be one of the
// host's measure and system edits (HostMeasureAndSystemEdits), and the run's operation must make that edit
// (reach a call of it on the call graph): what the host did there no operation can take back. A run not
// mended yet is listed by its name, with why, until its point of no return goes:
//
//   KivTGFPtr_DeleteEntriesByNumber  not mended yet: ...
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tests/writes/Writers.h"

namespace kivwrites {

struct Listing {
  enum class Kind { kStep, kBehind, kUncalled, kExcused, kNotMended };
  std::string name;  // a function; for kNotMended a registered run
  Kind kind = Kind::kExcused;
  std::string text;  // the run, or the reason
  int line = 0;
};

// The listings of the file; false, with why, when a line is none.
bool ReadListings(const std::string& path, std::vector<Listing>& listings, std::string& error);

// The functions that a failure run of their own holds whole (the run has no point of no return): to their
// callers they write once (Writers::Weigh).
std::set<std::string> HeldWhole(const Writers& writers);

// Every breach of the rule, as "where: what".
std::vector<std::string> Check(const Writers& writers, const std::vector<Listing>& listings,
                               const std::string& listsName);

// What the guard sees: each writing operation of the library, with what holds it.
std::vector<std::string> Describe(const Writers& writers, const std::vector<Listing>& listings);

// For each writing entry without a run of its own, the listing that the runs reaching it would allow.
std::vector<std::string> Suggest(const Writers& writers);

}  // namespace kivwrites
