/*
 * Decides, on the call graph that Writers offers, whether the library's writing entries are held
 * by a failure run or by a line of the list, and words each breach as a problem text. HoldByRuns
 * comes first: it matches a run's name against the library functions its test code calls and fills
 * Holdings with the run's operations. HoldByListings and CheckPointsOfNoReturn then read those
 * operations, so Hold keeps them in that order, and all three append to the one problems vector.
 * Check adds the entries that nothing holds, or that are held twice, and sorts the result.
 * Describe prints the same holdings, while Suggest needs the runs alone and proposes lines for the
 * list.
 */
#include "tests/writes/Guard.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <set>

namespace kivwrites {
namespace {

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // A text of blanks alone must leave here: substr would throw when asked to start at npos.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool InLibrary(const Function& function) {
  return function.scope == Scope::kLibrary;
}

bool InTests(const Function& function) {
  return function.scope == Scope::kTest;
}

// What the guard knows of the runs and of who holds each writing entry.
struct Holdings {
  std::map<std::string, std::vector<std::string>> runsOf;  // entry -> the runs named after it
  // run -> the functions it is named after, each with the class of the object it calls them on
  std::map<std::string, std::set<std::pair<std::string, std::string>>> operationsOf;
  std::set<std::string> whole;  // held whole by a run of their own
  // Entry key -> the listings that name it. The pointers lead into the caller's vector of
  // listings, which must neither grow nor go away while the Holdings are in use.
  std::map<std::string, std::vector<const Listing*>> listed;
  std::vector<std::string> problems;
};

// A library function that a run calls from its own code (its lambdas and the test's helpers), and the class
// of the object it calls it on.
struct Called {
  std::string function;
  std::string object;
  bool exact = true;  // the call can reach no other function (no overrider for the object's class)
};

// Walks breadth first from the run through the functions of the tests. A library function is
// recorded where it is met but not entered, so the result holds the calls that the test code makes
// itself. One function can appear several times, once for each call to it; HoldByRuns gathers its
// operations in sets, where the repeats fall together.
std::vector<Called> CalledBy(const Writers& writers, const std::string& run) {
  std::vector<Called> called;
  std::set<std::string> seen = {run};
  std::deque<std::string> open = {run};
  while (!open.empty()) {
    const Function* from = writers.Find(open.front());
    open.pop_front();
    if (from == nullptr) continue;
    for (const Edge& edge : from->edges)
      for (const std::string& target : writers.Targets(edge)) {
        const Function* function = writers.Find(target);
        if (function == nullptr) continue;
        if (InLibrary(*function)) {
          // Only these two kinds of call carry the class of an object in `callable`. For the
          // others the object stays empty, and RunNames then offers the function's own name alone.
          const bool member = edge.reach == Reach::kCall || edge.reach == Reach::kVirtual;
          std::string object = member ? edge.callable : std::string();
          // Drops the five characters of "this:", which mark a call on the caller's own object, so
          // that the bare class can be looked up.
          if (object.rfind("this:", 0) == 0) object = object.substr(5);
          called.push_back(
              {target, object, edge.reach != Reach::kVirtual || writers.Targets(edge).size() == 1});
        } else if (InTests(*function) && seen.insert(target).second) {
          open.push_back(target);
        }
      }
  }
  return called;
}

// A class's name, without its namespaces and template arguments.
std::string ShortName(const std::string& name) {
  // The template arguments go first, since they can hold "::" themselves: a::B<c::D> is cut to
  // a::B and then to B, where a search for the last "::" in the full name would have found the one
  // before D.
  std::string shortName = name.substr(0, name.find('<'));
  const std::size_t colons = shortName.rfind("::");
  return colons == std::string::npos ? shortName : shortName.substr(colons + 2);
}

// The names a run calling `called` may be registered under: the function's (Class_Method, Function) and, for
// a member called on an object of a class that inherits it, that class's (KivArticulationMetatool_Commit).
std::vector<std::string> RunNames(const Writers& writers, const Called& called) {
  const Function* function = writers.Find(called.function);
  std::vector<std::string> names = {function->runName};
  const Function* object = called.object.empty() ? nullptr : writers.Find(called.object);
  if (function->kind == 'm' && object != nullptr) {
    const std::size_t colons = function->name.rfind("::");
    names.push_back(ShortName(object->name) + "_" + function->name.substr(colons + 2));
  }
  return names;
}

// The name must end where the run's name ends or at an underscore: KivStaff_Commit begins
// KivStaff_Commit_new, but it does not begin KivStaff_CommitAll. The size test comes first so that
// run[name.size()] stays within the text.
bool Begins(const std::string& run, const std::string& name) {
  return run == name ||
         (run.size() > name.size() && run.compare(0, name.size(), name) == 0 && run[name.size()] == '_');
}

// Finds the operations of each run in two steps: first among the functions the test code calls
// itself, by the longest name that begins the run's, and failing that among what those functions
// reach. A run that matches in neither step becomes a problem and gets no entry in operationsOf,
// so a listing that names it reaches nothing either.
void HoldByRuns(const Writers& writers, Holdings& holdings) {
  // Run name -> the library functions that carry it. Overloads can share one, hence the vector.
  // The second step below looks names up here.
  std::map<std::string, std::vector<std::string>> byRunName;
  for (const auto& [key, function] : writers.TheGraph().functions)
    if (InLibrary(function) && (function.kind == 'f' || function.kind == 'm'))
      byRunName[function.runName].push_back(key);
  for (const auto& [key, run] : writers.TheGraph().functions) {
    if (run.kind != 'r') continue;
    // The operation: the function, called by the run, whose name begins the run's name the longest way.
    const std::vector<Called> called = CalledBy(writers, key);
    std::size_t best = 0;
    std::vector<const Called*> named;
    for (const Called& call : called)
      for (const std::string& name : RunNames(writers, call)) {
        // A shorter name than the best so far is passed over, a longer one throws out what was
        // gathered, and one of equal length joins it. With KivStaff_Commit and KivStaff_Commit_new
        // both called, the run KivStaff_Commit_new_twice is named after the second alone, while
        // two overloads of one name both stay.
        if (!Begins(run.name, name) || name.size() < best) continue;
        if (name.size() > best) named.clear();
        best = name.size();
        named.push_back(&call);
      }
    std::set<std::pair<std::string, std::string>> operations;
    for (const Called* call : named) {
      operations.insert({call->function, call->object});
      // Held whole: the run calls the function's own code, not an overrider's.
      if (run.noReturn.empty() && call->exact) holdings.whole.insert(call->function);
    }
    if (operations.empty()) {
      // A function the run reaches through the one it calls (a create through the commit of a new record).
      std::set<std::string> reached;
      for (const Called& call : called) {
        reached.insert(call.function);
        for (const std::string& more : writers.Reached(call.function)) reached.insert(more);
      }
      // Shortens the run's name at its last underscore until some reached function bears what is
      // left: KivStaff_Commit_new, then KivStaff_Commit, then KivStaff. The longest prefix that
      // gives a function wins, because the loop stops as soon as operations is filled. The
      // object's class isn't known on this way and stays empty.
      for (std::string prefix = run.name; operations.empty();) {
        const auto found = byRunName.find(prefix);
        if (found != byRunName.end())
          for (const std::string& function : found->second)
            if (reached.count(function)) operations.insert({function, std::string()});
        const std::size_t cut = prefix.rfind('_');
        if (cut == std::string::npos || cut == 0) break;
        prefix.resize(cut);
      }
      if (run.noReturn.empty())
        for (const auto& [function, object] : operations) holdings.whole.insert(function);
    }
    if (operations.empty()) {
      holdings.problems.push_back(
          run.where + ": the run " + run.name +
          " is not named after a function of the library that it calls (Class_Method_what)");
      continue;
    }
    // An operation called on objects of two classes makes two pairs, so the run's name can stand
    // twice under it. The messages and Describe use the first name only. This loop must come
    // before the move below, which empties the set.
    for (const auto& [operation, object] : operations) holdings.runsOf[operation].push_back(run.name);
    holdings.operationsOf[run.name] = std::move(operations);
  }
}

// The writing entries a listing names.
std::vector<std::string> Resolve(const Writers& writers, const std::string& name) {
  std::vector<std::string> keys;
  for (const auto& [key, function] : writers.TheGraph().functions)
    if (writers.Writes(key) && writers.IsEntry(key) &&
        (function.name == name || function.name + function.params == name))
      keys.push_back(key);
  return keys;
}

// A chain of callers that reaches `key` without passing through a function that inserts or deletes measures
// itself, from the top down; empty when every chain passes through one. A chain holds only where the objects
// agree: a call through the virtual table on the caller's own object reaches an overrider only when the
// caller's object is of the overrider's class, which its own callers must then allow.
std::vector<std::string> ChainAroundTheMeasureEdit(const Writers& writers, const std::string& key,
                                                   bool measureEdits = true) {
  // One step of the search. A function can be visited once for each class demanded of its object,
  // since different callers fit different classes.
  struct State {
    std::string function;
    std::string object;  // the class the function's own object must be of, or ""
  };
  // A class that isn't known fits any other. Two known ones fit when one derives from the other,
  // in either direction, because an object declared as the base may be of the derived class.
  const auto related = [&](const std::string& a, const std::string& b) {
    return a.empty() || b.empty() || writers.Derives(a, b) || writers.Derives(b, a);
  };
  const auto text = [](const State& state) { return state.function + "#" + state.object; };
  std::map<std::string, State> below;  // a state -> the state it leads to
  std::set<std::string> seen = {text({key, ""})};
  std::deque<State> open = {{key, ""}};
  while (!open.empty()) {
    const State state = open.front();
    open.pop_front();
    // The climb ends at a function that edits measures itself, as its callers are covered by that
    // edit. `key` is exempt: the question is what stands above it, not what it does.
    if (measureEdits && state.function != key && writers.EditsMeasures(state.function)) continue;
    const Function* callee = writers.Find(state.function);
    bool called = false;
    for (const auto& [caller, edge] : writers.CallerEdges(state.function)) {
      State next{caller, ""};
      if (edge->reach == Reach::kCall || edge->reach == Reach::kVirtual) {
        // The class the callee's object must be of for this call to reach it.
        std::string needed = state.object;
        // A virtual call that names another function arrives here through an overrider, so the
        // object must be of the callee's class. A class already demanded from further down the
        // chain is kept in its place.
        if (edge->reach == Reach::kVirtual && edge->target != state.function && callee != nullptr)
          needed = needed.empty() || writers.Derives(needed, callee->record)
                       ? (needed.empty() ? callee->record : needed)
                       : needed;
        const std::string& object = edge->callable;
        const bool own = object.rfind("this:", 0) == 0;
        // Takes the class out of the edge's text: what follows "this:", what follows the second
        // colon of a "param:" text (param:0:KivStaff would give KivStaff), or else the text as it
        // is.
        const std::string declared = own                              ? object.substr(5)
                                     : object.rfind("param:", 0) == 0 ? object.substr(object.find(':', 6) + 1)
                                                                      : object;
        if (!related(declared, needed)) continue;  // an object of another line: never this callee
        // Only a call on the caller's own object hands the demand on, since there caller and
        // callee share one object; of the two classes the narrower is kept. With any other object
        // the caller may be of any class, and the demand ends here.
        if (own && !needed.empty()) next.object = writers.Derives(needed, declared) ? needed : declared;
      }
      // Set even when the caller's state was seen before, so that a circle of calls isn't taken
      // for the top of a chain. Callers skipped above for an unrelated class don't count as
      // callers.
      called = true;
      if (seen.insert(text(next)).second) {
        below[text(next)] = state;
        open.push_back(next);
      }
    }
    if (!called) {
      // A chain from where the program starts: the host's call of a module's entry point, or a plug-in's
      // code. A public function of the library that nothing calls starts none.
      std::vector<std::string> chain;
      bool plugin = false;
      // Follows `below` from the top down to the start. The start state is in `seen` from the
      // outset and never gets an entry in `below`, so the walk has to stop there. The object is
      // compared too, because a recursive call can bring `key` back with a class demanded, and
      // that state does have a next one.
      for (State at = state;; at = below[text(at)]) {
        chain.push_back(at.function);
        const Function* function = writers.Find(at.function);
        plugin = plugin || (function != nullptr && function->scope == Scope::kPlugin);
        if (at.function == key && at.object.empty()) break;
      }
      const Function* root = writers.Find(state.function);
      if (plugin || (root != nullptr && root->exported) || chain.size() == 1) return chain;
    }
  }
  return {};
}

// Words a chain for a message. A key the graph doesn't know is printed as it is, and a lambda by
// its place.
std::string ChainText(const Writers& writers, const std::vector<std::string>& chain) {
  std::string text;
  for (const std::string& key : chain) {
    const Function* function = writers.Find(key);
    if (!text.empty()) text += " -> ";
    text += function == nullptr     ? key
            : function->kind == 'l' ? "a lambda (" + function->where + ")"
                                    : writers.Display(key) + " (" + function->where + ")";
  }
  return text;
}

// Tests one listing against the functions it names, by its kind. An excuse needs only a reason,
// and an uncalled one must have no chain from a plug-in or exported code. A step and a behind both
// need a registered run whose operations reach the function; for a behind, the run must also have
// a point of no return and no chain may go around the measure edit.
void CheckListing(const Writers& writers, const Listing& listing, const std::vector<std::string>& keys,
                  const std::string& at, Holdings& holdings) {
  auto& problems = holdings.problems;
  if (listing.kind == Listing::Kind::kExcused) {
    if (listing.text.empty()) problems.push_back(at + listing.name + " is excused without a reason");
    return;
  }
  if (listing.kind == Listing::Kind::kUncalled) {
    for (const std::string& key : keys) {
      const std::vector<std::string> chain = ChainAroundTheMeasureEdit(writers, key, false);
      if (chain.size() > 1)
        problems.push_back(at + listing.name + " is listed as called by nothing, but " +
                           ChainText(writers, chain) + " calls it: it needs a failure run");
    }
    return;
  }
  // Runs are kept in the graph under "run:" and their name, apart from the keys of functions.
  const Function* run = writers.Find("run:" + listing.text);
  if (run == nullptr) {
    problems.push_back(at + listing.name + " is held by " + listing.text + ", which is not a registered run");
    return;
  }
  // What the run's operations reach in the library (not what its arrangement calls).
  std::set<std::string> reached;
  for (const auto& [operation, object] : holdings.operationsOf[listing.text])
    for (const std::string& more : writers.ReachedFor(operation, object)) reached.insert(more);
  for (const std::string& key : keys) {
    if (!reached.count(key))
      problems.push_back(at + listing.name + " is held by " + listing.text + ", which never reaches it");
    if (listing.kind != Listing::Kind::kBehind) continue;
    if (run->noReturn.empty())
      problems.push_back(at + listing.text + " has no point of no return: it holds " + listing.name +
                         " to the whole rule, as a step");
    // Three answers matter here: an empty chain is what the listing claims, a single key means
    // that nothing calls the function, and a longer one is the way around the edit, which the
    // message spells out.
    const std::vector<std::string> chain = ChainAroundTheMeasureEdit(writers, key);
    if (chain.size() == 1)
      problems.push_back(at + listing.name +
                         " is listed as behind the host's measure edit, but nothing calls it");
    else if (!chain.empty())
      problems.push_back(at + listing.name + " is not only behind the host's measure edit: " +
                         ChainText(writers, chain) + " reaches it without one; it needs a failure run");
  }
}

// Each run's point of no return: one of the host's measure and system edits that the run's operation makes,
// unless the run is listed as not mended yet (and then it must still have another).
void CheckPointsOfNoReturn(const Writers& writers, const std::vector<Listing>& listings,
                           const std::string& listsName, Holdings& holdings) {
  const std::set<std::string>& edits = HostMeasureAndSystemEdits();
  std::string editNames;
  for (const std::string& edit : edits) editNames += (editNames.empty() ? "" : ", ") + edit;
  std::map<std::string, const Listing*> notMended;
  for (const Listing& listing : listings)
    if (listing.kind == Listing::Kind::kNotMended) {
      const std::string at = listsName + ":" + std::to_string(listing.line) + ": ";
      const Function* run = writers.Find("run:" + listing.name);
      if (listing.text.empty())
        holdings.problems.push_back(at + listing.name + " is listed as not mended yet without a reason");
      // An entry is of use only while its run exists and has a point of no return outside the
      // host's edits. In the other cases the run isn't excused, and the second pass judges it like
      // the rest.
      if (run == nullptr)
        holdings.problems.push_back(at + listing.name + " is listed as not mended yet, but is no registered run");
      else if (run->noReturn.empty() || edits.count(run->noReturn))
        holdings.problems.push_back(at + "the run " + listing.name + " is listed as not mended yet, but its " +
                                    (run->noReturn.empty() ? "failures are checked in full"
                                                           : "point of no return is " + run->noReturn +
                                                                 ", a host's measure or system edit") +
                                    ": take it off the list");
      else
        notMended[listing.name] = &listing;
    }
  for (const auto& [key, run] : writers.TheGraph().functions) {
    if (run.kind != 'r' || run.noReturn.empty() || notMended.count(run.name)) continue;
    const std::string point = run.noReturn == "*" ? "its first call" : run.noReturn;
    // A point outside the host's edits is reported once, here. The search below for a call of it
    // would only add a second message about the same run.
    if (!edits.count(run.noReturn)) {
      holdings.problems.push_back(run.where + ": the run " + run.name + " has its point of no return at " + point +
                                  ", none of the host's measure and system edits (" + editNames +
                                  "): a refusal there must leave the documents as found; take the writes "
                                  "before it back and drop the point of no return");
      continue;
    }
    // The edit, made by the run's operation: a host call of it on the way through the operation's code.
    bool made = false;
    for (const auto& [operation, object] : holdings.operationsOf[run.name])
      for (const std::string& reached : writers.ReachedFor(operation, object)) {
        const Function* function = writers.Find(reached);
        if (function == nullptr || function->scope != Scope::kLibrary) continue;
        // Looks at the edges of library functions only, so an edit made by the test's own
        // arrangement doesn't count as the operation's.
        for (const Edge& edge : function->edges)
          made = made || ((edge.reach == Reach::kWrite || edge.reach == Reach::kHostEdit) &&
                          edge.target == run.noReturn);
      }
    if (!made)
      holdings.problems.push_back(run.where + ": the run " + run.name + " has its point of no return at " + point +
                                  ", a host edit that its operation never makes: a refusal before and after "
                                  "it must leave the documents as found");
  }
}

void HoldByListings(const Writers& writers, const std::vector<Listing>& listings,
                    const std::string& listsName, Holdings& holdings) {
  for (const Listing& listing : listings) {
    if (listing.kind == Listing::Kind::kNotMended) continue;  // a run (CheckPointsOfNoReturn)
    const std::string at = listsName + ":" + std::to_string(listing.line) + ": ";
    const std::vector<std::string> keys = Resolve(writers, listing.name);
    if (keys.empty()) {
      holdings.problems.push_back(at + listing.name +
                                  " is not a writing operation of the library that a plug-in can call: "
                                  "take it off the list");
      continue;
    }
    // Leaving here keeps the overloads out of `listed`. Check therefore also reports each overload
    // without a run as unheld, until the list names them one by one with their parameters.
    if (keys.size() > 1 && listing.name.find('(') == std::string::npos) {
      std::string overloads;
      for (const std::string& key : keys)
        overloads += "\n    " + writers.Find(key)->name + writers.Find(key)->params;
      holdings.problems.push_back(at + listing.name + " names several overloads: list each as it is" +
                                  overloads);
      continue;
    }
    // Noted before the listing is tested, so an entry whose listing has a fault is reported for
    // that fault and not also as held by nothing.
    for (const std::string& key : keys) holdings.listed[key].push_back(&listing);
    CheckListing(writers, listing, keys, at, holdings);
  }
}

// Whether an entry, or a plug-in, reaches a writing function that no plug-in can call.
bool ReachedFromAnEntry(const Writers& writers, const std::string& key) {
  std::set<std::string> seen = {key};
  std::deque<std::string> open = {key};
  while (!open.empty()) {
    const std::string function = open.front();
    open.pop_front();
    for (const std::string& caller : writers.Callers(function)) {
      const Function* found = writers.Find(caller);
      if (found != nullptr && (found->scope == Scope::kPlugin || writers.IsEntry(caller))) return true;
      if (seen.insert(caller).second) open.push_back(caller);
    }
  }
  return false;
}

Holdings Hold(const Writers& writers, const std::vector<Listing>& listings, const std::string& listsName) {
  Holdings holdings;
  HoldByRuns(writers, holdings);
  HoldByListings(writers, listings, listsName, holdings);
  CheckPointsOfNoReturn(writers, listings, listsName, holdings);
  return holdings;
}

}  // namespace

