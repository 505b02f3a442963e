/*
 * Turns parts of the call graph into tab-separated lines of text and back, and merges parts into
 * one graph. An F line opens a function, and the E and X lines after it belong to that function,
 * so the order of the lines carries meaning. Merging tells edges apart by their text; as formulas
 * name edges by position, they are renumbered when a part joins a function already known. The name
 * tests at the end are fixed lists of host functions.
 */
#include "tests/writes/CallGraph.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace kivwrites {
namespace {

// getline gives no field after a trailing tab, so an empty one is added. An edge without constant
// arguments ends in such a tab and still has to count nine fields in Read.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

}  // namespace

// An 'e' counts as an edge only when a digit follows. With moved = {2,0}, "S(e0,e1)" becomes
// "S(e2,e0)"; an index outside the table stays as it is.
std::string Renumber(const std::string& formula, const std::vector<int>& moved) {
  std::string out;
  for (std::size_t i = 0; i < formula.size(); ++i) {
    out += formula[i];
    if (formula[i] != 'e' || i + 1 >= formula.size() ||
        !std::isdigit(static_cast<unsigned char>(formula[i + 1])))
      continue;
    std::size_t end = i + 1;
    while (end < formula.size() && std::isdigit(static_cast<unsigned char>(formula[end]))) ++end;
    const int index = std::stoi(formula.substr(i + 1, end - i - 1));
    out += std::to_string(index >= 0 && index < static_cast<int>(moved.size()) ? moved[index] : index);
    // The loop's own step then passes the last digit, so the old number isn't copied behind the
    // new one.
    i = end - 1;
  }
  return out;
}

std::string Edge::Text() const {
  return std::string(1, static_cast<char>(reach)) + '\t' + target + '\t' + (inLoop ? '1' : '0') + '\t' +
         std::to_string(index) + '\t' + std::to_string(argument) + '\t' + callable + '\t' + site + '\t' +
         args;
}

void Graph::Merge(const std::vector<Function>& part) {
  for (const Function& function : part) {
    auto [it, added] = functions.emplace(function.key, function);
    // A new function is copied whole, with indices that already fit its edges. For a known one,
    // the entry flag, edges and formulas are joined; its other fields stay those of the first
    // part.
    if (added) continue;
    Function& known = it->second;
    known.entry = known.entry || function.entry;
    std::map<std::string, int> index;
    for (std::size_t i = 0; i < known.edges.size(); ++i)
      index.emplace(known.edges[i].Text(), static_cast<int>(i));
    std::vector<int> moved;
    for (const Edge& edge : function.edges) {
      // An edge with a known text takes the old position. If the function has edges X and Y and
      // the part brings Y and Z, moved is {1,2} and "A(e0,e1)" becomes "A(e1,e2)".
      const auto [at, added] = index.emplace(edge.Text(), static_cast<int>(known.edges.size()));
      if (added) known.edges.push_back(edge);
      moved.push_back(at->second);
    }
    for (const std::string& formula : function.formulas) {
      const std::string renumbered = Renumber(formula, moved);
      if (std::find(known.formulas.begin(), known.formulas.end(), renumbered) == known.formulas.end())
        known.formulas.push_back(renumbered);
    }
  }
}

void Write(std::ostream& out, const std::vector<Function>& functions) {
  for (const Function& f : functions) {
    out << "F\t" << f.key << '\t' << f.name << '\t' << f.params << '\t' << f.runName << '\t' << f.where
        << '\t' << f.kind << '\t' << static_cast<char>(f.scope) << '\t' << (f.entry ? 1 : 0) << '\t'
        << f.noReturn << '\t' << f.record << '\t' << (f.exported ? 1 : 0) << '\n';
    for (const Edge& edge : f.edges) out << "E\t" << edge.Text() << '\n';
    for (const std::string& formula : f.formulas) out << "X\t" << formula << '\n';
  }
}

// Appends to the list, and what was read before a bad line stays in it, so a caller has to drop
// the list on false.
bool Read(std::istream& in, std::vector<Function>& functions) {
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() == 12 && fields[0] == "F" && fields[6].size() == 1 && fields[7].size() == 1) {
      Function f;
      f.key = fields[1];
      f.name = fields[2];
      f.params = fields[3];
      f.runName = fields[4];
      f.where = fields[5];
      f.kind = fields[6][0];
      f.scope = static_cast<Scope>(fields[7][0]);
      f.entry = fields[8] == "1";
      f.noReturn = fields[9];
      f.record = fields[10];
      f.exported = fields[11] == "1";
      functions.push_back(std::move(f));
    } else if (fields.size() == 9 && fields[0] == "E" && fields[1].size() == 1 && !functions.empty()) {
      Edge edge;
      edge.reach = static_cast<Reach>(fields[1][0]);
      edge.target = fields[2];
      edge.inLoop = fields[3] == "1";
      // stoi throws on text that is no number or is out of range; such a line makes the text
      // unreadable like a wrong field count does.
      try {
        edge.index = std::stoi(fields[4]);
        edge.argument = std::stoi(fields[5]);
      } catch (...) {
        return false;
      }
      edge.callable = fields[6];
      edge.site = fields[7];
      edge.args = fields[8];
      functions.back().edges.push_back(std::move(edge));
    } else if (fields.size() == 2 && fields[0] == "X" && !functions.empty()) {
      functions.back().formulas.push_back(fields[1]);
    } else {
      return false;
    }
  }
  return true;
}

bool IsHostWrite(const std::string& name) {
  static const std::set<std::string> kWrites = {
      "FX_SaveEData",     "FX_CreateEData",    "FX_DeleteEData",    "FX_SaveTGF",       "FX_DeleteEXENTRY",
      "FX_InsertEXENTRY", "FX_InsertMeasures", "FX_DeleteMeasures", "FX_ReduceEntries", "FX_RebeamRegion"};
  return kWrites.count(name) != 0;
}

bool IsHostMeasureEdit(const std::string& name) {
  return name == "FX_InsertMeasures" || name == "FX_DeleteMeasures";
}

const std::set<std::string>& HostMeasureAndSystemEdits() {
  static const std::set<std::string> kEdits = {"FX_InsertMeasures", "FX_DeleteMeasures", "FX_UpdateLayout"};
  return kEdits;
}

}  // namespace kivwrites
