#include "tests/writes/Writers.h"

#include <algorithm>
#include <deque>

namespace kivwrites {
namespace {

int Capped(int count) {
  return std::min(count, 2);
}

int InLoop(const Edge& edge, int count) {
  return Capped(edge.inLoop ? count * 2 : count);
}

}  // namespace

Writers::Writers(const Graph& graph) : graph_(graph) {
  // Overriders, each with the overriders of its own.
  std::map<std::string, std::vector<std::string>> direct;
  for (const auto& [key, function] : graph_.functions)
    for (const Edge& edge : function.edges) {
      if (edge.reach == Reach::kOverrides) direct[edge.target].push_back(key);
      if (edge.reach == Reach::kBase) bases_[key].insert(edge.target);
    }
  for (const auto& [base, first] : direct) {
    std::set<std::string> all;
    std::vector<std::string> open = first;
    while (!open.empty()) {
      const std::string key = open.back();
      open.pop_back();
      if (!all.insert(key).second) continue;
      const auto more = direct.find(key);
      if (more != direct.end()) open.insert(open.end(), more->second.begin(), more->second.end());
    }
    overriders_[base].assign(all.begin(), all.end());
  }
  for (const auto& [key, function] : graph_.functions) {
    if (function.scope == Scope::kTest) continue;
    for (const Edge& edge : function.edges)
      for (const std::string& target : Targets(edge)) {
        callers_[target].insert(key);
        if (function.scope == Scope::kPlugin) calledByPlugins_.insert(target);
      }
  }
  Weigh();
  for (const auto& [key, function] : graph_.functions)
    if (Writes(key) && IsEntry(key)) ++namesakes_[function.name];
}

const Function* Writers::Find(const std::string& key) const {
  const auto found = graph_.functions.find(key);
  return found == graph_.functions.end() ? nullptr : &found->second;
}

bool Writers::IsHostWrite(const Function& function) const {
  return function.kind == 'f' && kivwrites::IsHostWrite(function.name);
}

int Writers::Weight(const std::string& key) const {
  const auto found = weights_.find(key);
  return found == weights_.end() ? 0 : found->second;
}

bool Writers::Writes(const std::string& key) const {
  const Function* function = Find(key);
  return function != nullptr && function->scope == Scope::kLibrary && function->kind != 'r' &&
         function->kind != 'c' && !IsHostWrite(*function) && Weight(key) >= 2;
}

bool Writers::IsEntry(const std::string& key) const {
  const Function* function = Find(key);
  return function != nullptr && (function->entry || calledByPlugins_.count(key) != 0);
}

bool Writers::EditsMeasures(const std::string& key) const {
  const Function* function = Find(key);
  if (function == nullptr) return false;
  for (const Edge& edge : function->edges)
    if (edge.reach == Reach::kWrite && IsHostMeasureEdit(edge.target)) return true;
  return false;
}

std::vector<std::string> Writers::Targets(const Edge& edge) const {
  switch (edge.reach) {
    case Reach::kCall:
    case Reach::kEscape:
    case Reach::kForward:
      return {edge.target};
    case Reach::kVirtual: {
      std::vector<std::string> targets = {edge.target};
      const auto more = overriders_.find(edge.target);
      if (more != overriders_.end())
        for (const std::string& overrider : more->second) {
          const Function* function = Find(overrider);
          if (edge.callable.empty() || (function != nullptr && Derives(function->record, edge.callable)))
            targets.push_back(overrider);
        }
      return targets;
    }
    case Reach::kWrite:
      return {edge.callable};
    case Reach::kArgument:
      return {edge.target, edge.callable};
    default:
      return {};
  }
}

bool Writers::Derives(const std::string& derived, const std::string& base) const {
  if (derived == base) return true;
  const auto found = bases_.find(derived);
  return found != bases_.end() && found->second.count(base) != 0;
}

int Writers::Times(const std::string& key, int index) const {
  const Function* function = Find(key);
  if (function == nullptr || function->scope != Scope::kLibrary) return 2;  // the graph can't tell
  const auto found = times_.find({key, index});
  return found == times_.end() ? 0 : found->second;
}

void Writers::Weigh() {
  // Both counts only grow, to two at most: repeat until nothing changes.
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& [key, function] : graph_.functions) {
      if (function.scope != Scope::kLibrary || function.kind == 'r' || function.kind == 'c' || IsHostWrite(function))
        continue;
      int weight = 0;
      std::map<int, int> times;
      for (const Edge& edge : function.edges) {
        switch (edge.reach) {
          case Reach::kWrite:
            weight += InLoop(edge, 1);
            break;
          case Reach::kCall:
          case Reach::kVirtual: {
            int most = 0;
            for (const std::string& target : Targets(edge)) {
              const Function* called = Find(target);
              if (called != nullptr && called->scope == Scope::kLibrary) most = std::max(most, Weight(target));
            }
            weight += InLoop(edge, most);
            break;
          }
          case Reach::kArgument:
            weight += InLoop(edge, Capped(Weight(edge.callable) * Times(edge.target, edge.index)));
            break;
          case Reach::kEscape:
            weight += Capped(2 * Weight(edge.target));
            break;
          case Reach::kCallsParameter:
            times[edge.index] += InLoop(edge, 1);
            break;
          case Reach::kForward:
            times[edge.index] += InLoop(edge, edge.target.empty() ? 2 : Times(edge.target, edge.argument));
            break;
          case Reach::kParameterKept:
            times[edge.index] += 2;
            break;
          default:
            break;
        }
        weight = Capped(weight);
      }
      if (weight > Weight(key)) {
        weights_[key] = weight;
        changed = true;
      }
      for (const auto& [index, count] : times) {
        int& known = times_[{key, index}];
        if (Capped(count) > known) {
          known = Capped(count);
          changed = true;
        }
      }
    }
  }
}

