/*
 * Runs three option windows, each driven by a table that pairs a control with a field of the
 * shared configuration. On opening, the fields are shown as check marks; a click changes only the
 * window, and OK copies the marks back before the window is accepted, so Cancel leaves the
 * configuration as it was. The base class does this for plain boxes. The derived classes add what
 * a table can't express: an inverted box, a number field, buttons that set a whole group, and a
 * box enabled by another. They handle their own controls first and pass the rest to the base.
 */
#include "plugins/ferry/FerryDialogs.h"

#include <algorithm>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/framework/KivDialogItems.h"

namespace {

constexpr char16_t kDialogName[] = u"Ferry";
constexpr uint16_t kCheckBoxValue = 1;  // FX_SetDlgItemVal: a check box's state
constexpr uint32_t kCreateNewDefinitionsVersion = 0x08000000;

using Box = FerryCheckBoxDlg::Box;

// Options: the check boxes (1047 is written inverted into its field).
constexpr Box kOptionBoxes[] = {
    {IDC_FERRY_CLOSE_AFTER, &FerryConfig::closeAfterPasting},
    {IDC_FERRY_SECOND_PASTES, &FerryConfig::secondSelectionPastes},
    {IDC_FERRY_SHIFT_SETS_SOURCE, &FerryConfig::shiftSetsSource},
    {IDC_FERRY_MATCH_WITHIN, &FerryConfig::matchWithin},
    {IDC_FERRY_CREATE_NEW, &FerryConfig::createNewDefinitions},
    {IDC_FERRY_SKIP_EMPTY, &FerryConfig::skipEmptyMeasures},
    {IDC_FERRY_ANY_TARGET_NOTE, &FerryConfig::noteExpressionsAnyTarget},
    {IDC_FERRY_CLEAR_FIRST, &FerryConfig::clearFirst},
    {IDC_FERRY_RELINK_CURRENT, &FerryConfig::relinkToScore},
    {IDC_FERRY_REBEAM, &FerryConfig::rebeam},
};

// The master field stemBeam has no row, so OK in this window leaves it as it was. A row added here
// is shown, toggled and stored, but Set All and Set None reach it only if its control number lies
// in the range they walk.
constexpr Box kStemBeamBoxes[] = {
    {IDC_FERRY_PRIMARY_ALTERATIONS, &FerryConfig::primaryBeamAlterations},
    {IDC_FERRY_PRIMARY_BREAKS, &FerryConfig::primaryBeamBreaks},
    {IDC_FERRY_SECONDARY_ALTERATIONS, &FerryConfig::secondaryBeamAlterations},
    {IDC_FERRY_SECONDARY_BREAKS, &FerryConfig::secondaryBeamBreaks},
    {IDC_FERRY_BEAM_EXTENSIONS, &FerryConfig::beamExtensions},
    {IDC_FERRY_STEM_ALTERATIONS, &FerryConfig::stemAlterations},
    {IDC_FERRY_BEAMED_STEM_ALTERATIONS, &FerryConfig::beamedStemAlterations},
    {IDC_FERRY_CUSTOM_STEMS, &FerryConfig::customStems},
    {IDC_FERRY_STUB_DIRECTIONS, &FerryConfig::beamStubDirections},
    {IDC_FERRY_FREEZE_STEMS, &FerryConfig::freezeStems},
    {IDC_FERRY_STEM_REVERSALS, &FerryConfig::stemReversals},
    {IDC_FERRY_NOTE_SIZES, &FerryConfig::noteSizes},
    {IDC_FERRY_CLEAR_IF_MISSING, &FerryConfig::clearIfSourceMissing},
};

// Set All and Set None walk this same table, so a new row needs no change there.
constexpr Box kNoteAltBoxes[] = {
    {IDC_FERRY_ACCIDENTALS, &FerryConfig::accidentalMovers}, {IDC_FERRY_CROSS_STAFF, &FerryConfig::crossStaff},
    {IDC_FERRY_DOTS, &FerryConfig::dots},                    {IDC_FERRY_NOTEHEADS, &FerryConfig::noteheads},
    {IDC_FERRY_TIES, &FerryConfig::ties},                    {IDC_FERRY_TIE_ALTERATIONS, &FerryConfig::tieAlterationsOnly},
};

bool IsChecked(HWND window, uint16_t control) {
  return FX_GetDlgItemVal(window, control, kCheckBoxValue) != 0;
}

}  // namespace

// The table is kept by pointer and must outlive the dialog; the tables above are static.
FerryCheckBoxDlg::FerryCheckBoxDlg(Ferry* ferry, uint16_t resourceId, const Box* boxes, int count)
    : KivDialog(ferry, resourceId, kDialogName, ferry->Name()), ferry_(ferry), boxes_(boxes), count_(count) {}

