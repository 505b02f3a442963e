// Which buttons of a plug-in's window carry out its command (its action), as the user knows them: the
// window's default push button (Go, OK, Apply, Paste), unless the table in WindowActions.cpp names the
// window's actions by control id (a window whose default button only closes it, or that has several
// actions: Ferry's Set Source, Paste, Clear and Relink; Keepsake's copies, pastes and clears; Courier's
// Paste and Clear; Contour's Apply, Flip and Make Horizontal). The Save Settings... button is kept apart:
// the user presses it now and then before the action, to choose the saved setting later.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standin/host/DialogUser.h"
#include "standin/host/HostDialogs.h"

namespace kivtest {

// The window's actions among its controls that the user can reach now (shown and enabled), by control id.
std::vector<int32_t> WindowActions(const std::string& plugIn, const standin::DialogUser& window,
                                   const std::vector<standin::ShownControl>& controls);

// Whether a control is one of the actions the table names for the plug-in's window (a window of several
// actions, or whose default button is not its action).
bool IsNamedAction(const std::string& plugIn, int32_t control);

// The window's Save Settings... button, when the user can reach it now (0: none).
int32_t SaveSettingsButton(const standin::DialogUser& window,
                           const std::vector<standin::ShownControl>& controls);

}  // namespace kivtest
