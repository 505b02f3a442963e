// Tether, the plug-in that edits ties: the ties of the notes of the selection (or of the whole document, of
// every part, or of every open document) that pass the filters of the window's "Ties To Affect:" half
// (layers, staff position, direction, kind and length of tie, dotted notes, ties inside the staff, ties at
// the ends of slurs) get the changes of its "Actions to Take:" half (back to the preferences, offsets per
// placement type, direction, avoiding staff lines, outer placement, height and inset). A second dialog
// treats tie ends at the start of a system (accidentals, vertical offsets, placement) and tie ends inside a
// system. An expression described "Tether: skip ties" keeps the tie starts of its note as they are,
// "Tether: skip tie ends" its tie ends.
//
// Each tie's shape is its alteration record (KivTie) at the note it starts on and, for a tie that ends at the
// start of a measure, at the note it ends on; Tether changes them one note at a time and commits each at
// once. Go runs over the current selection with one undoable edit per document or part, named after the
// selected measures; a saved setting that skips the window, or the item with Shift held, runs at once.
//
// Settings: TetherOptions (146 bytes), written when the window's values were taken over (Go, Close), or, when
// only the system-break dialog was confirmed, its fields alone over the stored record.
#pragma once

#include <cstdint>
#include <map>

#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivCheckBox.h"
#include "library/framework/KivEditDecimal.h"
#include "library/framework/KivEditUnits.h"
#include "library/framework/KivModeless.h"
#include "library/framework/KivPopupList.h"
#include "plugins/tether/TetherOptions.h"
#include "plugins/tether/TetherStrings.h"

class KivNotePtr;
class KivTie;

using TetherPopup = KivPopupListTemplate<long>;

class Tether : public KivModeless {
 public:
  // The marker words of "Tether: skip ties" and "Tether: skip tie ends".
  static constexpr uint32_t kSkipTies = 0x20;
  static constexpr uint32_t kSkipTieEnds = 0x40;

  Tether(HWND hostWindow, uint16_t menuIndex);
  ~Tether() override;

  uint32_t ConfigSize() override { return sizeof options_; }
  void* ConfigData() override { return &options_; }
  const char16_t* Name() override;
  void LoadConfig() override;
  void SaveConfig() override;

