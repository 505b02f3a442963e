// A plug-in with twenty-two menu items that reports what the framework did, through alerts. The host drives
// it like any plug-in; the items are:
//   0  shows the number of menu items that Init counted
//   1  shows how many times the start-up job ran
//   2  shows the alert string id 20001 ("Yes") of the library's table in the current language
// Items 3 to 21 do nothing. Item 2 is the only one that needs a selection.
#include <cstring>

#include "library/framework/KivAlertMessage.h"
#include "library/framework/KivEntryPoints.h"
#include "library/framework/KivModule.h"
#include "library/framework/KivVarStringUtf16.h"
#include "tests/testplugin/kivtest_ids.h"

namespace {

constexpr int16_t kItemCount = 22;
int startupRuns = 0;

void CountStartup() {
  ++startupRuns;
}

void Fill(char16_t* field, const KivVarStringUtf16& text) {
  const char16_t* source = text.Text();
  std::size_t length = 0;
  while (source[length] && length < 127) ++length;
  std::memcpy(field, source, length * sizeof(char16_t));
  field[length] = 0;
}

}  // namespace

extern const KivStartupJob KivPlugInStartupJob = CountStartup;

KIV_EXPORT uint16_t FinaleExtensionEnumerate_UTF16(HWND, int16_t index, MenuItemRecord* item) {
  if (index < 0 || index >= kItemCount) return 0;
  KivVarStringUtf16 text(KIVTEST_STR_ITEM, static_cast<int>(index));
  Fill(item->menuText, text);
  Fill(item->description, KivVarStringUtf16(KIVTEST_STR_DESCRIPTION));
  Fill(item->menuTextAgain, text);
  item->needsSelection = index == 2 ? 1 : 0;
  item->always1 = 1;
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
