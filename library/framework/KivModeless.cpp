#include "library/framework/KivModeless.h"

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/enigma/KivViewRun.h"
#include "library/framework/KivWindowPos.h"
#include "library/layout/KivPartView.h"
#include "library/layout/KivMetricsCache.h"

namespace {

// The module's open windows, newest first.
KivModeless* firstOpenWindow = nullptr;

constexpr uint32_t kDescriptionUnits = 256;
constexpr const char* kGoContext = "KivModeless::OnGo";
constexpr const char* kNotCurrent = "Unable to make the document current.";

// The ids of the open documents; a host that lists a document twice ends the list there.
std::set<uint16_t> OpenDocumentsNow() {
  std::set<uint16_t> documents;
  for (uint16_t document = FX_GetNextEnigmaDocument(0); document > 0;
       document = FX_GetNextEnigmaDocument(document)) {
    if (!documents.insert(document).second) break;
  }
  return documents;
}

}  // namespace

// What one Go keeps while it visits the documents.
struct KivModeless::GoState {
  bool hadSelection = false;
  EREGION stored{};  // the region of the run, from the selection when Go started
  EREGION whole{};   // the whole document that was current then
  uint16_t remembered = 0;
  bool everyDocument = false;
  bool rememberedChanged = false;
  EREGION rememberedRegion{};
};

KivModeless::KivModeless(HWND hostWindow, uint16_t menuIndex, uint16_t nameStringId,
                         const char16_t* dialogName, const char16_t* version, uint16_t ownEdits)
    : Kiv(hostWindow, nameStringId, menuIndex, nullptr, 1),
      KivDialog(this, nameStringId, dialogName, nullptr, version),
      nextOpen_(firstOpenWindow),
      ownEdits_(ownEdits) {
  firstOpenWindow = this;
}

KivModeless::~KivModeless() {
  for (KivModeless** link = &firstOpenWindow; *link; link = &(*link)->nextOpen_) {
    if (*link == this) {
      *link = nextOpen_;
      break;
    }
  }
}

KivModeless* KivModeless::FirstOpenWindow() {
  return firstOpenWindow;
}

KivModeless* KivModeless::FindOpenWindow(uint16_t menuIndex) {
  for (KivModeless* window = firstOpenWindow; window; window = window->nextOpen_)
    if (window->MenuIndex() == menuIndex) return window;
  return nullptr;
}

uint16_t KivModeless::Run(EREGION* selection, EREGION* wholeDocument) {
  cancelled_ = 0;
  if (!Invoke(selection, wholeDocument)) {
    delete this;
    return 0;
  }
  RefreshRegion();
  LoadConfig();
  if (CanRunWithoutDialog() && IsQuickRun()) {
    OnGo(AllOpenDocuments());
    delete this;
    return 0;
  }
  if (savedSettingNumber_ >= 1) SetTitle(savedSettingName_);
  // The window starts from the documents open now, so that its first tick reports only a change made after
  // it opened (and doesn't refill its lists over a choice the user made before that tick).
  openDocuments_ = OpenDocumentsNow();
  if (!PrepareRun(selection, wholeDocument)) delete this;
  return 0;
}

void KivModeless::OnDeleteSavedSetting(uint16_t serial) {
  KivWindowPos::Delete(PositionKey(serial), dialogName_);
}

uint16_t KivModeless::PrepareRun(EREGION*, EREGION*) {
  KivDialog::Run(hostWindow_, 0);
  return 1;
}

uint16_t KivModeless::LoadPosition(uint16_t keyOffset) {
  if (KivDialog::LoadPosition(keyOffset)) return 1;
  // A window of the module that is still open and has a position of its own: this one opens beside it.
  if (!nextOpen_ || nextOpen_->SavedX() == kNoPosition || nextOpen_->SavedY() == kNoPosition) return 0;
  SetSavedPosition(static_cast<int16_t>(nextOpen_->SavedX() + kCascade),
                   static_cast<int16_t>(nextOpen_->SavedY() + kCascade));
  return 1;
}

uint16_t KivModeless::PositionKeyOffset() {
  return savedSettingFlags_;
}

uint16_t KivModeless::OnDestroy(HWND window) {
  KivDialog::OnDestroy(window);
  SaveConfig();
  delete this;
  return 1;
}

