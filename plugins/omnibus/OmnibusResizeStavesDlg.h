// OmnibusResizeStavesDlg: the window of Resize Selected Staves. Its one field shows the size of the first
// selected staff in the first selected system; Go gives every selected staff that size in every staff system
// the selection touches. The host keeps a staff's size in a system as a staff-enduction record; full size
// (100 %) is the absence of the record.
#pragma once

#include <cstdint>
#include <vector>

#include "library/framework/KivEditNumber.h"
#include "plugins/omnibus/OmnibusModelessDialog.h"
#include "plugins/omnibus/OmnibusStrings.h"

class OmnibusResizeStavesDlg : public OmnibusModelessDialog {
 public:
  // The sizes the field takes, in percent.
  static constexpr int32_t kSmallestPercent = 1;
  static constexpr int32_t kLargestPercent = 1000;

  OmnibusResizeStavesDlg(Omnibus& owner, const char16_t* title);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  void OnSelectionChanged(HWND window) override;
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;

 private:
  // Percent as the host stores it: the scale times 100, rounded half away from zero.
  uint16_t Percent() const;
  // The sizes of one system's selected staves (the region's staves, in slot order); 0 with an error pending
  // when a write was refused (what the system had written stays in `undo` for the caller to take back).
  uint16_t ResizeSystem(uint16_t system, const std::vector<uint16_t>& staves, class KivRecordUndo& undo);

  KivEditNumber percent_{IDC_OMNIBUS_RESIZE_PERCENT, {kSmallestPercent, kLargestPercent}};
  double scale_ = 1.0;
  uint16_t hostHasSelection_ = 0;
};
