// Hiatus: makes multimeasure rests with more control than the host's own command. Five commands in one
// submenu: Settings (the settings dialog, optionally copying the rest settings into the document's
// multimeasure-rest preferences), Create (one rest per run of empty measures of the selection, or of the
// whole document, broken where the measures say so), Force Create (one rest over exactly the selected
// measures, music or not), Delete (the rests and their number expressions of the selection) and Refresh
// (the rests of the selection made again from the settings, keeping their widths). Saved settings run Create,
// or Force Create when they ask for it.
//
// A rest's number is drawn by the host, or, on staves the host would number badly (non-standard staves,
// several staves in a system) and for single-bar rests, by text expressions of the category "Multimeasure
// Rest Numbers" placed on every staff. Every command is one undoable edit; a command that fails leaves the
// document as it was (its edit cancelled).
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/base/KivVarStringUtf16.h"
#include "library/framework/Kiv.h"
#include "library/measures/KivMarkingCategory.h"
#include "library/regions/KivRegion.h"

class KivMultimeasureRest;
class KivStaff;
class KivStaffSystem;

// The settings record ("VLCF" 21700, and the payload of saved settings): 26 little-endian 16-bit words.
#pragma pack(push, 1)
struct HiatusConfig {
  uint16_t size;              // 52
  int16_t measureWidth;       // EVPU
  int16_t numberVertical;     // EVPU, the host's sense (the dialog shows its negation)
  int16_t startNumberAt;      // the smallest count that gets a rest and a number
  int16_t symbolThreshold;    // rests shorter than this are drawn with symbols
  int16_t symbolSpacing;      // EVPU
  int16_t numberHorizontal;   // EVPU
  int16_t shapeStartAdjust;   // EVPU
  int16_t shapeEndAdjust;     // EVPU
  uint16_t flags;             // kMultimeasureRestSymbols, kMultimeasureRestNotStretched
  int16_t spacingThreeSymbols;
  int16_t extraWidthPerSymbol;  // above three symbols
  int16_t clefEndAdjust;        // the shape's end adjustment when a clef change follows
  uint16_t neverSymbolsWithClef;
  int16_t extraWidthForClef;
  int16_t clefWidthSymbolCount;  // the extra width for a clef only above this many symbols
  uint16_t updateDocumentSettings;
  uint16_t forceCreateForSavedSetting;
  uint16_t adjustCenteredRanges;
  uint16_t deleteExisting;
  uint16_t minimumWidthForSingleRests;
  uint16_t ignoreHiddenExpressions;
  uint16_t expressionForSingleBar;
  uint16_t expressionForNonStandardStaves;
  uint16_t expressionForMultistaffSystems;
  uint16_t hideNumber;
};
#pragma pack(pop)
static_assert(sizeof(HiatusConfig) == 52);
static_assert(offsetof(HiatusConfig, flags) == 18);
static_assert(offsetof(HiatusConfig, expressionForSingleBar) == 44);

class Hiatus : public Kiv {
 public:
  enum Action : int16_t { kSettings = 0, kCreate = 1, kForceCreate = 2, kDelete = 3, kRefresh = 4 };
  // A record of the older layout holds the fields up to hide number's predecessors (44 bytes).
  static constexpr uint32_t kOlderConfigSize = 44;
  // The host version from which the rest's "not stretched" flag exists.
  static constexpr uint32_t kStretchVersion = 0x1B200000;
  // The host version from which the host unlinks measure numbers in parts itself.
  static constexpr uint32_t kUnlinkedNumbersVersion = 0x1B300000;
  // The legacy record of the in-document store: the number of the old number expression's definition.
  static constexpr uint32_t kLegacyKey = 1;

  Hiatus(HWND hostWindow, uint16_t menuIndex);
  ~Hiatus() override;

  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  const char16_t* Name() override;
  void LoadConfig() override;
  void SaveConfig() override;
  // "Create Hiatus" and the like: the command's name, a blank, then string `id` (0: the display name).
  char16_t* GetString(char16_t* buffer, uint32_t capacity, uint32_t id) override;
  int16_t LastCommandIndex() override { return kRefresh; }
  uint16_t ShowProgress(uint64_t, int16_t) override { return 0; }
  uint16_t KeepEdit() override { return committed_; }
  // Once per document before Create's walk: the legacy number expression taken into the category, the
  // preferences' automatic update switched off when the user asked, the rests deleted when the settings say.
  uint16_t StartProcessDocument() override;
  // Create's grouping of the measure stacks into runs (HiatusRests.cpp).
  uint16_t ProcessMeasStack(uint16_t measure, uint16_t staffSystem) override;
  uint16_t PrepareRun(EREGION* selection, EREGION* wholeDocument) override;
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;

