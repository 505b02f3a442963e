// Roster as the user meets it: "Configure..." and "Staff Set 1" to "Staff Set 8" in its submenu, a set made
// in the dialog (its description, where its staves come from, the hand-picked list, the host's set, the view
// percentage) and kept in the document and the host's staff-set list, each set shown by its item through the
// host's staff sets and custom zoom, the items renamed after the sets of the current document or part, and
// the stored settings it reads, of both layouts, checked against the bytes that hold them.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "library/host/KivMeasureRecords.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Expressions.h"
#include "standin/host/Host.h"
#include "standin/host/HostViewCommands.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/Staves.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace roster_test {

using standin::DialogUser;

constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Roster";
constexpr char kSavedSettings[] = "Software\\VLM\\Finale Plugin Prefs\\Save Settings";
constexpr char kAlerts[] = "Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert";
constexpr uint16_t kDialog = 20700;
constexpr uint16_t kStoreCategory = 40;

// A staff of a set: its number and vertical position.
using Placed = std::pair<uint16_t, int32_t>;

// A set record of the present layout: its options and entries (staff, distance).
standin::Bytes SetRecord(uint16_t hostSet, uint16_t source, const std::vector<std::pair<int16_t, int16_t>>& entries,
                         uint16_t header = 1062, const char16_t* description = u"") {
  standin::Bytes record(1062 + 12 * entries.size(), 0);
  record = standin::WithWord(record, 0, static_cast<uint16_t>(record.size()));
  record = standin::WithWord(record, 2, header);
  for (std::size_t i = 0; description[i]; ++i) record = standin::WithWord(record, 8 + 2 * i, description[i]);
  record = standin::WithWord(record, 1032, hostSet);
  record = standin::WithWord(record, 1036, 18);
  record = standin::WithWord(record, 1038, source);
  record = standin::WithWord(record, 1058, static_cast<uint16_t>(entries.size()));
  record = standin::WithWord(record, 1060, 12);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    record = standin::WithWord(record, 1062 + 12 * i, static_cast<uint16_t>(entries[i].first));
    record = standin::WithWord(record, 1064 + 12 * i, static_cast<uint16_t>(entries[i].second));
  }
  return record;
}

