// kivhost: the stand-in host as a command.
//
//   kivhost list [--registry <values.json>] [--language en|es] <module.fxt>...
//                                  load each module as the host does at start-up (version, init, the
//                                  start-up job) and print its menu items and then the plug-in menu as a
//                                  tree, as the start-up jobs left it
//   kivhost run <module.fxt> --doc <in.json> [--select <region>] [--item <n>] [--shift]
//               [--answer yes|no|ok]... [--pick <n>[:<kind>]]... [--page-view] [--registry <values.json>]
//               [--language en|es] --out <out.json>
//                                  open the document, select the region, start the module, choose item n
//                                  (0 when not given) as the user would (its invocation gets the selection
//                                  and the whole-document region), print the alerts shown and the undoable
//                                  edits, and write the document as it is afterwards; --pick is what the
//                                  user picks in the host's selection dialogs to come (a definition, and
//                                  for an expression its kind: 1 text, 0 shape)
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
//               [--allow-unsound]   the document is meant to be unsound afterwards (see below)
//   kivhost day <module.fxt>... --doc <in.json> [--doc <in.json>]... --script <day.txt>
//               --out <out.json> [--out <out.json>]... [--registry <values.json>] [--language en|es]
//               [--page-view] [--allow-unsound]
//                                  a user's working day: every module started at once, the documents
//                                  opened (the first in front), and the script's steps played in order:
//                                  the steps of a run's script, and "document <n>" (bring the nth --doc to
//                                  the front), "select <region>" or "select none", "menu <module.fxt> <n>"
//                                  or "menu <module.fxt> <n> shift" (choose item n of that module),
//                                  "answer yes|no|ok" (to a question to come), "undo" (Edit > Undo of the
//                                  last edit kept) and "page-view on|off"; after each step what the host
//                                  saw is printed; a step that can't be done or a violation stops the day
//                                  and nothing is written; at the end each document is written to its
//                                  --out (in the order of --doc)
//   kivhost check <doc.json>      the integrity check of the document (IntegrityCheck.h): each violation on
//                                  a line of its own, exit status 1; nothing, exit status 0, for a sound one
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
// What run and day write is checked first (IntegrityCheck.h): at the end, every document still open (the
// run's, the day's --doc in their order), each violation printed as "unsound as read: <in.json>:
// <violation>" when the file held it as it was read, else "unsound: <in.json>: <violation>"; an unsound
// document fails the run (exit status 1, nothing written, with whether the run left it so or it was so as
// read) unless --allow-unsound says the documents are meant to be so (a damaged document read on purpose):
// then they are written all the same.
// --registry writes the values of a registry file (see RegistryFile.h) into the user's registry first, for
// example a plug-in's saved settings. --language sets the user's language; without it the plug-ins' texts
// are in the language of the user's system, as on Windows (on Linux: LC_ALL, LC_MESSAGES or LANG, "es..."
// for Spanish).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "standin/app/DayRun.h"
#include "standin/app/HostFiles.h"
#include "standin/app/UserSteps.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Host.h"
#include "standin/host/HostPlatform.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/RegistryFile.h"
#include "standin/host/Selection.h"
#include "standin/rc/RcEncoding.h"

#ifdef _WIN32
#include "standin/app/DialogFitCheck.h"
#endif

namespace {

const char kUsage[] =
    "usage: kivhost list [--registry <values.json>] [--language en|es] <module.fxt>...\n"
    "       kivhost run <module.fxt> --doc <in.json> [--select "
    "<staff:measure.position-staff:measure.position>]\n"
    "                   [--item <n>] [--shift] [--answer yes|no|ok]... [--pick <n>[:<kind>]]... "
    "[--page-view]\n"
    "                   [--registry <values.json>] [--language en|es] --out <out.json>\n"
    "                   [--wait <ms>] [--press|--tick|--untick|--show <dialog>:<control>]\n"
    "                   [--type|--choose <dialog>:<control>=<text>] [--menu-event <n>] [--reselect "
    "<region>]\n"
    "                   [--on <dialog> \"<action>; <action>...\"] [--script <file>]... [--allow-unsound]\n"
    "       kivhost day <module.fxt>... --doc <in.json>... --script <day.txt> --out <out.json>...\n"
    "                   [--registry <values.json>] [--language en|es] [--page-view] [--allow-unsound]\n"
    "       kivhost check <doc.json>\n"
    "  list  load each plug-in module as the host does at start-up and print its menu items\n"
    "  run   run a menu item of a module on a document file and write the document afterwards, if sound\n"
    "  day   start every module, open the documents, play a day's script, write the documents, if sound\n"
    "  check print what makes a document unsound (nothing for a sound one)\n";

}  // namespace

