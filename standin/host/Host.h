// The stand-in host program: it loads plug-in modules and calls their entry points as the host does, holds
// the open documents, answers the FX_ functions, and plays the user from a script. Tests (and kivhost)
// arrange and inspect the world through it; plug-ins reach it only through the FX_ functions.
//
// One Host exists at a time; while it lives, GetModuleHandleA("FINALE.EXE") finds it.
#pragma once

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "library/host/KivFxTypes.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Document.h"
#include "standin/host/HostDialogs.h"
#include "standin/host/LoadedFrames.h"
#include "standin/host/MassEdit.h"
#include "standin/host/PluginModule.h"
#include "standin/host/User.h"

namespace standin {

// One call of an FX_ function, as the host saw it.
struct FxCall {
  const char* name;  // the function's name (a string of the program: kept, never freed)
  uint32_t version;  // the version word passed last
};

// An alert the host showed.
struct Alert {
  HWND owner;
  uint16_t kind;      // 0 OK, 1 OK and Cancel, 4 Yes and No
  uint32_t stringId;  // the id handed over (0 when the plug-in gave the text)
  std::u16string text;
  uint16_t answer;  // the button the user chose
};

// An undoable-edit call.
struct EditEvent {
  enum Kind { kStart, kEnd, kCancel } kind;
  std::u16string name;  // for kStart: the undo text
};

struct LoadOptions {
  // Copy the module into this folder before loading it (empty: a fresh folder of its own). Each copy is a
  // separate instance with its own globals, as in a freshly started host.
  std::filesystem::path folder;
  bool copy = true;
};

class Host {
 public:
  static constexpr uint32_t kDefaultVersion = 0x1B400000;
  static constexpr uint32_t kFirstPlugInCommand = 40000;

  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host& Current();
  static bool Exists();
  // Called as each host ends, once its modules are unloaded and before its documents go: the tests check
  // there what the host noticed (violations, frames never freed, dialog scripts never played).
  static void SetEndCheck(std::function<void(Host&)> check);

  HWND Window() const { return window_; }
  uint32_t Version() const { return version_; }
  void SetVersion(uint32_t version) { version_ = version; }

  // Modules. Load only opens the module; Start also negotiates, initialises, lists the items and runs the
  // message loop long enough for the start-up job. Both answer none when the module can't be loaded.
  PluginModule* Load(const std::filesystem::path& module, const LoadOptions& options = {});
  PluginModule* Start(const std::filesystem::path& module, const LoadOptions& options = {});
  std::filesystem::path NewFolder();
  const std::vector<std::unique_ptr<PluginModule>>& Modules() const { return modules_; }
  // A machine folder named by an environment variable (LOCALAPPDATA, COMMONPROGRAMFILES): a new folder of
  // the host's, given to the variable; Unset removes the variable. The host puts back what the variables
  // held before when it ends.
  std::filesystem::path GiveFolderVariable(const char* variable);
  void UnsetFolderVariable(const char* variable);

  // The fonts (by name) the host knows as SMuFL music fonts; FX_IsSMuFLFont answers from them.
  void MarkSMuFLFont(const std::u16string& name) { smuflFonts_.insert(name); }
  bool IsSMuFLFontName(const std::u16string& name) const { return smuflFonts_.count(name) != 0; }

  // The host's menus. The menu bar has the host's own menus and, at position 5, the plug-in menu, where the
  // host puts each started module's items under their menu texts with command ids of its own.
  HMENU PlugInMenu() const { return plugInMenu_; }
  // Chooses a menu item by its path of menu texts below the plug-in menu ('&' ignored), as a user would:
  // the module whose item it is is invoked with the item's index. Answers the invocation's answer, or none
  // when the path names no plug-in item.
  std::optional<uint16_t> Choose(const std::vector<std::u16string>& path);
  // The plug-in menu as an indented tree, one item a line (UTF-8).
  std::string PlugInMenuTree() const;
  // Where the user finds a module's item: its path of menu texts below the plug-in menu ('&' left out), as
  // the menu holds it now (a module may have renamed or moved its items); empty when the menu holds none.
  std::vector<std::u16string> MenuPathOf(const PluginModule& module, uint16_t index) const;
  // The same for every plug-in item the menu holds now, in one walk of the menu: by module and item index.
  std::map<std::pair<const PluginModule*, uint16_t>, std::vector<std::u16string>> MenuPaths() const;