std::string Hex(const standin::Bytes& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

class RosterTest : public PluginTest {
 protected:
  // The start-up job makes the submenu on the first tick.
  RosterTest() : PluginTest("roster", u"Roster", 20) {
    for (const char* key : {kSection, kSavedSettings, kAlerts}) standin::win::RegistryDeleteKey(key);
    // The user agreed to the store's category for good.
    standin::win::RegistrySetValue(kAlerts, "CKAT20054", {1, 0, 1, 0});
  }
  ~RosterTest() override {
    for (const char* key : {kSection, kSavedSettings, kAlerts}) standin::win::RegistryDeleteKey(key);
  }

  // Six staves 288 EVPU apart, named, with music on 1, 2, 4 and 6 in measures 1 and 2.
  standin::Document& Build(standin::Score score = standin::Score()) {
    score.Staves(6).Measures(4).Time(4, 4);
    const char16_t* names[] = {u"Flute", u"Oboe", u"Clarinet", u"Horn", u"Violin", u"Cello"};
    for (int staff = 1; staff <= 6; ++staff) score.StaffName(staff, names[staff - 1]);
    for (int staff : {1, 2, 4, 6}) score.Music(staff, 1, "1").Music(staff, 2, "1");
    standin::Document& doc = score.Build(host);
    standin::PutCategory(doc, 4, {.type = 4, .name = u"Expressive Text", .fonts = {{{2, 14, 0}}}});
    return doc;
  }
  // The staves of host staff set k with their positions.
  static std::vector<Placed> SetOf(const standin::Document& doc, uint16_t k, int16_t part = 0) {
    std::vector<Placed> placed;
    const int16_t list = static_cast<int16_t>(65500 + k - 1);
    for (int16_t inci = 0;; ++inci) {
      const auto entry = standin::ReadRecord<EDTInstrumentUsed>(doc.ViewRecords(part), standin::Tag("uIOS"),
                                                                {list, -1, inci});
      if (!entry) break;
      placed.emplace_back(entry->staff, entry->distance);
    }
    return placed;
  }
  // Puts a record into the document's data store as the store writes it.
  void PutStored(standin::Document& doc, uint32_t key, const standin::Bytes& payload) {
    if (!doc.Records().Find(standin::Tag("CM\3O"), {kStoreCategory, -1, 0}))
      standin::PutCategory(doc, kStoreCategory, {.type = 4, .name = u"Vel Plug-In Data"});
    const int16_t n = nextDefinition_++;
    const std::string text = "20700:" + std::to_string(key) + ": " + Hex(payload);
    standin::PutText(doc, n, n, std::u16string(text.begin(), text.end()));
    standin::PutTextExpression(doc, n, standin::TextExpression(n, kStoreCategory), u"Data for Roster");
  }
  // A store record's payload: the options and the description.
  static standin::Bytes Payload(uint16_t setsPercent, uint16_t slot, uint16_t source, uint16_t percent,
                               const std::string& description) {
    standin::Bytes payload(14, 0);
    payload = standin::WithWord(payload, 0, 14);
    payload = standin::WithWord(payload, 2, setsPercent);
    payload = standin::WithWord(payload, 4, slot);
    payload = standin::WithWord(payload, 6, source);
    payload = standin::WithWord(payload, 8, percent);
    payload.insert(payload.end(), description.begin(), description.end());
    return payload;
  }
  // The text of the store's record of a key, or "" when there is none.
  static std::string Stored(const standin::Document& doc, uint32_t key) {
    const std::string prefix = "20700:" + std::to_string(key) + ": ";
    for (const auto& [at, bytes] : doc.Records().Score()) {
      if (at.first != standin::Tag("TDOS")) continue;
      const auto definition = standin::FromBytes<EDTTextExpression2012>(bytes);
      const std::string text = Utf8(standin::ShownText(doc, definition.textBlock));
      if (text.rfind(prefix, 0) == 0) return text.substr(prefix.size());
    }
    return "";
  }
  void SaveSetting(const char* name, uint16_t quick, const standin::Bytes& payload, int n = 1) {
    standin::Bytes record(160, 0);
    record = standin::WithWord(record, 0, static_cast<uint16_t>(160 + payload.size()));
    record = standin::WithWord(record, 2, 160);
    std::memcpy(record.data() + 8, name, std::strlen(name));
    record = standin::WithWord(record, 138, quick);
    record.insert(record.end(), payload.begin(), payload.end());
    standin::win::RegistrySetValue(kSavedSettings, "VLSC" + std::to_string(21600 + n), record);
  }
  std::string MenuTree() const { return host.PlugInMenuTree(); }

 private:
  int16_t nextDefinition_ = 60;
};

TEST_F(RosterTest, ConfigureMakesASetFromAHandPickedListKeepsItInTheDocumentAndShowsIt) {
  standin::Document& doc = Build();
  std::vector<std::u16string> sets;
  host.TheUser().OnDialog(kDialog, [&](DialogUser& d) {
    EXPECT_EQ(Utf8(d.Title()), "Roster Configure v6.10");
    sets = d.Items(1012);
    EXPECT_EQ(d.Items(1010).size(), 6u);
    EXPECT_EQ(Utf8(d.Items(1010)[3]), "Horn");
    EXPECT_TRUE(d.IsVisible(1016)) << "Save Settings... for Configure";
    d.Type(1002, "Winds");
    d.Click(1005);
    EXPECT_TRUE(d.IsEnabled(1010));
    d.Press(1009);
    d.ChooseIndex(1010, 1);
    d.ChooseAlso(1010, 3);
    d.Choose(1012, u"3");
    d.Press(IDOK);
  });
  EXPECT_EQ(Choose(u"Configure..."), std::optional<uint16_t>(0));
  for (const auto& alert : host.Alerts()) ADD_FAILURE() << Utf8(alert.text);
  EXPECT_EQ(Utf8(sets), std::vector<std::string>({"1", "2", "3", "4", "5", "6", "7", "8"}))
      << "a document without stored sets";
  EXPECT_EQ(SetOf(doc, 3), (std::vector<Placed>{{2, 0}, {4, -288}})) << "stacked from the top";
  EXPECT_EQ(Stored(doc, 3), Hex(Payload(0, 1, 3, 0, "Winds"))) << "the zoom slot the dialog shows";
  EXPECT_EQ(host.MenuCommands(), std::vector<uint32_t>({10614}));
  EXPECT_EQ(doc.ShownStaffList(), 65502);
  EXPECT_EQ(Utf8(host.KeptEdits()), std::vector<std::string>({"Configure"}));
  EXPECT_NE(MenuTree().find("Staff Set 3 - Winds"), std::string::npos) << MenuTree();
  const auto config = standin::win::RegistryValue(kSection, "VLCF21600");
  ASSERT_TRUE(config.has_value());
  ASSERT_GE(config->size(), 1062u);
  EXPECT_EQ((*config)[8], 'W') << "the last Configure's description";
  EXPECT_EQ((*config)[1032], 3);
  EXPECT_EQ((*config)[1040], 6) << "version 6.10";
  EXPECT_EQ((*config)[1042], 10);
}

TEST_F(RosterTest, ASetThatHoldsStavesIsShownWithoutTheDialogAndShiftOpensIt) {
  standin::Document& doc = Build();
  standin::SetStaffList(doc, 65502, {2, 4});
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  EXPECT_EQ(Choose(u"Staff Set 3"), std::optional<uint16_t>(0));
  EXPECT_EQ(host.MenuCommands(), std::vector<uint32_t>({10614}));
  EXPECT_TRUE(doc.TakeSnapshot().records == before.records) << "nothing written";
  EXPECT_EQ(Choose(u"Staff Set 3"), std::optional<uint16_t>(1)) << "shown already: nothing to do";
  EXPECT_EQ(host.MenuCommands().size(), 1u);

  std::u16string title;
  host.TheUser().OnDialog(kDialog, [&](DialogUser& d) {
    title = d.Title();
    EXPECT_FALSE(d.IsVisible(1016));
    EXPECT_FALSE(d.IsVisible(1015));
    d.Press(IDCANCEL);
  });
  EXPECT_EQ(Choose(u"Staff Set 3", true), std::optional<uint16_t>(0));
  EXPECT_EQ(Utf8(title), "Staff Set 3 v6.10");
  EXPECT_TRUE(doc.TakeSnapshot().records == before.records);
}

TEST_F(RosterTest, UseActiveWritesTheSetAgainFromTheStavesThatHoldMusicInTheSelection) {
  standin::Document& doc = Build();
  standin::SetStaffList(doc, 65504, {3});
  PutStored(doc, 5, Payload(0, 18, 1, 0, "Active"));
  doc.Select(standin::ParseSelection(doc, "1:1.0-6:2.end"));
  EXPECT_EQ(Choose(u"Staff Set 5"), std::optional<uint16_t>(0));
  EXPECT_EQ(SetOf(doc, 5), (std::vector<Placed>{{1, 0}, {2, -288}, {4, -576}, {6, -864}}))
      << "the empty staves 3 and 5 left out, the others stacked with their score distances";
  EXPECT_EQ(host.MenuCommands(), std::vector<uint32_t>({10616}));
  EXPECT_EQ(Stored(doc, 5), Hex(Payload(0, 18, 1, 0, "Active")));

  doc.Select(standin::ParseSelection(doc, "1:3.0-6:4.end"));
  EXPECT_EQ(Choose(u"Staff Set 5"), std::optional<uint16_t>(0));
  EXPECT_TRUE(SetOf(doc, 5).empty()) << "no staff holds music there";
  EXPECT_EQ(host.MenuCommands(), std::vector<uint32_t>({10616, 10611})) << "every staff shown instead";
}

TEST_F(RosterTest, AViewPercentageIsShownThroughACustomZoomSlotThatGetsItsOwnPercentageBack) {
  standin::Document& doc = Build();
  standin::SetStaffList(doc, 65502, {1, 2});
  standin::SetCustomZoomPercent(doc, 2, 100);
  PutStored(doc, 3, Payload(1, 2, 3, 150, "Zoomed"));
  host.SetPageView(true);
  EXPECT_EQ(Choose(u"Staff Set 3"), std::optional<uint16_t>(0));
  EXPECT_EQ(host.MenuCommands(), std::vector<uint32_t>({10602, 10614, 35765}));
  EXPECT_EQ(host.ViewPercent(), 150);
  EXPECT_EQ(standin::CustomZoomPercent(doc, 2), 100) << "the slot as it was";
  EXPECT_FALSE(host.PageView());
  EXPECT_EQ(Choose(u"Staff Set 3"), std::optional<uint16_t>(1)) << "shown at its percentage already";
}

TEST_F(RosterTest, OnAnOlderHostTheSlotsOwnPercentageIsShownAndTheSlotsAreLeftAlone) {
  host.SetVersion(0x1B200000);
  standin::Document& doc = Build();
  standin::SetStaffList(doc, 65502, {1, 2});
  standin::SetCustomZoomPercent(doc, 3, 200);
  PutStored(doc, 3, Payload(1, 3, 3, 150, "Zoomed"));
  EXPECT_EQ(Choose(u"Staff Set 3"), std::optional<uint16_t>(0));
  EXPECT_EQ(host.MenuCommands(), std::vector<uint32_t>({10614, 35764}));
  EXPECT_EQ(host.ViewPercent(), 200);
  EXPECT_EQ(standin::CustomZoomPercent(doc, 3), 200);
  host.TheUser().OnDialog(kDialog, [](DialogUser& d) {
    EXPECT_FALSE(d.IsVisible(1017)) << "no percentage of its own";
    d.Press(IDCANCEL);
  });
  EXPECT_EQ(Choose(u"Staff Set 3", true), std::optional<uint16_t>(0));
}

TEST_F(RosterTest, EachLinkedPartHasItsOwnSetsAndTheItemsFollowThePartShown) {
  standin::Document& doc = Build(standin::Score().Part(1, u"Flute", {1, 2}));
  PutStored(doc, 4, Payload(0, 18, 3, 0, "Winds"));
  PutStored(doc, (1u << 16) | 4, Payload(0, 18, 3, 0, "Flutes"));
  PutStored(doc, (1u << 16) | 2, Payload(0, 18, 3, 0, ""));
  standin::PluginModule& module = Module();
  module.MenuStatus(0);
  EXPECT_NE(MenuTree().find("Staff Set 4 - Winds"), std::string::npos) << MenuTree();
  EXPECT_NE(MenuTree().find("Staff Set 2\n"), std::string::npos) << MenuTree();
  doc.SetCurrentPart(1);
  module.MenuStatus(0);
  EXPECT_NE(MenuTree().find("Staff Set 4 - Flutes"), std::string::npos) << MenuTree();
  EXPECT_NE(MenuTree().find("Staff Set 2*"), std::string::npos) << MenuTree();
  EXPECT_EQ(module.MenuStatus(4), 0) << "the part's set 4 holds no staff";
  standin::SetStaffList(doc, 65503, {1}, 1);
  EXPECT_EQ(module.MenuStatus(4), 1);
  doc.SetCurrentPart(0);
  EXPECT_EQ(module.MenuStatus(4), 0) << "the score's set 4 holds none";
}

TEST_F(RosterTest, ASavedSettingOfTheOlderLayoutIsReadOnlyAsFarAsItsBytesGo) {
  standin::Document& doc = Build();
  // 166-byte header: "Strings" as 8-bit text, host set 2, source 3; 500 staves declared, two stored.
  standin::Bytes old(166, 0);
  std::memcpy(old.data() + 8, "Strings", 7);
  old = standin::WithWord(old, 2, 166);
  old = standin::WithWord(old, 136, 2);
  old = standin::WithWord(old, 140, 18);
  old = standin::WithWord(old, 142, 3);
  old = standin::WithWord(old, 162, 500);
  old = standin::WithWord(old, 164, 12);
  for (const auto& [staff, distance] : {std::pair<int16_t, int16_t>{3, -100}, {1, -200}}) {
    standin::Bytes entry(12, 0);
    entry = standin::WithWord(entry, 0, static_cast<uint16_t>(staff));
    entry = standin::WithWord(entry, 2, static_cast<uint16_t>(distance));
    old.insert(old.end(), entry.begin(), entry.end());
  }
  SaveSetting("Strings", 1, old);
  EXPECT_EQ(Choose(u"Strings"), std::optional<uint16_t>(0));
  EXPECT_EQ(SetOf(doc, 2), (std::vector<Placed>{{3, -100}, {1, -300}}));
  EXPECT_EQ(Stored(doc, 2), Hex(Payload(0, 18, 3, 0, "Strings")));
  EXPECT_TRUE(host.Alerts().empty()) << "no staff of the declared rest is asked about";

  // The present layout: 400 staves declared, one stored.
  standin::Bytes present = SetRecord(4, 3, {{5, -40}});
  present = standin::WithWord(present, 1058, 400);
  SaveSetting("Violin", 1, present, 2);
  EXPECT_EQ(host.InvokeItem(Module(), 10), 0);
  EXPECT_EQ(SetOf(doc, 4), (std::vector<Placed>{{5, -40}}));
  EXPECT_TRUE(host.Alerts().empty()) << "no staff of the declared rest is asked about";
}

TEST_F(RosterTest, AStoredConfigurationOfAnotherLayoutOrOfNoHostSetIsTakenAsTheDefaults) {
  struct Case {
    uint16_t header;
    uint16_t hostSet;
    const char* description;
  };
  for (const Case& c : {Case{500, 3, ""}, Case{1062, 0, "Kept"}}) {
    standin::Document& doc = Build();
    standin::win::RegistrySetValue(kSection, "VLCF21600", SetRecord(c.hostSet, 3, {{1, 0}}, c.header, u"Kept"));
    std::u16string description;
    int chosen = -1;
    host.TheUser().OnDialog(kDialog, [&](DialogUser& d) {
      description = d.Text(1002);
      chosen = d.Selected(1012);
      d.Press(IDOK);
    });
    EXPECT_EQ(Choose(u"Configure..."), std::optional<uint16_t>(0));
    EXPECT_EQ(Utf8(description), c.description);
    EXPECT_EQ(chosen, 7) << "set 8";
    EXPECT_EQ(standin::StaffList(doc, 0), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6})) << "the score's order stays";
    EXPECT_EQ(SetOf(doc, 8).size(), 6u);
    host.CloseDocument(doc.Id());
  }
}

