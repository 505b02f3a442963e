/*
 * Fills two option dialogs from Tether's options, keeps their controls consistent while the user
 * works, and writes the values back on OK. Until then changes live only in the controls and, for
 * the system-break dialog, in a working copy of its four offsets. OnInitializeWindow loads that
 * state, so it has to run before OnCommand. In the system-break dialog, a change to a governing
 * box, an offset or the placement ends in ApplyEnablingRule, which works out from three boxes
 * which of the others are usable.
 */
#include "plugins/tether/TetherDialogs.h"

#include <algorithm>

#include "library/base/KivFx.h"

namespace {

// The dialogs' section of their positions.
constexpr char16_t kDialogName[] = u"Tether";
// The 16-bit form of -1, stored in tiesAffected when no radio button is checked.
// NoteMatchesFilters tests that field for 0 and 1 only, so there this value takes the same path as
// 2.
constexpr uint16_t kNoRadio = 65535;

}  // namespace

TetherSlurOptsDlg::TetherSlurOptsDlg(Tether* tether) : KivDialog(tether, IDD_TETHER_SLURS, kDialogName), tether_(tether) {}

uint16_t TetherSlurOptsDlg::OnInitializeWindow(HWND window) {
  const TetherOptions& options = tether_->Options();
  affected_.Initialize(window, options.tiesAffected, 1);
  // Bit i of slurFlags belongs to flags_[i]: a stored 5 (binary 101) checks boxes 0 and 2.
  // CopyDialogToConfigData packs the bits in the same order.
  for (int i = 0; i < 4; ++i) flags_[i].Initialize(window, (options.slurFlags >> i) & 1, 1);
  exceptWhole_.Initialize(window, options.exceptWholeNotes ? 1 : 0, 1);
  chase_.Initialize(window, options.chaseSlurs ? 1 : 0, 1);
  flags_[0].SetFocus();
  return 1;
}

uint16_t TetherSlurOptsDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  switch (controlId) {
    case IDOK:
      CopyDialogToConfigData(window);
      *handled = 1;
      Accept(window);
      return 1;
    case IDCANCEL:
      *handled = 1;
      Close(window);
      return 1;
    case IDC_TETHER_SLUR_STARTING:
    case IDC_TETHER_SLUR_ENDING:
    case IDC_TETHER_SLUR_CONNECTING_TO:
    case IDC_TETHER_SLUR_CONNECTING_FROM:
      // The subtraction needs the four control ids to be consecutive and in the order of flags_.
      flags_[controlId - IDC_TETHER_SLUR_STARTING].Toggle();
      return 1;
    case IDC_TETHER_EXCEPT_WHOLE:
      // Except whole notes belongs to the outer ties against the stems.
      if (exceptWhole_.Toggle() && affected_.Value() != 2) affected_.CheckControl(IDC_TETHER_OPPOSITE_STEMS);
      return 1;
    case IDC_TETHER_CHASE_SLURS:
      chase_.Toggle();
      return 1;
    case IDC_TETHER_ALL_TIES:
    case IDC_TETHER_OUTER_TIES:
    case IDC_TETHER_OPPOSITE_STEMS:
      affected_.CheckControl(controlId);
      // The whole-note exception is read only for the third choice, so picking either of the
      // others clears it.
      if (controlId != IDC_TETHER_OPPOSITE_STEMS) exceptWhole_.SetValue(0);
      return 1;
    default:
      return 1;
  }
}

// Rebuilds slurFlags from zero, so a bit outside the four boxes doesn't survive OK. Boxes 1 and 3
// checked give 2 | 8 = 10.
uint16_t TetherSlurOptsDlg::CopyDialogToConfigData(HWND) {
  TetherOptions& options = tether_->Options();
  const int32_t checked = affected_.Value();
  options.tiesAffected = checked < 0 ? kNoRadio : static_cast<uint16_t>(checked);
  uint16_t flags = 0;
  for (int i = 0; i < 4; ++i)
    if (flags_[i].Value()) flags = static_cast<uint16_t>(flags | (1u << i));
  options.slurFlags = flags;
  options.exceptWholeNotes = exceptWhole_.Value() ? 1 : 0;
  options.chaseSlurs = chase_.Value() ? 1 : 0;
  return 1;
}

