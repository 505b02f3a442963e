// Roster's side of the entry points: Configure (item 0, its dialog first), Staff Set 1 to Staff Set 8
// (items 1 to 8), then the saved settings (items 9 and on), each "Roster 6.10 ..." until the start-up job
// moves them into the submenu "Roster". A set's item is enabled while its host staff set holds a staff.
#include <string>

#include "library/base/KivFx.h"
#include "library/base/KivModule.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivHostMenu.h"
#include "library/framework/KivMenuItem.h"
#include "library/framework/KivPlugInEntries.h"
#include "library/framework/KivPlugInMenu.h"
#include "library/framework/KivSavedSettings.h"
#include "plugins/roster/Roster.h"
#include "plugins/roster/RosterStrings.h"
#include "resources/KivLibraryStrings.h"

namespace {

constexpr char16_t kEllipsis[] = u"...";
constexpr uint32_t kSettingNameUnits = 128;

// "Roster 6.10".
std::u16string Prefix() {
  return RosterText(IDS_ROSTER_NAME) + u' ' + KivPlugInMenu::kVersionText;
}

// Enumerate and StartupJob build their texts from the same parts: prefix, a space, the name, and
// an ellipsis where a dialog opens. Change one and the other must follow, or the names handed over
// for the move no longer match the items listed.
class RosterEntries : public KivPlainPlugIn<Roster, KivPlugInEntries> {
 public:
  uint16_t Enumerate(int16_t index, MenuItemRecord* item) override {
    if (index < 0 || !item) return 0;
    if (index <= Roster::kLastSet) {
      const std::u16string text = index == Roster::kConfigure
                                      ? Prefix() + kEllipsis
                                      : Prefix() + u' ' + RosterText(IDS_ROSTER_COMMAND + index);
      KivFillMenuItem(item, text.c_str(), RosterText(IDS_ROSTER_DESCRIPTION).c_str(), 0);
      if (index == Roster::kConfigure) item->flags |= kMenuItemOpensDialog;
      return 1;
    }
    // Saved settings are numbered from 1, straight after the last set: with kLastSet 8, index 9
    // asks for setting 1.
    const auto n = static_cast<uint16_t>(index - Roster::kLastSet);
    char16_t name[kSettingNameUnits] = {};
    uint16_t quickRun = 0;
    // The first number without a setting returns 0, as a negative index does.
    if (!GetSavedSettingHeader(Roster::kConfigId, n, name, nullptr, &quickRun, nullptr)) return 0;
    std::u16string text = Prefix() + u' ' + name;
    if (!quickRun) text += kEllipsis;
    char narrow[1024] = {};
    KivUniStringUtil::UniChar_Utf8encode(narrow, RosterText(IDS_ROSTER_NAME).c_str(), sizeof narrow);
    KivFillMenuItem(item, text.c_str(), KivVarStringUtf16(IDS_KIV_APPLIES_SAVED_SETTINGS, narrow).Text(), 0);
    item->always1 = 0;
    if (!quickRun) item->flags |= kMenuItemOpensDialog;
    return 1;
  }

  uint16_t MenuStatus(uint16_t index) override {
    // Done ahead of the document check, so the texts are refreshed even when no document is open.
    if (index == Roster::kConfigure) Roster::UpdateMenuTexts(0);
    if (FX_GetCurrentEnigmaDocument() == 0) return 0;
    // Configure and the saved settings need only an open document; just the set items look at a
    // staff list.
    if (index < 1 || index > Roster::kLastSet) return 1;
    // Slot 1 stands for the whole list: when it gives no staff, the set counts as empty and its
    // item is disabled.
    return FX_SlotToInst(1, Roster::SetList(index)) != 0 ? 1 : 0;
  }

  void StartupJob() override {
    if (done_) return;
    // Set before the work, so a submenu that couldn't be created is not tried again on a later
    // call.
    done_ = true;
    const std::u16string name = RosterText(IDS_ROSTER_NAME);
    HMENU popup = CreatePlugInSubmenu(KivModule::HostWindow(), name.c_str(),
                                      RosterText(IDS_ROSTER_CONFIGURE).c_str(), Prefix().c_str(), 1);
    if (!popup) return;
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    const std::u16string prefix = Prefix() + u' ';
    for (uint16_t k = 1; k <= Roster::kLastSet; ++k)
      MovePlugInMenuItem(popup, RosterText(IDS_ROSTER_COMMAND + k).c_str(), prefix.c_str());
    // Settings are taken by number until the first one missing, so they must be numbered without
    // gaps.
    for (uint16_t n = 1;; ++n) {
      char16_t setting[kSettingNameUnits] = {};
      uint16_t quickRun = 0;
      if (!GetSavedSettingHeader(Roster::kConfigId, n, setting, nullptr, &quickRun, nullptr)) break;
      // The second separator is added only once a first setting is known to exist.
      if (n == 1) AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
      std::u16string shortName = setting;
      if (!quickRun) shortName += kEllipsis;
      MovePlugInMenuItem(popup, shortName.c_str(), prefix.c_str());
    }
    // Reached only when the submenu exists; the early returns leave this unmarked.
    Roster::SetSubmenuMade();
  }

 private:
  bool done_ = false;
};

}  // namespace

KivPlugInEntries& KivThePlugIn() {
  static RosterEntries plugIn;
  return plugIn;
}
