#include "library/framework/Kiv.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivMassEdit.h"
#include "library/base/KivModule.h"
#include "library/base/KivStringResources.h"
#include "library/base/KivVarLenStruct.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivGeneralPrefs.h"
#include "library/entries/KivRegion.h"
#include "library/entries/KivTGFPtr.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivSavedSettings.h"
#include "library/framework/KivSettingsStore.h"
#include "library/layout/KivMetricsCache.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMultimeasureRest.h"

namespace {

constexpr char kConfigPrefix[] = "VLCF";
constexpr char kAlertPrefix[] = "CKAT";

// The display name in the ANSI code page, a character that it lacks becoming the default character.
KivVarLenStruct<char> AnsiName(const char16_t* name) {
  uint64_t units = 0;
  while (name && name[units]) ++units;
  KivVarLenStruct<char> ansi;
  if (!ansi.SetSize(units * 4 + 1)) return ansi;
  if (units > 0 && WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, KivWide(name), static_cast<int>(units),
                                       ansi.Data(), static_cast<int>(units * 4), nullptr, nullptr) <= 0)
    ansi.Data()[0] = '\0';
  return ansi;
}

// The whole-document region of the current document.
EREGION WholeDocumentRegion() {
  uint64_t unused = 0;
  EREGION selection{};
  EREGION whole{};
  FX_GetCurERegions(&unused, &selection, &whole);
  return whole;
}

// Whether the host's window shows page view.
bool InPageView() {
  FXWindowInfo info{};
  return FX_GetCurrentWindowInfo(&info) && info.pageView != 0;
}

uint32_t Length(const char16_t* text, uint32_t capacity) {
  uint32_t length = 0;
  while (length < capacity && text[length] != 0) ++length;
  return length;
}

// Appends a separator and the host's display text of a measure, when it fits and the measure is there.
void AppendMeasureNumber(char16_t* buffer, uint32_t capacity, char16_t separator, uint16_t measure) {
  constexpr uint16_t kNumberUnits = 24;
  uint32_t length = Length(buffer, capacity);
  if (capacity < 1 || capacity - 1 - length < 3) return;
  KivMeas record(static_cast<int16_t>(measure), false);
  if (!record.Load()) return;
  char16_t number[kNumberUnits] = {};
  MeasureNumberString(static_cast<int16_t>(measure), number, kNumberUnits);
  buffer[length++] = separator;
  for (uint32_t i = 0; number[i] != 0 && length + 1 < capacity; ++i) buffer[length++] = number[i];
  buffer[length] = 0;
}

// Whether at least two documents are open.
bool SeveralDocumentsOpen() {
  const uint16_t first = FX_GetNextEnigmaDocument(0);
  return first != 0 && FX_GetNextEnigmaDocument(first) != 0;
}

}  // namespace

Kiv::Kiv(HWND hostWindow, uint16_t nameStringId, uint16_t menuIndex)
    : hostWindow_(hostWindow),
      menuIndex_(menuIndex),
      nameStringId_(nameStringId),
      commandIndex_(static_cast<int16_t>(menuIndex)) {}

Kiv::~Kiv() {
  KivException::DiscardPending();
}

uint16_t Kiv::IsQuickRun() {
  return quickRun_;
}

uint16_t Kiv::Run(EREGION* selection, EREGION* wholeDocument) {
  cancelled_ = 0;
  if (!Invoke(selection, wholeDocument)) return 0;
  if (!ConfirmScope()) return 0;
  LoadConfig();
  if (!PrepareRun(selection, wholeDocument)) return 0;
  if (!IsQuickRun()) SaveConfig();
  return DoPlugIn(selection, wholeDocument);
}

uint16_t Kiv::NameStringId() {
  return nameStringId_;
}

void Kiv::ResetDontShowAgain() {
  VLFX_DeleteSettings(kAlertPrefix, IDS_KIV_CONFIRM_SAVED_SETTINGS_UNTIL_RESTART, kKivDontShowAgainSection);
  for (uint16_t prompt : {WholeDocumentPromptId(), AllDocumentsPromptId(), SelectionAllDocumentsPromptId()})
    if (prompt) VLFX_DeleteSettings(kAlertPrefix, static_cast<int16_t>(prompt), kKivDontShowAgainSection);
}

