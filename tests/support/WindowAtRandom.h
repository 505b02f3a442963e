// A user at random in front of a plug-in's window: sets some of its controls to values of their own kind
// (ticks and clears check boxes, picks radio buttons, chooses list and combo box items, types numbers and a
// little text into edits, now and then presses another push button), then presses OK (Go) when it is
// enabled and closes the window when it is still open. Only visible, enabled controls are touched, as a
// person can reach only those. The same choices on a window in the same state act the same way.
#pragma once

#include <string>

#include "standin/host/DialogUser.h"
#include "standin/host/Host.h"
#include "tests/support/Choices.h"

namespace kivtest {

// Acts on the window; `close`: ends it (OK, else Cancel, else its close box) before returning. Each action
// is added to `actions` as a line of kivhost's script ("tick 22000:1010"), when given.
void ActOnWindow(standin::Host& host, standin::DialogUser& window, Choices& choices, bool close,
                 std::string* actions = nullptr);

}  // namespace kivtest