TEST_F(RosterTest, StavesOfASetMissingFromTheDocumentAreAskedAboutAndLeftOut) {
  standin::Document& doc = Build();
  SaveSetting("Mixed", 1, SetRecord(6, 3, {{2, 0}, {9, -100}, {5, -200}}));
  host.TheUser().OnDialog(20001, [](DialogUser& d) { d.Press(IDCANCEL); });
  EXPECT_EQ(Choose(u"Mixed"), std::optional<uint16_t>(0));
  EXPECT_TRUE(SetOf(doc, 6).empty()) << "No: nothing changes";
  EXPECT_TRUE(host.KeptEdits().empty());
  host.TheUser().OnDialog(20001, [](DialogUser& d) { d.Press(IDOK); });
  EXPECT_EQ(Choose(u"Mixed"), std::optional<uint16_t>(0));
  EXPECT_EQ(SetOf(doc, 6), (std::vector<Placed>{{2, 0}, {5, -200}}));
}

TEST_F(RosterTest, TheDialogKeepsDistancesTakesStoredDescriptionsAndZoomSlots) {
  standin::Document& doc = Build();
  standin::SetCustomZoomPercent(doc, 2, 125);
  PutStored(doc, 6, Payload(0, 18, 3, 0, "Stored six"));
  // A saved setting with the dialog: staff 3 stands 500 below staff 1.
  SaveSetting("Pair", 0, SetRecord(2, 3, {{1, 0}, {3, -500}}));
  host.TheUser().OnDialog(kDialog, [&](DialogUser& d) {
    EXPECT_EQ(Utf8(d.Title()), "Roster v6.10");
    EXPECT_EQ(Utf8(d.Items(1012)[5]), "6 - Stored six");
    EXPECT_EQ(d.IsTicked(1005), true);
    d.Choose(1012, u"6 - Stored six");
    EXPECT_EQ(Utf8(d.Text(1002)), "Stored six");
    EXPECT_FALSE(d.IsTicked(1013));
    d.Choose(1014, u"Custom Zoom 2");
    EXPECT_TRUE(d.IsTicked(1013));
    EXPECT_EQ(Utf8(d.Text(1017)), "125");
    d.ChooseAlso(1010, 1);  // staff 2 joins
    d.Press(IDOK);
  });
  EXPECT_EQ(Choose(u"Pair..."), std::optional<uint16_t>(0));
  EXPECT_EQ(SetOf(doc, 6), (std::vector<Placed>{{1, 0}, {2, -288}, {3, -788}}))
      << "staff 3 keeps its distance; staff 2 takes its score distance";
  EXPECT_EQ(Stored(doc, 6), Hex(Payload(1, 2, 3, 125, "Stored six")));
  EXPECT_EQ(host.ViewPercent(), 125) << "the slot holds the percentage already: only its command runs";
  EXPECT_EQ(host.MenuCommands(), std::vector<uint32_t>({10617, 35765}));

  // "Use Active": the record keeps no list, the staves come from the selection. Configure takes the set
  // shown, 6, with what the document keeps of it.
  host.TheUser().OnDialog(kDialog, [&](DialogUser& d) {
    EXPECT_EQ(Utf8(d.Text(1002)), "Stored six");
    d.Click(1003);
    EXPECT_FALSE(d.IsEnabled(1010));
    d.Press(IDOK);
  });
  EXPECT_EQ(Choose(u"Configure..."), std::optional<uint16_t>(1)) << "set 6 at 125 % shown already";
  const auto config = standin::win::RegistryValue(kSection, "VLCF21600");
  ASSERT_TRUE(config.has_value());
  EXPECT_EQ(config->size(), 1062u);
  EXPECT_EQ(SetOf(doc, 6), (std::vector<Placed>{{1, 0}, {2, -288}, {4, -576}, {6, -864}}));
}

