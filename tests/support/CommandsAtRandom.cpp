#include "tests/support/CommandsAtRandom.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <set>
#include <utility>

#include "standin/host/DialogUser.h"
#include "standin/host/HostCommands.h"
#include "standin/host/HostDialogs.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/PluginModule.h"
#include "standin/host/Selection.h"
#include "standin/rc/RcEncoding.h"
#include "standin/rc/ResFile.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/RandomScore.h"
#include "tests/support/WindowAtRandom.h"

namespace kivtest {
namespace {

// Commands that the user may run again at once and that have nothing left to do then: (plug-in, the item's
// last menu word).
const std::set<std::pair<std::string, std::u16string>>& Repeatable() {
  static const std::set<std::pair<std::string, std::u16string>> repeatable = {
      {"braid", u"Braid..."},
      {"rafter", u"Rafter"},
      {"hiatus", u"Create"},
      {"hiatus", u"Delete"},
      {"hiatus", u"Refresh"},
      {"omnibus", u"Position Rolled Chord Marks"},
      {"omnibus", u"Position Page-Oriented Expressions"},
  };
  return repeatable;
}

// A second run that changes the document again by design, though the command is one the user may repeat:
// Braid in Replace In Target clears the destination layer's music of the selection before it merges, so a
// second run clears what the first merged there (and finds nothing left to merge), which is what Replace
// means. The host's log of the menu commands the second run had it run (from `logged` on) says whether it
// cleared: the mode the window last stored is no witness, since a saved setting made active in the window
// takes the settings in place of the plug-in's own record.
bool RepeatChangesByDesign(const std::string& name, standin::Host& host, std::size_t logged) {
  if (name != "braid") return false;
  const std::vector<uint32_t>& commands = host.MenuCommands();
  return logged < commands.size() && std::find(commands.begin() + static_cast<std::ptrdiff_t>(logged),
                                               commands.end(), standin::kClearSelection) != commands.end();
}

// What an undo leaves by design, by command (plug-in, the item's last menu word): the tag of a record whose
// change is no part of the command's edit. Omnibus's Copy Page Layout between two documents asks whether to
// turn the host's automatic layout update off; a Yes is a preference the user answered for (the general
// preferences, 'pgfp'), written outside the copy's undoable edit and kept when the copy is undone.
const std::map<std::pair<std::string, std::u16string>, std::string>& KeptByUndo() {
  static const std::map<std::pair<std::string, std::u16string>, std::string> kept = {
      {{"omnibus", u"Copy Page Layout..."}, "pgfp"},
  };
  return kept;
}

// A document's file text without the lines of the records of one tag, and without the commas that end lines
// (a record left out leaves the one before it last in its list). A list left empty goes whole: the file
// leaves out a list without records (the records of a document that had none but the one left out).
std::string WithoutRecords(const std::string& text, const std::string& tag) {
  const std::string mark = "{\"tag\":\"" + tag + "\",";
  std::string out;
  std::size_t opened = std::string::npos;  // where the line that opened the list last kept starts in `out`
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end;
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    if (line.find(mark) != std::string_view::npos) continue;
    if (!line.empty() && line.back() == ',') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(' ');
    if (opened != std::string::npos && first != std::string_view::npos && line.substr(first) == "]") {
      out.resize(opened);  // the list emptied
      opened = std::string::npos;
      continue;
    }
    opened = !line.empty() && line.back() == '[' ? out.size() : std::string::npos;
    out.append(line);
    out += '\n';
  }
  return out;
}

std::vector<uint16_t> DialogIds(const standin::PluginModule& module) {
  std::set<uint16_t> ids;
  if (const standin::rc::ResFile* resources = standin::win::ModuleResources(module.Handle()))
    for (const standin::rc::Resource& resource : resources->Resources())
      if (resource.type.isOrdinal && resource.type.ordinal == standin::rc::kDialogType && resource.name.isOrdinal)
        ids.insert(resource.name.ordinal);
  return {ids.begin(), ids.end()};
}

// A selection of the document at random: whole measures, a stretch within measures, one place, the whole
// document, or none.
std::optional<EREGION> PickSelection(const standin::Document& document, const RandomScoreShape& shape,
                                     Choices& choices, std::string* text) {
  const unsigned kind = choices.Below(10);
  if (kind == 0) {
    *text = "none";
    return std::nullopt;
  }
  if (kind == 1) {
    *text = "whole document";
    return standin::WholeDocumentRegion(document);
  }
  int firstStaff = choices.Between(1, shape.staves), lastStaff = choices.Between(1, shape.staves);
  int firstMeasure = choices.Between(1, shape.measures), lastMeasure = choices.Between(1, shape.measures);
  if (firstStaff > lastStaff) std::swap(firstStaff, lastStaff);
  if (firstMeasure > lastMeasure) std::swap(firstMeasure, lastMeasure);
  std::string start = "0", end = "end";
  if (kind >= 6) {  // within measures
    const int from = static_cast<int>(choices.Below(8)) * 256;
    const int to = static_cast<int>(choices.Below(8)) * 256 + (firstMeasure == lastMeasure ? from : 0);
    start = std::to_string(from);
    end = std::to_string(to);
  }
  *text = std::to_string(firstStaff) + ":" + std::to_string(firstMeasure) + "." + start + "-" +
          std::to_string(lastStaff) + ":" + std::to_string(lastMeasure) + "." + end;
  std::optional<EREGION> region = standin::ParseSelection(document, *text);
  if (region && kind == 9) {  // a click: the stretch of one place
    region->endSlot = region->startSlot;
    region->endMeas = region->startMeas;
    region->endPos = region->startPos;
    *text += " as one place";
  }
  return region;
}

// Where two texts first differ, as a line of each.
std::string FirstDifference(const std::string& before, const std::string& after) {
  std::size_t at = 0;
  while (at < before.size() && at < after.size() && before[at] == after[at]) ++at;
  const auto line = [at](const std::string& text) {
    const std::size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(from, std::min<std::size_t>(text.find('\n', at) - from, 240));
  };
  return "was: " + line(before) + "\n  now: " + line(after);
}

std::map<uint16_t, std::string> Texts(standin::Host& host) {
  std::map<uint16_t, std::string> texts;
  for (const auto& document : host.Documents()) texts[document->Id()] = standin::DocumentText(*document);
  return texts;
}

}  // namespace

