#include "tests/writes/Writers.h"

#include <algorithm>
#include <cctype>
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

namespace {

long long Number(const std::string& text, std::size_t& at) {
  const std::size_t start = at;
  if (at < text.size() && text[at] == '-') ++at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  return at > start ? std::stoll(text.substr(start, at - start)) : 0;
}

}  // namespace

Writers::Condition Writers::ParseCondition(const std::string& text, std::size_t& at) {
  Condition condition;
  if (at >= text.size()) return condition;
  const char c = text[at];
  if (c == '!') {
    ++at;
    condition.kind = '!';
    condition.parts.push_back(ParseCondition(text, at));
  } else if (c == '(') {
    ++at;
    condition.parts.push_back(ParseCondition(text, at));
    condition.kind = at < text.size() ? text[at] : '&';
    ++at;
    condition.parts.push_back(ParseCondition(text, at));
    ++at;  // ')'
  } else if (c == 'p') {
    ++at;
    condition.kind = 'p';
    condition.index = static_cast<int>(Number(text, at));
    ++at;  // '='
    condition.value = Number(text, at);
  } else {
    ++at;  // 'u'
  }
  return condition;
}

Writers::Term Writers::ParseTerm(const std::string& text, std::size_t& at) {
  Term term;
  if (at >= text.size()) return term;
  const char c = text[at];
  if (c == 'e') {
    ++at;
    term.kind = 'e';
    term.edge = static_cast<int>(Number(text, at));
    return term;
  }
  term.kind = c;
  ++at;
  if (c == '?') {
    ++at;  // '['
    term.condition = ParseCondition(text, at);
    ++at;  // ']'
  }
  ++at;  // '('
  while (at < text.size() && text[at] != ')') {
    term.parts.push_back(ParseTerm(text, at));
    if (at < text.size() && text[at] == ',') ++at;
  }
  ++at;  // ')'
  return term;
}

namespace {

// Whether a condition holds with the arguments known: 1 yes, 0 no, -1 can't tell.
int Holds(const Writers::Condition& condition, const std::map<int, int64_t>& args);

}  // namespace

int Writers::Evaluate(const Term& term, const Function& function, const std::map<int, int64_t>& args,
                      const std::string& self) const {
  switch (term.kind) {
    case 'e':
      return term.edge >= 0 && term.edge < static_cast<int>(function.edges.size()) ? Count(function.edges[term.edge], self)
                                                                                    : 0;
    case 'A': {
      int most = 0;
      for (const Term& part : term.parts) most = std::max(most, Evaluate(part, function, args, self));
      return most;
    }
    case 'L': {
      int sum = 0;
      for (const Term& part : term.parts) sum = Capped(sum + Evaluate(part, function, args, self));
      return sum > 0 ? 2 : 0;
    }
    case '?': {
      if (Holds(term.condition, args) == 0) return 0;
      int sum = 0;
      for (const Term& part : term.parts) sum = Capped(sum + Evaluate(part, function, args, self));
      return sum;
    }
    default: {
      int sum = 0;
      for (const Term& part : term.parts) sum = Capped(sum + Evaluate(part, function, args, self));
      return sum;
    }
  }
}