void Kiv::DeleteWindowPosition(uint16_t) {}
void Kiv::OnCopyToSavedSetting() {}
void Kiv::LoadConfig() {}
void Kiv::SaveConfig() {}

char16_t* Kiv::SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION& region, uint32_t id) {
  GetString(buffer, capacity, id);
  if (!buffer || capacity == 0) return buffer;
  AppendMeasureNumber(buffer, capacity, u' ', region.startMeas);
  if (region.endMeas != region.startMeas) AppendMeasureNumber(buffer, capacity, u'-', region.endMeas);
  return buffer;
}

char16_t* Kiv::GetString(char16_t* buffer, uint32_t capacity, uint32_t id) {
  if (!buffer || capacity == 0) return buffer;
  if (id != 0) {
    LoadStringUtf16(buffer, static_cast<int32_t>(std::min<uint32_t>(capacity, INT32_MAX)), id);
    return buffer;
  }
  const char16_t* source = savedSettingNumber_ >= 1 ? savedSettingName_ : Name();
  const uint32_t limit = savedSettingNumber_ >= 1 ? kSavedSettingNameUnits : UINT32_MAX;
  uint32_t length = 0;
  while (source && length + 1 < capacity && length < limit && source[length]) {
    buffer[length] = source[length];
    ++length;
  }
  std::fill(buffer + length, buffer + capacity, u'\0');
  return buffer;
}

int16_t Kiv::LastCommandIndex() {
  return 0;
}
uint16_t Kiv::ShowProgress(uint64_t, int16_t) {
  return 1;
}
uint16_t Kiv::KeepEdit() {
  return 1;
}
uint16_t Kiv::SuspendsAutoUpdateLayout() {
  return 0;
}

uint16_t Kiv::ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                              int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                              uint16_t skipMultimeasureRests, uint16_t* continueFlag) {
  return DoProcessDocument(region, mode, staffFlag, measureFlag, layerFlag, firstMeasure, markerMask,
                           skipMultimeasureRests, continueFlag);
}

uint16_t Kiv::StartProcessDocument() {
  return 1;
}
uint16_t Kiv::ProcessMeasStack(uint16_t, uint16_t) {
  return 1;
}
uint16_t Kiv::ProcessMeas(uint16_t, uint16_t, uint16_t, uint16_t) {
  return 1;
}
uint16_t Kiv::ProcessFrame(EREGION*, EXTGF2005a*, uint16_t*, uint16_t) {
  return 1;
}
uint16_t Kiv::ProcessEntry(EXTGF2005a*, EXENTRY*, uint16_t*, int16_t*, uint16_t) {
  return 1;
}
uint16_t Kiv::ProcessNote(EXTGF2005a*, EXENTRY*, void*, uint16_t*, uint16_t) {
  return 1;
}
uint16_t Kiv::PrepareRun(EREGION*, EREGION*) {
  return 1;
}
uint16_t Kiv::DoPlugIn(EREGION*, EREGION*) {
  return 0;
}
uint16_t Kiv::WholeDocumentPromptId() {
  return 0;
}
uint16_t Kiv::AllDocumentsPromptId() {
  return 0;
}
uint16_t Kiv::SelectionAllDocumentsPromptId() {
  return 0;
}

uint16_t Kiv::Invoke(EREGION* selection, EREGION* wholeDocument) {
  if (commandIndex_ > LastCommandIndex()) {
    if (KivSavedSettingsRestartNeeded()) {
      KivVarStringUtf16 text;
      text.AppendResourceString(IDS_KIV_RESTART_FOR_SAVED_SETTINGS);
      FX_AlertMessage_UTF16(hostWindow_, 0, 0, text.Text());
      return 0;
    }
    savedSettingNumber_ = static_cast<int16_t>(commandIndex_ - LastCommandIndex());
    uint16_t command = 0;
    uint16_t quick = 0;
    uint16_t flags = 0;
    if (!GetSavedSettingHeader(NameStringId(), static_cast<uint16_t>(savedSettingNumber_), savedSettingName_,
                               &command, &quick, &flags)) {
      KivException::RaiseAndReport(KivAppError("Kiv::Invoke", "Saved settings for menu item not found."));
      return 0;
    }
    commandIndex_ = static_cast<int16_t>(command);
    quickRun_ = quick;
    savedSettingFlags_ = flags;
  }
  if (GetKeyState(VK_SHIFT) < 0) quickRun_ = quickRun_ ? 0 : 1;
  SetRegion(selection, wholeDocument);
  KivMetricsCache::Clear();
  return 1;
}