void KivModeless::OnTimer(HWND window) {
  // A hook may close the window, which deletes this object: nothing is touched after that.
  const uint32_t command = pendingMenuCommand_;
  pendingMenuCommand_ = 0;
  if (command != 0) {
    if (command >= kFirstSpecialHostCommand && command <= kLastSpecialHostCommand) {
      OnSpecialHostCommand(window, command);
      if (!IsWindow(window)) return;
    }
    OnHostMenuCommand(window, command);
    if (!IsWindow(window)) return;
  }

  std::set<uint16_t> documents = OpenDocumentsNow();
  if (documents != openDocuments_) {
    openDocuments_ = std::move(documents);
    OnOpenDocumentsChanged(window);
    if (!IsWindow(window)) return;
  }

  if (FX_GetCurrentEnigmaDocument() != selection_.DocumentId()) {
    OnCurrentDocumentChanged(window);
    if (!IsWindow(window)) return;
  }

  if (RefreshRegion()) OnSelectionChanged(window);
}

uint16_t KivModeless::OnOtherMessage(HWND, uint32_t message, WPARAM first, LPARAM) {
  if (message == 0 || message != KivModule::MenuEventMessage()) return 0;
  OnMenuEventMessage(static_cast<uint32_t>(first & 0xFFFFFFFF));
  return 1;
}

uint16_t KivModeless::Reinvoke() {
  if (!window_ || !IsWindow(window_)) return 0;
  BringWindowToTop(window_);
  SetFocus(window_);
  return GetFocus() == window_ ? 1 : 0;
}

void KivModeless::OnSelectionChanged(HWND) {}
void KivModeless::OnOpenDocumentsChanged(HWND) {}
void KivModeless::OnCurrentDocumentChanged(HWND) {}
void KivModeless::OnHostMenuCommand(HWND, uint32_t) {}
void KivModeless::OnSpecialHostCommand(HWND, uint32_t) {}
uint16_t KivModeless::CanRunWithoutDialog() {
  return 0;
}
uint16_t KivModeless::ProcessEachPart() {
  return 0;
}
uint16_t KivModeless::IncludeScore() {
  return 0;
}
uint16_t KivModeless::RunInScore() {
  return 0;
}
uint16_t KivModeless::NeedsLayoutUpdate(uint16_t) {
  return 0;
}

uint16_t KivModeless::RefreshRegion() {
  uint64_t unused = 0;
  EREGION selected{};
  EREGION whole{};
  const bool hasSelection = FX_GetCurERegions(&unused, &selected, &whole) != 0;
  KivRegion now;
  now.Assign(hasSelection ? &selected : nullptr);

  bool replace = false;
  if (!selection_.IsSameAs(now)) {
    replace = true;
  } else if (hasSelection) {
    replace = !now.IsSameAs(selection_) || now.PageView() != selection_.PageView();
  } else {
    replace = hasSelection_ != 0;  // the selection went
  }
  if (!replace) return 0;
  hasSelection_ = hasSelection ? 1 : 0;
  selection_ = now;  // a copy takes no cached frames along
  return 1;
}

void KivModeless::OnGo(HWND window, uint8_t* handled, uint16_t closeAfter, uint16_t allDocuments) {
  if (busy_ || cancelled_) return;
  if (FX_GetNextEnigmaDocument(0) == 0) {
    KivException::RaiseAndReport(KivNoOpenDocumentError());
    return;
  }
  busy_ = 1;
  goStopped_ = 0;
  if (window) CopyDialogToConfigData(window);

  GoState go;
  uint64_t unused = 0;
  EREGION selected{};
  go.hadSelection = FX_GetCurERegions(&unused, &selected, &go.whole) != 0;
  SetRegion(go.hadSelection ? &selected : nullptr, &go.whole);
  allOpenDocuments_ = 0;  // the scope questions answer it for this Go
  if (ConfirmScope()) {
    go.stored = region_;
    go.remembered = FX_GetCurrentEnigmaDocument();
    // Every open document when the window asks for it, or when the user agreed to it at a scope question.
    go.everyDocument = allDocuments != 0 || allOpenDocuments_ != 0;
    undoableEdit_ = 0;  // the edits are this operation's
    if (go.everyDocument) SetAllOpenDocuments(0);
    uint16_t document = go.everyDocument ? FX_GetNextEnigmaDocument(0) : go.remembered;
    while (document != 0) {
      if (!GoInDocument(go, document) || !go.everyDocument) break;
      document = FX_GetNextEnigmaDocument(document);
    }
    if (go.everyDocument && FX_GetCurrentEnigmaDocument() != go.remembered)
      FX_SetCurrentEnigmaDocument(go.remembered);
    if (go.rememberedChanged) FX_RedrawMusic(&go.rememberedRegion);
    undoableEdit_ = 1;
    KivMetricsCache::Clear();
  }
  SaveConfig();
  cancelled_ = 0;
  goStopped_ = 0;
  busy_ = 0;
  if (closeAfter && window) {
    if (handled) *handled = 1;
    Close(window);  // the window's destruction deletes this object
  }
}

