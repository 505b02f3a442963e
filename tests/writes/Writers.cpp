/*
 * Works out from a call graph how often each library function reaches a host write, counted as 0,
 * 1 or 2, and answers questions about the result. The constructor indexes overriders, bases and
 * callers and parses the formula strings into Term trees. Weigh then repeats Evaluate over those
 * trees, which asks Count for each edge, which asks WeightWith for the function called, until no
 * count rises. Weight, Writes, Display, Why and Trace tell something only after Weigh; Targets,
 * Callers, Reached and ReachedFor need the constructor's indexes alone. References and pointers
 * into the graph are kept, so it must outlive this object unchanged.
 */
#include "tests/writes/Writers.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace kivwrites {
namespace {

int Capped(int count) {
  // Two stands for "two or more", so nothing is lost above it, and the cap bounds how often a
  // count can rise in Weigh.
  return std::min(count, 2);
}

// A loop doubles the count: 1 becomes 2, while 0 stays 0.
int InLoop(const Edge& edge, int count) {
  return Capped(edge.inLoop ? count * 2 : count);
}

}  // namespace

namespace {

// Reads an optional minus and digits and leaves `at` on the first character after them. Where no
// number starts, it returns 0 and `at` does not move.
long long Number(const std::string& text, std::size_t& at) {
  const std::size_t start = at;
  if (at < text.size() && text[at] == '-') ++at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  return at > start ? std::stoll(text.substr(start, at - start)) : 0;
}

}  // namespace

// Recursive descent over one condition, with `at` shared by all levels. "(p0=1&!p2=0)" becomes '&'
// over a 'p' part (index 0, value 1) and a '!' part that holds the 'p' part for index 2, value 0.
// Text that ends early yields kind 'u', which Holds can't decide.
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
    // The operator stands between its operands, so it can only be read after the first one. Both
    // operands are pushed even when the text has run out, which lets Holds index parts[0] and
    // parts[1] for '&' and '|'.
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

// Reads a letter with its parts in parentheses, or 'e' with an edge's index. "S(e0,L(e1))" becomes
// 'S' over edge 0 and an 'L' that holds edge 1.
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
  // Only a '?' term has a condition in brackets before its parts.
  if (c == '?') {
    ++at;  // '['
    term.condition = ParseCondition(text, at);
    ++at;  // ']'
  }
  ++at;  // '('
  // Each nested call moves `at` by at least one character while text is left, so this loop ends on
  // malformed text too.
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

// Folds the tree into a count of 0 to 2. For "S(e0,L(e1))" with each edge counting 1, the loop
// gives 2 and the sequence caps 1 + 2 at 2.
int Writers::Evaluate(const Term& term, const Function& function, const Context& context) const {
  switch (term.kind) {
    case 'e':
      // The index comes from the formula's text, so it is checked against the function's edges;
      // one out of range counts nothing.
      return term.edge >= 0 && term.edge < static_cast<int>(function.edges.size())
                 ? Count(function.edges[term.edge], context)
                 : 0;
    case 'A': {
      int most = 0;
      for (const Term& part : term.parts) most = std::max(most, Evaluate(part, function, context));
      return most;
    }
    case 'L': {
      int sum = 0;
      for (const Term& part : term.parts) sum = Capped(sum + Evaluate(part, function, context));
      // One write in the body is enough for "two or more"; a body without writes stays 0 however
      // often it runs.
      return sum > 0 ? 2 : 0;
    }
    case '?': {
      // Only a condition known to be false drops the branch. An undecided one (-1) still counts,
      // so with no argument values known no branch is left out.
      if (Holds(term.condition, context.values) == 0) return 0;
      int sum = 0;
      for (const Term& part : term.parts) sum = Capped(sum + Evaluate(part, function, context));
      return sum;
    }
    // 'S' lands here, and so does a letter with no case of its own: the parts add up.
    default: {
      int sum = 0;
      for (const Term& part : term.parts) sum = Capped(sum + Evaluate(part, function, context));
      return sum;
    }
  }
}

namespace {

// Three-valued logic: a parameter whose value isn't in `args` makes its comparison undecided, and
// that passes upward unless the other operand settles the result.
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
      // One false operand settles '&' even if the other is unknown: for "(p0=1&p1=2)" with
      // argument 0 known to be 3 and argument 1 unknown, the answer is 0. One true operand settles
      // '|' the same way.
      if (condition.kind == '&') return a == 0 || b == 0 ? 0 : a == 1 && b == 1 ? 1 : -1;
      return a == 1 || b == 1 ? 1 : a == 0 && b == 0 ? 0 : -1;
    }
    default:
      return -1;
  }
}

}  // namespace

