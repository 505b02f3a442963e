// kivhost day: every module given is started as the host starts its plug-ins, the documents are opened, and
// the script plays a user's day with them: documents brought to the front, selections, menu items of any
// module (with Shift held or not), answers to the questions to come, Edit > Undo, page or scroll view, and
// what the user does in the windows and dialogs the plug-ins leave open or show. After each step it prints
// what the host saw (alerts, undoable edits, violations); at the end it checks every document and writes
// each to its --out (HostFiles.h).
#include "standin/app/DayRun.h"

#include <cstdio>
#include <string>
#include <vector>

#include "standin/app/HostFiles.h"
#include "standin/app/UserSteps.h"
#include "standin/host/Host.h"
#include "standin/host/RegistryFile.h"
#include "standin/host/Selection.h"

namespace kivhost {
namespace {

// One pass over the arguments fills this struct, and a WorkingDay then plays it against a single
// host. The documents are opened and the first is made current before any module is started, so a
// module's start already has a document in front. Each step then goes through Play, which answers
// an empty string or the reason it couldn't be done, and the first reason or violation ends the
// day. Documents are written only after the last step, so a day that stops early leaves no output.
struct DayOptions {
  std::vector<std::string> modules, documents, outs;
  std::string registry;
  uint16_t language = 0;
  bool pageView = false;
  bool allowUnsound = false;
  std::vector<Step> steps;
};

// Anything that doesn't begin with "--" is taken as a module path, wherever it stands. On false,
// *error holds the reason and *options may be partly filled, so it must not be used.
bool ParseDay(const std::vector<std::string>& arguments, DayOptions* options, std::string* error) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (a.rfind("--", 0) != 0) {
      options->modules.push_back(a);
      continue;
    }
    if (a == "--page-view") {
      options->pageView = true;
      continue;
    }
    if (a == "--allow-unsound") {
      options->allowUnsound = true;
      continue;
    }
    if (a != "--doc" && a != "--out" && a != "--script" && a != "--registry" && a != "--language") {
      *error = "day takes no option " + a;
      return false;
    }
    if (i + 1 >= arguments.size()) {
      *error = Takes(a);
      return false;
    }
    // Takes the next argument whatever it looks like: in "--doc --out", "--out" becomes the
    // document's name.
    const std::string& value = arguments[++i];
    if (a == "--doc") {
      options->documents.push_back(value);
    } else if (a == "--out") {
      options->outs.push_back(value);
    } else if (a == "--registry") {
      options->registry = value;
    } else if (a == "--language") {
      // Zero is both ParseLanguage's refusal and the default for no --language, so a language that
      // was given is never stored as 0.
      if (!(options->language = ParseLanguage(value))) {
        *error = Takes(a) + ", not " + Quoted(value);
        return false;
      }
    } else if (!ReadScript(value, true, &options->steps, error)) {
      return false;
    }
  }
  if (options->modules.empty() || options->documents.empty() || options->steps.empty()) {
    *error = "day takes one or more modules (.fxt), one or more --doc and a --script";
    return false;
  }
  // Documents and outs are paired by position alone: the second --out receives the second --doc,
  // however the options are interleaved.
  if (options->outs.size() != options->documents.size()) {
    *error = "day takes an --out for each --doc, in the same order";
    return false;
  }
  return true;
}

class WorkingDay {
 public:
  explicit WorkingDay(const DayOptions& options) : options_(options) {}

  int Run() {
    UseLanguage(host_, options_.language);
    if (!SeedRegistry(options_.registry)) return kFailed;
    host_.SetPageView(options_.pageView);
    host_.KeepUndo(true);
    std::string error;
    for (const std::string& file : options_.documents) {
      standin::Document* document = OpenDocument(host_, file, &error);
      if (!document) return Failed(file + ": " + error);
      documents_.push_back(document->Id());
    }
    // front() relies on ParseDay having refused an empty list of documents.
    host_.SetCurrentDocument(documents_.front());
    for (const std::string& path : options_.modules) {
      standin::PluginModule* module = StartModule(host_, path, &error);
      if (!module) {
        Report(host_, &mark_);  // a module that refused to load may have said why
        return Failed(path + ": " + error);
      }
      modules_.push_back(module);
    }
    Report(host_, &mark_);
    for (const Step& step : options_.steps) {
      const std::string why = Play(step);
      Report(host_, &mark_);
      // A violation stops the day even when the step itself was done. Report comes first, so what
      // the host saw in the failing step is still printed.
      if (!why.empty() || mark_.violations) {
        std::fprintf(stderr, "%s%s%s: the day stopped there; nothing was written\n", why.c_str(),
                     why.empty() ? "" : "\n", step.source.c_str());
        return kFailed;
      }
    }
    std::vector<Written> written;
    // Every document is looked up before the first is written, so a single closed one leaves all
    // the outputs unwritten.
    for (std::size_t i = 0; i < documents_.size(); ++i) {
      standin::Document* document = host_.FindDocument(documents_[i]);
      if (!document) return Failed(options_.documents[i] + ": the document was closed; nothing was written");
      written.push_back({document, options_.documents[i], options_.outs[i]});
    }
    return CheckAndWrite(host_, written, options_.allowUnsound, "the day");
  }

