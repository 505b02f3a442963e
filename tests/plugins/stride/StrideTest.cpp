// Stride as the user meets it: the menu item (spacing at once with "Shift-Select Opens Dialog", else the
// window), runs of measures spaced by the host's note spacing command with each range's values, the
// expression markers, a part's run that keeps the score's spacing, the preferences put back after every
// run; the window showing the option sets of the part in view, editing and saving them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/host/KivMeasureRecords.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Expressions.h"
#include "standin/host/Host.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/MusicTags.h"
#include "standin/host/PartSpacing.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/StaffPositions.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "standin/host/JsonDocument.h"
#include "tests/support/EachFailure.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace stride_test {

using standin::Bytes;
using standin::DialogUser;
using standin::RecordKey;

constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Stride";
constexpr uint32_t kSpacingTag = standin::Tag("QOfp");
constexpr uint32_t kLinesTag = standin::Tag("lOfp");
constexpr uint32_t kMeasureTag = standin::Tag("SMOS");
constexpr uint32_t kAssignmentTag = standin::Tag("YDOS");
constexpr uint32_t kNoteSpacing = 12106;
constexpr uint16_t kWindow = 21800;
constexpr uint16_t kStoreQuestion = 20001;
enum Control : int32_t {
  kGo = IDOK,
  kClose = IDCANCEL,
  kList = 1003,
  kUpdate = 1004,
  kAdd = 1005,
  kRemove = 1006,
  kDuration = 1008,
  kWidth = 1012,
  kScaling = 1014,
  kFirst = 1016,
  kLast = 1018,
  kSaveSettingsButton = 1028,
  kCopyFrom = 1030,
  kListsButton = 1031,
  kLists = 1034,
  kListAdd = 1035,
  kListRemove = 1036,
  kListName = 1037,
  kListRename = 1038,
  kApplyTo = 1040,
};
constexpr uint16_t kListsDialog = 21801;
constexpr uint16_t kSaveSettingsDialog = 20003;
constexpr uint32_t kBeatChartTag = standin::Tag("CBto");

struct OptionSet {
  int32_t duration;
  int32_t width;
  int32_t scaling;
  uint16_t first;
  uint16_t last;
  uint16_t flags = 0;
};

// Settings: Shift-select, close on Go, ledger distance, upstem space, force empty, parts: clefs, grace.
Bytes Settings(uint16_t shiftSelect, uint16_t ledger = 12, uint16_t upstem = 0, uint16_t forceEmpty = 0) {
  const uint16_t words[8] = {16, shiftSelect, 0, ledger, upstem, forceEmpty, 0, 0};
  Bytes bytes(16);
  std::memcpy(bytes.data(), words, sizeof words);
  return bytes;
}

std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

class StrideTest : public PluginTest {
 protected:
  StrideTest() : PluginTest("stride") {
    standin::win::RegistryDeleteKey(kSection);
    host.Dialogs().SetMeasurementUnit(standin::MeasurementUnit::kEvpu);
  }
  ~StrideTest() override { standin::win::RegistryDeleteKey(kSection); }

  static void Store(const Bytes& settings) {
    standin::win::RegistrySetValue(kSection, "VLCF21800", settings);
  }

  // Ten measures of 4/4 on one staff (a part of its own): quarters in 1-4 and 8-10, halves in 5-6, a whole
  // note in 7. The preferences: minimum width 200, a quarter 100 EVPU wide, scale 1.5, ledger distance 9.
  standin::Document& Build() {
    standin::Document& doc = standin::Score()
                                 .Staves(1)
                                 .Measures(10)
                                 .Time(4, 4)
                                 .Music(1, 1, "4 4 4 4")
                                 .Music(1, 2, "4 4 4 4")
                                 .Music(1, 3, "4 4 4 4")
                                 .Music(1, 4, "4 4 4 4")
                                 .Music(1, 5, "2 2")
                                 .Music(1, 6, "2 2")
                                 .Music(1, 7, "1")
                                 .Music(1, 8, "4 4 4 4")
                                 .Music(1, 9, "4 4 4 4")
                                 .Music(1, 10, "4 4 4 4")
                                 .Part(1, u"Flute", {1})
                                 .Build(host);
    PutPreferences(doc);
    standin::PutCategory(doc, 4, {.type = 4, .name = u"Expressive Text"});
    return doc;
  }
  // Minimum width 200, a quarter 100 EVPU wide, scale 1.5, ledger distance 9; the flag byte as given.
  static void PutPreferences(standin::Document& doc, uint8_t flags10 = 0) {
    Bytes prefs(38, 0);
    prefs = standin::WithWord(prefs, 2, 200);
    prefs = standin::WithWord(prefs, 6, 9);
    prefs = WithLong(prefs, 12, 1024);
    prefs = WithLong(prefs, 16, 100);
    prefs = WithLong(prefs, 20, 15000);
    prefs[10] = flags10;
    doc.Records().Put(kSpacingTag, RecordKey{0, -1, 0}, prefs);
    Bytes lines(34, 0);
    lines = standin::WithWord(lines, 18, 10);
    lines = standin::WithWord(lines, 20, 4);
    doc.Records().Put(kLinesTag, RecordKey{0, -1, 0}, lines);
  }
  static Bytes WithLong(Bytes bytes, std::size_t offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return bytes;
  }

