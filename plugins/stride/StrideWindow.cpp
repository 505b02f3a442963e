// Stride's window: the option sets of the part in view, shown for the selection, edited and saved into the
// document; the settings of the run.
#include <algorithm>
#include <cmath>
#include <string>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/enigma/KivStaffView.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivSavedSettings.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasNumberRegion.h"
#include "plugins/stride/Stride.h"
#include "plugins/stride/StrideListsDlg.h"

namespace {

constexpr char kShowContext[] =
    "short __cdecl Stride::CopyDocPrefsToDialog(struct HWND__ *const ,const class KivRegion &)";
// Counts the terminating null too: UpdateWindowTitle cuts a longer title to 511 units.
constexpr uint32_t kTitleUnits = 512;

// Scaling is stored in ten-thousandths: 1.25 becomes 12500. Rounding matters because a product
// just under a whole number would lose one if it were truncated.
int32_t ScalingOf(double factor) {
  return static_cast<int32_t>(std::lround(factor * 10000.0));
}

// The document's last measure.
uint16_t LastMeasure() {
  // Probes measures 1, 2, 3 and so on until one fails to load, so a document without measures
  // gives 0. The bound keeps last + 1 within int16_t.
  uint16_t last = 0;
  while (last < 0x7FFF) {
    KivMeas next(static_cast<int16_t>(last + 1), false);
    if (!next.Load()) break;
    ++last;
  }
  // The load that ended the loop is expected to fail. An error left pending by it would otherwise
  // be taken for a later operation's, for instance by the check in SaveOptionSets.
  KivException::DiscardPending();
  return last;
}

bool DocumentOpen() {
  return FX_GetCurrentEnigmaDocument() != 0;
}

}  // namespace

// Only sets up the controls. The document's values arrive with the first OnTimer that gets
// through, which finds shownValid_ at 0 and loads them.
uint16_t Stride::OnInitializeWindow(HWND window) {
  list_.Initialize(window, 0, 1);
  duration_.Initialize(window, 1024, 1);
  durations_.Initialize(window, 4, 1);
  linkTime_.Initialize(window, 0, 1);
  width_.Initialize(window, 0, 1);
  scaling_.Initialize(window, 0, 1);
  firstMeasure_.Initialize(window, 1, 1);
  lastMeasure_.Initialize(window, 1, 1);
  allMeasures_.Initialize(window, 0, 1);
  linkRegion_.Initialize(window, 0, 1);
  regions_.Initialize(window, 0, 1);
  copyFrom_.Initialize(window, 0, 1);
  copyFrom_.SetRepeat(1);
  copyFrom_.Fill(MenuIndex());
  // With fewer than two entries there is nothing to choose between, so the menu and its label are
  // hidden.
  if (copyFrom_.ItemCount() < 2) {
    FX_ShowHideDlgItem(window, IDC_STRIDE_COPY_FROM_LABEL, 0);
    copyFrom_.Show(0);
  }
  // Under a saved setting the box shows what IsQuickRun reports, and StoreControls then leaves
  // this field of config_ alone.
  if (SavedSettingNumber() >= 1) {
    config_.shiftSelectOpensDialog = IsQuickRun();
    shiftSelect_.Initialize(window, config_.shiftSelectOpensDialog, 0);
  } else {
    shiftSelect_.Initialize(window, config_.shiftSelectOpensDialog, 1);
  }
  closeOnGo_.Initialize(window, config_.closeOnGo, 1);
  ledger_.Initialize(window, config_.ledgerDistance, 1);
  upstem_.Initialize(window, config_.upstemFlagSpace, 1);
  forceEmpty_.Initialize(window, config_.forceEmptyMeasures, 1);
  partsClefs_.Initialize(window, config_.partsIgnoreClefs, 1);
  partsGrace_.Initialize(window, config_.partsIgnoreGraceNotes, 1);
  // These five stay off until UpdateControlStates, run from the timer, knows whether a document is
  // open and an option set is selected.
  for (int id : {IDC_STRIDE_ADD, IDC_STRIDE_UPDATE, IDC_STRIDE_REMOVE, IDC_STRIDE_LISTS, IDOK})
    FX_EnableDlgItem(window, static_cast<uint16_t>(id), 0);
  shownListId_ = 0xFFFF;
  shownValid_ = 0;
  StartHostTimer(window);
  return 1;
}

