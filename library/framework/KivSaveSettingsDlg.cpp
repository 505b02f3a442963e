/*
 * Lets the user add, rename and delete a plug-in's saved settings, and rewrites the stored records
 * on OK. Opening the dialog loads the records, numbered upward from the plug-in's name string id,
 * into stored_ and gives each one an entry in a sorted combo box. The entry's item data ties it to
 * its record, so edits touch just the list and controls until OK. WriteAllSettings then plans
 * which record goes to which position, writes them in an order that overwrites nothing still
 * needed, and puts the old contents back if a write fails. PutSavedSettings uses none of the
 * dialog's state: it replaces one record's settings block.
 */
#include "library/framework/KivSaveSettingsDlg.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/Kiv.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivDialogItems.h"
#include "library/framework/KivSettingsStore.h"
#include "resources/KivLibraryStrings.h"

namespace {

constexpr char kInitContext[] = "KivSaveSettingsDlg::OnInitializeWindow";
constexpr char kAlertPrefix[] = "CKAT";
constexpr char kRecordPrefix[] = "VLSC";
constexpr uint16_t kCheckValue = 1;  // FX_SetDlgItemVal's flag of a check box
constexpr uint32_t kEditedUnits = 1024;

// A control that isn't in the dialog gives 0 instead of sending to a null window.
LRESULT SendItem(HWND window, uint16_t item, UINT message, WPARAM first = 0, LPARAM second = 0) {
  HWND control = GetDlgItem(window, item);
  return control ? SendMessageW(control, message, first, second) : 0;
}

// A header of a record of `size` bytes as a new record has it.
KivSavedSettingHeader NewHeader(uint32_t size) {
  // Fields not set here stay zero. A zero positionKeyOffset means the record has no serial yet,
  // and a later step hands one out. Callers keep `size` within INT16_MAX, so the narrowing below
  // loses nothing.
  KivSavedSettingHeader header{};
  header.totalLength = static_cast<uint16_t>(size);
  header.headerLength = kKivSavedSettingHeaderSize;
  header.hostVersion = KivModule::HostVersion();
  return header;
}

void ReportInitFailure(const char* text) {
  KivException::RaiseAndReport(KivAppError(kInitContext, text));
}

// Counts UTF-16 units; text that is short enough, empty text included, comes back unchanged.
std::u16string Cut(std::u16string text, std::size_t units) {
  if (text.size() > units) text.resize(units);
  return text;
}

// What a position of the saved settings held before a write, for a refused OK to put back.
struct HeldBefore {
  // The record index itself (name string id plus position), not the position in the list.
  int16_t index = 0;
  bool known = false;  // read whole (else left as the writes leave it)
  std::vector<uint8_t> bytes;  // empty: nothing was stored there
};

// Asks for the size with a null buffer first, then reads that many bytes. Size 0 counts as a
// known, empty position, which PutBack restores by deleting. A second read of another length
// clears `known`, so a partial copy is never written back.
HeldBefore ReadHeld(int16_t index) {
  HeldBefore held;
  held.index = index;
  const uint32_t size = VLFX_GetSettings(kRecordPrefix, index, nullptr, 0, kKivSavedSettingsSection);
  held.known = true;
  if (size == 0) return held;
  held.bytes.assign(size, 0);
  held.known = VLFX_GetSettings(kRecordPrefix, index, held.bytes.data(), size, kKivSavedSettingsSection) == size;
  return held;
}

// Puts back what the positions held, the last written first; stops at a write the registry refuses (what
// was written then still keeps every setting stored somewhere).
void PutBack(const std::vector<HeldBefore>& written) {
  // The order matters after a shift. Say record 1 was deleted, record 2 went to position 1 and
  // record 3 to position 2. Going backwards, position 2 gets record 2 again before position 1
  // loses its copy of it; going forwards, a refusal after the first step would leave record 2
  // stored nowhere.
  for (auto it = written.rbegin(); it != written.rend(); ++it) {
    if (!it->known) continue;
    const bool back = it->bytes.empty()
                          ? VLFX_DeleteSettings(kRecordPrefix, it->index, kKivSavedSettingsSection) == ERROR_SUCCESS
                          : VLFX_SaveSettings(kRecordPrefix, it->index, it->bytes.data(),
                                              static_cast<uint32_t>(it->bytes.size()), kKivSavedSettingsSection) != 0;
    if (!back) return;
  }
}

}  // namespace

// With the prefix "Abc", a word W from the string resource and n = 3, the result is "Abc/W 3", cut
// to the length a list entry may have.
std::u16string MakeSavedSettingName(const std::u16string& prefix, uint16_t n) {
  KivVarStringUtf16 word(IDS_KIV_SAVED_SETTING);
  std::u16string name = prefix + u"/" + word.Text() + u" ";
  for (const char digit : std::to_string(n)) name += static_cast<char16_t>(digit);
  return Cut(name, KivSaveSettingsDlg::kNameUnits);
}