  // Runs the message loop while the clock moves `milliseconds` forward, firing every timer as it falls due.
  void Pump(uint32_t milliseconds = 0);
  // Posts the registered message "FinaleMenuEventForVelmoraPlugins" with a host menu command number to the
  // plug-ins' open windows, as another program does to announce a menu command (it arrives with the next
  // Pump).
  void PostMenuEvent(uint32_t command);

  // Documents.
  Document& NewDocument(const std::u16string& path = {});
  void CloseDocument(uint16_t id);
  // The next new document gets the id of a document closed before, as the host may hand it out again.
  void ReuseDocumentId(uint16_t id) { reusedDocumentId_ = id; }
  Document* FindDocument(uint16_t id);
  Document* CurrentDocument() { return FindDocument(current_); }
  uint16_t CurrentDocumentId() const { return current_; }
  void SetCurrentDocument(uint16_t id);
  const std::vector<std::unique_ptr<Document>>& Documents() const { return documents_; }

  // The user.
  User& TheUser() { return user_; }
  const std::vector<Alert>& Alerts() const { return alerts_; }
  void ClearAlerts() { alerts_.clear(); }
  // Forgets what the host logged of the commands run (the undoable edits, when none is open; host menu
  // commands, rebeams, redraws, layout updates), for a program that runs very many (a fuzz target).
  void ForgetCommandLogs() {
    if (openEdits_ == 0) edits_.clear();
    menuCommands_.clear();
    rebeams_.clear();
    redraws_.clear();
    layoutUpdates_.clear();
  }

  // The dialogs that plug-ins run, what the user saw of them, and the open ones to act on.
  HostDialogs& Dialogs() { return dialogs_; }

  // Undoable edits as the plug-ins called them.
  const std::vector<EditEvent>& Edits() const { return edits_; }
  // The names of the edits that were ended (kept), oldest first.
  std::vector<std::u16string> KeptEdits() const { return EditsEndedBy(EditEvent::kEnd); }
  // The names of the edits that were cancelled, oldest first.
  std::vector<std::u16string> CancelledEdits() const { return EditsEndedBy(EditEvent::kCancel); }
  std::vector<std::u16string> EditsEndedBy(EditEvent::Kind kind) const;
  int32_t OpenEdits() const { return openEdits_; }
  // Edit > Undo as the user chooses it. Undo steps are kept only from KeepUndo(true) on (each outermost
  // edit then copies every open document as it starts). Undo puts the documents back as they were before
  // the last edit that was kept and answers its name; none when there is nothing to undo.
  void KeepUndo(bool keep) { keepUndo_ = keep; }
  std::optional<std::u16string> Undo();
  // Edits are real: from the outermost start every document keeps what each first change of a record or
  // frame replaced (copy on write), its end keeps the changes, and its cancel puts them back exactly as they
  // were (an inner end or cancel changes nothing).

  // Layers: how many there are, and which are shown.
  void SetMaxLayers(int16_t layers) { maxLayers_ = layers; }
  int16_t MaxLayers() const { return maxLayers_; }
  void ShowLayer(uint16_t layer, bool shown);
  bool LayerShown(uint16_t layer) const { return !hiddenLayers_.count(layer); }
  // The active layer (0-based; the view's, not a document's). While the current document's option "show
  // active layer only" is on (ShowsActiveLayerOnly, HostCommands.h) only it is shown (FX_GetShowLayer).
  void SetActiveLayer(uint16_t layer) { activeLayer_ = layer; }
  uint16_t ActiveLayer() const { return activeLayer_; }

  // The host menu commands the plug-ins ran (FX_ExecuteMenuItem), and the regions they had rebeamed
  // (FX_RebeamRegion), oldest first.
  std::vector<uint32_t>& MenuCommands() { return menuCommands_; }
  std::vector<EREGION>& Rebeams() { return rebeams_; }