void Kiv::SetRegion(EREGION* selection, EREGION* wholeDocument) {
  if (!wholeDocument) return;
  if (!selection) {
    region_ = *wholeDocument;
    wholeMeasureRange_ = allStaves_ = noSelection_ = 1;
    return;
  }
  region_ = *selection;
  if (region_.startList != region_.endList) {
    // A selection over two staff lists is re-expressed in one: the start list when it holds the last staff,
    // else the document's own list.
    const uint16_t lastStaff = FX_SlotToInst(region_.endSlot, region_.endList);
    const uint16_t list = FX_InstToSlot(lastStaff, region_.startList) != 0 ? region_.startList : 0;
    KivRegion region;
    region.Assign(&region_);
    region.ChangeToIUList(list);
    region_ = region.Record();
  }
  wholeMeasureRange_ =
      region_.startMeas == wholeDocument->startMeas && region_.endMeas == wholeDocument->endMeas ? 1 : 0;
  allStaves_ = region_.startSlot == wholeDocument->startSlot && region_.endSlot == wholeDocument->endSlot &&
                       region_.startList == 0 && region_.endList == 0
                   ? 1
                   : 0;
  noSelection_ = 0;
}

uint16_t Kiv::ScopePromptId() {
  if (AllDocumentsPromptId() && SeveralDocumentsOpen()) return AllDocumentsPromptId();
  return WholeDocumentPromptId();
}

uint16_t Kiv::ConfirmScope() {
  if (!noSelection_) {
    const uint16_t prompt = SelectionAllDocumentsPromptId();
    if (prompt && SeveralDocumentsOpen() && ShowDontShowAgainAlert(this, hostWindow_, 4, prompt) == IDYES)
      allOpenDocuments_ = 1;
    return 1;
  }
  allOpenDocuments_ = AllDocumentsPromptId() && SeveralDocumentsOpen() ? 1 : 0;
  const uint16_t prompt = ScopePromptId();
  if (!prompt || !wholeMeasureRange_) return 1;
  if (ShowDontShowAgainAlert(this, hostWindow_, 4, prompt) != IDNO) return 1;
  const uint16_t wholeDocument = WholeDocumentPromptId();
  if (prompt == wholeDocument) return 0;
  allOpenDocuments_ = 0;
  if (!wholeDocument) return 1;
  return ShowDontShowAgainAlert(this, hostWindow_, 4, wholeDocument) == IDNO ? 0 : 1;
}

uint16_t Kiv::ProcessAllOpenDocuments(uint32_t mode, int16_t layerFlag) {
  const uint16_t remembered = FX_GetCurrentEnigmaDocument();
  const bool everyDocument = undoableEdit_ && allOpenDocuments_;
  uint16_t document = everyDocument ? FX_GetNextEnigmaDocument(0) : remembered;
  uint16_t answer = 0;
  uint16_t continueFlag = 1;
  while (document != 0 && continueFlag) {
    if (everyDocument) FX_SetCurrentEnigmaDocument(document);
    EREGION region = noSelection_ && document != remembered ? WholeDocumentRegion() : region_;
    KivMetricsCache::Clear();
    if (undoableEdit_) {
      char16_t description[kSavedSettingNameUnits] = {};
      FX_StartFinaleEdit_UTF16(SettingsDescription(description, kSavedSettingNameUnits, region, 0));
    }
    // The layout is updated once before the run and not after every change; the switch is put back after.
    const bool suspended = SuspendsAutoUpdateLayout() && KivGeneralPrefs().SetAutoUpdateLayout(0) != 0;
    const uint16_t visited = ProcessDocument(&region, mode, 1, 1, layerFlag, -1, 0, 0, &continueFlag);
    // A switch that can't be put back would leave the document changed: the edit is cancelled and the
    // failure reported.
    if (suspended && !KivGeneralPrefs().RestoreAutoUpdateLayout()) {
      KivException::Raise(KivSaveEDataFailed("Kiv::ProcessAllOpenDocuments", KivGeneralPrefs::kTag));
      continueFlag = 0;
    }
    if (document == remembered) answer = visited;
    if (undoableEdit_) {
      if (continueFlag && KeepEdit())
        FX_EndFinaleEdit();
      else
        FX_CancelFinaleEdit();
      if (visited && document != remembered) FX_RedrawMusic(&region);
    }
    document = everyDocument ? FX_GetNextEnigmaDocument(document) : 0;
  }
  if (everyDocument && FX_GetCurrentEnigmaDocument() != remembered) FX_SetCurrentEnigmaDocument(remembered);
  KivMetricsCache::Clear();
  return answer;
}

