// Omnibus's commands on the selected region as the user meets them: Split and Join Groups, Insert and
// Delete Measures and Systems with their dialogs, on the trio with parts (tests/fixtures/documents/parts.json:
// Flute, Horn, Horn; 24 measures of 4/4, four measures a system in the score).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "library/host/KivLayoutRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "library/host/KivStaffRecords.h"
#include "platform/windows.h"
#include "standin/host/Host.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/TextBuilders.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace omnibus_region_commands_test {

using standin::DialogUser;

constexpr uint32_t kGroupTag = standin::Tag("GNDS");
constexpr uint16_t kAlertDialog = 20001;
constexpr uint16_t kInsertMeasuresDialog = 20015;
constexpr uint16_t kInsertSystemsDialog = 20016;
// The host calls Insert Systems may make for each staff, and each system, of the systems after the new one:
// each staff-list entry read once, before the host's renumbering.
constexpr int64_t kInsertCallsAStaff = 1;
constexpr int64_t kInsertCallsASystem = 8;
// The host calls Split and Join Groups may make for each group they cut or join (each group's own work:
// SplitAndJoinCallsGrowByEachGroupsOwnWork). Split: the group read, its half made with its name's two
// records (each read back once by the text's own commit), the group saved from what the walk read. Join: the
// two halves read (the later one's names with them), the earlier saved, the later deleted with its names from
// what the walk read (12 with the record and its name's two records read again before the delete).
constexpr int64_t kSplitCallsAGroup = 8;
constexpr int64_t kJoinCallsAGroup = 9;

// A group as the tests compare it: staves, measures, and the text its full name shows.
struct Group {
  uint16_t first;
  uint16_t last;
  int16_t start;
  int16_t end;
  std::u16string name;
  bool operator==(const Group&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Group& g) {
  return out << g.first << "-" << g.last << " m" << g.start << "-" << g.end << " \"" << Utf8(g.name) << "\"";
}

class OmnibusRegionCommands : public PluginTest {
 protected:
  OmnibusRegionCommands() : PluginTest("omnibus", u"Miscellaneous") {}

  void SetUp() override {
    std::string error;
    doc = standin::OpenDocumentFile(host, Fixture("documents/parts.json"), &error);
    ASSERT_NE(doc, nullptr) << error;
  }
  void Select(const std::string& region) { doc->Select(standin::ParseSelection(*doc, region)); }
  // A group of list 0 with a full name in text block `block` (0: none).
  void PutGroup(int16_t id, uint16_t first, uint16_t last, int16_t start, int16_t end, int16_t block = 0,
                uint16_t look = 0) {
    EDTGroupSpec group{};
    group.firstStaff = first;
    group.lastStaff = last;
    group.fullName = static_cast<uint16_t>(block);
    group.appearance[2] = look;
    group.startMeasure = start;
    group.endMeasure = end;
    standin::WriteRecord(doc->Records(), kGroupTag, {0, id, 0}, group);
  }
  // Each measure-number region's first and last measure, in the order of their numbers.
  static std::string NumberRegions(const standin::Document& document) {
    std::string regions;
    for (const standin::RecordKey& key : document.Records().Keys(standin::tags::kNumberRegion)) {
      const auto region = *standin::ReadRecord<EDTMeasNumberRegion25_4>(document.Records(),
                                                                        standin::tags::kNumberRegion, key);
      regions += (regions.empty() ? "" : " ") + std::to_string(region.firstMeasure) + "-" +
                 std::to_string(region.endMeasure - 1);
    }
    return regions;
  }
  std::vector<Group> Groups() const {
    std::vector<Group> groups;
    for (const standin::RecordKey& key : doc->Records().Keys(kGroupTag)) {
      const EDTGroupSpec g = *standin::ReadRecord<EDTGroupSpec>(doc->Records(), kGroupTag, key);
      groups.push_back({g.firstStaff, g.lastStaff, g.startMeasure, g.endMeasure,
                        g.fullName ? standin::ShownText(*doc, g.fullName) : u""});
    }
    return groups;
  }

