// Kiv's document walk: the run over the open documents, each in an undoable edit of its own, and one
// document's walk in its modes: 4 each measure stack, 0 each staff measure, 1 each frame, 2 each entry, 3
// each note (DoProcessDocument and its helpers).
#include <algorithm>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivMassEdit.h"
#include "library/enigma/KivGeneralPrefs.h"
#include "library/enigma/KivViewRun.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/framework/Kiv.h"
#include "library/layout/KivMetricsCache.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivStaffSystem.h"
#include "library/measures/KivGfhold.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMultimeasureRest.h"
#include "library/measures/KivTextExpression.h"
#include "library/notes/KivNotePtr.h"
#include "library/notes/KivTGFPtr.h"

namespace {

// Whether the host's window shows page view.
bool InPageView() {
  FXWindowInfo info{};
  return FX_GetCurrentWindowInfo(&info) && info.pageView != 0;
}

}  // namespace

uint16_t Kiv::ProcessAllOpenDocuments(uint32_t mode, int16_t layerFlag) {
  KivDriverArguments arguments;
  arguments.mode = mode;
  arguments.layerProgress = layerFlag;
  return ProcessAllOpenDocuments(arguments);
}

uint16_t Kiv::ProcessAllOpenDocuments(uint32_t mode, uint16_t progressFlag, int16_t firstMeasure) {
  KivDriverArguments arguments;
  arguments.mode = mode;
  arguments.staffProgress = progressFlag;
  arguments.layerProgress = 0;
  arguments.firstMeasure = firstMeasure;
  return ProcessAllOpenDocuments(arguments);
}

uint16_t Kiv::ProcessAllOpenDocuments() {
  KivDriverArguments arguments;
  arguments.mode = 4;
  arguments.staffProgress = 0;
  arguments.measureProgress = 0;
  arguments.layerProgress = 0;
  arguments.markerMask = 0x0F10;
  return ProcessAllOpenDocuments(arguments);
}

