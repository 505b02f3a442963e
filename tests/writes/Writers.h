// The library's writing operations, from the call graph: a function of the library writes as often as the
// host writes it reaches through any chain of calls inside the library, counted to two ("two or more"):
//   - a host write counts once, in a loop twice;
//   - a call counts what the function called writes (in a loop, twice that); a call through the virtual
//     table what the most writing of the function and its overriders writes;
//   - a callable handed to a function counts what it writes as often as that function calls it (its
//     parameter called, passed on, or kept: twice); one kept where the graph can't follow counts twice.
// A writing operation writes twice or more. Its entries are those a plug-in can call: public in a library
// header, or called from a plug-in.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/writes/CallGraph.h"

namespace kivwrites {

class Writers {
 public:
  explicit Writers(const Graph& graph);

  const Graph& TheGraph() const { return graph_; }
  const Function* Find(const std::string& key) const;
  int Weight(const std::string& key) const;  // 0, 1 or 2 (two or more)
  bool Writes(const std::string& key) const;  // a writing operation of the library
  bool IsEntry(const std::string& key) const;
  // A host write of the library's (FX_SaveEData ...): counted where it is called, not itself an operation.
  bool IsHostWrite(const Function& function) const;
  // Whether the function calls the host's insert or delete of measures itself.
  bool EditsMeasures(const std::string& key) const;

  // The functions an edge leads to (a call through the virtual table: every overrider too).
  std::vector<std::string> Targets(const Edge& edge) const;
  // Every function reachable from `from`; `through` limits the functions whose edges are followed.
  std::set<std::string> Reached(const std::string& from, bool (*through)(const Function&) = nullptr) const;
  // The functions that lead to `key` (plug-ins' and the library's; the tests' are left out).
  const std::set<std::string>& Callers(const std::string& key) const;

  // A short account of what makes the function write: its writes and the calls that write.
  std::string Why(const std::string& key) const;
  // How the function shows in messages: its name, with its parameters when another writing entry shares
  // the name.
  std::string Display(const std::string& key) const;
  // The chain of calls from the function to one host write it counts, one call a line.
  std::string Trace(const std::string& key) const;

 private:
  int Times(const std::string& key, int index) const;  // how often a function calls its parameter
  void Weigh();

  const Graph& graph_;
  // Whether a class is the other or derives from it.
  bool Derives(const std::string& derived, const std::string& base) const;

  std::map<std::string, std::vector<std::string>> overriders_;
  std::map<std::string, std::set<std::string>> bases_;
  std::map<std::string, int> weights_;
  std::map<std::pair<std::string, int>, int> times_;
  std::map<std::string, std::set<std::string>> callers_;
  std::set<std::string> calledByPlugins_;
  std::map<std::string, int> namesakes_;  // writing entries by name
};

}  // namespace kivwrites
