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

#include "library/host/KivStaffRecords.h"
#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/Staves.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/RecordTags.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/windows/StandinWin.h"
#include "tests/plugins/keepsake/KeepsakeDocuments.h"
#include "tests/plugins/keepsake/KeepsakeTestSupport.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace keepsake_test {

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
  Tick();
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
namespace keepsake_test {

// What the scrapbook holds: every stored item by its value's name, records only (behind the header, which
// names the document copied from).
// A multi-staff instrument's image names the document it was read in (the view of its slots), at its byte
// 46: that number is not compared.
std::map<std::string, standin::Bytes> Scrapbook() {
  std::map<std::string, standin::Bytes> held;
  for (const std::string& name : standin::win::RegistryValueNames(kSection)) {
    if (name.rfind("KSPI", 0) != 0) continue;
    const standin::Bytes value = StoredValue(kSection, name);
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
    Tick();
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

namespace kivtest {
namespace keepsake_test {

// A stored item as Keepsake writes it: the header and records of (number, data).
standin::Bytes StoredItem(uint32_t hostVersion, const std::vector<std::pair<uint16_t, standin::Bytes>>& records,
                          const std::string& source = "Elsewhere.musx") {
  standin::Bytes value(66, 0);
  for (const auto& [number, data] : records) {
    value.push_back(static_cast<uint8_t>(number));
    value.push_back(static_cast<uint8_t>(number >> 8));
    value.push_back(static_cast<uint8_t>(data.size()));
    value.push_back(static_cast<uint8_t>(data.size() >> 8));
    value.insert(value.end(), data.begin(), data.end());
  }
  value = standin::WithWord(value, 2, 66);
  std::memcpy(value.data() + 4, &hostVersion, 4);
  std::memcpy(value.data() + 8, source.data(), source.size());
  value = standin::WithWord(value, 56, 4);
  const auto total = static_cast<uint32_t>(value.size());
  std::memcpy(value.data() + 60, &total, 4);
  return standin::WithWord(value, 64, static_cast<uint16_t>(records.size()));
}

std::string Kspi(int item, int slot = 0) {
  return "KSPI" + std::to_string(20201 + 100 * slot + item);
}

TEST_F(KeepsakeTest, PasteToAllOpenDocumentsIsOneEditEachAndComesBackToTheCurrentView) {
  const uint32_t repeats = standin::Tag("ROfp");
  standin::Document& source = SettingsScore(host, u"C:\\Scores\\Source.musx", u"Repeat/Ending Options");
  standin::Document& second = standin::Score().Path(u"C:\\Scores\\Second.musx").Build(host);
  standin::Document& third = standin::Score().Path(u"C:\\Scores\\Third.musx").Part(1, u"Flute").Build(host);
  host.SetCurrentDocument(source.Id());
  DialogUser window = OpenWindow();
  ChooseGroup(window, u"Repeat/Ending Options");
  window.Press(kCopy);
  host.SetCurrentDocument(third.Id());
  third.SetCurrentPart(1);
  Tick();
  window.Press(kPasteToAll);
  EXPECT_TRUE(window.IsTicked(kPasteToAll));
  window.Press(kPaste);
  for (const standin::Document* doc : {&second, &third})
    EXPECT_EQ(*standin::RecordOf(*doc, repeats, {0}), *standin::RecordOf(source, repeats, {0}));
  EXPECT_EQ(KeptEdits(), std::vector<std::string>(3, "Paste Repeat/Ending Options"));
  EXPECT_EQ(host.CurrentDocumentId(), third.Id());
  EXPECT_EQ(third.CurrentPart(), 1) << "the part that was current";
  window.Press(IDOK);
  const standin::Bytes config = StoredValue(kSection, "VLCF20200");
  ASSERT_EQ(config.size(), 42u);
  EXPECT_EQ(config[4], 1) << "paste to all open documents, kept";
}

TEST_F(KeepsakeTest, PasteAllStopsAtTheFirstDocumentThatFailsAndCancelsItsEdit) {
  standin::Document& source = SettingsScore(host, u"C:\\Scores\\Source.musx");
  host.SetCurrentDocument(source.Id());
  DialogUser window = OpenWindow();
  window.Press(kCopyAll);
  const std::vector<std::u16string> entries = window.Items(kGroup);
  EXPECT_GT(std::count_if(entries.begin(), entries.end(), [](const std::u16string& entry) { return entry[0] == kMark[0]; }),
            40);
  // The stored staff group begins past the last measure of a score of two: it can't be pasted there.
  EDTGroupSpec late{};
  late.firstStaff = 3;
  late.lastStaff = 4;
  late.startMeasure = 6;
  late.endMeasure = 32767;
  standin::Bytes lateImage;
  {
    standin::Document& scratch = PlainScore(host, u"C:\\Scores\\Scratch.musx");
    standin::WriteRecord(scratch.Records(), standin::Tag("GNDS"), {0, 2, 0}, late);
    host.SetCurrentDocument(scratch.Id());
    ChooseGroup(window, u"Staff Groups");
    window.Press(kCopy);
    host.CloseDocument(scratch.Id());
  }
  standin::Document& shorter = standin::Score().Staves(4).Measures(2).Path(u"C:\\Scores\\Shorter.musx").Build(host);
  standin::Document& plain = PlainScore(host, u"C:\\Scores\\Plain.musx");
  const standin::Bytes repeats = *standin::RecordOf(source, standin::Tag("ROfp"), {0});
  host.CloseDocument(source.Id());
  const standin::RecordStore shorterBefore = shorter.Records();
  const standin::RecordStore plainBefore = plain.Records();
  host.SetCurrentDocument(plain.Id());
  Tick();
  host.ClearAlerts();
  // The notice to save and reopen after pasting font definitions, once in each Paste All.
  for (int notice = 0; notice < 2; ++notice) host.TheUser().OnDialog(kNotice, [](DialogUser& d) { d.Press(IDOK); });
  window.Press(kPasteToAll);
  window.Press(kPasteAll);
  EXPECT_EQ(shorter.Records(), shorterBefore) << "its edit cancelled";
  EXPECT_EQ(plain.Records(), plainBefore) << "not visited";
  EXPECT_EQ(Utf8(host.CancelledEdits()), std::vector<std::string>{"Paste All Settings in Scrapbook"});
  // Its staff group past its last measure can't be written: the group fails, and the document's edit goes.
  EXPECT_EQ(Alerts(), std::vector<std::string>{"The format of the stored setting is incompatible with this version "
                                               "of Finale or Keepsake. Please copy it again."});
  EXPECT_EQ(host.CurrentDocumentId(), plain.Id());

  // Into one document, every group in one edit.
  window.Press(kPasteToAll);
  window.Press(kClear);  // the staff group that can't be pasted
  window.Press(kPasteAll);
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Paste All Settings in Scrapbook"});
  EXPECT_EQ(*standin::RecordOf(plain, standin::Tag("ROfp"), {0}), repeats);
  window.Press(IDOK);
}


// Copy All takes every offered group quietly; a group the document has none of is no error, and what the
// scrapbook held of it from another document goes, so that Paste All never pastes it where it didn't come
// from. Clear All forgets every group.
TEST_F(KeepsakeTest, CopyAllForgetsWhatTheDocumentDoesntHaveAndClearAllForgetsEverything) {
  standin::Document& settings = SettingsScore(host, u"C:\\Scores\\Settings.musx");
  standin::Document& plain = PlainScore(host, u"C:\\Scores\\Plain.musx");
  host.SetCurrentDocument(settings.Id());
  DialogUser window = OpenWindow();
  window.Press(kCopyAll);
  EXPECT_TRUE(standin::win::RegistryValue(kSection, Kspi(8)).has_value()) << "the bookmarks";
  host.SetCurrentDocument(plain.Id());
  Tick();
  window.Press(kCopyAll);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_FALSE(standin::win::RegistryValue(kSection, Kspi(8)).has_value());
  EXPECT_FALSE(standin::win::RegistryValue(kSection, Kspi(44)).has_value()) << "shape notes: none here";
  EXPECT_TRUE(standin::win::RegistryValue(kSection, Kspi(43)).has_value()) << "the notes and rests are";
  const std::vector<std::u16string> entries = window.Items(kGroup);
  EXPECT_EQ(std::count(entries.begin(), entries.end(), u"Bookmarks"), 1) << "unmarked";
  EXPECT_EQ(std::count(entries.begin(), entries.end(), u"Note and Rest Options"), 1);
  EXPECT_EQ(std::count(entries.begin(), entries.end(), kMark + std::u16string(u"Tie Options")), 1);
  window.Press(kClearAll);
  EXPECT_EQ(Scrapbook(), (std::map<std::string, standin::Bytes>{}));
  window.Press(IDOK);
}

TEST_F(KeepsakeTest, CopyingWhatTheDocumentDoesntHaveSaysSoAndStoresNothing) {
  PlainScore(host, u"C:\\Scores\\Plain.musx");
  DialogUser window = OpenWindow();
  ChooseGroup(window, u"Bookmarks");
  window.Press(kCopy);
  EXPECT_EQ(Alerts(), std::vector<std::string>{"No settings of this type exist in the Paste Target."});
  EXPECT_EQ(Scrapbook(), (std::map<std::string, standin::Bytes>{}));
  EXPECT_FALSE(window.IsEnabled(kPaste));

  // Without a document nothing is done.
  host.CloseDocument(host.CurrentDocumentId());
  Tick();
  for (const int32_t command : {kCopy, kPaste, kClear, kCopyAll, kPasteAll, kClearAll}) {
    if (!window.IsEnabled(command)) continue;
    window.Press(command);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"No open document."}) << command;
  }
  window.Press(IDOK);
}

// A stored group whose records have another size than this host's, copied by a host of another version: the
// user is told once per item, and Paste is off; copied by a host of the same version, it is an internal
// error.
TEST_F(KeepsakeTest, StoredSettingsOfAnotherLayoutCantBePasted) {
  standin::win::RegistrySetValue(kSection, Kspi(21), StoredItem(0x19000000, {{0, standin::Filled(40, 1)}}));
  PlainScore(host, u"C:\\Scores\\Plain.musx");
  DialogUser window = OpenWindow();
  ChooseGroup(window, u"Piano Brace Options");
  EXPECT_EQ(Alerts(), std::vector<std::string>{
                          "The stored settings were copied in Finale (v25). They are not compatible with the "
                          "settings of Finale (v27.4), because their format changed between versions. You will "
                          "not be able to paste them."});
  EXPECT_FALSE(window.IsEnabled(kPaste));
  EXPECT_FALSE(window.IsVisible(kSourceLabel));
  EXPECT_EQ(Shown(window, kGroup), kMark + std::u16string(u"Piano Brace Options")) << "it is stored";
  ChooseGroup(window, u"Tie Options");
  ChooseGroup(window, u"Piano Brace Options");
  EXPECT_TRUE(Alerts().empty()) << "once";

  standin::win::RegistrySetValue(kSection, Kspi(22), StoredItem(0x1B200000, {{0, standin::Filled(70, 1)}}));
  ChooseGroup(window, u"Repeat/Ending Options");
  const std::vector<std::string> alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("Stored data size is wrong but Finale versions are the same!"), std::string::npos);
  EXPECT_FALSE(window.IsEnabled(kPaste));
  window.Press(IDOK);
}

// "Items in Menu..." chooses which groups the chooser lists; none is refused.
TEST_F(KeepsakeTest, TheMenuItemsDialogChoosesTheListedGroups) {
  PlainScore(host, u"C:\\Scores\\Plain.musx");
  DialogUser window = OpenWindow();
  host.TheUser().OnDialog(kMenuItems, [](DialogUser& d) {
    EXPECT_EQ(d.Items(kMenuList).size(), 50u);
    d.Press(1016);  // Select None
    d.Press(IDOK);
    EXPECT_TRUE(d.IsOpen()) << "at least one";
    d.Choose(kMenuList, u"Tie Options");
    d.Choose(kMenuList, u"Bookmarks");
    d.Press(IDOK);
  });
  window.Choose(kGroup, u"Items in Menu...");
  EXPECT_EQ(Alerts(), std::vector<std::string>{"You must leave at least one item selected."});
  EXPECT_EQ(window.Items(kGroup), (std::vector<std::u16string>{u"Items in Menu...", u"-", u"Bookmarks", u"Tie Options"}));
  EXPECT_EQ(Shown(window, kGroup), u"Bookmarks") << "the current group wasn't listed: the first listed one";

  host.TheUser().OnDialog(kMenuItems, [](DialogUser& d) {
    d.Press(1015);  // Select All
    d.Press(1017);  // Revert: the two again
    d.Press(IDOK);
  });
  host.TheUser().OnDialog(kMenuItems, [](DialogUser& d) {
    d.Press(1015);
    d.Press(IDCANCEL);
  });
  for (int showing = 0; showing < 2; ++showing) {
    window.Choose(kGroup, u"Items in Menu...");
    EXPECT_EQ(window.Items(kGroup).size(), 4u);
    EXPECT_EQ(Shown(window, kGroup), u"Bookmarks");
  }
  window.Press(IDOK);
}

// With no listed group usable on this host, choosing Keepsake asks whether to list every group.
TEST_F(KeepsakeTest, WithNothingUsableListedTheUserIsAskedToListEverything) {
  // Only group 10, "MIDI Instruments", listed: no supported host has it.
  standin::Bytes config = standin::WithWord(standin::WithWord(standin::Bytes(42, 0), 26, 1u << 10), 6, 1);
  standin::win::RegistrySetValue(kSection, "VLCF20200", config);
  PlainScore(host, u"C:\\Scores\\Plain.musx");
  Module();
  host.TheUser().Answer(IDNO);
  EXPECT_TRUE(host.Choose({u"Keepsake..."}).has_value());
  EXPECT_FALSE(host.Dialogs().IsOpen(kWindow));
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_EQ(Utf8(host.Alerts()[0].text), "None of your selected settings is compatible with this Finale version. "
                                         "Do you wish to reset the list to everything?");
  host.ClearAlerts();
  host.TheUser().Answer(IDYES);
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Items(kGroup).size(), 52u);
  window.Press(IDOK);
}


// A saved setting of Keepsake with its serial number 2: its header, and a configuration record that lists
// every group but was written before the visibility set was brought up to date.
standin::Bytes SavedSetting(const std::string& name) {
  standin::Bytes record(160 + 42, 0);
  record = standin::WithWord(record, 0, static_cast<uint16_t>(record.size()));
  record = standin::WithWord(record, 2, 160);
  std::memcpy(record.data() + 8, name.data(), name.size());
  record = standin::WithWord(record, 140, 2);
  record = standin::WithWord(record, 160 + 2, 42);
  for (std::size_t at = 160 + 26; at < record.size(); ++at) record[at] = 0xFF;
  return record;
}

// A saved setting has stored items of its own, in the slot of its serial number, and lists groups 45 and
// on only once its record says it was brought up to date. Deleting it deletes its stored items and its
// window's position; saving the settings as a new saved setting copies the scrapbook's items to its slot.
TEST_F(KeepsakeTest, ASavedSettingHasStoredItemsOfItsOwn) {
  constexpr char kSavedSettings[] = "Software\\VLM\\Finale Plugin Prefs\\Save Settings";
  constexpr char kAnswers[] = "Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert";
  standin::win::RegistrySetValue(kSavedSettings, "VLSC20201", SavedSetting("Strings"));
  standin::win::RegistrySetValue(kAnswers, "CKAT20003", {1, 0, 6, 0});  // rewriting saved settings: yes
  const standin::Bytes repeats = standin::Filled(78, 0x42);
  standin::win::RegistrySetValue(kSection, Kspi(22, 2), StoredItem(0x1B400000, {{0, repeats}}));
  standin::win::RegistrySetValue(kSection, "WPOS10202", {10, 0, 20, 0});
  standin::win::RegistrySetValue(kSection, Kspi(22, 0), StoredItem(0x1B400000, {{0, standin::Filled(78, 0x18)}}));
  standin::Document& doc = PlainScore(host, u"C:\\Scores\\Plain.musx");
  Module();

  EXPECT_TRUE(host.Choose({u"Strings..."}).has_value());
  ASSERT_TRUE(host.Dialogs().IsOpen(kWindow));
  DialogUser strings = host.Dialogs().Open(kWindow);
  EXPECT_EQ(strings.Title(), u"Strings v6.10");
  const std::vector<std::u16string> entries = strings.Items(kGroup);
  EXPECT_EQ(entries.size(), 2u + 40u) << "groups 45 and on not listed";
  EXPECT_EQ(std::count(entries.begin(), entries.end(), u"Staff Styles"), 0);
  ChooseGroup(strings, u"Repeat/Ending Options");
  EXPECT_EQ(Shown(strings, kGroup), kMark + std::u16string(u"Repeat/Ending Options"));
  strings.Press(kPaste);
  EXPECT_EQ(*standin::RecordOf(doc, standin::Tag("ROfp"), {0}), repeats) << "the saved setting's own";
  strings.Press(IDOK);

  DialogUser scrapbook = OpenWindow();
  host.TheUser().OnDialog(20003, [](DialogUser& d) {
    d.Choose(5, u"Strings");
    d.Press(9);  // Delete
    d.Press(IDOK);
  });
  scrapbook.Press(kSaveSettingsButton);
  std::vector<std::string> slot2;
  for (const auto& [name, records] : Scrapbook())
    if (name >= "KSPI20401" && name <= "KSPI20472") slot2.push_back(name);
  EXPECT_EQ(slot2, std::vector<std::string>{});
  EXPECT_FALSE(standin::win::RegistryValue(kSection, "WPOS10202").has_value());
  // The new entry the dialog made, serial 3, took the scrapbook's items.
  EXPECT_EQ(standin::win::RegistryValue(kSection, Kspi(22, 3)), standin::win::RegistryValue(kSection, Kspi(22, 0)));
  scrapbook.Press(IDOK);
}


// The example of Keepsake's page (docs/plugins/keepsake.md): kivhost pastes every group stored in the fixture
// scrapbook into the fixture score in one undoable edit; the written document holds the stored records.
TEST_F(KeepsakeTest, AKivhostRunPastesTheFixtureScrapbookIntoTheFixtureScore) {
  const std::string out = testing::TempDir() + "keepsake-run.json";
  const std::string command = std::string(KIV_BUILD_DIR) + "/standin/app/kivhost run " +
                              BuiltModule("keepsake").string() + " --doc " +
                              Fixture("documents/keepsake.json").string() + " --registry " +
                              Fixture("registry/keepsake-scrapbook.json").string() + " --language en --out " + out +
                              " --script " + Fixture("scripts/keepsake-paste-all.txt").string();
  std::string printed;
  EXPECT_EQ(RunCommand(command, &printed), 0) << printed;
  EXPECT_EQ(printed,
            "keepsake.fxt item 0: Keepsake... (answer 0)\n"
            "undo: Paste All Settings in Scrapbook\n");
  std::string error;
  standin::Document* doc = standin::OpenDocumentFile(host, out, &error);
  ASSERT_NE(doc, nullptr) << error;
  EXPECT_EQ(*standin::RecordOf(*doc, standin::Tag("ROfp"), {0}), *standin::RecordOf(
      SettingsScore(host, u"C:\\Scores\\House Style.musx", u"Repeat/Ending Options"), standin::Tag("ROfp"), {0}));
  EXPECT_EQ(doc->Records().Keys(standin::Tag("XI\4O")).size(), 3u) << "each articulation once";
  EXPECT_EQ(standin::StaffName(*doc, 1), u"Piano RH");
}

}  // namespace
}  // namespace kivtest
