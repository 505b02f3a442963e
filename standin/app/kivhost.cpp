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
//               [--on <dialog> "<action>; <action>..."]  what the user does the next time that dialog
//                                   opens (a dialog that a click opens and that must end before the click
//                                   returns): tick, untick, type, choose, press and show as above, of that
//                                   dialog's controls ("type 1017=-3; press 1"); given before the other
//                                   steps it is in place when the item runs
//               [--script <file>]   steps from a file, one a line, as above without "--" ("tick
//                                   22200:1006", "on 22201: press 2"); blank lines and lines beginning with
//                                   "#" are passed over
//   FINALE.EXE fit [--language <id>] <module.fxt>...
//                                  (the Windows build only) whether every text of the modules' dialogs fits
//                                  its control as Windows lays the dialog out (see DialogFitCheck.h)
// --registry writes the values of a registry file (see RegistryFile.h) into the user's registry first, for
// example a plug-in's saved settings. --language sets the user's language; without it the plug-ins' texts
// are in the language of the user's system, as on Windows (on Linux: LC_ALL, LC_MESSAGES or LANG, "es..."
// for Spanish).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <string>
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

std::string Utf8(const std::u16string& text) {
  return standin::rc::ToUtf8(text);
}

int Usage() {
  std::fputs(
      "usage: kivhost list [--registry <values.json>] [--language en|es] <module.fxt>...\n"
      "       kivhost run <module.fxt> --doc <in.json> [--select "
      "<staff:measure.position-staff:measure.position>]\n"
      "                   [--item <n>] [--shift] [--answer yes|no|ok]... [--page-view]\n"
      "                   [--registry <values.json>] [--language en|es] --out <out.json>\n"
      "                   [--wait <ms>] [--press|--tick|--untick|--show <dialog>:<control>]\n"
      "                   [--type|--choose <dialog>:<control>=<text>] [--menu-event <n>]\n"
      "                   [--on <dialog> \"<action>; <action>...\"] [--script <file>]...\n"
      "  list  load each plug-in module as the host does at start-up and print its menu items\n"
      "  run   run a menu item of a module on a document file and write the document afterwards\n",
      stderr);
  return 2;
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
  if (file.empty() || standin::LoadRegistryFile(file, &error)) return true;
  std::printf("%s\n", error.c_str());
  return false;
}

int List(std::vector<std::string> paths) {
  std::string registry;
  uint16_t language = 0;
  while (paths.size() >= 2 && (paths[0] == "--registry" || paths[0] == "--language")) {
    if (paths[0] == "--registry") {
      registry = paths[1];
    } else if (!(language = ParseLanguage(paths[1]))) {
      return Usage();
    }
    paths.erase(paths.begin(), paths.begin() + 2);
  }
  if (paths.empty()) return Usage();
  standin::Host host;
  UseLanguage(host, language);
  if (!SeedRegistry(registry)) return 1;
  int failures = 0;
  for (const std::string& path : paths) {
    standin::PluginModule* module = host.Start(path, {.folder = {}, .copy = false});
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
    std::printf("%s\n", std::filesystem::path(path).filename().string().c_str());
    for (const auto& item : module->Items()) {
      std::printf("  %2d  %s%s\n", item.index, Utf8(item.text).c_str(),
                  item.needsSelection ? "  [needs a selection]" : "");
      if (!item.description.empty()) std::printf("      %s\n", Utf8(item.description).c_str());
    }
  }
  std::printf("\nThe plug-in menu:\n%s", host.PlugInMenuTree().c_str());
  for (const auto& alert : host.Alerts()) std::printf("alert: %s\n", Utf8(alert.text).c_str());
  return failures ? 1 : 0;
}

// What the user does after the item ran, in order.
struct Step {
  enum Kind { kWait, kPress, kShow, kMenuEvent, kTick, kUntick, kType, kChoose, kOn } kind;
  uint32_t number = 0;  // the milliseconds, the dialog or the command
  int32_t control = 0;  // of the steps that act on a control
  std::string text;     // what kType types and kChoose chooses
  std::vector<Step> actions;  // kOn: what the user does in that dialog (their number is the dialog)
};

struct RunOptions {
  std::string module, document, selection, out, registry;
  int item = 0;
  uint16_t language = 0;
  bool shift = false;
  bool pageView = false;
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
        !ParseNumber(target.substr(colon + 1), &control) || control > 0xFFFF)
      return false;
  }
  step->control = static_cast<int32_t>(control);
  return true;
}

bool KindOf(const std::string& name, Step::Kind* kind) {
  static const std::pair<const char*, Step::Kind> kinds[] = {
      {"wait", Step::kWait},   {"press", Step::kPress},   {"show", Step::kShow},     {"menu-event", Step::kMenuEvent},
      {"tick", Step::kTick},   {"untick", Step::kUntick}, {"type", Step::kType},     {"choose", Step::kChoose},
      {"on", Step::kOn}};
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
        step.kind == Step::kMenuEvent || step.kind == Step::kOn ||
        !ParseTarget(Trimmed(action.substr(blank + 1)), true, &step))
      return false;
    step.number = dialog;
    on->actions.push_back(step);
  }
  return !on->actions.empty();
}

