// Tether's two option dialogs, run from its window's check boxes: "Filter On Slur Endpoints" (20302), which
// ties count by the slurs at their ends and which of a chord's ties then count, and "Process Tie Ends for
// System Breaks" (20301), what happens to the tie ends that begin a system (accidentals, placement, vertical
// offsets by the note's line or space and the tie's direction) and to those inside a system. OK writes the
// dialog's values into Tether's options (Accepted); Cancel leaves them.
#pragma once

#include <cstdint>

#include "library/framework/KivCheckBox.h"
#include "library/framework/KivDialog.h"
#include "library/framework/KivEditUnits.h"
#include "library/framework/KivPopupList.h"
#include "library/framework/KivRadioButton.h"
#include "plugins/tether/Tether.h"

class TetherSlurOptsDlg : public KivDialog {
 public:
  explicit TetherSlurOptsDlg(Tether* tether);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  uint16_t CopyDialogToConfigData(HWND window) override;

 private:
  Tether* tether_;
  KivCheckBox flags_[4] = {KivCheckBox(IDC_TETHER_SLUR_STARTING), KivCheckBox(IDC_TETHER_SLUR_ENDING),
                           KivCheckBox(IDC_TETHER_SLUR_CONNECTING_TO), KivCheckBox(IDC_TETHER_SLUR_CONNECTING_FROM)};
  KivRadioButton affected_{IDC_TETHER_ALL_TIES, IDC_TETHER_OPPOSITE_STEMS};
  KivCheckBox exceptWhole_{IDC_TETHER_EXCEPT_WHOLE};
  KivCheckBox chase_{IDC_TETHER_CHASE_SLURS};
};

class TetherAcciSet : public KivDialog {
 public:
  explicit TetherAcciSet(Tether* tether);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;

 private:
  // Which boxes the others depend on.
  void ApplyEnablingRule();
  // An offset given checks "Offset Tie Ends" (and "Add Accidentals"); none unchecks it.
  void CheckOffsets();
  void ShowChosenOffset();

  Tether* tether_;
  int16_t offsets_[4] = {};
  int32_t seenChoice_ = 1;
  int32_t seenPlacement_ = 1;
  KivCheckBox addAccidentals_{IDC_TETHER_ADD_ACCIDENTALS};
  KivCheckBox parenthesize_{IDC_TETHER_PARENTHESIZE};
  KivCheckBox includeInKey_{IDC_TETHER_INCLUDE_IN_KEY};
  KivCheckBox offsetEnds_{IDC_TETHER_OFFSET_ENDS};
  KivPopupListTemplate<int32_t> offsetChoice_{IDC_TETHER_BREAK_OFFSET_CHOICE, 4, IDS_TETHER_BREAK_OFFSETS, 0};
  KivEditEVPUUnits offset_{IDC_TETHER_BREAK_OFFSET, KivFieldRange::Of<int16_t>()};  // kept in 16 bits
  KivCheckBox outerOnly_{IDC_TETHER_OUTER_ONLY};
  KivCheckBox placeWithAccidentals_{IDC_TETHER_PLACE_WITH_ACCIDENTALS};
  KivPopupListTemplate<int32_t> placement_{IDC_TETHER_BREAK_PLACEMENT, 3, IDS_TETHER_BREAK_PLACEMENTS, 0};
  KivCheckBox removeAccidentals_{IDC_TETHER_REMOVE_ACCIDENTALS};
  KivCheckBox parenthesizedOnly_{IDC_TETHER_PARENTHESIZED_ONLY};
  KivCheckBox defaultPosition_{IDC_TETHER_DEFAULT_POSITION};
  KivCheckBox defaultPlacement_{IDC_TETHER_DEFAULT_PLACEMENT};
};