uint16_t Kiv::StaffSkippedInPageView(uint16_t staff, uint16_t staffSystem) {
  if (!allStaves_ || !InPageView()) return 0;
  return FX_InstToSlot(staff, staffSystem) == 0 ? 1 : 0;
}

uint16_t Kiv::DoProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                                int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                                uint16_t skipMultimeasureRests, uint16_t* continueFlag) {
  uint16_t localContinue = 1;
  uint16_t& going = continueFlag != nullptr ? *continueFlag : localContinue;
  measureMarkers_.clear();
  if (region == nullptr) return 0;
  const uint16_t lastMeasure = WholeDocumentRegion().endMeas;

  KivMassEdit massEdit(region);
  const int16_t layers = FX_GetMaxLayers();
  const int64_t slots = std::max<int64_t>(static_cast<int64_t>(region->endSlot) - region->startSlot + 1, 0);
  const int64_t measures =
      std::max<int64_t>(static_cast<int64_t>(region->endMeas) - region->startMeas + 1, 0);
  const uint64_t work = static_cast<uint64_t>(slots * measures * std::max<int16_t>(layers, 0));
  massEdit.SetWork(work);
  massEdit.SetShowProgress(ShowProgress(work / 600, layers));

  if (!StartProcessDocument()) going = 0;
  // Staves absent from a measure's system are passed over in page view when the run covers every staff.
  const bool pageViewRule = allStaves_ && mode >= 1 && mode <= 3 && InPageView();
  uint16_t system = 1;
  // The walk's document is current throughout; frames are made without asking again.
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  std::vector<uint16_t> layerFrames(static_cast<std::size_t>(std::max<int16_t>(layers, 0)), 0);
  uint16_t framesLoaded = 0;
  uint16_t savedOnce = 0;
  int32_t restFirst = 0;
  int32_t restEnd = 0;
  const auto stepsOf = [](int64_t steps) {
    return static_cast<uint16_t>(std::clamp<int64_t>(steps, 0, UINT16_MAX));
  };
  for (int32_t measure = std::max<int32_t>(firstMeasure, region->startMeas);
       going && measure <= region->endMeas && measure <= lastMeasure; ++measure) {
    const auto measureNumber = static_cast<uint16_t>(measure);
    if (skipMultimeasureRests) {
      if (restFirst < measure && measure < restEnd) continue;
      KivMultimeasureRest rest(static_cast<int16_t>(measure));
      if (rest.Load()) {
        restFirst = measure;
        restEnd = rest.EndMeasure();
      }
    }

    // The system that holds the measure; a layout not made yet is made once and the system looked for again.
    KivStaffSystem found(static_cast<int16_t>(measure), 0, system);
    if (!found.IsLoaded()) {
      const KivException* pending = KivException::Pending();
      if (pending != nullptr && pending->StringId() == IDS_KIV_ERR_LOAD_EDATA) {
        KivException::DiscardPending();
        FX_UpdateLayout(CurrentDocPageCount(), 0);
        found = KivStaffSystem(static_cast<int16_t>(measure), 0, system);
      }
      if (KivException::IsPending()) {
        going = 0;
        break;
      }
    }
    system = found.Number();

    if (markerMask != 0) CollectMeasureExpressions(measureNumber, markerMask);

    if (mode == 4) {
      if (!ProcessMeasStack(measureNumber, system)) {
        going = 0;
      } else if (!massEdit.Progress(stepsOf(static_cast<int64_t>(layers) * slots), 0, measureNumber, -1)) {
        cancelled_ = 1;
        going = 0;
      }
    } else if (mode <= 3) {
      int32_t globalDuration = 0;  // asked with the measure's first frame
      for (uint32_t slot = region->startSlot; going && slot <= region->endSlot; ++slot) {
        const uint16_t staff = FX_SlotToInst(static_cast<uint16_t>(slot), region->startList);
        if (mode == 0) {
          if (!ProcessMeas(static_cast<uint16_t>(slot), staff, measureNumber, system)) {
            going = 0;
          } else if (!massEdit.Progress(stepsOf(layers), 0, measureNumber, -1)) {
            cancelled_ = 1;
            going = 0;
          }
          continue;
        }
        const bool skipped = pageViewRule && FX_InstToSlot(staff, system) == 0;
        // The staff's frame holder tells which layers hold a frame; one that is not there (or walks skip)
        // holds none.
        uint16_t flags = 0;
        const bool held = !skipped &&
                          KivGfhold::ReadFrames(static_cast<int16_t>(staff), static_cast<int16_t>(measure),
                                                layerFrames.data(), layers, &flags) &&
                          !(flags & kGfholdSkip);
        for (int16_t layer = 0; going && layer < layers; ++layer) {
          if (held && layerFrames[static_cast<std::size_t>(layer)] != 0 &&
              FX_GetShowLayer(static_cast<uint16_t>(layer)))
            framesLoaded |= ProcessLayerFrame(*region, mode, static_cast<uint16_t>(slot), measureNumber,
                                              layer, system, going, savedOnce, document, globalDuration);
          if (going && !massEdit.Progress(1, staffFlag ? staff : 0, measureFlag ? measureNumber : 0,
                                          layerFlag ? layer : int16_t{-1})) {
            cancelled_ = 1;
            going = 0;
          }
        }
      }
    }
    currentMeasure_ = measureNumber;
  }
  massEdit.End(going ? 0 : 1);
  return going || framesLoaded ? 1 : 0;
}