  standin::Document* doc = nullptr;
};

// Split at measure 5 and joined back: the horns' group is cut in two, its second half named with where it
// starts; the group over every staff (reaching past the selection) and the group starting at 5 are left alone.
TEST_F(OmnibusRegionCommands, GroupsSplitAtTheFirstSelectedMeasureAndJoinedBack) {
  standin::PutText(*doc, 4, 9, u"Horns");
  PutGroup(1, 2, 3, 1, 32767, 4);
  PutGroup(2, 1, 3, 1, 24);
  PutGroup(3, 2, 3, 5, 12, 0, 7);
  const std::vector<Group> before = Groups();
  const size_t texts = doc->Records().Keys(standin::Tag("XTOS")).size();
  Select("2:5.0-3:8.end");
  int asked = 0;
  host.TheUser().OnDialog(kAlertDialog, [&](DialogUser& d) {
    ++asked;
    d.Press(IDOK);
  });

  ASSERT_EQ(Choose(u"Split Groups"), std::optional<uint16_t>(1));
  EXPECT_EQ(Groups(), (std::vector<Group>{{2, 3, 1, 4, u"Horns"},
                                          {1, 3, 1, 24, u""},
                                          {2, 3, 5, 12, u""},
                                          {2, 3, 5, 32767, u"Horns at 5"}}));
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Split Groups 5"});
  EXPECT_EQ(asked, 0) << "never asked in scroll view";

  // Joined over a selection holding measure 5: one group again, the name of the half gone with it.
  ASSERT_EQ(Choose(u"Join Groups"), std::optional<uint16_t>(1));
  EXPECT_EQ(Groups(), before);
  EXPECT_EQ(doc->Records().Keys(standin::Tag("XTOS")).size(), texts) << "the half's name is deleted";

  // Nothing left to join: told so, the edit cancelled.
  EXPECT_EQ(Choose(u"Join Groups"), std::optional<uint16_t>(0));
  EXPECT_EQ(asked, 1) << "No groups joined.";
  EXPECT_EQ(Utf8(host.CancelledEdits()).back(), "Join Groups 5");
  EXPECT_EQ(host.OpenEdits(), 0);
}

TEST_F(OmnibusRegionCommands, InPageViewASplitInsideASystemAsksToSplitAtTheSystemsStart) {
  PutGroup(1, 2, 3, 1, 32767);
  PutGroup(2, 2, 3, 1, 24, 0, 3);
  host.SetPageView(true);
  Select("2:6.0-3:6.end");  // system 2 begins at measure 5
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });  // Yes
  ASSERT_EQ(Choose(u"Split Groups"), std::optional<uint16_t>(1));
  EXPECT_EQ(Groups(), (std::vector<Group>{{2, 3, 1, 4, u""},
                                          {2, 3, 1, 4, u""},
                                          {2, 3, 5, 32767, u" at 5"},
                                          {2, 3, 5, 24, u" at 5"}}));
  // A half whose look changed after the split is not joined to the other; the rest is.
  auto changed = *standin::ReadRecord<EDTGroupSpec>(doc->Records(), kGroupTag, {0, 4, 0});
  changed.appearance[4] = 1;
  standin::WriteRecord(doc->Records(), kGroupTag, {0, 4, 0}, changed);
  Select("2:5.0-3:6.end");
  ASSERT_EQ(Choose(u"Join Groups"), std::optional<uint16_t>(1));
  EXPECT_EQ(Groups(), (std::vector<Group>{{2, 3, 1, 32767, u""}, {2, 3, 1, 4, u""}, {2, 3, 5, 24, u" at 5"}}));

  // No (the alert's Cancel) keeps the selected measure: the groups running over measure 6 are cut there.
  Select("2:6.0-3:6.end");
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDCANCEL); });
  ASSERT_EQ(Choose(u"Split Groups"), std::optional<uint16_t>(1));
  EXPECT_EQ(Groups(), (std::vector<Group>{{2, 3, 1, 5, u""},
                                          {2, 3, 1, 4, u""},
                                          {2, 3, 5, 5, u" at 5"},
                                          {2, 3, 6, 32767, u" at 6"},
                                          {2, 3, 6, 24, u" at 5 at 6"}}));
  // Again at 6 (in scroll view, without a question): the groups starting there are not split.
  host.SetPageView(false);
  host.TheUser().OnDialog(kAlertDialog, [](DialogUser& d) { d.Press(IDOK); });  // "No groups split."
  EXPECT_EQ(Choose(u"Split Groups"), std::optional<uint16_t>(0));
  EXPECT_EQ(Utf8(host.CancelledEdits()).back(), "Split Groups 6");
}