  // Record 21800 of the plug-in's own slot: list 0's option sets.
  void PutOptionSets(standin::Document& doc, const std::vector<OptionSet>& sets) {
    Bytes payload(8, 0);
    payload = standin::WithWord(payload, 0, 8);
    payload = standin::WithWord(payload, 6, static_cast<uint16_t>(sets.size()));
    for (const OptionSet& set : sets) {
      Bytes item(24, 0);
      item = WithLong(item, 0, set.duration);
      item = WithLong(item, 4, set.width);
      item = WithLong(item, 8, set.scaling);
      item = standin::WithWord(item, 12, set.first);
      item = standin::WithWord(item, 14, set.last);
      item = standin::WithWord(item, 18, set.flags);
      payload.insert(payload.end(), item.begin(), item.end());
    }
    PutStoreRecord(doc, "21800:1: " + Hex(payload));
  }
  // A record of the data store (a definition of its category, 5).
  void PutStoreRecord(standin::Document& doc, const std::string& text) {
    if (!storeMade_) standin::PutCategory(doc, 5, {.type = 4, .name = u"Vel Plug-In Data"});
    storeMade_ = true;
    const int16_t n = nextDefinition_++;
    standin::PutText(doc, n, n, std::u16string(text.begin(), text.end()));
    standin::PutTextExpression(doc, n, standin::TextExpression(static_cast<uint16_t>(n), 5),
                               u"Data for Stride");
  }
  // A marker expression on staff 1 of the measure.
  void PutMarker(standin::Document& doc, uint16_t measure, const std::u16string& marker) {
    const int16_t n = nextDefinition_++;
    standin::PutText(doc, n, n, u"marker");
    standin::PutTextExpression(doc, n, standin::TextExpression(static_cast<uint16_t>(n), 4), marker);
    standin::PutMeasureItem(doc, kAssignmentTag, measure,
                            standin::AssignmentRecord(standin::Assignment(static_cast<uint16_t>(n), 1, 0)));
  }

  static uint16_t Width(const standin::Document& doc, uint16_t measure, int16_t part = 0) {
    const Bytes* score = doc.Records().Find(kMeasureTag, RecordKey{static_cast<int16_t>(measure), -1, 0});
    return standin::FromBytes<EDTMeasureSpec2014>(standin::MeasureAsSeen(doc, part, measure, *score)).width;
  }
  std::vector<uint16_t> Widths(const standin::Document& doc, int16_t part = 0) {
    std::vector<uint16_t> widths;
    for (uint16_t m = 1; m <= 10; ++m) widths.push_back(Width(doc, m, part));
    return widths;
  }
  std::size_t SpacingCommands() {
    std::size_t n = 0;
    for (uint32_t command : host.MenuCommands()) n += command == kNoteSpacing;
    return n;
  }
  void Select(standin::Document& doc, uint16_t first, uint16_t last, uint16_t lastSlot = 1) {
    EREGION region{};
    region.startSlot = 1;
    region.endSlot = lastSlot;
    region.startMeas = first;
    region.endMeas = last;
    region.endPos = 0x7FFFFFFF;
    doc.Select(region);
  }

  bool storeMade_ = false;
  int16_t nextDefinition_ = 10;
};

// Measures 1-4 take the first set (120 a quarter, no scaling), 5-6 the second (a half at scale 2.5, taken as
// 2.0: 200), 7 is skipped, 8-10 the document's own values (100 a quarter): three host commands.
TEST_F(StrideTest, WithShiftSelectTheMenuChoiceSpacesRangeByRangeAndPutsThePreferencesBack) {
  Store(Settings(1, 14, 0));
  standin::Document& doc = Build();
  PutOptionSets(doc, {{1024, 120, 10000, 1, 4}, {1024, 100, 25000, 5, 6}});
  PutMarker(doc, 7, u"Stride: skip measure");
  standin::SetMeasureSpacing(doc, 7, 555);
  const Bytes spacing = *doc.Records().Find(kSpacingTag, RecordKey{0, -1, 0});
  const Bytes lines = *doc.Records().Find(kLinesTag, RecordKey{0, -1, 0});
  Select(doc, 1, 10);

  ASSERT_TRUE(Choose(u"Stride").has_value()) << "no \"...\": the item spaces at once";
  EXPECT_FALSE(host.Dialogs().IsOpen(kWindow));
  EXPECT_EQ(SpacingCommands(), 3u);
  EXPECT_EQ(Widths(doc), (std::vector<uint16_t>{480, 480, 480, 480, 400, 400, 555, 400, 400, 400}));
  EXPECT_EQ(*doc.Records().Find(kSpacingTag, RecordKey{0, -1, 0}), spacing);
  EXPECT_EQ(*doc.Records().Find(kLinesTag, RecordKey{0, -1, 0}), lines) << "the ledger lines as before";
  EXPECT_EQ(KeptEdits().size(), 1u);

  // Shift opens the window instead.
  ASSERT_TRUE(Choose(u"Stride", true).has_value());
  EXPECT_TRUE(host.Dialogs().IsOpen(kWindow));
}

