// Braid's window: the pop-ups of the source and destination layers, the mode, the two check boxes, the text
// of the host's selection (which the window follows), and its buttons.
#include <string>

#include "library/base/KivFx.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarStringUtf16.h"
#include "plugins/braid/Braid.h"

namespace {

// The selection text's room (units).
constexpr uint32_t kSelectionUnits = 512;
// A UTF-16 unit takes at most 3 bytes in UTF-8 (a surrogate pair 4 for its two units), so 2048
// bytes hold 512 units and the terminator.
constexpr uint32_t kNarrowBytes = 4 * kSelectionUnits;

}  // namespace

uint16_t Braid::OnInitializeWindow(HWND window) {
  from_.Initialize(window, 0, 1);
  from_.FillLayers(config_.sourceLayer, true);
  to_.Initialize(window, 0, 1);
  to_.FillLayers(config_.destinationLayer, false);
  mode_.Initialize(window, config_.mode == BraidConfig::kReplaceInTarget ? 1 : 0, 1);
  rebeam_.Initialize(window, config_.rebeam ? 1 : 0, 1);
  hideRests_.Initialize(window, config_.hideAddedRests ? 1 : 0, 1);
  // Comes after the pop-ups are filled, because it ends in UpdateGoButton, which compares their
  // values.
  ShowSelection(window);
  StartHostTimer(window);
  return 1;
}

void Braid::ShowSelection(HWND window) {
  EREGION selection{};
  if (FX_GetCurERegions(nullptr, &selection, nullptr)) {
    KivRegion region;
    region.Assign(&selection);
    char16_t text[kSelectionUnits] = {};
    DescribeSourceRegion(region, text, kSelectionUnits, 1);
    FX_SetDlgString_UTF16(window, IDC_BRAID_SELECTION, text);
  } else {
    const KivVarStringUtf16 none(IDS_BRAID_NONE_SELECTED);
    char narrow[kNarrowBytes] = {};
    // When Text() gives null, the encoder gets an empty string instead.
    KivUniStringUtil::UniChar_Utf8encode(narrow, none.Text() ? none.Text() : u"", sizeof narrow);
    SetItemTextNarrow(window, IDC_BRAID_SELECTION, narrow);
  }
  // Both outcomes end here, since the button depends on the selection as well as on the two
  // layers.
  UpdateGoButton(window);
}

// Go needs two different values and a selection: 1 and 2 enable it, 1 and 1 grey it whatever is
// selected.
void Braid::UpdateGoButton(HWND window) {
  const bool differ = from_.SelectedValue() != to_.SelectedValue();
  // With null outputs the call answers only whether there is a selection.
  const bool selected = FX_GetCurERegions(nullptr, nullptr, nullptr) != 0;
  FX_EnableDlgItem(window, IDOK, differ && selected ? 1 : 0);
}

uint16_t Braid::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  switch (controlId) {
    case IDC_BRAID_FROM:
    case IDC_BRAID_TO:
      if ((controlId == IDC_BRAID_FROM ? from_ : to_).HandleSelectionChange(controlId, notification))
        UpdateGoButton(window);
      return 1;
    case IDC_BRAID_MERGE:
    case IDC_BRAID_REPLACE:
      mode_.CheckControl(controlId);
      return 1;
    case IDC_BRAID_SAVE_SETTINGS:
      RunSaveSettingsDialog(window);
      return 1;
    case IDC_BRAID_REBEAM:
      // Changes the control alone; config_ follows when CopyDialogToConfigData runs.
      rebeam_.Toggle();
      return 1;
    case IDC_BRAID_HIDE_RESTS:
      hideRests_.Toggle();
      return 1;
    case IDOK:
      OnGo(window, handled, 0, AllOpenDocuments());
      return 1;
    case IDCANCEL:
      // Cancel keeps the choices too. They are read before Close, because the controls are members
      // of this object.
      CopyDialogToConfigData(window);
      *handled = 1;
      Close(window);  // the window's end deletes this object
      return 1;
    default:
      return 1;
  }
}

uint16_t Braid::CopyDialogToConfigData(HWND) {
  const int16_t layers = FX_GetMaxLayers();
  // Caps from above only: with 4 layers, 6 becomes 4, but -1 stays -1 for the sign tests below.
  const auto capped = [layers](int16_t value) { return value < layers ? value : layers; };
  const int16_t source = from_.SelectedValue();
  config_.size = sizeof config_;
  // The sign is tested before the cast, which would turn -1 into 65535.
  config_.sourceLayer = source < 0 ? BraidConfig::kAllLayers : static_cast<uint16_t>(capped(source));
  const int16_t destination = capped(to_.SelectedValue());
  // A negative destination falls back to 0.
  config_.destinationLayer = destination > 0 ? static_cast<uint16_t>(destination) : 0;
  // Must match the index OnInitializeWindow gives the radio buttons: 1 is replace, and other
  // values merge.
  config_.mode = mode_.Value() == 1 ? BraidConfig::kReplaceInTarget : BraidConfig::kMergeIntoTarget;
  config_.rebeam = rebeam_.Value() ? 1 : 0;
  config_.hideAddedRests = hideRests_.Value() ? 1 : 0;
  return 1;
}
