// The call graph of the library, its plug-ins and the library's failure runs, as the compiler sees the code:
// every function defined in the tree (members, free functions, lambdas, each overload and template once)
// with the host writes it makes, the calls it makes and how callables reach other functions. One
// translation unit gives a part of it (CallsOfATranslationUnit.h); the parts are merged by key.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace kivwrites {

// How one function reaches another.
enum class Reach : char {
  kCall = 'C',      // calls it (the target: the function called; `callable`: a member's object's class,
                    // "this:<class>" when it is the caller's own object)
  kVirtual = 'V',   // calls it through the virtual table: it, or an overrider in a class derived from the
                    // object's (`callable`, as for kCall)
  kWrite = 'W',     // calls a host write (target: the host function)
  kArgument = 'A',  // passes a callable (`callable`) as argument `index` of the target
  kEscape = 'E',    // keeps or hands on a callable (target) where the graph can't follow: any number of calls
  kCallsParameter = 'P',  // calls its own parameter `index` (no target)
  kForward = 'F',         // passes its parameter `index` on as argument `argument` of the target
  kParameterKept = 'K',   // keeps its parameter `index` where the graph can't follow it
  kOverrides = 'O',       // overrides the target (a virtual member)
  kBase = 'B',            // a class's base (the class's node to one of its bases, direct or not)
  kHostEdit = 'H',        // calls one of the host's measure and system edits that is no record write (the
                          // layout update; target: the host function): counts no write
  kStores = 'S',          // a storage (a member or a variable that holds callables) holds the callable
                          // (target): a call of the storage calls one of its callables once
};

struct Edge {
  Reach reach = Reach::kCall;
  std::string target;  // a function's key, or for kWrite the host function's name
  bool inLoop = false;
  int index = -1;
  int argument = -1;
  std::string callable;  // kArgument: the callable's key; kWrite: the host function's key
  std::string site;      // where in the code: two calls of one function are two edges
  std::string args;      // a call's arguments that are constants: "0=3,2=1" (parameter=value)

  std::string Text() const;
};

enum class Scope : char { kLibrary = 'l', kPlugin = 'p', kTest = 't' };

struct Function {
  // Unique over the whole graph: a function's USR (a template's, for all its instantiations), a lambda's
  // "lambda:<file>:<line>:<column>", a registered failure run's "run:<name>", a class's "class:<USR>".
  std::string key;
  std::string name;     // KivRegion::WalkEntries; a lambda: "lambda in KivRegion::ForEachEntry"
  std::string params;   // (uint16_t, const KivMeas &)
  std::string runName;  // the name a failure run is registered under: KivRegion_WalkEntries
  std::string where;    // library/regions/KivRegionWalk.cpp:42, relative to the source tree
  // 'f' free function, 'm' member, 'l' lambda, 'r' registered failure run, 'c' a class (its bases), 's' a
  // storage of callables: a member ("field:<USR>") or a variable of namespace scope ("var:<USR>") that holds
  // callables, set by its initializer (a member's default one, a table's list) or by an assignment anywhere,
  // a constructor's among them; a call through it is charged to the caller, not to whoever set it
  char kind = 'f';
  std::string record;  // a member's class
  // How its writes add up, over its edges (by index): e<i> an edge; S(a,b,...) one after the other; A(a,b)
  // one or the other; L(a) again and again; ?[condition](a) only when the condition may hold. A condition
  // is p<i>=<value> (parameter i has the value), !c, (c&c), (c|c) or u (unknown). One formula for each
  // time the function was walked (a template's instantiations): the most of them counts.
  std::vector<std::string> formulas;
  Scope scope = Scope::kLibrary;
  bool entry = false;     // callable from outside the library: public, declared in a library header
  bool exported = false;  // called by the host (extern "C": a module's entry points)
  std::string noReturn;   // a run's point of no return
  std::vector<Edge> edges;
};

struct Graph {
  std::map<std::string, Function> functions;

  // Adds a part: a function seen before gains the edges it lacked.
  void Merge(const std::vector<Function>& part);
};

// A formula with its edges' indices moved: edge i becomes edge moved[i].
std::string Renumber(const std::string& formula, const std::vector<int>& moved);

void Write(std::ostream& out, const std::vector<Function>& functions);
// False when the text is not a graph part (a damaged cache file).
bool Read(std::istream& in, std::vector<Function>& functions);

// The host functions that write: save, create or delete a record, a frame, entries or measures.
bool IsHostWrite(const std::string& name);
// The host's measure edits, behind which a writer can't take back what the host did.
bool IsHostMeasureEdit(const std::string& name);
// The host's measure and system edits: the insert and delete of measures, and the layout update, which
// makes, moves and removes the staff systems and pages of a view from its measures. What the host does there
// no operation can take back, so only one of them may be a failure run's point of no return.
const std::set<std::string>& HostMeasureAndSystemEdits();

}  // namespace kivwrites