  // The notes of every entry of the region, with the run's markers collected measure by measure.
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;
  // Each document's walk starts from what the document's own window and layout say.
  uint16_t ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                           int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                           uint16_t skipMultimeasureRests, uint16_t* continueFlag) override;
  uint16_t ProcessNote(EXTGF2005a* frame, EXENTRY* entry, void* note, uint16_t* modified,
                       uint16_t staffSystem) override;

  uint16_t WholeDocumentPromptId() override { return IDS_TETHER_WHOLE_DOCUMENT; }
  uint16_t CanRunWithoutDialog() override { return 1; }
  uint16_t AllOpenDocuments() override;
  uint16_t ProcessEachPart() override;

  // The window (TetherWindow.cpp).
  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  void OnTimer(HWND window) override;
  void OnDocumentChanged(HWND window) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  // "Reset for All Ties" only sets the filters.
  uint16_t ActsOnTypedValues(HWND window, uint16_t controlId) override;
  // The check boxes that open the two option dialogs.
  KivDialog* CheckBoxDialog(HWND window, uint16_t controlId, uint32_t value) override;
  int16_t CheckBoxDialogValue(HWND window, uint16_t controlId) override;
  void OnControlChanged(HWND window, uint16_t controlId, uint32_t value) override;

  TetherOptions& Options() { return options_; }
  void SetSystemBreaksConfirmed() { systemBreaksConfirmed_ = 1; }

  // The per-note operations (TetherNotes.cpp), on the run's options.
  // The window's actions on one tie record (after the filters); 0 when an error stops the run.
  uint16_t ChangeTieOnNote(KivTie& tie, KivNotePtr& note, uint16_t* changed);
  // Whether the tie passes every filter.
  uint16_t NoteMatchesFilters(KivTie& tie);
  // The outer placement: 1 default, 2 outer, 3 not outer; another choice is an error (0).
  static uint16_t SetTiePlacement(KivTie& tie, uint16_t choice);
  // A tie end (its record given) on the first entry of a system: accidentals, placement and vertical offsets.
  uint16_t ProcessSystemBreakTieEnd(KivTie& tie, KivNotePtr& note, uint16_t* changed);

 private:
  // Whether the host reports a selected region.
  static bool HostHasSelection();
  // The per-note steps.
  uint16_t TieEndInsideSystem(KivTie& tie, KivNotePtr& note, uint16_t* changed);
  // Whether a note passes the notehead filter of the offsets.
  bool PassesNoteheadFilter(const KivNotePtr& note) const;
  // Whether nothing the window asks for would change a tie without a record.
  bool ActionsChangeNothing() const;
  // The first measure of a staff system of the walk, read once a system; 0 (its error pending) when it
  // can't be read.
  uint16_t SystemFirstMeasure(uint16_t system);
  // The marker bits of an entry, and whether it is processed (KivEntryPtr::PassesStaffLayerSetting), read
  // once an entry.
  uint32_t EntryMarkers(const KivEntryPtr& entry);
  bool EntryPasses(const KivEntryPtr& entry);
  // An entry of the walk: its staff, measure, layer and number.
  struct EntryKey {
    uint16_t staff, measure, layer;
    uint32_t number;
    bool operator==(const EntryKey&) const = default;
  };
  static EntryKey KeyOf(const KivEntryPtr& entry);

  // Window parts (TetherWindow.cpp).
  void UpdateControlStates(HWND window);
  void ShowOffsets();
  void StoreOffsetEdits(int type);
  void ResetFilters(HWND window);
  int32_t ReadInset();
  void ShowInset(int16_t inset);

  TetherOptions options_{};
  KivVarStringUtf16 name_;
  int16_t working_[kTetherPlacementTypes][4] = {};
  // The controls' values last seen: placement type, direction, outer placement, height, inset, notehead.
  int32_t seenType_ = 1;
  int32_t seenDirection_ = 1;
  int32_t seenOuter_ = 1;
  int32_t seenHeight_ = 0;
  int32_t seenInset_ = 0;
  int32_t seenNotehead_ = 1;
  uint16_t systemBreaksConfirmed_ = 0;
  uint16_t optionsTakenOver_ = 0;

  // What the walk has read once: the view word, each system's first measure, the markers of the entry at
  // hand.
  uint16_t viewWord_ = 0;
  std::map<uint16_t, uint16_t> systemFirst_;
  EntryKey markedEntry_{};
  bool markedKnown_ = false;
  uint32_t marked_ = 0;
  EntryKey passedEntry_{};
  bool passedKnown_ = false;
  bool passed_ = false;

  KivCheckBox layers_[4] = {KivCheckBox(IDC_TETHER_LAYER1), KivCheckBox(IDC_TETHER_LAYER2),
                            KivCheckBox(IDC_TETHER_LAYER3), KivCheckBox(IDC_TETHER_LAYER4)};
  KivCheckBox insideStaves_{IDC_TETHER_INSIDE_STAVES};
  KivCheckBox dotted_{IDC_TETHER_DOTTED};
  KivCheckBox slurFilter_{IDC_TETHER_SLUR_FILTER};
  TetherPopup staffPosition_{IDC_TETHER_STAFF_POSITION, 3, IDS_TETHER_STAFF_POSITIONS, 0};
  TetherPopup directionFilter_{IDC_TETHER_DIRECTION_FILTER, 3, IDS_TETHER_DIRECTION_FILTERS, 0};
  TetherPopup tieType_{IDC_TETHER_TIE_TYPE, 8, IDS_TETHER_TIE_TYPES, 0};
  KivCheckBox revert_{IDC_TETHER_REVERT};
  KivCheckBox offset_{IDC_TETHER_OFFSET};
  TetherPopup notehead_{IDC_TETHER_NOTEHEAD, 4, IDS_TETHER_NOTEHEADS, 0};
  KivCheckBox resetOffsets_{IDC_TETHER_RESET_OFFSETS};
  TetherPopup placementType_{IDC_TETHER_PLACEMENT_TYPE, 6, IDS_TETHER_PLACEMENT_TYPES, 0};
  // The offsets and the height are kept in 16 bits (EVPU), the inset in 16 bits of 2048ths of the tie's
  // length (shown in percent).
  KivEditEVPUUnits startH_{IDC_TETHER_START_H, KivFieldRange::Of<int16_t>()};
  KivEditEVPUUnits startV_{IDC_TETHER_START_V, KivFieldRange::Of<int16_t>()};
  KivEditEVPUUnits endH_{IDC_TETHER_END_H, KivFieldRange::Of<int16_t>()};
  KivEditEVPUUnits endV_{IDC_TETHER_END_V, KivFieldRange::Of<int16_t>()};
  KivCheckBox avoidLines_{IDC_TETHER_AVOID_LINES, 0, 1};
  KivCheckBox setDirection_{IDC_TETHER_SET_DIRECTION};
  TetherPopup direction_{IDC_TETHER_DIRECTION, 3, IDS_TETHER_DIRECTIONS, 0};
  KivCheckBox setOuter_{IDC_TETHER_SET_OUTER};
  TetherPopup outer_{IDC_TETHER_OUTER, 3, IDS_TETHER_OUTER_PLACEMENTS, 0};
  KivCheckBox setHeight_{IDC_TETHER_SET_HEIGHT};
  KivEditEVPUUnits height_{IDC_TETHER_HEIGHT, KivFieldRange::Of<int16_t>()};
  KivEditDecimal inset_{IDC_TETHER_INSET, INT16_MIN * 100.0 / 2048, INT16_MAX * 100.0 / 2048};
  KivCheckBox revertOthers_{IDC_TETHER_REVERT_OTHERS};
  KivCheckBox systemBreaks_{IDC_TETHER_SYSTEM_BREAKS};
  KivCheckBox allParts_{IDC_TETHER_ALL_PARTS};
  KivCheckBox allDocuments_{IDC_TETHER_ALL_DOCUMENTS};
  KivCheckBox closeOnGo_{IDC_TETHER_CLOSE_ON_GO};
};
