// Warble, the plug-in that turns grace notes into trill-to notes: the grace notes of the configured
// duration that stand before a trilled note (the main note, the first note after them in their voice) are
// moved to the right of it, a fixed space after its right edge, and get a pair of parentheses
// (articulations), no stem (both custom stems without a shape) and, unless told otherwise, plain noteheads;
// the trill-to notes of one main note are then lined up on one edge across the layers. An expression
// described "Warble: skip" on the main note keeps its grace notes as they are. With Reposition Only the
// notes are only moved. With Modify All Grace Notes With This Duration, grace notes without a main note
// (before a rest or at a measure's end) are converted where they stand.
//
// The parentheses are articulation definitions of the document: one the user linked in the window (kept in
// the document's data store per saved setting, record 22100), else the first definition that shows the
// configured character in the configured font, else a new one made so. The window (WarbleWindow.cpp) runs
// the conversion over the current selection as one undoable edit named after the selected measures; its
// Close stores the links.
//
// Settings: WarbleSettings (60 bytes and the font name), saved when a command runs and when the window
// closes.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_set>

#include "library/base/KivVarStringUtf16.h"
#include "library/expressions/KivFont.h"
#include "library/framework/KivCheckBox.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivEditUnicodeChar.h"
#include "library/framework/KivEditUnits.h"
#include "library/framework/KivModeless.h"
#include "library/framework/KivPopupList.h"
#include "library/notes/KivEntryPtr.h"
#include "plugins/warble/WarbleLinkUnlinkButton.h"
#include "plugins/warble/WarbleSettings.h"
#include "plugins/warble/WarbleStrings.h"

class KivArticulationDefinition;
class KivEntryMetrics;

// The plug-in's settings and the modeless window it lives in.
class WarbleBase : public KivModeless {
 public:
  WarbleBase(HWND hostWindow, uint16_t menuIndex);

  uint32_t ConfigSize() override { return static_cast<uint32_t>(settings_.Size()); }
  void* ConfigData() override { return settings_.Data(); }
  const char16_t* Name() override;
  // The stored block (WarbleSettings::TakeStored).
  void LoadConfig() override;
  void SaveConfig() override;
  // The record put back whole, its length with it.
  void PutConfigData(const void* data, uint32_t size) override;

  WarbleSettings& Settings() { return settings_; }
  const WarbleConfig& Config() const { return settings_.Config(); }

 protected:
  WarbleSettings settings_;
  KivVarStringUtf16 name_;
};

class Warble : public WarbleBase {
 public:
  // The record of the linked articulations in the data store: its id and size.
  static constexpr int16_t kLinksRecord = IDS_WARBLE_NAME;
  static constexpr uint32_t kLinksBytes = 12;
  // The durations of the window's pop-up, as strings 10-14 name them.
  static constexpr long kDurations[] = {1024, 512, 256, 128, 64};
  static constexpr int16_t kDurationCount = 5;

  Warble(HWND hostWindow, uint16_t menuIndex);
  ~Warble() override;

