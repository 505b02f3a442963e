// Keepsake as the user meets it: the window opens from the plug-in menu, a group is chosen, copied from one
// document into the scrapbook, pasted into another (or every open document), each document one undoable
// edit, and cleared; Copy All, Paste All and Clear All; the window's texts; the chooser and its menu-items
// dialog; saved settings with stored items of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/RecordTags.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace {

using standin::DialogUser;

constexpr uint16_t kWindow = 20200;
constexpr uint16_t kMenuItems = 20201;
enum Control : int32_t {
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
standin::Bytes Filled(uint32_t tag, uint8_t value) {
  return standin::Filled(standin::FindRecordTag(tag)->StoredSize(), value);
}

class KeepsakeTest : public testing::Test {
 protected:
  standin::PluginModule& Module() {
    if (!module_) module_ = host.Start(BuiltModule("keepsake"));
    if (!module_) Abandon("keepsake did not start");
    return *module_;
  }
  // Chooses the command and answers its window, after its first tick.
  DialogUser OpenWindow() {
    Module();
    EXPECT_TRUE(host.Choose({u"Keepsake..."}).has_value());
    if (!host.Dialogs().IsOpen(kWindow)) Abandon("the Keepsake window did not open");
    host.Pump(100);
    return host.Dialogs().Open(kWindow);
  }
  static std::u16string Shown(DialogUser& window, int32_t control) {
    const int selected = window.Selected(control);
    return selected < 0 ? u"" : window.Items(control)[static_cast<std::size_t>(selected)];
  }
  std::vector<std::string> KeptEdits() const { return Utf8(host.KeptEdits()); }
  std::vector<std::string> Alerts() {
    std::vector<std::string> texts;
    for (const auto& alert : host.Alerts()) texts.push_back(Utf8(alert.text));
    host.ClearAlerts();
    return texts;
  }

  standin::Host host;

 private:
  standin::PluginModule* module_ = nullptr;
};

TEST_F(KeepsakeTest, AGroupIsCopiedFromOneDocumentAndPastedIntoAnother) {
  const uint32_t repeats = standin::Tag("ROfp");
  standin::Document& source = standin::Score().Path(u"C:\\Scores\\Source.musx").Build(host);
  standin::Records(source).Put(repeats, {0}, Filled(repeats, 0x42));
  standin::Document& target = standin::Score().Path(u"C:\\Scores\\Target.musx").Build(host);
  host.SetCurrentDocument(source.Id());

  DialogUser window = OpenWindow();
  window.Choose(kGroup, u"Repeat/Ending Options");
  EXPECT_FALSE(window.IsEnabled(kPaste)) << "nothing stored yet";
  window.Press(kCopy);
  EXPECT_EQ(Shown(window, kGroup), std::u16string(kMark) + u"Repeat/Ending Options");
  EXPECT_TRUE(window.IsEnabled(kPaste));
  EXPECT_EQ(window.Text(kSource), u"Source.musx");

  host.SetCurrentDocument(target.Id());
  host.Pump(100);
  EXPECT_EQ(window.Text(kTarget), u"Target.musx");
  window.Press(kPaste);
  EXPECT_EQ(*standin::RecordOf(target, repeats, {0}), Filled(repeats, 0x42));
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Paste Repeat/Ending Options"});
  EXPECT_TRUE(Alerts().empty());

  window.Press(kClear);
  EXPECT_EQ(Shown(window, kGroup), u"Repeat/Ending Options");
  EXPECT_FALSE(window.IsEnabled(kPaste));
  window.Press(IDOK);
  EXPECT_FALSE(host.Dialogs().IsOpen(kWindow));
}

}  // namespace
}  // namespace kivtest
