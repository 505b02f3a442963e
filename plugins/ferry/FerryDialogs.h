// Ferry's three option dialogs, run modally over its window: Options (20501), and the sub-dialogs of the
// window's check boxes "Stem - Beam - Note Size..." (20502) and "Notehead-Related..." (20503). Each shows
// the fields of Ferry's configuration it edits and writes them back on OK only; Cancel leaves them.
#pragma once

#include <cstdint>

#include "library/framework/KivDialog.h"
#include "library/framework/KivEditNumber.h"
#include "plugins/ferry/Ferry.h"

// A dialog of check boxes, each the switch of one configuration field.
class FerryCheckBoxDlg : public KivDialog {
 public:
  struct Box {
    uint16_t control;
    uint16_t FerryConfig::*field;
  };

  FerryCheckBoxDlg(Ferry* ferry, uint16_t resourceId, const Box* boxes, int count);

  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;

 protected:
  // Sets the boxes from their fields.
  void ShowFields(HWND window);
  const Box* FindBox(uint16_t control) const;
  // A click on a box of the dialog: toggled (SetCheckAndNotify, which tells OnControlChanged).
  virtual void Toggle(HWND window, uint16_t control);

  Ferry* ferry_;
  const Box* boxes_;
  int count_;
};

class FerryOptionsDlg : public FerryCheckBoxDlg {
 public:
  explicit FerryOptionsDlg(Ferry* ferry);

  void OnPreInitializeWindow(HWND window) override;
  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  int32_t* EditBoxValueHolder(HWND window, uint16_t controlId) override;
  int32_t ReadEditNumber(HWND window, int16_t controlId) override;

  // Whether the dialog was left with Save Settings... (stored like OK).
  uint16_t SaveSettingsChosen() const { return saveSettings_; }

 private:
  int32_t matchWindow_ = 0;  // the value last seen in the EDUs box
  uint16_t saveSettings_ = 0;
  // The window of matching in EDU: the record keeps it in 16 bits.
  KivEditNumber matchWindowEdit_{IDC_FERRY_MATCH_WINDOW, KivFieldRange::Of<uint16_t>()};
};

class FerryStemBeamDlg : public FerryCheckBoxDlg {
 public:
  explicit FerryStemBeamDlg(Ferry* ferry);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
};

class FerryNoteAltDlg : public FerryCheckBoxDlg {
 public:
  explicit FerryNoteAltDlg(Ferry* ferry);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  void OnControlChanged(HWND window, uint16_t controlId, uint32_t value) override;

 protected:
  void Toggle(HWND window, uint16_t control) override;
};