  // The document window: page view or scroll view (FX_GetCurrentWindowInfo), and what the plug-ins asked of
  // it (redraws with their area, layout updates with their argument, scrolls to a measure and staff).
  void SetPageView(bool pageView) { pageView_ = pageView; }
  bool PageView() const { return pageView_; }
  // The document the window shows (0: the current document, whichever it is), the page it shows in page
  // view and the first measure it shows in scroll view.
  void ShowInWindow(uint16_t document) { windowDocument_ = document; }
  uint16_t WindowDocument() const { return windowDocument_ != 0 ? windowDocument_ : current_; }
  void SetCurrentPage(uint16_t page) { currentPage_ = page; }
  uint16_t CurrentPage() const { return currentPage_; }
  // The view's percentage (100 unless set; the custom zoom commands set it, HostViewCommands.h).
  void SetViewPercent(uint16_t percent) { viewPercent_ = percent; }
  uint16_t ViewPercent() const { return viewPercent_; }
  void SetFirstScrollMeasure(uint16_t measure) { firstScrollMeasure_ = measure; }
  uint16_t FirstScrollMeasure() const { return firstScrollMeasure_; }
  struct Scroll {
    uint16_t measure;
    uint16_t staff;
  };
  std::vector<std::optional<EREGION>>& Redraws() { return redraws_; }
  std::vector<uint16_t>& LayoutUpdates() { return layoutUpdates_; }
  std::vector<Scroll>& Scrolls() { return scrolls_; }
  // Mass edits and their progress calls; the frames handed out and not yet freed.
  MassEdits& MassEditLog() { return massEdits_; }
  LoadedFrames& Loaded() { return loadedFrames_; }
  // Invokes a module's item as the host does when the user chooses it: with the current document's selection
  // (none when nothing is selected) and its whole-document region.
  uint16_t InvokeItem(PluginModule& module, uint16_t index);

  // Faults and inspection. A hidden function is missing from the host; with the module hidden, the host
  // program is not found at all. An intercepted function answers through the hook instead of the host.
  void Hide(const std::string& function) { hidden_.insert(function); }
  void HideModule();
  // Every function of the interface answers: those the stand-in doesn't implement answer zero (or through
  // their hook), so that a test can watch every binding reach the host.
  void ExposeAll() { exposeAll_ = true; }
  template <typename Fn>
  void Intercept(const std::string& function, std::function<Fn> hook) {
    hooks_[function] = std::move(hook);
  }
  template <typename Fn>
  std::function<Fn>* HookFor(std::string_view function) {
    if (hooks_.empty()) return nullptr;  // asked on every call: most hosts have no hook
    auto it = hooks_.find(function);
    return it == hooks_.end() ? nullptr : std::any_cast<std::function<Fn>>(&it->second);
  }
  // Record-call faults: the next `times` calls of a record function ("FX_SaveEData" ...) or of the frame
  // save ("FX_SaveTGF") are refused (they answer 0 and change nothing). TakeRefusal is asked by those calls.
  void RefuseNext(const std::string& function, int times = 1) { refusals_[function] += times; }
  bool TakeRefusal(std::string_view function);
  // The calls since the last ClearCalls: every call is counted (in all and per function); the log of each
  // call with its version word is kept while it is switched on (it is by default; a benchmark switches it
  // off).
  const std::vector<FxCall>& Calls() const { return calls_; }
  std::vector<FxCall> CallsOf(const std::string& function) const;
  void ClearCalls();
  void LogCalls(bool on) { logCalls_ = on; }
  // A watcher told of every call as it enters, by the function's name (none: no watcher). A test that asks
  // what called the host (the caller's stack at a write) sets one; it only looks.
  void WatchCalls(std::function<void(const char* function)> watcher) { watcher_ = std::move(watcher); }
  uint64_t CallCount() const { return callCount_; }
  uint64_t CallCount(const std::string& function) const;
  // Who wrote what. While the log is kept (off unless switched on), each write call of a plug-in notes the
  // record or frame it names: FX_SaveEData, FX_CreateEData and FX_DeleteEData the record at the key they
  // wrote (under the tag the host stores it by), FX_SaveTGF its frame. A record or frame of the document
  // that changed and isn't among them the host changed itself in answer to a call: a rebeam or a menu
  // command it ran, a layout update, a frame holder following its frames, the records of a list moving up
  // after one taken out.
  struct Written {
    std::set<std::pair<uint32_t, RecordKey>> records;  // by the tag the host stores them by
    std::set<FrameKey> frames;
  };
  void LogWrites(bool on) {
    logWrites_ = on;
    written_.clear();
  }
  // What the plug-ins' write calls named in a document since the log was switched on (none: nothing).
  const Written* WrittenByCalls(uint16_t document) const;
  void NoteWrite(uint16_t document, uint32_t tag, const RecordKey& key) {
    if (logWrites_) written_[document].records.insert({tag, key});
  }
  void NoteWrite(uint16_t document, const FrameKey& frame) {
    if (logWrites_) written_[document].frames.insert(frame);
  }
  // Injected failures: the nth call (1 = the next one) of a function that answers something fails: it does
  // nothing and answers zero (none for a pointer), as the host does when it can't. One failure is armed at
  // a time; ArmFailure with n 0 disarms it. Failed tells whether the armed call came.
  void ArmFailure(const std::string& function, uint64_t n);
  bool Failed() const { return failure_.failed; }
  // Asked by every FX_ function that answers something, right after Entered.
  bool FailsNow(const char* function);
  // The definitions that the kept edits made twice, each with the document and the edit: a definition that
  // an edit made, equal in every byte to one the document held before it (DuplicateDefinitions,
  // IntegrityCheck.h). Strict tests fail on any; a test where the user asked for new definitions takes them.
  const std::vector<std::string>& DefinitionsMadeTwice() const { return madeTwice_; }
  std::vector<std::string> TakeDefinitionsMadeTwice() { return std::exchange(madeTwice_, {}); }