// The horns as one two-staff instrument: its own group (1) is never split or joined, another group over the
// same staves is.
TEST_F(OmnibusRegionCommands, AMultiStaffInstrumentsOwnGroupIsNeverSplitOrJoined) {
  PutGroup(1, 2, 3, 1, 32767);
  PutGroup(2, 2, 3, 1, 24, 0, 3);
  EDTMultiStaffInstGroup horns{};
  horns.staves[0] = 2;
  horns.staves[1] = 3;
  horns.group = 1;
  standin::WriteRecord(doc->Records(), standin::Tag("GMto"), {1, -1, 0}, horns);
  Select("2:5.0-3:8.end");
  ASSERT_EQ(Choose(u"Split Groups"), std::optional<uint16_t>(1));
  EXPECT_EQ(Groups(), (std::vector<Group>{{2, 3, 1, 32767, u""}, {2, 3, 1, 4, u""}, {2, 3, 5, 24, u" at 5"}}));
  ASSERT_EQ(Choose(u"Join Groups"), std::optional<uint16_t>(1));
  EXPECT_EQ(Groups(), (std::vector<Group>{{2, 3, 1, 32767, u""}, {2, 3, 1, 24, u""}}));
}

TEST_F(OmnibusRegionCommands, ARefusedGroupWriteLeavesEveryGroupAsItWas) {
  PutGroup(1, 2, 3, 1, 32767);
  const std::vector<Group> before = Groups();
  Select("2:5.0-3:8.end");
  host.ArmFailure("FX_SaveEData", 1);
  EXPECT_EQ(Choose(u"Split Groups"), std::optional<uint16_t>(0));
  EXPECT_EQ(Groups(), before);
  EXPECT_EQ(Utf8(host.CancelledEdits()), std::vector<std::string>{"Split Groups 5"});
}

// Insert Measures: the dialog opens with its unused box hidden and the window shortened by its spacing; the
// after flag is remembered; a count below 1 keeps the dialog open.
TEST_F(OmnibusRegionCommands, InsertMeasuresAsksHowManyAndRemembersWhere) {
  Select("1:3.0-3:4.end");
  int32_t shownHeight = 0;
  host.TheUser().OnDialog(kInsertMeasuresDialog, [&](DialogUser& d) {
    EXPECT_FALSE(d.IsVisible(6));
    EXPECT_EQ(d.Text(4), u"1");
    EXPECT_FALSE(d.IsTicked(5));
    RECT client{};
    GetClientRect(d.Window(), &client);
    shownHeight = client.bottom;
    d.Type(4, "0");
    d.Press(IDOK);
    EXPECT_TRUE(d.IsOpen()) << "0 measures are refused";
    d.Type(4, "2");
    d.Click(5);
    EXPECT_TRUE(d.IsTicked(5));
    d.Press(IDOK);
  });
  ASSERT_EQ(Choose(u"Insert Measures..."), std::optional<uint16_t>(1));
  EXPECT_EQ(standin::MeasureCount(*doc), 26);
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Insert Measures"});
  EXPECT_EQ(host.Alerts().size(), 1u) << "the refusal of 0 told";
  EXPECT_GT(shownHeight, 0);

  host.TheUser().OnDialog(kInsertMeasuresDialog, [](DialogUser& d) {
    EXPECT_TRUE(d.IsTicked(5)) << "remembered";
    d.Press(IDCANCEL);
  });
  EXPECT_EQ(Choose(u"Insert Measures..."), std::optional<uint16_t>(0));
  EXPECT_EQ(standin::MeasureCount(*doc), 26);

  ASSERT_EQ(Choose(u"Delete Measures"), std::optional<uint16_t>(1));
  EXPECT_EQ(standin::MeasureCount(*doc), 24);
}

