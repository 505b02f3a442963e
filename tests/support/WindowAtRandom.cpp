#include "tests/support/WindowAtRandom.h"

#include <array>
#include <string>

#include "standin/host/HostDialogs.h"
#include "standin/rc/RcEncoding.h"

namespace kivtest {
namespace {

constexpr std::array<const char*, 18> kTyped = {"0", "1",  "2",    "3",     "4",   "7", "12",  "-1", "-5",
                                               "100", "999", "32767", "65536", "0.5", "2.25", "", "x", "1-3"};

// The controls of the window as it was last shown.
const standin::ShownDialog* Shown(standin::Host& host, uint16_t id) {
  const auto& shown = host.Dialogs().Shown();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    if (it->id == id) return &*it;
  return nullptr;
}

// A line of kivhost's script for an action on a control of the window.
void Note(std::string* actions, const char* verb, const standin::DialogUser& window, int32_t control,
          const std::string& value = "") {
  if (!actions) return;
  *actions += std::string(verb) + " " + std::to_string(window.Id()) + ":" + std::to_string(control) +
              (value.empty() ? "" : "=" + value) + "\n";
}

void ActOnControl(standin::DialogUser& window, const standin::ShownControl& control, Choices& choices,
                  std::string* actions) {
  if (!window.IsOpen() || !window.HasControl(control.id) || !window.IsVisible(control.id) ||
      !window.IsEnabled(control.id))
    return;
  if (control.className == u"Button") {
    const LONG style = GetWindowLongW(GetDlgItem(window.Window(), control.id), GWL_STYLE) & 0xF;
    switch (style) {
      case BS_CHECKBOX:  // the window ticks these itself: a click asks it to
      case BS_RADIOBUTTON:
      case BS_3STATE:
      case BS_AUTO3STATE: {
        // A state chosen, not a toggle: the same choices on a window in the same state end the same.
        const bool want = style == BS_RADIOBUTTON || choices.Chance(50);
        if (window.IsTicked(control.id) == want) return;
        Note(actions, "press", window, control.id);
        window.Click(control.id);
        return;
      }
      case BS_AUTOCHECKBOX:
        if (choices.Chance(50)) {
          Note(actions, "tick", window, control.id);
          window.Tick(control.id);
        } else {
          Note(actions, "untick", window, control.id);
          window.Untick(control.id);
        }
        return;
      case BS_AUTORADIOBUTTON:
        Note(actions, "tick", window, control.id);
        window.Tick(control.id);
        return;
      case BS_GROUPBOX:
        return;
      default:
        if (control.id != IDOK && control.id != IDCANCEL && choices.Chance(30)) {
          Note(actions, "press", window, control.id);
          window.Click(control.id);
        }
        return;
    }
  }
  if (control.className == u"Edit") {
    const char* typed = kTyped[choices.Below(kTyped.size())];
    Note(actions, "type", window, control.id, typed);
    window.Type(control.id, typed);
    return;
  }
  if (control.className == u"ComboBox" || control.className == u"ListBox") {
    const std::size_t items = window.Items(control.id).size();
    if (items == 0) return;
    const int index = static_cast<int>(choices.Below(static_cast<unsigned>(items)));
    Note(actions, "choose", window, control.id, standin::rc::ToUtf8(window.Items(control.id)[static_cast<std::size_t>(index)]));
    window.ChooseIndex(control.id, index);
  }
}

}  // namespace

void ActOnWindow(standin::Host& host, standin::DialogUser& window, Choices& choices, bool close,
                 std::string* actions) {
  if (const standin::ShownDialog* shown = Shown(host, window.Id()); shown && !shown->controls.empty()) {
    const std::vector<standin::ShownControl> controls = shown->controls;
    for (unsigned steps = choices.Below(8), i = 0; i < steps && window.IsOpen(); ++i)
      ActOnControl(window, controls[choices.Below(static_cast<unsigned>(controls.size()))], choices, actions);
  }
  if (!close) return;
  if (window.IsOpen() && window.HasControl(IDOK) && window.IsVisible(IDOK) && window.IsEnabled(IDOK)) {
    Note(actions, "press", window, IDOK);
    window.Press(IDOK);
  }
  if (window.IsOpen() && window.HasControl(IDCANCEL) && window.IsVisible(IDCANCEL) && window.IsEnabled(IDCANCEL)) {
    Note(actions, "press", window, IDCANCEL);
    window.Press(IDCANCEL);
  }
  if (window.IsOpen()) window.CloseBox();
}

}  // namespace kivtest
