// Vellum: gives the pages of a score or part a new physical size while the music keeps its spacing, from a
// modeless window (the dialog of the same id). The music area is either shifted into new margins (with the
// systems and the pages optionally scaled by a percentage) or scaled to the new width; booklet creep may be
// compensated page by page, the page-format options may take the new size. The command runs over the
// current page, all pages, the score and every linked part, every open document, or a range of pages (which
// may be one signature of a booklet); each document is one undoable edit ("Vellum 2-5").
//
// Settings: VellumConfig (66 bytes), saved when a command runs and when the window closes.
#pragma once

#include <cstdint>

#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivOptionPrefs.h"
#include "library/framework/KivEditDecimal.h"
#include "library/framework/KivEditUnits.h"
#include "library/framework/KivModeless.h"
#include "library/framework/KivPopupList.h"
#include "library/layout/KivPage.h"
#include "plugins/vellum/VellumConfig.h"
#include "plugins/vellum/VellumStrings.h"

class Vellum : public KivModeless {
 public:
  static constexpr uint16_t kPresets = 15;
  static constexpr uint16_t kCustom = 16;
  struct Size {
    int32_t width;
    int32_t height;
  };
  // A preset's portrait size in EVPU; 0 x 0 for "*Custom*" and any other number.
  static Size PresetSize(uint16_t preset);
  // The pages first..last to process (last below first: none).
  struct Range {
    int32_t first;
    int32_t last;
  };

