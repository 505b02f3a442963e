// Courier: copies the page titles of one document or linked part (the FROM view) into another (the TO view,
// every part of a document, or the score of every other open document), or clears them, from a modeless
// window (the dialog of the same id). The titles are those on multiple pages (a range of pages), those on
// single pages (of all pages, one page or a range of them), or both, and hidden titles may be passed over;
// single-page titles land from a start page on, and may be replicated several times, one run of the
// chosen pages after the other. The work is KivPageText::TransferPageText's; each document is one undoable
// edit ("Paste Titles from Score.musx - Flute", "Clear Page Titles"), cancelled when a title can't be
// written.
//
// Settings: CourierConfig (36 bytes), saved when a command runs and when the window closes. The FROM and TO
// choices are kept for the module's life, so that a new window starts with them.
#pragma once

#include <cstdint>

#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivCheckBox.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivModeless.h"
#include "library/framework/KivPopupDocList.h"
#include "library/framework/KivPopupPartList.h"
#include "library/framework/KivRadioButton.h"
#include "plugins/courier/CourierConfig.h"
#include "plugins/courier/CourierStrings.h"

class Courier : public KivModeless {
 public:
  static constexpr uint16_t kPaste = 0;
  static constexpr uint16_t kClear = 1;

  // The FROM and TO choices of the module (a part id, or -100 "All Parts", -101 "All Parts and Score", -1
  // none for the TO part).
  struct Choices {
    int16_t fromDocument = 0;
    int16_t fromPart = 0;
    int16_t toDocument = 0;
    int16_t toPart = 0;
  };
  static Choices& Chosen();

  Courier(HWND hostWindow, uint16_t menuIndex);
  ~Courier() override;

  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  const char16_t* Name() override;
  // Nothing stored: the defaults; afterwards size 36 and a start page of at least 1.
  void LoadConfig() override;
  void SaveConfig() override;
  // "Clear Page Titles", or "Paste Titles from" and the FROM view's description.
  char16_t* SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION& region, uint32_t id) override;
  // The run over the documents (see above); always 0.
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;
  // Paste to all open documents, while two or more are open.
  uint16_t AllOpenDocuments() override;
  void OnOpenDocumentsChanged(HWND window) override;

  // The FROM document's file name and " - " and the FROM part's name (when it has one).
  KivVarStringUtf16 SourceDescription() const;

  // Window parts (CourierWindow.cpp).
  void OnPreInitializeWindow(HWND window) override;
  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  // Collapse and Expand only show less or more of the window.
  uint16_t ActsOnTypedValues(HWND window, uint16_t controlId) override;
  uint16_t TakesField(uint16_t button, uint16_t field) override;
  uint16_t CopyDialogToConfigData(HWND window) override;

  const CourierConfig& Config() const { return config_; }
  void SetMode(uint16_t mode) { mode_ = mode; }

 private:
  void Go(HWND window, uint8_t* handled, uint16_t mode);
  void UpdateEnabling(HWND window);
  // The FROM view's pages into the page boxes, then the controls' enabling (unless `enable` is false).
  void OnFromDocumentChanged(HWND window, bool enable = true);
  void OnToDocumentChanged(HWND window);
  void ApplyCollapsed(HWND window);
  // The transfer flags of the settings and the mode.
  uint16_t TransferFlags() const;
  // One document's part of the run; false when a title couldn't be written.
  bool RunInDocument(uint16_t document, uint16_t flags, bool everyDocument);

  CourierConfig config_{};
  uint16_t mode_ = kPaste;
  uint16_t redrawNeeded_ = 0;
  // Go has just read the window's values: the read KivModeless::OnGo asks for takes them as they are.
  uint16_t dialogTaken_ = 0;
  int32_t collapsedHeight_ = 0;
  int32_t fullHeight_ = 0;
  int16_t fromPartsFilledFor_ = -1;
  int16_t toPartsFilledFor_ = -1;
  KivVarStringUtf16 name_;

  KivPopupDocList fromDocument_{IDC_COURIER_FROM_DOCUMENT};
  KivPopupPartList fromPart_{IDC_COURIER_FROM_PART};
  KivPopupDocList toDocument_{IDC_COURIER_TO_DOCUMENT};
  KivPopupPartList toPart_{IDC_COURIER_TO_PART};
  KivCheckBox rangeTitles_{IDC_COURIER_RANGE_TITLES};
  KivCheckBox pageTitles_{IDC_COURIER_PAGE_TITLES};
  KivRadioButton pageChoice_{IDC_COURIER_ALL, IDC_COURIER_RANGE};
  // Pages as the settings keep them (16 bits; a last page of 0 is the view's last), the start page from 1.
  KivEditNumber singlePage_{IDC_COURIER_SINGLE_PAGE, KivFieldRange::From<int16_t>(0)};
  KivEditNumber rangeFirst_{IDC_COURIER_RANGE_FIRST, KivFieldRange::From<int16_t>(0)};
  KivEditNumber rangeLast_{IDC_COURIER_RANGE_LAST, KivFieldRange::From<int16_t>(0)};
  KivCheckBox ignoreHidden_{IDC_COURIER_IGNORE_HIDDEN};
  KivEditNumber startPage_{IDC_COURIER_START, KivFieldRange::From<int16_t>(1)};
  KivCheckBox replicate_{IDC_COURIER_REPLICATE};
  KivEditReplicateNumber times_{IDC_COURIER_TIMES, KivFieldRange::From<int16_t>(0)};
  KivCheckBox closeOnGo_{IDC_COURIER_CLOSE_ON_GO};
  KivCheckBox pasteToAll_{IDC_COURIER_PASTE_TO_ALL};
};
