// The Keepsake tests' fixture: the window as the user reaches it, its controls, the groups chosen by name,
// the scrapbook's stored records read back and the alerts shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "standin/host/RecordTags.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {

using standin::DialogUser;

constexpr uint16_t kWindow = 20200;
constexpr uint16_t kMenuItems = 20201;
constexpr uint16_t kNotice = 20001;  // a notice with "Do not show again."
constexpr int32_t kNoticeDontShowAgain = 4;
enum KeepsakeControl : int32_t {
  kCopy = 1001,
  kPaste = 1002,
  kClear = 1003,
  kGroup = 1004,
  kSourceLabel = 1005,
  kSource = 1006,
  kTargetLabel = 1007,
  kTarget = 1008,
  kPasteToAll = 1009,
  kCopyAll = 1010,
  kPasteAll = 1011,
  kClearAll = 1012,
  kSaveSettingsButton = 1013,
  kMenuList = 1018,
};
constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Keepsake";
constexpr char16_t kMark[] = u"\u2022";

// A record of the stand-in's host of its own size, every byte `value`.
inline standin::Bytes Filled(uint32_t tag, uint8_t value) {
  return standin::Filled(standin::FindRecordTag(tag)->StoredSize(), value);
}

class KeepsakeTest : public PluginTest {
 protected:
  KeepsakeTest() : PluginTest("keepsake") {}
  DialogUser OpenWindow() { return PluginTest::OpenWindow(u"Keepsake...", kWindow); }
  // Chooses the group of that name in the chooser, marked or not.
  static void ChooseGroup(DialogUser& window, const std::u16string& name) {
    const std::vector<std::u16string> items = window.Items(kGroup);
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == name || items[i] == kMark + name)
        return window.ChooseIndex(kGroup, static_cast<int>(i));
    ADD_FAILURE() << "the chooser doesn't list " << Utf8(name);
  }
  // The records of the items the scrapbook holds for a group (behind each block's header), item by item;
  // empty for an item without a block.
  static std::vector<standin::Bytes> Stored(const std::vector<int>& items, int slot = 0) {
    std::vector<standin::Bytes> records;
    for (const int item : items) {
      const std::string name = "KSPI" + std::to_string(20201 + 100 * slot + item);
      const standin::Bytes value = StoredValue(kSection, name);
      records.push_back(value.size() > 66 ? standin::Bytes(value.begin() + 66, value.end())
                                          : standin::Bytes());
    }
    return records;
  }
  // Its tests read the alerts of each step apart.
  std::vector<std::string> Alerts() { return TakeAlerts(); }
};

}  // namespace kivtest