// Needs the runs alone, without the list, and drops any problems found on the way; Check finds
// those again.
std::set<std::string> HeldWhole(const Writers& writers) {
  Holdings holdings;
  HoldByRuns(writers, holdings);
  return holdings.whole;
}

// Appends to `listings` without clearing it. At the first line it can't read it stops, and the
// listings before that line stay in the vector.
bool ReadListings(const std::string& path, std::vector<Listing>& listings, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": can't be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    // The name runs to the first blank outside its parameters.
    std::size_t end = 0;
    // Blanks within parentheses belong to the name: in "KivStaff::Load(int, short) uncalled" the
    // name ends after the closing parenthesis. If one is left open, the name takes the whole line,
    // no kind remains, and the line is refused below.
    for (int depth = 0; end < line.size() && (depth > 0 || (line[end] != ' ' && line[end] != '\t')); ++end)
      depth += line[end] == '(' ? 1 : line[end] == ')' ? -1 : 0;
    Listing listing;
    listing.name = line.substr(0, end);
    listing.line = number;
    const std::string rest = Trim(line.substr(end));
    // The numbers passed to substr are the lengths of the words before them, 8 for "step of ".
    // Since `rest` is trimmed, "step of" with no run after it doesn't match and is refused,
    // whereas "excused:" without a reason is read and reported later by CheckListing.
    if (rest.rfind("step of ", 0) == 0) {
      listing.kind = Listing::Kind::kStep;
      listing.text = Trim(rest.substr(8));
    } else if (rest.rfind("behind ", 0) == 0) {
      listing.kind = Listing::Kind::kBehind;
      listing.text = Trim(rest.substr(7));
    } else if (rest == "uncalled") {
      listing.kind = Listing::Kind::kUncalled;
    } else if (rest.rfind("excused:", 0) == 0) {
      listing.kind = Listing::Kind::kExcused;
      listing.text = Trim(rest.substr(8));
    } else if (rest.rfind("not mended yet:", 0) == 0) {
      listing.kind = Listing::Kind::kNotMended;
      listing.text = Trim(rest.substr(15));
    } else {
      error = path + ":" + std::to_string(number) +
              ": none of \"step of <run>\", \"behind <run>\", \"uncalled\", \"excused: <why>\" and "
              "\"not mended yet: <why>\"";
      return false;
    }
    listings.push_back(std::move(listing));
  }
  return true;
}

