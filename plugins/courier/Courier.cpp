#include "plugins/courier/Courier.h"

#include <algorithm>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivStaffView.h"
#include "library/framework/KivPlugInMenu.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivPageText.h"
#include "library/layout/KivPartView.h"

namespace {

// The window's dialog name: the section of its positions.
constexpr char16_t kDialogName[] = u"Courier";
constexpr uint32_t kUndoUnits = 1024;
constexpr const char* kRunContext = "Courier::DoPlugIn";
constexpr const char* kNotCurrent = "Unable to make the view current.";

// Makes the view current: false, with an error pending, when the host didn't (the titles would be another
// view's).
bool MakeViewCurrent(const KivPartView& view) {
  view.MakeCurrent();
  if (KivStaffView().IsSameView(view)) return true;
  KivException::Raise(KivAppError(kRunContext, kNotCurrent));
  return false;
}

}  // namespace

Courier::Choices& Courier::Chosen() {
  static Choices choices;
  return choices;
}

Courier::Courier(HWND hostWindow, uint16_t menuIndex)
    : KivModeless(hostWindow, menuIndex, IDS_COURIER_NAME, kDialogName, KivPlugInMenu::kVersionText, 1),
      name_(IDS_COURIER_NAME) {}

Courier::~Courier() = default;

const char16_t* Courier::Name() {
  const char16_t* text = name_.Text();
  return text ? text : u"";
}

void Courier::LoadConfig() {
  if (ReadStoredSettings(Name(), &config_, sizeof config_) == 0) config_ = CourierConfig{};
  config_.size = sizeof config_;
  if (config_.startPage < 1) config_.startPage = 1;
  if (config_.pageChoice > 2) config_.pageChoice = 0;
}

void Courier::SaveConfig() {
  WriteStoredSettings();
}

uint16_t Courier::AllOpenDocuments() {
  return config_.pasteToAll && SeveralDocumentsOpen() ? 1 : 0;
}

KivVarStringUtf16 Courier::SourceDescription() const {
  KivVarStringUtf16 text;
  const Choices& chosen = Chosen();
  if (chosen.fromDocument <= 0) return text;
  char16_t file[kKivDocumentNameUnits] = {};
  GetDocumentFileName(static_cast<uint16_t>(chosen.fromDocument), file);
  text.Set(file);
  const KivVarStringUtf16 part = KivPartView(static_cast<uint16_t>(chosen.fromDocument), chosen.fromPart).GetName();
  if (part.Length() > 0) {
    text.Append(u" - ");
    text.Append(part.Text());
  }
  return text;
}

char16_t* Courier::SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION&, uint32_t) {
  if (!buffer || capacity == 0) return buffer;
  KivVarStringUtf16 text(mode_ == kClear ? IDS_COURIER_CLEAR_UNDO : IDS_COURIER_PASTE_UNDO);
  if (mode_ == kPaste && text.Length() + 3 < capacity) {
    const KivRememberedView remembered;  // the FROM view is current while it is described
    text.Append(u" ");
    text.Append(SourceDescription().Text());
  }
  const char16_t* units = text.Text();
  uint32_t n = 0;
  for (; n + 1 < capacity && units[n]; ++n) buffer[n] = units[n];
  buffer[n] = 0;
  return buffer;
}

uint16_t Courier::TransferFlags() const {
  uint16_t flags = 0;
  if (mode_ == kClear) flags |= KivPageText::kTransferClear;
  if (config_.ignoreHidden) flags |= KivPageText::kTransferSkipHidden;
  if (config_.rangeTitles) flags |= KivPageText::kTransferRangeTitles;
  if (config_.pageTitles) flags |= KivPageText::kTransferPageTitles;
  return flags;
}