// Any nonzero field shows as checked, so a stored 5 would come back from OK as 1.
void FerryCheckBoxDlg::ShowFields(HWND window) {
  const FerryConfig& config = ferry_->Config();
  for (int i = 0; i < count_; ++i)
    FX_SetDlgItemVal(window, boxes_[i].control, kCheckBoxValue, config.*boxes_[i].field ? 1 : 0);
}

const Box* FerryCheckBoxDlg::FindBox(uint16_t control) const {
  for (int i = 0; i < count_; ++i)
    if (boxes_[i].control == control) return &boxes_[i];
  return nullptr;
}

void FerryCheckBoxDlg::Toggle(HWND window, uint16_t control) {
  SetCheckAndNotify(window, control, IsChecked(window, control) ? 0 : 1, 0);
}

// Returns 0 for a control that has no row in the table, and leaves the handled flag alone there.
// Only OK and Cancel set that flag.
uint16_t FerryCheckBoxDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  switch (controlId) {
    case IDOK:
      // The marks are read from the window itself, so this has to come before Accept.
      CopyDialogToConfigData(window);
      *handled = 1;
      Accept(window);
      return 1;
    case IDCANCEL:
      *handled = 1;
      Close(window);
      return 1;
    default:
      if (!FindBox(controlId)) return 0;
      Toggle(window, controlId);
      return 1;
  }
}

uint16_t FerryCheckBoxDlg::CopyDialogToConfigData(HWND window) {
  FerryConfig& config = ferry_->Config();
  for (int i = 0; i < count_; ++i) config.*boxes_[i].field = IsChecked(window, boxes_[i].control) ? 1 : 0;
  return 1;
}

FerryOptionsDlg::FerryOptionsDlg(Ferry* ferry)
    : FerryCheckBoxDlg(ferry, IDD_FERRY_OPTIONS, kOptionBoxes, static_cast<int>(std::size(kOptionBoxes))) {}

void FerryOptionsDlg::OnPreInitializeWindow(HWND window) {
  // The matching row laid out for the language's texts: the box, the edit right of it, "EDUs" right of that.
  for (const auto& [control, extra] : {std::pair<uint16_t, int32_t>{IDC_FERRY_MATCH_WITHIN, 35},
                                       std::pair<uint16_t, int32_t>{IDC_FERRY_EDUS, 2}}) {
    char16_t text[256] = {};
    FX_GetDlgString_UTF16(window, control, text, 256);
    SizeDlgItem(window, control, -1, GetDlgItemTextWidth(window, control, text) + extra);
  }
  // Each item is placed against the one before it, so the widths must be set first and the edit
  // moved before the label that follows it.
  PlaceDlgItemRightOf(window, IDC_FERRY_MATCH_WINDOW, IDC_FERRY_MATCH_WITHIN);
  PlaceDlgItemRightOf(window, IDC_FERRY_EDUS, IDC_FERRY_MATCH_WINDOW);
}

uint16_t FerryOptionsDlg::OnInitializeWindow(HWND window) {
  const FerryConfig& config = ferry_->Config();
  ShowFields(window);
  // ShowFields has just written this box straight from its field. The box means the opposite, so
  // it is written again: relinkToScore 1 shows unchecked, 0 shows checked.
  FX_SetDlgItemVal(window, IDC_FERRY_RELINK_CURRENT, kCheckBoxValue, config.relinkToScore ? 0 : 1);
  matchWindowEdit_.Initialize(window, config.matchWindow, 1);
  // The number last seen, against which OnCommand tells a real change from a command that leaves
  // the value alone.
  matchWindow_ = config.matchWindow;
  // Only the top byte of the host version counts: 0x08010000 is masked to 0x08000000 and enables
  // the box, 0x07FF0000 becomes 0x07000000 and disables it.
  FX_EnableDlgItem(window, IDC_FERRY_CREATE_NEW,
                   (KivModule::HostVersion() & 0xFF000000u) >= kCreateNewDefinitionsVersion ? 1 : 0);
  FX_SetDlgFocus(window, IDC_FERRY_CLOSE_AFTER);
  return 1;
}

uint16_t FerryOptionsDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  switch (controlId) {
    case IDC_FERRY_MATCH_WINDOW: {
      // A new window typed switches matching on; the record takes it only with OK.
      const int32_t typed = matchWindowEdit_.Value();
      const int32_t seen = matchWindow_;
      matchWindow_ = typed;
      // With 256 seen, typing 512 checks the box. Typing 0 leaves the box as it is, and so does a
      // command that finds 512 again, so a user can still uncheck matching afterwards.
      if (typed != seen && typed != 0) SetCheckAndNotify(window, IDC_FERRY_MATCH_WITHIN, 1, 0);
      return 1;
    }
    case IDC_FERRY_SAVE_SETTINGS:
      // Set before the OK path runs, because that path accepts the window. Save Settings thus
      // stores the fields exactly as OK does.
      saveSettings_ = 1;
      return FerryCheckBoxDlg::OnCommand(window, IDOK, handled);
    default:
      return FerryCheckBoxDlg::OnCommand(window, controlId, handled);
  }
}

