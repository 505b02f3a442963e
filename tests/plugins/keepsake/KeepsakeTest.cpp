// Keepsake as the user meets it: the window opens from the plug-in menu, a group is chosen, copied from one
// document into the scrapbook, pasted into another (or every open document), each document one undoable
// edit, and cleared; Copy All, Paste All and Clear All; the window's texts; the chooser and its menu-items
// dialog; saved settings with stored items of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/RecordTags.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/windows/StandinWin.h"
#include "tests/plugins/keepsake/KeepsakeDocuments.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace {

using standin::DialogUser;

constexpr uint16_t kWindow = 20200;
constexpr uint16_t kMenuItems = 20201;
constexpr uint16_t kNotice = 20001;  // a notice with "Do not show again."
constexpr int32_t kNoticeDontShowAgain = 4;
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
  // Chooses the group of that name in the chooser, marked or not.
  static void ChooseGroup(DialogUser& window, const std::u16string& name) {
    const std::vector<std::u16string> items = window.Items(kGroup);
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == name || items[i] == kMark + name) return window.ChooseIndex(kGroup, static_cast<int>(i));
    ADD_FAILURE() << "the chooser doesn't list " << Utf8(name);
  }
  // The records of the items the scrapbook holds for a group (behind each block's header), item by item;
  // empty for an item without a block.
  static std::vector<standin::Bytes> Stored(const std::vector<int>& items, int slot = 0) {
    std::vector<standin::Bytes> records;
    for (const int item : items) {
      const std::string name = "KSPI" + std::to_string(20201 + 100 * slot + item);
      const standin::Bytes value = standin::win::RegistryValue(kSection, name).value_or(standin::Bytes());
      records.push_back(value.size() > 66 ? standin::Bytes(value.begin() + 66, value.end()) : standin::Bytes());
    }
    return records;
  }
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