uint16_t Courier::DoPlugIn(EREGION*, EREGION*) {
  const uint16_t flags = TransferFlags();
  const bool everyDocument = AllOpenDocuments() != 0;
  const Choices& chosen = Chosen();
  const KivRememberedView remembered;
  uint16_t document = everyDocument ? FX_GetNextEnigmaDocument(0)
                                    : static_cast<uint16_t>(mode_ == kClear ? chosen.fromDocument : chosen.toDocument);
  for (; document != 0; document = everyDocument ? FX_GetNextEnigmaDocument(document) : 0) {
    // Pasting into every open document: every one but the one the titles come from.
    if (mode_ == kPaste && everyDocument && document == static_cast<uint16_t>(chosen.fromDocument)) continue;
    if (!RunInDocument(document, flags, everyDocument)) break;
    if (document != remembered.DocumentId()) FX_RedrawMusic(nullptr);
  }
  remembered.Restore();
  redrawNeeded_ = 1;
  return 0;
}

bool Courier::RunInDocument(uint16_t document, uint16_t flags, bool everyDocument) {
  const Choices& chosen = Chosen();
  // A document the host doesn't make current gets nothing (the titles would go into the one that is).
  if (FX_GetCurrentEnigmaDocument() != document && !FX_SetCurrentEnigmaDocument(document)) {
    KivException::Raise(KivAppError(kRunContext, kNotCurrent));
    return false;
  }
  char16_t undo[kUndoUnits] = {};
  SettingsDescription(undo, kUndoUnits, Region(), 0);
  FX_StartFinaleEdit_UTF16(undo);
  const KivPartView source(static_cast<uint16_t>(chosen.fromDocument), chosen.fromPart);
  // A FROM document the host doesn't make current (no more open) would give the current document's titles.
  bool ok = source.DocumentId() == static_cast<uint16_t>(chosen.fromDocument);
  if (!ok) {
    KivException::Raise(KivAppError(kRunContext, kNotCurrent));
  } else if (mode_ == kClear) {
    const KivPartView view = document == static_cast<uint16_t>(chosen.fromDocument) ? source : KivPartView(document, 0);
    ok = MakeViewCurrent(view) &&
         KivPageText::TransferPageText(view, config_.firstPage, config_.lastPage, config_.startPage, flags) != 0;
  } else {
    // The targets: the score of every other document, or the TO part, or every part (after the score).
    std::vector<int16_t> targets;
    if (everyDocument || chosen.toPart >= 0) {
      targets.push_back(everyDocument ? int16_t{0} : chosen.toPart);
    } else {
      KivPartView walk(document, -1);
      while (walk.MoveToNextPart())
        if (walk.PartId() != 0 || chosen.toPart == kKivAllPartsAndScore) targets.push_back(walk.PartId());
    }
    // The pages a copy takes: the range's, through the source's last page when the range has no end (the
    // count read twice: a refused read looks like fewer pages).
    int32_t last = config_.lastPage;
    if (config_.replicate && last < config_.firstPage) {
      last = source.PageCount();
      if (source.PageCount() != last) {
        KivException::Raise(KivLoadEDataFailed(kRunContext, KivPage().Tag()));
        ok = false;
      }
    }
    const int32_t span = std::max<int32_t>(last - config_.firstPage + 1, 1);
    const int32_t runs = config_.replicate ? config_.times : 1;
    for (const int16_t part : targets) {
      if (!ok || !MakeViewCurrent(KivPartView(document, part))) break;
      for (int32_t i = 0; ok && i < runs; ++i) {
        const int32_t start = config_.startPage + i * span;
        if (start > INT16_MAX) break;
        ok = KivPageText::TransferPageText(source, config_.firstPage, config_.lastPage, static_cast<int16_t>(start),
                                           flags) != 0;
      }
      if (!ok) break;
    }
  }
  if (FX_GetCurrentEnigmaDocument() != document) FX_SetCurrentEnigmaDocument(document);
  if (!ok || KivException::IsPending())
    FX_CancelFinaleEdit();
  else
    FX_EndFinaleEdit();
  return ok && !KivException::IsPending();
}
