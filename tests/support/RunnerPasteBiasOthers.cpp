/*
 * Steers random runs towards two copy windows and sets their controls. PicksCopy draws the command
 * and the view it needs; once its window is open, SetCopyChoices tells by the window's id which
 * set of controls to draw, and may then press the action. The helpers pass over a control that
 * can't be reached, and log what they do to the window before doing it. Nothing is kept here
 * between calls.
 */
#include "tests/support/RunnerPasteBiasOthers.h"

#include <cstdint>

namespace kivtest {
namespace {

constexpr uint16_t kCourierWindow = 21500;
constexpr uint16_t kCopySystemsWindow = 21402;
constexpr int32_t kAction = 1;  // Paste, Go

// With a value the line reads "type 21500:1021=2", without one "press 21500:1".
void Note(std::string* actions, const char* verb, const standin::DialogUser& window, int32_t control,
          const std::string& value = "") {
  if (actions)
    *actions += std::string(verb) + " " + std::to_string(window.Id()) + ":" + std::to_string(control) +
                (value.empty() ? "" : "=" + value) + "\n";
}

bool Reachable(const standin::DialogUser& window, int32_t control) {
  return window.IsOpen() && window.HasControl(control) && window.IsVisible(control) && window.IsEnabled(control);
}

// A box of the window set as wanted (a click asks the window to change it); a radio button chosen.
void SetBox(standin::DialogUser& window, int32_t control, bool want, std::string* actions) {
  // A click flips a box, so one already as wanted must be left alone.
  if (!Reachable(window, control) || window.IsTicked(control) == want) return;
  Note(actions, "press", window, control);
  window.Click(control);
}

void TypeNumber(standin::DialogUser& window, int32_t control, int value, std::string* actions) {
  if (!Reachable(window, control)) return;
  const std::string text = std::to_string(value);
  Note(actions, "type", window, control, text);
  window.Type(control, text);
}

void Courier(standin::DialogUser& window, Choices& choices, std::string* actions) {
  SetBox(window, 1026, false, actions);  // Paste to All Open Documents
  SetBox(window, 1008, true, actions);   // Titles On Single Pages
  if (choices.Chance(60)) {
    SetBox(window, 1009, true, actions);  // All
  } else {
    TypeNumber(window, 1013, 1, actions);  // Single: page 1 (typing selects Single)
  }
  TypeNumber(window, 1021, choices.Chance(70) ? 1 : 2, actions);  // start page
  // Drawn once and kept, so that the count is typed only when the box is wanted ticked.
  const bool replicate = choices.Chance(20);
  SetBox(window, 1022, replicate, actions);
  if (replicate) TypeNumber(window, 1023, 2, actions);
}

void CopySystems(standin::DialogUser& window, Choices& choices, std::string* actions) {
  if (!window.IsVisible(1086)) return;  // Copy System Baselines
  const int first = choices.Chance(60) ? 1 : 2;
  const int last = first + static_cast<int>(choices.Below(2));
  TypeNumber(window, 1019, first, actions);  // Range (typing selects it)
  TypeNumber(window, 1020, last, actions);
  // With first 1 and last 2, the target is system 2, inside the range, or system 3, just after it.
  TypeNumber(window, 1023, choices.Chance(60) ? first + 1 : last + 1, actions);
  const bool replicate = choices.Chance(40);
  SetBox(window, 1083, replicate, actions);
  if (replicate) TypeNumber(window, 1084, choices.Chance(50) ? 2 : 3, actions);
  SetBox(window, 1086, choices.Chance(30), actions);
}

}  // namespace

bool PicksCopy(Choices& choices, std::string* plugIn, std::u16string* item, bool* pageView) {
  *pageView = false;
  // On false, `plugIn` and `item` stay as the caller had them; only `pageView` is written.
  if (!choices.Chance(6)) return false;
  *pageView = choices.Chance(50);
  *plugIn = *pageView ? "omnibus" : "courier";
  *item = *pageView ? u"Copy System Layout" : u"Courier";
  return true;
}

void SetCopyChoices(standin::DialogUser& window, Choices& choices, bool act, std::string* actions) {
  if (window.Id() != kCourierWindow && window.Id() != kCopySystemsWindow) return;
  if (choices.Chance(60)) {
    if (window.Id() == kCourierWindow)
      Courier(window, choices, actions);
    else
      CopySystems(window, choices, actions);
  }
  // Drawn apart from the choices above, so the action may also run on the window's settings as
  // they stand.
  if (act && choices.Chance(60) && Reachable(window, kAction)) {
    // Logged before the press, since pasterule::LastPressed looks for this line at the log's end.
    Note(actions, "press", window, kAction);
    window.Press(kAction);
  }
}

}  // namespace kivtest
