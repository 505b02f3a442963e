/*
 * Runs the host's life: the constructor registers the program and makes its window and menu bar,
 * Load and Start bring modules in, and the destructor takes things down in a fixed order. Pump
 * moves the platform's clock and delivers the messages, timers and dialog scripts waiting on it.
 * RecordEdit counts nested edits and touches the documents only at the outermost start and end,
 * where the steps that Undo takes back are also made. Entered does the bookkeeping of a call,
 * while FailsNow and TakeRefusal use up the faults armed beforehand.
 */
#include "standin/host/Host.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "standin/host/FxFunctions.h"
#include "standin/host/HostPlatform.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/rc/RcEncoding.h"

namespace standin {
namespace {

// Set by the constructor and cleared as the destructor's last step. Current() dereferences it
// unchecked, so code that may run without a host asks Exists() first.
Host* current = nullptr;

// A message loop that keeps finding work stops here rather than spin forever.
constexpr int kMostMessagesPerPump = 100000;
// Long enough for a plug-in's start-up job (a 10 ms timer).
constexpr uint32_t kStartupWait = 20;

// The conversion to UTF-16 can throw; such a path becomes an empty text instead.
std::u16string ToText(const std::filesystem::path& path) {
  try {
    return path.u16string();
  } catch (...) {
    return {};
  }
}

// The folders that hosts of this process made and have not removed yet. A host removes its own when it
// ends; a host that never ends (a fuzz target's, which lives as long as the modules it started) leaves
// them to the process's exit, which removes what is left.
std::vector<std::filesystem::path>& FoldersLeft() {
  static std::vector<std::filesystem::path> folders;
  // Registers the exit handler once, on the first call. The vector is constructed before the
  // registration, and exit work runs in reverse order, so the vector is still alive when the
  // handler walks it.
  static const bool removedAtExit = [] {
    std::atexit([] {
      for (const auto& folder : FoldersLeft()) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
      }
    });
    return true;
  }();
  (void)removedAtExit;
  return folders;
}

void DrainMessages() {
  MSG message{};
  for (int i = 0; i < kMostMessagesPerPump && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

Host::Host() {
  if (current) std::fprintf(stderr, "standin::Host: a second host while one lives\n");
  current = this;
  platform::ResetSystem();
  program_ = platform::RegisterHostProgram([this](const char* name) { return Export(name); });
  window_ = platform::CreateHostWindow();
  BuildMenuBar();
}

Host::~Host() {
  dialogs_.CloseAll();                            // open windows close before their modules go
  while (!modules_.empty()) modules_.pop_back();  // terminate and unload, newest first
  if (EndCheck()) EndCheck()(*this);
  if (window_) DestroyWindow(window_);
  if (program_) platform::UnregisterHostProgram(program_);
  platform::ResetSystem();
  // A variable that had no value before is held as nullopt and is passed on as null, which differs
  // from an empty value.
  for (const auto& [variable, value] : formerVariables_)
    platform::SetEnvironment(variable.c_str(), value ? value->c_str() : nullptr);
  std::vector<std::filesystem::path>& left = FoldersLeft();
  for (const auto& folder : folders_) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    // Taken off the shared list too, so that the exit handler doesn't go over a folder this host
    // has dealt with.
    left.erase(std::remove(left.begin(), left.end(), folder), left.end());
  }
  current = nullptr;
}

// A function's static rather than a member: one check serves the hosts that follow one another in
// the process, and it is there before the first of them.
std::function<void(Host&)>& Host::EndCheck() {
  static std::function<void(Host&)> check;
  return check;
}

void Host::SetEndCheck(std::function<void(Host&)> check) {
  EndCheck() = std::move(check);
}

Host& Host::Current() {
  return *current;
}
bool Host::Exists() {
  return current != nullptr;
}

FARPROC Host::Export(const char* name) const {
  if (hidden_.count(name)) return nullptr;
  return FxExport(name, hooks_.count(name) != 0, exposeAll_);
}

void Host::HideModule() {
  if (program_) platform::UnregisterHostProgram(program_);
  // Null tells the destructor that the program is already unregistered, so it isn't done twice.
  program_ = nullptr;
}

std::filesystem::path Host::NewFolder() {
  // Unique across processes too: tests run in parallel.
  static std::atomic<unsigned> counter{0};
  // Two 32-bit random draws make one 64-bit number, drawn once per process; the counter then tells
  // this process's folders apart.
  static const uint64_t process = (uint64_t{std::random_device{}()} << 32) | std::random_device{}();
  std::error_code error;
  auto folder = std::filesystem::temp_directory_path(error) /
                ("kivhost-" + std::to_string(process) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(folder, error);
  folders_.push_back(folder);
  FoldersLeft().push_back(folder);
  return folder;
}

namespace {

std::optional<std::string> VariableValue(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

std::filesystem::path Host::GiveFolderVariable(const char* variable) {
  // try_emplace keeps the first value saved. On a second call for the same variable the
  // environment already holds the host's own folder, which must not replace the value to put back.
  formerVariables_.try_emplace(variable, VariableValue(variable));
  std::filesystem::path folder = NewFolder();
  platform::SetEnvironment(variable, folder.string().c_str());
  return folder;
}

void Host::UnsetFolderVariable(const char* variable) {
  formerVariables_.try_emplace(variable, VariableValue(variable));
  platform::SetEnvironment(variable, nullptr);
}

PluginModule* Host::Load(const std::filesystem::path& module, const LoadOptions& options) {
  std::filesystem::path path = module;
  if (options.copy) {
    std::filesystem::path folder = options.folder.empty() ? NewFolder() : options.folder;
    path = folder / module.filename();
    std::error_code error;
    std::filesystem::copy_file(module, path, std::filesystem::copy_options::overwrite_existing, error);
    if (error) return nullptr;
  }
  std::u16string wide = ToText(std::filesystem::absolute(path));
  HMODULE handle = LoadLibraryW(KivWide(wide.c_str()));
  if (!handle) return nullptr;
  modules_.push_back(std::make_unique<PluginModule>(handle, path));
  return modules_.back().get();
}

// Null means only that the module couldn't be loaded. One whose Init declines gets no menu items
// but stays loaded, has its messages pumped and is returned.
PluginModule* Host::Start(const std::filesystem::path& module, const LoadOptions& options) {
  PluginModule* plugin = Load(module, options);
  if (!plugin) return nullptr;
  plugin->Version(version_);
  uint32_t flags = 0;
  if (plugin->Init(window_, &flags)) {
    plugin->ListItems(window_);
    AddMenuItems(*plugin);
  }
  Pump(kStartupWait);
  return plugin;
}

void Host::Pump(uint32_t milliseconds) {
  const uint32_t end = platform::Now() + milliseconds;
  DrainMessages();
  dialogs_.PlayPendingScripts();
  // Timers run one due time after another, with the clock set to each, so a timer armed by a
  // handler is seen too. With the clock at 1000, Pump(20) ends at 1020: a timer due at 1010 fires,
  // one due at 1021 waits for a later Pump.
  for (uint32_t due = 0; platform::NextTimerDue(&due) && due <= end;) {
    platform::MoveClockTo(due);
    DrainMessages();
    if (due > platform::Now()) break;  // a clock that doesn't move (a timer procedure that re-arms at once)
  }
  platform::MoveClockTo(end);
  DrainMessages();
}

void Host::PostMenuEvent(uint32_t command) {
  const UINT message = RegisterWindowMessageA("FinaleMenuEventForVelmoraPlugins");
  dialogs_.PostToOpenDialogs(message, static_cast<WPARAM>(command), 0);
}

Document& Host::NewDocument(const std::u16string& path) {
  // The reserved id is good for one document. If it is still open, the reservation is dropped and
  // the counter chooses.
  const bool reuse = reusedDocumentId_ != 0 && !FindDocument(reusedDocumentId_);
  uint16_t id = reusedDocumentId_;
  reusedDocumentId_ = 0;
  // Past the last id the count starts again at 1; an id still open is passed over, never given twice.
  for (uint32_t tried = 0; !reuse; ++tried) {
    if (tried > 0xFFFF) throw std::length_error("every document id is in use");
    // The counter has 16 bits, so after 65535 comes 0, which stands for no document and is
    // skipped. The 65536 tries allowed above reach each value once before giving up.
    id = nextDocumentId_++;
    if (id != 0 && !FindDocument(id)) break;
  }
  // The documents stay in the order of their ids.
  auto at = std::find_if(documents_.begin(), documents_.end(), [id](const auto& d) { return d->Id() > id; });
  at = documents_.insert(at, std::make_unique<Document>(id, path));
  current_ = id;
  return **at;
}

void Host::CloseDocument(uint16_t id) {
  std::erase_if(documents_, [id](const auto& document) { return document->Id() == id; });
  // Closing the current document makes the one with the lowest id current, as the list is in id
  // order; 0 when none is left.
  if (current_ == id) current_ = documents_.empty() ? 0 : documents_.front()->Id();
}

Document* Host::FindDocument(uint16_t id) {
  for (auto& document : documents_)
    if (document->Id() == id) return document.get();
  return nullptr;
}

void Host::SetCurrentDocument(uint16_t id) {
  if (FindDocument(id)) current_ = id;
}

void Host::ShowLayer(uint16_t layer, bool shown) {
  if (shown)
    hiddenLayers_.erase(layer);
  else
    hiddenLayers_.insert(layer);
}

// Replays the log with a stack, since an end or cancel event belongs to the innermost open start.
// For start A, start B, end, cancel, kEnd gives B and kCancel gives A. One with no open start is
// passed over.
std::vector<std::u16string> Host::EditsEndedBy(EditEvent::Kind kind) const {
  std::vector<std::u16string> ended;
  std::vector<std::u16string> open;
  for (const EditEvent& event : edits_) {
    if (event.kind == EditEvent::kStart) {
      open.push_back(event.name);
    } else if (!open.empty()) {
      if (event.kind == kind) ended.push_back(open.back());
      open.pop_back();
    }
  }
  return ended;
}

void Host::RecordEdit(EditEvent event) {
  if (event.kind == EditEvent::kStart) {
    if (openEdits_ == 0) {
      editDocuments_.clear();
      editName_ = event.name;
      if (keepUndo_) openUndo_ = UndoStep{event.name, {}};
      for (const auto& document : documents_) {
        // The snapshot is taken before BeginEdit, so it holds the document as it was before the
        // edit.
        if (openUndo_) openUndo_->documents.emplace_back(document->Id(), document->TakeSnapshot());
        document->BeginEdit();
        editDocuments_.push_back(document->Id());
      }
    }
    ++openEdits_;
  } else {
    if (openEdits_ == 1) {
      // Goes by the ids noted at the start: a document closed meanwhile is no longer found and is
      // skipped, and one opened during the edit isn't among them.
      for (uint16_t id : editDocuments_)
        if (Document* document = FindDocument(id)) {
          if (event.kind == EditEvent::kCancel) {
            document->CancelEdit();
            continue;
          }
          for (const std::string& twice : DuplicateDefinitionsOfEdit(*document))
            madeTwice_.push_back("document " + std::to_string(id) + ", edit \"" + rc::ToUtf8(editName_) +
                                 "\": " + twice);
          document->EndEdit();
        }
      editDocuments_.clear();
      // Only an outermost edit that ends is kept as an undo step; a cancelled one drops its
      // snapshots.
      if (openUndo_ && event.kind == EditEvent::kEnd) undo_.push_back(std::move(*openUndo_));
      openUndo_.reset();
    }
    --openEdits_;
  }
  edits_.push_back(std::move(event));
}

// The step leaves the list as it is used, so repeated calls go further back. Documents closed
// since are skipped, and the name is answered even so.
std::optional<std::u16string> Host::Undo() {
  if (undo_.empty()) return std::nullopt;
  UndoStep step = std::move(undo_.back());
  undo_.pop_back();
  for (auto& [id, snapshot] : step.documents)
    if (Document* document = FindDocument(id)) document->Restore(std::move(snapshot));
  return step.name;
}

bool Host::TakeRefusal(std::string_view function) {
  if (refusals_.empty()) return false;
  auto it = refusals_.find(function);
  if (it == refusals_.end() || it->second < 1) return false;
  --it->second;
  return true;
}

std::vector<FxCall> Host::CallsOf(const std::string& function) const {
  std::vector<FxCall> found;
  for (const FxCall& call : calls_)
    if (function == call.name) found.push_back(call);
  return found;
}

void Host::ClearCalls() {
  calls_.clear();
  callCount_ = 0;
  callCounts_.clear();
}

// The pointer leads into the log itself, so it is good only until LogWrites is called, which
// clears the log.
const Host::Written* Host::WrittenByCalls(uint16_t document) const {
  const auto it = written_.find(document);
  return it == written_.end() ? nullptr : &it->second;
}

uint64_t Host::CallCount(const std::string& function) const {
  uint64_t count = 0;
  // The map is keyed by the name's address, so a caller's string can't be looked up directly; the
  // names are compared by their characters instead.
  for (const auto& [name, calls] : callCounts_)
    if (function == name) count += calls;
  return count;
}

void Host::ArmFailure(const std::string& function, uint64_t n) {
  failure_ = Failure{function, n, 0, false};
}

bool Host::FailsNow(const char* function) {
  if (failure_.n == 0 || failure_.failed || failure_.function != function) return false;
  // With n = 3 the first two calls raise seen to 1 and 2 and go through, and the third fails. The
  // failed flag then lets later calls pass until ArmFailure is called again.
  if (++failure_.seen < failure_.n) return false;
  failure_.failed = true;
  return true;
}

void Host::Entered(const char* function, uint32_t version) {
  ++callCount_;
  ++callCounts_[function];
  if (logCalls_) calls_.push_back({function, version});
  if (watcher_) watcher_(function);
  // Record calls are exempt from the version check; their word is still logged above.
  if (version != kKivInterfaceVersion && !IsRecordCall(function)) {
    char text[128];
    std::snprintf(text, sizeof text, "%s called with version word 0x%08X", function, version);
    Violation(text);
  }
}

}  // namespace standin