TetherAcciSet::TetherAcciSet(Tether* tether) : KivDialog(tether, IDD_TETHER_SYSTEM_BREAKS, kDialogName), tether_(tether) {}

uint16_t TetherAcciSet::OnInitializeWindow(HWND window) {
  const TetherOptions& options = tether_->Options();
  // Edits go to this copy, and only the OK branch copies it back, so Cancel needs no undo.
  std::copy(options.breakOffsets, options.breakOffsets + 4, offsets_);
  addAccidentals_.Initialize(window, options.addAccidentals ? 1 : 0, 1);
  parenthesize_.Initialize(window, options.parenthesize ? 1 : 0, 1);
  includeInKey_.Initialize(window, options.includeNotesInKey ? 1 : 0, 1);
  offsetEnds_.Initialize(window, options.offsetTieEnds ? 1 : 0, 1);
  offsetChoice_.Initialize(window, options.shownBreakOffset, 1);
  outerOnly_.Initialize(window, options.outerNotesOnly ? 1 : 0, 1);
  placeWithAccidentals_.Initialize(window, options.placeWithAccidentals ? 1 : 0, 1);
  placement_.Initialize(window, options.breakPlacement, 1);
  removeAccidentals_.Initialize(window, options.removeAccidentals ? 1 : 0, 1);
  parenthesizedOnly_.Initialize(window, options.parenthesizedOnly ? 1 : 0, 1);
  defaultPosition_.Initialize(window, options.defaultPosition ? 1 : 0, 1);
  defaultPlacement_.Initialize(window, options.defaultPlacement ? 1 : 0, 1);
  offset_.Initialize(window, 0, 1);
  // Both calls read controls, so they come after every Initialize; ShowChosenOffset then replaces
  // the 0 that offset_ began with.
  ApplyEnablingRule();
  ShowChosenOffset();
  SendMessageW(offset_.Item(), EM_SETSEL, 0, -1);
  addAccidentals_.SetFocus();
  seenChoice_ = offsetChoice_.Value();
  seenPlacement_ = placement_.Value();
  return 1;
}

// Reads three boxes and only enables or disables others, so a box that becomes unavailable isn't
// unchecked here. outerOnly_ needs two boxes at once: with addAccidentals_ checked but offsetEnds_
// unchecked it stays disabled. Call it after any change to addAccidentals_, offsetEnds_ or
// removeAccidentals_, by click or by SetValue.
void TetherAcciSet::ApplyEnablingRule() {
  const uint16_t adding = addAccidentals_.Value() ? 1 : 0;
  for (KivCheckBox* box : {&parenthesize_, &includeInKey_, &offsetEnds_, &placeWithAccidentals_}) box->Enable(adding);
  outerOnly_.Enable(adding && offsetEnds_.Value() ? 1 : 0);
  parenthesizedOnly_.Enable(removeAccidentals_.Value() ? 1 : 0);
}

// Looks at all four offsets, not just the one shown: with {0, 0, 12, 0}, clearing the first still
// leaves offsetEnds_ checked. When all are zero, addAccidentals_ keeps its state.
void TetherAcciSet::CheckOffsets() {
  if (std::any_of(offsets_, offsets_ + 4, [](int16_t v) { return v != 0; })) {
    offsetEnds_.SetValue(1);
    addAccidentals_.SetValue(1);
  } else {
    offsetEnds_.SetValue(0);
  }
  ApplyEnablingRule();
}

void TetherAcciSet::ShowChosenOffset() {
  const int32_t choice = offsetChoice_.Value();
  // The list counts from 1 and the array from 0; with no valid choice the field keeps its text.
  if (choice >= 1 && choice <= 4) offset_.SetValue(offsets_[choice - 1]);
}

