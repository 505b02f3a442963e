// Ferry, the plug-in that copies music by elapsed time: the user sets a source region (Set Source, or the
// selection the menu item was chosen with), selects a target and presses Paste; the kinds of entry details
// and measure-attached items that the window's check boxes select are copied from each source entry onto the
// target entry that lies as long after the target's start as the source entry lies after the source's, over
// barlines, the source's staves reused in turn over the target's and its time span repeated until the target
// is full. Clear and Relink work on the selection with the same kinds. Each is one undoable edit.
//
// The window stays open (KivModeless); the source, its snapshot text (to tell whether its music changed
// since it was set) and the settings live as long as the window. Settings: FerryConfig (112 bytes), written
// when the window closes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "library/base/KivVarStringUtf16.h"
#include "library/copy/KivEntryDetailsCopy.h"
#include "library/framework/KivModeless.h"
#include "library/framework/KivPopupList.h"
#include "library/regions/KivRegion.h"
#include "plugins/ferry/FerryConfig.h"
#include "plugins/ferry/FerryStrings.h"

class KivEnigmaCache;
class KivMeas;

class Ferry : public KivModeless {
 public:
  // What ClearOrRelinkTarget does.
  enum ProcessTargetWithoutSourceCommand : uint16_t { kClear = 0, kRelink = 1 };
  static constexpr uint32_t kSnapshotUnits = 512;
  static constexpr uint32_t kDescriptionUnits = 1024;
  // The host command that brings lyrics up to date after a paste of lyric assignments.
  static constexpr uint32_t kUpdateLyricsCommand = 35407;

  Ferry(HWND hostWindow, uint16_t menuIndex);
  ~Ferry() override;

  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  void ResetDontShowAgain() override;
  const char16_t* Name() override;
  void LoadConfig() override;
  void SaveConfig() override;
  int16_t LastCommandIndex() override { return 0; }
  uint16_t PrepareRun(EREGION* selection, EREGION* wholeDocument) override;
  uint16_t Reinvoke() override;
  uint16_t CanRunWithoutDialog() override { return 0; }
  uint16_t AllOpenDocuments() override { return 0; }

  // The window (FerryWindow.cpp).
  void OnPreInitializeWindow(HWND window) override;
  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  void OnTimer(HWND window) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  int16_t CheckBoxDialogValue(HWND window, uint16_t controlId) override;
  KivDialog* CheckBoxDialog(HWND window, uint16_t controlId, uint32_t value) override;

  // The kind masks of the copy engine that the settings select. EntryDetailMask: pass -1 every kind, pass 0
  // the first pass of a paste (durations and tuplets when either is selected), pass 1 the second (the
  // others). MeasureItemMask: below 1 every kind, 1 only the beat charts.
  uint64_t EntryDetailMask(int16_t pass) const;
  uint32_t MeasureItemMask(int16_t pass) const;

  // The source (FerryWindow.cpp). SetSource takes the host's selection (or clears the source, or tells the
  // user to select one); SetSourceRegion the region of a host record (none: clears it).
  void SetSource(HWND window);
  void SetSourceRegion(const EREGION* record);
  void ClearSource();
  void RefreshSourceText(HWND window);
  void UpdateControls(HWND window);
  void ApplyCollapse(HWND window);
  void SetAllCheckBoxes(HWND window, uint16_t value);

  // The paste (FerryPaste.cpp): 1 when it ran (or had nothing to do).
  uint16_t Paste(HWND window);
  uint16_t ValidateSource(HWND window);
  uint16_t MoveEntry(uint16_t create);
  uint16_t MoveMeas(KivRegion& source, int32_t total, KivRegion& target, int32_t offset, uint16_t create,
                    KivEnigmaCache& cache);

  // Clear and relink (FerryClear.cpp).
  uint16_t ClearOrRelinkTarget(ProcessTargetWithoutSourceCommand command, uint16_t ownEdit);
  uint16_t ProcessTargetEntry(ProcessTargetWithoutSourceCommand command, KivEntryPtr& entry,
                              uint16_t* rebeamNeeded);
  uint16_t ClearMeas(ProcessTargetWithoutSourceCommand command, KivRegion& region);
  // Before a clear of the ties of an entry inside the target: a tie whose other end lies outside the target
  // loses that end too (a tie is the two notes' bits: the one left would start or end a tie that isn't
  // there). A partner in the entry's frame is changed in it (changed set), one in another frame is saved at
  // once; 0 with an error pending when that save is refused.
  uint16_t CutTiesLeavingTarget(KivEntryPtr& entry, uint64_t kinds, uint16_t* changed);
  // The clear of the kinds that change the time an entry takes (its tuplets): a tuplet whose notes, without
  // it, would run past their measure's end stays as it was (the clear leaves the rhythm it can't make fit).
  // 0 with an error pending when a tuplet can't be read whole or put back.
  uint16_t ClearTimeKinds(KivEntryPtr& entry, uint64_t kinds, uint16_t* rebeamNeeded, uint16_t* changed);