// The ledger-line distance asked for (5 above the document's 9) widens the two line values by 3 and 2 while
// the host spaces, and the extra space for upstem flags (3) lowers the four music-character values; all are
// back afterwards.
TEST_F(StrideTest, TheLedgerLineDistanceAndTheUpstemFlagSpaceHoldForTheRunOnly) {
  Store(Settings(1, 14, 3));
  standin::Document& doc = Build();
  constexpr uint32_t kCharactersTag = standin::Tag("cmfp");
  Bytes characters = *doc.Records().Find(kCharactersTag, RecordKey{0, -1, 0});
  for (std::size_t offset : {274, 278, 282, 286}) characters = standin::WithWord(characters, offset, 40);
  doc.Records().Put(kCharactersTag, RecordKey{0, -1, 0}, characters);
  Select(doc, 1, 1);
  auto word = [&](uint32_t tag, std::size_t offset) {
    const Bytes* now = doc.Records().Find(tag, RecordKey{0, -1, 0});
    return static_cast<uint16_t>((*now)[offset] | (*now)[offset + 1] << 8);
  };
  std::vector<uint16_t> seen;
  host.Intercept<uint16_t(uint32_t, uint32_t)>("FX_ExecuteMenuItem", [&](uint32_t, uint32_t) -> uint16_t {
    seen = {word(kLinesTag, 18), word(kLinesTag, 20), word(kCharactersTag, 274), word(kCharactersTag, 286)};
    return 1;
  });
  ASSERT_TRUE(Choose(u"Stride").has_value());
  EXPECT_EQ(seen, (std::vector<uint16_t>{13, 6, 37, 37}));
  EXPECT_EQ(word(kLinesTag, 18), 10);
  EXPECT_EQ(word(kLinesTag, 20), 4);
  EXPECT_EQ(*doc.Records().Find(kCharactersTag, RecordKey{0, -1, 0}), characters);
}

// A run that asks for the document's own ledger-line distance and no extra space for upstem flags writes
// neither the line preferences nor the music characters: only the spacing preferences are put back after the
// host's spacing. Put back, the two would be read again after the host's command (the lines' record, the
// characters' record and the fifteen it is assembled from: 17 reads) and saved unchanged.
TEST_F(StrideTest, PreferencesTheRunLeftAloneAreNeitherReadAgainNorWrittenBack) {
  Store(Settings(1, 9, 0));
  standin::Document& doc = Build();
  Select(doc, 1, 4);
  const Bytes lines = *doc.Records().Find(kLinesTag, RecordKey{0, -1, 0});
  host.ClearCalls();
  ASSERT_TRUE(Choose(u"Stride").has_value());
  EXPECT_EQ(SpacingCommands(), 1u);
  EXPECT_EQ(host.CallCount("FX_SaveEData"), 2u) << "the spacing preferences: the run's values, then back";
  EXPECT_EQ(host.CallCount("FX_LoadEData"), 25u) << "42 with the two put back";
  EXPECT_EQ(*doc.Records().Find(kLinesTag, RecordKey{0, -1, 0}), lines);
  for (uint16_t measure = 1; measure <= 4; ++measure) EXPECT_EQ(Width(doc, measure), 400) << measure;
}