namespace {

int Holds(const Writers::Condition& condition, const std::map<int, int64_t>& args) {
  switch (condition.kind) {
    case 'p': {
      const auto known = args.find(condition.index);
      return known == args.end() ? -1 : known->second == condition.value ? 1 : 0;
    }
    case '!': {
      const int inner = condition.parts.empty() ? -1 : Holds(condition.parts[0], args);
      return inner < 0 ? -1 : 1 - inner;
    }
    case '&':
    case '|': {
      const int a = Holds(condition.parts[0], args), b = Holds(condition.parts[1], args);
      if (condition.kind == '&') return a == 0 || b == 0 ? 0 : a == 1 && b == 1 ? 1 : -1;
      return a == 1 || b == 1 ? 1 : a == 0 && b == 0 ? 0 : -1;
    }
    default:
      return -1;
  }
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
  for (const auto& [key, function] : graph_.functions)
    for (const std::string& formula : function.formulas) {
      std::size_t at = 0;
      formulas_[key].push_back(ParseTerm(formula, at));
    }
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
  return TargetsFor(edge, {});
}

namespace {

// The class of a call's object: the caller's own class when weighed for one (`self`), for a call on its own
// object.
std::string ObjectClass(const Edge& edge, const std::string& self) {
  if (edge.callable.rfind("this:", 0) == 0) return self.empty() ? edge.callable.substr(5) : self;
  return edge.callable;
}

}  // namespace

std::vector<std::string> Writers::TargetsFor(const Edge& edge, const std::string& self) const {
  switch (edge.reach) {
    case Reach::kCall:
    case Reach::kEscape:
    case Reach::kForward:
      return {edge.target};
    case Reach::kVirtual: {
      const std::string object = ObjectClass(edge, self);
      std::vector<std::string> targets = {edge.target};
      const auto more = overriders_.find(edge.target);
      if (more != overriders_.end())
        for (const std::string& overrider : more->second) {
          const Function* function = Find(overrider);
          if (object.empty() || (function != nullptr && Derives(function->record, object)))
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

int Writers::Count(const Edge& edge, const std::string& self) const {
  switch (edge.reach) {
    case Reach::kWrite:
      return 1;
    case Reach::kCall:
    case Reach::kVirtual: {
      std::map<int, int64_t> args;
      for (std::size_t at = 0; at < edge.args.size();) {
        const std::size_t comma = std::min(edge.args.find(',', at), edge.args.size());
        const std::string pair = edge.args.substr(at, comma - at);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos) args[std::stoi(pair.substr(0, equals))] = std::stoll(pair.substr(equals + 1));
        at = comma + 1;
      }
      const std::string object = ObjectClass(edge, self);
      int most = 0;
      for (const std::string& target : TargetsFor(edge, self)) {
        const Function* called = Find(target);
        if (called == nullptr || called->scope != Scope::kLibrary) continue;
        const int weight = WeightWith(target, args, object);
        most = std::max(most, whole_.count(target) ? std::min(weight, 1) : weight);
      }
      return most;
    }
    case Reach::kArgument:
      return Capped(Weight(edge.callable) * Times(edge.target, edge.index));
    case Reach::kEscape:
      return Capped(2 * Weight(edge.target));
    default:
      return 0;
  }
}

int Writers::WeightWith(const std::string& key, const std::map<int, int64_t>& args, const std::string& self) const {
  const Function* function = Find(key);
  const auto formulas = formulas_.find(key);
  if ((args.empty() && self.empty()) || function == nullptr || formulas == formulas_.end() ||
      IsHostWrite(*function))
    return Weight(key);
  // A member weighed for its object's class: the class, or one derived from the member's own.
  const std::string own = function->record.empty() || !Derives(self, function->record) ? std::string() : self;
  std::string memo = key + "|" + own;
  for (const auto& [index, value] : args) memo += "|" + std::to_string(index) + "=" + std::to_string(value);
  const auto known = memo_.find(memo);
  if (known != memo_.end()) return known->second;
  if (!weighing_.insert(memo).second) return Weight(key);  // a call back into itself: as it weighs at all
  int most = 0;
  for (const Term& term : formulas->second) most = std::max(most, Evaluate(term, *function, args, own));
  weighing_.erase(memo);
  // Never more than it writes at all: the way its arguments and object take is one of its ways.
  most = std::min(most, Weight(key));
  memo_[memo] = most;
  return most;
}

void Writers::Weigh(const std::set<std::string>& whole) {
  whole_ = whole;
  weights_.clear();
  times_.clear();
  // Both counts only grow, to two at most: repeat until nothing changes.
  for (bool changed = true; changed;) {
    changed = false;
    memo_.clear();
    for (const auto& [key, function] : graph_.functions) {
      if (function.scope != Scope::kLibrary || function.kind == 'r' || function.kind == 'c' || IsHostWrite(function))
        continue;
      int weight = 0;
      const auto formulas = formulas_.find(key);
      if (formulas != formulas_.end())
        for (const Term& term : formulas->second) weight = std::max(weight, Evaluate(term, function, {}, {}));
      std::map<int, int> times;
      for (const Edge& edge : function.edges) {
        if (edge.reach == Reach::kCallsParameter) times[edge.index] += InLoop(edge, 1);
        if (edge.reach == Reach::kForward)
          times[edge.index] += InLoop(edge, edge.target.empty() ? 2 : Times(edge.target, edge.argument));
        if (edge.reach == Reach::kParameterKept) times[edge.index] += 2;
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
  namesakes_.clear();
  for (const auto& [key, function] : graph_.functions)
    if (Writes(key) && IsEntry(key)) ++namesakes_[function.name];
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

std::set<std::string> Writers::ReachedFor(const std::string& from, const std::string& self) const {
  std::set<std::string> reached = {from};
  std::set<std::pair<std::string, std::string>> seen = {{from, self}};
  std::deque<std::pair<std::string, std::string>> open = {{from, self}};
  while (!open.empty()) {
    const auto [key, object] = open.front();
    open.pop_front();
    const Function* function = Find(key);
    if (function == nullptr) continue;
    // The class this member is weighed for: the object's, when it has the member.
    const std::string own = function->record.empty() || !Derives(object, function->record) ? std::string() : object;
    for (const Edge& edge : function->edges) {
      const bool member = edge.reach == Reach::kCall || edge.reach == Reach::kVirtual;
      const std::string next = member ? ObjectClass(edge, own) : std::string();
      for (const std::string& target : TargetsFor(edge, own)) {
        if (target.empty()) continue;
        reached.insert(target);
        if (seen.insert({target, next}).second) open.push_back({target, next});
      }
    }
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