 private:
  // Plays a step; answers why it can't be done (empty when it was).
  std::string Play(const Step& step) {
    switch (step.kind) {
      case Step::kDocument:
        // Scripts count documents from 1 in --doc order: "document 2" is documents_[1]. The id
        // stays in the list after a document is closed, hence the second test.
        if (step.number > documents_.size() || !host_.FindDocument(documents_[step.number - 1]))
          return "there is no open document " + std::to_string(step.number);
        host_.SetCurrentDocument(documents_[step.number - 1]);
        return "";
      case Step::kSelect: {
        standin::Document* document = host_.CurrentDocument();
        if (!document) return "no document is open";
        if (step.text == "none") {
          document->Select(std::nullopt);
          return "";
        }
        std::string error;
        // The text is read against the current document; if it can't be parsed, the earlier
        // selection stays.
        auto region = standin::ParseSelection(*document, step.text, &error);
        if (!region) return "select " + step.text + ": " + error;
        document->Select(region);
        return "";
      }
      case Step::kMenu:
        return Choose(step);
      case Step::kAnswer:
        host_.TheUser().Answer(static_cast<uint16_t>(step.number));
        return "";
      case Step::kUndo: {
        const auto name = host_.Undo();
        if (!name) return "there is nothing to undo";
        std::printf("undone: %s\n", Utf8(*name).c_str());
        return "";
      }
      case Step::kPageView:
        host_.SetPageView(step.number != 0);
        return "";
      // Perform gives no reason back, so these steps count as done here and can stop the day only
      // through a violation.
      default:
        Perform(host_, step);
        return "";
    }
  }

  // Finds the module by file name without its folder, compared exactly; of two with the same name,
  // the one given first is used.
  std::string Choose(const Step& step) {
    for (standin::PluginModule* module : modules_) {
      if (FileName(module->Path().string()) != step.text) continue;
      const std::size_t items = module->Items().size();
      // Items count from 0: a module with 3 items takes 0 to 2.
      if (step.number >= items) return step.text + " has no item " + std::to_string(step.number);
      const auto& item = module->Items()[step.number];
      const auto index = static_cast<uint16_t>(step.number);
      if (!module->MenuStatus(index)) return step.text + " item " + std::to_string(index) + " is disabled";
      host_.TheUser().HoldShift(step.control == 1);
      const uint16_t answer = host_.InvokeItem(*module, index);
      // Shift is let go right after the item returns, so that it doesn't carry over into later
      // steps.
      host_.TheUser().HoldShift(false);
      std::printf("%s item %u%s: %s (answer %u)\n", step.text.c_str(), step.number,
                  step.control == 1 ? " with Shift" : "", Utf8(item.text).c_str(), answer);
      return "";
    }
    return "no module " + step.text + " was loaded";
  }

  // Held by reference: the options must outlive this object, as Day's local does.
  const DayOptions& options_;
  standin::Host host_;
  // Ids rather than pointers, since a step may close a document. The order matches
  // options_.documents and options_.outs, and Run indexes all three together.
  std::vector<uint16_t> documents_;
  std::vector<standin::PluginModule*> modules_;
  // Handed to every Report of the day, so it must last as long as the host does; Run reads its
  // violations after each step.
  ReportMark mark_;
};

}  // namespace

// Bad arguments are answered through Unreadable before any host is made.
int Day(const std::vector<std::string>& arguments) {
  DayOptions options;
  std::string error;
  if (!ParseDay(arguments, &options, &error)) return Unreadable(error);
  return WorkingDay(options).Run();
}

}  // namespace kivhost
