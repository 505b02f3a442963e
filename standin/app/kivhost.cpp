// kivhost: the stand-in host as a command.
//
//   kivhost list [--registry <values.json>] [--language en|es] <module.fxt>...
//                                  load each module as the host does at start-up (version, init, the
//                                  start-up job) and print its menu items and then the plug-in menu as a
//                                  tree, as the start-up jobs left it
//   kivhost run <module.fxt> --doc <in.json> [--select <region>] [--item <n>] [--shift]
//               [--answer yes|no|ok]... [--page-view] [--registry <values.json>] [--language en|es]
//               --out <out.json>
//                                  open the document, select the region, start the module, choose item n
//                                  (0 when not given) as the user would (its invocation gets the selection
//                                  and the whole-document region), print the alerts shown and the undoable
//                                  edits, and write the document as it is afterwards
//               then, in the order given, what the user does with the windows the item left open (each acts
//               on the newest open window of the dialog):
//               [--wait <ms>]       let the time pass (the host's message loop runs, timers tick)
//               [--press <dialog>:<control>]   click a button
//               [--tick <dialog>:<control>]    tick a check box or radio button (--untick: clear a box)
//               [--type <dialog>:<control>=<text>]    type the text over an edit's
//               [--choose <dialog>:<control>=<item>]  choose the item of that text in a pop-up or list
//               [--show <dialog>:<control>]    print "<dialog>:<control> <the control's text>"
//               [--menu-event <n>]  post the registered menu-event message with host command n
//               [--reselect <region>]  select another region of the current document (as --select)
//               [--on <dialog> "<action>; <action>..."]  what the user does the next time that dialog
//                                   opens (a dialog that a click opens and that must end before the click
//                                   returns): tick, untick, type, choose, press and show as above, of that
//                                   dialog's controls ("type 1017=-3; press 1"); given before the other
//                                   steps it is in place when the item runs
//               [--script <file>]   steps from a file, one a line, as above without "--" ("tick
//                                   22200:1006", "on 22201: press 2"); blank lines and lines beginning with
//                                   "#" are passed over
//               [--fit]             (FINALE.EXE only) measure every dialog the plug-in shows, as it opens
//                                   and after each step, with Windows' fonts (DialogFitCheck.h): a text
//                                   that doesn't fit fails the run
//   FINALE.EXE fit [--language <id>] <module.fxt>...
//                                  (the Windows build only) whether every text of the modules' dialogs fits
//                                  its control as Windows lays the dialog out (see DialogFitCheck.h)
// A command line that can't be read (an unknown option, a value an option doesn't take, a script file
// that is missing or has a step it can't read) is refused with what is wrong and the usage, exit status 2.
// A run that can't be done (a document refused by its reader, a selection it doesn't have or a reversed
// one, an item the module doesn't have or that is disabled) says why, exit status 1. A step that fails (a
// control, an item or a dialog the user can't reach, or any other violation) stops the run there: the
// later steps don't run, no document is written, exit status 1. The document is written whole or not at
// all.
// --registry writes the values of a registry file (see RegistryFile.h) into the user's registry first, for
// example a plug-in's saved settings. --language sets the user's language; without it the plug-ins' texts
// are in the language of the user's system, as on Windows (on Linux: LC_ALL, LC_MESSAGES or LANG, "es..."
// for Spanish).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "standin/host/DialogUser.h"
#include "standin/host/Host.h"
#include "standin/host/HostPlatform.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/RegistryFile.h"
#include "standin/host/Selection.h"
#include "standin/rc/RcEncoding.h"

#ifdef _WIN32
#include "standin/app/DialogFitCheck.h"
#endif

namespace {

// Exit statuses: a command line (or script) that can't be read, and a run that failed.
constexpr int kUnreadable = 2;
constexpr int kFailed = 1;
constexpr int kSucceeded = 0;

std::string Utf8(const std::u16string& text) {
  return standin::rc::ToUtf8(text);
}

std::u16string Utf16(const std::string& text) {
  std::u16string out;
  standin::rc::DecodeCodePage(text, 65001, &out);
  return out;
}

// A file named in UTF-8 (the arguments are UTF-8 on both builds).
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

const char kUsage[] =
    "usage: kivhost list [--registry <values.json>] [--language en|es] <module.fxt>...\n"
    "       kivhost run <module.fxt> --doc <in.json> [--select "
    "<staff:measure.position-staff:measure.position>]\n"
    "                   [--item <n>] [--shift] [--answer yes|no|ok]... [--page-view]\n"
    "                   [--registry <values.json>] [--language en|es] --out <out.json>\n"
    "                   [--wait <ms>] [--press|--tick|--untick|--show <dialog>:<control>]\n"
    "                   [--type|--choose <dialog>:<control>=<text>] [--menu-event <n>] [--reselect <region>]\n"
    "                   [--on <dialog> \"<action>; <action>...\"] [--script <file>]...\n"
    "  list  load each plug-in module as the host does at start-up and print its menu items\n"
    "  run   run a menu item of a module on a document file and write the document afterwards\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return kUnreadable;
}

