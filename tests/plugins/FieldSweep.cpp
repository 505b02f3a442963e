#include "tests/plugins/FieldSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>

#include "platform/win32_constants.h"
#include "standin/host/HostDialogs.h"
#include "standin/rc/DialogTemplate.h"
#include "standin/rc/ResFile.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace field_sweep {

using standin::DialogUser;

// Windows language identifiers. They pick the dialog template and strings, and ReadRefusal reads
// any value but kSpanish as English.
constexpr uint16_t kEnglish = 0x0409;
constexpr uint16_t kSpanish = 0x0C0A;

// 0, -1, 1, the limits of 16 and 32 bits (signed and not) and one past each, a fraction, letters, nothing.
const std::vector<std::string> kTyped = {"0",           "-1",          "1",          "-32768",     "-32769",
                                         "32767",       "32768",       "65535",      "65536",      "-2147483648",
                                         "-2147483649", "2147483647",  "2147483648", "1.5",        "abc",
                                         ""};
// The texts typed again in Spanish, for the messages.
const std::vector<std::string> kTypedInSpanish = {"abc", "2147483648"};

// Widens char by char, so it is right for plain ASCII such as kTyped and not for UTF-8 sequences
// of several bytes.
std::u16string Wide(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

// Goes through the host's own parser, and an empty result means "not a number" to every caller.
std::optional<double> Number(const std::u16string& text) {
  double value = 0;
  if (!standin::HostDialogs::ParseNumber(text, &value)) return std::nullopt;
  return value;
}

double RoundHalfAway(double value) {
  return value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
}

// Changes only a to z, which is enough to compare window class names such as "Edit" and "EDIT".
std::u16string Upper(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return text;
}

// A label's text as a field's name is made of it: no mnemonic marks, no closing ":" or blanks.
std::u16string AsName(const std::u16string& text) {
  // ReadTemplate passes every text through here, so a label "Width:" matches the name "Width" in a
  // message.
  std::u16string name = standin::rc::ShownText(text);
  while (!name.empty() && (name.back() == u':' || name.back() == u' ')) name.pop_back();
  return name;
}

// The menu items the sweep chose in English, by where they stand in the plug-in menu (for a sweep in another
// language, whose menu names them otherwise).
std::map<std::vector<std::u16string>, std::vector<int>> menuPositions;
// Decides whether ChooseItem records or replays. It outlives a Sweeper, so RunSpanish has to set
// it back to true on each way out, or the next sweep would replay instead of record.
bool inEnglish = true;

// Every "&" is dropped, so "&Open" gives "Open". The buffer starts zeroed, so an item without text
// gives an empty string.
std::u16string MenuText(HMENU menu, int position) {
  WCHAR text[1024] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 1023, MF_BYPOSITION);
  std::u16string shown;
  for (const WCHAR* c = text; *c; ++c)
    if (*c != u'&') shown += static_cast<char16_t>(*c);
  return shown;
}

// What the dialog's template says of its controls.
struct Template {
  std::vector<int32_t> edits;
  std::vector<int32_t> buttons;  // push buttons but Cancel
  std::set<std::u16string> words;  // what a field's name may be made of: the controls' texts and the strings
};

// Gives an empty Template when the module has no resources or the dialog is not found or not
// readable. Run then fails on its "no number field" check instead of passing with nothing swept.
Template ReadTemplate(standin::Host&, standin::PluginModule& module, uint16_t dialog, uint16_t language) {
  Template result;
  const standin::rc::ResFile* resources = standin::win::ModuleResources(module.Handle());
  if (!resources) return result;
  const standin::rc::Resource* resource = resources->FindDialog(dialog, language);
  standin::rc::Dialog parsed;
  if (!resource || !standin::rc::ReadDialogTemplate(resource->data, &parsed, nullptr)) return result;
  for (const standin::rc::Control& control : parsed.controls) {
    const std::u16string kind = Upper(control.windowClass);
    if (kind == u"EDIT") result.edits.push_back(control.id);
    // The button type is a value in the low bits of the style, not a set of flags, so it is masked
    // out and compared whole. Check boxes and group boxes are of class BUTTON too and drop out
    // here.
    const uint32_t type = control.style & BS_TYPEMASK;
    if (kind == u"BUTTON" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) && control.id != IDCANCEL)
      result.buttons.push_back(control.id);
    // The text of every control counts, whatever its kind, since a field's name may come from a
    // label, a group or a caption.
    result.words.insert(AsName(control.text));
  }
  if (const auto* strings = resources->Strings(language))
    for (const auto& [id, text] : *strings) result.words.insert(AsName(text));
  return result;
}