  // The settings, then the linked articulations of the current document.
  void LoadConfig() override;
  // The conversion (RunConversion).
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;
  uint16_t ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                           int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                           uint16_t skipMultimeasureRests, uint16_t* continueFlag) override;
  uint16_t ProcessEntry(EXTGF2005a* frame, EXENTRY* entry, uint16_t* modified, int16_t* resumeIndex,
                        uint16_t staffSystem) override;
  uint16_t AllOpenDocuments() override { return 0; }

  // The window (WarbleWindow.cpp).
  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  void OnDocumentChanged(HWND window) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  // "Link..." and "Font..." choose a character or a font; they don't take the typed values.
  uint16_t ActsOnTypedValues(HWND window, uint16_t controlId) override;
  void OnSelectionChanged(HWND window) override;

  // The conversion's steps (WarbleConversion.cpp).
  uint16_t RunConversion();
  // The definition of a parenthesis: the linked one (number given; made manual when the user agrees), or
  // the first that shows the character in the settings' font, or a new one. 1 with the number set.
  // `manual` (when given) tells whether the definition resolved places itself manually.
  uint16_t GetArticulationFor(uint32_t character, uint16_t& number, bool* manual = nullptr);
  // Deletes the entry's parenthesis articulations (none read when the entry's flags say it holds no
  // articulation); 0 when a delete was refused.
  uint16_t RemoveParens(KivEntryPtr& entry);
  // Adds both parentheses around the noteheads' extent xl..xr at height y (the left one's inci given when
  // asked); 0 (an error pending) when one can't be written.
  uint16_t AddNewParens(KivEntryPtr& entry, const KivEntryMetrics& metrics, int32_t xl, int32_t xr, int32_t y,
                        int16_t* leftInci = nullptr);
  // Lines up the trill-to notes of each main note converted (the alignment map), and marks their measures;
  // 0 when a frame can't be saved.
  uint16_t DoAlignment();

  // The linked articulations (Warble.cpp): the record of the active saved setting (else of the ordinary
  // settings) read into the buffer (12 bytes); each number kept only while its definition has manual
  // positioning; with 5 bytes or more its four offsets replace the settings'. Answers the bytes read.
  uint32_t LoadLinkedArticulations(uint8_t* buffer, uint16_t& left, uint16_t& right);
  // 0 unless the definition loads and has manual positioning.
  static void ValidateLinkedArticulation(uint16_t& number);
  // Writes the record of the links (the numbers validated, the settings' offsets); 1 when stored, the numbers
  // then the ones last stored.
  uint16_t StoreLinkedArticulations(uint16_t left, uint16_t right, bool validate = true);
  // The store's key: the active saved setting's serial, 0 for the ordinary settings.
  uint32_t LinksKey() const;

  // Whether a definition places itself manually, and making it so.
  static bool HasManualPositioning(const KivArticulationDefinition& definition);
  static void MakeManual(KivArticulationDefinition& definition);

  uint16_t LeftInUse() const { return left_; }
  uint16_t RightInUse() const { return right_; }

 private:
  // An entry's reference edge and its extents (the metrics' values at their bytes).
  static int32_t ReferenceEdge(const KivEntryMetrics& metrics);
  // The conversion of one grace note (its main note, when attached); 0 stops the run.
  uint16_t ConvertGrace(KivEntryPtr& grace, KivEntryPtr& main, bool attached);
  // The x of the entry's left parenthesis drawn (its scaled place), with found set; else found clear.
  int32_t LeftParenEdge(KivEntryPtr& entry, const KivEntryMetrics& metrics, bool* found);
  // A frame saved in the middle of the walk, with the error the run stops with when it can't be.
  static uint16_t SaveFrame(const KivEntryPtr& entry);

  // Window parts (WarbleWindow.cpp).
  void UpdateControlStates(HWND window);
  // Whether each side not linked has a parenthesis character typed; else the user is told.
  bool ParenthesesTyped(HWND window);
  void OnChooseFont(HWND window);
  uint16_t LinkArticulation(HWND window, WarbleLinkUnlinkButton& button, uint16_t& stored,
                            KivEditUnicodeChar& character);
  void CloseWindow(HWND window);
  void ShowOffsets();
  // The window's font taken from the settings, and looked up in the current document.
  void FontFromSettings();

  uint16_t left_ = 0;
  uint16_t right_ = 0;
  uint16_t storedLeft_ = 0;
  uint16_t storedRight_ = 0;
  uint16_t marker_ = 0;
  // The main notes converted in this run: their staff keys (list, slot), measure and position, with the
  // number of trill-to notes converted before them and the edge those line up on.
  using AlignmentKey = std::tuple<uint16_t, uint16_t, uint16_t, int32_t>;
  struct AlignmentNode {
    uint32_t graces = 0;
    int32_t edge = INT32_MIN;
  };
  std::map<AlignmentKey, AlignmentNode> alignment_;
  // The grace notes converted in this run (entry numbers): only they are lined up.
  std::unordered_set<uint32_t> converted_;
  KivLedgerLines ledgerLines_;

  KivFont font_;
  char16_t fontName_[KivFont::kNameUnits] = {};
  uint16_t lastDocument_ = 0;

  // The settings keep the grace notes' duration (from 1) and the offsets in 16 bits.
  KivEditNumber duration_{IDC_WARBLE_DURATION, KivFieldRange::From<int16_t>(1)};
  KivPopupListInt<long> durations_{IDC_WARBLE_DURATION_POPUP, kDurationCount, IDS_WARBLE_DURATIONS, kDurations, 0, 0};
  KivCheckBox modifyAll_{IDC_WARBLE_MODIFY_ALL};
  WarbleLinkUnlinkButton leftLink_{IDC_WARBLE_LEFT_LINK, IDC_WARBLE_LEFT_LINK_LABEL};
  KivEditUnicodeChar leftCharacter_{IDC_WARBLE_LEFT_CHAR, 1};
  KivEditEVPUUnits leftH_{IDC_WARBLE_LEFT_H, KivFieldRange::Of<int16_t>()};
  KivEditEVPUUnits leftV_{IDC_WARBLE_LEFT_V, KivFieldRange::Of<int16_t>()};
  WarbleLinkUnlinkButton rightLink_{IDC_WARBLE_RIGHT_LINK, IDC_WARBLE_RIGHT_LINK_LABEL};
  KivEditUnicodeChar rightCharacter_{IDC_WARBLE_RIGHT_CHAR, 1};
  KivEditEVPUUnits rightH_{IDC_WARBLE_RIGHT_H, KivFieldRange::Of<int16_t>()};
  KivEditEVPUUnits rightV_{IDC_WARBLE_RIGHT_V, KivFieldRange::Of<int16_t>()};
  KivEditEVPUUnits space_{IDC_WARBLE_SPACE, KivFieldRange::Of<int16_t>()};
  KivEditEVPUUnits stemRight_{IDC_WARBLE_STEM_RIGHT, KivFieldRange::Of<int16_t>()};
  KivCheckBox resetNoteheads_{IDC_WARBLE_RESET_NOTEHEADS, 1};
  KivCheckBox repositionOnly_{IDC_WARBLE_REPOSITION_ONLY};
  KivCheckBox unforce_{IDC_WARBLE_UNFORCE, 1};
  KivCheckBox flagStride_{IDC_WARBLE_FLAG_STRIDE};
};