const std::vector<std::string>& PlugInNames() {
  static const std::vector<std::string> names = {"addendum", "braid",   "capo",   "contour", "courier", "ferry",
                                                 "hiatus",   "keepsake", "omnibus", "rafter", "roster",  "stride",
                                                 "tally",    "tether",  "vellum", "warble"};
  return names;
}

standin::PluginModule* CommandsAtRandom::Module(const std::string& name) {
  auto found = modules_.find(name);
  if (found != modules_.end()) return found->second;
  standin::PluginModule* module = nullptr;
  const std::filesystem::path file = find_(name);
  if (!file.empty()) module = host_.Start(file);
  return modules_[name] = module;
}

void CommandsAtRandom::RunItem(standin::PluginModule& module, uint16_t index, bool shift, Choices& choices) {
  const std::vector<uint16_t> dialogs = DialogIds(module);
  // A modal window meets the user's script for it. A window that opens another the user may open it again
  // (a chooser's "Items in Menu..." pressed three times), so each window gets more scripts than a run uses.
  for (int copies = 0; copies < 8; ++copies)
    for (const uint16_t id : dialogs)
      host_.TheUser().OnDialog(id, [this, &choices](standin::DialogUser& window) {
        ActOnWindow(host_, window, choices, true, &actions_);
      });
  host_.TheUser().HoldShift(shift);
  host_.Choose(host_.MenuPathOf(module, index));
  host_.TheUser().HoldShift(false);
  host_.Pump(100);
  for (int round = 0; round < 4; ++round) {
    const auto open = host_.Dialogs().OpenWindows();
    if (open.empty()) break;
    for (const auto& [window, id] : open) {
      if (!host_.Dialogs().IsOpen(id)) continue;
      standin::DialogUser user = host_.Dialogs().Open(id);
      ActOnWindow(host_, user, choices, true, &actions_);
      host_.Pump(100);
    }
  }
  for (const uint16_t id : dialogs)
    while (host_.TheUser().TakeDialogScript(id)) {
    }
  host_.Dialogs().CloseAll();
  host_.Pump(20);
}

