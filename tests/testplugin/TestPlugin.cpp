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
#include "library/framework/KivHostMenu.h"
#include "library/framework/KivMenuItem.h"
#include "library/framework/KivPlugInEntries.h"
#include "tests/testplugin/TestPlugin.h"
#include "tests/testplugin/kivtest_ids.h"

namespace {

using namespace kivtest;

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

class TestPlugIn : public KivPlugInEntries {
 public:
  uint16_t Enumerate(int16_t index, MenuItemRecord* item) override {
    if (index < 0 || index >= kTestItems) return 0;
    const std::u16string text = Prefix() + ItemName(index);
    KivFillMenuItem(item, text.c_str(), KivVarStringUtf16(KIVTEST_STR_DESCRIPTION).Text(),
                    index == kLibraryYes ? 1 : 0);
    return 1;
  }

  // Counts its runs and moves the items into a submenu of their own.
  void StartupJob() override {
    ++startupRuns;
    const std::u16string group = Text(KivVarStringUtf16(KIVTEST_STR_GROUP));
    HMENU popup = CreatePlugInSubmenu(KivModule::HostWindow(), group.c_str(), ItemName(0).c_str(),
                                      (Prefix() + ItemName(0)).c_str());
    if (!popup) return;
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    for (int index = 1; index < kTestItems; ++index)
      MovePlugInMenuItem(popup, ItemName(index).c_str(), Prefix().c_str());
  }

 protected:
  uint16_t RunCommand(HWND hostWindow, uint16_t index, EREGION*, EREGION*) override {
    switch (index) {
      case kItemCount:
        return ShowAlertMessageId(hostWindow, 0, KIVTEST_STR_COUNT, static_cast<int>(KivModule::MenuItemCount()));
      case kStartupRuns:
        return ShowAlertMessageId(hostWindow, 0, KIVTEST_STR_STARTUPS, startupRuns);
      case kLibraryYes:
        return ShowAlertMessageId(hostWindow, 0, 20001);
      default:
        return index < kTestItems ? 1 : 0;
    }
  }
};

}  // namespace

KivPlugInEntries& KivThePlugIn() {
  static TestPlugIn plugIn;
  return plugIn;
}