// A command line that can't be read: what is wrong, then the usage.
int Unreadable(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  return Usage();
}

// A run that failed: why.
int Failed(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return kFailed;
}

// What each option (and each step of a script, without "--") takes.
std::string Takes(const std::string& option) {
  static const std::pair<const char*, const char*> takes[] = {
      {"doc", "a document file (.json)"},
      {"out", "the document file to write (.json)"},
      {"select", "a region staff:measure.position-staff:measure.position, as 1:1.0-2:3.end"},
      {"item", "a menu item's number, 0 to 9999"},
      {"answer", "yes, no or ok"},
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
  };
  const std::string name = option.rfind("--", 0) == 0 ? option.substr(2) : option;
  for (const auto& [known, text] : takes)
    if (name == known) return option + " takes " + text;
  return "";
}

// The language of a --language option: 0x0409 for "en", 0x0C0A for "es", 0 for anything else.
uint16_t ParseLanguage(const std::string& name) {
  if (name == "en") return 0x0409;
  if (name == "es") return 0x0C0A;
  return 0;
}

// The user's language: the one asked for, else the system's (0: the system picks it itself).
void UseLanguage(standin::Host& host, uint16_t asked) {
  const uint16_t language = asked ? asked : standin::platform::SystemLanguage();
  if (language) host.TheUser().UseLanguage(language);
}

// Seeds the registry from a file, when one is given.
bool SeedRegistry(const std::string& file) {
  std::string error;
  if (file.empty() || standin::LoadRegistryFile(PathOf(file), &error)) return true;
  std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
  return false;
}

int List(std::vector<std::string> paths) {
  std::string registry;
  uint16_t language = 0;
  while (!paths.empty() && paths[0].rfind("--", 0) == 0) {
    const std::string option = paths[0];
    if (option != "--registry" && option != "--language") return Unreadable("list takes no option " + option);
    if (paths.size() < 2) return Unreadable(Takes(option));
    if (option == "--registry")
      registry = paths[1];
    else if (!(language = ParseLanguage(paths[1])))
      return Unreadable(Takes(option) + ", not " + Quoted(paths[1]));
    paths.erase(paths.begin(), paths.begin() + 2);
  }
  if (paths.empty()) return Unreadable("list takes one or more modules (.fxt)");
  standin::Host host;
  UseLanguage(host, language);
  if (!SeedRegistry(registry)) return kFailed;
  int failures = 0;
  for (const std::string& path : paths) {
    standin::PluginModule* module = host.Start(PathOf(path), {.folder = {}, .copy = false});
    if (!module) {
      std::printf("%s: cannot be loaded\n", path.c_str());
      ++failures;
      continue;
    }
    if (!module->Initialised()) {
      std::printf("%s: refused to load\n", path.c_str());
      ++failures;
      continue;
    }
    std::printf("%s\n", FileName(path).c_str());
    for (const auto& item : module->Items()) {
      std::printf("  %2d  %s%s\n", item.index, Utf8(item.text).c_str(),
                  item.needsSelection ? "  [needs a selection]" : "");
      if (!item.description.empty()) std::printf("      %s\n", Utf8(item.description).c_str());
    }
  }
  std::printf("\nThe plug-in menu:\n%s", host.PlugInMenuTree().c_str());
  for (const auto& alert : host.Alerts()) std::printf("alert: %s\n", Utf8(alert.text).c_str());
  return failures ? kFailed : 0;
}

// What the user does after the item ran, in order.
struct Step {
  enum Kind { kWait, kPress, kShow, kMenuEvent, kTick, kUntick, kType, kChoose, kOn, kReselect } kind;
  uint32_t number = 0;  // the milliseconds, the dialog or the command
  int32_t control = 0;  // of the steps that act on a control
  std::string text;     // what kType types and kChoose chooses
  std::vector<Step> actions;  // kOn: what the user does in that dialog (their number is the dialog)
  std::string source;         // where the step was given, for a report that names it
};

