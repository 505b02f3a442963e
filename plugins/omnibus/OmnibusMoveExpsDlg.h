// OmnibusMoveExpsDlg: the window of Move Expressions. The user names a From point (a measure and a position
// in it) and a To point; Go moves what stands at the From point on the selected staves there: expression
// assignments (single-staff ones that the score shows) and the ends of beat-attached smart shapes. With
// "Shift All In Selected Region" (offered for a selection of one measure that holds the From point) every
// such item of the selection moves by the distance from the From point to the To point. A point beyond the
// To measure's end carries over into the measures after it. The window works in the score only; its choices
// outlive it until the host quits.
//
// An expression moved into another measure is made there before the one it replaces is deleted. A write the
// host refuses stops the move with its error pending: Go then cancels its edit, which takes back what the
// run moved before it.
#pragma once

#include <cstdint>
#include <map>

#include "library/framework/KivCheckBox.h"
#include "library/framework/KivEditMeasText.h"
#include "library/framework/KivEditTimeEDU.h"
#include "library/framework/KivPopupList.h"
#include "library/regions/KivRegion.h"
#include "plugins/omnibus/OmnibusModelessDialog.h"
#include "plugins/omnibus/OmnibusStrings.h"

class OmnibusMoveExpsDlg : public OmnibusModelessDialog {
 public:
  OmnibusMoveExpsDlg(Omnibus& owner, const char16_t* title);

  uint16_t OnInitializeWindow(HWND window) override;
  uint16_t OnCommand(HWND window, uint16_t controlId, uint8_t* handled) override;
  void OnSelectionChanged(HWND window) override;
  void OnCurrentDocumentChanged(HWND window) override;
  INT_PTR ControlColor(HWND window, uint16_t controlId, HDC dc, uint32_t kind) override;
  // Score only: Go runs in the score.
  uint16_t RunInScore() override { return 1; }
  uint16_t DoPlugIn(EREGION* selection, EREGION* wholeDocument) override;

 private:
  // The points from a region (the selection, else the whole document).
  void FillFromRegion(HWND window, const EREGION& region);
  // Which controls can be used now.
  void Enable(HWND window);
  // Shows a position again after its measure or unit changed.
  static void Redisplay(KivEditNumber& field);
  // The moves of the run over the region; 0 with the error pending when a write was refused.
  uint16_t MoveExpressions(const KivRegion& region);
  // An item's place at the To point: the To position, moved with Shift All by the item's distance from the
  // From point (worked out in 64 bits); false when no 32-bit position holds it (the item stays).
  bool Shifted(int32_t position, int32_t& moved) const;
  uint16_t MoveSmartShapes(const KivRegion& region);
  // Whether the To point stands at the end of the To measure on the staff (its duration asked once a Go).
  bool AtToMeasureEnd(int16_t staff);
  // An item's new place from its position (Shifted), carried over the measures after the To measure: the
  // end of a measure taken where endAllowed, or where the To point is the To measure's end on the staff.
  // False when no measure holds it.
  bool PlaceAtTo(const KivRegion& region, int16_t staff, int32_t position, bool endAllowed,
                 KivRegion::Endpoint& point);

  KivEditMeasText fromMeasure_{IDC_OMNIBUS_MOVE_FROM_MEASURE};
  KivPopupListInt<int32_t> fromUnit_{IDC_OMNIBUS_MOVE_FROM_UNIT, 2, IDS_OMNIBUS_UNIT_BEAT, 1};
  KivEditTimeEDU fromPosition_{IDC_OMNIBUS_MOVE_FROM_POSITION, KivEditTimeEDU::kBeats};
  KivEditMeasText toMeasure_{IDC_OMNIBUS_MOVE_TO_MEASURE};
  KivPopupListInt<int32_t> toUnit_{IDC_OMNIBUS_MOVE_TO_UNIT, 2, IDS_OMNIBUS_UNIT_BEAT, 1};
  // A To point beyond its measure's end carries over into the measures after it.
  KivEditTimeEDU toPosition_{IDC_OMNIBUS_MOVE_TO_POSITION, KivEditTimeEDU::kBeats, 1, 0, KivEditTimeEDU::kCarriesOver};
  KivCheckBox expressions_{IDC_OMNIBUS_MOVE_EXPRESSIONS};
  KivCheckBox smartShapes_{IDC_OMNIBUS_MOVE_SMART_SHAPES};
  KivCheckBox shiftAll_{IDC_OMNIBUS_MOVE_SHIFT_ALL};

  // The points and the Shift All box of a Go.
  int32_t from_ = 0;
  int32_t fromPos_ = 0;
  int32_t to_ = 0;
  int32_t toPos_ = 0;
  bool shiftAllOn_ = false;
  // The answers of AtToMeasureEnd in this Go, by staff.
  std::map<int16_t, bool> toEnds_;
  // What the part-view note and Go show now (-1: not set yet).
  int8_t noteShown_ = -1;
  int8_t goEnabled_ = -1;
};
