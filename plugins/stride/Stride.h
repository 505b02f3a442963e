// Stride, the plug-in: note spacing applied region by region. Each part (and the score) uses a list of option
// sets kept in the document (StrideRecords.h): a reference duration, reference width and scaling factor for
// a measure range (or a linked measure-number region, or all measures). Go walks the selection measure by
// measure (the document driver's measure-stack walk, with the spacing markers), gathers consecutive measures
// with equal settings into runs and, for each run, writes the settings into the document's music-spacing
// preferences, selects the run and has the host apply its note spacing (StrideSpacing.cpp). The preferences
// the run changed (music spacing, the ledger-line extents, the upstem flag spaces) hold their values again
// at the end of every run.
//
// Expression markers (a text expression described exactly so): "Stride: skip measure" (left out),
// "Stride: use score spacing" (in a part: the score's width and beat chart), "Stride: match score system"
// (in a part: the score's system frozen), "Stride: ignore grace notes", "Stride: ignore clefs".
//
// The window (dialog 21800, StrideWindow.cpp) edits the option sets of the part in view; settings:
// StrideConfig (16 bytes).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivMusicSpacingPrefs.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/framework/KivCheckBox.h"
#include "library/framework/KivEditDecimal.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivEditUnits.h"
#include "library/framework/KivModeless.h"
#include "library/framework/KivPopupList.h"
#include "library/framework/KivPopupMeasNumRegionsList.h"
#include "library/framework/KivPopupPluginMenuItems.h"
#include "library/host/KivMeasureRecords.h"
#include "library/regions/KivRegion.h"
#include "plugins/stride/StrideNoteSpacingList.h"
#include "plugins/stride/StrideRecords.h"
#include "plugins/stride/StrideStrings.h"

#pragma pack(push, 1)
struct StrideConfig {
  uint16_t size = 16;
  uint16_t shiftSelectOpensDialog = 0;
  uint16_t closeOnGo = 0;
  uint16_t ledgerDistance = 12;  // EVPU
  uint16_t upstemFlagSpace = 0;  // EFIX
  uint16_t forceEmptyMeasures = 0;
  uint16_t partsIgnoreClefs = 0;
  uint16_t partsIgnoreGraceNotes = 0;
};
#pragma pack(pop)
static_assert(sizeof(StrideConfig) == 16);

class Stride : public KivModeless {
 public:
  // The duration pop-up: its entries (strings 10 to 26) and the values behind them; the separator "-" is
  // no choice.
  static constexpr int16_t kDurationCount = 17;
  static constexpr uint32_t kDurationSeparator = 0xFFFFFFFF;
  static constexpr uint32_t kDurationValues[kDurationCount] = {
      8192, 4096, 2048, 1024, 512, 256, 128, 64, kDurationSeparator, 12288, 6144, 3072, 1536, 768, 384, 192, 96};

  // The marker bits of the spacing markers (KivTextExpression::MarkerFlags).
  static constexpr uint32_t kSkipMeasure = 0x10;
  static constexpr uint32_t kUseScoreSpacing = 0x100;
  static constexpr uint32_t kMatchScoreSystem = 0x200;
  static constexpr uint32_t kIgnoreGraceNotes = 0x400;
  static constexpr uint32_t kIgnoreClefs = 0x800;
  // The host's command that applies note spacing to the selected music.
  static constexpr uint32_t kApplyNoteSpacingCommand = 12106;

  Stride(HWND hostWindow, uint16_t menuIndex);
  ~Stride() override;

  // The stored settings' Shift-select field (read by a temporary object): whether the plain menu choice
  // spaces at once.
  static uint16_t ShiftSelectOpensDialog();

  // With Shift-select set and no saved setting active, the menu choice is the quick run (and Shift opens
  // the window); otherwise the quick-run flag.
  uint16_t IsQuickRun() override;
  uint16_t CanRunWithoutDialog() override { return 1; }
  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  const char16_t* Name() override;
  // Nothing stored: every field 0; at most 6 bytes stored: the ledger-line distance the document's (12 when
  // its preferences don't load). The size field is 16 in every case.
  void LoadConfig() override;
  void SaveConfig() override;
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;
  uint16_t ProcessMeasStack(uint16_t measure, uint16_t staffSystem) override;
  uint16_t AllOpenDocuments() override { return 0; }

  // The window (StrideWindow.cpp).
  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  void OnTimer(HWND window) override;
  void OnDocumentChanged(HWND window) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  // "-" and "Lists..." don't take the typed values; "+" and "Update Item" take the item's fields, Go and Save
  // Settings... the window's own (the ledger distance and the upstem space).
  uint16_t ActsOnTypedValues(HWND window, uint16_t controlId) override;
  uint16_t TakesField(uint16_t button, uint16_t field) override;

  // The spacing parameters of one run (or of one measure).
  struct Parameters {
    int32_t referenceDuration = 0;
    int32_t referenceWidth = 0;
    int32_t scaling = 0;
    uint16_t keepDocumentLink = 0;
    uint16_t ignoreGraceNotes = 0;
    uint16_t ignoreClefs = 0;
    bool operator==(const Parameters& other) const {
      return std::tie(referenceDuration, referenceWidth, scaling, keepDocumentLink, ignoreGraceNotes,
                      ignoreClefs) == std::tie(other.referenceDuration, other.referenceWidth, other.scaling,
                                               other.keepDocumentLink, other.ignoreGraceNotes, other.ignoreClefs);
    }
  };

