// Addendum: adds blank pages at the end of the current score or part (or of every open document), to a
// number the user gives or up to the next multiple of 4, from a modeless window (the dialog of the same id).
// Titles on several pages that ran through the last page are cut back to the old last page, so that they
// don't show on the new pages; one left on no page at all is deleted with its text block. Optionally the
// page records that lie beyond the document's page count (blank pages after a gap in the numbering) are
// deleted first. Each document is one undoable edit ("Add %d Pages At End"); a document whose page count is
// a multiple of 4 already gets nothing with that option, and its edit is cancelled.
//
// Settings: AddendumConfig (12 bytes), saved when a command runs and when the window closes. A saved
// setting that skips the window, or the item with Shift held, runs at once with the stored settings.
#pragma once

#include <cstdint>

#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivCheckBox.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivModeless.h"
#include "plugins/addendum/AddendumConfig.h"
#include "plugins/addendum/AddendumStrings.h"

class KivPage;
struct EDTPageFormat;

class Addendum : public KivModeless {
 public:
  Addendum(HWND hostWindow, uint16_t menuIndex);
  ~Addendum() override;

  // Remembers the current document, then the modeless run (always able to run without the window).
  uint16_t Run(EREGION* selection, EREGION* wholeDocument) override;
  uint32_t ConfigSize() override { return sizeof config_; }
  void* ConfigData() override { return &config_; }
  const char16_t* Name() override;
  // Nothing stored: 1 page, orphans deleted; an older, shorter record: orphans deleted, the rest as read.
  void LoadConfig() override;
  void SaveConfig() override;
  // "Add %d Pages At End"; the plug-in's (or the active saved setting's) name with the multiple of 4.
  char16_t* SettingsDescription(char16_t* buffer, uint32_t capacity, const EREGION& region, uint32_t id) override;
  // The current document's run; an error it left is shown here (1 unless it asked to stop).
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;
  // Deletes the orphaned pages when asked, then adds the pages; any failure cancels the document's edit.
  uint16_t ProcessDocument(EREGION* region, uint32_t mode, uint16_t staffFlag, uint16_t measureFlag,
                           int16_t layerFlag, int16_t firstMeasure, uint32_t markerMask,
                           uint16_t skipMultimeasureRests, uint16_t* continueFlag) override;
  uint16_t AllOpenDocuments() override { return config_.allDocuments; }
  uint16_t CanRunWithoutDialog() override { return 1; }
  // The layout of the document the command started in is updated after its pages were added.
  uint16_t NeedsLayoutUpdate(uint16_t document) override { return document == rememberedDocument_ ? 1 : 0; }

  // Adds the pages after page `pageCount` of the current view and cuts the titles back (see above); 0 when
  // nothing was added or a write failed (with the error pending).
  uint16_t AddThePages(uint16_t pageCount);
  // Sets a new page up from the score's page format (read once for all the new pages): its size and
  // percentage, the margins of its side, no music, its own margins held.
  static void SetUpPage(KivPage& page, uint16_t number, const EDTPageFormat& format);

  // Window parts (AddendumWindow.cpp).
  uint16_t OnInitializeWindow(HWND window) override;
  void OnTimer(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  int32_t* EditBoxValueHolder(HWND window, uint16_t controlId) override;
  int32_t ReadEditNumber(HWND window, int16_t controlId) override;

  const AddendumConfig& Config() const { return config_; }

 private:
  // Deletes the blank page records after page `count`, last first; false, with the error pending, when the
  // host refuses a delete or a read (the document's edit is then cancelled and the user told).
  static bool DeleteOrphanedPages(uint16_t count);
  void UpdateControlStates(HWND window);

  KivVarStringUtf16 name_;
  int32_t pagesValue_ = 0;
  uint16_t rememberedDocument_ = 0;
  AddendumConfig config_{};

  KivCheckBox nearestFour_{IDC_ADDENDUM_NEAREST_FOUR};
  KivEditNumber pages_{IDC_ADDENDUM_PAGES, KivFieldRange::From<int16_t>(0)};  // the record keeps 16 bits
  KivCheckBox deleteOrphans_{IDC_ADDENDUM_DELETE_ORPHANS};
  KivCheckBox allDocuments_{IDC_ADDENDUM_ALL_DOCUMENTS};
  KivCheckBox closeOnGo_{IDC_ADDENDUM_CLOSE_ON_GO};
};
