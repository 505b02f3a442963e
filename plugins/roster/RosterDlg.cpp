/*
 * Runs the dialog that edits one staff set, working on the settings record of the Roster that owns
 * it. The controls are filled from the record in OnInitializeWindow, and the staff list follows in
 * OnPostInitializeWindow, since its kind depends on the finished list box. OnCommand then keeps
 * the controls in step with one another. OK copies them back into the record, which
 * Roster::DoPlugIn later stores and applies. Rows of the staff list stand for slots of the score's
 * staff list (list 0), so a row's position and its slot number must stay equal.
 */
#include "plugins/roster/RosterDlg.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivException.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/regions/KivRegion.h"
#include "library/enigma/KivGeneralPrefs.h"
#include "library/layout/KivInstrumentUsed.h"
#include "library/measures/KivStaff.h"
#include "plugins/roster/Roster.h"
#include "plugins/roster/RosterStrings.h"

namespace {

// "Roster Configure", "Staff Set 3", or the plug-in's name for a saved setting.
std::u16string TitleOf(Roster* roster) {
  const std::u16string name = roster->Name();
  if (roster->SavedSettingNumber() >= 1) return name;
  if (roster->CommandIndex() == Roster::kConfigure) return name + u' ' + RosterText(IDS_ROSTER_CONFIGURE);
  // Set items take consecutive string ids after the base: command 3 reads IDS_ROSTER_COMMAND + 3.
  // A negative index falls back to the base string.
  return RosterText(static_cast<uint32_t>(IDS_ROSTER_COMMAND + std::max<int16_t>(roster->CommandIndex(), 0)));
}

}  // namespace

RosterDlg::RosterDlg(Roster* owner)
    : KivDialog(owner, IDD_ROSTER, u"Roster", TitleOf(owner).c_str(), u"6.10"), roster_(owner) {}

// The preferences are loaded anew at each call. A failed load gives 0 and raises nothing.
uint16_t RosterDlg::SlotPercent(uint16_t slot) {
  KivGeneralPrefs prefs;
  if (!prefs.Load()) return 0;
  return prefs.CustomZoom(slot);
}

// Marks the sets as Roster::UpdateMenuTexts does: "3" without a record in the document, "3*" with
// a record that has no description, "3 - Strings" with one. The item's value is the set number,
// which CopyDialogToConfigData stores as the host set.
void RosterDlg::FillSetCombo() {
  hostSet_.ClearAll();
  const auto stored = RosterStoreRecord::ReadSets(static_cast<uint16_t>(Roster::kLastSet), roster_->PartId());
  for (uint16_t k = 1; k <= Roster::kLastSet; ++k) {
    std::u16string text(1, static_cast<char16_t>(u'0' + k));
    if (stored[k]) text += stored[k]->description.empty() ? u"*" : u" - " + stored[k]->description;
    hostSet_.AddItem(text.c_str(), static_cast<int16_t>(k));
  }
}

uint16_t RosterDlg::OnInitializeWindow(HWND window) {
  CfgDataPtr& set = roster_->Set();
  const bool zoomSlots = KivModule::HostVersion() >= Roster::kZoomVersion;
  const bool configure = roster_->SavedSettingNumber() < 1 && roster_->CommandIndex() == Roster::kConfigure;
  const bool setItem = roster_->SavedSettingNumber() < 1 && roster_->CommandIndex() >= 1;

  hostSet_.Initialize(window, 0, 1);
  FillSetCombo();
  // The control needs a slot from 1 to 3, so anything else shows as slot 1; the record's own slot
  // stays as it was until OK.
  const uint16_t slot = set.ZoomSlot() >= 1 && set.ZoomSlot() <= 3 ? set.ZoomSlot() : 1;
  zoomSlot_.Initialize(window, slot, 1);

  FX_ShowHideDlgItem(window, IDC_ROSTER_SAVE_SETTINGS, configure ? 1 : 0);
  // The box says "show" while the record says "hide", so the value is inverted here and again in
  // CopyDialogToConfigData.
  showDescriptions_.Initialize(window, set.HidesDescriptions() ? 0 : 1, 1);
  if (setItem || roster_->SavedSettingNumber() >= 1) showDescriptions_.Show(0);

  description_.InitializeText(window, set.Description().c_str(), 1);
  hostSet_.SetValue(set.HostSet());
  // A percentage of 0 stands for none chosen, and the slot's present one takes its place. This
  // goes into the record at once, before OK.
  if (zoomSlots && set.ViewPercent() == 0) set.SetWord(CfgDataPtr::kViewPercent, SlotPercent(set.ZoomSlot()));
  uint16_t percent = set.ViewPercent();
  if (percent == 0 && zoomSlots) {
    percent = SlotPercent(set.ZoomSlot());
    set.SetWord(CfgDataPtr::kViewPercent, percent);
  }
  viewPercent_.Initialize(window, percent, 1);
  if (!zoomSlots) viewPercent_.Show(0);

  // The record counts sources from 1 and the buttons from 0: source 3 checks button 2. A source
  // out of range checks none (-1). StaffSource() adds the 1 back.
  source_.Initialize(window, set.StaffSource() >= 1 && set.StaffSource() <= 3 ? set.StaffSource() - 1 : -1, 1);
  setViewPercent_.Initialize(window, set.SetsViewPercent() ? 1 : 0, 1);
  rememberedSet_ = hostSet_.Value();
  rememberedSlot_ = zoomSlot_.Value();
  description_.SetFocus();
  return 1;
}