  HiatusConfig& Config() { return config_; }
  // The command being run: a saved setting's Create or Force Create, else the invoked item.
  int16_t Action() const;

  // The settings copied into the document's multimeasure-rest preferences: 1 when committed.
  uint16_t CommitPrefsToDocument();
  // Finds (or, with `create`, makes) the category of the number expressions and whether its font is a
  // SMuFL font: 1 when the category is there.
  uint16_t EnsureNumberCategory(uint16_t create);
  const KivMarkingCategory& NumberCategory() const { return numberCategory_; }

  // The rest engine (HiatusRests.cpp).
  uint16_t CreateForRegion(KivRegion& region, uint16_t force);
  uint16_t CommitMMRestFromConfig(KivMultimeasureRest& rest, uint16_t force, const KivRegion& region,
                                  uint16_t keepWidth);
  uint16_t InitMMRestFromConfig(KivMultimeasureRest& rest) const;
  uint16_t UseExpression(const KivMultimeasureRest& rest);
  uint16_t AdjCenteredRangesFor(const KivMultimeasureRest& rest) const;
  int32_t CalcExpressionOffset(const KivMultimeasureRest& rest, uint16_t staff) const;
  bool ClefChangeFollows(const KivMultimeasureRest& rest) const;
  uint16_t RefreshRegion(const KivRegion& region);
  uint16_t ClearRegion(const KivRegion& region, uint16_t deleteAll);
  uint16_t RemoveRests(KivRegion& region, uint16_t deleteAll);
  uint16_t DeleteNumberExpressions(const KivRegion& region);
  // Whether the rest is drawn with symbols, and with how many.
  static bool DrawnWithSymbols(const KivMultimeasureRest& rest);
  static int32_t SymbolCount(int32_t count);
  static int32_t ShapeAdjustSum(const KivMultimeasureRest& rest);
  // The vertical offset that centres a number between staff s and staff t at measure m (from the metrics of
  // the last measure of the system up to m that has them; 0 with a load error pending when the host gives
  // none at m).
  static int32_t StaffGapOffset(uint16_t measure, uint16_t s, uint16_t t, const KivStaffSystem& system);

 private:
  uint16_t ForceCreate();
  uint16_t DeleteInRegion(uint16_t deleteAll);
  // Delete and Refresh: the action in an undoable edit of its own.
  uint16_t RunInEdit(int16_t action);
  // Closes an edit the command opened: kept when the action succeeded and no error with a message waits.
  static void CloseEdit(uint16_t succeeded);
  void MigrateLegacyExpression();
  // Leaves a load error of the number category pending (unless one is pending already).
  static void RaiseNoCategory(const char* context);
  // The selection as a region of the current document.
  KivRegion SelectionRegion() const;

  KivVarStringUtf16 name_;
  KivRegion runRegion_;
  KivMarkingCategory numberCategory_;
  uint16_t numberFontIsSMuFL_ = 0;
  uint16_t uncheckAutomaticUpdate_ = 0;
  uint16_t committed_ = 0;
  // The measures whose numbers a Create's clear has just deleted, with nothing written there since: the
  // next rest committed over them alone doesn't look for numbers again (asked once; empty when last > first).
  int32_t numbersClearedFirst_ = 1;
  int32_t numbersClearedLast_ = 0;
  HiatusConfig config_{};
};

// A region that knows its Hiatus: a rest trimmed while rests are removed is made again from the settings.
class HiatusRegion : public KivRegion {
 public:
  HiatusRegion(Hiatus& owner, const KivRegion& region) : KivRegion(region), owner_(owner) {}
  uint16_t CommitMeasureItem(KivMeasOther& item) override;

 private:
  Hiatus& owner_;
};