  // The engine (StrideSpacing.cpp).
  // The first loaded option set whose range holds the measure gives duration (or, linked to the time
  // signature, the measure's shortest beat), width and scaling; none: the document's, with its link kept.
  Parameters GetSpacingParamsForMeasure(uint16_t measure);
  // The marker bits of the measure's expressions on the staves of the working region.
  uint32_t MeasureMarkerFlags(uint16_t measure, uint16_t staffSystem);
  // A part's measure that takes the score's spacing (nonzero: left out of the runs) or the score's system.
  uint16_t CopyItemsFromScore(uint16_t measure, uint32_t bits, uint16_t staffSystem);
  // One run: the preferences written, the region selected and the host's spacing applied; in a part the
  // score's spacing kept. 1 done, 0 failed (an error pending; nothing spaced).
  uint16_t SpaceRegionWithParameters(const KivRegion& region);
  // Mid-measure clefs of the region's staves, by (measure, staff, index), put back after the host's spacing.
  using ClefStore = std::map<std::tuple<uint16_t, uint16_t, uint16_t>, EDTClefExtra>;
  ClefStore CollectMidMeasureClefs(const KivRegion& region);
  void RestoreMidMeasureClefs(const KivRegion& region, const ClefStore& store);

  const StrideConfig& Config() const { return config_; }
  StrideNoteSpacingList& OptionSetList() { return list_; }

 private:
  // The window's parts (StrideWindow.cpp).
  void CopyDocPrefsToDialog(HWND window, const KivRegion& region);
  void UpdateWindowTitle(HWND window);
  void LoadListForSelection(HWND window, const KivRegion& region);
  void ShowOptionSet(const NoteSpacingOpts& options);
  NoteSpacingOpts GetDialogValues();
  uint16_t ValidateOptionSet(NoteSpacingOpts& options, uint16_t quiet, uint16_t updateControls);
  uint16_t SaveOptionSets(uint16_t quiet);
  // Asks 21807 once when the list has unsaved edits: Yes saves (a failed save is reported and the edits stay
  // marked unsaved), No drops them knowingly.
  void OfferToSave();
  void UpdateControlStates(HWND window);
  void ApplyLinkedRegion();
  void CopyListFrom(HWND window);
  // "Lists...": the lists dialog, then its changes replayed onto the document in one undoable edit.
  void OnLists(HWND window);
  void ClearValueControls();
  uint16_t SelectedItem();
  void StoreControls();

  KivVarStringUtf16 name_;
  StrideConfig config_{};
  KivRegion shown_;
  uint16_t shownListId_ = 0xFFFF;
  uint16_t shownValid_ = 0;
  uint16_t listId_ = 0;
  uint16_t busy_ = 0;
  uint16_t lastRegionChoice_ = 0;

  // The run (StrideSpacing.cpp).
  std::unique_ptr<DocStoreNoteSpacingOptsPtr> optionSets_;
  KivRegion working_;
  Parameters run_;
  KivMusicSpacingPrefs spacing_;
  KivLinesPrefs lines_;
  KivMusicCharsPrefs characters_;

  StrideNoteSpacingList list_;
  // The reference duration and width, kept in 32 bits, above 0; the scaling factor from 1 to 2 (kept x
  // 10000); the measures of the document; the ledger distance and upstem space in 16 bits (EVPU, EFIX).
  KivEditNumber duration_{IDC_STRIDE_DURATION, KivFieldRange::From<int32_t>(1)};
  KivPopupListInt<uint32_t> durations_{IDC_STRIDE_DURATIONS, kDurationCount, IDS_STRIDE_FIRST_DURATION,
                                       kDurationValues, 1, kDurationSeparator};
  KivCheckBox linkTime_{IDC_STRIDE_LINK_TIME};
  KivEditEVPUUnits width_{IDC_STRIDE_WIDTH, KivFieldRange::From<int32_t>(1)};
  KivEditDecimal scaling_{IDC_STRIDE_SCALING, 1.0, 2.0};
  KivEditNumber firstMeasure_{IDC_STRIDE_FIRST_MEASURE, KivFieldRange::Measures()};
  KivEditNumber lastMeasure_{IDC_STRIDE_LAST_MEASURE, KivFieldRange::Measures()};
  KivCheckBox allMeasures_{IDC_STRIDE_ALL_MEASURES};
  KivCheckBox linkRegion_{IDC_STRIDE_LINK_REGION};
  KivPopupMeasNumRegionsList regions_{IDC_STRIDE_REGIONS};
  KivEditEVPUUnits ledger_{IDC_STRIDE_LEDGER, KivFieldRange::Of<uint16_t>()};
  KivEditEFIXUnits upstem_{IDC_STRIDE_UPSTEM, KivFieldRange::Of<uint16_t>()};
  KivCheckBox forceEmpty_{IDC_STRIDE_FORCE_EMPTY};
  KivCheckBox partsClefs_{IDC_STRIDE_PARTS_CLEFS};
  KivCheckBox partsGrace_{IDC_STRIDE_PARTS_GRACE};
  KivCheckBox shiftSelect_{IDC_STRIDE_SHIFT_SELECT};
  KivCheckBox closeOnGo_{IDC_STRIDE_CLOSE_ON_GO};
  KivPopupPluginMenuItems copyFrom_{IDC_STRIDE_COPY_FROM};
};