// A null prefix becomes an empty one. activeNumber_ is 0 unless the plug-in reports a positive
// saved setting number, and 0 makes OnInitializeWindow start with a new entry, or with the first
// entry when the list is full.
KivSaveSettingsDlg::KivSaveSettingsDlg(Kiv* plugIn, const char16_t* namePrefix, uint16_t hideSkipBox,
                                       uint16_t hideSubmenuBox)
    : KivDialog(plugIn, IDD_KIV_SAVE_SETTINGS, u"Save Settings"),
      plugIn_(plugIn),
      prefix_(namePrefix ? namePrefix : u""),
      activeNumber_(plugIn && plugIn->SavedSettingNumber() > 0 ? static_cast<uint16_t>(plugIn->SavedSettingNumber())
                                                              : 0),
      hideSkipBox_(hideSkipBox),
      hideSubmenuBox_(hideSubmenuBox),
      name_(IDC_KIV_SAVE_SETTINGS_NAME) {
  prefix_ = Cut(prefix_, kNameUnits);
}

// The combo box reports errors as a negative number, which becomes 0 here so that loops over the
// list simply don't run.
int32_t KivSaveSettingsDlg::Count() {
  return static_cast<int32_t>(std::max<LRESULT>(SendItem(window_, IDC_KIV_SAVE_SETTINGS_LIST, CB_GETCOUNT), 0));
}

// Positions are 1-based throughout the class, while the combo box counts from 0. No selection
// (CB_ERR, -1) becomes 0.
int32_t KivSaveSettingsDlg::Selection() {
  const LRESULT selected = SendItem(window_, IDC_KIV_SAVE_SETTINGS_LIST, CB_GETCURSEL);
  return selected < 0 ? 0 : static_cast<int32_t>(selected) + 1;
}

