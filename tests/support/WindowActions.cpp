/*
 * Picks the buttons that count as a window's action: those the table lists for the plug-in, else
 * the default push button, else OK. Whether a button can be reached is asked of the live window at
 * each call, so a caller that has changed controls must ask again.
 */
#include "tests/support/WindowActions.h"

#include <array>

#include "standin/windows/StandinWin.h"

namespace kivtest {
namespace {

// The actions of the windows whose default button is not their one action, by control id (from each
// plug-in's .rc).
struct Action {
  const char* plugIn;
  int32_t control;
  const char* button;  // its English text, for the reader
};
// Keep the count equal to the rows: a row left empty would have a null plugIn, which the string
// comparisons below must not meet. The order of rows is the order of the answer.
constexpr std::array<Action, 14> kActions = {{
    {"ferry", 1004, "Set Source"},
    {"ferry", 1001, "Paste"},
    {"ferry", 1002, "Clear"},
    {"ferry", 1030, "Relink"},
    {"keepsake", 1001, "Copy"},
    {"keepsake", 1002, "Paste"},
    {"keepsake", 1003, "Clear"},
    {"keepsake", 1010, "Copy All"},
    {"keepsake", 1011, "Paste All"},
    {"keepsake", 1012, "Clear All"},
    {"courier", 1001, "Clear"},
    {"courier", IDOK, "Paste"},
    {"contour", 1035, "Flip"},
    {"contour", 1023, "Make Horizontal"},
}};

// IsOpen comes first so that a closed window is asked nothing more.
bool Reachable(const standin::DialogUser& window, int32_t control) {
  return window.IsOpen() && window.HasControl(control) && window.IsVisible(control) &&
         window.IsEnabled(control);
}

}  // namespace

std::vector<int32_t> WindowActions(const std::string& plugIn, const standin::DialogUser& window,
                                   const std::vector<standin::ShownControl>& controls) {
  std::vector<int32_t> actions;
  // Kept apart from `actions` being empty: when the window has listed buttons but all are
  // disabled, the answer is empty and not the default button.
  bool listed = false;
  for (const Action& action : kActions)
    if (plugIn == action.plugIn && window.HasControl(action.control)) {
      listed = true;
      if (Reachable(window, action.control)) actions.push_back(action.control);
    }
  // Not in the table, so IsNamedAction answers false for it. With all three reachable the answer
  // is 1035, 1023, IDOK.
  if (plugIn == "contour" && Reachable(window, IDOK)) actions.push_back(IDOK);  // Apply, the default
  if (listed) return actions;
  // The low four bits of a button's style hold its type; without the mask, bits such as WS_VISIBLE
  // would spoil the comparison.
  for (const standin::ShownControl& control : controls)
    if (control.className == u"Button" &&
        (GetWindowLongW(GetDlgItem(window.Window(), control.id), GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON &&
        Reachable(window, control.id))
      actions.push_back(control.id);
  // For a window with no reachable button of the default style.
  if (actions.empty() && Reachable(window, IDOK)) actions.push_back(IDOK);
  return actions;
}

bool IsNamedAction(const std::string& plugIn, int32_t control) {
  // Reads the table alone, so a hidden or disabled control still counts.
  for (const Action& action : kActions)
    if (plugIn == action.plugIn && action.control == control) return true;
  return false;
}

int32_t SaveSettingsButton(const standin::DialogUser& window,
                           const std::vector<standin::ShownControl>& controls) {
  // Matches the exact English caption in the list passed in; the first reachable match wins.
  for (const standin::ShownControl& control : controls)
    if (control.className == u"Button" && control.text == u"Save Settings..." &&
        Reachable(window, control.id))
      return control.id;
  return 0;
}

}  // namespace kivtest
