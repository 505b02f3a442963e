/*
 * Fills a list with the names of the usable groups and turns the selection into the set of groups
 * the chooser shows. Each entry carries its group's name id as value, and both Revert and OK go
 * from position to value to group through Keepsake::MenuItemToPrefGroup, so the sorted order need
 * not match the group table. Select All, Select None and Revert change only the list; the
 * configuration is written on OK alone.
 */
#include "plugins/keepsake/KeepsakeMenuDlg.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "plugins/keepsake/Keepsake.h"
#include "plugins/keepsake/KeepsakeStrings.h"

KeepsakeMenuDlg::KeepsakeMenuDlg(Keepsake* owner)
    : KivDialog(owner, IDD_KEEPSAKE_MENU, u"Select Items in Menu"), keepsake_(owner), groups_(IDC_KEEPSAKE_MENU_LIST, 1) {}

uint16_t KeepsakeMenuDlg::OnInitializeWindow(HWND window) {
  groups_.Initialize(window, 0, 1);
  std::vector<std::pair<std::u16string, int32_t>> usable;
  for (int16_t group = 0; group < Keepsake::kGroupCount; ++group) {
    if (!Keepsake::IsGroupUsable(group)) continue;
    const uint16_t id = Keepsake::PrefGroupAt(group).nameId;
    const KivVarStringUtf16 name(id);
    usable.emplace_back(name.Text(), id);
  }
  // Plain comparison of code units, so capitals sort before small letters; equal names keep their
  // table order.
  std::stable_sort(usable.begin(), usable.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [name, id] : usable) groups_.AddItem(name.c_str(), id);
  Revert();
  groups_.SetFocus();
  return 1;
}

void KeepsakeMenuDlg::Revert() {
  const std::vector<int32_t>& ids = groups_.Values();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const int16_t group = Keepsake::MenuItemToPrefGroup(static_cast<uint16_t>(ids[i]));
    // List positions count from 1, the values from 0.
    groups_.Select(static_cast<int32_t>(i) + 1, keepsake_->Config().IsVisible(group) ? 1 : 0);
  }
}

void KeepsakeMenuDlg::SelectEvery(uint16_t on) {
  for (int32_t position = 1; position <= groups_.ItemCount(); ++position) groups_.Select(position, on);
}

uint16_t KeepsakeMenuDlg::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  switch (controlId) {
    case IDC_KEEPSAKE_SELECT_ALL:
      SelectEvery(1);
      return 1;
    case IDC_KEEPSAKE_SELECT_NONE:
      SelectEvery(0);
      return 1;
    case IDC_KEEPSAKE_REVERT:
      Revert();
      return 1;
    case IDOK: {
      // Tested before anything is written: an empty selection leaves the configuration alone and
      // the dialog open.
      if (groups_.SelectedPositions().empty()) {
        ShowAlertMessageId(window, 0, IDS_KEEPSAKE_KEEP_ONE);
        return 1;
      }
      const std::vector<int32_t>& ids = groups_.Values();
      for (std::size_t i = 0; i < ids.size(); ++i) {
        const int16_t group = Keepsake::MenuItemToPrefGroup(static_cast<uint16_t>(ids[i]));
        // Only listed groups are written, so those not usable on this host keep their setting.
        keepsake_->Config().SetVisible(group, groups_.IsSelected(static_cast<int32_t>(i) + 1));
      }
      *handled = 1;
      Accept(window);
      return 1;
    }
    case IDCANCEL:
      *handled = 1;
      Close(window);
      return 1;
    default:
      return 1;
  }
}