// "Stride: use score spacing" gives a part's measure the score's width and beat chart and keeps it out of the
// runs; in the score itself it does nothing.
TEST_F(StrideTest, UseScoreSpacingTakesTheScoresMeasureInAPartOnly) {
  Store(Settings(1));
  standin::Document& doc = Build();
  PutMarker(doc, 3, u"Stride: use score spacing");
  standin::SetMeasureSpacing(doc, 3, 640);
  const std::string chart = standin::BeatChartText(doc, 3);
  doc.SetCurrentPart(1);
  Select(doc, 1, 4);
  ASSERT_TRUE(Choose(u"Stride").has_value());
  EXPECT_EQ(SpacingCommands(), 2u) << "1-2 and 4";
  EXPECT_EQ(Width(doc, 3, 1), 640);
  EXPECT_EQ(Width(doc, 2, 1), 400);

  doc.SetCurrentPart(0);
  Select(doc, 1, 4);
  ASSERT_TRUE(Choose(u"Stride").has_value());
  EXPECT_EQ(SpacingCommands(), 3u) << "in the score one run";
  EXPECT_EQ(Width(doc, 3), 400);
}
// In the part the part's widths change and the score's stay; a save of the score's spacing that fails stops
// the run before the host's command.
TEST_F(StrideTest, InAPartTheScoreKeepsItsSpacingAndAFailedSaveOfItStopsTheRun) {
  Store(Settings(1));
  standin::Document& doc = Build();
  standin::SetMeasureSpacing(doc, 1, 777);
  const std::string chart = standin::BeatChartText(doc, 1);
  doc.SetCurrentPart(1);
  Select(doc, 1, 2);
  ASSERT_TRUE(Choose(u"Stride").has_value());
  EXPECT_EQ(Width(doc, 1, 1), 400);
  EXPECT_EQ(Width(doc, 1, 0), 777);
  EXPECT_EQ(standin::BeatChartText(doc, 1), chart);

  // The same run on measures 8-9, with the first record read after the switch to the score (the first
  // measure saved) refused.
  host.Intercept<void(int16_t, uint32_t)>("FX_SetCurrentPartID", [&](int16_t part, uint32_t) {
    if (part == 0 && doc.CurrentPart() != 0) host.ArmFailure("FX_LoadEData", 1);
    doc.SetCurrentPart(part);
  });
  const std::size_t commands = SpacingCommands();
  const uint16_t width = Width(doc, 8, 1);
  host.ClearAlerts();
  Select(doc, 8, 9);
  ASSERT_TRUE(Choose(u"Stride").has_value());
  EXPECT_TRUE(host.Failed());
  EXPECT_EQ(SpacingCommands(), commands) << "the host's spacing did not run";
  EXPECT_EQ(Width(doc, 8, 1), width);
  EXPECT_FALSE(host.Alerts().empty()) << "the user is told";
}

// With clef changes taking part in the spacing (the preferences' flag 0x20), the host moves a clef change
// onto the note after it; measures marked "Stride: ignore clefs", and in a part every measure when the
// settings say so, keep their clef changes where they were.
TEST_F(StrideTest, IgnoredClefChangesStayWhereTheyWere) {
  Bytes settings = Settings(1);
  settings = standin::WithWord(settings, 12, 1);  // in parts, ignore clefs
  Store(settings);
  standin::Document& doc = Build();
  PutPreferences(doc, 0x20);
  PutMarker(doc, 2, u"Stride: ignore clefs");
  const uint16_t second = standin::PutClefChanges(doc, 1, 2, {{0, 0}, {700, 3}});
  const uint16_t third = standin::PutClefChanges(doc, 1, 3, {{0, 0}, {1500, 3}});
  const auto moved = [&](uint16_t list) {
    const Bytes* item = doc.Records().Find(standin::tags::kClefList, RecordKey{list, -1, 1});
    return item ? standin::FromBytes<EDTClefExtra>(*item).position : -1;
  };
  Select(doc, 1, 4);
  ASSERT_TRUE(Choose(u"Stride").has_value());
  EXPECT_EQ(SpacingCommands(), 3u) << "1, 2 and 3-4";
  EXPECT_EQ(moved(second), 700) << "marked: put back";
  EXPECT_EQ(moved(third), 2048) << "not marked: moved by the host";

  doc.SetCurrentPart(1);
  const uint16_t inPart = standin::PutClefChanges(doc, 1, 3, {{0, 0}, {1500, 3}});
  Select(doc, 3, 4);
  ASSERT_TRUE(Choose(u"Stride").has_value());
  EXPECT_EQ(moved(inPart), 1500) << "in the part the settings keep it";
}

