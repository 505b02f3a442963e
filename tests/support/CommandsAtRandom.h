// Commands at random: each input builds scores at random (RandomScore.h: a score, often a second document
// and a linked part, every kind of record the integrity check knows; each must pass the check before the
// first command) and runs 2 to 8 steps on them, one after another, as a user works through a session, the
// plug-ins' stored settings kept from step to step (cleared only when an input starts, so that it replays
// the same way). A step is
//   - a command: a document (the score or the second one), the score or the part in view, a selection (see
//     Selections.cpp: where the music is: partly selected measures, second voices, chords at the limit,
//     tuplets and grace notes at a region's edges, shape ends; whole documents; a reversed or empty one now
//     and then), a plug-in's menu item chosen as the user does (Shift held now and then; often the plug-in of
//     the step before, so that a copy meets a paste and a saved setting is chosen later), and what the user
//     does in each window it opens (WindowAtRandom.h: most often the window's action); a modeless window may
//     be left open;
//   - the user going back to a window left open, with another document, part or selection, to act again
//     (Ferry's Set Source here, Paste there);
//   - an undo of the last command and the command again (a merge, an undo, the merge again): the undo must
//     give back the documents as they were before it, exactly.
// After each step: the host noticed no breach of its rules, no frame is still held once the windows are
// closed, every open document passes the integrity check; a command the user may repeat makes nothing
// twice when run again at once with the same choices (Repeats in CommandsAtRandom.cpp: for some, the same
// document; for the others no new record of any kind and no new entry; each exception named with its
// reason). The sequences RandomScoreExtras.h names are drawn more often: an edit in a part then in the
// score over the same measures, the host's layout update after a command that moves systems (and its undo),
// a command run again in a part; Copy Page Layout in the view of a command that moved systems, then its
// undo; the score's command in the linked part, the user doing in its windows what they did in the score's. At the end, undoing every edit the steps kept gives every document back
// exactly (its file text), and a document changed without an edit kept is a fault. The allowances are
// named, each with its reason, in CommandsAtRandom.cpp. Besides: each changed document goes through its
// file and back after each step (RunnerRoundTrip.h); a Ferry paste the host kept leaves on the target what
// its source held for the kinds ticked (articulations, tuplets, note values), where the landing is known
// exactly (RunnerPasteCheck.h), with Ferry pastes that check can judge drawn more often (RunnerPasteBias.h:
// sources over a second voice that runs on or a lyric slur, targets apart, the checked kinds ticked);
// so are Courier's paste (titles) and Omnibus's Copy System Layout, drawn more often (RunnerPasteBiasOthers.h);
// after a command of Capo, Braid, Tether or Omnibus's Add ... Ties, what it
// must leave of the music (RunnerOracles.h): Capo's notes moved by its interval, Braid's notes kept at
// their times and voices (in Replace In Target all but the target's in the measures it cleared), new tie
// starts reaching a note of their pitch. A staff's two layers are now and then made together for Braid's
// merge (RandomLayerPairs.h: entries meeting at their times and values, second voices against the other
// layer's first, shared pitches, tied unisons, ties that reach no note). What a user writes and does is
// drawn more often where faults hid (RunnerUserHabits.h: staves doubled, second voices longer than their
// launchers and articulated after, Capo at a tied unison, lyric slurs pasted whole, layout copies undone).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "standin/host/Host.h"
#include "tests/support/Choices.h"
#include "tests/support/RandomScore.h"
#include "tests/support/RandomScoreExtras.h"
#include "tests/support/RunnerOracles.h"
#include "tests/support/RunnerPasteCheck.h"
#include "tests/support/RunnerRoundTrip.h"
#include "tests/support/WindowAtRandom.h"

namespace kivtest {

// The file of a plug-in's module by its name ("capo"); empty when there is none.
using ModuleFinder = std::function<std::filesystem::path(const std::string&)>;

// A page title as the runner compares them: the view whose version it is (0: the score's), its page key
// and the text its text block shows.
using PageTitle = std::tuple<int16_t, int32_t, std::string>;

// The names of the sixteen plug-ins.
const std::vector<std::string>& PlugInNames();

class CommandsAtRandom {
 public:
  CommandsAtRandom(standin::Host& host, ModuleFinder find) : host_(host), find_(std::move(find)) {}

  // One input's run of the choices. Answers the faults found, one line each (none: the run held); `what`
  // tells what ran (each step: the plug-in, the item, the document, the selection) for the report.
  std::vector<std::string> Run(Choices& choices, std::string* what);