// Polls for a change of selection, part or assigned list and reloads the window only when one
// differs from what was last shown. The control states are refreshed on every tick that gets this
// far.
void Stride::OnTimer(HWND window) {
  // busy_ is held while a question is up or the lists dialog's changes are applied. A reload in
  // between would replace the list being worked on.
  if (busy_ || IsBusy()) return;
  KivModeless::OnTimer(window);
  if (!window || !IsWindow(window)) return;
  const KivRegion& now = SelectionRegion();
  const uint16_t listId = DocumentOpen() ? CurrentPartListId(this) : 0;
  if (!shownValid_ || !shown_.IsSameAs(now) || listId != shownListId_) {
    if (!DocumentOpen()) {
      ClearValueControls();
    } else {
      CopyDocPrefsToDialog(window, now);
    }
    // Recorded only after the reload: CopyDocPrefsToDialog compares the new region with the old
    // shown_ and uses it to save edits into the part just left.
    shown_ = now;
    shownListId_ = listId;
    shownValid_ = 1;
  }
  UpdateControlStates(window);
}

void Stride::ClearValueControls() {
  list_.Load({});
  regions_.ClearAll();
  for (KivGenericControl* control : std::initializer_list<KivGenericControl*>{
           &duration_, &width_, &firstMeasure_, &lastMeasure_})
    control->SetText(u"");
  scaling_.SetText(u"");
}

// Fills the window for a new selection. Unsaved edits in the same part keep the list as it is;
// edits of another part are saved first. Then the list is loaded, and if none of its sets covers
// the selection, the document's own spacing preferences are shown.
void Stride::CopyDocPrefsToDialog(HWND window, const KivRegion& region) {
  const bool samePlace = shownValid_ && shown_.DocumentId() == region.DocumentId() &&
                         shown_.PartId() == region.PartId();
  // Moving the selection within one part must not throw away unsaved edits, so only the measure
  // boxes follow it.
  if (samePlace && list_.Changed()) {
    firstMeasure_.SetValue(region.startMeas);
    lastMeasure_.SetValue(region.endMeas);
    return;
  }
  if (list_.Changed() && shownValid_ && OpenDocuments().count(shown_.DocumentId())) {
    // The edits belong to the list of the part left: saved there. When the quiet save stops at an item, the
    // user is asked (and shown why) instead of losing the edits without a word.
    KivRememberedView current;
    // The option sets are saved through the current document and part, so the part left has to be
    // current during the save.
    MakeDocumentPartCurrent({shown_.DocumentId(), static_cast<uint16_t>(shown_.PartId()), 1});
    if (!SaveOptionSets(1)) OfferToSave();
  }
  // Must come after the save above, which still writes under the old listId_.
  listId_ = CurrentPartListId(this);
  UpdateWindowTitle(window);
  regions_.FillForMeasure(window, static_cast<int16_t>(region.startMeas));
  // Remembered so that a menu message repeating this choice isn't taken for a new one in
  // OnCommand.
  lastRegionChoice_ = regions_.SelectedValue();
  LoadListForSelection(window, region);
  // A set was found for the selection and its values are already in the controls.
  if (SelectedItem() != 0) return;
  KivMusicSpacingPrefs prefs;
  if (!prefs.Load()) {
    KivException::Raise(KivLoadEDataFailed(kShowContext, KivTag("QOfp")));
    return;
  }
  // The value-initialized set has no flags and no region, so both link boxes and the all-measures
  // box come up unchecked, with the selected measures as its range.
  NoteSpacingOpts own{};
  own.referenceDuration = prefs.ReferenceDuration();
  own.referenceWidth = prefs.ReferenceWidth();
  own.scaling = prefs.Scaling();
  own.firstMeasure = region.startMeas;
  own.lastMeasure = region.endMeas;
  ShowOptionSet(own);
}

// The title is the list's name, preceded by the saved setting's name if one is running: setting
// "Tight" with list "Drums" gives "Tight - Drums". List id 0, or an id not found among the stored
// lists, shows the base list's name.
void Stride::UpdateWindowTitle(HWND window) {
  std::u16string title;
  if (SavedSettingNumber() >= 1) title = std::u16string(SavedSettingName()) + u" - ";
  std::u16string list = KivVarStringUtf16(IDS_STRIDE_BASE_LIST).Text();
  if (listId_ != 0) {
    DocStoreListTypePtr types(this, StrideStoreSlot(this));
    types.Load();
    const int16_t at = types.Find(listId_);
    if (at >= 0) list = types.ItemAt(at).name;
  }
  title += list;
  if (title.size() >= kTitleUnits) title.resize(kTitleUnits - 1);
  SetWindowTextW(window, KivWide(title.c_str()));
}

