// A window's "Save Settings..." button (KivDialog::RunSaveSettingsDialog).
#include <cstring>
#include <vector>

#include "library/framework/Kiv.h"
#include "library/framework/KivDialog.h"
#include "library/framework/KivSaveSettingsDlg.h"

namespace {
constexpr int32_t kBesideX = 10;
constexpr int32_t kBesideY = 30;
}  // namespace

void KivDialog::RunSaveSettingsDialog(HWND window, uint16_t hideSkipBox, uint16_t hideSubmenuBox) {
  Kiv* plugIn = owner_;
  if (plugIn == nullptr) return;
  // The settings saved are the dialog's: each field must take what it holds.
  if (!TypedValuesTaken(window, static_cast<uint16_t>(commandId_))) return;
  // The record may change its length while the dialog's values are in it: it is put back whole.
  std::vector<uint8_t> kept;
  const auto* block = static_cast<const uint8_t*>(plugIn->ConfigData());
  const uint32_t size = plugIn->ConfigSize();
  if (block != nullptr && size > 0) {
    kept.assign(block, block + size);
    CopyDialogToConfigData(window);
  }
  plugIn->FindActiveSavedSetting();  // where the active setting stands now
  KivSaveSettingsDlg dialog(plugIn, dialogName_, hideSkipBox, hideSubmenuBox);
  RECT rect{};
  GetWindowRect(window, &rect);
  SetSavedPosition(static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.top));
  if (!dialog.LoadPosition(dialog.PositionKeyOffset()))
    dialog.SetSavedPosition(static_cast<int16_t>(rect.left + kBesideX), static_cast<int16_t>(rect.top + kBesideY));
  dialog.Run(window, 1);
  if (dialog.Accepted())
    plugIn->SetActiveSavedSetting(static_cast<int16_t>(dialog.ActiveNumber()), dialog.SelectedId(),
                                  dialog.SelectedName().c_str());
  if (!kept.empty()) plugIn->PutConfigData(kept.data(), static_cast<uint32_t>(kept.size()));
}