namespace kivtest {
namespace {

// What the scrapbook holds: every stored item by its value's name, records only (behind the header, which
// names the document copied from).
// A multi-staff instrument's image names the document it was read in (the view of its slots), at its byte
// 46: that number is not compared.
std::map<std::string, standin::Bytes> Scrapbook() {
  std::map<std::string, standin::Bytes> held;
  for (const std::string& name : standin::win::RegistryValueNames(kSection)) {
    if (name.rfind("KSPI", 0) != 0) continue;
    const standin::Bytes value = standin::win::RegistryValue(kSection, name).value_or(standin::Bytes());
    standin::Bytes records = value.size() >= 66 ? standin::Bytes(value.begin() + 66, value.end()) : standin::Bytes();
    if (name == "KSPI20264")
      for (std::size_t at = 0; at + 4 + 48 <= records.size();) {
        const std::size_t size = records[at + 2] | records[at + 3] << 8;
        records[at + 4 + 46] = records[at + 4 + 47] = 0;
        at += 4 + size;
      }
    held[name] = records;
  }
  return held;
}

// Where two scrapbooks differ: the first item and byte; empty when they don't.
std::string Difference(const std::map<std::string, standin::Bytes>& a, const std::map<std::string, standin::Bytes>& b) {
  if (a.size() != b.size()) return "other items";
  for (const auto& [name, bytes] : a) {
    const auto other = b.find(name);
    if (other == b.end()) return name + " only on one side";
    if (other->second == bytes) continue;
    std::size_t at = 0;
    while (at < bytes.size() && at < other->second.size() && bytes[at] == other->second[at]) ++at;
    std::string shown;
    for (std::size_t i = at > 8 ? at - 8 : 0; i < at + 24 && i < bytes.size(); ++i) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02x/%02x ", bytes[i], i < other->second.size() ? other->second[i] : 0);
      shown += hex;
    }
    return name + " from byte " + std::to_string(at) + " of " + std::to_string(bytes.size()) + "/" +
           std::to_string(other->second.size()) + ": " + shown;
  }
  return "";
}

// The records that `target` holds unlike the fresh document and `source` doesn't hold as they are, by tag
// and key; empty when there are none.
std::string WrittenApart(const standin::Document& fresh, const standin::Document& target,
                         const standin::Document& source) {
  std::string apart;
  for (const auto& [at, bytes] : target.Records().Score()) {
    const standin::Bytes* before = fresh.Records().Find(at.first, at.second);
    if (before != nullptr && *before == bytes) continue;
    const standin::Bytes* there = source.Records().Find(at.first, at.second);
    if (there == nullptr || *there != bytes)
      apart += standin::TagText(at.first) + " " + standin::KeyText(at.first, at.second) + "; ";
  }
  return apart;
}

// Every group the chooser offers, copied from a score with settings of its own and pasted into a new score,
// gives the records the source gave, record by record; a new score gives others (or none). The seven groups
// that no supported host can use are not offered.
TEST_F(KeepsakeTest, EveryGroupCopiedAndPastedIntoANewDocumentGivesTheSourcesRecords) {
  standin::Document& fresh = PlainScore(host, u"C:\\Scores\\Fresh.musx");
  DialogUser window = OpenWindow();
  // The notice to save and reopen after pasting bookmarks and font definitions, once and then not again.
  host.TheUser().OnDialog(kNotice, [](DialogUser& d) {
    d.Click(kNoticeDontShowAgain);
    d.Press(IDOK);
  });
  const std::vector<std::u16string> entries = window.Items(kGroup);
  ASSERT_EQ(entries.size(), 2u + 50u);
  EXPECT_EQ(entries[0], u"Items in Menu...");
  for (const std::u16string never : {u"MIDI Instruments", u"Staves (Scroll View)", u"MIDI Inst. Assignments",
                                     u"Stem Connections", u"Slur Contours", u"Percussion Maps", u"Fret Instruments"})
    EXPECT_EQ(std::count(entries.begin(), entries.end(), never), 0) << Utf8(never);
  EXPECT_TRUE(std::is_sorted(entries.begin() + 2, entries.end()));
  for (const std::u16string named : {u"File Info", u"Grace Note Options"})  // not the library's strings 20-22
    EXPECT_EQ(std::count(entries.begin(), entries.end(), named), 1) << Utf8(named);

  for (std::size_t e = 2; e < entries.size(); ++e) {
    const std::u16string name = entries[e];
    SCOPED_TRACE(Utf8(name));
    host.SetCurrentDocument(fresh.Id());
    ChooseGroup(window, name);
    window.Press(kCopy);
    const std::map<std::string, standin::Bytes> ofFresh = Scrapbook();
    window.Press(kClear);
    host.ClearAlerts();

    standin::Document& source = SettingsScore(host, u"C:\\Scores\\Settings.musx", name);
    host.SetCurrentDocument(source.Id());
    window.Press(kCopy);
    const std::map<std::string, standin::Bytes> ofSource = Scrapbook();
    EXPECT_EQ(Alerts(), std::vector<std::string>{});
    EXPECT_NE(ofSource, ofFresh) << "the source has settings of its own";

    standin::Document& target = PlainScore(host, u"C:\\Scores\\Target.musx");
    host.SetCurrentDocument(target.Id());
    host.Pump(100);
    window.Press(kPaste);
    EXPECT_EQ(host.KeptEdits().back(), u"Paste " + name);
    EXPECT_EQ(Alerts(), std::vector<std::string>{});
    EXPECT_EQ(WrittenApart(fresh, target, source), "") << "written unlike the source";
    EXPECT_EQ(WrittenApart(fresh, source, target), "") << "the source's, not written";
    window.Press(kCopy);
    EXPECT_EQ(Difference(Scrapbook(), ofSource), "");
    window.Press(kClear);
    host.CloseDocument(target.Id());
    host.CloseDocument(source.Id());
  }
  window.Press(IDOK);
}

}  // namespace
}  // namespace kivtest
