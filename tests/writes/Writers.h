// The library's writing operations, from the call graph: a function of the library writes as often as the
// host writes it reaches through any chain of calls inside the library on one way through its code, counted
// to two ("two or more"), by its formula (CallGraph.h):
//   - a host write counts once; what runs one after the other adds up, of two branches the one that writes
//     more counts, and a loop that writes counts twice; a branch on a parameter's value counts at a call
//     that passes a constant only when the constant can take it;
//   - a call counts what the function called writes; a call through the virtual table what the most writing
//     of the function and the overriders in the receiver's classes writes; a function held whole by a
//     failure run of its own (nothing changed when it fails, its whole result when it succeeds) counts
//     once to its callers;
//   - a callable handed to a function counts what it writes as often as that function calls it (its
//     parameter called, passed on, or kept: twice); one kept where the graph can't follow counts twice.
// A writing operation writes twice or more. Its entries are those a plug-in can call: public in a library
// header, or called from a plug-in.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/writes/CallGraph.h"

namespace kivwrites {

class Writers {
 public:
  // A formula read (CallGraph.h).
  struct Condition {
    char kind = 'u';  // 'p' a parameter's value, '!' not, '&' and, '|' or, 'u' unknown
    int index = -1;
    int64_t value = 0;
    std::vector<Condition> parts;
  };
  struct Term {
    char kind = 'S';  // 'e' an edge, 'S' one after the other, 'A' either, 'L' again and again, '?' when
    int edge = -1;
    Condition condition;
    std::vector<Term> parts;
  };

  explicit Writers(const Graph& graph);
  // Counts the writes, with the functions that count once to their callers.
  void Weigh(const std::set<std::string>& whole);

  const Graph& TheGraph() const { return graph_; }
  const Function* Find(const std::string& key) const;
  int Weight(const std::string& key) const;   // 0, 1 or 2 (two or more)
  bool Writes(const std::string& key) const;  // a writing operation of the library
  bool IsEntry(const std::string& key) const;
  bool CalledByPlugins(const std::string& key) const { return calledByPlugins_.count(key) != 0; }
  // A host write of the library's (FX_SaveEData ...): counted where it is called, not itself an operation.
  bool IsHostWrite(const Function& function) const;
  // Whether the function inserts or deletes measures: it calls the host's edit itself, or a function of the
  // library that does.
  bool EditsMeasures(const std::string& key) const;

  // The functions an edge leads to (a call through the virtual table: every overrider too).
  std::vector<std::string> Targets(const Edge& edge) const;
  // Every function reachable from `from`; `through` limits the functions whose edges are followed.
  std::set<std::string> Reached(const std::string& from, bool (*through)(const Function&) = nullptr) const;
  // Every function a function reaches when called on an object of the class `self` (calls on its own
  // object, and on the objects it is handed, go to the overriders in their classes' lines only).
  // With `strict`, a call through the virtual table whose object's class has more than a few overriders (a
  // base the code holds any of its records by) reaches the function called only.
  std::set<std::string> ReachedFor(const std::string& from, const std::string& self,
                                   bool strict = false) const;
  // The functions that lead to `key` (plug-ins' and the library's; the tests' are left out).
  const std::set<std::string>& Callers(const std::string& key) const;
  // The same, each with its edge that leads to `key`.
  const std::vector<std::pair<std::string, const Edge*>>& CallerEdges(const std::string& key) const;
  // Whether a class is the other or derives from it.
  bool Derives(const std::string& derived, const std::string& base) const;

  // A short account of what makes the function write: its writes and the calls that write.
  std::string Why(const std::string& key) const;
  // How the function shows in messages: its name, with its parameters when another writing entry shares
  // the name.
  std::string Display(const std::string& key) const;
  // The chain of calls from the function to one host write it counts, one call a line.
  std::string Trace(const std::string& key) const;

 private:
  int Times(const std::string& key, int index) const;  // how often a function calls its parameter
  // What a function is weighed for: the class of its object and of its arguments that are objects, and
  // the values of its arguments that are constants.
  struct Context {
    std::string self;
    std::map<int, std::string> objects;
    std::map<int, int64_t> values;
    std::string Key() const;
  };
  // The context a call gives the function it calls, in the caller's.
  Context Called(const Edge& edge, const Context& caller) const;
  // A class a call names ("this:<class>", "param:<i>:<class>" or a class), in the caller's context.
  std::string Resolve(const std::string& object, const Context& caller) const;
  // The context as a member sees it: its object's class only when the member is of that class's line.
  Context For(const Function& function, Context context) const;
  // What an edge adds to its function's writes: a call counts what the function called writes in the
  // context it gives it.
  int Count(const Edge& edge, const Context& context) const;
  int WeightWith(const std::string& key, const Context& context) const;
  int Evaluate(const Term& term, const Function& function, const Context& context) const;
  std::vector<std::string> TargetsFor(const Edge& edge, const Context& context) const;
  static Condition ParseCondition(const std::string& text, std::size_t& at);
  static Term ParseTerm(const std::string& text, std::size_t& at);

  const Graph& graph_;

  std::map<std::string, std::vector<std::string>> overriders_;
  std::map<std::string, std::set<std::string>> bases_;
  std::map<std::string, int> weights_;
  std::map<std::pair<std::string, int>, int> times_;
  std::map<std::string, std::set<std::string>> callers_;
  std::map<std::string, std::vector<std::pair<std::string, const Edge*>>> callerEdges_;
  std::set<std::string> calledByPlugins_;
  std::map<std::string, int> namesakes_;  // writing entries by name
  std::map<std::string, std::vector<Term>> formulas_;
  std::set<std::string> whole_;
  mutable std::map<std::string, int> memo_;  // weights with arguments and a class, this round
  mutable std::set<std::string> weighing_;
};

}  // namespace kivwrites
