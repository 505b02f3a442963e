// KeepsakeMenuDlg: "Select Items in Menu" (dialog 20201), opened from the group chooser's "Items in Menu...":
// every group usable on the running host in a list of several selections, the selected ones those the
// chooser lists. Select All, Select None and Revert (back to what the chooser lists); OK keeps the selection
// as the groups the chooser lists, refusing an empty one (20209); Cancel changes nothing.
#pragma once

#include <cstdint>

#include "library/framework/KivDialog.h"
#include "library/framework/KivListBox.h"

class Keepsake;

class KeepsakeMenuDlg : public KivDialog {
 public:
  explicit KeepsakeMenuDlg(Keepsake* owner);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND) override { return 1; }

 private:
  // Selects each entry whose group the chooser lists.
  void Revert();
  void SelectEvery(uint16_t on);

  Keepsake* keepsake_;
  KivListBoxInt<int32_t> groups_;
};