struct RunOptions {
  std::string module, document, selection, out, registry;
  int item = 0;
  uint16_t language = 0;
  bool shift = false;
  bool pageView = false;
  bool fit = false;
  std::vector<uint16_t> answers;
  std::vector<Step> steps;
};

bool ParseNumber(const std::string& text, uint32_t* number) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *number = static_cast<uint32_t>(std::stoul(text));
  return true;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "<control>" (in a dialog already named) or "<dialog>:<control>", and for kType and kChoose "=<text>".
bool ParseTarget(const std::string& text, bool dialogNamed, Step* step) {
  std::string target = text;
  if (step->kind == Step::kType || step->kind == Step::kChoose) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) return false;
    target = text.substr(0, equals);
    step->text = text.substr(equals + 1);
  }
  uint32_t control = 0;
  if (dialogNamed) {
    if (!ParseNumber(Trimmed(target), &control) || control > 0xFFFF) return false;
  } else {
    const std::size_t colon = target.find(':');
    if (colon == std::string::npos || !ParseNumber(target.substr(0, colon), &step->number) ||
        step->number > 0xFFFF || !ParseNumber(target.substr(colon + 1), &control) || control > 0xFFFF)
      return false;
  }
  step->control = static_cast<int32_t>(control);
  return true;
}

bool KindOf(const std::string& name, Step::Kind* kind) {
  static const std::pair<const char*, Step::Kind> kinds[] = {
      {"wait", Step::kWait},   {"press", Step::kPress},   {"show", Step::kShow},     {"menu-event", Step::kMenuEvent},
      {"tick", Step::kTick},   {"untick", Step::kUntick}, {"type", Step::kType},     {"choose", Step::kChoose},
      {"on", Step::kOn},       {"reselect", Step::kReselect}};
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
  while (at <= text.size()) {
    std::size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    const std::string action = Trimmed(text.substr(at, end - at));
    at = end + 1;
    if (action.empty()) continue;
    const std::size_t blank = action.find(' ');
    Step step;
    if (blank == std::string::npos || !KindOf(action.substr(0, blank), &step.kind) || step.kind == Step::kWait ||
        step.kind == Step::kMenuEvent || step.kind == Step::kOn || step.kind == Step::kReselect ||
        !ParseTarget(Trimmed(action.substr(blank + 1)), true, &step))
      return false;
    step.number = dialog;
    step.source = on->source;
    on->actions.push_back(step);
  }
  return !on->actions.empty();
}

// One step: its name (without "--") and its argument. False, with what is wrong, when it can't be read.
bool ParseStep(const std::string& name, const std::string& argument, const std::string& source,
               std::vector<Step>* steps, std::string* error) {
  Step step;
  step.source = source;
  if (!KindOf(name, &step.kind)) {
    *error = "no step is named " + Quoted(name);
    return false;
  }
  bool read = true;
  switch (step.kind) {
    case Step::kWait:
    case Step::kMenuEvent:
      read = ParseNumber(Trimmed(argument), &step.number);
      break;
    case Step::kOn: {
      // "<dialog> <actions>", the dialog maybe followed by ":".
      const std::string text = Trimmed(argument);
      const std::size_t end = text.find_first_of(": ");
      read = end != std::string::npos && ParseNumber(text.substr(0, end), &step.number) &&
             step.number <= 0xFFFF && ParseActions(step.number, text.substr(end + 1), &step);
      break;
    }
    case Step::kReselect:
      step.text = Trimmed(argument);
      read = !step.text.empty();
      break;
    default:
      read = ParseTarget(Trimmed(argument), false, &step);
      break;
  }
  if (!read) {
    *error = Takes(name) + ", not " + Quoted(Trimmed(argument));
    return false;
  }
  steps->push_back(std::move(step));
  return true;
}

// The steps of a script file.
bool ReadScript(const std::string& file, std::vector<Step>* steps, std::string* error) {
  std::error_code status;
  if (!std::filesystem::is_regular_file(PathOf(file), status)) {
    *error = file + ": no such script file (--script takes a file of steps, one a line)";
    return false;
  }
  std::ifstream in(PathOf(file));
  if (!in) {
    *error = file + ": the script can't be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    const std::size_t blank = line.find(' ');
    const std::string where = file + ", line " + std::to_string(number);
    std::string why;
    if (blank == std::string::npos) {
      why = Takes(line).empty() ? "no step is named " + Quoted(line) : Takes(line);
    } else if (ParseStep(line.substr(0, blank), line.substr(blank + 1), where + ": " + line, steps, &why)) {
      continue;
    }
    *error = where + ": a step it can't read: " + line + "\n  " + why;
    return false;
  }
  return true;
}