// The measure-number regions after Insert Measures: the region that holds the place, or ends just before
// new measures put after the selection, grows; the regions after it move; a region that runs to the end of
// the piece still does, and one that reaches past the measures a document may have ends where they end.
TEST_F(OmnibusRegionCommands, InsertMeasuresGrowsOrMovesTheNumberRegionsAndKeepsARegionToTheEnd) {
  struct Case {
    const char* selection;
    bool after;
    int count;
    int16_t thirdEnd;
    const char* regions;  // each region's first and last measure
  };
  for (const Case& c : {Case{"1:5.0-3:6.end", false, 2, 32758, "1-4 5-10 11-32757"},
                        Case{"1:7.0-3:8.end", true, 2, 32758, "1-4 5-10 11-32757"},
                        Case{"1:23.0-3:24.end", true, 2, 32758, "1-4 5-8 9-32757"},
                        Case{"1:23.0-3:24.end", false, 10, 32758, "1-4 5-8 9-32757"},
                        Case{"1:3.0-3:3.end", false, 100, 32700, "1-104 105-108 109-32766"}}) {
    SCOPED_TRACE(c.selection);
    SetUp();
    standin::PutNumberRegion(*doc, 1, 1, 5);
    standin::PutNumberRegion(*doc, 2, 5, 9);
    standin::PutNumberRegion(*doc, 3, 9, c.thirdEnd);
    Select(c.selection);
    host.TheUser().OnDialog(kInsertMeasuresDialog, [&](DialogUser& d) {
      d.Type(4, std::to_string(c.count));
      if (d.IsTicked(5) != c.after) d.Click(5);
      d.Press(IDOK);
    });
    ASSERT_EQ(Choose(u"Insert Measures..."), std::optional<uint16_t>(1));
    EXPECT_EQ(NumberRegions(*doc), c.regions);
    EXPECT_EQ(standin::CheckIntegrity(*doc), std::vector<std::string>{});
  }
}

// Insert Measures that fills the largest document moves each region after the new measures to measures of its
// own, however near the last measure a document may have: two regions never come to overlap there. A region
// to the end of the piece whose first measure passes where its end stood still runs to the end; a region that
// started past the document's end and would start past the largest document goes.
TEST_F(OmnibusRegionCommands, InsertMeasuresUpToTheLargestDocumentKeepsEachNumberRegionApart) {
  struct Case {
    std::vector<std::pair<int16_t, int16_t>> regions;  // first measure, end measure (after the last)
    int count;
    const char* after;
  };
  for (const Case& c : {Case{{{4, 6}, {6, 7}}, 32760, "32764-32765 32766-32766"},
                        Case{{{1, 4}, {6, 32758}}, 32760, "1-32763 32766-32766"},
                        Case{{{4, 6}, {8, 10}}, 32760, "32764-32765"}}) {
    SCOPED_TRACE(c.after);
    standin::Document& six = standin::Score().Staves(2).Measures(6).Build(host);
    const int before = 6;
    for (std::size_t i = 0; i < c.regions.size(); ++i)
      standin::PutNumberRegion(six, static_cast<int16_t>(i + 1), c.regions[i].first, c.regions[i].second);
    six.Select(standin::ParseSelection(six, "1:1.0-2:1.end"));
    host.TheUser().OnDialog(kInsertMeasuresDialog, [&](DialogUser& d) {
      d.Type(4, std::to_string(c.count));
      if (d.IsTicked(5)) d.Click(5);
      d.Press(IDOK);
    });
    ASSERT_EQ(Choose(u"Insert Measures..."), std::optional<uint16_t>(1));
    EXPECT_EQ(standin::MeasureCount(six), before + c.count);
    EXPECT_EQ(NumberRegions(six), c.after);
    EXPECT_EQ(standin::CheckIntegrity(six), std::vector<std::string>{});
    host.CloseDocument(six.Id());
  }
}

// The count that would make the document larger than a document may be is refused by the field's name, with
// the most the document has room for; that many make the largest document, which the host keeps and writes.
// On the largest document the commands say that it is full.
TEST_F(OmnibusRegionCommands, InsertMeasuresTakesNoMoreThanTheLargestDocumentHolds) {
  Select("1:3.0-3:4.end");
  const int32_t room = kKivMostMeasures - 24;
  std::vector<std::string> refusals;
  host.TheUser().OnDialog(kInsertMeasuresDialog, [&](DialogUser& d) {
    d.Type(4, std::to_string(room + 1));
    d.Press(IDOK);
    EXPECT_TRUE(d.IsOpen()) << "a count past the largest document is refused";
    refusals = TakeAlerts();
    d.Type(4, std::to_string(room));
    d.Press(IDOK);
  });
  ASSERT_EQ(Choose(u"Insert Measures..."), std::optional<uint16_t>(1));
  EXPECT_EQ(refusals,
            std::vector<std::string>{"The field “How Many Measures?” takes a whole number from 1 to " +
                                     std::to_string(room) + "."});
  EXPECT_EQ(standin::MeasureCount(*doc), kKivMostMeasures);
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Insert Measures"});
  EXPECT_NO_THROW(standin::DocumentText(*doc)) << "the host writes the document it keeps";
  EXPECT_TRUE(TakeAlerts().empty());

  // Full: not one measure more, and no dialog that could take none; Insert Systems alike.
  host.SetPageView(true);
  for (const char16_t* item : {u"Insert Measures...", u"Insert Systems..."}) {
    EXPECT_EQ(Choose(item), std::optional<uint16_t>(0));
    EXPECT_EQ(TakeAlerts(), std::vector<std::string>{"The document already holds as many measures as a document "
                                                     "can hold (32766). No measures can be inserted."});
  }
  EXPECT_EQ(standin::MeasureCount(*doc), kKivMostMeasures);
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Insert Measures"});
}