uint16_t Kiv::ProcessAllOpenDocuments(const KivDriverArguments& arguments) {
  const uint16_t remembered = FX_GetCurrentEnigmaDocument();
  const bool everyDocument = undoableEdit_ && allOpenDocuments_;
  // A modeless window's Go opens the edits of its documents itself.
  const bool ownEdits = undoableEdit_ && !modelessObject_;
  uint16_t document = everyDocument ? FX_GetNextEnigmaDocument(0) : remembered;
  uint16_t answer = 0;
  uint16_t continueFlag = 1;
  while (document != 0 && continueFlag) {
    // A document the host doesn't make current is not walked (the walk would change the one that is).
    if (everyDocument && FX_GetCurrentEnigmaDocument() != document && !FX_SetCurrentEnigmaDocument(document)) {
      KivException::RaiseAndReport(KivAppError("Kiv::ProcessAllOpenDocuments", "Unable to make the document current."));
      break;
    }
    EREGION region = noSelection_ && document != remembered ? GetWholeDocumentERegion() : region_;
    KivMetricsCache::Clear();
    if (ownEdits) {
      char16_t description[kSavedSettingNameUnits] = {};
      FX_StartFinaleEdit_UTF16(SettingsDescription(description, kSavedSettingNameUnits, region, 0));
    }
    // The layout is updated once before the run and not after every change; the switch is put back after.
    const bool suspended = SuspendsAutoUpdateLayout() && KivGeneralPrefs().SetAutoUpdateLayout(0) != 0;
    const uint16_t visited = ProcessDocument(&region, arguments.mode, arguments.staffProgress,
                                             arguments.measureProgress, arguments.layerProgress,
                                             arguments.firstMeasure, arguments.markerMask,
                                             arguments.skipMultimeasureRests, &continueFlag);
    // A switch that can't be put back would leave the document changed: the edit is cancelled and the
    // failure reported.
    if (suspended && !KivGeneralPrefs().RestoreAutoUpdateLayout()) {
      KivException::Raise(KivSaveEDataFailed("Kiv::ProcessAllOpenDocuments", KivGeneralPrefs::kTag));
      continueFlag = 0;
    }
    if (document == remembered) answer = visited;
    if (ownEdits) {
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
  const uint16_t lastMeasure = GetWholeDocumentERegion().endMeas;

  KivMassEdit massEdit(region);
  const int16_t layers = massEdit.Layers();
  const int64_t slots = std::max<int64_t>(static_cast<int64_t>(region->endSlot) - region->startSlot + 1, 0);
  massEdit.SetShowProgress(ShowProgress(massEdit.Work() / 600, layers));

  if (!StartProcessDocument()) going = 0;
  // Staves absent from a measure's system are passed over in page view when the run covers every staff.
  const bool pageViewRule = allStaves_ && mode >= 1 && mode <= 3 && InPageView();
  uint16_t system = 1;
  // The walk's document is current throughout; frames are made without asking again.
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  // The staff of each slot of the region's staff list, asked once for the walk rather than in every measure.
  std::vector<uint16_t> staffOfSlot;
  if (mode <= 3)
    for (uint32_t slot = region->startSlot; slot <= region->endSlot; ++slot)
      staffOfSlot.push_back(FX_SlotToInst(static_cast<uint16_t>(slot), region->startList));
  std::vector<uint16_t> layerFrames(static_cast<std::size_t>(std::max<int16_t>(layers, 0)), 0);
  // In a run over several views, what an earlier view's walk had is not handed again.
  KivViewRun* run = KivViewRun::Current();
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
        const uint16_t staff = staffOfSlot[slot - region->startSlot];
        if (mode == 0) {
          const bool handed = run == nullptr || run->FirstVisit(KivViewRun::kStaffMeasure, staff, measureNumber);
          if (handed && !ProcessMeas(static_cast<uint16_t>(slot), staff, measureNumber, system)) {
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
  walkFrame_ = &frame;
  uint16_t modified = 0;
  // In a run over several views, a frame, entry or note an earlier view's walk had is not handed again.
  KivViewRun* run = KivViewRun::Current();
  if (mode == 1) {
    if ((run == nullptr || run->FirstVisit(KivViewRun::kFrame, static_cast<uint32_t>(tgf->staff) << 16 | measure,
                                           static_cast<uint32_t>(layer))) &&
        !ProcessFrame(&region, tgf, &modified, staffSystem))
      continueFlag = 0;
  } else {
    for (int16_t index = 0; continueFlag && index < frame.EntryCount(); ++index) {
      EXENTRY* entry = frame.EntryRecord(index);
      const int32_t position = frame.GlobalTime(entry->elapsed);
      if ((measure == region.startMeas && position < region.startPos) ||
          (measure == region.endMeas && position > region.endPos))
        continue;
      if (mode == 2 && run != nullptr && !run->FirstVisit(KivViewRun::kEntry, entry->entryNumber)) continue;
      if (mode == 2) {
        int16_t resume = -1;
        if (!ProcessEntry(tgf, entry, &modified, &resume, staffSystem))
          continueFlag = 0;
        else if (resume > index)
          index = resume;
        continue;
      }
      const int16_t notes = std::clamp<int16_t>(int16_t{entry->noteCount}, 0, 12);
      for (int16_t note = 0; continueFlag && note < notes; ++note) {
        // A note the view's part voicing hides is handed without counting as had.
        if (run != nullptr && KivNotePtr(frame.EntryAt(index), note).IsShownInPart() &&
            !run->FirstVisit(KivViewRun::kNote, entry->entryNumber, entry->notes[note].noteId))
          continue;
        if (!ProcessNote(tgf, entry, &entry->notes[note], &modified, staffSystem)) continueFlag = 0;
      }
    }
  }
  // A frame is saved when it was changed, and the first frame with entries once in every walk; never after
  // the walk was stopped while it was in hand.
  if (continueFlag && (modified || (!savedOnce && frame.EntryCount() > 0))) {
    if (!FX_SaveTGF(tgf)) {
      KivException::RaiseAndReport(KivSaveEDataFailed("Kiv::ProcessEvery", KivTGFPtr::kSaveFailureTag));
      continueFlag = 0;
      cancelled_ = 1;  // the run failed: whoever opened its edit cancels it
    } else {
      savedOnce = 1;
    }
  }
  walkFrame_ = nullptr;
  frame.FreeInCurrentDocument();
  return 1;
}

void Kiv::CollectMeasureExpressions(uint16_t measure, uint32_t markerMask) {
  measureMarkers_.clear();
  if (markerMask == 0) return;
  const KivMeas record(static_cast<int16_t>(measure));  // one that doesn't load leaves its error pending
  KivScoreExpr assignment(static_cast<int16_t>(measure), 0);
  if (!assignment.MeasHasThisOther(record)) return;
  // Each assignment's record and its definition's are read once; the note an assignment is attached to is
  // not looked for.
  for (int32_t inci = 0; inci <= KivMeasOther::kLastInci; ++inci) {
    assignment.Reset(static_cast<int16_t>(inci));
    if (!assignment.KivMeasOther::Load()) break;
    // A shape expression's number names no text definition.
    if (!assignment.IsVisibleInCurrentView() || assignment.IsShape()) continue;
    KivTextExpression definition(assignment.DefinitionNumber());
    if (!definition.LoadRecordOnly()) continue;
    const uint32_t markers = definition.MarkerFlags(0xFFFFFFFF) & markerMask;
    if (markers != 0) measureMarkers_[static_cast<int16_t>(inci)] = markers;
  }
}