// Save Settings, then Close without Go: the first run spaces nothing and keeps no edit. The window opened
// again offers the new saved setting to copy its list from; Copy From it and Go space the selection (the
// host's beat charts of its measures), and the same choices once more make no record of any kind again.
TEST_F(StrideTest, AWindowClosedAfterSaveSettingsSpacesNothingAndAGoRunAgainMakesNothingTwice) {
  standin::Document& doc = Build();
  Select(doc, 2, 3);
  const auto untouched = doc.TakeSnapshot();
  const auto counts = [&doc] {
    std::map<uint32_t, std::size_t> byTag;
    for (const auto& [tagKey, bytes] : doc.Records().Score()) ++byTag[tagKey.first];
    return byTag;
  };

  DialogUser first = OpenWindow(u"Stride...", kWindow);
  EXPECT_FALSE(first.IsVisible(kCopyFrom)) << "no saved setting to copy from yet";
  host.TheUser().OnDialog(kSaveSettingsDialog, [](DialogUser& d) { d.Press(IDOK); });
  host.TheUser().OnDialog(20001, [](DialogUser& d) { d.Press(IDOK); });  // saved settings wait for a restart
  first.Press(kSaveSettingsButton);
  first.Type(kDuration, "32767");
  first.Press(kClose);
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(SpacingCommands(), 0u);
  EXPECT_TRUE(KeptEdits().empty());
  const auto closed = doc.TakeSnapshot();
  EXPECT_TRUE(closed.records == untouched.records && closed.frames == untouched.frames) << "nothing written";
  EXPECT_TRUE(doc.Records().Keys(kBeatChartTag).empty());

  const auto goFromTheSavedSetting = [this] {
    DialogUser window = OpenWindow(u"Stride...", kWindow);
    EXPECT_TRUE(window.IsVisible(kCopyFrom));
    EXPECT_EQ(window.Items(kCopyFrom), (std::vector<std::u16string>{u"Stride", u"Stride/Saved Setting 1"}));
    window.Choose(kCopyFrom, u"Stride/Saved Setting 1");
    window.Press(kGo);
    if (window.IsOpen()) window.Press(kClose);
  };
  goFromTheSavedSetting();
  EXPECT_EQ(SpacingCommands(), 1u);
  EXPECT_EQ(KeptEdits().size(), 1u);
  const std::size_t charts = doc.Records().Keys(kBeatChartTag).size();
  EXPECT_GT(charts, 0u) << "the spaced measures have beat charts";
  const auto once = counts();

  goFromTheSavedSetting();
  EXPECT_EQ(SpacingCommands(), 2u);
  EXPECT_EQ(doc.Records().Keys(kBeatChartTag).size(), charts);
  EXPECT_EQ(counts(), once) << "no record of any kind made again";
}

// The window opened on one document and gone back to with another in front: Go spaces the document in front,
// over its own selection, and leaves the first one as it was, its selection too.
TEST_F(StrideTest, GoneBackToWithAnotherDocumentInFrontGoSpacesThatOneAndLeavesTheFirstAndItsSelection) {
  standin::Document& first = Build();
  Select(first, 1, 10);
  DialogUser window = OpenWindow(u"Stride...", kWindow);
  standin::Document& second = Build();
  Select(second, 1, 4);
  host.SetCurrentDocument(second.Id());
  Tick();
  const auto firstBefore = first.TakeSnapshot();
  const EREGION firstSelection = *first.Selection();
  const std::vector<uint16_t> secondBefore = Widths(second);

  window.Press(kGo);
  if (window.IsOpen()) window.Press(kClose);
  EXPECT_EQ(SpacingCommands(), 1u);
  const auto firstAfter = first.TakeSnapshot();
  EXPECT_TRUE(firstAfter.records == firstBefore.records && firstAfter.frames == firstBefore.frames)
      << "the document behind is left alone";
  ASSERT_TRUE(first.Selection().has_value());
  EXPECT_EQ(std::memcmp(&*first.Selection(), &firstSelection, sizeof firstSelection), 0)
      << "its selection too: measures " << first.Selection()->startMeas << " to " << first.Selection()->endMeas;
  const std::vector<uint16_t> secondAfter = Widths(second);
  EXPECT_NE(std::vector<uint16_t>(secondAfter.begin(), secondAfter.begin() + 4),
            std::vector<uint16_t>(secondBefore.begin(), secondBefore.begin() + 4))
      << "the selected measures of the document in front are spaced";
  EXPECT_EQ(std::vector<uint16_t>(secondAfter.begin() + 4, secondAfter.end()),
            std::vector<uint16_t>(secondBefore.begin() + 4, secondBefore.end()))
      << "and only they";
}

// "Force Empty Measures to Minimum Measure Width": a measure without music on every staff of the region
// drops from its whole rest's width (225) to the minimum width (200); one with music on any of them keeps
// its width.
TEST_F(StrideTest, ForcedEmptyMeasuresTakeTheMinimumWidth) {
  Store(Settings(1, 12, 0, 1));
  standin::Document& doc =
      standin::Score().Staves(2).Measures(3).Time(4, 4).Music(1, 1, "4 4 4 4").Music(2, 2, "1").Build(host);
  PutPreferences(doc);
  Select(doc, 1, 3, 2);
  ASSERT_TRUE(Choose(u"Stride").has_value());
  EXPECT_EQ(Width(doc, 1), 400);
  EXPECT_EQ(Width(doc, 2), 225) << "music on the second staff";
  EXPECT_EQ(Width(doc, 3), 200);

  Select(doc, 2, 2);
  ASSERT_TRUE(Choose(u"Stride").has_value());
  EXPECT_EQ(Width(doc, 2), 200) << "the first staff alone is empty there";
}