// The order of the steps matters: Targets, used for the callers, reads the overriders and bases
// filled in before.
Writers::Writers(const Graph& graph) : graph_(graph) {
  // Overriders, each with the overriders of its own.
  std::map<std::string, std::vector<std::string>> direct;
  for (const auto& [key, function] : graph_.functions)
    for (const Edge& edge : function.edges) {
      if (edge.reach == Reach::kOverrides) direct[edge.target].push_back(key);
      if (edge.reach == Reach::kBase) bases_[key].insert(edge.target);
    }
  // Follows overriders of overriders. If C::f overrides B::f and D::f overrides C::f, then B::f
  // gets both and C::f gets D::f.
  for (const auto& [base, first] : direct) {
    std::set<std::string> all;
    std::vector<std::string> open = first;
    while (!open.empty()) {
      const std::string key = open.back();
      open.pop_back();
      // A key met a second time is passed over, so a function reached along two lines is listed
      // once and a cycle ends.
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
        // One entry for each edge and target, so a caller with two calls appears twice here but
        // once in callers_. The pointer refers to the edge inside the graph.
        callerEdges_[target].push_back({key, &edge});
        if (function.scope == Scope::kPlugin) calledByPlugins_.insert(target);
      }
  }
  for (const auto& [key, function] : graph_.functions)
    for (const std::string& formula : function.formulas) {
      std::size_t at = 0;
      formulas_[key].push_back(ParseTerm(formula, at));
    }
}

// The pointer refers into the graph and is null for a key the graph doesn't hold; callers test for
// that.
const Function* Writers::Find(const std::string& key) const {
  const auto found = graph_.functions.find(key);
  return found == graph_.functions.end() ? nullptr : &found->second;
}

bool Writers::IsHostWrite(const Function& function) const {
  // The namespace is spelled out because this member hides the free function of the same name.
  return function.kind == 'f' && kivwrites::IsHostWrite(function.name);
}

// Returns 0 for an unknown key, for a function without counted writes, and for everything until
// Weigh has run.
int Writers::Weight(const std::string& key) const {
  const auto found = weights_.find(key);
  return found == weights_.end() ? 0 : found->second;
}

// Kind 's' is weighed like other functions and so adds to its callers' counts, but isn't an
// operation itself. Kinds 'r' and 'c' are not weighed at all.
bool Writers::Writes(const std::string& key) const {
  const Function* function = Find(key);
  return function != nullptr && function->scope == Scope::kLibrary && function->kind != 'r' &&
         function->kind != 'c' && function->kind != 's' && !IsHostWrite(*function) && Weight(key) >= 2;
}

bool Writers::IsEntry(const std::string& key) const {
  const Function* function = Find(key);
  return function != nullptr && (function->entry || calledByPlugins_.count(key) != 0);
}

bool Writers::EditsMeasures(const std::string& key) const {
  const Function* function = Find(key);
  if (function == nullptr || function->scope != Scope::kLibrary) return false;
  // For a kWrite edge, `target` holds what is tested as the host's name, while `callable` is the
  // key that TargetsFor returns.
  const auto direct = [&](const Function& f) {
    for (const Edge& edge : f.edges)
      if (edge.reach == Reach::kWrite && IsHostMeasureEdit(edge.target)) return true;
    return false;
  };
  // The search goes one call deep and no further, and takes the function a virtual call names
  // without its overriders.
  if (direct(*function)) return true;
  // Through the library's own edit of measures (inserting systems inserts measures).
  for (const Edge& edge : function->edges)
    if (edge.reach == Reach::kCall || edge.reach == Reach::kVirtual)
      if (const Function* called = Find(edge.target);
          called && called->scope == Scope::kLibrary && direct(*called))
        return true;
  return false;
}

std::vector<std::string> Writers::Targets(const Edge& edge) const {
  // In the empty context "this:<class>" falls back to the class it names, so overriders outside
  // that class's line are still left out.
  return TargetsFor(edge, Context());
}

// Spells the context as text for the memo and the seen sets, such as "B|0:C|1=5" for an object of
// class B, argument 0 of class C and argument 1 equal to 5. The ':' and '=' keep a class and a
// constant apart, and the maps' order gives equal contexts equal text.
std::string Writers::Context::Key() const {
  std::string key = self;
  for (const auto& [index, object] : objects) key += "|" + std::to_string(index) + ":" + object;
  for (const auto& [index, value] : values) key += "|" + std::to_string(index) + "=" + std::to_string(value);
  return key;
}