bool Contains(const std::vector<int32_t>& list, int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// A refusal as the user read it: the field's name and what it takes.
struct Refusal {
  std::u16string name;
  std::string kind;  // "whole", "number", "distance", "measure", "any"
  // Both bounds stay empty for the kind "any"; for the other kinds ReadRefusal sets both or
  // returns nothing.
  std::optional<double> lowest;
  std::optional<double> highest;
};

// Takes a message apart: "The field “Width” takes a whole number from 0 to 100." gives the name
// Width, the kind "whole", lowest 0 and highest 100. Any text of another form gives an empty
// result, so callers can pass every alert through and skip the rest.
std::optional<Refusal> ReadRefusal(const std::u16string& text, uint16_t language) {
  const std::u16string open = language == kSpanish ? u"El campo «" : u"The field “";
  const std::u16string close = language == kSpanish ? u"»" : u"”";
  if (text.rfind(open, 0) != 0) return std::nullopt;
  const std::size_t end = text.find(close, open.size());
  if (end == std::u16string::npos) return std::nullopt;
  Refusal refusal;
  refusal.name = text.substr(open.size(), end - open.size());
  const std::u16string rest = text.substr(end + close.size());
  struct Kind {
    const char16_t* english;
    const char16_t* spanish;
    const char* kind;
  };
  // No lead is the beginning of another, so their order doesn't matter. All but the last end right
  // before the lowest number.
  const Kind kinds[] = {{u" takes a whole number from ", u" admite un número entero de ", "whole"},
                        {u" takes a number from ", u" admite un número de ", "number"},
                        {u" takes a distance from ", u" admite una distancia de ", "distance"},
                        {u" takes a measure of the document, from ", u" admite un compás del documento, de ",
                         "measure"},
                        {u" takes a number.", u" admite un número.", "any"}};
  for (const Kind& k : kinds) {
    const std::u16string lead = language == kSpanish ? k.spanish : k.english;
    if (rest.rfind(lead, 0) != 0) continue;
    refusal.kind = k.kind;
    if (refusal.kind == "any") return refusal;
    std::u16string numbers = rest.substr(lead.size());
    const std::u16string to = language == kSpanish ? u" a " : u" to ";
    const std::size_t at = numbers.find(to);
    if (at == std::u16string::npos) return std::nullopt;
    std::u16string high = numbers.substr(at + to.size());
    // A number ends at a blank, or at the sentence's full stop (a decimal point has a digit after it).
    std::size_t cut = high.size();
    for (std::size_t i = 0; i < high.size(); ++i) {
      // In "1.5." the first point is followed by a 5 and stays, the second ends the text, so cut
      // is 3 and the number "1.5". In "1.5 cm." the blank ends it first.
      if (high[i] == u' ' || (high[i] == u'.' && (i + 1 == high.size() || high[i + 1] < u'0' || high[i + 1] > u'9'))) {
        cut = i;
        break;
      }
    }
    refusal.lowest = Number(numbers.substr(0, at));
    refusal.highest = Number(high.substr(0, cut));
    if (!refusal.lowest || !refusal.highest) return std::nullopt;
    return refusal;
  }
  return std::nullopt;
}

// Whether the refusal was due: the text is no number, or one the range doesn't hold.
bool RefusalDue(const Refusal& refusal, const std::string& typed) {
  // The text given is what the box held, not what was typed, so a box that dropped the letters of
  // "abc" is judged on an empty text.
  const std::optional<double> value = Number(Wide(typed));
  if (!value) return true;
  if (refusal.kind == "any") return false;
  double v = *value;
  // A distance is rounded before it meets the range: with a lowest of 0, "-0.4" becomes 0 and may
  // not be refused, while 1.5 becomes 2 and may be refused if the highest is 1.
  if (refusal.kind == "distance") v = RoundHalfAway(v);
  // The kinds "whole" and "measure" take no fraction, so 1.5 is rightly refused even between 0 and
  // 100.
  const bool whole = refusal.kind != "number" && refusal.kind != "distance";
  if (whole && v != std::trunc(v)) return true;
  return v < *refusal.lowest || v > *refusal.highest;
}

// What one case saw.
struct Outcome {
  // Set first thing in the dialog's script, so false means that the script never ran and the other
  // members hold only their defaults. The focus and the shown text are filled in only if the
  // dialog is still open after the press.
  bool played = false;
  bool opened = false;  // the dialog of a button that opens one
  std::string typed;    // what the box held once typed
  std::vector<std::u16string> alerts;
  bool open = false;
  int32_t focused = 0;
  std::u16string shown;
};

class Sweeper {
 public:
  // Keeps a reference, so the sweep has to live longer than the Sweeper.
  explicit Sweeper(const FieldSweep& sweep) : sweep_(sweep) {}

  SweepFigures Run() {
    SweepFigures figures;
    std::vector<int32_t> fields;
    std::vector<int32_t> buttons;
    Template shape;
    {
      // This host serves only to read the template and is gone at the end of the block, before the
      // fields get theirs.
      standin::Host host;
      standin::PluginModule* module = host.Start(BuiltModule(sweep_.module));
      if (!module) {
        ADD_FAILURE() << sweep_.module << " did not start";
        return figures;
      }
      shape = ReadTemplate(host, *module, sweep_.dialog, kEnglish);
    }
    // Drops the positions of an earlier sweep, whose menu may have been another module's.
    menuPositions.clear();
    // The ids listed as exceptions must be in the template; otherwise a renumbered control would
    // quietly change what is swept.
    for (int32_t id : sweep_.textFields)
      EXPECT_TRUE(Contains(shape.edits, id)) << sweep_.name << ": no edit " << id;
    for (int32_t id : sweep_.otherButtons)
      EXPECT_TRUE(Contains(shape.buttons, id)) << sweep_.name << ": no push button " << id;
    // Every edit not listed as a text field counts as a number field, so an edit newly added to
    // the dialog is swept without being listed.
    for (int32_t id : shape.edits)
      if (!Contains(sweep_.textFields, id)) fields.push_back(id);
    for (int32_t id : shape.buttons)
      if (!Contains(sweep_.otherButtons, id)) buttons.push_back(id);
    EXPECT_FALSE(fields.empty()) << sweep_.name << ": no number field";

    std::map<std::pair<std::size_t, int32_t>, std::set<std::u16string>> names;  // by setup and field
    for (int32_t field : fields) {
      // Each field in a host of its own: what the cases of another field took doesn't move its values.
      standin::Host host;
      // A fixed unit, the same as in RunSpanish, so that the typed numbers mean the same in every
      // host.
      host.Dialogs().SetMeasurementUnit(standin::MeasurementUnit::kEvpu);
      if (!host.Start(BuiltModule(sweep_.module))) continue;
      if (sweep_.prepare) sweep_.prepare(host);
      host.Pump(100);  // the module's menu is made on a timer
      bool reached = false;
      for (std::size_t s = 0; s < sweep_.setups.size(); ++s) {
        // A setup that hides or disables the field is passed over; one setup that reaches it is
        // enough for the check below.
        const std::vector<int32_t> pressable = Reachable(host, s, field, buttons);
        if (pressable.empty()) continue;
        reached = true;
        for (const std::string& typed : kTyped)
          for (int32_t button : pressable) {
            // The 16 texts of kTyped with two pressable buttons make 32 cases for a setup, and
            // each counts as either refused or taken.
            ++figures.cases;
            if (Case(host, s, field, button, typed, kEnglish, names[{s, field}]))
              ++figures.refused;
            else
              ++figures.taken;
          }
      }
      EXPECT_TRUE(reached) << sweep_.name << ": field " << field << " is never shown and enabled with a button";
      if (reached) ++figures.fields;
      // Runs after all cases of the field, because a text may be taken before the refusal that
      // tells the range.
      for (std::size_t s = 0; s < sweep_.setups.size(); ++s) CheckRanges(field, s);
      Close(host);
    }
    CheckNames(names, shape.words);
    // Comes last because ChooseItem needs the menu positions that the English cases recorded.
    RunSpanish(fields, buttons);
    return figures;
  }

 private:
  // Opens the dialog for the act, the library's questions answered should they come.
  void Open(standin::Host& host, const FieldSweep::Act& act) {
    // Up to four scripts wait for each question, as it may come several times or not at all. Those
    // left over are taken off again below, or they would answer a dialog of a later case.
    for (const auto& [id, script] : sweep_.answers)
      for (int i = 0; i < 4; ++i) host.TheUser().OnDialog(id, script);
    // The acts hold references to their callers' locals, which are read right after Open, so
    // sweep_.open has to run the act before it returns.
    sweep_.open(host, act);
    for (const auto& entry : sweep_.answers)
      while (host.TheUser().TakeDialogScript(entry.first)) {
      }
  }

  void Close(standin::Host& host) {
    if (!sweep_.close) return;
    for (const auto& [id, script] : sweep_.answers)
      for (int i = 0; i < 4; ++i) host.TheUser().OnDialog(id, script);
    sweep_.close(host);
    for (const auto& entry : sweep_.answers)
      while (host.TheUser().TakeDialogScript(entry.first)) {
      }
  }

  // The buttons that can be pressed with the field shown and enabled, in the setup.
  std::vector<int32_t> Reachable(standin::Host& host, std::size_t setup, int32_t field,
                                 const std::vector<int32_t>& buttons) {
    std::vector<int32_t> pressable;
    bool played = false;
    Open(host, [&](DialogUser& d) {
      played = true;
      sweep_.setups[setup](d);
      if (d.IsVisible(field) && d.IsEnabled(field))
        for (int32_t button : buttons) {
          // A button listed in buttonFields is pressed only for the fields named there; one not
          // listed is pressed for all.
          const auto only = sweep_.buttonFields.find(button);
          if (only != sweep_.buttonFields.end() && !only->second.count(field)) continue;
          if (d.HasControl(button) && d.IsVisible(button) && d.IsEnabled(button)) pressable.push_back(button);
        }
      // Leaves by Escape so that looking takes no values over. The setup may itself have closed
      // the dialog, hence the question.
      if (d.IsOpen()) d.PressEscape();
    });
    EXPECT_TRUE(played) << sweep_.name << ": the dialog did not open";
    return pressable;
  }

  Outcome Act(standin::Host& host, std::size_t setup, int32_t field, int32_t button, const std::string& typed) {
    Outcome outcome;
    // The script for the dialog that the button opens has to be in place before the press. It only
    // notes that the dialog came and escapes from it.
    const auto opens = sweep_.opens.find(button);
    if (opens != sweep_.opens.end())
      host.TheUser().OnDialog(opens->second, [&outcome](DialogUser& d) {
        outcome.opened = true;
        d.PressEscape();
      });
    Open(host, [&](DialogUser& d) {
      outcome.played = true;
      sweep_.setups[setup](d);
      d.Type(field, typed);
      // What the box holds (a box of digits only keeps none of the rest).
      outcome.typed = Utf8(d.Text(field));
      // Alerts raised by the setup or by the typing are cleared, so only those of the press count.
      host.ClearAlerts();
      d.Press(button);
      for (const standin::Alert& alert : host.Alerts()) outcome.alerts.push_back(alert.text);
      // The focus and the text are asked only while the dialog is open, and Escape then closes it
      // so that Open can return.
      outcome.open = d.IsOpen();
      if (outcome.open) {
        outcome.focused = d.Focused();
        outcome.shown = d.Text(field);
        d.PressEscape();
      }
    });
    // The dialogs the press didn't open are not waited for.
    if (opens != sweep_.opens.end())
      while (host.TheUser().TakeDialogScript(opens->second)) {
      }
    return outcome;
  }

  // One text typed, one button pressed: true when refused.
  bool Case(standin::Host& host, std::size_t setup, int32_t field, int32_t button, const std::string& text,
            uint16_t language, std::set<std::u16string>& names) {
    const Outcome outcome = Act(host, setup, field, button, text);
    // Judged by what the box held: if a box of digits only turns "-1" into "1", the value expected
    // back is 1.
    const std::string& typed = outcome.typed;
    const std::string where = sweep_.name + ": field " + std::to_string(field) + ", button " +
                              std::to_string(button) + ", typed \"" + typed + "\"";
    EXPECT_TRUE(outcome.played) << where << ": the dialog did not open";
    std::optional<Refusal> refusal;
    for (const std::u16string& alert : outcome.alerts) {
      // Alerts that are no refusal are skipped, but a second refusal for one press is a failure.
      const std::optional<Refusal> read = ReadRefusal(alert, language);
      if (!read) continue;
      EXPECT_FALSE(refusal.has_value()) << where << ": refused twice";
      refusal = read;
    }
    if (refusal) {
      names.insert(refusal->name);
      EXPECT_TRUE(outcome.open) << where << ": refused, yet the dialog closed";
      EXPECT_EQ(outcome.focused, field) << where << ": refused, the field not focused";
      EXPECT_EQ(Utf8(outcome.shown), typed) << where << ": refused, the text not kept";
      EXPECT_TRUE(RefusalDue(*refusal, typed)) << where << ": refused what it takes: " << Utf8(outcome.alerts.back());
      // Kept for CheckRanges, which holds the range told here against all texts taken for the same
      // field and setup.
      ranges_[{field, setup}].push_back(*refusal);
      return true;
    }
    // A message that speaks of a field but that ReadRefusal couldn't take apart must not count as
    // taken. The check knows the English wording only, and Run calls Case with kEnglish.
    for (const std::u16string& alert : outcome.alerts)
      EXPECT_EQ(alert.find(u"The field"), std::u16string::npos) << where << ": " << Utf8(alert);
    // Taken: a button that hands the values on opened its dialog; another put them where they go, and they
    // must be what was typed.
    taken_[{field, setup}].push_back(typed);
    // Act escaped from the dialog that was opened, so nothing was stored and there is nothing to
    // read back.
    if (sweep_.opens.count(button)) {
      EXPECT_TRUE(outcome.opened) << where << ": taken, and its dialog didn't open";
      return false;
    }
    std::u16string read;
    if (auto custom = sweep_.readBack.find(button); custom != sweep_.readBack.end()) {
      read = custom->second(host, field, typed);
    } else {
      bool played = false;
      // When given, readSetups is indexed like setups, so it needs an entry for each of them. It
      // serves where the dialog has to be brought to another state for reading than for typing.
      const FieldSweep::Act& ready = sweep_.readSetups.empty() ? sweep_.setups[setup] : sweep_.readSetups[setup];
      Open(host, [&](DialogUser& d) {
        played = true;
        ready(d);
        read = d.Text(field);
        if (d.IsOpen()) d.PressEscape();
      });
      EXPECT_TRUE(played) << where << ": the dialog did not open again";
    }
    if (!sweep_.overwritten.count({field, button})) Compare(field, typed, read, where);
    return false;
  }

  void Compare(int32_t field, const std::string& typed, const std::u16string& read, const std::string& where) {
    // For a text listed under the field, sameAs gives the text expected back instead, and "*"
    // accepts whatever comes.
    if (auto same = sweep_.sameAs.find(field); same != sweep_.sameAs.end()) {
      if (auto text = same->second.find(typed); text != same->second.end()) {
        if (text->second != "*") {
          EXPECT_EQ(Utf8(read), text->second) << where << ": taken, read back";
        }
        return;
      }
    }
    const std::optional<double> value = Number(Wide(typed));
    if (!value) {
      // A text that is no number, such as an empty one, may be taken only if it comes back
      // unchanged.
      EXPECT_EQ(Utf8(read), typed) << where << ": a text that is no number was taken";
      return;
    }
    const std::optional<double> back = Number(read);
    if (!back) {
      ADD_FAILURE() << where << ": taken, read back as \"" << Utf8(read) << "\"";
      return;
    }
    const auto step = sweep_.steps.find(field);
    // A field that stores in steps may be off by half a step: with a step of 1, 1.5 may come back
    // as 2. The 1e-9 absorbs floating-point error; without a step the values must be equal.
    const double tolerance = step == sweep_.steps.end() ? 0 : step->second / 2 + 1e-9;
    EXPECT_LE(std::fabs(*back - *value), tolerance) << where << ": taken, read back as " << Utf8(read);
  }

  // A value taken must lie within every range the field's refusals told.
  void CheckRanges(int32_t field, std::size_t setup) {
    for (const Refusal& refusal : ranges_[{field, setup}]) {
      // A refusal of the kind "any" told no range to check.
      if (!refusal.lowest) continue;
      for (const std::string& typed : taken_[{field, setup}]) {
        const std::optional<double> value = Number(Wide(typed));
        if (!value) continue;
        double v = *value;
        // Rounded as in RefusalDue, so that both judge a distance alike. If a refusal said 0 to
        // 100 and 32767 was taken, the check below fails.
        if (refusal.kind == "distance") v = RoundHalfAway(v);
        EXPECT_TRUE(v >= *refusal.lowest - 1e-9 && v <= *refusal.highest + 1e-9)
            << sweep_.name << ": field " << field << " took " << typed << " but said it takes from "
            << *refusal.lowest << " to " << *refusal.highest;
      }
    }
  }

  // Each field is named once in a setup, by texts the dialog shows, and no two fields alike.
  void CheckNames(const std::map<std::pair<std::size_t, int32_t>, std::set<std::u16string>>& names,
                  const std::set<std::u16string>& words) {
    // The setup is part of the key, so two fields may share a name as long as they do so in
    // different setups.
    std::map<std::pair<std::size_t, std::u16string>, int32_t> owners;
    const bool show = std::getenv("KIV_SWEEP_NAMES") != nullptr;
    for (const auto& [where, seen] : names) {
      const int32_t field = where.second;
      if (show)
        for (const std::u16string& name : seen)
          std::cout << sweep_.name << " setup " << where.first << " field " << field << ": " << Utf8(name) << "\n";
      // No name at all is allowed, as a field that refused nothing was never named.
      EXPECT_LE(seen.size(), 1u) << sweep_.name << ": field " << field << " is named in several ways";
      for (const std::u16string& name : seen) {
        EXPECT_FALSE(name.empty()) << sweep_.name << ": field " << field << " has no name";
        EXPECT_NE(name, u"this field") << sweep_.name << ": field " << field << " has no name";
        CheckWords(name, words, field);
        // On a clash emplace keeps the first field, so "at" points to it and the message can tell
        // both.
        const auto [at, added] = owners.emplace(std::make_pair(where.first, name), field);
        EXPECT_TRUE(added) << sweep_.name << ": fields " << at->second << " and " << field << " are both \""
                           << Utf8(name) << "\"";
      }
    }
  }

  // Whether a text is made of the dialog's texts, one after another with a blank between.
  static bool MadeOf(const std::u16string& part, const std::set<std::u16string>& words) {
    if (words.count(part)) return true;
    // Tries every blank as the cut, since a text of the dialog may hold blanks itself. With "Left"
    // and "Top margin" known, "Left Top margin" passes by its first blank.
    for (std::size_t at = part.find(u' '); at != std::u16string::npos; at = part.find(u' ', at + 1))
      if (words.count(part.substr(0, at)) && MadeOf(part.substr(at + 1), words)) return true;
    return false;
  }

  void CheckWords(const std::u16string& name, const std::set<std::u16string>& words, int32_t field) {
    std::size_t from = 0;
    while (from <= name.size()) {
      // The parts between ": " are checked one by one: "Staff: Left" needs both "Staff" and "Left"
      // to be made of the dialog's texts.
      std::size_t at = name.find(u": ", from);
      const std::u16string part = name.substr(from, at == std::u16string::npos ? std::u16string::npos : at - from);
      EXPECT_TRUE(MadeOf(part, words)) << sweep_.name << ": field " << field << "'s name \"" << Utf8(name)
                                       << "\" is not what the dialog shows";
      if (at == std::u16string::npos) break;
      from = at + 2;
    }
  }

  // The messages in Spanish: each field refuses in the user's language, by its Spanish name.
  void RunSpanish(const std::vector<int32_t>& fields, const std::vector<int32_t>& buttons) {
    standin::Host host;
    host.Dialogs().SetMeasurementUnit(standin::MeasurementUnit::kEvpu);
    // Set before the module starts, so that it loads and builds its menu with Spanish already
    // chosen.
    host.TheUser().UseLanguage(kSpanish);
    inEnglish = false;
    standin::PluginModule* module = host.Start(BuiltModule(sweep_.module));
    if (!module) {
      ADD_FAILURE() << sweep_.module << " did not start in Spanish";
      host.TheUser().UseLanguage(kEnglish);
      // This early return has to restore the flag as well, or ChooseItem would go on replaying in
      // the next sweep.
      inEnglish = true;
      return;
    }
    if (sweep_.prepare) sweep_.prepare(host);
    host.Pump(100);
    const Template shape = ReadTemplate(host, *module, sweep_.dialog, kSpanish);
    std::map<int32_t, std::set<std::u16string>> names;
    for (int32_t field : fields) {
      for (std::size_t s = 0; s < sweep_.setups.size(); ++s) {
        const std::vector<int32_t> pressable = Reachable(host, s, field, buttons);
        if (pressable.empty()) continue;
        for (const std::string& typed : kTypedInSpanish) {
          // One button is enough here, as is the first setup that reaches the field: this pass
          // checks the wording, not the values.
          const Outcome outcome = Act(host, s, field, pressable.front(), typed);
          std::optional<Refusal> refusal;
          for (const std::u16string& alert : outcome.alerts)
            if (!refusal) refusal = ReadRefusal(alert, kSpanish);
          if (!refusal) {
            // A field that takes any 32-bit number takes this one too: then nothing is told.
            continue;
          }
          names[field].insert(refusal->name);
          EXPECT_NE(refusal->name, u"este campo") << sweep_.name << ": field " << field << " has no Spanish name";
        }
        break;
      }
    }
    // The names are checked against the words of the Spanish template, so a name left in English
    // fails unless the Spanish dialog shows the same text.
    for (const auto& [field, seen] : names)
      for (const std::u16string& name : seen) CheckWords(name, shape.words, field);
    Close(host);
    host.TheUser().UseLanguage(kEnglish);
    inEnglish = true;
  }

  const FieldSweep& sweep_;
  // By field and setup.
  std::map<std::pair<int32_t, std::size_t>, std::vector<Refusal>> ranges_;
  // Holds the texts as the box held them. The key is field, then setup, as in ranges_, whereas the
  // names in Run go by setup, then field.
  std::map<std::pair<int32_t, std::size_t>, std::vector<std::string>> taken_;
};

}  // namespace

