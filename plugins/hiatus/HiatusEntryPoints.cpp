// Hiatus's side of the entry points: Settings (item 0, its dialog first), Create, Force Create, Delete and
// Refresh (items 1 to 4), then the saved settings (items 5 and on), each "Hiatus 6.10 ..." until the
// start-up job moves them into the submenu "Hiatus". Force Create, and a saved setting that force-creates,
// need a selection.
#include <string>

#include "library/base/KivModule.h"
#include "library/base/KivUniStringUtil.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivHostMenu.h"
#include "library/framework/KivMenuItem.h"
#include "library/framework/KivPlugInEntries.h"
#include "library/framework/KivPlugInMenu.h"
#include "library/framework/KivSavedSettings.h"
#include "plugins/hiatus/Hiatus.h"
#include "plugins/hiatus/HiatusStrings.h"
#include "resources/KivLibraryStrings.h"

namespace {

constexpr char16_t kEllipsis[] = u"...";
constexpr uint32_t kSettingNameUnits = 128;
// Item 5, right after Refresh at 4.
constexpr int16_t kFirstSavedSettingItem = Hiatus::kRefresh + 1;

std::u16string ResourceString(uint32_t id) {
  KivVarStringUtf16 text;
  text.AppendResourceString(id);
  return text.Text() ? text.Text() : u"";
}

// "Hiatus 6.10".
std::u16string Prefix() {
  return ResourceString(IDS_HIATUS_NAME) + u' ' + KivPlugInMenu::kVersionText;
}

// Enumerate builds the labels and StartupJob later finds the items by them, so the prefix, the
// blank after it and the ellipsis rule must stay the same in both.
class HiatusEntries : public KivPlainPlugIn<Hiatus, KivPlugInEntries> {
 public:
  // Returns 0 for a negative index, a null item, or an index past the last saved setting.
  uint16_t Enumerate(int16_t index, MenuItemRecord* item) override {
    if (index < 0 || !item) return 0;
    if (index < kFirstSavedSettingItem) {
      const uint16_t force = index == Hiatus::kForceCreate ? 1 : 0;
      if (index == Hiatus::kSettings) {
        KivFillMenuItem(item, (Prefix() + kEllipsis).c_str(), ResourceString(IDS_HIATUS_DESCRIPTION).c_str(), 0);
        item->flags |= kMenuItemOpensDialog;
      } else {
        // The string ids are reached by adding the index, so both string series must run in the
        // order of Hiatus::Action; Delete, for example, is the base plus 3.
        const std::u16string text = Prefix() + u' ' + ResourceString(IDS_HIATUS_COMMAND + index);
        KivFillMenuItem(item, text.c_str(), ResourceString(IDS_HIATUS_DESCRIPTION + index).c_str(), force);
      }
      item->needsSelection = force;
      item->always1 = force;
      return 1;
    }
    // Saved settings count from 1, so item 5 is setting 1.
    const auto n = static_cast<uint16_t>(index - Hiatus::kRefresh);
    char16_t name[kSettingNameUnits] = {};
    uint16_t quickRun = 0;
    if (!GetSavedSettingHeader(IDS_HIATUS_NAME, n, name, nullptr, &quickRun, nullptr)) return 0;
    std::u16string text = Prefix() + u' ' + name;
    // A setting that doesn't run at once opens the dialog first, which the ellipsis and the flag
    // below both express.
    if (!quickRun) text += kEllipsis;
    char narrow[1024] = {};
    KivUniStringUtil::UniChar_Utf8encode(narrow, ResourceString(IDS_HIATUS_NAME).c_str(), sizeof narrow);
    // Zeroed first, so that if the payload can't be read the setting counts as one that doesn't
    // force-create.
    HiatusConfig settings{};
    ReadSavedSettingPayload(IDS_HIATUS_NAME, static_cast<int16_t>(n), &settings, sizeof settings);
    KivFillMenuItem(item, text.c_str(), KivVarStringUtf16(IDS_KIV_APPLIES_SAVED_SETTINGS, narrow).Text(),
                    settings.forceCreateForSavedSetting ? 1 : 0);
    if (!quickRun) item->flags |= kMenuItemOpensDialog;
    return 1;
  }

  // With a selection every item is available; without one only Force Create is refused.
  uint16_t MenuStatus(uint16_t index) override {
    if (KivHostHasSelection()) return 1;
    return index == Hiatus::kForceCreate ? 0 : 1;
  }

  void StartupJob() override {
    if (done_) return;
    // Set before the submenu is made, so a failed attempt isn't repeated and a second call can't
    // build another one.
    done_ = true;
    const std::u16string name = ResourceString(IDS_HIATUS_NAME);
    HMENU popup = CreatePlugInSubmenu(KivModule::HostWindow(), name.c_str(),
                                      ResourceString(IDS_HIATUS_SETTINGS).c_str(), Prefix().c_str(), 1);
    if (!popup) return;
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    const std::u16string prefix = Prefix() + u' ';
    for (uint32_t id : {IDS_HIATUS_CREATE, IDS_HIATUS_DELETE, IDS_HIATUS_REFRESH, IDS_HIATUS_FORCE_CREATE})
      MovePlugInMenuItem(popup, ResourceString(id).c_str(), prefix.c_str());
    // Numbers run as in Enumerate and stop at the first one without a setting.
    for (uint16_t n = 1;; ++n) {
      char16_t setting[kSettingNameUnits] = {};
      uint16_t quickRun = 0;
      if (!GetSavedSettingHeader(IDS_HIATUS_NAME, n, setting, nullptr, &quickRun, nullptr)) break;
      // The separator is added only once a first setting is known to exist.
      if (n == 1) AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
      std::u16string shortName = setting;
      // Without the ellipsis the name wouldn't match the label Enumerate gave the item.
      if (!quickRun) shortName += kEllipsis;
      MovePlugInMenuItem(popup, shortName.c_str(), prefix.c_str());
    }
  }

 private:
  bool done_ = false;
};

}  // namespace

KivPlugInEntries& KivThePlugIn() {
  // The one object is made on the first call and returned by each later one, so its start-up mark
  // lasts between calls.
  static HiatusEntries plugIn;
  return plugIn;
}