std::string Writers::Resolve(const std::string& object, const Context& caller) const {
  // The caller's own class, when known, is narrower than the class written in the edge.
  if (object.rfind("this:", 0) == 0) return caller.self.empty() ? object.substr(5) : caller.self;
  if (object.rfind("param:", 0) == 0) {
    // In "param:1:Base" the index lies between position 6 and the next colon, and the declared
    // class follows it. Without that colon the result is empty, which TargetsFor takes as an
    // object of any class.
    const std::size_t colon = object.find(':', 6);
    if (colon == std::string::npos) return {};
    const std::string declared = object.substr(colon + 1);
    const auto handed = caller.objects.find(std::atoi(object.substr(6, colon - 6).c_str()));
    // The class handed in replaces the declared one only if it is that class or derives from it;
    // otherwise the declared class stands.
    return handed != caller.objects.end() && Derives(handed->second, declared) ? handed->second : declared;
  }
  return object;
}

// Classes are resolved here, in the caller's context, since "this:" and "param:" would mean
// something else inside the function called. With args "0=1,2:this:Foo" and a caller whose self is
// Bar, value 0 becomes 1 and object 2 becomes Bar.
Writers::Context Writers::Called(const Edge& edge, const Context& caller) const {
  Context called;
  if (edge.reach == Reach::kCall || edge.reach == Reach::kVirtual)
    called.self = Resolve(edge.callable, caller);
  for (std::size_t at = 0; at < edge.args.size();) {
    // The last item has no comma, so npos is cut to the length; `at` then lands past the end and
    // stops the loop.
    const std::size_t comma = std::min(edge.args.find(',', at), edge.args.size());
    const std::string item = edge.args.substr(at, comma - at);
    at = comma + 1;
    // The first mark splits the item, so "1:param:0:Base" leaves "param:0:Base" whole for Resolve.
    const std::size_t mark = item.find_first_of("=:");
    if (mark == std::string::npos || mark == 0) continue;
    const int index = std::atoi(item.substr(0, mark).c_str());
    if (item[mark] == '=')
      called.values[index] = std::atoll(item.substr(mark + 1).c_str());
    else
      called.objects[index] = Resolve(item.substr(mark + 1), caller);
  }
  return called;
}

Writers::Context Writers::For(const Function& function, Context context) const {
  // A function without a record, or of an unrelated one, must not carry the caller's object class
  // on to its own "this:" calls. Argument classes and values stay.
  if (function.record.empty() || !Derives(context.self, function.record)) context.self.clear();
  return context;
}