TEST_F(RosterTest, ASetTheDocumentKeepsNoRecordOfIsShownAsTheHostKeepsIt) {
  standin::Document& doc = Build();
  standin::SetStaffList(doc, 65504, {3});
  // The last Configure made set 3 "Winds" from the active staves.
  standin::win::RegistrySetValue(kSection, "VLCF21600", SetRecord(3, 1, {}, 1062, u"Winds"));
  doc.Select(standin::ParseSelection(doc, "1:1.0-6:2.end"));
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  EXPECT_EQ(Choose(u"Staff Set 5"), std::optional<uint16_t>(0));
  EXPECT_TRUE(host.Dialogs().Shown().empty());
  EXPECT_TRUE(doc.TakeSnapshot().records == before.records) << "set 5 not written again, nothing stored";
  EXPECT_EQ(host.MenuCommands(), std::vector<uint32_t>({10616}));
}

TEST_F(RosterTest, AReadOfTheDocumentsStoreThatTheHostRefusesStopsTheRunAndSaysSo) {
  // Set 5 is kept from the active staves: shown, it is written again from the selection.
  const auto build = [this] {
    standin::Document& doc = Build();
    standin::SetStaffList(doc, 65504, {3});
    PutStored(doc, 5, Payload(0, 18, 1, 0, "Active"));
    doc.Select(standin::ParseSelection(doc, "1:1.0-6:2.end"));
    return &doc;
  };
  standin::Document* doc = build();
  host.ClearCalls();
  EXPECT_EQ(Choose(u"Staff Set 5"), std::optional<uint16_t>(0));
  const std::vector<Placed> written = SetOf(*doc, 5);
  ASSERT_EQ(written.size(), 4u);
  std::map<std::string, uint64_t> calls;
  for (const standin::FxCall& call : host.Calls()) ++calls[call.name];
  const std::vector<Placed> old = {{3, 0}};
  int told = 0;
  for (const char* function : {"FX_NextEData", "FX_LoadEData"})
    for (uint64_t n = 1; n <= calls[function]; ++n) {
      host.CloseDocument(doc->Id());
      doc = build();
      host.ClearAlerts();
      const std::size_t kept = host.KeptEdits().size();
      host.ArmFailure(function, n);
      Choose(u"Staff Set 5");
      const bool failed = host.Failed();
      host.ArmFailure(function, 0);
      if (!failed) continue;
      const std::string what = std::string(function) + " " + std::to_string(n);
      // The fault: the set's record read as missing, the old staves shown under a kept edit, nothing said.
      EXPECT_FALSE(SetOf(*doc, 5) == old && host.KeptEdits().size() > kept && host.Alerts().empty()) << what;
      if (host.KeptEdits().size() == kept && !host.Alerts().empty() && SetOf(*doc, 5) == old) ++told;
    }
  EXPECT_GT(told, 0) << "a refused read of the store stops the run, with the user told";
}

