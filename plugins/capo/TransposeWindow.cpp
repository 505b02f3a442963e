// Transpose's window: its controls from the settings and back, the interval pop-up with its "Other..."
// dialog, the states of the controls, and its buttons.
#include <algorithm>
#include <cstdint>

#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "plugins/capo/CapoStrings.h"
#include "plugins/capo/Transpose.h"
#include "plugins/capo/TransposeIntervalDlg.h"

namespace {

// The items of the pop-up are read with at most this many units.
constexpr uint32_t kItemUnits = 1023;
// Signed settings are shown and taken within these bounds, so that the Down sign can always be applied.
constexpr int32_t kMostMagnitude = INT16_MAX;

// Works in both directions, as applying the sign twice gives the value back: a stored -2 for Down
// is shown as 2 and stored as -2 again. The clamp comes before the product, so -32768 with sign -1
// becomes 32767 and fits.
int16_t Signed(int32_t sign, int32_t value) {
  return static_cast<int16_t>(sign * std::clamp<int32_t>(value, -kMostMagnitude, kMostMagnitude));
}

std::u16string ItemText(uint32_t id) {
  const KivVarStringUtf16 text(id);
  std::u16string item = text.Text() ? text.Text() : u"";
  if (item.size() > kItemUnits) item.resize(kItemUnits);
  return item;
}

}  // namespace

uint16_t Transpose::OnInitializeWindow(HWND window) {
  const int32_t d = options_.down ? -1 : 1;
  direction_.Initialize(window, options_.down ? 1 : 0, 1);
  method_.Initialize(window, options_.chromatically ? 1 : 0, 1);
  notes_.Initialize(window, options_.includeNotes ? 1 : 0, 1);
  chords_.Initialize(window, options_.includeChords ? 1 : 0, 1);
  simplify_.Initialize(window, options_.simplify ? 1 : 0, 1);
  octaves_.Initialize(window, Signed(d, options_.octaves), 1);
  alteration_.Initialize(window, Signed(d, options_.extraAlteration), 1);
  nth_.Initialize(window, options_.nthNote != 0 ? 1 : 0, 1);
  nthNumber_.Initialize(window, options_.nthNote, 1);
  opposite_.Initialize(window, options_.opposite ? 1 : 0, 1);
  preserve_.Initialize(window, options_.preserve ? 1 : 0, 1);
  // Held without the Down sign, as the items of the pop-up are. The enharmonic setting becomes
  // exactly the value of its chromatic item, so that FillIntervals can find it; this has to be set
  // before that call.
  custom_ = options_.enharmonic ? TransposeData{0, 0, 1}
                                : TransposeData{Signed(d, options_.interval), Signed(d, options_.alteration), 0};
  intervals_.Initialize(window, 0, 1);
  FillIntervals(window);
  UpdateControlStates(window);
  intervals_.SetFocus();
  StartHostTimer(window);
  return 1;
}

// Rebuilds the pop-up for the current method and chooses the item that matches custom_. The last
// item, "Other...", carries custom_ itself, so an interval outside the fixed items still has a
// place in the list.
void Transpose::FillIntervals(HWND) {
  const bool chromatic = IsChromatic();
  intervals_.ClearAll();
  if (chromatic) {
    for (int16_t i = 0; i < kChromaticIntervals - 1; ++i)
      intervals_.AddItem(ItemText(IDS_CAPO_CHROMATIC_FIRST + i).c_str(), kChromaticItems[i]);
    intervals_.AddItem(ItemText(IDS_CAPO_CHROMATIC_FIRST + kChromaticIntervals - 1).c_str(), custom_);
  } else {
    for (int16_t i = 0; i < kDiatonicIntervals - 1; ++i)
      intervals_.AddItem(ItemText(IDS_CAPO_DIATONIC_FIRST + i).c_str(), TransposeData{i, 0, 0});
    intervals_.AddItem(ItemText(IDS_CAPO_DIATONIC_FIRST + kDiatonicIntervals - 1).c_str(), custom_);
  }
  const std::vector<TransposeData>& items = intervals_.Values();
  // Positions count from 1, so this starts at "Other...", and the loop stops short of that item:
  // it stays chosen only when no fixed item matches. Chromatically {2, -1, 0} is found at index 7
  // and gives position 8, while {9, 0, 0} stays at 28.
  int32_t chosen = static_cast<int32_t>(items.size());
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    // The diatonic items have no quality, so only the steps count there: {2, -1, 0} chooses the
    // item of 2 steps.
    const bool same = chromatic ? items[i] == custom_ : items[i].interval == custom_.interval;
    if (same) {
      chosen = static_cast<int32_t>(i) + 1;
      break;
    }
  }
  intervals_.SetValue(chosen);
}

void Transpose::UpdateControlStates(HWND window) {
  const uint16_t notes = notes_.Value() ? 1 : 0;
  for (const uint16_t item : {IDC_CAPO_PLUS, IDC_CAPO_OCTAVES_LABEL}) FX_EnableDlgItem(window, item, notes);
  octaves_.Enable(notes);
  nth_.Enable(notes);
  nthNumber_.Enable(notes);
  preserve_.Enable(notes);
  // The opposite only means something relative to an nth note, so it needs both switches.
  opposite_.Enable(notes && nth_.Value() ? 1 : 0);
  const uint16_t either = notes || chords_.Value() ? 1 : 0;
  FX_EnableDlgItem(window, IDC_CAPO_SAVE_SETTINGS, either);
  FX_EnableDlgItem(window, IDOK, either);
}