// A new document: the base list's title and the document's values for the selection; "+" refuses a scaling
// factor of 2.5 by the field's name; a valid set is added; Close asks and No keeps the document as it was.
TEST_F(StrideTest, TheWindowShowsTheDocumentsValuesAndAddsOnlyValidSets) {
  standin::Document& doc = Build();
  Select(doc, 2, 3);
  DialogUser window = OpenWindow(u"Stride...", kWindow);
  EXPECT_EQ(Utf8(window.Title()), "Base Stride Options");
  EXPECT_EQ(Utf8(window.Text(kDuration)), "1024");
  EXPECT_EQ(Utf8(window.Text(kWidth)), "100");
  EXPECT_EQ(Utf8(window.Text(kScaling)), "1.5");
  EXPECT_EQ(Utf8(window.Text(kFirst)), "2");
  EXPECT_EQ(Utf8(window.Text(kLast)), "3");
  EXPECT_TRUE(window.Items(kList).empty());

  window.Type(kScaling, "2.5");
  window.Press(kAdd);
  ASSERT_FALSE(host.Alerts().empty());
  EXPECT_EQ(Utf8(host.Alerts().back().text), "The field “Scaling Factor” takes a number from 1 to 2.");
  EXPECT_EQ(Utf8(window.Text(kScaling)), "2.5") << "kept as typed, for the user to mend";
  EXPECT_TRUE(window.Items(kList).empty());
  window.Type(kScaling, "2");
  window.Press(kAdd);
  ASSERT_EQ(window.Items(kList).size(), 1u);
  EXPECT_EQ(window.Selected(kList), 0);

  const auto records = doc.Records().Score();
  host.TheUser().Answer(IDNO);
  window.Press(kClose);
  EXPECT_FALSE(window.IsOpen());
  EXPECT_TRUE(doc.Records().Score() == records) << "nothing stored";
}

// Go saves the edits first, ordered by first measure; a refused write (the user declines the store) keeps
// them marked unsaved, so that Close asks again.
TEST_F(StrideTest, GoSavesTheListInOrderAndARefusedWriteKeepsTheEditsUnsaved) {
  standin::Document& doc = Build();
  Select(doc, 5, 6);
  // Two sets: the selection's measures at 130, then 1-2 at 110.
  const auto addTwoSets = [](DialogUser& w) {
    w.Type(kWidth, "130");
    w.Press(kAdd);
    w.Type(kFirst, "1");
    w.Type(kLast, "2");
    w.Type(kWidth, "110");
    w.Press(kAdd);
  };
  DialogUser window = OpenWindow(u"Stride...", kWindow);
  addTwoSets(window);
  ASSERT_EQ(window.Items(kList).size(), 2u);

  host.TheUser().OnDialog(kStoreQuestion, [](DialogUser& d) { d.Press(IDCANCEL); });
  window.Press(kGo);
  EXPECT_EQ(SpacingCommands(), 0u) << "nothing spaced while the list is unsaved";
  host.ClearAlerts();
  host.TheUser().Answer(IDNO);
  window.Press(kClose);
  ASSERT_FALSE(host.Alerts().empty()) << "Close asks again";
  EXPECT_EQ(Utf8(host.Alerts().back().text), "Do you wish to save changes?");
  EXPECT_FALSE(window.IsOpen());

  // Now saved: the window of a second run shows them ordered.
  host.TheUser().OnDialog(kStoreQuestion, [](DialogUser& d) { d.Press(IDOK); });
  Select(doc, 5, 6);
  DialogUser again = OpenWindow(u"Stride...", kWindow);
  addTwoSets(again);
  again.Press(kGo);
  EXPECT_EQ(SpacingCommands(), 1u) << "measures 5-6 with their set";
  const std::vector<std::u16string> lines = again.Items(kList);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Utf8(lines[0]).rfind("1 - 2", 0), 0u) << Utf8(lines[0]);
  EXPECT_EQ(Width(doc, 5), 390) << "a half at 130 a quarter and scale 1.5";
}

// Edits not yet saved when the part in view changes are saved into the list of the part left (here the base
// list); when that quiet save fails, the user is asked rather than the edits dropped, and Yes saves them.
TEST_F(StrideTest, EditsLeftInAnotherPartAreSavedOrTheUserIsAsked) {
  standin::Document& doc = Build();
  Select(doc, 1, 2);
  DialogUser window = OpenWindow(u"Stride...", kWindow);
  window.Type(kWidth, "130");
  window.Press(kAdd);
  ASSERT_EQ(window.Items(kList).size(), 1u);

  // The quiet save asks to make the store's category; the user declines, then answers Yes and agrees.
  host.TheUser().OnDialog(kStoreQuestion, [](DialogUser& d) { d.Press(IDCANCEL); });
  host.TheUser().OnDialog(kStoreQuestion, [](DialogUser& d) { d.Press(IDOK); });
  host.TheUser().Answer(IDYES);
  host.ClearAlerts();
  doc.SetCurrentPart(1);
  host.Pump(150);
  ASSERT_FALSE(host.Alerts().empty());
  EXPECT_EQ(Utf8(host.Alerts().back().text), "Do you wish to save changes?");
  EXPECT_EQ(window.Items(kList).size(), 1u) << "the base list, which the part uses too, holds the edit";
  window.Press(kClose);
  EXPECT_TRUE(host.Alerts().size() == 1) << "saved: Close doesn't ask";
}