// Set 5 is kept from the active staves, each of which holds music in one measure of the selection: each read
// of the walk that finds them (the score's list entry by entry, which tells each slot's staff and its place,
// the measures and frames that tell whether a staff holds music) refused in turn. A refusal is never read as
// a shorter list or an empty staff: the set comes out as without it, or the run stops with the set as it was
// and the user told.
TEST_F(RosterTest, UseActiveStopsAndSaysSoWhenAReadOfTheActiveStavesIsRefused) {
  const auto build = [this] {
    standin::Document& doc = Build();
    standin::SetStaffList(doc, 65504, {3});
    PutStored(doc, 5, Payload(0, 18, 1, 0, "Active"));
    doc.Select(standin::ParseSelection(doc, "1:1.0-6:1.end"));
    return &doc;
  };
  standin::Document* doc = build();
  host.ClearCalls();
  EXPECT_EQ(Choose(u"Staff Set 5"), std::optional<uint16_t>(0));
  const std::vector<Placed> clean = SetOf(*doc, 5);
  ASSERT_EQ(clean, (std::vector<Placed>{{1, 0}, {2, -288}, {4, -576}, {6, -864}}));
  std::map<std::string, uint64_t> calls;
  for (const standin::FxCall& call : host.Calls()) ++calls[call.name];
  ASSERT_GE(calls["FX_LoadEData"], 6u);
  const std::vector<Placed> old = {{3, 0}};
  int told = 0;
  for (const char* function :
       {"FX_SlotToInst", "FX_InstToSlot", "FX_LoadEData", "FX_NextEData", "FX_LoadTGF"})
    for (uint64_t n = 1; n <= calls[function]; ++n) {
      host.CloseDocument(doc->Id());
      doc = build();
      host.ClearAlerts();
      const std::size_t kept = host.KeptEdits().size();
      host.ArmFailure(function, n);
      const bool chosen = Choose(u"Staff Set 5").has_value();
      const bool failed = host.Failed();
      host.ArmFailure(function, 0);
      if (!failed) continue;
      const std::string what = std::string(function) + " " + std::to_string(n);
      const std::vector<Placed> set = SetOf(*doc, 5);
      if (set == clean) continue;
      // The menu's rule couldn't tell that the set holds staves: its item is disabled, and nothing runs.
      if (!chosen && set == old && host.KeptEdits().size() == kept) continue;
      EXPECT_EQ(set, old) << what << ": a set of the staves read before the refusal";
      EXPECT_EQ(host.KeptEdits().size(), kept) << what;
      EXPECT_FALSE(host.Alerts().empty()) << what << ": the user is told";
      if (set == old && host.KeptEdits().size() == kept && !host.Alerts().empty()) ++told;
    }
  EXPECT_GT(told, 0);
}

