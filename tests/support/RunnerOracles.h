// What a command must leave of the music, checked by the commands-at-random runner after the command beside
// the integrity check: rules of what the command does, each stated where it holds for certain, each fault a
// line that names its rule.
//   - Capo's pitches: a run of Transpose... over a selection moves every note it transposes by the interval
//     its window set, read from the settings the run stored: the sounding pitch (in divisions of a standard
//     key) by the interval, and the spelling as the interval counts it where no respelling comes in. Checked
//     on the entries the selection covers in the score (whole staff measures, or the times of a staff measure
//     in its measure's time), in standard keys, for the notes the settings choose (the nth note from the top,
//     or every other one) and those they leave alone.
//   - Tie starts made join one pitch: after a Tether command or Omnibus's Add ... Ties, each note that starts
//     a tie it did not start before reaches, in the next entry of its voice that takes time (as the host
//     follows a tie: grace notes passed over, over the barline for a voice that goes on there), a note of its
//     pitch.
//   - Braid keeps the music: a merge into the target (no clear of the destination before it) leaves each note
//     of every staff measure at its time, in its voice: the notes of a staff measure, by voice, time, grace
//     or not and pitch, are all there afterwards in one layer or another (a moved note in the destination,
//     a note that stays where it was); none is lost, none lands elsewhere. In Replace In Target (one Go, one
//     Clear of the target, the layer made active for it) the same, but for the target's notes in the
//     measures of the selection, which the Clear may take.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/host/KivHostRecords.h"
#include "standin/host/Frames.h"
#include "standin/host/Host.h"

namespace kivtest {

// A command as the rules need it.
struct OracleCommand {
  std::string plugIn;                // "capo"
  std::u16string item;               // the menu item's last word
  uint16_t document = 0;             // the current document
  int16_t part = 0;                  // the part in view (0: the score)
  std::optional<EREGION> selection;  // the selection it ran on
  std::size_t undoSteps = 0;         // the undo steps it kept
  bool closed = true;                // its windows were closed, none of its plug-in left open
  bool windowWasOpen = false;        // it acted on a window of its plug-in that a step before left open
  std::vector<uint16_t> dialogs;     // the windows it opened, in order
  std::size_t menuCommandsFrom = 0;  // the host's log of menu commands before it
};

class RunnerOracles {
 public:
  // Before the command: what its rules need of the documents (nothing for a command no rule is about).
  void Before(standin::Host& host, const std::string& plugIn, const std::u16string& item);
  // After it: the faults, one line each, naming the rule broken.
  std::vector<std::string> After(standin::Host& host, const OracleCommand& command);

 private:
  using Frames = std::map<standin::FrameKey, std::vector<EXENTRY>>;
  std::map<uint16_t, Frames> before_;  // by document
};

}  // namespace kivtest