// Gives an empty string for a position outside the list. The reported length leaves out the
// terminator, hence the extra unit, and it may be larger than the real text, so the string is
// trimmed to its terminator afterwards.
std::u16string KivSaveSettingsDlg::EntryText(int32_t position) {
  const LRESULT length = SendItem(window_, IDC_KIV_SAVE_SETTINGS_LIST, CB_GETLBTEXTLEN, static_cast<WPARAM>(position - 1));
  if (position < 1 || length <= 0) return u"";
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  SendItem(window_, IDC_KIV_SAVE_SETTINGS_LIST, CB_GETLBTEXT, static_cast<WPARAM>(position - 1),
           reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// Item data holds two values: the skip flag in the high 16 bits and the record's index in the low
// 16, or 0 there for an entry not stored yet. With a name string id of 200, record 3 with the flag
// set is 1 << 16 | 203 = 65739.
uint32_t KivSaveSettingsDlg::EntryData(int32_t position) {
  return static_cast<uint32_t>(
      SendItem(window_, IDC_KIV_SAVE_SETTINGS_LIST, CB_GETITEMDATA, static_cast<WPARAM>(position - 1)));
}

// Turns the low half of the item data back into a place in stored_: with a name string id of 200,
// 203 gives k = 3 and so stored_[2]. New entries (0) and indexes outside the loaded records give
// null. The record still belongs to stored_, so the pointer must not outlive it.
SavedSettingPtr* KivSaveSettingsDlg::StoredRecord(uint32_t itemData) {
  const uint32_t low = itemData & 0xFFFF;
  if (low == 0 || low <= plugIn_->NameStringId()) return nullptr;
  const uint32_t k = low - plugIn_->NameStringId();
  return k <= stored_.size() ? stored_[k - 1].get() : nullptr;
}

// Fits the skip box and the two labels to the measured width of their text. A width that isn't
// positive leaves the control as it is.
void KivSaveSettingsDlg::OnPreInitializeWindow(HWND window) {
  for (const uint16_t item : {IDC_KIV_SAVE_SETTINGS_SKIP, IDC_KIV_SAVE_SETTINGS_LIST_LABEL,
                              IDC_KIV_SAVE_SETTINGS_NAME_LABEL}) {
    char16_t text[256] = {};
    FX_GetDlgString_UTF16(window, item, text, 256);
    const int32_t width = GetDlgItemTextWidth(window, item, text);
    if (width > 0) SizeDlgItem(window, item, -1, width + (item == IDC_KIV_SAVE_SETTINGS_SKIP ? 35 : 2));
  }
}

// Works in two passes: the first reads headers and fills the list, the second loads the whole
// records. Returns 0 after a reported failure in the second pass, and 1 once an entry is shown and
// the name box has the focus.
uint16_t KivSaveSettingsDlg::OnInitializeWindow(HWND window) {
  name_.InitializeText(window, u"", 1);
  highestId_ = 0;
  const uint16_t base = plugIn_->NameStringId();
  // Record indexes are passed as int16_t, so counting stops before base + n could exceed
  // INT16_MAX.
  const int32_t most = INT16_MAX - base;
  for (int32_t n = 1; n <= most; ++n) {
    char16_t name[Kiv::kSavedSettingNameUnits] = {};
    uint16_t command = 0, skip = 0, serial = 0;
    // The first missing number ends the scan. Stored positions must therefore run from 1 without
    // gaps, or the records behind a gap would not be listed; WriteAllSettings keeps them that way.
    if (!GetSavedSettingHeader(base, static_cast<uint16_t>(n), name, &command, &skip, &serial)) break;
    highestId_ = std::max(highestId_, serial);
    // Two records with the same name both get an entry, the later one with a number added. The
    // item data still leads to the right record, whatever place the name sorts to.
    InsertSettingName(name, static_cast<uint32_t>(skip) << 16 | static_cast<uint32_t>(base + n), 1);
    storedCount_ = n;
  }
  for (int32_t i = 1; i <= storedCount_; ++i) {
    // The probe has room for a header only. It finds the record's length before the full buffer is
    // allocated.
    SavedSettingPtr probe;
    if (!probe.Allocate(kKivSavedSettingHeaderSize)) {
      ReportInitFailure("Unable to allocate m_storedSettings array.");
      return 0;
    }
    probe.SetHeader(NewHeader(kKivSavedSettingHeaderSize));
    const int32_t stored = probe.GetFromFile(static_cast<int16_t>(base + i));
    if (stored < kKivSavedSettingHeaderSize) {
      ReportInitFailure("Unable to get array element size.");
      return 0;
    }
    // The record is as long as its header says (a shorter one zero-filled, a longer one cut); a total that
    // can't be a record's keeps what is stored.
    const uint16_t total = probe.Header().totalLength;
    // A total of 40000, for example, is above INT16_MAX (32767), so the stored length is used,
    // itself limited to 32767.
    const int32_t size = total >= kKivSavedSettingHeaderSize && total <= INT16_MAX ? total : std::min(stored, INT16_MAX);
    auto element = std::make_unique<SavedSettingPtr>();
    if (!element->Allocate(size)) {
      ReportInitFailure("Unable to allocate memory for array element. Try adding memory to Finale.");
      return 0;
    }
    element->SetHeader(NewHeader(static_cast<uint32_t>(size)));
    if (!element->GetFromFile(static_cast<int16_t>(base + i))) {
      ReportInitFailure("Unable to get array element from preferences.");
      return 0;
    }
    KivSavedSettingHeader header = element->Header();
    // A record without a serial gets the next free one. The first pass has already raised
    // highestId_ to the largest serial read, so the new one can't repeat one of those. It reaches
    // the registry with the next OK.
    if (header.positionKeyOffset == 0) {
      header.positionKeyOffset = ++highestId_;
      element->SetHeader(header);
    }
    // Pushing in index order keeps stored_[i - 1] equal to record i, which StoredRecord and
    // WriteAllSettings rely on.
    stored_.push_back(std::move(element));
  }

  RECT skipBox{}, submenuBox{};
  GetWindowRect(GetDlgItem(window, IDC_KIV_SAVE_SETTINGS_SKIP), &skipBox);
  GetWindowRect(GetDlgItem(window, IDC_KIV_SAVE_SETTINGS_SUBMENU), &submenuBox);
  // Taken before anything moves. It is negative when the submenu box lies below the skip box, so
  // adding it moves controls up and shrinks the window.
  const int32_t dy = skipBox.top - submenuBox.top;
  // A hidden skip box is also switched off, so entries added from it carry no skip flag. The
  // submenu box takes its place, and what is below follows.
  if (hideSkipBox_) {
    FX_SetDlgItemVal(window, IDC_KIV_SAVE_SETTINGS_SKIP, kCheckValue, 0);
    ShowWindow(GetDlgItem(window, IDC_KIV_SAVE_SETTINGS_SKIP), SW_HIDE);
    ShiftDlgItemTop(window, IDC_KIV_SAVE_SETTINGS_SUBMENU, dy, dy);
    LayOutControls(window, dy);
  } else {
    FX_SetDlgItemVal(window, IDC_KIV_SAVE_SETTINGS_SKIP, kCheckValue, 1);
  }
  if (hideSubmenuBox_) {
    FX_SetDlgItemVal(window, IDC_KIV_SAVE_SETTINGS_SUBMENU, kCheckValue, 0);
    ShowWindow(GetDlgItem(window, IDC_KIV_SAVE_SETTINGS_SUBMENU), SW_HIDE);
    LayOutControls(window, dy);
  } else {
    // The submenu choice covers the whole list but is kept in the record at position 1, where
    // WriteRecord puts it. With nothing stored the box starts checked.
    const uint16_t submenu = stored_.empty() || (stored_.front()->Header().flags & kKivSavedSettingsInSubmenu);
    FX_SetDlgItemVal(window, IDC_KIV_SAVE_SETTINGS_SUBMENU, kCheckValue, submenu);
  }
  if (plugIn_->SavedSettingNumber() >= 1) ShowWindow(GetDlgItem(window, IDC_KIV_SAVE_SETTINGS_DELETE_ALL), SW_HIDE);

  // The active setting is found by its stored number, because the sorted list may show it at
  // another position.
  if (activeNumber_ != 0) {
    for (int32_t position = 1; position <= Count(); ++position) {
      const uint32_t low = EntryData(position) & 0xFFFF;
      if (low == 0 || low - base != activeNumber_) continue;
      SendItem(window, IDC_KIV_SAVE_SETTINGS_LIST, CB_SETCURSEL, static_cast<WPARAM>(position - 1));
      UpdateControls(window);
      name_.SetFocus();
      return 1;
    }
  }
  if (storedCount_ < kMostEntries) {
    AddEntry(window, 0);
  } else {
    SendItem(window, IDC_KIV_SAVE_SETTINGS_LIST, CB_SETCURSEL, 0);
    UpdateControls(window);
  }
  name_.SetFocus();
  return 1;
}

// Moves the two buttons and changes the client height by the same amount. Calls add up: with both
// boxes hidden it runs twice and the window changes by 2 * dy.
void KivSaveSettingsDlg::LayOutControls(HWND window, int32_t dy) {
  for (const uint16_t button : {uint16_t{IDOK}, uint16_t{IDCANCEL}}) ShiftDlgItemTop(window, button, dy, dy);
  RECT client{};
  GetClientRect(window, &client);
  SetWindowClientSize(window, client.right - client.left, client.bottom - client.top + dy);
}

// Returns the 0-based place that keeps the list sorted, or -1 for a name already taken when
// makeUnique is 0. Otherwise numbers are added until the name is free, and `name` is changed for
// the caller. With "A", "A 1", "B" in the list, "A" becomes "A 1", then "A 2", which sorts before
// "B" and gives 2.
int32_t KivSaveSettingsDlg::FindInsertPosition(std::u16string& name, uint16_t makeUnique) {
  const int32_t count = Count();
  if (count == 0) return 0;
  std::u16string candidate = name;
  int32_t k = 0;
  int32_t position = count;
  for (int32_t i = 1; i <= count; ++i) {
    const std::u16string entry = EntryText(i);
    const int order = candidate.compare(entry);
    if (order < 0) {
      position = i - 1;
      break;
    }
    if (order == 0) {
      if (!makeUnique) return -1;
      candidate = name + u" ";
      for (const char digit : std::to_string(++k)) candidate += static_cast<char16_t>(digit);
    }
  }
  if (candidate != name) name = candidate;
  return position;
}

// Returns the new entry's 1-based position, or 0 if the name was refused as a duplicate.
uint16_t KivSaveSettingsDlg::InsertSettingName(std::u16string name, uint32_t itemData, uint16_t makeUnique) {
  name = Cut(name, kNameUnits);
  const int32_t position = FindInsertPosition(name, makeUnique);
  if (position < 0) return 0;
  // FindInsertPosition may have made the name longer by adding a number.
  name = Cut(name, kNameUnits);
  // CB_INSERTSTRING puts the string exactly where it is told and does no sorting, so the order of
  // the list depends on the position found above.
  SendItem(window_, IDC_KIV_SAVE_SETTINGS_LIST, CB_INSERTSTRING, static_cast<WPARAM>(position),
           reinterpret_cast<LPARAM>(name.c_str()));
  SendItem(window_, IDC_KIV_SAVE_SETTINGS_LIST, CB_SETITEMDATA, static_cast<WPARAM>(position),
           static_cast<LPARAM>(itemData));
  return static_cast<uint16_t>(position + 1);
}

// Loads the controls from the selected entry, replacing whatever was typed in the name box.
// Pending edits must go through ApplyEditedName first if they are to be kept.
void KivSaveSettingsDlg::UpdateControls(HWND window) {
  if (Count() == 0) {
    currentSelection_ = 0;
    FX_EnableDlgItem(window, IDC_KIV_SAVE_SETTINGS_DELETE, 0);
    FX_EnableDlgItem(window, IDC_KIV_SAVE_SETTINGS_ADD, 1);
    name_.SetText(u"");
    return;
  }
  const int32_t s = std::max(Selection(), 1);
  const uint32_t data = EntryData(s);
  // Remembers whose values the controls now show. When the user picks another entry, the combo box
  // already reports the new one, and this is how the edits still reach the old one.
  currentSelection_ = s;
  const SavedSettingPtr* record = StoredRecord(data);
  // Entries not stored yet have no record and can't be deleted with the button; neither can the
  // record whose serial equals the plug-in's SavedSettingFlags().
  const bool deletable =
      record != nullptr && record->Header().positionKeyOffset != plugIn_->SavedSettingFlags();
  FX_EnableDlgItem(window, IDC_KIV_SAVE_SETTINGS_DELETE, deletable ? 1 : 0);
  FX_EnableDlgItem(window, IDC_KIV_SAVE_SETTINGS_ADD, Count() < kMostEntries ? 1 : 0);
  FX_SetDlgItemVal(window, IDC_KIV_SAVE_SETTINGS_SKIP, kCheckValue, data >> 16);
  name_.SetText(EntryText(s).c_str());
}

// Stores the name and skip box in the entry they were shown for, currentSelection_, then selects
// `target`. A changed name means removing and reinserting the entry, since it may sort elsewhere.
void KivSaveSettingsDlg::ApplyEditedName(HWND window, int32_t target) {
  const int32_t s = currentSelection_;
  if (s >= 1 && s <= Count()) {
    const uint32_t old = EntryData(s);
    // Only the skip flag is replaced; the low half goes along so that a renamed entry keeps its
    // record.
    const uint32_t data =
        static_cast<uint32_t>(FX_GetDlgItemVal(window, IDC_KIV_SAVE_SETTINGS_SKIP, kCheckValue) ? 1 : 0) << 16 |
        (old & 0xFFFF);
    char16_t edited[kEditedUnits] = {};
    name_.GetText(edited, kEditedUnits);
    const std::u16string text = Cut(edited, kNameUnits);
    const std::u16string entry = EntryText(s);
    // An emptied name box keeps the old name, and just the skip flag is updated.
    if (text.empty() || text.compare(0, kNameBytes, entry, 0, kNameBytes) == 0) {
      SendItem(window, IDC_KIV_SAVE_SETTINGS_LIST, CB_SETITEMDATA, static_cast<WPARAM>(s - 1), static_cast<LPARAM>(data));
    } else {
      SendItem(window, IDC_KIV_SAVE_SETTINGS_LIST, CB_DELETESTRING, static_cast<WPARAM>(s - 1));
      const int32_t p = InsertSettingName(text, data, 1);
      // The target counted in the list as it was: the entry moved out of its place and into another.
      if (target == s) {
        target = p;
      } else {
        // For example, entry 2 is renamed while entry 5 is the target. Taking 2 out moves the
        // target to 4. If the entry comes back at 3, the target is pushed to 5 again; if it comes
        // back at 5, the target stays at 4.
        if (s < target) --target;
        if (p >= 1 && p <= target) ++target;
      }
    }
  }
  if (target >= 1 && target <= Count())
    SendItem(window, IDC_KIV_SAVE_SETTINGS_LIST, CB_SETCURSEL, static_cast<WPARAM>(target - 1));
  UpdateControls(window);
}

// On opening, applyPending is 0 because no entry has been shown yet whose edits could be kept.
void KivSaveSettingsDlg::AddEntry(HWND window, uint16_t applyPending) {
  if (applyPending) ApplyEditedName(window, currentSelection_);
  // The low half stays 0, which marks the entry as new until WriteAllSettings builds a record for
  // it.
  const uint32_t data =
      static_cast<uint32_t>(FX_GetDlgItemVal(window, IDC_KIV_SAVE_SETTINGS_SKIP, kCheckValue) ? 1 : 0) << 16;
  uint16_t position = 0;
  // Tries default names until one isn't taken. Refused duplicates use up their number too, so the
  // next call goes on from there instead of trying them again.
  while (position == 0 && nextDefault_ < UINT16_MAX)
    position = InsertSettingName(MakeSavedSettingName(prefix_, nextDefault_++), data, 0);
  if (position != 0) SendItem(window, IDC_KIV_SAVE_SETTINGS_LIST, CB_SETCURSEL, static_cast<WPARAM>(position - 1));
  UpdateControls(window);
}

// Returns 1 for the controls it deals with and 0 for others. `handled` is set only when the dialog
// is about to close, so an OK that couldn't be written leaves it open.
uint16_t KivSaveSettingsDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  switch (controlId) {
    case IDOK: {
      char16_t edited[kEditedUnits] = {};
      name_.GetText(edited, kEditedUnits);
      std::u16string text = Cut(edited, kNameUnits);
      // The typed name is made unique and put back in the box first, because both ApplyEditedName
      // and WriteAllSettings read the name from there.
      if (Count() > 0 && text != EntryText(Selection())) {
        FindInsertPosition(text, 1);
        name_.SetText(Cut(text, kNameUnits).c_str());
        // A renamed entry goes to the place its name sorts to, and its record with it.
        ApplyEditedName(window, currentSelection_);
      }
      if (WriteAllSettings(window)) {
        *handled = 1;
        Accept(window);
      }
      return 1;
    }
    case IDCANCEL:
      *handled = 1;
      Close(window);
      return 1;
    case IDC_KIV_SAVE_SETTINGS_LIST: {
      const int32_t now = Selection();
      // Acts only when the selection really moved, so choosing the same entry again doesn't
      // disturb a name being typed.
      if (now != 0 && now != currentSelection_) ApplyEditedName(window, now);
      return 1;
    }
    case IDC_KIV_SAVE_SETTINGS_ADD:
      AddEntry(window, 1);
      return 1;
    case IDC_KIV_SAVE_SETTINGS_DELETE:
      // Takes just the list entry away. The stored record goes at OK, when WriteAllSettings finds
      // that no entry refers to it.
      RemoveComboItem(window, IDC_KIV_SAVE_SETTINGS_LIST, std::max(Selection(), 1));
      UpdateControls(window);
      return 1;
    case IDC_KIV_SAVE_SETTINGS_DELETE_ALL:
      SendItem(window, IDC_KIV_SAVE_SETTINGS_LIST, CB_RESETCONTENT);
      currentSelection_ = 0;
      // With an empty list, OK skips the rename and, once confirmed, WriteAllSettings deletes each
      // stored position.
      return OnCommand(window, IDOK, handled);
    case IDC_KIV_SAVE_SETTINGS_SKIP:
    case IDC_KIV_SAVE_SETTINGS_SUBMENU:
      // The new state stays in the control for now. The skip box is copied to the entry when
      // ApplyEditedName runs, or read directly for the selected entry at OK.
      FX_SetDlgItemVal(window, controlId, kCheckValue, FX_GetDlgItemVal(window, controlId, kCheckValue) ? 0 : 1);
      return 1;
    default:
      return 0;
  }
}

// Brings the header up to date and stores the record as number n. A refused write leaves an error
// pending for WriteAllSettings to report after it has restored the positions.
bool KivSaveSettingsDlg::WriteRecord(SavedSettingPtr& record, int32_t n, const std::u16string& name,
                                     uint16_t skip, int32_t position, HWND window) {
  KivSavedSettingHeader header = record.Header();
  // Cleared first so that a shorter name leaves nothing of the longer one behind it.
  std::memset(header.name, 0, sizeof header.name);
  KivUniStringUtil::UniChar_Utf8encode(header.name, name.c_str(), kNameBytes);
  header.quickRun = skip;
  if (header.positionKeyOffset == 0) header.positionKeyOffset = ++highestId_;
  if (position == 1) {
    const bool submenu = !hideSubmenuBox_ && FX_GetDlgItemVal(window, IDC_KIV_SAVE_SETTINGS_SUBMENU, kCheckValue);
    header.flags = static_cast<uint16_t>(submenu ? header.flags | kKivSavedSettingsInSubmenu
                                                 : header.flags & ~kKivSavedSettingsInSubmenu);
  }
  record.SetHeader(header);
  if (record.PutToFile(static_cast<int16_t>(plugIn_->NameStringId() + n))) return true;
  KivException::Raise(KivConfigWriteError("SavedSettingPtr::PutToFile"));
  return false;
}

// Returns 1 when the whole list is stored and 0 when the user declines or a write fails. Planning
// comes first and writes nothing, so an allocation failure there ends the OK before a position is
// touched.
uint16_t KivSaveSettingsDlg::WriteAllSettings(HWND window) {
  if (!KivSavedSettingsRestartNeeded() &&
      ShowDontShowAgainAlert(plugIn_, window, 4, IDS_KIV_CONFIRM_SAVED_SETTINGS_UNTIL_RESTART) != IDYES) {
    // After an answer other than yes, what is stored for this alert is removed as well, so the
    // refusal isn't kept for the next OK.
    VLFX_DeleteSettings(kAlertPrefix, IDS_KIV_CONFIRM_SAVED_SETTINGS_UNTIL_RESTART, kKivDontShowAgainSection);
    return 0;
  }
  const uint16_t base = plugIn_->NameStringId();
  const int32_t count = Count();
  const int32_t selected = count > 0 ? Selection() : 0;
  const uint16_t highestBefore = highestId_;

  // What each position of the list gets: a record stored when the dialog opened (its stored position), or
  // a new one with the plug-in's settings block.
  struct Planned {
    // Borrowed from stored_ or from `fresh`, both of which outlive the plan.
    SavedSettingPtr* record = nullptr;
    int32_t from = 0;
    bool isNew = false;
    std::u16string name;
    uint16_t skip = 0;
  };
  std::vector<Planned> plan(static_cast<std::size_t>(count) + 1);
  std::vector<std::unique_ptr<SavedSettingPtr>> fresh;
  std::vector<int32_t> goesTo(stored_.size() + 1, 0);  // stored position -> list position (0: deleted)
  for (int32_t p = 1; p <= count; ++p) {
    Planned& entry = plan[static_cast<std::size_t>(p)];
    const uint32_t data = EntryData(p);
    entry.name = EntryText(p);
    entry.skip = static_cast<uint16_t>(data >> 16);
    // The selected entry's latest values may still be only in the controls, so they take
    // precedence over the list.
    if (p == selected) {
      char16_t edited[kEditedUnits] = {};
      name_.GetText(edited, kEditedUnits);
      entry.name = Cut(edited, kNameUnits);
      entry.skip = FX_GetDlgItemVal(window, IDC_KIV_SAVE_SETTINGS_SKIP, kCheckValue) ? 1 : 0;
    }
    entry.record = StoredRecord(data);
    if (entry.record != nullptr) {
      entry.from = static_cast<int32_t>((data & 0xFFFF) - base);
      goesTo[static_cast<std::size_t>(entry.from)] = p;
      continue;
    }
    if ((data & 0xFFFF) != 0) continue;  // a stored entry whose record is gone: nothing to write
    const uint32_t size = kKivSavedSettingHeaderSize + plugIn_->ConfigSize();
    auto record = std::make_unique<SavedSettingPtr>();
    // The pending error raised here sets `failed` before the first write.
    if (size > INT16_MAX || !record->Allocate(static_cast<int32_t>(size))) {
      KivException::Raise(KivMemoryError("KivSaveSettingsDlg::WriteAllSettings"));
      continue;
    }
    KivSavedSettingHeader header = NewHeader(size);
    header.positionKeyOffset = ++highestId_;
    header.commandIndex = static_cast<uint16_t>(plugIn_->CommandIndex());
    record->SetHeader(header);
    if (plugIn_->ConfigData() != nullptr && plugIn_->ConfigSize() > 0)
      std::memcpy(record->Data() + kKivSavedSettingHeaderSize, plugIn_->ConfigData(), plugIn_->ConfigSize());
    entry.record = record.get();
    entry.isNew = true;
    fresh.push_back(std::move(record));
  }

  // The writes never lose a setting, whichever of them the registry refuses: a position is written only
  // when the record stored there is no longer needed there (it left the list, it stays, or it is written
  // at its new position already). Records that take each other's positions in a ring: the first of them
  // waits at a spare position after the last, deleted when all is written.
  std::vector<bool> done(static_cast<std::size_t>(count) + 1, false);
  std::vector<bool> kept(stored_.size() + 1, false);  // written at its new position, or at the spare one
  // A place is free if it is past the stored records, its record was deleted or stays put, or that
  // record is already stored elsewhere.
  const auto placeIsFree = [&](int32_t p) {
    if (p > storedCount_) return true;
    const int32_t to = goesTo[static_cast<std::size_t>(p)];
    return to == 0 || to == p || kept[static_cast<std::size_t>(p)];
  };
  for (int32_t p = 1; p <= count; ++p) done[static_cast<std::size_t>(p)] = plan[static_cast<std::size_t>(p)].record == nullptr;
  // Past both the old and the new list: with 5 stored and 3 listed it is 6, so it can't collide
  // with a planned write.
  const int32_t spare = std::max(count, storedCount_) + 1;
  bool spareUsed = false;
  bool failed = KivException::IsPending();
  std::vector<HeldBefore> written;  // each position as it was before its first write
  std::vector<uint16_t> copied;     // the serials of new entries the plug-in copied its settings to
  // Must run before each write. Only the first call for a position reads it; later ones would pick
  // up this OK's own data.
  const auto holding = [&](int32_t position) {
    const auto index = static_cast<int16_t>(base + position);
    for (const HeldBefore& held : written)
      if (held.index == index) return;
    written.push_back(ReadHeld(index));
  };
  for (;;) {
    int32_t next = 0, waiting = 0;
    for (int32_t p = 1; p <= count && next == 0; ++p) {
      if (done[static_cast<std::size_t>(p)]) continue;
      if (waiting == 0) waiting = p;
      if (placeIsFree(p)) next = p;
    }
    if (failed || waiting == 0) break;
    // Suppose records 1 and 2 swap. Neither place is free, so record 1 is copied to position 3.
    // Place 1 then takes record 2, which frees place 2 for record 1. Another ring can reuse the
    // spare position, since no place is free again until this ring is written.
    if (next == 0) {
      // A ring: the record stored at the first waiting position is copied to the spare position first.
      holding(spare);
      if (!stored_[static_cast<std::size_t>(waiting) - 1]->PutToFile(static_cast<int16_t>(base + spare))) {
        KivException::Raise(KivConfigWriteError("SavedSettingPtr::PutToFile"));
        failed = true;
        break;
      }
      spareUsed = true;
      kept[static_cast<std::size_t>(waiting)] = true;
      continue;
    }
    Planned& entry = plan[static_cast<std::size_t>(next)];
    // The plug-in is told the new serial before the record is stored. The serial is noted so that
    // a later failure can undo the copy.
    if (entry.isNew) {
      plugIn_->OnCopyToSavedSetting(entry.record->Header().positionKeyOffset);
      copied.push_back(entry.record->Header().positionKeyOffset);
    }
    holding(next);
    if (!WriteRecord(*entry.record, next, entry.name, entry.skip, next, window)) {
      failed = true;
      break;
    }
    done[static_cast<std::size_t>(next)] = true;
    if (entry.from != 0) kept[static_cast<std::size_t>(entry.from)] = true;
  }
  // An error still pending counts as a failure even if each write succeeded.
  if (failed || KivException::IsPending()) {
    // The positions written get back what they held, and the plug-in forgets the new entries' settings: the
    // list is as before the OK (should the registry refuse a write back too, every setting is still stored
    // somewhere). The new entries' serials are handed out again by the next OK.
    PutBack(written);
    for (const uint16_t serial : copied) plugIn_->OnDeleteSavedSetting(serial);
    highestId_ = highestBefore;
    KivException::ReportPending();
    return 0;
  }

  // Changed only after the writes have succeeded, so a failed OK leaves the active setting as it
  // was.
  activeNumber_ = 0;
  if (selected != 0 && plan[static_cast<std::size_t>(selected)].record != nullptr) {
    activeNumber_ = static_cast<uint16_t>(selected);
    selectedId_ = plan[static_cast<std::size_t>(selected)].record->Header().positionKeyOffset;
    selectedName_ = plan[static_cast<std::size_t>(selected)].name;
  }
  if (spareUsed) VLFX_DeleteSettings(kRecordPrefix, static_cast<int16_t>(base + spare), kKivSavedSettingsSection);
  // Removes what a shorter list leaves behind: with 5 stored and 3 listed, positions 4 and 5 go.
  // Their records are either deleted or already stored lower down, and the numbering stays without
  // gaps.
  for (int32_t j = count + 1; j <= storedCount_; ++j)
    VLFX_DeleteSettings(kRecordPrefix, static_cast<int16_t>(base + j), kKivSavedSettingsSection);
  for (std::size_t k = 1; k <= stored_.size(); ++k)
    if (goesTo[k] == 0) plugIn_->OnDeleteSavedSetting(stored_[k - 1]->Header().positionKeyOffset);
  // Once this is set, a further OK skips the confirmation at the top.
  KivSetSavedSettingsRestartNeeded();
  return 1;
}

// Replaces the settings block of stored setting n and keeps its name, serial and flags. Returns 0
// if the size is too large, memory runs out, the setting isn't there or the write is refused.
uint16_t KivSaveSettingsDlg::PutSavedSettings(uint16_t nameStringId, int16_t n, const void* block, uint32_t size) {
  const auto index = static_cast<int16_t>(nameStringId + n);
  SavedSettingPtr record;
  // Subtracting on the limit's side keeps a huge `size` from wrapping around in the sum.
  if (size > static_cast<uint32_t>(INT16_MAX) - kKivSavedSettingHeaderSize ||
      !record.Allocate(static_cast<int32_t>(kKivSavedSettingHeaderSize + size)))
    return 0;
  record.SetHeader(NewHeader(kKivSavedSettingHeaderSize + size));
  if (!record.GetFromFile(index)) {
    KivException::RaiseAndReport(
        KivAppError("KivSaveSettingsDlg::PutSavedSettings", "Can't find specified saved setting."));
    return 0;
  }
  KivSavedSettingHeader header = record.Header();
  // Reading replaced the header with the stored one, whose length may belong to a block of another
  // size, so these fields are set again.
  header.totalLength = static_cast<uint16_t>(kKivSavedSettingHeaderSize + size);
  header.headerLength = kKivSavedSettingHeaderSize;
  header.hostVersion = KivModule::HostVersion();
  record.SetHeader(header);
  // Clears the old settings, so a null block stores zeros rather than what was read.
  std::memset(record.Data() + kKivSavedSettingHeaderSize, 0, size);
  if (block && size) std::memcpy(record.Data() + kKivSavedSettingHeaderSize, block, size);
  if (!record.PutToFile(index)) {
    KivException::Raise(KivConfigWriteError("SavedSettingPtr::PutToFile"));
    return 0;
  }
  return 1;
}