TEST_F(RosterTest, ASavedSettingNamedLikeASetKeepsItsNameInTheMenu) {
  standin::Document& doc = Build();
  PutStored(doc, 2, Payload(0, 18, 3, 0, "Brass"));
  SaveSetting("Staff Set 2 Strings", 1, SetRecord(2, 3, {{1, 0}}));
  Module().MenuStatus(0);
  const std::string tree = MenuTree();
  EXPECT_NE(tree.find("Staff Set 2 - Brass"), std::string::npos) << tree;
  EXPECT_NE(tree.find("Staff Set 2 Strings"), std::string::npos) << tree;
  EXPECT_EQ(tree.find("Staff Set 2 - Brass"), tree.rfind("Staff Set 2 - Brass")) << "one item of set 2\n" << tree;
}

// The host calls of a set made with "Use Active" for four staves more, held within a bound in the floor of
// its work: each staff's place in the score's list, its first staff measure's frame holder and frame (which
// tells that it holds music), and every record written. The score's list is read once, its entries telling
// each slot's staff (each slot asked of the host again: 1.4 floors), the frame that tells whether a staff
// holds music is loaded without asking its durations (1.4 with them), and the set's list is read only up to
// its first empty position, each entry after it made without a read (1.4 with a read before each).
TEST_F(RosterTest, UseActiveCallsStayNearItsFloor) {
  const auto callsAndFloor = [this](int staves) {
    standin::Score score;
    score.Staves(staves).Measures(4).Time(4, 4);
    for (int staff = 1; staff <= staves; ++staff) score.Music(staff, 1, "1");
    standin::Document& doc = score.Build(host);
    standin::SetStaffList(doc, 65504, {1});
    PutStored(doc, 5, Payload(0, 18, 1, 0, "Active"));
    doc.Select(standin::ParseSelection(doc, "1:1.0-" + std::to_string(staves) + ":2.end"));
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    Choose(u"Staff Set 5");
    const auto calls = static_cast<int64_t>(host.CallCount());
    EXPECT_EQ(SetOf(doc, 5).size(), static_cast<std::size_t>(staves));
    const int64_t written = WritesSince(doc, before);
    host.CloseDocument(doc.Id());
    return std::make_pair(calls, 4 * staves + written);
  };
  const auto [calls4, floor4] = callsAndFloor(4);
  const auto [calls8, floor8] = callsAndFloor(8);
  // Where it stands: 1.2 floors.
  EXPECT_LE(10 * (calls8 - calls4), 13 * (floor8 - floor4))
      << "calls " << calls8 - calls4 << ", floor " << floor8 - floor4 << " for four staves more";
}