  // Protocol faults the host noticed (a wrong version word, an unmatched edit end ...); empty when all is
  // well.
  const std::vector<std::string>& Violations() const { return violations_; }
  // The violations noted so far, which the host then forgets (for a test that provokes them).
  std::vector<std::string> TakeViolations() { return std::exchange(violations_, {}); }
  void Violation(std::string what) { violations_.push_back(std::move(what)); }

  // Called by every FX_ function on entry.
  void Entered(const char* function, uint32_t version);
  // Called by the FX_ functions that change what the host shows.
  void RecordAlert(Alert alert) { alerts_.push_back(std::move(alert)); }
  void RecordEdit(EditEvent event);

 private:
  static std::function<void(Host&)>& EndCheck();
  FARPROC Export(const char* name) const;

  struct MenuCommand {
    PluginModule* module;
    uint16_t index;
  };
  void BuildMenuBar();
  void AddMenuItems(PluginModule& module);

  HMODULE program_ = nullptr;
  HWND window_ = nullptr;
  HMENU plugInMenu_ = nullptr;
  uint32_t nextCommand_ = kFirstPlugInCommand;
  std::map<uint32_t, MenuCommand> commands_;
  uint32_t version_ = kDefaultVersion;
  std::vector<std::unique_ptr<PluginModule>> modules_;
  std::vector<std::filesystem::path> folders_;
  std::map<std::string, std::optional<std::string>> formerVariables_;
  std::set<std::u16string> smuflFonts_;
  std::vector<std::unique_ptr<Document>> documents_;
  uint16_t current_ = 0;
  uint16_t nextDocumentId_ = 1;
  uint16_t reusedDocumentId_ = 0;
  User user_;
  HostDialogs dialogs_{*this};
  std::vector<Alert> alerts_;
  std::vector<EditEvent> edits_;
  int32_t openEdits_ = 0;
  std::vector<uint16_t> editDocuments_;  // the documents open at the outermost edit's start
  std::u16string editName_;              // the outermost edit's undo text
  std::vector<std::string> madeTwice_;
  struct UndoStep {
    std::u16string name;
    std::vector<std::pair<uint16_t, Document::Snapshot>> documents;
  };
  bool keepUndo_ = false;
  std::optional<UndoStep> openUndo_;  // the outermost edit's, while it is open
  std::vector<UndoStep> undo_;
  std::map<std::string, int, std::less<>> refusals_;
  int16_t maxLayers_ = 4;
  std::set<uint16_t> hiddenLayers_;
  uint16_t activeLayer_ = 0;
  std::vector<uint32_t> menuCommands_;
  std::vector<EREGION> rebeams_;
  std::set<std::string> hidden_;
  bool exposeAll_ = false;
  std::map<std::string, std::any, std::less<>> hooks_;  // found by any string type, no copy made
  std::vector<FxCall> calls_;
  bool logCalls_ = true;
  std::function<void(const char*)> watcher_;
  uint64_t callCount_ = 0;
  bool logWrites_ = false;
  std::map<uint16_t, Written> written_;                   // by document
  std::unordered_map<const char*, uint64_t> callCounts_;  // by the name's address: one per function
  struct Failure {
    std::string function;
    uint64_t n = 0;     // 0: none armed
    uint64_t seen = 0;  // the calls of the function since it was armed
    bool failed = false;
  } failure_;
  std::vector<std::string> violations_;
  bool pageView_ = false;
  uint16_t windowDocument_ = 0;
  uint16_t currentPage_ = 1;
  uint16_t firstScrollMeasure_ = 1;
  uint16_t viewPercent_ = 100;
  std::vector<std::optional<EREGION>> redraws_;
  std::vector<uint16_t> layoutUpdates_;
  std::vector<Scroll> scrolls_;
  MassEdits massEdits_;
  LoadedFrames loadedFrames_;
};

}  // namespace standin