// The run's command line; false, with what is wrong, when it can't be read.
bool ParseRun(const std::vector<std::string>& arguments, RunOptions* options, std::string* error) {
  if (arguments.empty() || arguments[0].rfind("--", 0) == 0) {
    *error = "run takes a module (.fxt) first";
    return false;
  }
  options->module = arguments[0];
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a == "--shift") {
      options->shift = true;
      continue;
    }
    if (a == "--page-view") {
      options->pageView = true;
      continue;
    }
    if (a == "--fit") {
      options->fit = true;
      continue;
    }
    if (a.rfind("--", 0) != 0 || Takes(a).empty()) {
      *error = a.rfind("--", 0) == 0 ? "unknown option " + a : "run takes one module; what is " + Quoted(a) + "?";
      return false;
    }
    const std::size_t values = a == "--on" ? 2 : 1;
    if (i + values >= arguments.size()) {
      *error = Takes(a);
      return false;
    }
    const std::string& value = arguments[i + 1];
    i += values;
    auto wrong = [&](const std::string& what) {
      *error = Takes(a) + ", not " + Quoted(what);
      return false;
    };
    if (a == "--doc") {
      options->document = value;
    } else if (a == "--select") {
      options->selection = value;
    } else if (a == "--out") {
      options->out = value;
    } else if (a == "--registry") {
      options->registry = value;
    } else if (a == "--language") {
      if (!(options->language = ParseLanguage(value))) return wrong(value);
    } else if (a == "--item") {
      if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 4)
        return wrong(value);
      options->item = std::stoi(value);
    } else if (a == "--answer") {
      if (value == "yes")
        options->answers.push_back(IDYES);
      else if (value == "no")
        options->answers.push_back(IDNO);
      else if (value == "ok")
        options->answers.push_back(IDOK);
      else
        return wrong(value);
    } else if (a == "--script") {
      if (!ReadScript(value, &options->steps, error)) return false;
    } else {
      const std::string argument = a == "--on" ? value + " " + arguments[i] : value;
      std::string why;
      if (!ParseStep(a.substr(2), argument, a + " " + argument, &options->steps, &why)) {
        *error = Takes(a) + ", not " + Quoted(argument);
        return false;
      }
    }
  }
  if (options->document.empty() || options->out.empty()) {
    *error = "run needs --doc <in.json> and --out <out.json>";
    return false;
  }
  return true;
}

