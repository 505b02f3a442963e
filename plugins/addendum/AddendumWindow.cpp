// Addendum's window: its controls from the settings and back, the states of the controls, and its buttons.
#include <cstdint>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/framework/KivDialogItems.h"
#include "plugins/addendum/Addendum.h"

namespace {

// The check boxes are as wide as their texts and the box beside them; the label as its text.
constexpr int32_t kCheckBoxExtra = 35;
constexpr int32_t kLabelExtra = 2;
constexpr uint32_t kTextUnits = 256;

// Measures the text the control holds at run time, so the width follows the resource's wording
// instead of a fixed size.
void FitToText(HWND window, uint16_t item, int32_t extra) {
  char16_t text[kTextUnits] = {};
  FX_GetDlgString_UTF16(window, item, text, kTextUnits);
  SizeDlgItem(window, item, -1, GetDlgItemTextWidth(window, item, text) + extra);
}

}  // namespace

uint16_t Addendum::OnInitializeWindow(HWND window) {
  FitToText(window, IDC_ADDENDUM_NEAREST_FOUR, kCheckBoxExtra);
  FitToText(window, IDC_ADDENDUM_DELETE_ORPHANS, kCheckBoxExtra);
  FitToText(window, IDC_ADDENDUM_ADD_LABEL, kLabelExtra);
  // Comes after the label is resized, since the box's place depends on where the label ends.
  PlaceDlgItemRightOf(window, IDC_ADDENDUM_PAGES, IDC_ADDENDUM_ADD_LABEL);
  nearestFour_.Initialize(window, config_.nearestFour ? 1 : 0, 1);
  deleteOrphans_.Initialize(window, config_.deleteOrphans ? 1 : 0, 1);
  pages_.Initialize(window, config_.pages, 1);
  allDocuments_.Initialize(window, config_.allDocuments ? 1 : 0, 1);
  closeOnGo_.Initialize(window, config_.closeOnGo ? 1 : 0, 1);
  // EditBoxValueHolder hands out this member's address, so it starts with the same number as the
  // box.
  pagesValue_ = config_.pages;
  if (config_.nearestFour)
    nearestFour_.SetFocus();
  else
    pages_.SetFocus();
  // Has to follow the Initialize calls: it reads the nearest-four check box to decide which
  // controls are enabled.
  UpdateControlStates(window);
  StartHostTimer(window);
  return 1;
}

void Addendum::UpdateControlStates(HWND window) {
  // With the multiple of 4 chosen, AddThePages works the number out itself, so the page box and
  // both its labels are disabled.
  const uint16_t counted = nearestFour_.Value() ? 0 : 1;
  FX_EnableDlgItem(window, IDC_ADDENDUM_ADD_LABEL, counted);
  FX_EnableDlgItem(window, IDC_ADDENDUM_PAGES_LABEL, counted);
  pages_.Enable(counted);
  allDocuments_.Enable(SeveralDocumentsOpen() ? 1 : 0);
}

void Addendum::OnTimer(HWND window) {
  KivModeless::OnTimer(window);
  // Documents can be opened or closed while this modeless window is up, so the all-documents box
  // is brought up to date on each tick.
  UpdateControlStates(window);
}

uint16_t Addendum::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  switch (controlId) {
    case IDOK:
      // The controls are copied first, because OnGo takes its arguments from config_ and the run
      // reads its settings there.
      CopyDialogToConfigData(window);
      // The current document may have changed since Run opened the window, so the one Go starts in
      // is remembered anew.
      rememberedDocument_ = FX_GetCurrentEnigmaDocument();
      OnGo(window, handled, config_.closeOnGo, config_.allDocuments);
      return 1;
    case IDCANCEL:
      // Closing keeps the user's choices too. The copy and the handled flag come before Close,
      // after which no member may be touched.
      CopyDialogToConfigData(window);
      *handled = 1;
      Close(window);  // the window's end deletes this object
      return 1;
    case IDC_ADDENDUM_NEAREST_FOUR:
      // Toggled before the update, which reads the new value.
      nearestFour_.Toggle();
      UpdateControlStates(window);
      return 1;
    case IDC_ADDENDUM_DELETE_ORPHANS:
      deleteOrphans_.Toggle();
      return 1;
    case IDC_ADDENDUM_ALL_DOCUMENTS:
      allDocuments_.Toggle();
      return 1;
    case IDC_ADDENDUM_CLOSE_ON_GO:
      closeOnGo_.Toggle();
      return 1;
    case IDC_ADDENDUM_SAVE_SETTINGS:
      RunSaveSettingsDialog(window);
      return 1;
    default:
      return 0;
  }
}

// Turns each check box into exactly 0 or 1 and refreshes the size field, so the record is ready to
// be stored.
uint16_t Addendum::CopyDialogToConfigData(HWND window) {
  config_.size = sizeof config_;
  config_.nearestFour = nearestFour_.Value() ? 1 : 0;
  config_.deleteOrphans = deleteOrphans_.Value() ? 1 : 0;
  config_.allDocuments = allDocuments_.Value() ? 1 : 0;
  config_.closeOnGo = closeOnGo_.Value() ? 1 : 0;
  // A count the field can't take (the window is closing) leaves the one stored.
  const int32_t pages = ReadEditNumber(window, IDC_ADDENDUM_PAGES);
  // config_.pages and pagesValue_ change together or not at all, so a rejected entry can't leave
  // them different.
  if (pages_.TakesTypedValue()) {
    config_.pages = static_cast<uint16_t>(pages);
    pagesValue_ = pages;
  }
  return 1;
}

// The pointer refers to a member and is valid only as long as this object. Any other id gives null
// with an error pending, so callers must check.
int32_t* Addendum::EditBoxValueHolder(HWND, uint16_t controlId) {
  if (controlId == IDC_ADDENDUM_PAGES) return &pagesValue_;
  KivException::Raise(KivAppError("Addendum::EditBoxValueHolder", "The input cmdID is not an edit box."));
  return nullptr;
}

// The page box is read through pages_, its own field object; other ids go to the base class.
int32_t Addendum::ReadEditNumber(HWND window, int16_t controlId) {
  if (controlId == IDC_ADDENDUM_PAGES) return pages_.GetControlValue();
  return KivModeless::ReadEditNumber(window, controlId);
}