namespace kivhost {

int Usage() {
  std::fputs(kUsage, stderr);
  return kUnreadable;
}

}  // namespace kivhost

namespace {

using namespace kivhost;

std::string WithoutAmpersands(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '&') out += c;
  return out;
}

int List(const std::vector<std::string>& arguments) {
  std::string registry;
  uint16_t language = 0;
  std::vector<std::string> paths;
  // Options come before, between or after the modules.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option.rfind("--", 0) != 0) {
      paths.push_back(option);
      continue;
    }
    if (option != "--registry" && option != "--language") return Unreadable("list takes no option " + option);
    if (i + 1 >= arguments.size()) return Unreadable(Takes(option));
    const std::string& value = arguments[++i];
    if (option == "--registry")
      registry = value;
    else if (!(language = ParseLanguage(value)))
      return Unreadable(Takes(option) + ", not " + Quoted(value));
  }
  if (paths.empty()) return Unreadable("list takes one or more modules (.fxt)");
  standin::Host host;
  UseLanguage(host, language);
  if (!SeedRegistry(registry)) return kFailed;
  int failures = 0;
  for (const std::string& path : paths) {
    std::string why;
    standin::PluginModule* module = StartModule(host, path, &why);
    if (!module) {
      std::printf("%s: %s\n", path.c_str(), why.c_str());
      ++failures;
      continue;
    }
    std::printf("%s\n", FileName(path).c_str());
    for (const auto& item : module->Items()) {
      // The item as the user finds it in the menu, with the text it was loaded under where that differs.
      const std::vector<std::u16string> menuPath =
          host.MenuPathOf(*module, static_cast<uint16_t>(item.index));
      std::string shown;
      for (const std::u16string& step : menuPath) shown += (shown.empty() ? "" : " > ") + Utf8(step);
      const std::string loaded = Utf8(item.text);
      if (shown.empty())
        shown = loaded + "  (not in the menu)";
      else if (Utf8(menuPath.back()) != WithoutAmpersands(loaded))
        shown += "  (loaded as " + Quoted(loaded) + ")";
      std::printf("  %2d  %s%s\n", item.index, shown.c_str(),
                  item.needsSelection ? "  [needs a selection]" : "");
      if (!item.description.empty()) std::printf("      %s\n", Utf8(item.description).c_str());
    }
  }
  std::printf("\nThe plug-in menu:\n%s", host.PlugInMenuTree().c_str());
  for (const auto& alert : host.Alerts()) std::printf("alert: %s\n", Utf8(alert.text).c_str());
  return failures ? kFailed : 0;
}

