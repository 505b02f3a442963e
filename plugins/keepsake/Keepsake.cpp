// The plug-in object: its configuration, its saved settings' stored items, and the question before the
// window opens.
#include "plugins/keepsake/Keepsake.h"

#include <algorithm>
#include <cstring>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivErrors.h"
#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/framework/KivAlert.h"
#include "library/framework/KivSettingsStore.h"
#include "plugins/keepsake/KeepsakeStrings.h"

namespace {

// The window's dialog name: the section of its positions.
constexpr char16_t kDialogName[] = u"Keepsake";
constexpr char16_t kVersion[] = u"6.10";
constexpr char kAlertPrefix[] = "CKAT";
// A saved setting whose record was not brought up to date lists the groups below this bit only.
constexpr int32_t kFirstNewerGroupBit = 45;

}  // namespace

Keepsake::Keepsake(HWND hostWindow, uint16_t menuIndex)
    : KivModeless(hostWindow, menuIndex, IDS_KEEPSAKE_NAME, kDialogName, kVersion), name_(IDS_KEEPSAKE_NAME) {
  // Item 4's last number depends on the host's layer count, so it is set here before this object
  // uses the item table.
  SetLayerItemNumbers();
}

Keepsake::~Keepsake() = default;

bool Keepsake::IsGroupUsable(int16_t group) {
  return IsGroupUsable(group, KivModule::HostVersion());
}

bool Keepsake::IsGroupOffered(int16_t group) const {
  // The range test is needed besides the visibility bit: the set has 128 bits but there are 57
  // groups, so bit 60 can be set and still has no group behind it.
  return group >= 0 && group < kGroupCount && config_.IsVisible(group) && IsGroupUsable(group);
}

const char16_t* Keepsake::Name() {
  const char16_t* text = name_.Text();
  return text ? text : u"";
}

void Keepsake::ResetDontShowAgain() {
  KivModeless::ResetDontShowAgain();
  for (const int16_t alert : {IDS_KEEPSAKE_ANSWER_20202, IDS_KEEPSAKE_SAVE_AND_REOPEN})
    VLFX_DeleteSettings(kAlertPrefix, alert, kKivDontShowAgainSection);
}

void Keepsake::OnDeleteSavedSetting(uint16_t serial) {
  KivModeless::OnDeleteSavedSetting(serial);
  for (int16_t item = 0; item < kItemCount; ++item) DeletePrefItemFromCfg(item, serial);
}

void Keepsake::OnCopyToSavedSetting(uint16_t serial) {
  const uint16_t slot = SlotInUse();
  // Copying a slot onto itself would rewrite the same values.
  if (serial == slot) return;
  for (int16_t item = 0; item < kItemCount; ++item) {
    const PrefDataBlock block = GetPrefItemFromCfg(item, slot, window_);
    // An item with nothing stored is passed over, so the target slot's value for it is not
    // touched.
    if (block.IsEmpty()) continue;
    if (!PutPrefItemToCfg(item, block, serial)) KivException::Raise(KivConfigWriteError("Keepsake::OnCopyToSavedSetting"));
  }
}

void Keepsake::LoadConfig() {
  const uint32_t read = ReadStoredSettings(Name(), &config_, sizeof config_);
  if (read == 0) config_ = KeepsakeConfig{};
  // This follows the zeroing above: with nothing stored, both apply, giving group 0, no flags and
  // all 128 bits set.
  if (read < 3) std::fill(std::begin(config_.visible), std::end(config_.visible), uint16_t{0xFFFF});
  // Runs after the fill, so a saved setting without the flag ends with groups 45 to 56 unlisted
  // even if the fill had just set them.
  if (!(config_.flags & KeepsakeConfig::kVisibilityUpdated) && savedSettingNumber_ >= 1)
    for (int32_t bit = kFirstNewerGroupBit; bit < KeepsakeConfig::kVisibilityBits; ++bit) config_.SetVisible(bit, false);
  // Once this flag is saved, later loads keep whatever the user chose for the newer groups.
  config_.flags |= KeepsakeConfig::kVisibilityUpdated;
  config_.size = sizeof config_;
  // The value serves as a table index, so 57 or more falls back to group 0.
  if (config_.currentGroup >= kGroupCount) config_.currentGroup = 0;
}

void Keepsake::SaveConfig() {
  WriteStoredSettings();
}

uint16_t Keepsake::PrepareRun(EREGION* selection, EREGION* wholeDocument) {
  bool any = false;
  for (int16_t group = 0; group < kGroupCount && !any; ++group) any = IsGroupOffered(group);
  if (!any) {
    // Any answer but Yes returns 0 before the base class prepares the run, and the visibility set
    // stays as it was.
    if (ShowAlertMessageId(hostWindow_, KivAlert::kYesNo, IDS_KEEPSAKE_RESET_LIST) != IDYES) return 0;
    std::fill(std::begin(config_.visible), std::end(config_.visible), uint16_t{0xFFFF});
  }
  return KivModeless::PrepareRun(selection, wholeDocument);
}

bool Keepsake::CheckOpenDocument() {
  if (FX_GetCurrentEnigmaDocument() != 0) return true;
  KivException::RaiseAndReport(KivNoOpenDocumentError());
  return false;
}

bool Keepsake::ShowPending() {
  // ReportPending is reached only with an error pending; otherwise the answer is false.
  return KivException::IsPending() && KivException::ReportPending();
}