void ChooseItem(standin::Host& host, const std::vector<std::u16string>& path) {
  using namespace field_sweep;
  if (inEnglish) {
    std::vector<int> positions;
    HMENU menu = host.PlugInMenu();
    for (const std::u16string& step : path) {
      // Once a step isn't found, the menu is null, the count 0, and this and all further steps are
      // recorded as -1. The item is still chosen by its path below.
      const int count = menu ? GetMenuItemCount(menu) : 0;
      int found = -1;
      for (int position = 0; position < count && found < 0; ++position)
        if (MenuText(menu, position) == step) found = position;
      positions.push_back(found);
      menu = found >= 0 ? GetSubMenu(menu, found) : nullptr;
    }
    menuPositions[path] = positions;
    host.Choose(path);
    return;
  }
  const auto known = menuPositions.find(path);
  if (known == menuPositions.end()) {
    ADD_FAILURE() << "the menu item " << Utf8(path.back()) << " was never chosen in English";
    return;
  }
  std::vector<std::u16string> translated;
  HMENU menu = host.PlugInMenu();
  // Relies on both languages laying the menu out alike: an item recorded at positions 2 and 0 is
  // looked up at 2 and 0 again, and its Spanish texts make the path to choose.
  for (std::size_t step = 0; step < known->second.size() && menu; ++step) {
    translated.push_back(MenuText(menu, known->second[step]));
    // The last step is the item itself, so there is no submenu to go down into.
    if (step + 1 < known->second.size()) menu = GetSubMenu(menu, known->second[step]);
  }
  host.Choose(translated);
}

SweepFigures RunFieldSweep(const FieldSweep& sweep) {
  using namespace field_sweep;
  // The temporary Sweeper is gone when this returns, so its ranges and taken texts never reach
  // another sweep.
  return Sweeper(sweep).Run();
}

}  // namespace kivtest
