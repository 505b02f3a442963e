#include "tests/fuzz/PlugInRuns.h"

#include <cstdio>
#include <cstring>

#include "library/framework/KivEntryPoints.h"
#include "standin/host/DialogUser.h"
#include "standin/host/JsonDocument.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"

namespace kivfuzz {
namespace {

constexpr char kModule[] = "kiv_fuzz_plugin.fxt";
constexpr char16_t kModulePath[] = u"/opt/kiv/kiv_fuzz_plugin.fxt";

// The program's own entry points, as the loader finds a module's exports.
FARPROC EntryPoint(const char* name) {
  const struct {
    const char* name;
    FARPROC entry;
  } entries[] = {
      {"FinaleExtensionVersion", reinterpret_cast<FARPROC>(&FinaleExtensionVersion)},
      {"FinaleExtensionInit", reinterpret_cast<FARPROC>(&FinaleExtensionInit)},
      {"FinaleExtensionEnumerate_UTF16", reinterpret_cast<FARPROC>(&FinaleExtensionEnumerate_UTF16)},
      {"FinaleExtensionInvoke", reinterpret_cast<FARPROC>(&FinaleExtensionInvoke)},
      {"FinaleExtensionGetMenuStatus", reinterpret_cast<FARPROC>(&FinaleExtensionGetMenuStatus)},
      {"FinaleExtensionTerminate", reinterpret_cast<FARPROC>(&FinaleExtensionTerminate)},
  };
  for (const auto& entry : entries)
    if (std::strcmp(entry.name, name) == 0) return entry.entry;
  return nullptr;
}

const std::string& WorldText() {
  static const std::string text = standin::DocumentText(WorldDocument());
  return text;
}

void CheckHostRules() {
  standin::Host& host = World();
  if (host.Violations().empty()) return;
  for (const std::string& violation : host.Violations())
    std::fprintf(stderr, "host: %s\n", violation.c_str());
  Broken("the host's rules broken");
}

}  // namespace

standin::PluginModule& PlugIn() {
  static standin::PluginModule* module = nullptr;
  if (!module) {
    standin::Host& host = World();
    HMODULE handle = standin::win::RegisterProgramModule(kModule, kModulePath, EntryPoint);
    // Never let go: the program is the module.
    module = new standin::PluginModule(handle, "/opt/kiv/kiv_fuzz_plugin.fxt");
    // The order is the host's: version, init, items, then ticks for the start-up job. The check
    // after them reports a breach at start-up before any input can be blamed for it.
    module->Version(host.Version());
    uint32_t flags = 0;
    if (!module->Init(host.Window(), &flags)) Broken("the plug-in didn't initialise");
    module->ListItems(host.Window());
    host.Pump(20);
    CheckHostRules();
  }
  return *module;
}

DocumentCopy::DocumentCopy() {
  standin::Host& host = World();
  std::string error;
  document_ = standin::OpenDocumentText(host, WorldText(), &error);
  if (!document_) {
    std::fprintf(stderr, "fuzz: %s\n", error.c_str());
    Broken("the world's document can't be copied");
  }
  // Taken from the copy rather than from WorldText(), so a difference made by reading the text in
  // doesn't count as a change by the run.
  before_ = standin::DocumentText(*document_);
}

DocumentCopy::~DocumentCopy() {
  standin::Host& host = World();
  host.CloseDocument(document_->Id());
  host.SetCurrentDocument(WorldDocument().Id());
}

void ChooseItem(uint16_t item, bool shift, uint16_t window, bool go) {
  standin::Host& host = World();
  standin::PluginModule& module = PlugIn();
  host.TheUser().HoldShift(shift);
  host.InvokeItem(module, item);
  // Shift is let go before the ticks, so only the invocation itself sees it held.
  host.TheUser().HoldShift(false);
  host.Pump(100);
  if (!host.Dialogs().IsOpen(window)) return;
  standin::DialogUser user = host.Dialogs().Open(window);
  if (go && user.IsEnabled(IDOK)) {
    user.Press(IDOK);
    host.Pump(100);
  }
  // Asked again because Go may already have closed the window.
  if (user.IsOpen()) {
    user.Press(IDCANCEL);
    host.Pump(100);
  }
}

void CheckRun(DocumentCopy& copy) {
  CheckHostRules();
  // An open window may still hold frames, so they count as leaked only once none is open.
  if (World().Dialogs().OpenWindows().empty() && World().Loaded().Count() != 0)
    Broken("frames handed out and never freed");
  if (World().KeptEdits().empty() && standin::DocumentText(copy.Document()) != copy.Before())
    Broken("the document changed without an undoable edit kept");
}

void RunWithStoredSettings(const StoredSettings& settings, const uint8_t* data, std::size_t size, uint16_t window,
                           void (*prepare)()) {
  const std::vector<uint8_t> stored = settings.Of(data, size);
  for (bool shift : {true, false}) {
    {
      // The copy's text is taken before prepare runs, so a change prepare makes to the document
      // counts as the run's. The inner block closes the copy before EndRun.
      DocumentCopy copy;
      if (prepare) prepare();
      settings.Store(stored);
      ChooseItem(0, shift, window, true);
      CheckRun(copy);
    }
    EndRun();
  }
}

}  // namespace kivfuzz