std::vector<std::string> Check(const Writers& writers, const std::vector<Listing>& listings,
                               const std::string& listsName) {
  Holdings holdings = Hold(writers, listings, listsName);
  auto& problems = holdings.problems;
  for (const auto& [key, function] : writers.TheGraph().functions) {
    if (!writers.Writes(key)) continue;
    const auto runs = holdings.runsOf.find(key);
    const auto listed = holdings.listed.find(key);
    const std::string name = writers.Display(key);
    // A function that isn't an entry needs no run or listing, but something a plug-in can start
    // must lead to it. The entries go on to the three tests below: held twice over, listed twice,
    // or not held at all.
    if (!writers.IsEntry(key)) {
      // Called, but not from where a plug-in can start it (one that nothing calls is no operation).
      if (!writers.Callers(key).empty() && !ReachedFromAnEntry(writers, key))
        problems.push_back(function.where + ": " + (function.kind == 'l' ? "a lambda in " : "") +
                           (function.kind == 'l' ? function.name.substr(10) : name) +
                           " writes twice or more (" + writers.Why(key) +
                           "), and no function a plug-in can call reaches it: the guard can't hold it");
      continue;
    }
    if (runs != holdings.runsOf.end() && listed != holdings.listed.end())
      problems.push_back(listsName + ":" + std::to_string(listed->second.front()->line) + ": " + name +
                         " has a run of its own (" + runs->second.front() + "): take it off the list");
    if (listed != holdings.listed.end() && listed->second.size() > 1)
      problems.push_back(listsName + ":" + std::to_string(listed->second[1]->line) + ": " + name +
                         " is listed twice");
    if (runs == holdings.runsOf.end() && listed == holdings.listed.end())
      problems.push_back(function.where + ": " + name + " writes twice or more (" + writers.Why(key) +
                         "): register a failure run that calls it (tests/library/failures/), or list it in " +
                         listsName +
                         " as a step of one, behind the host's measure edit, or excused with why");
  }
  std::sort(problems.begin(), problems.end());
  problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
  return problems;
}

