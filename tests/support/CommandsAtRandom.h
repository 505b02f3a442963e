// Commands at random: a score at random (RandomScore.h), a selection (whole measures, mid-measure, one place,
// the whole document, or none), one of the sixteen plug-ins and one of its menu items chosen as the user
// chooses it (Shift held now and then), each window it opens acted on at random (WindowAtRandom.h); then
// the run is checked: the host noticed no breach of its rules and no frame is still held; every open
// document passes the integrity check; undoing the edits the command kept gives every document back
// exactly (its file text), and a document changed without an edit kept is a fault; a command that the user
// may repeat with nothing left to do (a merge, a paste of the same music, a clear) changes nothing when run
// again with the same choices. Two allowances are named, each with its reason, in CommandsAtRandom.cpp: a
// preference that one command writes outside its edit, and a command whose second run changes by design.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "tests/support/Choices.h"

namespace kivtest {

// The file of a plug-in's module by its name ("capo"); empty when there is none.
using ModuleFinder = std::function<std::filesystem::path(const std::string&)>;

// The names of the sixteen plug-ins.
const std::vector<std::string>& PlugInNames();

class CommandsAtRandom {
 public:
  CommandsAtRandom(standin::Host& host, ModuleFinder find) : host_(host), find_(std::move(find)) {}

  // One run of the choices. Answers the faults found, one line each (none: the run held); `what` tells
  // what ran (the plug-in, the item, the selection) for the report.
  std::vector<std::string> Run(Choices& choices, std::string* what);

  // How many commands ran, and on how many documents.
  int Commands() const { return commands_; }
  int Documents() const { return documents_; }
  // The file text of the last run's score as it was before the command (its selection in it), to keep
  // what a fault was found on.
  const std::string& ScoreBefore() const { return scoreBefore_; }
  // What the user did in the windows of the last run, a line of kivhost's script each.
  const std::string& Actions() const { return actions_; }

 private:
  standin::PluginModule* Module(const std::string& name);
  // Chooses the item and acts on its windows until none is open.
  void RunItem(standin::PluginModule& module, uint16_t index, bool shift, Choices& choices);

  standin::Host& host_;
  ModuleFinder find_;
  std::map<std::string, standin::PluginModule*> modules_;
  int commands_ = 0;
  int documents_ = 0;
  std::string scoreBefore_;
  std::string actions_;
};

}  // namespace kivtest