std::vector<std::string> Writers::TargetsFor(const Edge& edge, const Context& context) const {
  switch (edge.reach) {
    case Reach::kCall:
    case Reach::kEscape:
    case Reach::kForward:
    case Reach::kStores:
      return {edge.target};
    case Reach::kVirtual: {
      const std::string object = Resolve(edge.callable, context);
      // The function named by the call stays in the list first, whatever the object's class; only
      // overriders are filtered.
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

// Looks only at the kBase edges recorded for `derived` and doesn't climb from base to base, so an
// indirect base counts only if it has an edge there.
bool Writers::Derives(const std::string& derived, const std::string& base) const {
  if (derived == base) return true;
  const auto found = bases_.find(derived);
  return found != bases_.end() && found->second.count(base) != 0;
}

// A library parameter with no count yet reads as 0; if it rises later, Weigh goes round again and
// picks it up.
int Writers::Times(const std::string& key, int index) const {
  const Function* function = Find(key);
  if (function == nullptr || function->scope != Scope::kLibrary) return 2;  // the graph can't tell
  const auto found = times_.find({key, index});
  return found == times_.end() ? 0 : found->second;
}

// The edge's loop flag isn't used here, because an 'L' term around the edge already doubles it in
// Evaluate.
int Writers::Count(const Edge& edge, const Context& context) const {
  switch (edge.reach) {
    case Reach::kWrite:
      return 1;
    case Reach::kCall:
    case Reach::kVirtual: {
      const Context called = Called(edge, context);
      int most = 0;
      for (const std::string& target : TargetsFor(edge, context)) {
        const Function* function = Find(target);
        if (function == nullptr || function->scope != Scope::kLibrary) continue;
        const int weight = WeightWith(target, called);
        // A function in whole_ counts at most 1 here, so one that weighs 2 adds a single write to
        // its caller.
        most = std::max(most, whole_.count(target) ? std::min(weight, 1) : weight);
      }
      return most;
    }
    case Reach::kArgument:
      // A callable that writes once, handed to a function that calls it twice, gives 1 * 2 = 2; if
      // its parameter is not called at all, it gives 0.
      return Capped(Weight(edge.callable) * Times(edge.target, edge.index));
    case Reach::kEscape:
      return Capped(2 * Weight(edge.target));
    case Reach::kStores:
      return Weight(edge.target);
    default:
      return 0;
  }
}

// Weighs the function for one call's classes and constants, which can rule out overriders and
// branches that the plain weight includes.
int Writers::WeightWith(const std::string& key, const Context& given) const {
  const Function* function = Find(key);
  const auto formulas = formulas_.find(key);
  if (function == nullptr || formulas == formulas_.end() || IsHostWrite(*function)) return Weight(key);
  const Context context = For(*function, given);
  // With nothing known about the call, the result is the plain weight that Weigh keeps already.
  if (context.self.empty() && context.objects.empty() && context.values.empty()) return Weight(key);
  const std::string memo = key + "#" + context.Key();
  const auto known = memo_.find(memo);
  if (known != memo_.end()) return known->second;
  // weighing_ holds the pairs of function and context now being worked out; without it a recursive
  // function would evaluate itself without end.
  if (!weighing_.insert(memo).second) return Weight(key);  // a call back into itself: as it weighs at all
  int most = 0;
  for (const Term& term : formulas->second) most = std::max(most, Evaluate(term, *function, context));
  // Taken out again so that a later call with the same context isn't mistaken for recursion.
  weighing_.erase(memo);
  // Never more than it writes at all: the way its context takes is one of its ways.
  most = std::min(most, Weight(key));
  memo_[memo] = most;
  return most;
}

// Finds a fixed point from zero, so recursive functions settle too. It can be called again with
// another set, since all counts start afresh.
void Writers::Weigh(const std::set<std::string>& whole) {
  whole_ = whole;
  weights_.clear();
  times_.clear();
  // Both counts only grow, to two at most: repeat until nothing changes.
  for (bool changed = true; changed;) {
    changed = false;
    // Memoized results rest on the weights of their time. One that went stale during a round does
    // no lasting harm, because the rise behind it sets `changed` and brings another round with an
    // empty memo.
    memo_.clear();
    for (const auto& [key, function] : graph_.functions) {
      if (function.scope != Scope::kLibrary || function.kind == 'r' || function.kind == 'c' ||
          IsHostWrite(function))
        continue;
      int weight = 0;
      const auto formulas = formulas_.find(key);
      if (formulas != formulas_.end())
        for (const Term& term : formulas->second)
          weight = std::max(weight, Evaluate(term, function, Context()));
      // Calls of a parameter are summed over all edges without regard to branches, unlike the
      // weights, which follow the formulas.
      std::map<int, int> times;
      for (const Edge& edge : function.edges) {
        if (edge.reach == Reach::kCallsParameter) times[edge.index] += InLoop(edge, 1);
        if (edge.reach == Reach::kForward)
          times[edge.index] += InLoop(edge, edge.target.empty() ? 2 : Times(edge.target, edge.argument));
        // Nobody can tell how often a kept parameter is called later, so it counts as two or more.
        if (edge.reach == Reach::kParameterKept) times[edge.index] += 2;
      }
      if (weight > Weight(key)) {
        weights_[key] = weight;
        changed = true;
      }
      for (const auto& [index, count] : times) {
        int& known = times_[{key, index}];
        // The cap makes recursion stop. A function that calls its parameter once and forwards it
        // to itself gets 1, then 1 + 1 = 2, then 3 capped to 2, which is no rise.
        if (Capped(count) > known) {
          known = Capped(count);
          changed = true;
        }
      }
    }
  }
  // Must follow the loop, because Writes reads the final weights. Display adds the parameters
  // where a name is counted more than once.
  namesakes_.clear();
  for (const auto& [key, function] : graph_.functions)
    if (Writes(key) && IsEntry(key)) ++namesakes_[function.name];
}

// `from` is in the result only if a chain leads back to it.
std::set<std::string> Writers::Reached(const std::string& from, bool (*through)(const Function&)) const {
  std::set<std::string> reached;
  std::deque<std::string> open = {from};
  while (!open.empty()) {
    const std::string key = open.front();
    open.pop_front();
    const Function* function = Find(key);
    // `through` isn't asked about `from`. A function it refuses stays in the result, but its own
    // edges are not followed.
    if (function == nullptr || (through != nullptr && key != from && !through(*function))) continue;
    for (const Edge& edge : function->edges)
      for (const std::string& target : Targets(edge))
        if (!target.empty() && reached.insert(target).second) open.push_back(target);
  }
  return reached;
}

// Walks pairs of function and context, so a function can be visited again for another class.
// Contexts take their constants and classes from edge texts and `self` alone, so their number is
// finite and recursion ends. Unlike in Reached, `from` is in the result from the start.
std::set<std::string> Writers::ReachedFor(const std::string& from, const std::string& self,
                                          bool strict) const {
  std::set<std::string> reached = {from};
  Context first;
  first.self = self;
  std::set<std::string> seen = {from + "#" + first.Key()};
  std::deque<std::pair<std::string, Context>> open = {{from, first}};
  while (!open.empty()) {
    // A copy, since pop_front destroys the element it came from.
    const auto [key, given] = open.front();
    open.pop_front();
    const Function* function = Find(key);
    if (function == nullptr) continue;
    const Context context = For(*function, given);
    for (const Edge& edge : function->edges) {
      const Context called = Called(edge, context);
      std::vector<std::string> targets = TargetsFor(edge, context);
      // The function called is one of the targets, so the limit is passed from four matching
      // overriders on.
      if (strict && edge.reach == Reach::kVirtual && targets.size() > 4) targets = {edge.target};
      for (const std::string& target : targets) {
        if (target.empty()) continue;
        reached.insert(target);
        if (seen.insert(target + "#" + called.Key()).second) open.push_back({target, called});
      }
    }
  }
  return reached;
}

const std::vector<std::pair<std::string, const Edge*>>& Writers::CallerEdges(const std::string& key) const {
  // A static empty list lets the function return a reference for a key without callers.
  static const std::vector<std::pair<std::string, const Edge*>> kNone;
  const auto found = callerEdges_.find(key);
  return found == callerEdges_.end() ? kNone : found->second;
}

const std::set<std::string>& Writers::Callers(const std::string& key) const {
  static const std::set<std::string> kNone;
  const auto found = callers_.find(key);
  return found == callers_.end() ? kNone : found->second;
}

// An unknown key is shown as it is. The parameters appear once two writing entries share the name,
// even if this function isn't one of them.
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
  // A lambda is told by its place instead of a name; a key the graph doesn't hold is shown raw.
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
            // Only the first target that writes is named, so one call through the virtual table
            // gives one part, not one for each overrider.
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
      case Reach::kStores:
        if (Weight(edge.target) > 0) part = named(edge.target) + " held";
        break;
      default:
        break;
    }
    // Calls that read the same are told once, in the order of the edges.
    if (!part.empty() && std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
  }
  std::string text;
  // Six parts show as the first four followed by "; ...".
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
        // Holds the writing function's key and the write's text, split by a newline and taken
        // apart again below.
        found = at + "\n" + edge.target + (edge.inLoop ? " in a loop" : "");
        break;
      }
      std::vector<std::string> targets;
      if (edge.reach == Reach::kCall || edge.reach == Reach::kVirtual || edge.reach == Reach::kEscape ||
          edge.reach == Reach::kStores)
        targets = Targets(edge);
      // Follows the callable handed over, which does the writing, and not the function that
      // receives it.
      if (edge.reach == Reach::kArgument) targets = {edge.callable};
      for (const std::string& target : targets) {
        const Function* called = Find(target);
        if (called == nullptr || called->scope != Scope::kLibrary || Weight(target) == 0 ||
            from.count(target))
          continue;
        from[target] = at;
        open.push_back(target);
      }
    }
  }
  if (found.empty()) return "  (no write found)\n";
  const std::string last = found.substr(0, found.find('\n'));
  std::vector<std::string> chain;
  // Walks from the writer back to the start, so the chain is printed in reverse.
  for (std::string at = last; !at.empty(); at = from[at]) chain.push_back(at);
  std::string text;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // Not null: each key in the chain was found in the graph before its edges were read.
    const Function* function = Find(*it);
    text += "  " + (function->kind == 'l' ? std::string("a lambda") : Display(*it)) + " (" + function->where +
            ", " + std::to_string(Weight(*it)) + ")\n";
  }
  return text + "  " + found.substr(found.find('\n') + 1) + "\n";
}

}  // namespace kivwrites