// Edits left in another part whose save the host refuses are offered once: the user who answers Yes is told
// the save failed and not asked again, neither at once nor at the ticks after (it used to ask without end).
TEST_F(StrideTest, EditsLeftInAnotherPartWhoseSaveIsRefusedAreOfferedOnce) {
  standin::Document& doc = Build();
  Select(doc, 1, 2);
  DialogUser window = OpenWindow(u"Stride...", kWindow);
  window.Type(kWidth, "130");
  window.Press(kAdd);
  ASSERT_EQ(window.Items(kList).size(), 1u);

  // The user declines to make the store's category at the quiet save and at the save Yes asks for; asked a
  // second time, No would end the questions.
  host.TheUser().OnDialog(kStoreQuestion, [](DialogUser& d) { d.Press(IDCANCEL); });
  host.TheUser().OnDialog(kStoreQuestion, [](DialogUser& d) { d.Press(IDCANCEL); });
  host.TheUser().Answer(IDYES);
  host.TheUser().Answer(IDNO);
  host.ClearAlerts();
  doc.SetCurrentPart(1);
  host.Pump(150);
  host.Pump(500);
  std::size_t offers = 0;
  for (const std::string& text : Alerts()) offers += text == "Do you wish to save changes?";
  EXPECT_EQ(offers, 1u);
  window.Press(kClose);
}

// "Lists...": a list added with its name and given to every part; in a part the window then edits that list,
// titled by its name, and the score keeps the base list. The list types and the part map are one undo step.
TEST_F(StrideTest, TheListsDialogAddsAListAndGivesItToTheParts) {
  standin::Document& doc = Build();
  doc.SetCurrentPart(1);
  Select(doc, 1, 1);
  DialogUser window = OpenWindow(u"Stride...", kWindow);
  EXPECT_EQ(Utf8(window.Title()), "Base Stride Options");
  std::vector<std::u16string> rows;
  host.TheUser().OnDialog(kListsDialog, [&](DialogUser& d) {
    rows = d.Items(kLists);
    d.Type(kListName, "Strings");
    d.Press(kListAdd);
    d.Choose(kApplyTo, u"All Parts");
    d.Press(IDOK);
  });
  host.TheUser().OnDialog(kStoreQuestion, [](DialogUser& d) { d.Press(IDOK); });
  window.Press(kListsButton);
  EXPECT_EQ(rows, std::vector<std::u16string>{u"Base Stride Options"});
  EXPECT_EQ(Utf8(window.Title()), "Strings");
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Configure Stride Lists"});

  // The dialog again: the part's list is chosen and shows the parts that use it.
  host.TheUser().OnDialog(kListsDialog, [&](DialogUser& d) {
    rows = d.Items(kLists);
    EXPECT_EQ(d.Selected(kLists), 1);
    EXPECT_EQ(Utf8(d.Text(kListName)), "Strings");
    d.Press(IDCANCEL);
  });
  window.Press(kListsButton);
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Base Stride Options", u"Strings [All Parts]"}));

  doc.SetCurrentPart(0);
  host.Pump(150);
  EXPECT_EQ(Utf8(window.Title()), "Base Stride Options") << "the score keeps the base list";
  window.Press(kClose);
}

// A list added and renamed in one showing is added once under its new name; an added list deleted again
// leaves nothing; a stored list deleted goes with its parts' records.
TEST_F(StrideTest, TheListsDialogsJournalAddsRenamesAndDeletesOnce) {
  standin::Document& doc = Build();
  Select(doc, 1, 1);
  DialogUser window = OpenWindow(u"Stride...", kWindow);
  std::vector<std::u16string> rows;
  const auto lists = [&](std::function<void(DialogUser&)> act) {
    host.TheUser().OnDialog(kListsDialog, [&, act](DialogUser& d) {
      act(d);
      rows = d.Items(kLists);
      d.Press(IDOK);
    });
    window.Press(kListsButton);
  };
  host.TheUser().OnDialog(kStoreQuestion, [](DialogUser& d) { d.Press(IDOK); });
  lists([](DialogUser& d) {
    d.Type(kListName, "Gone");
    d.Press(kListAdd);
    d.Press(kListRemove);
    d.Type(kListName, "Winds");
    d.Press(kListAdd);
    d.Type(kListName, "Brass");
    d.Press(kListRename);
    d.Choose(kApplyTo, u"All Parts and Score");
  });
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Base Stride Options", u"Brass"}));
  EXPECT_EQ(Utf8(window.Title()), "Brass") << "the score uses it now";

  rows.clear();
  lists([](DialogUser&) {});
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Base Stride Options", u"Brass [All Parts and Score]"}))
      << "stored once, under the new name";

  lists([](DialogUser& d) { d.Press(kListRemove); });
  EXPECT_EQ(rows, std::vector<std::u16string>{u"Base Stride Options"});
  EXPECT_EQ(Utf8(window.Title()), "Base Stride Options") << "its parts are back on the base list";
  window.Press(kClose);
}