// Loads the sets of listId_ and selects the first one whose range holds the selection's first
// measure; its last measure plays no part. With sets 1-8 and 5-12, a selection starting at 6 picks
// 1-8.
void Stride::LoadListForSelection(HWND, const KivRegion& region) {
  DocStoreNoteSpacingOptsPtr sets(this, StrideStoreSlot(this), listId_);
  sets.Load();
  const std::vector<NoteSpacingOpts> items = sets.Items();
  list_.Load(items);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].firstMeasure <= region.startMeas && region.startMeas <= items[i].lastMeasure) {
      // List positions count from 1, while the vector counts from 0.
      list_.SelectItem(static_cast<int32_t>(i + 1), 1);
      ShowOptionSet(items[i]);
      return;
    }
  }
}

void Stride::ShowOptionSet(const NoteSpacingOpts& options) {
  duration_.SetValue(options.referenceDuration);
  durations_.SelectValue(static_cast<uint32_t>(options.referenceDuration));
  linkTime_.SetValue((options.flags & kStrideLinkTime) ? 1 : 0);
  width_.SetValue(options.referenceWidth);
  scaling_.SetNumber(options.scaling / 10000.0);
  firstMeasure_.SetValue(options.firstMeasure);
  lastMeasure_.SetValue(options.lastMeasure);
  allMeasures_.SetValue((options.flags & kStrideAllMeasures) ? 1 : 0);
  linkRegion_.SetValue(options.region != 0 ? 1 : 0);
  // Without a region the menu keeps its present choice, ready for the user to check the link box.
  if (options.region != 0) regions_.SelectValue(options.region);
}

// Gives the selected position counted from 1, or 0 for no selection or one outside the list.
// Callers must test for 0 before they index with the result minus 1.
uint16_t Stride::SelectedItem() {
  const int32_t position = list_.Value();
  return position >= 1 && position <= static_cast<int32_t>(list_.Items().size()) ? static_cast<uint16_t>(position)
                                                                                   : 0;
}

// Builds an option set from the controls. The measures come from the first source that applies:
// the whole document, the linked region, then the typed boxes. The result is unchecked, so callers
// pass it to ValidateOptionSet.
NoteSpacingOpts Stride::GetDialogValues() {
  NoteSpacingOpts options{};
  options.flags = static_cast<uint16_t>((linkTime_.Value() ? kStrideLinkTime : 0) |
                                        (allMeasures_.Value() ? kStrideAllMeasures : 0));
  if (allMeasures_.Value()) {
    // The region stays 0 here even if the link box is checked, so all measures wins over a link.
    options.firstMeasure = 1;
    options.lastMeasure = LastMeasure();
  } else {
    options.region = linkRegion_.Value() ? regions_.SelectedValue() : 0;
    KivMeasNumberRegion linked(static_cast<int16_t>(options.region));
    if (options.region != 0 && linked.Load()) {
      options.firstMeasure = static_cast<uint16_t>(linked.FirstMeasure());
      // EndMeasure is one past the region's last measure: a region with first measure 5 and end 13
      // gives the range 5-12.
      options.lastMeasure = static_cast<uint16_t>(linked.EndMeasure() - 1);
    } else {
      // Reached with no region linked or with one that won't load. In the second case
      // options.region keeps its number, so that ValidateOptionSet can report it and clear it.
      KivException::DiscardPending();
      options.firstMeasure = static_cast<uint16_t>(firstMeasure_.Value());
      options.lastMeasure = static_cast<uint16_t>(lastMeasure_.Value());
    }
  }
  options.referenceDuration = duration_.Value();
  options.referenceWidth = width_.Value();
  options.scaling = ScalingOf(scaling_.Number());
  return options;
}