// The list control is made only now because its constructor must know whether the list box allows
// several selections, which is read from the window's style. Until then staves_ is empty, so
// methods that may run earlier test it first.
void RosterDlg::OnPostInitializeWindow(HWND window) {
  HWND list = GetDlgItem(window, IDC_ROSTER_STAVES);
  multipleSelection_ =
      list && (GetWindowLongW(list, GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0 ? 1 : 0;
  staves_.emplace(IDC_ROSTER_STAVES, multipleSelection_);
  staves_->Initialize(window, 0, 1);
  FillStaffList();
  UpdateSourceControls();
}

void RosterDlg::FillStaffList() {
  staves_->ClearAll();
  std::map<uint16_t, uint32_t> slots;  // the slot of each staff the list shows (its first)
  for (uint32_t position = 1;; ++position) {
    KivInstrumentUsed entry(0, position, 0);
    if (!entry.Load()) break;
    // emplace keeps the first slot of a staff listed twice: with staff 5 at slots 2 and 6, slot 2
    // is the one selected.
    slots.emplace(entry.Staff(), position);
    // The staff's record alone: its list name takes its names (or its instrument's group's), not the
    // records a whole staff load takes along.
    KivStaff staff(entry.Staff());
    if (!staff.KivStaffBase::Load()) KivException::Raise(KivLoadEDataFailed("KivStaff::KivStaff", staff.Tag()));
    // Only an aborting error ends the filling, and then the set's staves aren't selected either.
    // After a lesser one the row is still added, so that later rows keep the position of their
    // slot.
    const KivException* pending = KivException::Pending();
    if (pending && pending->Abort()) {
      KivException::ReportPending();
      return;
    }
    KivVarStringUtf16 name;
    staff.ListName(name);
    staves_->AddItem(name.Text() ? name.Text() : u"", entry.Staff());
  }
  const CfgDataPtr& set = roster_->Set();
  // Each staff of the set at its slot in the list just read (the host asked only for a staff it doesn't show).
  for (uint32_t i = 0; i < set.Count(); ++i) {
    const auto staff = static_cast<uint16_t>(set.EntryAt(i).staff);
    const auto shown = slots.find(staff);
    const uint32_t slot = staff != 0 && shown != slots.end() ? shown->second : FX_InstToSlot(staff, 0);
    if (slot >= 1) staves_->Select(static_cast<int32_t>(slot), 1);
  }
}

// Gives 0 when no button is checked, a source for which Roster::ApplySet gathers no staves.
uint16_t RosterDlg::StaffSource() {
  const int32_t chosen = source_.Value();
  return chosen >= 0 && chosen <= 2 ? static_cast<uint16_t>(chosen + 1) : 0;
}

void RosterDlg::UpdateSourceControls() {
  const uint16_t list = StaffSource() == CfgDataPtr::kUseList ? 1 : 0;
  // Relies on the selection buttons having consecutive ids; ActsOnTypedValues tests the same
  // range.
  for (uint16_t id = IDC_ROSTER_SELECT_ACTIVE; id <= IDC_ROSTER_SELECT_NONE; ++id)
    FX_EnableDlgItem(Window(), id, list);
  if (staves_) staves_->Enable(list);
}

// The test is a plain function pointer, so a lambda passed here can't capture; it gets the dialog
// as an argument instead. Positions count from 1 and the values from 0.
void RosterDlg::SelectWhere(bool (*test)(const RosterDlg&, uint16_t staff, int32_t position)) {
  const std::vector<int32_t>& staves = staves_->Values();
  for (int32_t position = 1; position <= static_cast<int32_t>(staves.size()); ++position) {
    const bool on = test(*this, static_cast<uint16_t>(staves[position - 1]), position);
    // A list of one selected entry: each qualifying entry becomes the selection in turn (the last decides).
    if (multipleSelection_ || on) staves_->Select(position, on ? 1 : 0);
  }
}

uint16_t RosterDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const uint32_t notification = static_cast<uint32_t>(Notification());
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
    case IDC_ROSTER_USE_ACTIVE:
    case IDC_ROSTER_USE_SELECTED:
    case IDC_ROSTER_USE_LIST:
      source_.CheckControl(controlId);
      UpdateSourceControls();
      return 1;
    case IDC_ROSTER_SELECT_ACTIVE: {
      KivRegion region;
      region.Assign(&roster_->Region());
      // The region is put on the score's list so that the slots tested below are the rows of the
      // staff list, whatever list the window shows.
      region.UseStaffList(0);
      std::map<int32_t, bool> active;
      for (int32_t position = 1; position <= staves_->ItemCount(); ++position)
        active[position] = region.AnyMeasureTestsStaff(static_cast<uint16_t>(position)) != 0;
      // Music that can't be read doesn't stop the dialog, as this only suggests a selection.
      // Roster::StavesFromRegion, which writes the set, stops on the same error.
      KivException::DiscardPending();
      const std::vector<int32_t>& staves = staves_->Values();
      for (int32_t position = 1; position <= static_cast<int32_t>(staves.size()); ++position)
        if (multipleSelection_ || active[position]) staves_->Select(position, active[position] ? 1 : 0);
      return 1;
    }
    case IDC_ROSTER_SELECT_CURRENT:
      // A staff qualifies when it has a slot in the staff list the region was taken from.
      SelectWhere([](const RosterDlg& dialog, uint16_t staff, int32_t) {
        return FX_InstToSlot(staff, dialog.roster_->Region().startList) != 0;
      });
      return 1;
    case IDC_ROSTER_SELECT_ALL:
    case IDC_ROSTER_SELECT_NONE:
      for (int32_t position = 1; position <= staves_->ItemCount(); ++position)
        staves_->Select(position, controlId == IDC_ROSTER_SELECT_ALL ? 1 : 0);
      return 1;
    case IDC_ROSTER_HOST_SET: {
      if (!hostSet_.HandleSelectionChange(controlId, notification)) return 1;
      rememberedSet_ = hostSet_.Value();
      RosterStoreRecord stored;
      // Only the description follows the chosen set; staves, source and zoom stay as they are in
      // the dialog. Without a record the typed description stays too.
      if (RosterStoreRecord::Read(static_cast<uint16_t>(hostSet_.SelectedValue()), roster_->PartId(), stored))
        description_.SetText(stored.description.c_str());
      return 1;
    }
    case IDC_ROSTER_SET_VIEW_PERCENT:
    case IDC_ROSTER_SHOW_DESCRIPTIONS: {
      KivCheckBox& box = controlId == IDC_ROSTER_SET_VIEW_PERCENT ? setViewPercent_ : showDescriptions_;
      if (box.Toggle()) OnControlChanged(window, controlId, 1);
      return 1;
    }
    case IDC_ROSTER_ZOOM_SLOT:
      if (!zoomSlot_.HandleSelectionChange(controlId, notification)) return 1;
      rememberedSlot_ = zoomSlot_.Value();
      // Picking a slot implies wanting the percentage, so the box is checked and its change
      // announced as after a click. The slot's own percentage then replaces the typed one.
      setViewPercent_.SetValue(1);
      OnControlChanged(window, IDC_ROSTER_SET_VIEW_PERCENT, 1);
      if (KivModule::HostVersion() >= Roster::kZoomVersion)
        viewPercent_.SetValue(SlotPercent(static_cast<uint16_t>(rememberedSlot_)));
      return 1;
    case IDC_ROSTER_SAVE_SETTINGS:
      RunSaveSettingsDialog(window);
      return 1;
    default:
      return 0;
  }
}