// What one step does with the dialog in front of the user.
void Act(standin::Host& host, standin::DialogUser& dialog, const Step& step) {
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

void Perform(standin::Host& host, const Step& step) {
  switch (step.kind) {
    case Step::kWait:
      host.Pump(step.number);
      break;
    case Step::kMenuEvent:
      host.PostMenuEvent(step.number);
      break;
    case Step::kReselect: {
      standin::Document* document = host.CurrentDocument();
      std::string error = "no document is open";
      std::optional<EREGION> region;
      if (document) region = standin::ParseSelection(*document, step.text, &error);
      if (!region) {
        host.Violation(step.source + ": " + error);
        break;
      }
      document->Select(region);
      break;
    }
    case Step::kOn: {
      const std::vector<Step> actions = step.actions;
      standin::Host* at = &host;
      host.TheUser().OnDialog(static_cast<uint16_t>(step.number), [actions, at](standin::DialogUser& dialog) {
        for (const Step& action : actions) Act(*at, dialog, action);
      });
      break;
    }
    default: {
      standin::DialogUser dialog = host.Dialogs().Open(static_cast<uint16_t>(step.number));
      Act(host, dialog, step);
      break;
    }
  }
}

// Prints the alerts shown and the undoable edits, then the violations.
void Report(const standin::Host& host) {
  for (const auto& alert : host.Alerts()) std::printf("alert: %s\n", Utf8(alert.text).c_str());
  std::vector<std::u16string> open;
  for (const standin::EditEvent& event : host.Edits()) {
    if (event.kind == standin::EditEvent::kStart) {
      open.push_back(event.name);
    } else if (!open.empty()) {
      std::printf("%s: %s\n", event.kind == standin::EditEvent::kEnd ? "undo" : "cancelled",
                  Utf8(open.back()).c_str());
      open.pop_back();
    }
  }
  for (const std::string& violation : host.Violations()) std::printf("violation: %s\n", violation.c_str());
}

int Run(const RunOptions& options) {
  standin::Host host;
  UseLanguage(host, options.language);
  if (!SeedRegistry(options.registry)) return kFailed;
  std::string error;
  standin::Document* document = standin::OpenDocumentFile(host, PathOf(options.document), &error);
  if (!document) return Failed(options.document + ": " + error);
  if (!options.selection.empty()) {
    auto region = standin::ParseSelection(*document, options.selection, &error);
    if (!region) return Failed("--select " + options.selection + ": " + error);
    document->Select(region);
  }
  host.SetPageView(options.pageView);
  const std::string name = FileName(options.module);
  standin::PluginModule* module = host.Start(PathOf(options.module), {.folder = {}, .copy = false});
  if (!module || !module->Initialised()) return Failed(options.module + ": cannot be loaded");
  const std::size_t items = module->Items().size();
  if (static_cast<std::size_t>(options.item) >= items)
    return Failed(name + " has no item " + std::to_string(options.item) + " (its items are 0 to " +
                  std::to_string(static_cast<int>(items) - 1) + ")");
  const auto& item = module->Items()[static_cast<std::size_t>(options.item)];
  if (!module->MenuStatus(static_cast<uint16_t>(options.item))) {
    const bool noSelection = !document->Selection();
    return Failed(name + " item " + std::to_string(options.item) + ", " + Quoted(Utf8(item.text)) +
                  ", is disabled" + (item.needsSelection && noSelection ? ": it needs a selection (--select)" : ""));
  }
  for (uint16_t answer : options.answers) host.TheUser().Answer(answer);
  // With --fit every dialog the plug-in shows is measured as it opens and after each step (its texts as
  // the plug-in set them); a text that doesn't fit fails the run as a failed step does.
#ifdef _WIN32
  std::set<std::string> misfits;
  auto measure = [&host, &misfits, name](HWND window, uint16_t id) {
    for (const std::string& problem : DialogOnScreenProblems(window, name + " dialog " + std::to_string(id)))
      if (misfits.insert(problem).second) host.Violation("fit: " + problem);
  };
  if (options.fit) host.Dialogs().SetCheck(measure);
  auto measureOpen = [&] {
    if (options.fit)
      for (const auto& [window, id] : host.Dialogs().OpenWindows()) measure(window, id);
  };
#else
  if (options.fit) return Failed("--fit measures dialogs in Windows' fonts: FINALE.EXE only");
  auto measureOpen = [] {};
#endif
  // A step that fails (a control or item the dialog doesn't have, a dialog that isn't open) stops the run
  // there: the later steps don't run, and no document is written.
  auto stopped = [&](const std::string& where) {
    if (host.Violations().empty()) return false;
    Report(host);
    std::fprintf(stderr, "%s: the run stopped there; nothing was written\n", where.c_str());
    return true;
  };
  // What the user will do in dialogs that open while the item runs.
  std::size_t first = 0;
  while (first < options.steps.size() && options.steps[first].kind == Step::kOn) Perform(host, options.steps[first++]);
  host.TheUser().HoldShift(options.shift);
  const uint16_t answer = host.InvokeItem(*module, static_cast<uint16_t>(options.item));
  host.TheUser().HoldShift(false);
  std::printf("%s item %d: %s (answer %u)\n", name.c_str(), options.item, Utf8(item.text).c_str(), answer);
  measureOpen();
  if (stopped(name + " item " + std::to_string(options.item))) return kFailed;
  for (std::size_t i = first; i < options.steps.size(); ++i) {
    Perform(host, options.steps[i]);
    measureOpen();
    if (stopped(options.steps[i].source)) return kFailed;
  }
  Report(host);
  standin::Document* current = host.FindDocument(document->Id());
  if (!current) return Failed(options.document + ": the document was closed; nothing was written");
  if (!standin::SaveDocumentFile(*current, PathOf(options.out), &error)) return Failed(options.out + ": " + error);
  return kSucceeded;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments = standin::platform::ProgramArguments(argc, argv);
  if (arguments.empty()) return Usage();
  const std::string command = arguments[0];
  arguments.erase(arguments.begin());
  if (command == "list") return List(arguments);
  if (command == "run") {
    RunOptions options;
    std::string error;
    if (!ParseRun(arguments, &options, &error)) return Unreadable(error);
    return Run(options);
  }
#ifdef _WIN32
  if (command == "fit") return DialogFitCheck(arguments);
#endif
  return Unreadable("no command is named " + Quoted(command) + ": list or run");
}