std::vector<std::string> CommandsAtRandom::Run(Choices& choices, std::string* what) {
  std::vector<std::string> faults;
  // Each run from the plug-ins' default settings, so that one input makes the same run again.
  standin::win::RegistryDeleteKey("Software\\VLM\\Finale Plugin Prefs");
  host_.KeepUndo(true);
  host_.TakeViolations();
  host_.ClearAlerts();
  actions_.clear();
  std::set<uint16_t> existing;
  for (const auto& document : host_.Documents()) existing.insert(document->Id());

  RandomScoreShape shape;
  standin::Document& document = BuildRandomScore(host_, choices, choices.Chance(25), &shape);
  std::string selectionText;
  document.Select(PickSelection(document, shape, choices, &selectionText));
  const std::string& name = PlugInNames()[choices.Below(static_cast<unsigned>(PlugInNames().size()))];
  standin::PluginModule* module = Module(name);
  *what = name;
  if (!module) {
    faults.push_back(name + " did not start");
    return faults;
  }
  std::vector<uint16_t> items;
  for (const standin::PluginModule::MenuItem& item : module->Items())
    if (!host_.MenuPathOf(*module, static_cast<uint16_t>(item.index)).empty())
      items.push_back(static_cast<uint16_t>(item.index));
  if (items.empty()) return faults;
  const uint16_t index = items[choices.Below(static_cast<unsigned>(items.size()))];
  const std::vector<std::u16string> path = host_.MenuPathOf(*module, index);
  const bool shift = choices.Chance(20);
  *what += ": " + standin::rc::ToUtf8(path.back()) + (shift ? " (Shift)" : "") + " on " + selectionText;

  std::map<uint16_t, std::optional<EREGION>> selections;
  for (const auto& open : host_.Documents()) selections[open->Id()] = open->Selection();
  const std::map<uint16_t, std::string> before = Texts(host_);
  scoreBefore_ = before.at(document.Id());
  const std::size_t keptBefore = host_.KeptEdits().size();
  const std::size_t choicesAt = choices.Position();
  ++commands_;
  documents_ += static_cast<int>(before.size() - existing.size());
  RunItem(*module, index, shift, choices);

  const auto check = [&](const char* when) {
    for (const std::string& violation : host_.TakeViolations())
      faults.push_back(std::string(when) + ": host: " + violation);
    if (host_.Dialogs().OpenWindows().empty() && host_.Loaded().Count() != 0)
      faults.push_back(std::string(when) + ": frames handed out and never freed");
    for (const auto& open : host_.Documents())
      for (const std::string& violation : standin::CheckIntegrity(*open))
        faults.push_back(std::string(when) + ": document " + std::to_string(open->Id()) + ": " + violation);
  };
  check("the run");

  if (faults.empty() && Repeatable().count({name, path.back()})) {
    const std::map<uint16_t, std::string> once = Texts(host_);
    Choices again = choices;
    again.Rewind(choicesAt);
    const std::size_t logged = host_.MenuCommands().size();
    RunItem(*module, index, shift, again);
    check("run again");
    for (const auto& [id, text] : Texts(host_))
      if (once.count(id) && once.at(id) != text && !RepeatChangesByDesign(name, host_, logged))
        faults.push_back("run again: document " + std::to_string(id) + " changed again\n  " +
                         FirstDifference(once.at(id), text));
  }

  const std::size_t kept = host_.KeptEdits().size() - keptBefore;
  for (std::size_t i = 0; i < kept; ++i)
    if (!host_.Undo()) faults.push_back("an edit kept has no undo step");
  for (const auto& open : host_.Documents()) {
    auto selected = selections.find(open->Id());
    if (selected == selections.end()) continue;  // a document the command made
    open->Select(selected->second);
    std::string after = standin::DocumentText(*open);
    std::string was = before.at(open->Id());
    const auto byDesign = KeptByUndo().find({name, path.back()});
    if (byDesign != KeptByUndo().end()) {
      after = WithoutRecords(after, byDesign->second);
      was = WithoutRecords(was, byDesign->second);
    }
    if (after != was)
      faults.push_back((kept ? "undo: document " : "changed without an edit kept: document ") +
                       std::to_string(open->Id()) + "\n  " + FirstDifference(was, after));
  }

  std::vector<uint16_t> made;
  for (const auto& open : host_.Documents())
    if (!existing.count(open->Id())) made.push_back(open->Id());
  for (const uint16_t id : made) host_.CloseDocument(id);
  host_.Dialogs().ForgetClosed();
  return faults;
}

}  // namespace kivtest