std::set<std::string> Writers::Reached(const std::string& from, bool (*through)(const Function&)) const {
  std::set<std::string> reached;
  std::deque<std::string> open = {from};
  while (!open.empty()) {
    const std::string key = open.front();
    open.pop_front();
    const Function* function = Find(key);
    if (function == nullptr || (through != nullptr && key != from && !through(*function))) continue;
    for (const Edge& edge : function->edges)
      for (const std::string& target : Targets(edge))
        if (!target.empty() && reached.insert(target).second) open.push_back(target);
  }
  return reached;
}

const std::set<std::string>& Writers::Callers(const std::string& key) const {
  static const std::set<std::string> kNone;
  const auto found = callers_.find(key);
  return found == callers_.end() ? kNone : found->second;
}

std::string Writers::Display(const std::string& key) const {
  const Function* function = Find(key);
  if (function == nullptr) return key;
  const auto namesakes = namesakes_.find(function->name);
  const bool overloaded = namesakes != namesakes_.end() && namesakes->second > 1;
  return function->name + (overloaded ? function->params : std::string());
}

std::string Writers::Why(const std::string& key) const {
  const Function* function = Find(key);
  if (function == nullptr) return {};
  std::vector<std::string> parts;
  const auto named = [&](const std::string& target) {
    const Function* called = Find(target);
    if (called == nullptr) return target;
    return called->kind == 'l' ? "a lambda (" + called->where + ")" : Display(target);
  };
  for (const Edge& edge : function->edges) {
    std::string part;
    const std::string loop = edge.inLoop ? " in a loop" : "";
    switch (edge.reach) {
      case Reach::kWrite:
        part = edge.target + loop;
        break;
      case Reach::kCall:
      case Reach::kVirtual:
        for (const std::string& target : Targets(edge))
          if (Weight(target) > 0 && Find(target) && Find(target)->scope == Scope::kLibrary) {
            part = named(target) + (Weight(target) > 1 ? " (twice or more)" : "") + loop;
            break;
          }
        break;
      case Reach::kArgument:
        if (Weight(edge.callable) > 0)
          part = named(edge.callable) + " handed to " + named(edge.target) +
                 (Times(edge.target, edge.index) > 1 ? ", which calls it again and again" : "") + loop;
        break;
      case Reach::kEscape:
        if (Weight(edge.target) > 0) part = named(edge.target) + " kept for calls the guard can't follow";
        break;
      default:
        break;
    }
    if (!part.empty() && std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
  }
  std::string text;
  for (std::size_t i = 0; i < parts.size() && i < 4; ++i) text += (i ? "; " : "") + parts[i];
  if (parts.size() > 4) text += "; ...";
  return text;
}

}  // namespace kivwrites

namespace kivwrites {

std::string Writers::Trace(const std::string& key) const {
  // The nearest host write through edges that count, breadth first.
  std::map<std::string, std::string> from;
  std::deque<std::string> open = {key};
  from[key] = "";
  std::string found;
  while (!open.empty() && found.empty()) {
    const std::string at = open.front();
    open.pop_front();
    const Function* function = Find(at);
    if (function == nullptr) continue;
    for (const Edge& edge : function->edges) {
      if (edge.reach == Reach::kWrite) {
        found = at + "\n" + edge.target + (edge.inLoop ? " in a loop" : "");
        break;
      }
      std::vector<std::string> targets;
      if (edge.reach == Reach::kCall || edge.reach == Reach::kVirtual || edge.reach == Reach::kEscape)
        targets = Targets(edge);
      if (edge.reach == Reach::kArgument) targets = {edge.callable};
      for (const std::string& target : targets) {
        const Function* called = Find(target);
        if (called == nullptr || called->scope != Scope::kLibrary || Weight(target) == 0 || from.count(target)) continue;
        from[target] = at;
        open.push_back(target);
      }
    }
  }
  if (found.empty()) return "  (no write found)\n";
  const std::string last = found.substr(0, found.find('\n'));
  std::vector<std::string> chain;
  for (std::string at = last; !at.empty(); at = from[at]) chain.push_back(at);
  std::string text;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Function* function = Find(*it);
    text += "  " + (function->kind == 'l' ? std::string("a lambda") : Display(*it)) + " (" + function->where + ", " +
            std::to_string(Weight(*it)) + ")\n";
  }
  return text + "  " + found.substr(found.find('\n') + 1) + "\n";
}

}  // namespace kivwrites
