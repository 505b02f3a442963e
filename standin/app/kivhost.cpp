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
//               then, in the order given, what the user does with the windows the item left open:
//               [--wait <ms>]       let the time pass (the host's message loop runs, timers tick)
//               [--press <dialog>:<control>]   click a button of the newest open window of that dialog
//               [--show <dialog>:<control>]    print "<dialog>:<control> <the control's text>"
//               [--menu-event <n>]  post the registered menu-event message with host command n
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
#include <string>
#include <vector>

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
      "                   [--wait <ms>] [--press <dialog>:<control>] [--show <dialog>:<control>]\n"
      "                   [--menu-event <n>]...\n"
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
  enum Kind { kWait, kPress, kShow, kMenuEvent } kind;
  uint32_t number;  // the milliseconds, the dialog or the command
  int32_t control;  // of kPress and kShow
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

// "<dialog>:<control>".
bool ParseControl(const std::string& text, Step* step) {
  const std::size_t colon = text.find(':');
  uint32_t control = 0;
  if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), &step->number) ||
      !ParseNumber(text.substr(colon + 1), &control) || control > 0xFFFF)
    return false;
  step->control = static_cast<int32_t>(control);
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
    } else if (a == "--wait" || a == "--menu-event") {
      Step step{a == "--wait" ? Step::kWait : Step::kMenuEvent, 0, 0};
      if (!ParseNumber(arguments[++i], &step.number)) return false;
      options->steps.push_back(step);
    } else if (a == "--press" || a == "--show") {
      Step step{a == "--press" ? Step::kPress : Step::kShow, 0, 0};
      if (!ParseControl(arguments[++i], &step)) return false;
      options->steps.push_back(step);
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
  host.TheUser().HoldShift(options.shift);
  const uint16_t answer = host.InvokeItem(*module, static_cast<uint16_t>(options.item));
  host.TheUser().HoldShift(false);
  std::printf("%s item %d: %s (answer %u)\n",
              std::filesystem::path(options.module).filename().string().c_str(), options.item,
              Utf8(module->Items()[static_cast<std::size_t>(options.item)].text).c_str(), answer);
  for (const Step& step : options.steps) {
    switch (step.kind) {
      case Step::kWait:
        host.Pump(step.number);
        break;
      case Step::kMenuEvent:
        host.PostMenuEvent(step.number);
        break;
      case Step::kPress:
        host.Dialogs().Open(static_cast<uint16_t>(step.number)).Press(step.control);
        break;
      case Step::kShow:
        std::printf("%u:%d %s\n", step.number, step.control,
                    Utf8(host.Dialogs().Open(static_cast<uint16_t>(step.number)).Text(step.control)).c_str());
        break;
    }
  }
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
