// Kiv: the base class of every plug-in command object. A plug-in's FinaleExtensionInvoke constructs one
// object of its plug-in class for the chosen menu item and calls Kiv::Run, which turns the call into a fixed
// sequence of virtual operations: resolve the menu item (one of the plug-in's own commands or a saved
// setting), take the region, ask the scope questions the user has not switched off, load the configuration,
// let the plug-in show its dialog or check its preconditions, save the configuration, run the command.
// Plug-in classes override only what they need; the defaults answer 0, answer 1 or do nothing.
#pragma once

#include <cstdint>
#include <map>

#include "library/host/KivHostRecords.h"
#include "platform/windows.h"

// The host's frame of entries and entry record (their layouts come with the frame classes).
struct EXTGF2005a;
struct EXENTRY;
class KivTGFPtr;

// What a plug-in hands its document driver (Kiv::ProcessAllOpenDocuments) for each document's walk
// (DoProcessDocument): the walk's mode (0 staff measures, 1 frames, 2 entries, 3 notes, 4 measure stacks),
// whether the host's progress names the staff, the measure and the layer, the first measure (-1: the region's
// own), the marker words gathered into the measure-marker map before each measure (0: none), and whether
// measures inside multimeasure rests are passed over. Each deliverable passes its own fixed values; Warble's,
// for instance, are {2, 1, 1, 1, -1, 0x80, 0}.
struct KivDriverArguments {
  uint32_t mode = 0;
  uint16_t staffProgress = 1;
  uint16_t measureProgress = 1;
  int16_t layerProgress = 1;
  int16_t firstMeasure = -1;
  uint32_t markerMask = 0;
  uint16_t skipMultimeasureRests = 0;
};

class Kiv {
 public:
  static constexpr uint32_t kSavedSettingNameUnits = 256;

  // `owner`: the plug-in object this one works for (none for a command of its own). `modelessObject`: 1 for
  // the object of a modeless window, whose window's Go opens the undoable edits (KivModeless::OnGo); the
  // document walk of any other object gives each document an undoable edit of its own.
  Kiv(HWND hostWindow, uint16_t nameStringId, uint16_t menuIndex, Kiv* owner = nullptr,
      uint16_t modelessObject = 0);
  Kiv(const Kiv&) = delete;
  Kiv& operator=(const Kiv&) = delete;