uint16_t TetherAcciSet::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  switch (controlId) {
    case IDOK: {
      TetherOptions& options = tether_->Options();
      std::copy(offsets_, offsets_ + 4, options.breakOffsets);
      const auto flag = [](KivCheckBox& box) { return static_cast<uint16_t>(box.Value() ? 1 : 0); };
      options.addAccidentals = flag(addAccidentals_);
      options.parenthesize = flag(parenthesize_);
      options.includeNotesInKey = flag(includeInKey_);
      options.offsetTieEnds = flag(offsetEnds_);
      options.shownBreakOffset = static_cast<uint16_t>(offsetChoice_.Value());
      options.outerNotesOnly = flag(outerOnly_);
      options.placeWithAccidentals = flag(placeWithAccidentals_);
      options.breakPlacement = static_cast<uint16_t>(placement_.Value());
      options.removeAccidentals = flag(removeAccidentals_);
      options.parenthesizedOnly = flag(parenthesizedOnly_);
      options.defaultPosition = flag(defaultPosition_);
      options.defaultPlacement = flag(defaultPlacement_);
      *handled = 1;
      Accept(window);
      return 1;
    }
    case IDCANCEL:
      *handled = 1;
      Close(window);
      return 1;
    case IDC_TETHER_PARENTHESIZE:
    case IDC_TETHER_INCLUDE_IN_KEY:
    case IDC_TETHER_OUTER_ONLY:
    case IDC_TETHER_PLACE_WITH_ACCIDENTALS:
    case IDC_TETHER_PARENTHESIZED_ONLY:
    case IDC_TETHER_DEFAULT_POSITION:
    case IDC_TETHER_DEFAULT_PLACEMENT: {
      KivCheckBox* boxes[] = {&parenthesize_, &includeInKey_, &outerOnly_, &placeWithAccidentals_,
                              &parenthesizedOnly_, &defaultPosition_, &defaultPlacement_};
      // None of these seven boxes is read by ApplyEnablingRule, so a toggle is enough.
      for (KivCheckBox* box : boxes)
        if (box->ControlId() == controlId) box->Toggle();
      return 1;
    }
    case IDC_TETHER_ADD_ACCIDENTALS:
    case IDC_TETHER_OFFSET_ENDS:
    case IDC_TETHER_REMOVE_ACCIDENTALS:
      (controlId == IDC_TETHER_ADD_ACCIDENTALS ? addAccidentals_
       : controlId == IDC_TETHER_OFFSET_ENDS   ? offsetEnds_
                                               : removeAccidentals_)
          .Toggle();
      ApplyEnablingRule();
      return 1;
    case IDC_TETHER_BREAK_OFFSET_CHOICE:
      if (offsetChoice_.HandleSelectionChange(controlId, notification)) {
        seenChoice_ = offsetChoice_.Value();
        CheckOffsets();
        ShowChosenOffset();
      }
      return 1;
    case IDC_TETHER_BREAK_OFFSET: {
      if (notification != EN_CHANGE) return 1;
      const int32_t choice = offsetChoice_.Value();
      if (choice < 1 || choice > 4) return 1;
      // Clamped before the cast: 40000 becomes 32767 instead of wrapping to -25536.
      const auto value = static_cast<int16_t>(std::clamp<int32_t>(offset_.Value(), INT16_MIN, INT16_MAX));
      // Stops when the field holds the stored value, as after ShowChosenOffset, so that merely
      // displaying an offset can't change the boxes through CheckOffsets.
      if (value == offsets_[choice - 1]) return 1;
      offsets_[choice - 1] = value;
      CheckOffsets();
      return 1;
    }
    case IDC_TETHER_BREAK_PLACEMENT:
      if (placement_.HandleSelectionChange(controlId, notification)) {
        seenPlacement_ = placement_.Value();
        // A placement takes effect only with placeWithAccidentals_ and addAccidentals_ on, so
        // choosing one checks them. ApplyEnablingRule has to follow, because it reads boxes set
        // here.
        placeWithAccidentals_.SetValue(1);
        offsetEnds_.SetValue(1);
        addAccidentals_.SetValue(1);
        ApplyEnablingRule();
      }
      return 1;
    default:
      return 1;
  }
}
