// Stride's lists dialog and the journal of its changes.
#include "plugins/stride/StrideListsDlg.h"

#include <algorithm>
#include <string>

#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivPartSelectDlg.h"
#include "plugins/stride/Stride.h"

namespace {

constexpr uint32_t kNameUnits = kStrideListNameUnits - 1;  // 47 characters and the terminator
constexpr uint32_t kBaseNameUnits = 46;
// OK reads the name field at this length, so a typed text longer than a stored name can hold still
// differs from the selected row's name.
constexpr uint32_t kEditUnits = 256;
constexpr int16_t kApplyToCount = 4;

// Remembered while the plug-in is loaded.
int32_t rememberedApplyTo = StrideListsDlg::kCurrentPart;
uint16_t rememberedCopyFromWindow = 0;

// The whole array is zeroed first, so nothing of a longer old name stays behind the new one. units
// has to be smaller than the array, which keeps a terminator at the end.
void SetName(NoteSpacingListType& type, const std::u16string& name, uint32_t units) {
  std::fill(std::begin(type.name), std::end(type.name), u'\0');
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), units), type.name);
}

std::u16string NameOf(const NoteSpacingListType& type) {
  return std::u16string(type.name, std::char_traits<char16_t>::length(type.name) < kStrideListNameUnits
                                       ? std::char_traits<char16_t>::length(type.name)
                                       : kStrideListNameUnits - 1);
}

}  // namespace

// Replays the rows in order. Lists are found by id and not by row position, so a deletion doesn't
// disturb the changes after it. A selectedIndex of -1 matches no row and leaves selectedListId as
// it was; unchanged rows only pass on their id when selected.
void StrideListsTracker::Process(DocStoreListTypePtr& types) {
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const StrideListsInfo& change = changes[i];
    const bool selected = static_cast<int32_t>(i) == selectedIndex;
    if (selected) selectedListId = change.type.listId;
    switch (change.kind) {
      case StrideListsInfo::kDeleted:
        types.DeleteList(change.type.listId);
        break;
      case StrideListsInfo::kRenamed: {
        // The stored item is read again and only its name replaced, so its other fields keep the
        // document's values. A list that is no longer there is passed over.
        const int16_t at = types.Find(change.type.listId);
        if (at < 0) break;
        NoteSpacingListType item = types.ItemAt(at);
        SetName(item, NameOf(change.type), kNameUnits);
        types.SetItem(at, item);
        break;
      }
      case StrideListsInfo::kAdded: {
        if (types.Data() == nullptr) {
          KivException::Raise(KivMemoryError("void __cdecl StrideListsTracker::Process(class DocStoreListTypePtr &) const"));
          break;
        }
        const int16_t n = types.Count();
        if (!types.SetCount(static_cast<int16_t>(n + 1))) {
          KivException::Raise(KivMemoryError("void __cdecl StrideListsTracker::Process(class DocStoreListTypePtr &) const"));
          break;
        }
        // The id follows the last one given out and not the count: with lastListId 5 and three
        // lists, the new one gets id 6 at index 3. The header is raised at once, so a second added
        // row gets 7.
        const uint16_t id = static_cast<uint16_t>(types.ListHeader().lastListId + 1);
        types.ListHeader().lastListId = id;
        NoteSpacingListType item = change.type;
        item.listId = id;
        types.SetItem(n, item);
        // Replaces the placeholder id taken from the row at the top of the loop.
        if (selected) selectedListId = id;
        break;
      }
      default:
        break;
    }
  }
}

// Gives the name, followed by the parts using the list in square brackets when there are some. The
// base list (id 0) gets no brackets. Text that doesn't fit is cut: a capacity of 10 leaves 9 units
// and the terminator.
char16_t* StrideListsType::GetTextOfValue(StrideListsInfo info, char16_t* buffer, uint32_t capacity) {
  if (!buffer || capacity == 0) return buffer;
  std::u16string text = NameOf(info.type);
  if (info.type.listId != 0) {
    KivSelectedPartsList users;
    cache_.PartsUsingList(info.type.listId, users);
    if (!users.Parts().empty()) {
      const KivVarStringUtf16 description = users.Description();
      text += u" [" + std::u16string(description.Text() ? description.Text() : u"") + u"]";
    }
  }
  const std::size_t units = std::min<std::size_t>(text.size(), capacity - 1);
  std::copy_n(text.begin(), units, buffer);
  buffer[units] = u'\0';
  return buffer;
}

void StrideListsType::AddRow(const StrideListsInfo& info) {
  char16_t text[kStrideListNameUnits + 512] = {};
  AddItem(GetTextOfValue(info, text, sizeof text / sizeof text[0]), info);
}

// Positions count from 1, the values from 0. The value and the shown text are changed together, so
// that the row and its journal entry agree; a position of 0 or past the end does nothing.
void StrideListsType::ReplaceRow(int32_t position, const StrideListsInfo& info) {
  if (position < 1 || static_cast<std::size_t>(position) > values_.size()) return;
  values_[static_cast<std::size_t>(position - 1)] = info;
  char16_t text[kStrideListNameUnits + 512] = {};
  ReplaceItemText(GetTextOfValue(info, text, sizeof text / sizeof text[0]), position);
}