uint16_t RosterDlg::ActsOnTypedValues(HWND window, uint16_t controlId) {
  if (controlId >= IDC_ROSTER_SELECT_ACTIVE && controlId <= IDC_ROSTER_SELECT_NONE) return 0;
  return KivDialog::ActsOnTypedValues(window, controlId);
}

uint16_t RosterDlg::CopyDialogToConfigData(HWND) {
  CfgDataPtr& set = roster_->Set();
  char16_t text[CfgDataPtr::kDescriptionUnits] = {};
  description_.GetText(text, CfgDataPtr::kDescriptionUnits);
  set.SetDescription(text);
  set.SetWord(CfgDataPtr::kHostSet, static_cast<uint16_t>(hostSet_.SelectedValue()));
  set.SetWord(CfgDataPtr::kZoomSlot, static_cast<uint16_t>(zoomSlot_.Value()));
  // Clamped before narrowing to 16 bits: 70000 becomes 32767, where the bare cast would give 4464.
  set.SetWord(CfgDataPtr::kViewPercent, static_cast<uint16_t>(std::clamp<int32_t>(viewPercent_.Value(), 0, 32767)));
  set.SetWord(CfgDataPtr::kStaffSource, StaffSource());
  set.SetWord(CfgDataPtr::kSetViewPercent, setViewPercent_.Value() ? 1 : 0);
  set.SetWord(CfgDataPtr::kHideDescriptions, showDescriptions_.Value() ? 0 : 1);
  CopySelectionToRecord();
  return 1;
}

