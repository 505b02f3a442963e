// Keepsake's window: its controls from the settings and back, the dispatch of its buttons, and the paste
// target that follows the current document.
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/framework/KivDialogItems.h"
#include "plugins/keepsake/Keepsake.h"
#include "plugins/keepsake/KeepsakeMenuDlg.h"
#include "plugins/keepsake/KeepsakeStrings.h"

namespace {

constexpr uint16_t kCheckValue = 1;
constexpr uint32_t kLabelUnits = 256;
// The paste target's name stands this far right of its label, which is as wide as its text and this much.
constexpr int32_t kTargetGap = 5;
constexpr int32_t kLabelExtra = 2;
// The menu-items dialog opens this far right of and below the window's corner.
constexpr int32_t kBesideX = 10;
constexpr int32_t kBesideY = 30;
// Hosts before this major version have no "Paste To All Open Documents".
constexpr uint32_t kPasteToAllMajor = 8;

// Sizes the label to its text and puts the paste target's name beside it.
void PlaceTargetBesideLabel(HWND window) {
  // The label is sized before the target is moved, because the target's place comes from the
  // label's new right edge. A text 80 wide makes the label 82 wide; with its left side at 10 it
  // ends at 92, and the target starts at 97.
  char16_t label[kLabelUnits] = {};
  FX_GetDlgString_UTF16(window, IDC_KEEPSAKE_TARGET_LABEL, label, kLabelUnits);
  const int32_t width = GetDlgItemTextWidth(window, IDC_KEEPSAKE_TARGET_LABEL, label) + kLabelExtra;
  SizeDlgItem(window, IDC_KEEPSAKE_TARGET_LABEL, -1, width);
  HWND item = GetDlgItem(window, IDC_KEEPSAKE_TARGET_LABEL);
  RECT rect{};
  if (item == nullptr || !GetWindowRect(item, &rect)) return;
  // GetWindowRect answers in screen coordinates, but the target is placed within the window, so
  // both corners are converted.
  MapWindowPoints(nullptr, window, reinterpret_cast<LPPOINT>(&rect), 2);
  MoveDlgItem(window, IDC_KEEPSAKE_TARGET, -1, rect.right + kTargetGap, 1);
}

}  // namespace

uint16_t Keepsake::OnInitializeWindow(HWND window) {
  FX_SetDlgItemVal(window, IDC_KEEPSAKE_PASTE_TO_ALL, kCheckValue, config_.pasteToAll ? 1 : 0);
  PlaceTargetBesideLabel(window);
  // Only the button goes: OnCommand still takes IDCANCEL and treats it as IDOK.
  FX_ShowHideDlgItem(window, IDCANCEL, 0);
  // The major version is the top byte: 0x07000000 gives 7 and hides the box, 0x08000000 gives 8
  // and leaves it.
  if (KivModule::HostVersion() >> 24 < kPasteToAllMajor) FX_ShowHideDlgItem(window, IDC_KEEPSAKE_PASTE_TO_ALL, 0);
  BuildIDWhich(window);
  // config_ holds a group's index and the chooser a name id: PrefGroupAt leads from the first to
  // the second, MenuItemToPrefGroup back.
  SetIDWhichValue(window, PrefGroupAt(static_cast<int16_t>(config_.currentGroup)).nameId);
  UpdateDialogText(window, static_cast<int16_t>(config_.currentGroup));
  FX_SetDlgFocus(window, IDC_KEEPSAKE_COPY);
  StartHostTimer(window);
  return 1;
}

uint16_t Keepsake::CopyDialogToConfigData(HWND window) {
  const uint16_t id = GetIDWhichValue(window);
  // An id outside 1 to 57, such as the menu-items entry's 58, or one without a group leaves the
  // current group as it was.
  if (id >= IDS_KEEPSAKE_GROUP_FIRST && id <= IDS_KEEPSAKE_GROUP_LAST) {
    const int16_t group = MenuItemToPrefGroup(id);
    if (group >= 0) config_.currentGroup = static_cast<uint16_t>(group);
  }
  config_.pasteToAll = FX_GetDlgItemVal(window, IDC_KEEPSAKE_PASTE_TO_ALL, kCheckValue) ? 1 : 0;
  return 1;
}

void Keepsake::OnTimer(HWND window) {
  KivModeless::OnTimer(window);
  // The window may be gone after the base class's turn, and this object with it, so the test uses
  // the parameter and no member.
  if (IsWindow(window)) UpdatePasteTarget(window);
}