StrideListsDlg::StrideListsDlg(Stride* owner, const char16_t* dialogName)
    : KivDialog(owner, kDialogId, dialogName),
      stride_(owner),
      cache_(owner, StrideStoreSlot(owner)),
      list_(IDC_STRIDE_LISTS_LIST, cache_),
      applyTo_(IDC_STRIDE_LISTS_APPLY_TO, kApplyToCount, IDS_STRIDE_FIRST_APPLY_TO, nullptr, 0, 0),
      copyFromWindow_(IDC_STRIDE_LISTS_COPY) {
  // The row texts ask the cache which parts use a list, so it is loaded before Fill adds the first
  // row.
  cache_.Reload();
}

int32_t StrideListsDlg::RememberedApplyTo() {
  return rememberedApplyTo;
}
uint16_t StrideListsDlg::RememberedCopyFromWindow() {
  return rememberedCopyFromWindow;
}
void StrideListsDlg::Forget() {
  rememberedApplyTo = kCurrentPart;
  rememberedCopyFromWindow = 0;
}

// The base list is row 1 and the stored lists follow in their order, so stored index 2 becomes row
// 4. The list of the part in view is chosen; with id 0, or an id not found, the base list stays
// chosen.
void StrideListsDlg::Fill() {
  const uint16_t inView = CurrentPartListId(stride_);
  list_.ClearAll();
  StrideListsInfo base;
  SetName(base.type, KivVarStringUtf16(IDS_STRIDE_BASE_LIST).Text(), kBaseNameUnits);
  list_.AddRow(base);
  DocStoreListTypePtr types(stride_, StrideStoreSlot(stride_));
  types.Load();
  int32_t chosen = 1;
  for (int16_t i = 0; i < types.Count(); ++i) {
    StrideListsInfo row;
    row.type = types.ItemAt(i);
    list_.AddRow(row);
    if (row.type.listId == inView && inView != 0) chosen = list_.ItemCount();
  }
  list_.Select(chosen, 1);
  modified_ = 0;
}

// The selected row counted from 1, or 0 when there is none. Callers test for 0 before they
// subtract 1 to index the values.
int32_t StrideListsDlg::Selected() {
  const int32_t position = list_.Value();
  return position >= 1 && position <= static_cast<int32_t>(list_.Values().size()) ? position : 0;
}

std::u16string StrideListsDlg::EditText(uint32_t units) {
  std::vector<char16_t> text(kEditUnits + 1, u'\0');
  FX_GetDlgString_UTF16(Window(), IDC_STRIDE_LISTS_NAME, text.data(), static_cast<uint16_t>(text.size()));
  std::u16string name(text.data());
  if (name.size() > units) name.resize(units);
  return name;
}

uint16_t StrideListsDlg::OnInitializeWindow(HWND window) {
  okPressed_ = 0;
  list_.Initialize(window, 0, 1);
  Fill();
  FX_SetDlgString_UTF16(window, IDC_STRIDE_LISTS_NAME, u"");
  applyTo_.Initialize(window, rememberedApplyTo, 1);
  copyFromWindow_.Initialize(window, rememberedCopyFromWindow, 1);
  // Comes after Fill and the controls' initialization: it reads the chosen row and sets the
  // apply-to choice from that row's parts, replacing the remembered one. The control states then
  // depend on both.
  OnSelectionChanged();
  UpdateControlStates(window);
  return 1;
}

void StrideListsDlg::OnSelectionChanged() {
  const int32_t position = Selected();
  if (position == 0) return;
  const StrideListsInfo& row = list_.Values()[static_cast<std::size_t>(position - 1)];
  FX_SetDlgString_UTF16(Window(), IDC_STRIDE_LISTS_NAME, NameOf(row.type).c_str());
  // parts_ now belongs to the newly selected row; parts picked for the row before are dropped.
  cache_.PartsUsingList(row.type.listId, parts_);
  applyTo_.SetValue(parts_.Classify());
}

void StrideListsDlg::UpdateControlStates(HWND window) {
  const int32_t position = Selected();
  const uint16_t selected = position != 0 ? 1 : 0;
  // The base list can be applied and serve as the selection for Add, but not be removed or
  // renamed.
  const uint16_t base = selected && list_.Values()[static_cast<std::size_t>(position - 1)].type.listId == 0;
  FX_EnableDlgItem(window, IDC_STRIDE_LISTS_ADD, selected);
  FX_EnableDlgItem(window, IDC_STRIDE_LISTS_NAME, selected);
  applyTo_.Enable(selected);
  FX_EnableDlgItem(window, IDC_STRIDE_LISTS_REMOVE, selected && !base);
  FX_EnableDlgItem(window, IDC_STRIDE_LISTS_RENAME, selected && !base);
  FX_EnableDlgItem(window, IDC_STRIDE_LISTS_SELECT, selected && applyTo_.Value() == kSelectedParts);
  FX_EnableDlgItem(window, IDOK, selected && (applyTo_.Value() != kSelectedParts || !parts_.Parts().empty()));
}