// One step: its name (without "--") and its argument.
bool ParseStep(const std::string& name, const std::string& argument, std::vector<Step>* steps) {
  Step step;
  if (!KindOf(name, &step.kind)) return false;
  switch (step.kind) {
    case Step::kWait:
    case Step::kMenuEvent:
      if (!ParseNumber(Trimmed(argument), &step.number)) return false;
      break;
    case Step::kOn: {
      // "<dialog> <actions>", the dialog maybe followed by ":".
      const std::string text = Trimmed(argument);
      const std::size_t end = text.find_first_of(": ");
      if (end == std::string::npos || !ParseNumber(text.substr(0, end), &step.number) ||
          !ParseActions(step.number, text.substr(end + 1), &step))
        return false;
      break;
    }
    default:
      if (!ParseTarget(Trimmed(argument), false, &step)) return false;
      break;
  }
  steps->push_back(std::move(step));
  return true;
}

// The steps of a script file.
bool ReadScript(const std::string& file, std::vector<Step>* steps) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos || !ParseStep(line.substr(0, blank), line.substr(blank + 1), steps)) {
      std::printf("%s: a step it can't read: %s\n", file.c_str(), line.c_str());
      return false;
    }
  }
  return true;
}

bool ParseRun(const std::vector<std::string>& arguments, RunOptions* options) {
  if (arguments.empty()) return false;
  options->module = arguments[0];
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (a == "--shift") {
      options->shift = true;
    } else if (a == "--page-view") {
      options->pageView = true;
    } else if (!hasValue) {
      return false;
    } else if (a == "--doc") {
      options->document = arguments[++i];
    } else if (a == "--select") {
      options->selection = arguments[++i];
    } else if (a == "--out") {
      options->out = arguments[++i];
    } else if (a == "--registry") {
      options->registry = arguments[++i];
    } else if (a == "--language") {
      if (!(options->language = ParseLanguage(arguments[++i]))) return false;
    } else if (a == "--item") {
      const std::string& n = arguments[++i];
      if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos || n.size() > 4) return false;
      options->item = std::stoi(n);
    } else if (a == "--script") {
      if (!ReadScript(arguments[++i], &options->steps)) return false;
    } else if (a == "--on") {
      if (i + 2 >= arguments.size() || !ParseStep("on", arguments[i + 1] + " " + arguments[i + 2], &options->steps))
        return false;
      i += 2;
    } else if (a.rfind("--", 0) == 0 && a != "--answer" && ParseStep(a.substr(2), arguments[i + 1], &options->steps)) {
      ++i;
    } else if (a == "--answer") {
      const std::string& answer = arguments[++i];
      if (answer == "yes")
        options->answers.push_back(IDYES);
      else if (answer == "no")
        options->answers.push_back(IDNO);
      else if (answer == "ok")
        options->answers.push_back(IDOK);
      else
        return false;
    } else {
      return false;
    }
  }
  return !options->document.empty() && !options->out.empty();
}

std::u16string Utf16(const std::string& text) {
  std::u16string out;
  standin::rc::DecodeCodePage(text, 65001, &out);
  return out;
}

// What one step does with the dialog in front of the user.
void Act(standin::DialogUser& dialog, const Step& step) {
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
    case Step::kOn: {
      const std::vector<Step> actions = step.actions;
      host.TheUser().OnDialog(static_cast<uint16_t>(step.number), [actions](standin::DialogUser& dialog) {
        for (const Step& action : actions) Act(dialog, action);
      });
      break;
    }
    default: {
      standin::DialogUser dialog = host.Dialogs().Open(static_cast<uint16_t>(step.number));
      Act(dialog, step);
      break;
    }
  }
}

int Run(const RunOptions& options) {
  standin::Host host;
  UseLanguage(host, options.language);
  if (!SeedRegistry(options.registry)) return 1;
  std::string error;
  standin::Document* document = standin::OpenDocumentFile(host, options.document, &error);
  if (!document) {
    std::printf("%s: %s\n", options.document.c_str(), error.c_str());
    return 1;
  }
  if (!options.selection.empty()) {
    auto region = standin::ParseSelection(*document, options.selection);
    if (!region) {
      std::printf("the selection %s names no region of the document\n", options.selection.c_str());
      return 1;
    }
    document->Select(region);
  }
  host.SetPageView(options.pageView);
  standin::PluginModule* module = host.Start(options.module, {.folder = {}, .copy = false});
  if (!module || !module->Initialised()) {
    std::printf("%s: cannot be loaded\n", options.module.c_str());
    return 1;
  }
  if (options.item < 0 || static_cast<std::size_t>(options.item) >= module->Items().size()) {
    std::printf("%s has no item %d\n", options.module.c_str(), options.item);
    return 1;
  }
  for (uint16_t answer : options.answers) host.TheUser().Answer(answer);
  // What the user will do in dialogs that open while the item runs.
  std::size_t first = 0;
  while (first < options.steps.size() && options.steps[first].kind == Step::kOn) Perform(host, options.steps[first++]);
  host.TheUser().HoldShift(options.shift);
  const uint16_t answer = host.InvokeItem(*module, static_cast<uint16_t>(options.item));
  host.TheUser().HoldShift(false);
  std::printf("%s item %d: %s (answer %u)\n",
              std::filesystem::path(options.module).filename().string().c_str(), options.item,
              Utf8(module->Items()[static_cast<std::size_t>(options.item)].text).c_str(), answer);
  for (std::size_t i = first; i < options.steps.size(); ++i) Perform(host, options.steps[i]);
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
  standin::Document* current = host.FindDocument(document->Id());
  if (!current || !standin::SaveDocumentFile(*current, options.out, &error)) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  return host.Violations().empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  std::vector<std::string> arguments(argv + 2, argv + argc);
  if (command == "list" && !arguments.empty()) return List(arguments);
  RunOptions options;
  if (command == "run" && ParseRun(arguments, &options)) return Run(options);
#ifdef _WIN32
  if (command == "fit") return DialogFitCheck(arguments);
#endif
  return Usage();
}