  FerryConfig& Config() { return config_; }
  const KivRegion& SourceRegion() const { return source_; }
  uint16_t SourceSet() const { return sourceSet_; }
  const char16_t* Snapshot() const { return snapshot_; }
  HWND WindowHandle() const { return Window(); }

 private:
  // The window's check boxes and the configuration fields behind them.
  struct Box {
    uint16_t control;
    uint16_t FerryConfig::*field;
  };
  static const Box kWindowBoxes[];
  // Whether any of the stem, beam and note-size options (or of the notehead options) is on.
  bool AnyStemBeamOption() const;
  bool AnyNoteheadOption() const;
  // Shows the pending error (when there is one), deletes it; answers whether one was shown.
  static bool ShowPendingError();
  // The view current when a command started, made current again.
  static void MakeViewCurrent(uint16_t document, int16_t part);
  // The kinds of entry details that change the time an entry takes (note values, tuplets).
  static constexpr uint64_t kTimeKinds =
      kEntryDetailTuplets | kEntryDetailSingleNoteValues | kEntryDetailNoteValues;
  // Music never runs past its measure's end: whether the frame's entries, as a paste changed them in memory,
  // still end within their measure or no later than they did before (`filledBefore`, FX_GetTGFDuration);
  // else the user is told (20509) and the paste fails.
  bool FitsMeasure(const KivTGFPtr& frame, int32_t filledBefore) const;
  // The host shows exactly one layer: which (else -1).
  static int16_t SingleShownLayer();
  // The target of a command: the host's selection in the current document and part; false without one.
  static bool TargetFromSelection(KivRegion& target);
  // The per-source-measure step of the paste: measure items, then the entries of one layer.
  struct PasteStep;
  struct LandedFrame;
  // The source's slot that a target slot takes (the source's staves reused in turn).
  uint16_t SourceSlot(const KivRegion& target, uint16_t targetSlot) const;
  // Whether the second pass may run inside the first, each step landing its kinds right after the first
  // pass's on the frames the step loaded, and write what two passes write: it holds no beat charts and only
  // details an entry keeps to itself (nothing a rebeam changes, nothing written in another frame), and no
  // source frame that a step reads is written by a later step (the source is read from its cache, shares no
  // staff or no measure with the target, or each target staff takes its own staff of a source that starts
  // no later than the target).
  bool FoldsSecondPass(const KivRegion& target, bool sourceCached) const;
  // The entries of the step's source frame onto the target with the kinds given (one pass's); the target
  // frames the step loaded are kept in `landed` for the step's next walk.
  uint16_t PasteEntries(PasteStep& step);
  uint16_t LandEntries(PasteStep& step, uint64_t kinds, std::vector<LandedFrame>& landed);
  // The source frame under the source cursor in a layer: loaded once and kept while the paste runs in the
  // source's own view (another view's source is read from its cache), until the paste may have written it.
  KivTGFPtr SourceFrame(int16_t layer);
  // The kept source frames of a measure and those after it are dropped: the paste is about to write there.
  void ForgetSourceFrames(uint16_t fromMeasure);
  // After the walk (FerryTies.cpp): a tie bit the paste left on a note of the entries it pasted ties onto
  // (tiedLandings_) that makes no tie with the note after or before it in the voice is taken off. 0 with an
  // error pending when a record can't be deleted or a frame saved.
  uint16_t MendPastedTies();

  FerryConfig config_{};
  KivPopupListInt<long> styleScope_{IDC_FERRY_STYLE_SCOPE, 2, IDS_FERRY_STYLE_SCOPES, 0};
  KivRegion source_;
  // As long as the text it is compared with (ValidateSource): a shorter one would differ on every check.
  char16_t snapshot_[kDescriptionUnits] = {};
  uint16_t sourceSet_ = 0;
  uint16_t collapsed_ = 0;
  int32_t collapsedHeight_ = 0;
  int32_t expandedHeight_ = 0;
  KivVarStringUtf16 name_;
  uint16_t pass_ = 0;
  // The source frames kept during a paste (SourceFrame), by slot, measure and layer.
  std::map<std::tuple<uint16_t, uint16_t, int16_t>, std::unique_ptr<KivTGFPtr>> sourceFrames_;
  // The target entries a paste changed with the tie kinds, by staff, measure, layer and entry number.
  std::set<std::tuple<uint16_t, uint16_t, uint16_t, uint32_t>> tiedLandings_;
  // Set while a paste leaves the chords out (a source in another document or part).
  uint16_t chordsLeftOut_ = 0;
};
