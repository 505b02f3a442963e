#include "tests/support/WindowAtRandom.h"

#include <array>
#include <string>

#include "standin/host/HostDialogs.h"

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

void ActOnControl(standin::DialogUser& window, const standin::ShownControl& control, Choices& choices) {
  if (!window.IsOpen() || !window.HasControl(control.id) || !window.IsVisible(control.id) ||
      !window.IsEnabled(control.id))
    return;
  if (control.className == u"Button") {
    const LONG style = GetWindowLongW(GetDlgItem(window.Window(), control.id), GWL_STYLE) & 0xF;
    switch (style) {
      case BS_CHECKBOX:  // the window ticks these itself: a click asks it to
      case BS_RADIOBUTTON:
      case BS_3STATE:
      case BS_AUTO3STATE:
        window.Click(control.id);
        return;
      case BS_AUTOCHECKBOX:
        if (choices.Chance(50))
          window.Tick(control.id);
        else
          window.Untick(control.id);
        return;
      case BS_AUTORADIOBUTTON:
        window.Tick(control.id);
        return;
      case BS_GROUPBOX:
        return;
      default:
        if (control.id != IDOK && control.id != IDCANCEL && choices.Chance(30)) window.Click(control.id);
        return;
    }
  }
  if (control.className == u"Edit") {
    window.Type(control.id, kTyped[choices.Below(kTyped.size())]);
    return;
  }
  if (control.className == u"ComboBox" || control.className == u"ListBox") {
    const std::size_t items = window.Items(control.id).size();
    if (items > 0) window.ChooseIndex(control.id, static_cast<int>(choices.Below(static_cast<unsigned>(items))));
  }
}

}  // namespace

void ActOnWindow(standin::Host& host, standin::DialogUser& window, Choices& choices, bool close) {
  if (const standin::ShownDialog* shown = Shown(host, window.Id()); shown && !shown->controls.empty()) {
    const std::vector<standin::ShownControl> controls = shown->controls;
    for (unsigned steps = choices.Below(8), i = 0; i < steps && window.IsOpen(); ++i)
      ActOnControl(window, controls[choices.Below(static_cast<unsigned>(controls.size()))], choices);
  }
  if (!close) return;
  if (window.IsOpen() && window.HasControl(IDOK) && window.IsVisible(IDOK) && window.IsEnabled(IDOK))
    window.Press(IDOK);
  if (window.IsOpen() && window.HasControl(IDCANCEL) && window.IsVisible(IDCANCEL) && window.IsEnabled(IDCANCEL))
    window.Press(IDCANCEL);
  if (window.IsOpen()) window.CloseBox();
}

}  // namespace kivtest