// Takes the chosen item into custom_, or runs the dialog when the choice is "Other...", the item
// at position `count`.
void Transpose::ChooseInterval(HWND window) {
  const int32_t position = intervals_.Value();
  const auto count = static_cast<int32_t>(intervals_.Values().size());
  if (position < 1 || position > count) return;
  if (position < count) {
    const TransposeData item = intervals_.ValueAt(position);
    if (IsChromatic()) {
      custom_ = item;
    } else {
      // Only the steps change, so an alteration chosen chromatically is still there when the user
      // goes back to that method.
      custom_.interval = item.interval;
    }
    // A diatonic choice leaves the enharmonic mark standing, and {2, 0, 1} would match no
    // chromatic item. The enharmonic item itself has interval 0 and keeps its mark.
    if (custom_.interval != 0) custom_.enharmonic = 0;
    return;
  }
  const uint16_t chromatic = IsChromatic() ? 1 : 0;
  TransposeIntervalDlg dialog(this, custom_, chromatic);
  dialog.Run(window, 1);
  if (dialog.Accepted()) {
    const TransposeData entered = dialog.Interval();
    // The alteration field was disabled but still returns the old alteration, which is dropped
    // here.
    custom_ = chromatic ? entered : TransposeData{entered.interval, 0, 0};
  }
  // Needed after Cancel too: the pop-up stands on "Other..." and goes back to the item of the
  // unchanged custom_. After OK, an entered interval that equals a fixed item is shown as that
  // item.
  FillIntervals(window);
}

uint16_t Transpose::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  switch (controlId) {
    case IDOK:
      resultFlags_ = 0;
      OnGo(window, handled, 0, AllOpenDocuments());
      if (!*handled) ShowNotices(window);
      return 1;
    case IDCANCEL:
      // Cancel keeps the window's settings as well; they must be read before Close.
      CopyDialogToConfigData(window);
      *handled = 1;
      Close(window);  // the window's end deletes this object
      return 1;
    case IDC_CAPO_DIATONIC:
    case IDC_CAPO_CHROMATIC:
      method_.CheckControl(controlId);
      // The two methods list different items; custom_ carries the interval from one list to the
      // other.
      FillIntervals(window);
      return 1;
    case IDC_CAPO_UP:
    case IDC_CAPO_DOWN:
      direction_.CheckControl(controlId);
      return 1;
    case IDC_CAPO_INTERVAL:
      if (intervals_.HandleSelectionChange(controlId, notification)) ChooseInterval(window);
      return 1;
    case IDC_CAPO_NTH:
      if (nth_.Toggle()) {
        nthNumber_.Validate();
        nthNumber_.SetFocus();
      }
      UpdateControlStates(window);
      return 1;
    case IDC_CAPO_NTH_NUMBER:
      // Checked when the user leaves the field, not at each keystroke, so a half-typed number is
      // left alone.
      if (notification == EN_KILLFOCUS) {
        nthNumber_.Validate();
        UpdateControlStates(window);
      }
      return 1;
    case IDC_CAPO_OPPOSITE:
      opposite_.Toggle();
      return 1;
    case IDC_CAPO_PRESERVE:
      preserve_.Toggle();
      return 1;
    case IDC_CAPO_SIMPLIFY:
      simplify_.Toggle();
      return 1;
    case IDC_CAPO_NOTES:
      notes_.Toggle();
      UpdateControlStates(window);
      return 1;
    case IDC_CAPO_CHORDS:
      chords_.Toggle();
      UpdateControlStates(window);
      return 1;
    case IDC_CAPO_SAVE_SETTINGS:
      RunSaveSettingsDialog(window);
      return 1;
    default:
      return 1;
  }
}

// The reverse of OnInitializeWindow: magnitudes get the sign of the direction again, so a third
// down with alteration -1 is stored as interval -2 and alteration 1.
uint16_t Transpose::CopyDialogToConfigData(HWND) {
  const int32_t d = direction_.Value() == 1 ? -1 : 1;
  options_.size = sizeof options_;
  options_.down = d < 0 ? 1 : 0;
  options_.chromatically = IsChromatic() ? 1 : 0;
  options_.simplify = simplify_.Value() ? 1 : 0;
  // The item's own value, not custom_: a fixed diatonic item has alteration 0 whatever custom_
  // remembers.
  const TransposeData item = intervals_.SelectedValue();
  options_.enharmonic = item.enharmonic ? 1 : 0;
  options_.interval = item.enharmonic ? int16_t{0} : Signed(d, item.interval);
  options_.alteration = item.enharmonic ? int16_t{0} : Signed(d, item.alteration);
  options_.octaves = Signed(d, octaves_.Value());
  // 0 stands for every note, so the number is stored only while the switch is on. The upper bound
  // keeps the cast from wrapping: 65536 would turn into 0.
  options_.nthNote = nth_.Value() ? static_cast<uint16_t>(std::min<int32_t>(nthNumber_.Validate(), UINT16_MAX)) : 0;
  options_.opposite = opposite_.Value() ? 1 : 0;
  options_.preserve = preserve_.Value() ? 1 : 0;
  options_.extraAlteration = Signed(d, alteration_.Value());
  options_.includeNotes = notes_.Value() ? 1 : 0;
  options_.includeChords = chords_.Value() ? 1 : 0;
  return 1;
}