  // How many inputs, commands and steps ran, and on how many documents.
  int Inputs() const { return inputs_; }
  int Commands() const { return commands_; }
  int Documents() const { return documents_; }
  // The file texts of the last input's documents as they were before its first step, to keep what a
  // fault was found on.
  const std::string& ScoreBefore() const { return scoreBefore_; }
  // What the user did in the windows of the last input, a line of kivhost's script each.
  const std::string& Actions() const { return actions_; }

 private:
  // A command as it ran, to run it again (a repeat, or after its undo).
  struct Command {
    std::string plugIn;
    standin::PluginModule* module = nullptr;
    uint16_t index = 0;
    std::u16string item;  // the menu item's last word
    bool shift = false;
    uint16_t document = 0;
    int16_t part = 0;
    std::optional<EREGION> selection;
    std::size_t choicesAt = 0;            // where its choices of the windows begin
    bool closes = true;                   // every window it opened was closed
    std::size_t undoSteps = 0;            // the undo steps it (and its repeat) kept
    std::map<uint16_t, uint64_t> before;  // the documents' fingerprints before it
    uint16_t itemDoes = 0;                // what its plug-in's settings made its item do (WhatTheItemDoes)
    WindowMemory memory;                  // what the user knew and typed in its windows
    std::string acted;                    // what the user did in its windows, as Actions() tells it
    std::vector<standin::ShownDialog> shown;              // its windows as they opened
    std::map<uint16_t, std::multiset<PageTitle>> titles;  // Courier's: the documents' titles before it
  };
  struct Scene {  // a document built for the input, with its shape
    uint16_t id;
    RandomScoreShape shape;
  };

  standin::PluginModule* Module(const std::string& name);
  // Chooses the item and acts on its windows; `close`: closes every window before returning.
  void RunItem(const Command& command, Choices& choices, bool close);
  // The user's scripts for the modal windows of a plug-in, and their end.
  void Script(const std::string& plugIn, const std::vector<uint16_t>& dialogs, Choices& choices, bool close);
  void Unscript(const std::vector<uint16_t>& dialogs);
  void Show(const Command& command);
  // The steps.
  void NewCommand(Choices& choices, std::vector<std::string>& faults, std::string* what);
  void BackToWindow(Choices& choices, std::vector<std::string>& faults, std::string* what);
  void UndoAndAgain(Choices& choices, std::vector<std::string>& faults, std::string* what);
  // The host's layout update after the last command (RandomScoreExtras.cpp).
  void LayoutUpdate(Choices& choices, std::vector<std::string>& faults, std::string* what);
  void Check(const std::string& when, std::vector<std::string>& faults);
  void Repeat(Command& command, Choices& choices, std::vector<std::string>& faults);
  std::size_t UndoStepsSince(std::size_t kept) const;
  // The linked part of a document built for the input (0: none, or a document a command made).
  int16_t LinkedPart(uint16_t document) const;
  // A document's fingerprint (its records and frames, less a tag), its counts of records by kind, and the
  // integrity check's violations, each worked out again only when the document changed since last seen.
  uint64_t Fingerprint(const standin::Document& document, uint32_t skip);
  std::map<uint16_t, uint64_t> Fingerprints(uint32_t skip);
  const std::map<std::string, std::size_t>& Counts(const standin::Document& document);
  std::vector<std::string> CheckDocument(const standin::Document& document);
  bool OwnWindowOpen(const Command& command) const;
  // Runs a command again with its choices, the user typing what they typed the first time.
  void RunAgain(const Command& command, Choices& choices);

  standin::Host& host_;
  ModuleFinder find_;
  std::map<std::string, standin::PluginModule*> modules_;
  std::map<uint16_t, std::string> windowOwners_;  // a dialog's resource id: its plug-in
  std::vector<Scene> scenes_;
  std::optional<Command> last_;
  SequenceBias bias_;  // the sequences made likelier (RandomScoreExtras.h)
  std::size_t pendingUndo_ = 0;  // the undo steps kept by the input's steps and not undone
  WindowMemory memory_;
  RunnerOracles oracles_;
  int inputs_ = 0;
  int commands_ = 0;
  int documents_ = 0;
  template <typename T>
  struct Seen {  // what was worked out of a document, and its change stamps then
    std::vector<uint64_t> stamps;
    T value{};
  };
  std::map<std::pair<uint16_t, uint32_t>, Seen<uint64_t>> prints_;  // by document and tag left out
  std::map<uint16_t, Seen<std::map<std::string, std::size_t>>> counts_;
  std::map<uint16_t, std::vector<uint64_t>> sound_;  // the stamps at which a document passed the check
  RunnerRoundTrip roundTrip_;                         // each changed document through its file and back
  std::string scoreBefore_;
  std::string actions_;
  RunnerPasteCheck paste_{host_, actions_};  // what a paste leaves (RunnerPasteCheck.h)
};

}  // namespace kivtest