uint16_t FerryOptionsDlg::CopyDialogToConfigData(HWND window) {
  // The base stores the relink box uninverted, so the inverted value has to be written after it.
  // Swapping the two would turn the option round on each OK.
  FerryCheckBoxDlg::CopyDialogToConfigData(window);
  FerryConfig& config = ferry_->Config();
  config.relinkToScore = IsChecked(window, IDC_FERRY_RELINK_CURRENT) ? 0 : 1;
  // OK and Save Settings... took the window only within the field's range (KivDialog::TypedValuesTaken).
  config.matchWindow = static_cast<uint16_t>(matchWindowEdit_.Value());
  return 1;
}

// The pointer leads into this dialog and is good only as long as the dialog lives. Any other
// control raises an error and gives null.
int32_t* FerryOptionsDlg::EditBoxValueHolder(HWND, uint16_t controlId) {
  if (controlId == IDC_FERRY_MATCH_WINDOW) return &matchWindow_;
  KivException::Raise(KivAppError("Ferry::EditBoxValueHolder", "The input cmdID is not an edit box."));
  return nullptr;
}

int32_t FerryOptionsDlg::ReadEditNumber(HWND window, int16_t controlId) {
  if (controlId == IDC_FERRY_MATCH_WINDOW) return matchWindowEdit_.Value();
  return KivDialog::ReadEditNumber(window, controlId);
}

FerryStemBeamDlg::FerryStemBeamDlg(Ferry* ferry)
    : FerryCheckBoxDlg(ferry, IDD_FERRY_STEM_BEAM, kStemBeamBoxes, static_cast<int>(std::size(kStemBeamBoxes))) {}

uint16_t FerryStemBeamDlg::OnInitializeWindow(HWND window) {
  ShowFields(window);
  FX_SetDlgFocus(window, IDC_FERRY_PRIMARY_ALTERATIONS);
  return 1;
}

uint16_t FerryStemBeamDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  if (controlId != IDC_FERRY_STEM_SET_ALL && controlId != IDC_FERRY_STEM_SET_NONE)
    return FerryCheckBoxDlg::OnCommand(window, controlId, handled);
  // Every box but Clear Target If Source Does Not Exist.
  const uint32_t value = controlId == IDC_FERRY_STEM_SET_ALL ? 1 : 0;
  // Walks control numbers, not the table, so the boxes must stay numbered in one unbroken run from
  // the first to the last named here. Another control numbered inside that run would be set too.
  for (uint16_t control = IDC_FERRY_PRIMARY_ALTERATIONS; control <= IDC_FERRY_NOTE_SIZES; ++control)
    SetCheckAndNotify(window, control, value, 0);
  return 1;
}

FerryNoteAltDlg::FerryNoteAltDlg(Ferry* ferry)
    : FerryCheckBoxDlg(ferry, IDD_FERRY_NOTE_ALT, kNoteAltBoxes, static_cast<int>(std::size(kNoteAltBoxes))) {}

uint16_t FerryNoteAltDlg::OnInitializeWindow(HWND window) {
  ShowFields(window);
  // Read from the box rather than the configuration, so ShowFields must have run first.
  FX_EnableDlgItem(window, IDC_FERRY_TIE_ALTERATIONS, IsChecked(window, IDC_FERRY_TIES) ? 1 : 0);
  FX_SetDlgFocus(window, IDC_FERRY_ACCIDENTALS);
  return 1;
}

// Disabling the dependent box doesn't uncheck it here, and OK reads every box in the table,
// enabled or not.
void FerryNoteAltDlg::OnControlChanged(HWND window, uint16_t controlId, uint32_t) {
  if (controlId == IDC_FERRY_TIES)
    FX_EnableDlgItem(window, IDC_FERRY_TIE_ALTERATIONS, IsChecked(window, IDC_FERRY_TIES) ? 1 : 0);
}

// Differs from the base only in passing 1 as the last argument for the ties box, the one box whose
// change OnControlChanged acts on.
void FerryNoteAltDlg::Toggle(HWND window, uint16_t control) {
  SetCheckAndNotify(window, control, IsChecked(window, control) ? 0 : 1, control == IDC_FERRY_TIES ? 1 : 0);
}

uint16_t FerryNoteAltDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  if (controlId != IDC_FERRY_NOTE_SET_ALL && controlId != IDC_FERRY_NOTE_SET_NONE)
    return FerryCheckBoxDlg::OnCommand(window, controlId, handled);
  const uint32_t value = controlId == IDC_FERRY_NOTE_SET_ALL ? 1 : 0;
  for (const Box& box : kNoteAltBoxes)
    SetCheckAndNotify(window, box.control, value, box.control == IDC_FERRY_TIES ? 1 : 0);
  return 1;
}