  // 1. Deletes, without reporting, any error left pending.
  virtual ~Kiv();
  // 2. The quick-run field.
  virtual uint16_t IsQuickRun();
  // 3. The run sequence (Invoke, ConfirmScope, LoadConfig, PrepareRun, SaveConfig unless quick, DoPlugIn).
  virtual uint16_t Run(EREGION* selection, EREGION* wholeDocument);
  // 4. The string-table id of the plug-in's name, also its base id for saved settings.
  virtual uint16_t NameStringId();
  // 5, 6. The plug-in's configuration record.
  virtual uint32_t ConfigSize() = 0;
  virtual void* ConfigData() = 0;
  // 7. Deletes the remembered answers of the questions the plug-in asks (20003 and its scope prompts).
  virtual void ResetDontShowAgain();
  // 8. Called for each saved setting that the Save Settings dialog removed (its serial, which is also the key
  // offset of what is kept for it): a plug-in deletes what it keeps per saved setting (a modeless plug-in its
  // window position); nothing here.
  virtual void OnDeleteSavedSetting(uint16_t serial);
  // 9. Called when the settings are stored as a new saved setting (its serial).
  virtual void OnCopyToSavedSetting(uint16_t serial);
  // 10. The plug-in's display name.
  virtual const char16_t* Name() = 0;
  // 11, 12. Reading and writing the configuration (nothing here; see ReadStoredSettings and
  // WriteStoredSettings).
  virtual void LoadConfig();
  virtual void SaveConfig();
  // 13. The undo text of a run: the name (GetString with id 0) and the region's measure numbers.
  virtual char16_t* SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION& region,
                                        uint32_t id);
  // 14. Id 0: the active saved setting's name, else Name(); another id: that string of the string table. At
  // most capacity - 1 units, terminated.
  virtual char16_t* GetString(char16_t* buffer, uint32_t capacity, uint32_t id);
  // 15. The highest menu index that is one of the plug-in's own commands.
  virtual int16_t LastCommandIndex();
  // 16. 0 hides the host's progress display.
  virtual uint16_t ShowProgress(uint64_t workUnits, int16_t layers);
  // 17. After a document's run: 1 ends its undoable edit, 0 cancels it.
  virtual uint16_t KeepEdit();
  // 18. 1 switches the host's automatic layout update off around each document's run.
  virtual uint16_t SuspendsAutoUpdateLayout();
  // 19. One document's walk (DoProcessDocument).
  virtual uint16_t ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                                   int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                                   uint16_t skipMultimeasureRests, uint16_t* continueFlag);
  // 20. Called once per document before the walk; 0 ends it.
  virtual uint16_t StartProcessDocument();
  // 21-25. The per-item operations of the walk; 0 stops it.
  virtual uint16_t ProcessMeasStack(uint16_t measure, uint16_t staffSystem);
  virtual uint16_t ProcessMeas(uint16_t slot, uint16_t staff, uint16_t measure, uint16_t staffSystem);
  virtual uint16_t ProcessFrame(EREGION* region, EXTGF2005a* frame, uint16_t* modified, uint16_t staffSystem);
  virtual uint16_t ProcessEntry(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified, int16_t* resumeIndex,
                                uint16_t staffSystem);
  virtual uint16_t ProcessNote(EXTGF2005a* frame, EXENTRY* entry, void* note, uint16_t* modified,
                               uint16_t staffSystem);
  // 26. The plug-in's dialog or precondition check; 0 stops the run.
  virtual uint16_t PrepareRun(EREGION* selection, EREGION* wholeDocument);
  // 27. The command itself.
  virtual uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument);
  // 28-30. The string ids of the scope questions (0: no question).
  virtual uint16_t WholeDocumentPromptId();
  virtual uint16_t AllDocumentsPromptId();
  virtual uint16_t SelectionAllDocumentsPromptId();
  // Puts a configuration record taken before (ConfigData, ConfigSize) back: here its bytes over the record, as
  // far as both go; a plug-in whose record changes its length puts it back whole.
  virtual void PutConfigData(const void* data, uint32_t size);

  // The run sequence's steps.
  uint16_t Invoke(EREGION* selection, EREGION* wholeDocument);
  void SetRegion(EREGION* selection, EREGION* wholeDocument);
  uint16_t ScopePromptId();
  uint16_t ConfirmScope();
  // The document driver: the current document, or every open document when the run covers them all,
  // each in an undoable edit of its own named by SettingsDescription (unless a modeless window's Go opens
  // them), with automatic layout update off when SuspendsAutoUpdateLayout asks; answers the current
  // document's walk. The two-argument form walks {mode, 1, 1, layerFlag, -1, 0, 0}.
  uint16_t ProcessAllOpenDocuments(const KivDriverArguments& arguments);
  uint16_t ProcessAllOpenDocuments(uint32_t mode, int16_t layerFlag);
  // The form with a walk mode, whether the progress names the staff, and the first measure:
  // {mode, progressFlag, 1, 0, firstMeasure, 0, 0}.
  uint16_t ProcessAllOpenDocuments(uint32_t mode, uint16_t progressFlag, int16_t firstMeasure);
  // The form without arguments: the measure-stack walk {4, 0, 0, 0, -1, 0x0F10, 0}, without progress names,
  // the marker map refilled before each measure with the spacing markers.
  uint16_t ProcessAllOpenDocuments();
  uint16_t DoProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                             int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                             uint16_t skipMultimeasureRests, uint16_t* continueFlag);
  // Fills the measure-marker map with the measure's text expression assignments, visible in the current view,
  // whose definitions carry marker words (or category bits) of the mask (expression incidence -> the marker
  // bits it shares with the mask). Nothing for mask 0.
  void CollectMeasureExpressions(uint16_t measure, uint32_t markerMask);
  const std::map<int16_t, uint32_t>& MeasureMarkers() const { return measureMarkers_; }
  // Whether the walk passes over a staff's layers in a measure of the system: when the run covers every
  // staff, the window shows page view and the staff has no slot in the system.
  uint16_t StaffSkippedInPageView(uint16_t staff, uint16_t staffSystem);
  // Whether two documents or more are open.
  static bool SeveralDocumentsOpen();
  // Runs on the host's current selection (or the whole document when there is none).
  uint16_t RunOnCurrentSelection();

  // The stored configuration: the plug-in's "VLCF" record in the section named by its display name (in the
  // ANSI code page), or the payload of the active saved setting. ReadStoredSettings reads at most `size`
  // bytes into the buffer and answers the number of bytes stored (0: nothing). WriteStoredSettings writes
  // ConfigData/ConfigSize (into the section of that name; none: the display name) and answers 1 when
  // written; a name that is empty in the ANSI code page writes nothing.
  uint32_t ReadStoredSettings(const char16_t* name, void* buffer, uint32_t size);
  uint16_t WriteStoredSettings(const char16_t* sectionName = nullptr);

  // The modal counter: raised while a modal dialog of this object is open.
  uint16_t ModalCounter() const { return modalCounter_; }
  void EnterModal() { ++modalCounter_; }
  void LeaveModal() {
    if (modalCounter_ > 0) --modalCounter_;
  }

  HWND HostWindow() const { return hostWindow_; }
  Kiv* OwnerPlugIn() const { return ownerPlugIn_; }
  uint16_t IsModelessObject() const { return modelessObject_; }
  uint16_t MenuIndex() const { return menuIndex_; }
  int16_t CommandIndex() const { return commandIndex_; }
  int16_t SavedSettingNumber() const { return savedSettingNumber_; }
  uint16_t SavedSettingFlags() const { return savedSettingFlags_; }
  const char16_t* SavedSettingName() const { return savedSettingName_; }
  // Makes saved setting n (its serial and name) the active one, as the Save Settings dialog chose it.
  void SetActiveSavedSetting(int16_t n, uint16_t serial, const char16_t* name);
  // The number the active saved setting is stored under now, found by its serial (the Save Settings dialog
  // of another window of the plug-in may have renumbered the list since this one took it) and kept; a
  // setting without a serial keeps its number. 0 when none is active or it is stored no more.
  int16_t FindActiveSavedSetting();
  uint16_t Cancelled() const { return cancelled_; }
  void SetCancelled(uint16_t cancelled) { cancelled_ = cancelled; }
  uint16_t WholeMeasureRange() const { return wholeMeasureRange_; }
  uint16_t AllStaves() const { return allStaves_; }
  uint16_t NoSelection() const { return noSelection_; }
  uint16_t AllOpenDocuments() const { return allOpenDocuments_; }
  void SetAllOpenDocuments(uint16_t all) { allOpenDocuments_ = all; }
  const EREGION& Region() const { return region_; }
  uint16_t UndoableEdit() const { return undoableEdit_; }
  void SetUndoableEdit(uint16_t undoable) { undoableEdit_ = undoable; }
  uint16_t CurrentMeasure() const { return currentMeasure_; }
  // The frame object of the frame the walk hands to ProcessFrame, ProcessEntry and ProcessNote, with its
  // document and durations (its entries as entry pointers without asking the host: EntryAt); none outside.
  const KivTGFPtr* WalkFrame() const { return walkFrame_; }

 protected:
  HWND hostWindow_;
  int16_t savedSettingNumber_ = 0;
  uint16_t savedSettingFlags_ = 0;
  char16_t savedSettingName_[kSavedSettingNameUnits] = {};
  uint16_t menuIndex_;
  uint16_t modalCounter_ = 0;
  uint16_t cancelled_ = 0;
  uint16_t nameStringId_;
  uint16_t quickRun_ = 0;
  int16_t commandIndex_;
  uint16_t wholeMeasureRange_ = 0;
  uint16_t allStaves_ = 0;
  uint16_t noSelection_ = 0;
  uint16_t allOpenDocuments_ = 0;
  EREGION region_{};
  uint16_t undoableEdit_ = 1;
  std::map<int16_t, uint32_t> measureMarkers_;
  uint16_t currentMeasure_ = 0;
  const KivTGFPtr* walkFrame_ = nullptr;
  Kiv* ownerPlugIn_;
  uint16_t modelessObject_;

 private:
  // One layer of one staff measure in modes 1 to 3: loads its frame and hands it, its entries or their notes
  // to the per-item operations, then saves it when it changed (and the first frame with entries of the
  // walk, once: savedOnce). The walk's document is current; the measure's duration is asked with its first
  // frame. Answers 1 when a frame was loaded.
  uint16_t ProcessLayerFrame(EREGION& region, uint32_t mode, uint16_t slot, uint16_t measure, int16_t layer,
                             uint16_t staffSystem, uint16_t& continueFlag, uint16_t& savedOnce,
                             uint16_t document, int32_t& globalDuration);
};