void Keepsake::RunMenuItemsDialog(HWND window) {
  KeepsakeMenuDlg dialog(this);
  RECT rect{};
  GetWindowRect(window, &rect);
  // A position that loads wins; without one, a window at 100, 200 puts the dialog at 110, 230.
  if (!dialog.LoadPosition(dialog.PositionKeyOffset()))
    dialog.SetSavedPosition(static_cast<int16_t>(rect.left + kBesideX), static_cast<int16_t>(rect.top + kBesideY));
  dialog.Run(window, 1);
  if (!dialog.Accepted()) return;
  SaveConfig();
  // The rebuilt list needs its selection set again, which OnCommand does after this returns.
  BuildIDWhich(window);
}

uint16_t Keepsake::OnCommand(HWND window, uint16_t controlId, uint8_t* handled) {
  // The document may have changed since the last timer tick, so the target is refreshed before the
  // command acts.
  UpdatePasteTarget(window);
  const auto group = static_cast<int16_t>(config_.currentGroup);
  switch (controlId) {
    case IDC_KEEPSAKE_COPY:
      CopyGroupFromDocument(window, group, 0);
      break;
    case IDC_KEEPSAKE_PASTE:
      // Reset for each paste command, here and in Paste All, so that an earlier paste's state
      // doesn't carry over.
      reopenNoticeShown_ = false;
      PasteGroupToDocument(group, 0);
      break;
    case IDC_KEEPSAKE_CLEAR:
      ClearGroup(window, group);
      break;
    case IDC_KEEPSAKE_GROUP: {
      if (Notification() != CBN_SELENDOK || chooserUpdating_) break;
      const uint16_t id = GetIDWhichValue(window);
      if (id >= IDS_KEEPSAKE_GROUP_FIRST && id <= IDS_KEEPSAKE_GROUP_LAST) {
        const int16_t chosen = MenuItemToPrefGroup(id);
        if (chosen >= 0) {
          config_.currentGroup = static_cast<uint16_t>(chosen);
          UpdateDialogText(window, chosen);
          // Leaves the switch: a group was chosen, and the steps below are for entries that are
          // none.
          break;
        }
      }
      // The menu-items entry is no group, so whether its dialog was accepted or not, the chooser
      // goes back to the current one.
      if (id == kItemsInMenu) RunMenuItemsDialog(window);
      SetIDWhichValue(window, PrefGroupAt(static_cast<int16_t>(config_.currentGroup)).nameId);
      UpdateDialogText(window, static_cast<int16_t>(config_.currentGroup));
      break;
    }
    case IDC_KEEPSAKE_PASTE_TO_ALL:
      // The new state is the opposite of what the control holds: a checked box gives 0, which is
      // then written back to it.
      config_.pasteToAll = FX_GetDlgItemVal(window, IDC_KEEPSAKE_PASTE_TO_ALL, kCheckValue) ? 0 : 1;
      FX_SetDlgItemVal(window, IDC_KEEPSAKE_PASTE_TO_ALL, kCheckValue, config_.pasteToAll);
      CopyDialogToConfigData(window);
      break;
    case IDC_KEEPSAKE_COPY_ALL:
      CopyAllGroups(window);
      break;
    case IDC_KEEPSAKE_PASTE_ALL:
      reopenNoticeShown_ = false;
      PasteAllGroups();
      break;
    case IDC_KEEPSAKE_CLEAR_ALL:
      ClearAllGroups(window);
      break;
    case IDC_KEEPSAKE_SAVE_SETTINGS: {
      const uint16_t slot = SlotInUse();
      RunSaveSettingsDialog(window);
      // Another slot can bring another current group, so config_ is read again here; `group` dates
      // from before the dialog.
      if (SlotInUse() != slot) {
        BuildIDWhich(window);
        SetIDWhichValue(window, PrefGroupAt(static_cast<int16_t>(config_.currentGroup)).nameId);
        UpdateDialogText(window, static_cast<int16_t>(config_.currentGroup));
      }
      break;
    }
    case IDOK:
    case IDCANCEL:
      CopyDialogToConfigData(window);
      // Pending messages are shown before Close, since the call at the end of this method is not
      // reached on this path.
      ShowPending();
      *handled = 1;
      Close(window);  // the window's end deletes this object
      return 1;
    default:
      break;
  }
  ShowPending();
  return 1;
}