// Returns 1 if the set can be used. On 0 it has already corrected the options in place, and the
// controls too if updateControls is set, so a second try can pass. It stops at the first problem:
// a scale out of range is dealt with before the region is looked at.
uint16_t Stride::ValidateOptionSet(NoteSpacingOpts& options, uint16_t quiet, uint16_t updateControls) {
  const double factor = options.scaling / 10000.0;
  if (factor < 1.0 || factor > 2.0) {
    if (!quiet) ShowAlertMessageId(Window(), 0, IDS_STRIDE_SCALE_RANGE);
    // The allowed range is 1.0 to 2.0 inclusive: 25000, a factor of 2.5, becomes 20000.
    options.scaling = ScalingOf(std::clamp(factor, 1.0, 2.0));
    if (updateControls) scaling_.SetNumber(options.scaling / 10000.0);
    return 0;
  }
  if (options.region != 0) {
    KivMeasNumberRegion linked(static_cast<int16_t>(options.region));
    if (linked.Load()) {
      const auto first = static_cast<uint16_t>(linked.FirstMeasure());
      const auto last = static_cast<uint16_t>(linked.EndMeasure() - 1);
      if (first != options.firstMeasure || last != options.lastMeasure) {
        options.firstMeasure = first;
        options.lastMeasure = last;
        if (updateControls) {
          firstMeasure_.SetValue(first);
          lastMeasure_.SetValue(last);
        }
        // The region's measures have changed since the set was made. A quiet call refuses, so that
        // the caller can ask the user; otherwise the corrected range is accepted.
        return quiet ? 0 : 1;
      }
      return 1;
    }
    KivException::DiscardPending();
    if (!quiet) ShowAlertMessageId(Window(), 0, IDS_STRIDE_INVALID_REGION);
    // The set loses its link but keeps its measures as an ordinary range.
    options.region = 0;
    if (updateControls) {
      linkRegion_.SetValue(0);
      regions_.FillForMeasure(Window(), static_cast<int16_t>(options.firstMeasure));
    }
    return 0;
  }
  return 1;
}

// Checks the sets, sorts them and writes them to listId_ as one undoable edit. Returns 0 if a set
// was refused or the write failed, and the list then stays marked as changed.
uint16_t Stride::SaveOptionSets(uint16_t quiet) {
  std::vector<NoteSpacingOpts> items = list_.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (ValidateOptionSet(items[i], quiet, 0)) continue;
    // Puts the corrected set into the list, so the next save doesn't stop at the same fault.
    // Nothing has been written yet.
    list_.ReplaceItem(items[i], static_cast<int32_t>(i + 1));
    list_.SetChanged(1);
    return 0;
  }
  // Opened only once every set has passed, so the early return above can't leave an edit open.
  FX_StartFinaleEdit_UTF16(KivVarStringUtf16(IDS_STRIDE_OPTIONS_EDIT).Text());
  // Orders by first measure, then by last: 5-8, 1-4, 1-2 becomes 1-2, 1-4, 5-8. Sets with equal
  // ranges keep their order, which matters because LoadListForSelection takes the first match.
  std::stable_sort(items.begin(), items.end(), [](const NoteSpacingOpts& a, const NoteSpacingOpts& b) {
    return a.firstMeasure != b.firstMeasure ? a.firstMeasure < b.firstMeasure : a.lastMeasure < b.lastMeasure;
  });
  list_.Load(items);
  DocStoreNoteSpacingOptsPtr sets(this, StrideStoreSlot(this), listId_);
  const uint16_t written = sets.SaveItems(items);
  if (written && !KivException::IsPending()) {
    FX_EndFinaleEdit();
  } else {
    FX_CancelFinaleEdit();
  }
  // A write that was refused keeps the edits marked unsaved: Close and a change of part ask again.
  list_.SetChanged(written ? 0 : 1);
  return written;
}

void Stride::OfferToSave() {
  if (!list_.Changed()) return;
  // Asked once: a save that keeps failing (a write the host refuses) must not ask again and again. The
  // window's timer waits while the question is up.
  const uint16_t wasBusy = busy_;
  // The old value is put back at the end, so a caller that was already busy stays so.
  busy_ = 1;
  if (ShowAlertMessageId(Window(), KivAlert::kYesNo, IDS_STRIDE_SAVE_CHANGES) != IDYES) {
    // Answering no only clears the mark; the sets remain in the list until the caller reloads it.
    list_.SetChanged(0);
  } else if (!SaveOptionSets(0)) {
    KivException::ReportPending();
  }
  busy_ = wasBusy;
}

