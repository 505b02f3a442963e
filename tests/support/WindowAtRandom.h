// A user at random in front of a plug-in's window: sets some of its controls to values of their own kind
// (ticks and clears check boxes, picks radio buttons, chooses among a popup's or list's own items, types
// into fields numbers near what they show, small and large numbers, numbers at the limits the window has
// stated in a refusal, and a little text), now and then presses Save Settings... or another push button,
// and most of the time carries out the window's action (WindowActions.h: Go, OK, Apply, Paste...); when a
// field is refused, types one of the limits the refusal named and tries again. Then closes the window
// (Cancel, else its close box) when asked to. Only visible, enabled controls are touched, as a
// person can reach only those. The same choices on a window in the same state act the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/host/DialogUser.h"
#include "standin/host/Host.h"
#include "tests/support/Choices.h"

namespace kivtest {

// What the user has learnt from the windows of one input: the limits their refusals named; and what they
// typed into fields during a command, so that the command run again types the same (a field then shows what
// the first run stored, and a number near it would be another).
struct WindowMemory {
  std::vector<std::string> limits;
  std::vector<std::string> typed;
  std::size_t replay = SIZE_MAX;  // the next of `typed` to type again; SIZE_MAX: keeping, not replaying
  void Clear() {
    limits.clear();
    typed.clear();
    replay = SIZE_MAX;
  }
};

// Acts on the window of a plug-in (its module's name, "ferry"; empty: no action is known, OK is pressed);
// `close`: ends it (Cancel, else its close box) before returning. Each action is added to
// `actions` as a line of kivhost's script ("tick 22000:1010"), when given.
void ActOnWindow(standin::Host& host, standin::DialogUser& window, Choices& choices, bool close,
                 std::string* actions = nullptr, const std::string& plugIn = "",
                 WindowMemory* memory = nullptr);

}  // namespace kivtest