TEST_F(OmnibusRegionCommands, InsertSystemsRemembersTheMeasuresEachAndRefusesTooManyMeasures) {
  host.SetPageView(true);
  Select("1:5.0-3:5.end");
  host.TheUser().OnDialog(kInsertSystemsDialog, [](DialogUser& d) {
    EXPECT_FALSE(d.IsVisible(9));
    EXPECT_EQ(d.Text(4), u"1");
    EXPECT_EQ(d.Text(6), u"4");
    d.Type(4, "200");
    d.Type(6, "200");
    d.Press(IDOK);
    EXPECT_TRUE(d.IsOpen()) << "40000 measures are refused";
    d.Type(4, "2");
    d.Type(6, "3");
    d.Click(8);
    d.Press(IDOK);
  });
  ASSERT_EQ(Choose(u"Insert Systems..."), std::optional<uint16_t>(1));
  EXPECT_EQ(standin::MeasureCount(*doc), 30);

  host.TheUser().OnDialog(kInsertSystemsDialog, [](DialogUser& d) {
    EXPECT_EQ(d.Text(4), u"1");
    EXPECT_EQ(d.Text(6), u"3");
    EXPECT_TRUE(d.IsTicked(8));
    d.Press(IDCANCEL);
  });
  EXPECT_EQ(Choose(u"Insert Systems..."), std::optional<uint16_t>(0));
  EXPECT_EQ(standin::MeasureCount(*doc), 30);
}

// Insert Systems puts the layout of every later system back at its new number: each staff of their lists is
// read once, before the host's move (the host leaves a list at its system's number, so the list a system
// holds after the move is the one cached under its number), written only where it differs, each system's
// enductions read in one walk, so the host calls grow by a call a staff and a few a system of the later
// systems, whatever their number.
TEST_F(OmnibusRegionCommands, InsertSystemsReadsEachLaterSystemsStavesOnce) {
  struct Run {
    int64_t calls = 0;
    int64_t systems = 0;
    int64_t staves = 0;  // the entries of the systems' staff lists
  };
  const auto insertBefore = [this](int measures) {
    standin::Document& built = standin::Score().Staves(8).Measures(measures).Build(host);
    host.SetPageView(true);
    built.Select(standin::ParseSelection(built, "1:1.0-1:1.end"));
    Run run;
    const standin::RecordStore& view = built.ViewRecords(0);
    run.systems = static_cast<int64_t>(view.Keys(standin::Tag("SSOS")).size());
    for (const standin::RecordKey& key : view.Keys(standin::Tag("uIOS")))
      run.staves += key.cmper1 >= 1 ? 1 : 0;
    host.TheUser().OnDialog(kInsertSystemsDialog, [](DialogUser& d) {
      d.Type(4, "1");
      d.Type(6, "4");
      d.Press(IDOK);
    });
    Module();
    host.ClearCalls();
    EXPECT_EQ(host.Choose({u"Miscellaneous", u"Insert Systems..."}), std::optional<uint16_t>(1));
    run.calls = static_cast<int64_t>(host.CallCount());
    EXPECT_EQ(standin::MeasureCount(built), measures + 4);
    return run;
  };
  const Run fewer = insertBefore(16);
  const Run more = insertBefore(48);
  ASSERT_GT(more.staves, fewer.staves);
  const int64_t bound = kInsertCallsAStaff * (more.staves - fewer.staves) +
                        kInsertCallsASystem * (more.systems - fewer.systems);
  EXPECT_LE(more.calls - fewer.calls, bound)
      << "calls " << more.calls - fewer.calls << " for " << more.systems - fewer.systems << " systems of "
      << more.staves - fewer.staves << " staves more";
}


