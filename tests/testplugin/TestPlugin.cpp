// A plug-in with twenty-two menu items that reports what the framework did, through alerts. The host drives
// it like any plug-in. Its items ("Kiv Test: Item 0" ...) move into a "Kiv Test" submenu of the host's
// plug-in menu when its start-up job runs. The items are:
//   0  shows the number of menu items that Init counted
//   1  shows how many times the start-up job ran
//   2  shows the alert string id 20001 ("Yes") of the library's table in the current language
// Items 3 to 21 do nothing. Item 2 is the only one that needs a selection.
#include <cstring>
#include <string>

#include "library/base/KivAlertMessage.h"
#include "library/base/KivModule.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/framework/KivEntryPoints.h"
#include "library/framework/KivHostMenu.h"
#include "library/framework/KivMenuItem.h"
#include "tests/testplugin/kivtest_ids.h"

namespace {

constexpr int16_t kItemCount = 22;
int startupRuns = 0;

std::u16string Text(const KivVarStringUtf16& text) {
  return text.Text();
}

// The menu text of an item: the group name, ": " and the item's name.
std::u16string ItemName(int index) {
  return Text(KivVarStringUtf16(KIVTEST_STR_ITEM, index));
}
std::u16string Prefix() {
  return Text(KivVarStringUtf16(KIVTEST_STR_GROUP)) + u": ";
}

// Counts its runs and moves the items into a submenu of their own.
void BuildSubmenu() {
  ++startupRuns;
  const std::u16string group = Text(KivVarStringUtf16(KIVTEST_STR_GROUP));
  HMENU popup = CreatePlugInSubmenu(KivModule::HostWindow(), group.c_str(), ItemName(0).c_str(),
                                    (Prefix() + ItemName(0)).c_str());
  if (!popup) return;
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  for (int index = 1; index < kItemCount; ++index)
    MovePlugInMenuItem(popup, ItemName(index).c_str(), Prefix().c_str());
}

}  // namespace

extern const KivStartupJob KivPlugInStartupJob = BuildSubmenu;

KIV_EXPORT uint16_t FinaleExtensionEnumerate_UTF16(HWND, int16_t index, MenuItemRecord* item) {
  if (index < 0 || index >= kItemCount) return 0;
  const std::u16string text = Prefix() + ItemName(index);
  KivFillMenuItem(item, text.c_str(), KivVarStringUtf16(KIVTEST_STR_DESCRIPTION).Text(), index == 2 ? 1 : 0);
  return 1;
}

KIV_EXPORT uint16_t FinaleExtensionGetMenuStatus(uint16_t) {
  return 1;
}

KIV_EXPORT uint16_t FinaleExtensionInvoke(HWND hostWindow, uint16_t index, EREGION*, EREGION*) {
  switch (index) {
    case 0:
      return ShowAlertMessageId(hostWindow, 0, KIVTEST_STR_COUNT,
                                static_cast<int>(KivModule::MenuItemCount()));
    case 1:
      return ShowAlertMessageId(hostWindow, 0, KIVTEST_STR_STARTUPS, startupRuns);
    case 2:
      return ShowAlertMessageId(hostWindow, 0, 20001);
    default:
      return index < kItemCount ? 1 : 0;
  }
}
