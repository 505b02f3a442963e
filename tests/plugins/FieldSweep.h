// The sweep of the number fields of a dialog, as a user types into them: for every edit box of the dialog's
// resource that holds a number, each text of a list (0, -1, the limits of 16 and 32 bits and one past them,
// a fraction, letters, nothing) is typed and each button that acts on the dialog's values is pressed. The
// dialog either refuses the text by the field's name, saying what the field takes, and stays open with the
// field focused and the text kept, or takes it: then the value is read back where it went (the dialog
// opened again shows it) and must be what was typed. The messages are checked in Spanish too.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "standin/host/DialogUser.h"
#include "standin/host/Host.h"

namespace kivtest {

struct FieldSweep {
  using Act = std::function<void(standin::DialogUser&)>;

  std::string name;    // the test's name ("ContourWindow")
  std::string module;  // the module ("contour")
  uint16_t dialog = 0;
  // Makes the documents the dialog works on (once per host).
  std::function<void(standin::Host&)> prepare;
  // Opens the dialog and plays `act` in it: for a modeless window on the window once open, for a modal
  // dialog as the user's script while it runs. The window may be left open.
  std::function<void(standin::Host&, const Act& act)> open;
  // Closes what `open` left open (a modeless window, its parent).
  std::function<void(standin::Host&)> close;
  // Ways to prepare the dialog before typing (tick a box that enables a field): a field is swept in every
  // setup where it is shown and enabled, and must be so in one.
  std::vector<Act> setups = {[](standin::DialogUser&) {}};
  // The setups to read a value back in, when they differ (none: the setups).
  std::vector<Act> readSetups;
  // Edits that hold text, not a number (a name, a character).
  std::vector<int32_t> textFields;
  // Push buttons that don't act on the typed values (they show more of the window, open a chooser, fill the
  // fields from the document): not pressed.
  std::vector<int32_t> otherButtons;
  // A button that acts on some of the fields only (the dialog's TakesField): the fields it takes. Another
  // field is not swept with it.
  std::map<int32_t, std::set<int32_t>> buttonFields;
  // Fields whose value is kept to a step (a distance in whole EVPU, a percentage in 2048ths): read back
  // within half a step of what was typed.
  std::map<int32_t, double> steps;
  // What a field shows for a value typed that means the same (the unison typed as -1 shows as 1): typed
  // text to the text read back, by field.
  std::map<int32_t, std::map<std::string, std::string>> sameAs;
  // Field and button where the button itself sets the field (Make Horizontal the end's height): a value
  // taken is not read back.
  std::set<std::pair<int32_t, int32_t>> overwritten;
  // A button whose taken value goes elsewhere than the field the dialog shows again: reads it back (the
  // count of measures a dialog inserted). Answers the text to compare with what was typed.
  std::map<int32_t, std::function<std::u16string(standin::Host&, int32_t field, const std::string& typed)>>
      readBack;
  // A button that hands the values to a dialog of its own (Save Settings...): taken means that dialog opened
  // (it is cancelled); the values it offers are those OK and Go take, read back there.
  std::map<int32_t, uint16_t> opens;
  // Modal dialogs a button that took the values may open besides (the library's questions): answered with
  // this script when they come.
  std::map<uint16_t, Act> answers;
};

// Chooses a plug-in menu item by its English path, as the user does: in another language the item is the
// one the English path names (by its index among the module's items).
void ChooseItem(standin::Host& host, const std::vector<std::u16string>& path);

// The sweeps of every dialog with number fields, and the dialogs of the modules that have none.
const std::vector<FieldSweep>& AllFieldSweeps();
std::vector<std::pair<std::string, uint16_t>> DialogsWithoutNumberFields();

// What a run of a sweep counted.
struct SweepFigures {
  int fields = 0;
  int cases = 0;
  int refused = 0;
  int taken = 0;
};

// Runs the sweep (English, then the messages in Spanish); failures are reported as test failures.
SweepFigures RunFieldSweep(const FieldSweep& sweep);

}  // namespace kivtest