std::vector<std::string> Describe(const Writers& writers, const std::vector<Listing>& listings) {
  // The name of the list is left empty because it appears only in problems, and these aren't
  // printed here.
  const Holdings holdings = Hold(writers, listings, "");
  std::vector<std::string> lines;
  for (const auto& [key, function] : writers.TheGraph().functions) {
    if (!writers.Writes(key)) continue;
    std::string held = "internal";
    if (writers.IsEntry(key)) {
      held = "no run";
      const auto runs = holdings.runsOf.find(key);
      const auto listed = holdings.listed.find(key);
      if (runs != holdings.runsOf.end()) {
        held = "run " + runs->second.front();
      } else if (listed != holdings.listed.end()) {
        // With several listings the first one is shown. None is of the kind kNotMended, which
        // HoldByListings never files under an entry, so the last choice below stands for kExcused
        // alone.
        const Listing& listing = *listed->second.front();
        held = listing.kind == Listing::Kind::kStep       ? "step of " + listing.text
               : listing.kind == Listing::Kind::kBehind   ? "behind " + listing.text
               : listing.kind == Listing::Kind::kUncalled ? "uncalled"
                                                          : "excused";
      }
    }
    // The name of a lambda is shown without its first ten characters and must be at least that
    // long, or substr throws.
    lines.push_back(
        (function.kind == 'l' ? "a lambda in " + function.name.substr(10) : writers.Display(key)) + "\t" +
        function.where + "\t" + held + "\t" + writers.Why(key));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace kivwrites

namespace kivwrites {

std::vector<std::string> Suggest(const Writers& writers) {
  Holdings holdings;
  HoldByRuns(writers, holdings);
  // Run -> what its operations reach, once for each value of ReachedFor's last argument. A
  // suggestion is drawn from `strict` first, and `loose` is asked only when that gives no run.
  std::map<std::string, std::set<std::string>> strict, loose;
  for (const auto& [run, operations] : holdings.operationsOf)
    for (const auto& [operation, object] : operations) {
      for (const std::string& more : writers.ReachedFor(operation, object, true)) strict[run].insert(more);
      for (const std::string& more : writers.ReachedFor(operation, object, false)) loose[run].insert(more);
    }
  std::vector<std::string> lines;
  for (const auto& [key, function] : writers.TheGraph().functions) {
    if (!writers.Writes(key) || !writers.IsEntry(key) || holdings.runsOf.count(key)) continue;
    // Picks, among the runs that reach `key` and have no point of no return (`whole`) or have one,
    // the run that reaches the fewest functions. On a tie the first by name stays, as the map is
    // in order and the comparison is strict.
    const auto pick = [&](const std::map<std::string, std::set<std::string>>& reach, bool whole) {
      std::string best;
      std::size_t size = 0;
      for (const auto& [run, reached] : reach)
        if (reached.count(key) && writers.Find("run:" + run)->noReturn.empty() == whole &&
            (best.empty() || reached.size() < size)) {
          best = run;
          size = reached.size();
        }
      return best;
    };
    std::string line = writers.Display(key) + "  ";
    std::string run = pick(strict, true);
    if (!run.empty()) {
      line += "step of " + run;
    } else if (!(run = pick(strict, false)).empty() || !(run = pick(loose, false)).empty()) {
      // "behind" is offered only when no chain goes around the measure edit. NORETURN, and LOOSE
      // below, are no kinds that ReadListings accepts: such lines must be settled by hand before
      // they can go into the list.
      line += (ChainAroundTheMeasureEdit(writers, key).empty() ? "behind " : "NORETURN ") + run;
    } else {
      std::string runs;
      for (const auto& [name, reached] : loose)
        if (reached.count(key) && writers.Find("run:" + name)->noReturn.empty()) runs += " " + name;
      line += "LOOSE" + runs.substr(0, 300);
    }
    lines.push_back(std::string(writers.CalledByPlugins(key) ? "#PLUGIN " : "") + line + "\t# " +
                    function.where);
  }
  return lines;
}

}  // namespace kivwrites
