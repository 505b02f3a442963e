// The window's texts and the group chooser: where the stored group came from, whether it can be pasted, and
// which groups the chooser lists, those with stored data marked by a bullet.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/base/KivUniStringUtil.h"
#include "library/layout/KivPartView.h"
#include "plugins/keepsake/Keepsake.h"
#include "plugins/keepsake/KeepsakeStrings.h"

namespace {

constexpr char16_t kMark = u'\u2022';
constexpr uint32_t kTextUnits = 1024;

LRESULT SendItem(HWND window, uint16_t item, UINT message, WPARAM first = 0, LPARAM second = 0) {
  // A missing control answers 0, the same value as a real result of 0, so callers can't tell the
  // two apart.
  HWND control = GetDlgItem(window, item);
  return control ? SendMessageW(control, message, first, second) : 0;
}

std::u16string GroupName(int16_t group) {
  const KivVarStringUtf16 name(Keepsake::PrefGroupAt(group).nameId);
  return name.Text();
}

// Positions here count from 1, as in chooserPositions_, while the combo box counts from 0:
// position 3 is its index 2. A position below 1 or a failed length query gives an empty text.
std::u16string EntryText(HWND window, int32_t position) {
  const LRESULT length = SendItem(window, IDC_KEEPSAKE_GROUP, CB_GETLBTEXTLEN, static_cast<WPARAM>(position - 1));
  if (position < 1 || length <= 0) return u"";
  // One unit more than the reported length leaves room for the terminator that CB_GETLBTEXT
  // writes. The text is then cut at its first zero, since the reported length may exceed the real
  // one.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  SendItem(window, IDC_KEEPSAKE_GROUP, CB_GETLBTEXT, static_cast<WPARAM>(position - 1),
           reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

void ReportInternalError(const char* context, const char* text) {
  KivException::RaiseAndReport(KivAppError(context, text));
}

// Whether a stored block can be pasted: it has records, or it stands for an item that is replaced whole
// (whose empty block empties the document's records).
bool HoldsRecords(int16_t item, const Keepsake::PrefDataBlock& block) {
  // An empty block means nothing is stored at all. That differs from a stored block with a record
  // count of 0, which still counts for an item replaced whole.
  if (block.IsEmpty()) return false;
  return block.Data()->recordCount >= 1 || Keepsake::PrefItemAt(item).replaceWhole;
}

}  // namespace

KivVarString Keepsake::VersionText(uint32_t version) {
  // The top byte is the major version and the next four bits the minor one: 0x1B000000 gives
  // "Finale (v27)", 0x1B200000 gives "Finale (v27.2)". The tests run from the newest host down, so
  // each needs just a lower bound.
  const auto major = static_cast<long>(version >> 24);
  if (version >= 0x19000000) {
    const auto minor = static_cast<int>(version >> 20 & 0xF);
    return minor == 0 ? KivVarString::Format("Finale (v%ld)", major)
                      : KivVarString::Format("Finale (v%ld.%d)", major, minor);
  }
  if (version >= 0x12050000) return KivVarString::Format("Finale 2014.5");
  if (version >= 0x12000000) return KivVarString::Format("Finale 2014");
  // Below major 18 the year is the major number plus 1995: 0x11000000 gives 17 + 1995, "Finale
  // 2012".
  return KivVarString::Format("Finale %d", static_cast<int>(major) + 1995);
}

bool Keepsake::IsGroupStored(int16_t group) {
  const PrefGroup& table = PrefGroupAt(group);
  for (uint16_t i = 0; i < table.itemCount; ++i) {
    const auto item = static_cast<int16_t>(table.items[i]);
    // One item without usable data is enough to make the whole group count as not stored.
    if (!HoldsRecords(item, GetPrefItemFromCfg(item, SlotInUse(), window_))) return false;
  }
  return true;
}

void Keepsake::UpdateDialogText(HWND window, int16_t group) {
  // Assumed valid until an item proves otherwise. The result outlives this call: UpdatePasteTarget
  // returns early while it is 0.
  storedDataValid_ = 1;
  std::u16string source;
  const PrefGroup& table = PrefGroupAt(group);
  const uint32_t running = KivModule::HostVersion();
  for (uint16_t i = 0; i < table.itemCount && storedDataValid_; ++i) {
    const auto item = static_cast<int16_t>(table.items[i]);
    const PrefDataBlock block = GetPrefItemFromCfg(item, SlotInUse(), window);
    if (!HoldsRecords(item, block)) {
      storedDataValid_ = 0;
      break;
    }
    const PrefData& header = *block.Data();
    // The extra zero byte terminates a name that fills all 48 bytes. UTF-8 never needs more UTF-16
    // units than it has bytes, so 49 units hold the converted text too.
    char narrow[PrefData::kSourceBytes + 1] = {};
    std::memcpy(narrow, header.sourceName, PrefData::kSourceBytes);
    char16_t wide[PrefData::kSourceBytes + 1] = {};
    KivUniStringUtil::UniChar_Utf16encode(wide, narrow, PrefData::kSourceBytes + 1);
    source = wide;

    const uint16_t recordSize = PrefItemAt(item).recordSize;
    PrefRecords records(block);
    PrefRecord first{};
    // The first record stands for the whole block. Items with a table size of 0 are stored as
    // wrapper images and have no fixed size to compare.
    if (recordSize != 0 && records.Next(first) && first.size != recordSize) {
      // Only the major versions are compared, so 27.0 and 27.2 count as the same host. A different
      // size is then an internal error, while between major versions it is a format change to tell
      // the user about.
      if (header.hostVersion >> 24 == running >> 24) {
        ReportInternalError("Keepsake::UpdateDialogText", "Stored data size is wrong but Finale versions are the same!");
      } else if (!noticeShown_[item]) {
        // Set before the alert, so a later refresh doesn't repeat it for this item; Paste is still
        // disabled each time.
        noticeShown_[item] = 1;
        const KivVarString then = VersionText(header.hostVersion);
        const KivVarString now = VersionText(running);
        ShowAlertMessageId(window, 0, IDS_KEEPSAKE_FORMAT_CHANGED, then.Text(), now.Text());
      }
      storedDataValid_ = 0;
    }
  }
  FX_ShowHideDlgItem(window, IDC_KEEPSAKE_SOURCE_LABEL, storedDataValid_);
  FX_SetDlgString_UTF16(window, IDC_KEEPSAKE_SOURCE, source.c_str());
  FX_EnableDlgItem(window, IDC_KEEPSAKE_PASTE, storedDataValid_);
  FX_ShowHideDlgItem(window, IDC_KEEPSAKE_TARGET_LABEL, storedDataValid_);
  if (storedDataValid_)
    UpdatePasteTarget(window);
  else
    FX_SetDlgString_UTF16(window, IDC_KEEPSAKE_TARGET, u"");
}

void Keepsake::UpdatePasteTarget(HWND window) {
  if (!storedDataValid_ || window == nullptr) return;
  std::u16string target;
  const uint16_t document = FX_GetCurrentEnigmaDocument();
  // With no document open the target stays empty, which clears a name shown earlier.
  if (document != 0) {
    char16_t fileName[kKivDocumentNameUnits] = {};
    GetDocumentFileName(document, fileName);
    target = fileName;
    if (PrefGroupAt(static_cast<int16_t>(config_.currentGroup)).partSpecific) {
      const KivVarStringUtf16 part = KivPartView().GetName();
      target += u" - ";
      target += part.Text();
    }
  }
  char16_t shown[kTextUnits] = {};
  FX_GetDlgString_UTF16(window, IDC_KEEPSAKE_TARGET, shown, kTextUnits);
  // Writing only on a difference leaves an unchanged control alone when this is called repeatedly.
  if (target != shown) FX_SetDlgString_UTF16(window, IDC_KEEPSAKE_TARGET, target.c_str());
}

void Keepsake::BuildIDWhich(HWND window) {
  // Stays set while the list and chooserPositions_ may disagree, and is cleared once both are
  // complete.
  chooserUpdating_ = 1;
  SendItem(window, IDC_KEEPSAKE_GROUP, CB_RESETCONTENT);
  const KivVarStringUtf16 itemsInMenu(IDS_KEEPSAKE_ITEMS_IN_MENU);
  SendItem(window, IDC_KEEPSAKE_GROUP, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(itemsInMenu.Text()));
  SendItem(window, IDC_KEEPSAKE_GROUP, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"-"));