bool KivModeless::GoInDocument(GoState& go, uint16_t document) {
  // A document the host doesn't make current is not run in (the run would change the one that is).
  if (go.everyDocument && FX_GetCurrentEnigmaDocument() != document && !FX_SetCurrentEnigmaDocument(document)) {
    KivException::Raise(KivAppError(kGoContext, kNotCurrent));
    return !KivException::ReportPending();
  }
  cancelled_ = 0;  // a progress cancelled in another document ended only that document's run
  EREGION region = go.stored;
  EREGION whole = go.whole;
  if (document != go.remembered) {
    whole = GetWholeDocumentERegion();
    if (!go.hadSelection) region = whole;
  }
  region_ = region;
  if (RunInScore()) {
    if (document == go.remembered)
      FX_SetCurrentPartInView(0);
    else if (FX_GetCurrentPartID() != 0)
      FX_SetCurrentPartID(0);
  }
  KivMetricsCache::Clear();
  if (!ownEdits_) {
    char16_t description[kDescriptionUnits] = {};
    FX_StartFinaleEdit_UTF16(SettingsDescription(description, kDescriptionUnits, region, 0));
  }

  bool changed = false;
  bool going = true;
  if (ProcessEachPart() && !RunInScore()) {
    const int16_t partBefore = FX_GetCurrentPartID();
    // The score first (when it is asked for), then every linked part in the host's order; each record the
    // views share is changed once (KivViewRun).
    KivViewRun run;
    KivPartView part(document, -1);
    while (going && !cancelled_ && !goStopped_ && part.MoveToNextPart()) {
      // A part whose record the host holds but didn't give is a refused read, not the end of the parts:
      // the document's run fails rather than leave the parts after it as they were.
      if (!part.IsLoaded()) {
        if (part.IsStored()) {
          KivException::Raise(KivLoadEDataFailed(kGoContext, part.Tag()));
          going = !KivException::ReportPending();
          cancelled_ = 1;
        }
        break;
      }
      if (part.PartId() == 0 && !IncludeScore()) continue;
      if (FX_GetCurrentPartID() != part.PartId()) FX_SetCurrentPartID(part.PartId());
      // The part's own staves, from its first slot to its last.
      KivRegion inPart;
      inPart.Assign(&region);
      inPart.startList = inPart.endList = 0;
      inPart.startSlot = 1;
      inPart.endSlot = inPart.LastSlot();
      region_ = inPart.Record();
      run.BeginView();
      going = RunOnce(go, &whole, &changed);
    }
    if (FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
    if (FX_GetCurrentPartID() != partBefore) FX_SetCurrentPartID(partBefore);
  } else {
    going = RunOnce(go, &whole, &changed);
  }
  if (goStopped_) going = false;

  if (!going || cancelled_) {
    if (!ownEdits_) FX_CancelFinaleEdit();
    changed = false;
  } else {
    if (NeedsLayoutUpdate(document)) FX_UpdateLayout(1, 0);
    if (!ownEdits_) FX_EndFinaleEdit();
  }
  if (document == go.remembered) {
    go.rememberedChanged = changed;
    go.rememberedRegion = region;
  } else if (changed) {
    FX_RedrawMusic(&region);
  }
  return going;
}

bool KivModeless::RunOnce(const GoState& go, EREGION* whole, bool* changed) {
  EREGION selection = region_;
  if (DoPlugIn(go.hadSelection ? &selection : nullptr, whole)) *changed = true;
  if (!KivException::IsPending()) return true;
  return !KivException::ReportPending();
}
