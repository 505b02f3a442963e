// RosterDlg: the dialog of one set of staves (20700): its description, where its staves come from (the
// active staves, the selected staves, or the list below), the list of the document's staves with buttons
// that select the active ones, those of the current view, all or none, the host staff set it is shown as,
// and the view percentage that goes with it. OK writes the controls into the owner's set record; Cancel
// leaves it alone.
#pragma once

#include <cstdint>
#include <optional>

#include "library/framework/KivCheckBox.h"
#include "library/framework/KivDialog.h"
#include "library/framework/KivEditNumber.h"
#include "library/framework/KivEditText.h"
#include "library/framework/KivListBox.h"
#include "library/framework/KivPopupList.h"
#include "library/framework/KivRadioButton.h"

class Roster;

class RosterDlg : public KivDialog {
 public:
  explicit RosterDlg(Roster* owner);

  uint16_t OnInitializeWindow(HWND window) override;
  void OnPostInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;
  // "Select Active", "Select Current", "Select All" and "Select None" only choose staves in the list.
  uint16_t ActsOnTypedValues(HWND window, uint16_t controlId) override;

  // Combo 1012: each host staff set, with the description the document keeps for it.
  void FillSetCombo();
  // The list: every staff of the document in score order (its list name), the set's staves selected.
  void FillStaffList();
  // The staff buttons and the list are enabled for "Use List:" only.
  void UpdateSourceControls();
  // The selected staves into the record, each keeping its distance when it was in the set before.
  void CopySelectionToRecord();

 private:
  // The staff source the radio buttons show: 1-3, 0 for none.
  uint16_t StaffSource();
  void SelectWhere(bool (*test)(const RosterDlg&, uint16_t staff, int32_t position));
  // The percentage of a custom zoom slot in the document's general preferences (0 when unknown).
  static uint16_t SlotPercent(uint16_t slot);

  Roster* roster_;
  KivEditUnicodeText description_{1002};
  KivRadioButton source_{1003, 1005};
  KivPopupListInt<int16_t> hostSet_{1012, 0, 0, 0};
  KivCheckBox setViewPercent_{1013};
  KivPopupListInt<int16_t> zoomSlot_{1014, 3, 40, 0};
  KivCheckBox showDescriptions_{1015};
  // A view percentage kept in 15 bits (0, which stored sets hold, stands for the zoom slot's own).
  KivEditNumber viewPercent_{1017, {0, 32767}};
  std::optional<KivListBoxInt<int32_t>> staves_;
  uint16_t multipleSelection_ = 1;
  int32_t rememberedSet_ = 0;
  int32_t rememberedSlot_ = 0;
};