uint16_t Kiv::ProcessLayerFrame(EREGION& region, uint32_t mode, uint16_t slot, uint16_t measure,
                                int16_t layer, uint16_t staffSystem, uint16_t& continueFlag,
                                uint16_t& savedOnce, uint16_t document, int32_t& globalDuration) {
  auto* tgf =
      static_cast<EXTGF2005a*>(FX_LoadTGF(region.startList, slot, measure, static_cast<uint16_t>(layer), 1));
  if (!tgf) return 0;
  if (globalDuration == 0) globalDuration = FX_GetMeasureDuration(measure, 0);
  KivTGFPtr frame =
      KivTGFPtr::Loaded(document, tgf, globalDuration, FX_GetMeasureDuration(measure, tgf->staff));
  uint16_t modified = 0;
  if (mode == 1) {
    if (!ProcessFrame(&region, tgf, &modified, staffSystem)) continueFlag = 0;
  } else {
    for (int16_t index = 0; continueFlag && index < frame.EntryCount(); ++index) {
      EXENTRY* entry = frame.EntryRecord(index);
      const int32_t position = frame.GlobalTime(entry->elapsed);
      if ((measure == region.startMeas && position < region.startPos) ||
          (measure == region.endMeas && position > region.endPos))
        continue;
      if (mode == 2) {
        int16_t resume = -1;
        if (!ProcessEntry(tgf, entry, &modified, &resume, staffSystem))
          continueFlag = 0;
        else if (resume > index)
          index = resume;
        continue;
      }
      const int16_t notes = std::clamp<int16_t>(int16_t{entry->noteCount}, 0, 12);
      for (int16_t note = 0; continueFlag && note < notes; ++note)
        if (!ProcessNote(tgf, entry, &entry->notes[note], &modified, staffSystem)) continueFlag = 0;
    }
  }
  // A frame is saved when it was changed, and the first frame with entries once in every walk; never after
  // the walk was stopped while it was in hand.
  if (continueFlag && (modified || (!savedOnce && frame.EntryCount() > 0))) {
    if (!FX_SaveTGF(tgf)) {
      KivException::RaiseAndReport(KivSaveEDataFailed("Kiv::ProcessEvery", KivTGFPtr::kSaveFailureTag));
      continueFlag = 0;
    } else {
      savedOnce = 1;
    }
  }
  frame.FreeInCurrentDocument();
  return 1;
}