// The host calls of Configure making set 5 with "Use Active" from its dialog, on four staves and on eight,
// held within a bound in the floor of its work (each staff's place in the score's list, its first staff
// measure's frame holder and frame, every record written): a staff more costs what it does in a set's run,
// and the whole run, with the dialog's own calls (its controls, the sets it lists, the menu's texts after),
// stays within a few floors (4.2; 4.4 and more with any of the repeats UseActiveCallsStayNearItsFloor names).
TEST_F(RosterTest, ConfigureCallsStayNearItsFloor) {
  struct Cost {
    int64_t calls;
    int64_t floor;
  };
  const auto cost = [this](int staves) {
    standin::Score score;
    score.Staves(staves).Measures(4).Time(4, 4);
    for (int staff = 1; staff <= staves; ++staff) score.Music(staff, 1, "1");
    standin::Document& doc = score.Build(host);
    PutStored(doc, 5, Payload(0, 18, 1, 0, "Active"));
    doc.Select(standin::ParseSelection(doc, "1:1.0-" + std::to_string(staves) + ":2.end"));
    host.TheUser().OnDialog(kDialog, [](DialogUser& d) {
      d.Choose(1012, u"5 - Active");
      d.Click(1003);
      d.Press(IDOK);
    });
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    Choose(u"Configure...");
    const auto calls = static_cast<int64_t>(host.CallCount());
    EXPECT_EQ(SetOf(doc, 5).size(), static_cast<std::size_t>(staves));
    const int64_t written = WritesSince(doc, before);
    host.CloseDocument(doc.Id());
    return Cost{calls, 4 * staves + written};
  };
  const Cost four = cost(4);
  const Cost eight = cost(8);
  // A staff more: 1.25 floors, as in a set's run.
  EXPECT_LE(10 * (eight.calls - four.calls), 13 * (eight.floor - four.floor))
      << "calls " << eight.calls - four.calls << ", floor " << eight.floor - four.floor
      << " for four staves more";
  // Where it stands on eight staves: 4.2 floors (the dialog's own calls are most of them).
  EXPECT_LE(10 * eight.calls, 43 * eight.floor) << "calls " << eight.calls << ", floor " << eight.floor;
}

}  // namespace
}  // namespace kivtest