// Delete Measures and Delete Systems of the document's last measures keep their edit, and leave nothing
// selected (the measures selected are gone): the document is sound and written, and the command that needs a
// selection is not offered again until the user selects.
TEST_F(OmnibusRegionCommands, DeletesAtTheDocumentsEndLeaveASoundDocumentThatIsWritten) {
  struct Case {
    const char16_t* item;
    bool pageView;
    const char* selection;
    int left;
  };
  for (const Case& c : {Case{u"Delete Measures", false, "1:23.0-3:24.end", 22},
                        Case{u"Delete Measures", false, "2:24.1024-2:24.end", 23},
                        Case{u"Delete Systems", true, "1:21.0-3:24.end", 20},
                        Case{u"Delete Systems", true, "2:22.0-2:23.end", 20}}) {
    SCOPED_TRACE(c.selection);
    SetUp();
    host.SetPageView(c.pageView);
    Select(c.selection);
    ASSERT_EQ(Choose(c.item), std::optional<uint16_t>(1));
    EXPECT_EQ(standin::MeasureCount(*doc), c.left);
    ASSERT_FALSE(KeptEdits().empty());
    EXPECT_EQ(KeptEdits().back(), Utf8(c.item));
    EXPECT_FALSE(doc->Selection());
    EXPECT_EQ(standin::CheckIntegrity(*doc), std::vector<std::string>{});
    EXPECT_NO_THROW(standin::DocumentText(*doc));
    EXPECT_EQ(Choose(c.item), std::nullopt) << "nothing is selected";
    EXPECT_EQ(standin::MeasureCount(*doc), c.left);
    host.CloseDocument(doc->Id());
  }
}

// Delete Measures asks the run's own questions once each, but for what the host's delete changes: the
// current part once (the host's delete of measures never makes another part current), the document's last
// measure before the delete and after it. The region runs to the end: no measure after it moves.
TEST_F(OmnibusRegionCommands, DeleteMeasuresAsksTheRunsOwnQuestionsOnce) {
  Select("1:21.0-3:24.end");
  host.LogCalls(true);
  host.ClearCalls();
  ASSERT_EQ(Choose(u"Delete Measures"), std::optional<uint16_t>(1));
  host.LogCalls(false);
  EXPECT_EQ(standin::MeasureCount(*doc), 20);
  std::map<std::string, int64_t> asked;
  for (const standin::FxCall& call : host.Calls()) ++asked[call.name];
  EXPECT_EQ(asked["FX_GetCurrentPartID"], 1) << "the current part asked again after the delete";
  EXPECT_EQ(asked["FX_DeleteMeasures"], 1);
}

// Split and Join Groups over 2 groups and then over 8 (of the same staves and measures): what the 6 more
// cost a group stays within the group's own work: its record and its two names read once, its staff
// lookups, and its writes (split: the half made with its names, the group shortened; join: the earlier
// half lengthened, the later deleted with its names).
TEST_F(OmnibusRegionCommands, SplitAndJoinCallsGrowByEachGroupsOwnWork) {
  Select("2:5.0-3:8.end");
  struct Run {
    RunCost split, join;
  };
  const auto splitAndJoin = [&] {
    Run run;
    run.split = CostOf(host, *doc, [&] { ASSERT_EQ(Choose(u"Split Groups"), std::optional<uint16_t>(1)); });
    run.join = CostOf(host, *doc, [&] { ASSERT_EQ(Choose(u"Join Groups"), std::optional<uint16_t>(1)); });
    return run;
  };
  for (int16_t id = 1; id <= 2; ++id) PutGroup(id, 2, 3, 1, 32767);
  const Run fewer = splitAndJoin();
  for (int16_t id = 3; id <= 8; ++id) PutGroup(id, 2, 3, 1, 32767);
  const std::vector<Group> before = Groups();
  const Run more = splitAndJoin();
  EXPECT_EQ(Groups(), before) << "joined back as they were";
  constexpr int64_t kMoreGroups = 6;
  for (const auto& [name, less, most, calls] :
       {std::tuple{"split", fewer.split, more.split, kSplitCallsAGroup},
        std::tuple{"join", fewer.join, more.join, kJoinCallsAGroup}}) {
    EXPECT_LE(most.calls - less.calls, calls * kMoreGroups)
        << name << ": " << most.calls - less.calls << " calls, " << most.writes - less.writes
        << " writes for " << kMoreGroups << " groups more";
  }
}

}  // namespace
}  // namespace kivtest