  std::vector<std::pair<std::u16string, int16_t>> listed;
  for (int16_t group = 0; group < kGroupCount; ++group)
    if (IsGroupOffered(group)) listed.emplace_back(GroupName(group), group);
  // Sorting uses the bare names, before any bullet is added, so storing a group doesn't move its
  // entry. The order is by UTF-16 code unit, and equal names keep their index order.
  std::stable_sort(listed.begin(), listed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  // Indexed by name id; 0 marks a group that isn't in the list.
  std::fill(std::begin(chooserPositions_), std::end(chooserPositions_), uint16_t{0});
  bool currentListed = false;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const int16_t group = listed[i].second;
    std::u16string text = listed[i].first;
    if (IsGroupStored(group)) text.insert(text.begin(), kMark);
    SendItem(window, IDC_KEEPSAKE_GROUP, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The two fixed entries hold positions 1 and 2, so the first sorted group gets 3. This relies
    // on CB_ADDSTRING appending, as it does in a combo box without CBS_SORT.
    chooserPositions_[PrefGroupAt(group).nameId] = static_cast<uint16_t>(i + 3);
    currentListed = currentListed || group == config_.currentGroup;
  }
  // The replacement is the listed group with the lowest name id, which need not be the top one in
  // the sorted list. If none is listed, the current group stays and the error is reported.
  if (!currentListed) {
    int16_t first = -1;
    for (uint16_t id = IDS_KEEPSAKE_GROUP_FIRST; id <= IDS_KEEPSAKE_GROUP_LAST && first < 0; ++id)
      if (chooserPositions_[id] != 0) first = MenuItemToPrefGroup(id);
    if (first >= 0)
      config_.currentGroup = static_cast<uint16_t>(first);
    else
      ReportInternalError("Keepsake::BuildIDWhich", "No PrefItems are visible in this Finale version.");
  }
  // The rebuilt list has no selection yet: this method updates config_.currentGroup but doesn't
  // select its entry.
  chooserUpdating_ = 0;
}

uint16_t Keepsake::GetIDWhichValue(HWND window) {
  const LRESULT selected = SendItem(window, IDC_KEEPSAKE_GROUP, CB_GETCURSEL);
  // CB_ERR, no selection, becomes position 0, which matches neither fixed entry.
  const int32_t position = selected < 0 ? 0 : static_cast<int32_t>(selected) + 1;
  if (position == 1) return kItemsInMenu;
  if (position == 2) return kSeparator;
  // Position 0 must not be looked up: unlisted groups hold 0 too, and the first of them would be
  // taken for the selection.
  for (uint16_t id = IDS_KEEPSAKE_GROUP_FIRST; id <= IDS_KEEPSAKE_GROUP_LAST; ++id)
    if (position > 0 && chooserPositions_[id] == position) return id;
  ReportInternalError("Keepsake::GetIDWhichValue", "Accessed Invisible Menu Item");
  return 0;
}

void Keepsake::SetIDWhichValue(HWND window, uint16_t nameId) {
  // The range check comes before the array access. The ids 58 and 0 of the fixed entries end in
  // the error as well, so this method selects groups only.
  const uint16_t position = nameId >= IDS_KEEPSAKE_GROUP_FIRST && nameId <= IDS_KEEPSAKE_GROUP_LAST ? chooserPositions_[nameId] : 0;
  if (position == 0) {
    ReportInternalError("Keepsake::SetIDWhichValue", "Accessed Invisible Menu Item");
    return;
  }
  SendItem(window, IDC_KEEPSAKE_GROUP, CB_SETCURSEL, static_cast<WPARAM>(position - 1));
}

void Keepsake::RefreshChooserEntry(HWND window, int16_t group) {
  if (window == nullptr) return;
  const uint16_t position = chooserPositions_[PrefGroupAt(group).nameId];
  if (position == 0) return;
  std::u16string text = GroupName(group);
  if (IsGroupStored(group)) text.insert(text.begin(), kMark);
  // Nothing is replaced when the mark is already right.
  if (EntryText(window, position) == text) return;
  chooserUpdating_ = 1;
  // Deleting and inserting at the same index keeps the other entries in place, so
  // chooserPositions_ remains valid without a rebuild.
  SendItem(window, IDC_KEEPSAKE_GROUP, CB_DELETESTRING, static_cast<WPARAM>(position - 1));
  SendItem(window, IDC_KEEPSAKE_GROUP, CB_INSERTSTRING, static_cast<WPARAM>(position - 1),
           reinterpret_cast<LPARAM>(text.c_str()));
  // Deleting the selected entry clears the combo box's selection, so it is restored for the
  // current group.
  if (group == config_.currentGroup) SendItem(window, IDC_KEEPSAKE_GROUP, CB_SETCURSEL, static_cast<WPARAM>(position - 1));
  chooserUpdating_ = 0;
}
