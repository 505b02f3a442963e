#include "tests/support/WindowAtRandom.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

#include "standin/host/HostDialogs.h"
#include "standin/rc/RcEncoding.h"
#include "tests/support/WindowActions.h"

namespace kivtest {
namespace {

constexpr std::array<const char*, 18> kTyped = {"0",     "1",   "2",    "3",   "4",   "7",
                                                "12",    "-1",  "-5",   "100", "999", "32767",
                                                "65536", "0.5", "2.25", "",    "x",   "1-3"};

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

// The numbers of a refusal that names a field's range ("... from 1 to 999 ..."), each and one past it.
void LearnLimits(const std::u16string& text, WindowMemory& memory) {
  const std::string utf8 = standin::rc::ToUtf8(text);
  const std::size_t from = utf8.find(" from ");
  const std::size_t to = from == std::string::npos ? std::string::npos : utf8.find(" to ", from);
  if (to == std::string::npos) return;
  for (const std::size_t at : {from + 6, to + 4}) {
    std::size_t end = at;
    while (end < utf8.size() &&
           (std::isdigit(static_cast<unsigned char>(utf8[end])) || utf8[end] == '-' || utf8[end] == '.'))
      ++end;
    if (end == at) continue;
    const std::string number = utf8.substr(at, end - at);
    memory.limits.push_back(number);
    if (number.find('.') == std::string::npos)
      memory.limits.push_back(
          std::to_string(std::strtoll(number.c_str(), nullptr, 10) + (at == from + 6 ? -1 : 1)));
  }
}

// What the user types into a field: a limit learnt, a number near what it shows, or one of kTyped.
// Two bytes of the choices, whatever the window shows, so that a command run again reads them alike.
std::string TypedNow(const standin::DialogUser& window, int32_t control, unsigned kind, uint8_t pick,
                     const WindowMemory* memory) {
  if (memory && !memory->limits.empty() && kind < 4) return memory->limits[pick % memory->limits.size()];
  if (kind < 6) {
    const std::string shown = standin::rc::ToUtf8(window.Text(control));
    char* end = nullptr;
    const long long value = std::strtoll(shown.c_str(), &end, 10);
    if (!shown.empty() && end && *end == 0) return std::to_string(value + pick % 5 - 2);
  }
  return kTyped[pick % kTyped.size()];
}

// The same, or what the user typed there the first time when a command runs again.
std::string Typed(const standin::DialogUser& window, int32_t control, Choices& choices,
                  WindowMemory* memory) {
  const unsigned kind = choices.Below(10);
  const uint8_t pick = choices.Byte();
  if (memory && memory->replay < memory->typed.size()) return memory->typed[memory->replay++];
  const std::string typed = TypedNow(window, control, kind, pick, memory);
  if (memory && memory->replay == SIZE_MAX) memory->typed.push_back(typed);
  return typed;
}

void ActOnControl(standin::DialogUser& window, const standin::ShownControl& control, Choices& choices,
                  std::string* actions, WindowMemory* memory) {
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
        if (control.id != IDOK && control.id != IDCANCEL && choices.Chance(15)) {
          Note(actions, "press", window, control.id);
          window.Click(control.id);
        }
        return;
    }
  }
  if (control.className == u"Edit") {
    const std::string typed = Typed(window, control.id, choices, memory);
    Note(actions, "type", window, control.id, typed);
    window.Type(control.id, typed);
    return;
  }
  if (control.className == u"ComboBox" || control.className == u"ListBox") {
    const std::vector<std::u16string> items = window.Items(control.id);
    if (items.empty()) return;
    // The ends of the list as often as the rest.
    const unsigned pick = choices.Below(4);
    const int index = pick == 0   ? 0
                      : pick == 1 ? static_cast<int>(items.size()) - 1
                                  : static_cast<int>(choices.Below(static_cast<unsigned>(items.size())));
    Note(actions, "choose", window, control.id, standin::rc::ToUtf8(items[static_cast<std::size_t>(index)]));
    window.ChooseIndex(control.id, index);
  }
}

void Press(standin::Host& host, standin::DialogUser& window, int32_t control, std::string* actions,
           WindowMemory* memory) {
  const std::size_t alerts = host.Alerts().size();
  Note(actions, "press", window, control);
  window.Press(control);
  if (memory)
    for (std::size_t i = alerts; i < host.Alerts().size(); ++i) LearnLimits(host.Alerts()[i].text, *memory);
}

}  // namespace

void ActOnWindow(standin::Host& host, standin::DialogUser& window, Choices& choices, bool close,
                 std::string* actions, const std::string& plugIn, WindowMemory* memory) {
  std::vector<standin::ShownControl> controls;
  if (const standin::ShownDialog* shown = Shown(host, window.Id())) controls = shown->controls;
  // A few controls set, more in a window of many (Ferry's two dozen kinds of item): each control of a large
  // window is met about as often as one of a small window.
  const unsigned most = std::max<unsigned>(8, static_cast<unsigned>(controls.size() / 2));
  if (!controls.empty())
    for (unsigned steps = choices.Below(most), i = 0; i < steps && window.IsOpen(); ++i)
      ActOnControl(window, controls[choices.Below(static_cast<unsigned>(controls.size()))], choices, actions,
                   memory);
  if (window.IsOpen() && choices.Chance(10))
    if (const int32_t save = SaveSettingsButton(window, controls)) Press(host, window, save, actions, memory);
  // The window's action, most of the time; a refusal's limits typed into a field and the action again. In a
  // window of several actions (a copy and a paste, a source and a target) the user often goes on to
  // another, changing a few controls first: a Copy All then a Paste All, a Paste then a Paste again.
  for (int round = 0; round < 3 && window.IsOpen() && !choices.Chance(round == 0 ? 15 : 50); ++round) {
    if (round > 0 && WindowActions(plugIn, window, controls).size() < 2) break;
    if (round > 0 && !controls.empty())
      for (unsigned steps = choices.Below(3), i = 0; i < steps && window.IsOpen(); ++i)
        ActOnControl(window, controls[choices.Below(static_cast<unsigned>(controls.size()))], choices,
                     actions, memory);
    // The actions as the controls just set leave them (one may have been disabled).
    const std::vector<int32_t> reachable = WindowActions(plugIn, window, controls);
    if (!reachable.empty() && window.IsOpen()) {
      const int32_t action = reachable[choices.Below(static_cast<unsigned>(reachable.size()))];
      const std::size_t learnt = memory ? memory->limits.size() : 0;
      Press(host, window, action, actions, memory);
      if (memory && memory->limits.size() > learnt && window.IsOpen()) {
        for (const standin::ShownControl& control : controls)
          if (control.className == u"Edit" && window.HasControl(control.id) && window.IsVisible(control.id) &&
              window.IsEnabled(control.id) && choices.Chance(50)) {
            const std::string& limit =
                memory->limits[learnt + choices.Below(static_cast<unsigned>(memory->limits.size() - learnt))];
            Note(actions, "type", window, control.id, limit);
            window.Type(control.id, limit);
          }
        if (window.IsOpen() && window.HasControl(action) && window.IsEnabled(action))
          Press(host, window, action, actions, memory);
      }
    }
  }
  if (!close) return;
  if (window.IsOpen() && window.HasControl(IDCANCEL) && window.IsVisible(IDCANCEL) &&
      window.IsEnabled(IDCANCEL))
    Press(host, window, IDCANCEL, actions, memory);
  if (window.IsOpen()) window.CloseBox();
}

}  // namespace kivtest