// Brings the enabled state of the controls in line with the document, the check boxes and the
// list's selection. Handlers that change one of these call it so the window doesn't wait for the
// next tick.
void Stride::UpdateControlStates(HWND window) {
  const uint16_t open = DocumentOpen() ? 1 : 0;
  if (!open) {
    list_.Load({});
    regions_.ClearAll();
  }
  for (KivGenericControl* control : std::initializer_list<KivGenericControl*>{
           &list_, &linkTime_, &width_, &scaling_, &allMeasures_})
    control->Enable(open);
  FX_EnableDlgItem(window, IDC_STRIDE_ADD, open);
  // A set that links the time takes no typed duration, so both duration controls go off together.
  const uint16_t durationOn = open && !linkTime_.Value();
  duration_.Enable(durationOn);
  durations_.Enable(durationOn);
  // The measure boxes can be typed in only when neither all measures nor a region supplies the
  // range.
  const uint16_t measuresOn = open && !allMeasures_.Value() && !linkRegion_.Value();
  firstMeasure_.Enable(measuresOn);
  lastMeasure_.Enable(measuresOn);
  const uint16_t regionsOn = open && !allMeasures_.Value() && regions_.ItemCount() > 0;
  // With no region to choose, a checked link would lock the measure boxes while its own box is
  // disabled.
  if (regions_.ItemCount() == 0) linkRegion_.SetValue(0);
  linkRegion_.Enable(regionsOn);
  regions_.Enable(regionsOn);
  copyFrom_.Enable(open && copyFrom_.ItemCount() > 1);
  const uint16_t selected = open && SelectedItem() != 0;
  FX_EnableDlgItem(window, IDC_STRIDE_UPDATE, selected);
  FX_EnableDlgItem(window, IDC_STRIDE_REMOVE, selected);
  FX_EnableDlgItem(window, IDC_STRIDE_LISTS, open);
  FX_EnableDlgItem(window, IDOK, open);
}

// Shows the chosen region's range in the measure boxes. If the region can't be loaded, the link is
// unchecked and the boxes keep their values.
void Stride::ApplyLinkedRegion() {
  KivMeasNumberRegion linked(static_cast<int16_t>(regions_.SelectedValue()));
  if (!linked.Load()) {
    KivException::DiscardPending();
    linkRegion_.SetValue(0);
    return;
  }
  firstMeasure_.SetValue(linked.FirstMeasure());
  lastMeasure_.SetValue(linked.EndMeasure() - 1);
}

// Replaces the list in the window with the sets that another settings slot holds under the same
// listId_. Nothing is written here.
void Stride::CopyListFrom(HWND window) {
  const int32_t index = copyFrom_.SelectedValue();
  int16_t slot = 0;
  if (index >= 1) {
    uint16_t serial = 0;
    if (!GetSavedSettingHeader(IDS_STRIDE_NAME, static_cast<uint16_t>(index), nullptr, nullptr, nullptr, &serial))
      return;
    slot = static_cast<int16_t>(serial);
    // A serial above 32767 turns negative in the cast, as 65535 becomes -1; the window's own slot
    // is used instead.
    if (slot < 0) slot = StrideStoreSlot(this);
  }
  DocStoreNoteSpacingOptsPtr sets(this, slot, listId_);
  const bool loaded = sets.Load() != 0;
  list_.Load(loaded ? sets.Items() : std::vector<NoteSpacingOpts>{});
  // Copied sets count as unsaved edits, so the next save writes them to the current list.
  list_.SetChanged(loaded ? 1 : 0);
  UpdateControlStates(window);
}