// Rebuilds the record's staves from the selected rows, keeping known distances. Sources other than
// the list leave the record with no staves.
void RosterDlg::CopySelectionToRecord() {
  CfgDataPtr& set = roster_->Set();
  // A copy, because resizing and writing the record below would overwrite the distances still to
  // be looked up.
  const CfgDataPtr old = set;
  const std::vector<int32_t> selected = staves_ ? staves_->SelectedPositions() : std::vector<int32_t>{};
  uint32_t n = 0;
  if (StaffSource() == CfgDataPtr::kUseList) n = multipleSelection_ ? selected.size() : (selected.empty() ? 0 : 1);
  if (n == 0) {
    set.Resize(0);
    return;
  }
  // The distances the set's staves had, but for its first.
  std::map<int16_t, int16_t> kept;
  // The first entry is left out because its distance is the set's starting place, not a gap to the
  // staff above (see Roster::StavesFromList).
  for (uint32_t i = 1; i < old.Count(); ++i) kept.emplace(old.EntryAt(i).staff, old.EntryAt(i).distance);
  const std::vector<int32_t> positions = ListPositions(0);
  const auto at = [&positions](int32_t p) {
    return p >= 1 && p <= static_cast<int32_t>(positions.size()) ? positions[static_cast<std::size_t>(p - 1)] : 0;
  };
  std::vector<CfgDataPtr::Entry> entries;
  for (const int32_t position : selected) {
    if (entries.size() == n) break;
    KivInstrumentUsed entry(0, static_cast<uint32_t>(position), 1);
    // A staff that can't be read is reported and skipped; an aborting error ends the loop, but the
    // staves gathered so far are still written.
    if (const KivException* pending = KivException::Pending()) {
      const bool stop = pending->Abort() != 0;
      KivException::ReportPending();
      if (stop) break;
      continue;
    }
    const int16_t staff = static_cast<int16_t>(entry.Staff());
    // The first staff takes the old set's starting place, whichever staff it is. Say the old set
    // was staff 4 at -80 and staff 6 at -260, and the score's positions are 0, -300, -650.
    // Selecting staff 6 and then staff 9 in slot 3 gives 6 the -80, and 9, new to the set, -650 -
    // (-300) = -350.
    int32_t distance = 0;
    if (entries.empty())
      distance = old.Count() > 0 ? old.EntryAt(0).distance : at(1);
    else if (const auto found = kept.find(staff); found != kept.end())
      distance = found->second;
    else
      distance = position == 1 ? at(1) : at(position) - at(position - 1);
    entries.push_back({staff, static_cast<int16_t>(distance)});
  }
  // Sized by the staves gathered, which may be fewer than n after skipped ones.
  if (!set.Resize(static_cast<int32_t>(entries.size()))) return;
  for (uint32_t i = 0; i < entries.size(); ++i) set.SetEntry(i, entries[i].staff, entries[i].distance);
}