void Kiv::CollectMeasureExpressions(uint16_t, uint32_t) {
  // The measure's score expressions whose descriptions carry marker words of the mask fill the map once the
  // expression classes are here; until then no measure has markers.
  measureMarkers_.clear();
}

uint16_t Kiv::RunOnCurrentSelection() {
  uint64_t unused = 0;
  EREGION selection{};
  EREGION whole{};
  const bool selected = FX_GetCurERegions(&unused, &selection, &whole) != 0;
  return Run(selected ? &selection : nullptr, &whole);
}

uint32_t Kiv::ReadStoredSettings(const char16_t* name, void* buffer, uint32_t size) {
  if (savedSettingNumber_ < 1) {
    const KivVarLenStruct<char> section = AnsiName(name);
    if (section.IsEmpty() || section.Data()[0] == '\0') return 0;
    return VLFX_GetSettings(kConfigPrefix, static_cast<int16_t>(NameStringId()), buffer, size,
                            section.Data());
  }
  if (size > static_cast<uint32_t>(INT16_MAX) - kKivSavedSettingHeaderSize) return 0;
  SavedSettingPtr record;
  if (!record.Allocate(static_cast<int32_t>(kKivSavedSettingHeaderSize + size))) return 0;
  KivSavedSettingHeader prepared{};
  prepared.totalLength = static_cast<uint16_t>(kKivSavedSettingHeaderSize + size);
  prepared.headerLength = kKivSavedSettingHeaderSize;
  prepared.hostVersion = KivModule::HostVersion();
  record.SetHeader(prepared);
  const int32_t read = record.GetFromFile(static_cast<int16_t>(NameStringId() + savedSettingNumber_));
  if (read <= kKivSavedSettingHeaderSize) return 0;
  if (buffer) std::memcpy(buffer, record.Data() + kKivSavedSettingHeaderSize, size);
  const KivSavedSettingHeader header = record.Header();
  return std::min<uint32_t>(static_cast<uint32_t>(read) - kKivSavedSettingHeaderSize,
                            static_cast<uint32_t>(header.totalLength - header.headerLength));
}

uint16_t Kiv::WriteStoredSettings(const char16_t* sectionName) {
  const uint32_t size = ConfigSize();
  if (savedSettingNumber_ < 1) {
    const KivVarLenStruct<char> section = AnsiName(sectionName ? sectionName : Name());
    if (section.IsEmpty() || section.Data()[0] == '\0') return 0;
    return VLFX_SaveSettings(kConfigPrefix, static_cast<int16_t>(NameStringId()), ConfigData(), size,
                             section.Data());
  }
  // The payload of the active saved setting is rewritten; its name and switches stay.
  const auto index = static_cast<int16_t>(NameStringId() + savedSettingNumber_);
  SavedSettingPtr record;
  if (size > static_cast<uint32_t>(INT16_MAX) - kKivSavedSettingHeaderSize ||
      !record.Allocate(static_cast<int32_t>(kKivSavedSettingHeaderSize + size)))
    return 0;
  if (!record.GetFromFile(index)) {
    KivException::RaiseAndReport(
        KivAppError("KivSaveSettingsDlg::PutSavedSettings", "Can't find specified saved setting."));
    return 0;
  }
  KivSavedSettingHeader header = record.Header();
  header.totalLength = static_cast<uint16_t>(kKivSavedSettingHeaderSize + size);
  header.headerLength = kKivSavedSettingHeaderSize;
  header.hostVersion = KivModule::HostVersion();
  record.SetHeader(header);
  std::memset(record.Data() + kKivSavedSettingHeaderSize, 0, size);
  if (ConfigData() && size) std::memcpy(record.Data() + kKivSavedSettingHeaderSize, ConfigData(), size);
  if (!record.PutToFile(index)) {
    KivException::Raise(KivConfigWriteError("SavedSettingPtr::PutToFile"));
    return 0;
  }
  return 1;
}