struct RunOptions {
  std::string module, document, selection, out, registry;
  int item = 0;
  uint16_t language = 0;
  bool shift = false;
  bool pageView = false;
  bool fit = false;
  bool allowUnsound = false;
  std::vector<uint16_t> answers;
  std::vector<std::pair<uint16_t, uint16_t>> picks;  // definition, kind
  std::vector<Step> steps;
};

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
    if (a == "--allow-unsound") {
      options->allowUnsound = true;
      continue;
    }
    if (a.rfind("--", 0) != 0 || Takes(a).empty()) {
      *error =
          a.rfind("--", 0) == 0 ? "unknown option " + a : "run takes one module; what is " + Quoted(a) + "?";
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
    } else if (a == "--pick") {
      const std::size_t colon = value.find(':');
      const std::string number = value.substr(0, colon);
      const std::string kind = colon == std::string::npos ? "1" : value.substr(colon + 1);
      if (number.empty() || number.size() > 5 ||
          number.find_first_not_of("0123456789") != std::string::npos || std::stoi(number) > 65535 ||
          (kind != "0" && kind != "1"))
        return wrong(value);
      options->picks.emplace_back(static_cast<uint16_t>(std::stoi(number)),
                                  static_cast<uint16_t>(kind == "1"));
    } else if (a == "--script") {
      if (!ReadScript(value, false, &options->steps, error)) return false;
    } else {
      const std::string argument = a == "--on" ? value + " " + arguments[i] : value;
      std::string why;
      if (!ParseStep(a.substr(2), argument, a + " " + argument, false, &options->steps, &why)) {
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

int Run(const RunOptions& options) {
  standin::Host host;
  UseLanguage(host, options.language);
  if (!SeedRegistry(options.registry)) return kFailed;
  std::string error;
  standin::Document* document = OpenDocument(host, options.document, &error);
  if (!document) return Failed(options.document + ": " + error);
  if (!options.selection.empty()) {
    auto region = standin::ParseSelection(*document, options.selection, &error);
    if (!region) return Failed("--select " + options.selection + ": " + error);
    document->Select(region);
  }
  host.SetPageView(options.pageView);
  const std::string name = FileName(options.module);
  standin::PluginModule* module = StartModule(host, options.module, &error);
  if (!module) {
    Report(host);  // a module that refused to load may have said why
    return Failed(options.module + ": " + error);
  }
  const std::size_t items = module->Items().size();
  if (static_cast<std::size_t>(options.item) >= items)
    return Failed(name + " has no item " + std::to_string(options.item) + " (its items are 0 to " +
                  std::to_string(static_cast<int>(items) - 1) + ")");
  const auto& item = module->Items()[static_cast<std::size_t>(options.item)];
  if (!module->MenuStatus(static_cast<uint16_t>(options.item))) {
    const bool noSelection = !document->Selection();
    return Failed(name + " item " + std::to_string(options.item) + ", " + Quoted(Utf8(item.text)) +
                  ", is disabled" +
                  (item.needsSelection && noSelection ? ": it needs a selection (--select)" : ""));
  }
  for (uint16_t answer : options.answers) host.TheUser().Answer(answer);
  for (const auto& pick : options.picks)
    host.TheUser().OnSelectionDialog(
        [definition = pick.first, kind = pick.second](standin::SelectionRequest& request) {
          std::memcpy(request.item, &definition, sizeof definition);
          if (request.further) std::memcpy(request.further, &kind, sizeof kind);
          return uint16_t{1};
        });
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
  while (first < options.steps.size() && options.steps[first].kind == Step::kOn)
    Perform(host, options.steps[first++]);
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
  return CheckAndWrite(host, {{current, options.document, options.out}}, options.allowUnsound, "the run");
}

// The integrity check of a document file: its violations, one a line.
int CheckDocument(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1 || arguments[0].rfind("--", 0) == 0)
    return Unreadable("check takes one document (.json) and no option");
  standin::Host host;
  std::string error;
  standin::Document* document = OpenDocument(host, arguments[0], &error);
  if (!document) return Failed(arguments[0] + ": " + error);
  const std::vector<std::string> violations = standin::CheckIntegrity(*document);
  for (const std::string& violation : violations) std::printf("%s\n", violation.c_str());
  return violations.empty() ? kSucceeded : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // What goes to stdout and to stderr comes in the order it happens, into a pipe or a file as on a terminal:
  // stdout is written line by line (the Windows C runtime buffers a line-buffered stream whole, so there
  // it is written at once).
#ifdef _WIN32
  std::setvbuf(stdout, nullptr, _IONBF, 0);
#else
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
#endif
  std::vector<std::string> arguments = standin::platform::ProgramArguments(argc, argv);
  if (arguments.empty()) return kivhost::Usage();
  const std::string command = arguments[0];
  arguments.erase(arguments.begin());
  if (command == "list") return List(arguments);
  if (command == "day") return kivhost::Day(arguments);
  if (command == "check") return CheckDocument(arguments);
  if (command == "run") {
    RunOptions options;
    std::string error;
    if (!ParseRun(arguments, &options, &error)) return Unreadable(error);
    return Run(options);
  }
#ifdef _WIN32
  if (command == "fit") return DialogFitCheck(arguments);
#endif
  return kivhost::Unreadable("no command is named " + kivhost::Quoted(command) + ": list, run, day or check");
}