// A refused write of the shifted ledger-line values stops the run before the host spaces anything: the
// runs are not spaced with the document's values under a kept edit.
TEST_F(StrideTest, ARefusedWriteOfTheLedgerLinesStopsTheRunAndSaysSo) {
  Store(Settings(1, 14, 3));
  const auto run = [this](standin::RecordStore& before) -> standin::Document& {
    standin::Document& doc = Build();
    Select(doc, 1, 4);
    before = doc.Records();
    Choose(u"Stride");
    return doc;
  };
  ExpectEachFailureCleanOrUndone(host, "FX_SaveEData", run);

  // The first write of the run is the ledger lines': refused, nothing is spaced, the edit is cancelled and
  // the user told.
  standin::Document& doc = Build();
  Select(doc, 1, 4);
  const standin::RecordStore before = doc.Records();
  const std::size_t alerts = host.Alerts().size();
  const std::size_t cancelled = host.CancelledEdits().size();
  const std::size_t commands = SpacingCommands();
  host.RefuseNext("FX_SaveEData");
  Choose(u"Stride");
  EXPECT_EQ(SpacingCommands(), commands) << "nothing spaced";
  EXPECT_EQ(host.CancelledEdits().size(), cancelled + 1);
  EXPECT_EQ(host.Alerts().size(), alerts + 1);
  EXPECT_EQ(standin::DiffStores(before, doc.Records()), "");
}

// "Force Empty Measures to Minimum Measure Width": a measure is set to the minimum width only when every
// staff of the selection was read and found empty; a staff, a staff record or a frame holder the host
// doesn't give stops the run.
TEST_F(StrideTest, AForcedEmptyMeasureIsOneWhoseEveryStaffWasReadEmpty) {
  Store(Settings(1, 12, 0, 1));
  const auto run = [this](standin::RecordStore& before) -> standin::Document& {
    standin::Document& doc =
        standin::Score().Staves(2).Measures(3).Time(4, 4).Music(1, 1, "4 4 4 4").Music(2, 2, "1").Build(host);
    PutPreferences(doc);
    Select(doc, 1, 3, 2);
    before = doc.Records();
    Choose(u"Stride");
    return doc;
  };
  for (const char* function : {"FX_SlotToInst", "FX_LoadEData"})
    ExpectEachFailureCleanOrUndone(host, function, run);
}

// The example of Stride's page (docs/plugins/stride.md): tests/fixtures/documents/stride.json spaced with Go
// in the window.
TEST_F(StrideTest, TheReadmeExampleGivesTheWidthsItSays) {
  std::string error;
  standin::Document* doc = standin::OpenDocumentFile(host, Fixture("documents/stride.json"), &error);
  ASSERT_NE(doc, nullptr) << error;
  std::vector<uint16_t> before;
  for (uint16_t m = 1; m <= 12; ++m) before.push_back(Width(*doc, m));
  DialogUser window = OpenWindow(u"Stride...", kWindow);
  host.Pump(250);
  window.Press(kGo);
  if (window.IsOpen()) window.Press(kClose);
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Stride 1-12"}));
  std::vector<uint16_t> widths;
  for (uint16_t m = 1; m <= 12; ++m) widths.push_back(Width(*doc, m));
  // 1-4 at 120 EVPU for each stretch of time that starts a note (4, 6, 4 and 2 of them); 5 kept; 6 and 12
  // the document's 100 a quarter at 1.5; 7-9 the minimum 200; 11 without room for its grace note.
  EXPECT_EQ(std::vector<uint16_t>(widths.begin(), widths.begin() + 4),
            (std::vector<uint16_t>{480, 720, 480, 240}));
  EXPECT_EQ(widths[4], before[4]) << "the skipped measure keeps its width";
  EXPECT_EQ(std::vector<uint16_t>(widths.begin() + 6, widths.begin() + 9),
            (std::vector<uint16_t>{200, 200, 200}));
  EXPECT_EQ(widths[10], 254);
}

}  // namespace
}  // namespace kivtest