  Vellum(HWND hostWindow, uint16_t menuIndex);
  ~Vellum() override;

  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  void ResetDontShowAgain() override;
  const char16_t* Name() override;
  // Nothing stored: the size and margins of the document's first page and every page to process.
  void LoadConfig() override;
  void SaveConfig() override;
  // The plug-in's (or the saved setting's) name and the pages: "Vellum 2-5", "Vellum 7".
  char16_t* SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION& region,
                                uint32_t id) override;
  // The pages of the current view (ProcessPages); 1 when something ran.
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;
  uint16_t AllOpenDocuments() override { return config_.pages == kVellumPagesAllDocuments ? 1 : 0; }
  uint16_t ProcessEachPart() override { return config_.pages == kVellumPagesAllParts ? 1 : 0; }
  uint16_t IncludeScore() override { return 1; }

  // The pages of the settings in a view of `count` pages (CurrentDocPageCount when not given).
  Range PageRange() const { return PageRange(CurrentDocPageCount()); }
  Range PageRange(uint16_t count) const;
  // Every page of the range: 0 when the run stops (the user's answer, an error that asks to stop, or the
  // progress cancelled).
  uint16_t ProcessPages();
  // One page: 0 when the run stops; `factor` the systems' factor of the page (0: none).
  uint16_t ProcessPage(uint16_t page, uint16_t count, double* factor);
  // The booklet creep of page `page` of `count` in EVPU (by the sheet it lies on, counted from the outside),
  // and whether it is a right-hand page of its sheet; 0 when the signature has no pages.
  static int32_t CreepShift(const VellumConfig& config, int32_t page, int32_t count,
                            bool* rightHand = nullptr);

  // Window parts (VellumWindow.cpp).
  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  void OnTimer(HWND window) override;
  void OnDocumentChanged(HWND window) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  int32_t* EditBoxValueHolder(HWND window, uint16_t controlId) override;
  void OnControlChanged(HWND window, uint16_t controlId, uint32_t value) override;
  // A field's box read once, what it found kept: whether the field takes what the box holds, and a
  // percent's exact number (the caller puts the value into the field's holder).
  int32_t ReadEditNumber(HWND window, int16_t controlId) override;
  // A button that acts on the typed values checks only the fields whose last reading the field couldn't
  // take: every change of a box is read as the window tells of it.
  uint16_t TakesField(uint16_t button, uint16_t field) override;

  const VellumConfig& Config() const { return config_; }

 private:
  bool AskToConvert(KivPage& page);
  bool AgreeToSystemPercents(const KivPage& page);
  void UpdateFormat(const KivPage& page, double factor);
  void ApplyCreep(KivPage& page, uint16_t count) const;

  // The window.
  void FillSizes(HWND window, bool keepSelection);
  void SelectMatchingPreset(HWND window);
  void ShowLength(HWND window, uint16_t controlId, int32_t evpu);
  void ShowHolders(HWND window);
  void SetMarginLabel(HWND window);
  void EnableOptions(HWND window);
  void UpdateCaptions(HWND window, bool force);
  int16_t RadioChoice(HWND window, uint16_t first, uint16_t last) const;
  void SetRadio(HWND window, uint16_t first, uint16_t last, int16_t choice);
  bool IsTicked(HWND window, uint16_t controlId) const;
  void PutPageIntoEdits(HWND window, uint16_t page);
  // The number field of an edit's id (none for another id).
  KivEditNumber* Field(uint16_t controlId);
  // The place of a field's bit in takenFields_ (-1: no field).
  static int FieldBit(uint16_t controlId);
  // A field's value as its last reading left it in its holder.
  int32_t FieldValue(uint16_t controlId);
  // A percent's exact number into the settings (rounded and exact) when the field took what its box held.
  void TakePercent(uint16_t controlId, double exact, void* rounded, void* exactField) const;
  // The buttons' states read once after the window set one.
  void ReadButtons(HWND window);

  VellumConfig config_{};
  KivVarStringUtf16 name_;
  KivPageFormatPrefs format_;
  // The run's state (cleared by each Go).
  uint16_t convertAsked_ = 0;
  uint16_t convertAnswer_ = 0;
  uint16_t systemsAgreed_ = 0;
  uint16_t stopped_ = 0;
  int16_t keptScaling_ = 0;
  static constexpr int32_t kNoScaling = INT32_MIN;
  // The page counts the texts of the pages are stored against, taken once in each view's run (the run's
  // writes change no page count).
  KivPageCounts counts_;
  // The record of the page after the one just processed, as reading its systems' end loaded it (its number;
  // -1: none).
  int32_t nextPage_ = -1;
  EDTPageSpec nextPageRecord_{};
  int32_t keptPartsScaling_ = kNoScaling;  // the parts' block's value as the run over the parts found it
  // The window's state.
  int32_t widthValue_ = 0;
  int32_t heightValue_ = 0;
  int32_t innerValue_ = 0;
  int32_t topValue_ = 0;
  int32_t systemsValue_ = 0;
  int32_t pagesValue_ = 0;
  int32_t coverValue_ = 0;
  int32_t creepPagesValue_ = 0;
  int32_t firstValue_ = 0;
  int32_t lastValue_ = 0;
  // The fields' last readings: bit n set when the field took what its box held (the value is in its
  // holder), and the percents' exact numbers. A box is read as the window opens and at each change the
  // window tells of; Go and the window's closing take these.
  uint16_t takenFields_ = 0;
  double systemsExact_ = 0;
  double pagesExact_ = 0;
  // The buttons as the window set them when it opened, or as a copy last read them (the check boxes in the
  // order of the settings' record, then the radio groups' choices: orientation, mode, prefer, scale,
  // pages), known until the window sets one again (SetRadio, or a check box set and OnControlChanged told):
  // the buttons change only as the window sets them. While they are known the window asks none of them.
  static constexpr int kCheckBoxCount = 11;
  static constexpr int kRadioGroupCount = 5;
  struct Buttons {
    uint16_t ticked[kCheckBoxCount];
    int16_t chosen[kRadioGroupCount];
  };
  Buttons buttons_{};
  bool buttonsKnown_ = false;
  int32_t shownPage_ = -1;
  int32_t shownCount_ = -1;
  int16_t hasParts_ = -1;
  int16_t inPart_ = -1;
  char16_t currentCaption_[512] = {};
  char16_t allPagesCaption_[512] = {};
  KivPopupListTemplate<int16_t> sizes_{IDC_VELLUM_SIZES, 0, 0, int16_t{0}};
  // The number fields and what they take: a page's size (EVPU, above 0, within the 16 bits its margins
  // reach), margins (16 bits, EVPU), the systems' and pages' percentages (from 1 to 1000: beyond it the
  // 16-bit distances the scaling multiplies no longer hold the result), the creep offsets (16 bits, EFIX)
  // and the range's pages (16 bits: the run cuts them to the document's pages, 0 from the first).
  KivEditEVPUUnits widthField_{IDC_VELLUM_WIDTH, KivFieldRange::From<int16_t>(1)};
  KivEditEVPUUnits heightField_{IDC_VELLUM_HEIGHT, KivFieldRange::From<int16_t>(1)};
  KivEditEVPUUnits innerField_{IDC_VELLUM_INNER, KivFieldRange::Of<int16_t>()};
  KivEditEVPUUnits topField_{IDC_VELLUM_TOP, KivFieldRange::Of<int16_t>()};
  KivEditDecimal systemsField_{IDC_VELLUM_SYSTEMS_PERCENT, 1, 1000};
  KivEditDecimal pagesField_{IDC_VELLUM_PAGES_PERCENT, 1, 1000};
  KivEditEFIXUnits coverField_{IDC_VELLUM_COVER, KivFieldRange::Of<int16_t>()};
  KivEditEFIXUnits creepPagesField_{IDC_VELLUM_CREEP_PAGES, KivFieldRange::Of<int16_t>()};
  KivEditNumber firstField_{IDC_VELLUM_RANGE_FIRST, KivFieldRange::Of<int16_t>()};
  KivEditNumber lastField_{IDC_VELLUM_RANGE_LAST, KivFieldRange::Of<int16_t>()};
};
