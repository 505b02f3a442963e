/*
 * Turns options and script lines into Step values, plays them against the host and prints what the
 * host recorded. ParseStep looks up a step's name, reads the argument according to its kind and
 * appends to the caller's list only when all of it could be read; ReadScript feeds it line by
 * line. Perform then acts on the host at once or, for an "on" step, hands a handler to the host's
 * user, and it relies on the ranges the parser enforced. Report starts from a mark the caller
 * keeps between calls, so that events already printed are not printed again.
 */
#include "standin/app/UserSteps.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <utility>

#include "standin/host/DialogUser.h"
#include "standin/host/HostPlatform.h"
#include "standin/host/RegistryFile.h"
#include "standin/host/Selection.h"
#include "standin/rc/RcEncoding.h"

namespace kivhost {

std::string Utf8(const std::u16string& text) {
  return standin::rc::ToUtf8(text);
}

std::u16string Utf16(const std::string& text) {
  std::u16string out;
  // 65001 is the Windows code page number of UTF-8.
  standin::rc::DecodeCodePage(text, 65001, &out);
  return out;
}

std::filesystem::path PathOf(const std::string& utf8) {
  // Going through char8_t makes the path read the bytes as UTF-8. Built from plain char, a path on
  // Windows would take them in the system's code page and misread names outside ASCII.
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string FileName(const std::string& path) {
  // Either separator counts, whichever comes last: "a/b\c.fxt" gives "c.fxt", and a path that ends
  // in a separator gives an empty name.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

int Unreadable(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  return Usage();
}

int Failed(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return kFailed;
}

std::string Takes(const std::string& option) {
  static const std::pair<const char*, const char*> takes[] = {
      {"doc", "a document file (.json)"},
      {"out", "the document file to write (.json)"},
      {"select", "a region staff:measure.position-staff:measure.position, as 1:1.0-2:3.end"},
      {"item", "a menu item's number, 0 to 9999"},
      {"answer", "yes, no or ok"},
      {"pick", "a definition's number, and for an expression its kind (1 text, 0 shape), as 3 or 3:0"},
      {"language", "en or es"},
      {"registry", "a registry file (.json)"},
      {"script", "a file of steps, one a line"},
      {"wait", "milliseconds, 0 to 999999999"},
      {"menu-event", "a host menu command's number, 0 to 999999999"},
      {"press", "<dialog>:<control>, as 22200:1"},
      {"tick", "<dialog>:<control>, as 22200:1006"},
      {"untick", "<dialog>:<control>, as 22200:1006"},
      {"show", "<dialog>:<control>, as 22200:1008"},
      {"type", "<dialog>:<control>=<text>, as 22201:1017=10"},
      {"choose", "<dialog>:<control>=<item>, as 22200:1008=Major Third"},
      {"on", "a dialog and what the user does in it, as 22201 \"type 1017=10; press 1\""},
      {"reselect", "a region staff:measure.position-staff:measure.position, as 1:4.0-2:6.end"},
      {"document", "a document's number in the order of --doc, as 2"},
      {"menu", "a module's file name, a menu item's number and maybe shift, as capo.fxt 0 shift"},
      {"page-view", "on or off"},
      {"undo", "nothing"},
  };
  // The leading dashes are dropped only for the lookup; the answer keeps the name as the caller
  // spelled it, so "--wait" and "wait" are both found and each is echoed in its own form.
  const std::string name = option.rfind("--", 0) == 0 ? option.substr(2) : option;
  for (const auto& [known, text] : takes)
    if (name == known) return option + " takes " + text;
  return "";
}

uint16_t ParseLanguage(const std::string& name) {
  if (name == "en") return 0x0409;
  if (name == "es") return 0x0C0A;
  return 0;
}

void UseLanguage(standin::Host& host, uint16_t asked) {
  // Zero stands for no language asked for. When the system's is zero as well, the host keeps the
  // language it has.
  const uint16_t language = asked ? asked : standin::platform::SystemLanguage();
  if (language) host.TheUser().UseLanguage(language);
}

bool SeedRegistry(const std::string& file) {
  std::string error;
  // An empty name means there is nothing to seed and counts as success; the loader isn't called
  // then.
  if (file.empty() || standin::LoadRegistryFile(PathOf(file), &error)) return true;
  std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
  return false;
}

bool ParseNumber(const std::string& text, uint32_t* number) {
  // Nine digits at most keeps the value at 999999999 or below, which fits in 32 bits, so stoul
  // can't overflow or throw. Signs, blanks and an empty text are refused too, and `number` is then
  // left as it was.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *number = static_cast<uint32_t>(std::stoul(text));
  return true;
}

std::string Trimmed(const std::string& text) {
  // The carriage return is stripped as well, so script lines that end in CR LF read the same as
  // those that end in LF.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

namespace {

// "<control>" (in a dialog already named) or "<dialog>:<control>", and for kType and kChoose "=<text>".
bool ParseTarget(const std::string& text, bool dialogNamed, Step* step) {
  std::string target = text;
  if (step->kind == Step::kType || step->kind == Step::kChoose) {
    // Only the first equals sign splits, so the text may hold others: "22201:1017=a=b" types
    // "a=b". The text is kept exactly as given after the sign, blanks included, and may be empty.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) return false;
    target = text.substr(0, equals);
    step->text = text.substr(equals + 1);
  }
  uint32_t control = 0;
  if (dialogNamed) {
    // Inside an "on" step the dialog's number is not in the target, and the caller fills it in.
    // The trim allows "1017 = 10" here, whereas the form with a colon takes no blanks around its
    // numbers.
    if (!ParseNumber(Trimmed(target), &control) || control > 0xFFFF) return false;
  } else {
    // "22200:1006" splits into dialog 22200 and control 1006. Both are held to 16 bits, because
    // Perform narrows the dialog's number to uint16_t and a larger one would silently name another
    // dialog.
    const std::size_t colon = target.find(':');
    if (colon == std::string::npos || !ParseNumber(target.substr(0, colon), &step->number) ||
        step->number > 0xFFFF || !ParseNumber(target.substr(colon + 1), &control) || control > 0xFFFF)
      return false;
  }
  step->control = static_cast<int32_t>(control);
  return true;
}

bool KindOf(const std::string& name, Step::Kind* kind) {
  // The names a step can be given by. A new kind needs an entry here and one in Takes, which
  // supplies the message for an argument that can't be read.
  static const std::pair<const char*, Step::Kind> kinds[] = {{"wait", Step::kWait},
                                                             {"press", Step::kPress},
                                                             {"show", Step::kShow},
                                                             {"menu-event", Step::kMenuEvent},
                                                             {"tick", Step::kTick},
                                                             {"untick", Step::kUntick},
                                                             {"type", Step::kType},
                                                             {"choose", Step::kChoose},
                                                             {"on", Step::kOn},
                                                             {"reselect", Step::kReselect},
                                                             {"document", Step::kDocument},
                                                             {"select", Step::kSelect},
                                                             {"menu", Step::kMenu},
                                                             {"answer", Step::kAnswer},
                                                             {"undo", Step::kUndo},
                                                             {"page-view", Step::kPageView}};
  for (const auto& [text, value] : kinds)
    if (name == text) {
      *kind = value;
      return true;
    }
  return false;
}

// The actions of an "on" step: "<action> <target>; ..." of the dialog's controls.
bool ParseActions(uint32_t dialog, const std::string& text, Step* on) {
  std::size_t at = 0;
  // For "type 1017=10; press 1" the first piece ends at the semicolon at 12 and the next begins at
  // 13; that one ends at 21, the length, so `at` becomes 22 and the loop stops. Empty pieces, such
  // as the one after a closing semicolon, are skipped. The split comes before the actions are
  // read, so a typed text can't contain a semicolon.
  while (at <= text.size()) {
    std::size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    const std::string action = Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (action.empty()) continue;
    const std::size_t blank = action.find(' ');
    Step step;
    // Only actions on a control may stand here: press, show, tick, untick, type and choose. KindOf
    // must come first, since step.kind has no value until it succeeds.
    if (blank == std::string::npos || !KindOf(action.substr(0, blank), &step.kind) ||
        step.kind == Step::kWait || step.kind == Step::kMenuEvent || step.kind == Step::kOn ||
        step.kind == Step::kReselect || step.OfADay() ||
        !ParseTarget(Trimmed(action.substr(blank + 1)), true, &step))
      return false;
    // Each action carries the dialog's number and the source of the whole step, so it can be
    // played or reported without the "on" step around it.
    step.number = dialog;
    step.source = on->source;
    on->actions.push_back(step);
  }
  // A step with no action at all, such as one of semicolons only, is refused.
  return !on->actions.empty();
}

}  // namespace

bool ParseStep(const std::string& name, const std::string& argument, const std::string& source, bool day,
               std::vector<Step>* steps, std::string* error) {
  Step step;
  step.source = source;
  // The order matters: step.kind has no initial value, so OfADay may look at it only after KindOf
  // has succeeded. Outside a working day, a day's step is reported as if its name were unknown.
  if (!KindOf(name, &step.kind) || (step.OfADay() && !day)) {
    *error = "no step is named " + Quoted(name);
    return false;
  }
  bool read = true;
  switch (step.kind) {
    case Step::kDocument:
      // Documents are counted from 1, so zero is refused.
      read = ParseNumber(Trimmed(argument), &step.number) && step.number >= 1;
      break;
    case Step::kReselect:
    case Step::kSelect:
      // Only emptiness is checked here. The region itself can be read only against a document,
      // which is not at hand while parsing.
      step.text = Trimmed(argument);
      read = !step.text.empty();
      break;
    case Step::kMenu: {
      // "<module.fxt> <item> [shift]"
      const std::string text = Trimmed(argument);
      // For "capo.fxt 0 shift" the module is "capo.fxt" and the rest "0 shift", which splits again
      // into item 0 and Shift held. The module's name ends at the first blank, so it can't contain
      // one.
      const std::size_t blank = text.find(' ');
      std::string rest = blank == std::string::npos ? "" : Trimmed(text.substr(blank + 1));
      step.text = text.substr(0, blank);
      const std::size_t more = rest.find(' ');
      if (more != std::string::npos) {
        // A third word other than "shift" sets -1, which the test on step.control below turns into
        // a refusal.
        step.control = Trimmed(rest.substr(more + 1)) == "shift" ? 1 : -1;
        rest = rest.substr(0, more);
      }
      // A missing item leaves `rest` empty, which ParseNumber refuses.
      read =
          !step.text.empty() && step.control >= 0 && ParseNumber(rest, &step.number) && step.number <= 9999;
      break;
    }
    case Step::kAnswer: {
      const std::string text = Trimmed(argument);
      // Zero marks an unknown word: none of the three Windows button numbers (IDOK 1, IDYES 6,
      // IDNO 7) is zero.
      step.number = text == "yes" ? IDYES : text == "no" ? IDNO : text == "ok" ? IDOK : 0;
      read = step.number != 0;
      break;
    }
    case Step::kUndo:
      read = Trimmed(argument).empty();
      break;
    case Step::kPageView: {
      const std::string text = Trimmed(argument);
      step.number = text == "on" ? 1 : 0;
      read = text == "on" || text == "off";
      break;
    }
    case Step::kWait:
    case Step::kMenuEvent:
      read = ParseNumber(Trimmed(argument), &step.number);
      break;
    case Step::kOn: {
      // "<dialog> <actions>", the dialog maybe followed by ":".
      const std::string text = Trimmed(argument);
      // Whichever of colon and blank comes first ends the dialog's number, so "22201 press 1" and
      // "22201: press 1" read alike; ParseActions trims the blank left after the colon.
      const std::size_t end = text.find_first_of(": ");
      read = end != std::string::npos && ParseNumber(text.substr(0, end), &step.number) &&
             step.number <= 0xFFFF && ParseActions(step.number, text.substr(end + 1), &step);
      break;
    }
    default:
      // The kinds left over act on one control and share the form <dialog>:<control>, with
      // "=<text>" for type and choose.
      read = ParseTarget(Trimmed(argument), false, &step);
      break;
  }
  if (!read) {
    *error = Takes(name) + ", not " + Quoted(Trimmed(argument));
    return false;
  }
  // Reached only when the whole argument was read, so a refused step leaves the caller's list
  // unchanged.
  steps->push_back(std::move(step));
  return true;
}

bool ReadScript(const std::string& file, bool day, std::vector<Step>* steps, std::string* error) {
  // Any file that can be read is a script: a pipe too (--script <(...), /dev/stdin), which is read once.
  std::error_code status;
  const std::filesystem::path path = PathOf(file);
  if (!std::filesystem::exists(path, status)) {
    *error = file + ": no such script file (--script takes a file of steps, one a line)";
    return false;
  }
  if (std::filesystem::is_directory(path, status)) {
    *error = file + ": it is a folder, not a script file (--script takes a file of steps, one a line)";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    *error = file + ": the script can't be read";
    return false;
  }
  std::string line;
  // Blank lines and remarks are counted too, so the number in a message matches the line in an
  // editor. Steps are appended as they are read: when a later line fails, those before it are
  // already in `steps`.
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    const std::size_t blank = line.find(' ');
    const std::string where = file + ", line " + std::to_string(number);
    std::string why;
    // A step needs a blank and an argument after its name; "undo" in a working day is the
    // exception and goes on with an empty argument. Any other lone word gets what it takes as the
    // reason, or that no step has that name.
    if (blank == std::string::npos && !(day && line == "undo")) {
      why = Takes(line).empty() ? "no step is named " + Quoted(line) : Takes(line);
    } else if (ParseStep(line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1),
                         where + ": " + line, day, steps, &why)) {
      continue;
    }
    *error = where + ": a step it can't read: " + line + "\n  " + why;
    return false;
  }
  // getline also stops at a failed read, which would look like the end of the script; bad() tells
  // the two apart, so a script read only in part isn't taken as whole.
  if (in.bad()) {
    *error = file + ": the script can't be read";
    return false;
  }
  return true;
}

namespace {

// What one step does with the dialog in front of the user.
void Act(standin::Host& host, standin::DialogUser& dialog, const Step& step) {
  // Serves both a step given by itself and the actions of an "on" step, so a control is handled
  // the same way in either case. Texts are held in UTF-8 and converted just before they reach the
  // dialog.
  switch (step.kind) {
    case Step::kPress:
      dialog.Press(step.control);
      break;
    case Step::kTick:
      dialog.Tick(step.control);
      break;
    case Step::kUntick:
      dialog.Untick(step.control);
      break;
    case Step::kType:
      dialog.Type(step.control, Utf16(step.text));
      break;
    case Step::kChoose:
      dialog.Choose(step.control, Utf16(step.text));
      break;
    case Step::kShow:
      // A control that isn't there is recorded as a violation and nothing is printed. The check
      // applies only when the dialog has a window.
      if (dialog.Window() && !dialog.HasControl(step.control)) {
        host.Violation("dialog " + std::to_string(step.number) + ": there is no control " +
                       std::to_string(step.control) + " to show");
        break;
      }
      std::printf("%u:%d %s\n", step.number, step.control, Utf8(dialog.Text(step.control)).c_str());
      break;
    default:
      break;
  }
}

}  // namespace

void Perform(standin::Host& host, const Step& step) {
  // A working day's own steps must not be passed in: they would fall to the default branch, which
  // takes the step's number for a dialog's.
  switch (step.kind) {
    case Step::kWait:
      host.Pump(step.number);
      break;
    case Step::kMenuEvent:
      host.PostMenuEvent(step.number);
      break;
    case Step::kReselect: {
      standin::Document* document = host.CurrentDocument();
      // Stands as the reason when there is no current document; otherwise ParseSelection is given
      // the string for its own.
      std::string error = "no document is open";
      std::optional<EREGION> region;
      // The region is read at the moment the step is played, against the document current then, so
      // the same text can be accepted for one document and refused for another.
      if (document) region = standin::ParseSelection(*document, step.text, &error);
      if (!region) {
        host.Violation(step.source + ": " + error);
        break;
      }
      document->Select(region);
      break;
    }
    case Step::kOn: {
      // The handler takes its own copy of the actions, so it doesn't depend on `step` still
      // existing when it runs. The host is held by pointer and has to outlive the handler.
      const std::vector<Step> actions = step.actions;
      standin::Host* at = &host;
      host.TheUser().OnDialog(static_cast<uint16_t>(step.number), [actions, at](standin::DialogUser& dialog) {
        for (const Step& action : actions) Act(*at, dialog, action);
      });
      break;
    }
    default: {
      // The narrowing loses nothing, because ParseTarget refused numbers above 0xFFFF.
      standin::DialogUser dialog = host.Dialogs().Open(static_cast<uint16_t>(step.number));
      Act(host, dialog, step);
      break;
    }
  }
}

void Report(const standin::Host& host, ReportMark* mark) {
  const auto& alerts = host.Alerts();
  // Starts at the count stored by the last report: after two alerts were printed the mark is 2,
  // and the next call begins with the third. Edits and violations work the same way, so the lines
  // come grouped by sort and not in the order things happened.
  for (std::size_t i = mark->alerts; i < alerts.size(); ++i)
    std::printf("alert: %s\n", Utf8(alerts[i].text).c_str());
  mark->alerts = alerts.size();
  const auto& edits = host.Edits();
  for (std::size_t i = mark->edits; i < edits.size(); ++i) {
    const standin::EditEvent& event = edits[i];
    // Open edits form a stack, and an end or a cancel belongs to the one started last. Start A,
    // start B, end, cancel prints "undo: B" and then "cancelled: A". A start without its end stays
    // in the mark for a later report, and an end with nothing open prints nothing.
    if (event.kind == standin::EditEvent::kStart) {
      mark->open.push_back(event.name);
    } else if (!mark->open.empty()) {
      std::printf("%s: %s\n", event.kind == standin::EditEvent::kEnd ? "undo" : "cancelled",
                  Utf8(mark->open.back()).c_str());
      mark->open.pop_back();
    }
  }
  mark->edits = edits.size();
  const auto& violations = host.Violations();
  for (std::size_t i = mark->violations; i < violations.size(); ++i)
    std::printf("violation: %s\n", violations[i].c_str());
  mark->violations = violations.size();
}

void Report(const standin::Host& host) {
  // A fresh mark begins at zero, so this form prints everything the host has recorded and
  // remembers nothing for a later call.
  ReportMark mark;
  Report(host, &mark);
}

}  // namespace kivhost