// Runs the lists dialog and, if it was accepted, applies its deletions, its current entries and
// the assignment to parts as one undoable edit. Then either the sets in the window are kept for
// the newly assigned list or the window is reloaded.
void Stride::OnLists(HWND window) {
  StrideListsDlg dialog(this, Name());
  dialog.Run(window, 1);
  if (!dialog.Accepted()) return;
  // Edits belong to the list in view, so they are settled before the dialog's changes can delete
  // that list or assign another.
  OfferToSave();
  busy_ = 1;
  FX_StartFinaleEdit_UTF16(KivVarStringUtf16(IDS_STRIDE_LISTS_EDIT).Text());
  DocStoreListTypePtr types(this, StrideStoreSlot(this));
  if (!types.Load()) types.SetCount(0);  // no lists yet: an empty header
  dialog.Deleted().Process(types);
  dialog.Current().Process(types);
  // Parts are assigned only after the lists have been stored; if either step fails, the whole edit
  // is cancelled.
  const bool done = types.Save() &&
                    types.AssignToParts(dialog.Current().selectedListId, dialog.Parts(),
                                        StrideListsDlg::RememberedApplyTo() == StrideListsDlg::kCurrentPart ? 1 : 0);
  if (done && !KivException::IsPending()) {
    FX_EndFinaleEdit();
  } else {
    FX_CancelFinaleEdit();
    KivException::ReportPending();
  }
  if (StrideListsDlg::RememberedCopyFromWindow()) {
    // The sets shown go into the list of the part in view at the next save.
    list_.SetChanged(1);
    listId_ = CurrentPartListId(this);
    // Without this the next tick would see a new list id and reload, replacing the sets that are
    // to be kept.
    shownListId_ = listId_;
    UpdateWindowTitle(window);
  } else {
    // Makes CopyDocPrefsToDialog load afresh: with shownValid_ at 0 it neither keeps the old list
    // nor saves edits to the part left.
    shownValid_ = 0;
    CopyDocPrefsToDialog(window, SelectionRegion());
    shown_ = SelectionRegion();
    shownListId_ = listId_;
    shownValid_ = 1;
  }
  busy_ = 0;
}

// Copies the run's settings from the controls to config_. The option sets aren't part of it; they
// go to the document through SaveOptionSets.
void Stride::StoreControls() {
  if (SavedSettingNumber() < 1) config_.shiftSelectOpensDialog = static_cast<uint16_t>(shiftSelect_.Value());
  config_.closeOnGo = static_cast<uint16_t>(closeOnGo_.Value());
  config_.ledgerDistance = static_cast<uint16_t>(ledger_.Value());
  config_.upstemFlagSpace = static_cast<uint16_t>(upstem_.Value());
  config_.forceEmptyMeasures = static_cast<uint16_t>(forceEmpty_.Value());
  config_.partsIgnoreClefs = static_cast<uint16_t>(partsClefs_.Value());
  config_.partsIgnoreGraceNotes = static_cast<uint16_t>(partsGrace_.Value());
}

uint16_t Stride::CopyDialogToConfigData(HWND) {
  StoreControls();
  return 1;
}

void Stride::OnDocumentChanged(HWND) {
  for (KivEditNumber* field : {static_cast<KivEditNumber*>(&width_), static_cast<KivEditNumber*>(&ledger_),
                               static_cast<KivEditNumber*>(&upstem_)}) {
    // Set again from the stored number, not from the displayed text, so the field is written
    // afresh without its text being read back.
    field->SetValue(field->StoredValue());
    if (HWND item = field->Item()) SendMessageW(item, WM_PAINT, 0, 0);
  }
  list_.Refill();
}

uint16_t Stride::ActsOnTypedValues(HWND window, uint16_t controlId) {
  // Neither button uses the typed boxes: Remove needs only the selection, and Lists opens its own
  // dialog.
  if (controlId == IDC_STRIDE_REMOVE || controlId == IDC_STRIDE_LISTS) return 0;
  return KivModeless::ActsOnTypedValues(window, controlId);
}

// Tells which typed fields a button uses. Add and Update take the option set's fields, other
// buttons the ledger and upstem ones: Add with the ledger field gives 0, Add with the width 1, Go
// with the ledger field 1.
uint16_t Stride::TakesField(uint16_t button, uint16_t field) {
  const bool own = field == IDC_STRIDE_LEDGER || field == IDC_STRIDE_UPSTEM;
  return (button == IDC_STRIDE_ADD || button == IDC_STRIDE_UPDATE) != own ? 1 : 0;
}