// The new row carries a placeholder id until Process gives it a real one. Add starts it with no
// parts; OK passes true, so the parts already picked go to the new list.
void StrideListsDlg::AddList(bool keepParts) {
  StrideListsInfo row;
  row.kind = StrideListsInfo::kAdded;
  row.type.listId = StrideListsInfo::kNewListId;
  SetName(row.type, EditText(kNameUnits), kNameUnits);
  list_.AddRow(row);
  modified_ = 1;
  if (!keepParts) parts_.Clear();
  list_.Select(list_.ItemCount(), 1);
}

void StrideListsDlg::DeleteList() {
  const int32_t position = Selected();
  if (position == 0) return;
  StrideListsInfo row = list_.Values()[static_cast<std::size_t>(position - 1)];
  if (row.type.listId == 0) return;
  // A list added in this dialog and deleted again leaves no trace.
  if (row.kind != StrideListsInfo::kAdded) {
    // Removed rows go to a journal of their own, because current_ is later filled from the rows
    // still shown. A row renamed earlier is recorded as deleted only.
    row.kind = StrideListsInfo::kDeleted;
    deleted_.changes.push_back(row);
  }
  list_.RemoveItem(position);
  modified_ = 1;
  const int32_t count = list_.ItemCount();
  // Selects the row that moved up, or the new last one: removing row 3 of 5 selects 3, removing
  // row 5 selects 4.
  if (count > 0) list_.Select(std::min(position, count), 1);
}

void StrideListsDlg::RenameList() {
  const int32_t position = Selected();
  if (position == 0) return;
  const std::u16string name = EditText(kNameUnits);
  StrideListsInfo row = list_.Values()[static_cast<std::size_t>(position - 1)];
  if (row.type.listId == 0 || name.empty()) return;
  // An added row stays kAdded, so Process creates it under its latest name instead of looking for
  // an id the document doesn't have.
  if (row.kind == StrideListsInfo::kUnchanged) row.kind = StrideListsInfo::kRenamed;
  SetName(row.type, name, kNameUnits);
  list_.ReplaceRow(position, row);
  modified_ = 1;
}

uint16_t StrideListsDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  const auto notification = static_cast<uint32_t>(Notification());
  switch (controlId) {
    case IDC_STRIDE_LISTS_LIST:
      // After OK a selection change no longer reloads parts_, which would replace the picked parts
      // when AddList selects its new row.
      if (notification == LBN_SELCHANGE && !okPressed_) OnSelectionChanged();
      UpdateControlStates(window);
      return 1;
    case IDC_STRIDE_LISTS_ADD:
      AddList(false);
      UpdateControlStates(window);
      return 1;
    case IDC_STRIDE_LISTS_REMOVE:
      DeleteList();
      OnSelectionChanged();
      UpdateControlStates(window);
      return 1;
    case IDC_STRIDE_LISTS_RENAME:
      RenameList();
      UpdateControlStates(window);
      return 1;
    case IDC_STRIDE_LISTS_APPLY_TO:
      if (applyTo_.HandleSelectionChange(controlId, notification)) UpdateControlStates(window);
      return 1;
    case IDC_STRIDE_LISTS_SELECT: {
      KivPartSelectDlg select(stride_, stride_ ? stride_->Name() : u"Stride");
      select.Result() = parts_;
      select.SetIncludeScore(1);
      select.Run(window, 1);
      if (select.Accepted()) parts_ = select.Result();
      UpdateControlStates(window);
      return 1;
    }
    case IDC_STRIDE_LISTS_COPY:
      copyFromWindow_.Toggle();
      return 1;
    case IDOK: {
      okPressed_ = 1;
      const int32_t position = Selected();
      const std::u16string typed = EditText(kEditUnits);
      // A name typed without pressing Rename or Add makes a new list: with "Wide" selected and
      // "Wide 2" typed, OK adds "Wide 2" and leaves "Wide" as it is. AddList selects the new row,
      // so the journal below records it as the selection.
      if (position != 0 && typed != NameOf(list_.Values()[static_cast<std::size_t>(position - 1)].type))
        AddList(true);
      CopyDialogToConfigData(window);
      Accept(window);
      if (handled) *handled = 1;
      return 1;
    }
    case IDCANCEL:
      Close(window);
      if (handled) *handled = 1;
      return 1;
    default:
      return 0;
  }
}

uint16_t StrideListsDlg::CopyDialogToConfigData(HWND) {
  rememberedApplyTo = applyTo_.Value();
  rememberedCopyFromWindow = static_cast<uint16_t>(copyFromWindow_.Value());
  current_.changes = list_.Values();
  // From 0 here, as Process compares it with the index in changes; no selection gives -1.
  current_.selectedIndex = Selected() - 1;
  current_.selectedListId = 0;
  // Hand-picked parts are kept as they are; the other choices build the parts anew from the
  // choice.
  if (rememberedApplyTo != kSelectedParts) parts_.FromChoice(static_cast<int16_t>(rememberedApplyTo));
  return 1;
}