// Handles the window's controls, returning 1 for the ids it knows and 0 for others. Changes to
// option sets stay in the list until Go, Close or a change of part saves them.
uint16_t Stride::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  switch (controlId) {
    case IDC_STRIDE_LIST:
      if (notification == LBN_SELCHANGE && SelectedItem() != 0) ShowOptionSet(list_.Items()[SelectedItem() - 1]);
      UpdateControlStates(window);
      return 1;
    case IDC_STRIDE_ADD: {
      NoteSpacingOpts options = GetDialogValues();
      // On a refusal the controls already show the corrected values, so pressing Add again can
      // succeed.
      if (ValidateOptionSet(options, 0, 1)) {
        const int16_t count = list_.AddItem(options);
        list_.SelectItem(count, 1);
      }
      UpdateControlStates(window);
      return 1;
    }
    case IDC_STRIDE_UPDATE: {
      const uint16_t selected = SelectedItem();
      if (selected == 0) return 1;
      NoteSpacingOpts options = GetDialogValues();
      if (ValidateOptionSet(options, 0, 1)) list_.ReplaceItem(options, selected);
      return 1;
    }
    case IDC_STRIDE_REMOVE: {
      const uint16_t selected = SelectedItem();
      if (selected == 0) return 1;
      list_.DeleteItem(selected);
      const int32_t count = static_cast<int32_t>(list_.Items().size());
      if (count > 0) {
        // Selects the set that moved into the gap, or the new last one: removing 1 of 3 selects 1,
        // removing 3 of 3 selects 2.
        const int32_t now = std::min<int32_t>(selected, count);
        list_.SelectItem(now, 1);
        ShowOptionSet(list_.Items()[static_cast<std::size_t>(now - 1)]);
      }
      UpdateControlStates(window);
      return 1;
    }
    case IDC_STRIDE_DURATION:
      // The box and the menu show the same duration, so a change in either is carried to the
      // other.
      if (duration_.CheckValueChanged()) durations_.SelectValue(static_cast<uint32_t>(duration_.StoredValue()));
      return 1;
    case IDC_STRIDE_DURATIONS:
      if (durations_.HandleSelectionChange(controlId, notification))
        duration_.SetValue(static_cast<int32_t>(durations_.SelectedValue()));
      return 1;
    case IDC_STRIDE_LINK_TIME:
    case IDC_STRIDE_ALL_MEASURES:
      (controlId == IDC_STRIDE_LINK_TIME ? linkTime_ : allMeasures_).Toggle();
      UpdateControlStates(window);
      return 1;
    case IDC_STRIDE_FORCE_EMPTY:
    case IDC_STRIDE_SHIFT_SELECT:
    case IDC_STRIDE_CLOSE_ON_GO:
    case IDC_STRIDE_PARTS_CLEFS:
    case IDC_STRIDE_PARTS_GRACE: {
      KivCheckBox* boxes[] = {&forceEmpty_, &shiftSelect_, &closeOnGo_, &partsClefs_, &partsGrace_};
      for (KivCheckBox* box : boxes)
        if (box->ControlId() == controlId) box->Toggle();
      return 1;
    }
    case IDC_STRIDE_LINK_REGION:
      if (linkRegion_.Toggle()) ApplyLinkedRegion();
      UpdateControlStates(window);
      return 1;
    case IDC_STRIDE_REGIONS:
      // Only a choice that differs from the last one checks the link box; otherwise reselecting
      // the same region would link it unasked.
      if (regions_.HandleSelectionChange(controlId, notification) && regions_.SelectedValue() != lastRegionChoice_) {
        lastRegionChoice_ = regions_.SelectedValue();
        linkRegion_.SetValue(1);
        ApplyLinkedRegion();
        UpdateControlStates(window);
      }
      return 1;
    case IDC_STRIDE_COPY_FROM:
      if (copyFrom_.HandleSelectionChange(controlId, notification)) CopyListFrom(window);
      return 1;
    case IDC_STRIDE_LISTS:
      OnLists(window);
      UpdateControlStates(window);
      return 1;
    case IDC_STRIDE_SAVE_SETTINGS:
      // The settings dialog works from config_, so the controls have to be read first.
      StoreControls();
      RunSaveSettingsDialog(window);
      return 1;
    case IDOK:
      // The run uses the sets stored in the document, so unsaved edits go there first. If that
      // fails, the window stays open and nothing runs.
      if (list_.Changed() && !SaveOptionSets(0)) {
        KivException::ReportPending();
        return 1;
      }
      StoreControls();
      OnGo(window, handled, config_.closeOnGo, AllOpenDocuments());
      return 1;
    case IDCANCEL:
      // Answering no closes without saving. Answering yes closes only if the save succeeds, so
      // refused edits are still there to correct.
      if (list_.Changed() && ShowAlertMessageId(window, KivAlert::kYesNo, IDS_STRIDE_SAVE_CHANGES) == IDYES &&
          !SaveOptionSets(0)) {
        KivException::ReportPending();
        return 1;
      }
      StoreControls();
      *handled = 1;
      Close(window);
      return 1;
    default:
      return 0;
  }
}
