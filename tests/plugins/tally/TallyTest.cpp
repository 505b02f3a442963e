// Tally as the user meets it: the window opens from the plug-in menu with the stored settings (older records
// brought up to date), each mode's Go over the selection, the regions chosen with "Range...", the numbers
// then read back as the host displays them, and the document as it was when a write is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "library/host/KivMeasureRecords.h"
#include "standin/host/Host.h"
#include "standin/host/Expressions.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace tally_test {

using standin::DialogUser;
using standin::RecordKey;

constexpr uint16_t kWindow = 20100;
constexpr uint16_t kRangeDialog = 20102;
constexpr uint16_t kAlert = 20001;
// The host calls numbering repeated measures may make, in floors of its run
// (NumberingRepeatedMeasuresStaysNearItsFloor).
constexpr int64_t kRepeatsCallsBound = 4;
enum Control : int32_t {
  kMode = 1001,
  kRange = 1002,
  kRegionText = 1003,
  kMeasureText = 1004,
  kStatus = 1005,
  kStatusEdit = 1006,
  kFirstNumber = 1010,
  kTopStaff = 1012,
  kBottomStaff = 1013,
  kJustify = 1018,
  kShowEvery = 1020,
  kHideFirst = 1024,
  kBeginning = 1023,
  kPrefix = 1026,
  kSuffix = 1028,
  kShowLast = 1029,
  kShowLastCount = 1030,
  kPreserveFonts = 1032,
  kPreservePositions = 1033,
  kPreserveEnclosures = 1034,
  kOption = 1036,
  kCloseOnGo = 1037,
  kRangeAll = 1041,
  kRangeRecent = 1042,
  kRangeFrom = 1043,
  kRangeFromId = 1044,
  kRangeToId = 1046,
  kRangeFromPopup = 1047,
  kRangeToPopup = 1048,
  kRangeFromMeasureOn = 1049,
  kRangeFromMeasure = 1050,
  kRangeToMeasureOn = 1051,
  kRangeToMeasure = 1052,
};
constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Tally";
constexpr char kAlerts[] = "Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert";

std::u16string Text16(const standin::Bytes& record, std::size_t offset) {
  std::u16string text;
  for (std::size_t i = offset; i + 1 < record.size() && (record[i] | record[i + 1]); i += 2)
    text += static_cast<char16_t>(record[i] | record[i + 1] << 8);
  return text;
}

class TallyTest : public PluginTest {
 protected:
  TallyTest() : PluginTest("tally") {}
  DialogUser OpenWindow() { return PluginTest::OpenWindow(u"Tally...", kWindow); }
  // Delete Range chosen, with the regions numbered from..to typed in the range dialog.
  void ChooseRegionsToDelete(DialogUser& window, const char* from, const char* to) {
    window.Choose(kMode, u"Delete Range");
    host.TheUser().OnDialog(kRangeDialog, [from, to](DialogUser& d) {
      d.Type(kRangeFromId, from);
      d.Type(kRangeToId, to);
      d.Press(IDOK);
    });
    window.Press(kRange);
  }
  static standin::Bytes Stored() { return StoredValue(kSection, "VLCF20100"); }
  static std::optional<EDTMeasNumberRegion25_4> Region(const standin::Document& doc, int16_t n) {
    return standin::ReadRecord<EDTMeasNumberRegion25_4>(doc.Records(), standin::tags::kNumberRegion,
                                                        RecordKey{n, -1, 0});
  }
  static std::size_t RegionCount(const standin::Document& doc) {
    return doc.Records().Keys(standin::tags::kNumberRegion).size();
  }
  // The numbers of measures first..last as the host displays them, joined by blanks.
  static std::string Numbers(const standin::Document& doc, uint16_t first, uint16_t last) {
    std::string text;
    for (uint16_t m = first; m <= last; ++m) text += (m == first ? "" : " ") + Utf8(standin::MeasureNumberText(doc, m));
    return text;
  }
  // The expressions shown on measures first..last as "measure/staff:text", in inci order, joined by blanks;
  // with a category, only its own.
  static std::string Expressions(const standin::Document& doc, int16_t first, int16_t last,
                                 int16_t category = -1) {
    std::string text;
    for (int16_t m = first; m <= last; ++m)
      for (const auto& [key, bytes] : doc.Records().Under(standin::Tag("YDOS"), m)) {
        const auto assignment = standin::FromBytes<EDTScoreExpression2009>(*bytes);
        if (assignment.flags & kAssignHidden) continue;
        const RecordKey number{static_cast<int32_t>(assignment.definition), -1, 0};
        const auto definition =
            standin::ReadRecord<EDTTextExpression2012>(doc.Records(), standin::tags::kTextExpression, number);
        if (!definition) continue;
        if (category >= 0 && (definition->category & kExpressionCategoryNumber) != category) continue;
        text += (text.empty() ? "" : " ") + std::to_string(m) + "/" + std::to_string(assignment.staff) +
                ":" + Utf8(standin::ShownText(doc, definition->textBlock));
      }
    return text;
  }
};

TEST_F(TallyTest, AFreshInstallationOpensInCreateOrExtendWithTheDefaultsAndKeepsWhatTheUserSet) {
  standin::Document& doc = standin::Score().Measures(8).Build(host);
  Select(doc, "1:3.0-1:5.end");
  DialogUser window = OpenWindow();
  EXPECT_EQ(Shown(window, kMode), u"Create or Extend");
  EXPECT_EQ(window.Items(kMode).size(), 8u);
  EXPECT_EQ(Shown(window, kJustify), u"Measure Center");
  EXPECT_EQ(window.Text(kFirstNumber), u"1");
  EXPECT_TRUE(window.IsTicked(kTopStaff));
  EXPECT_FALSE(window.IsTicked(kBottomStaff));
  EXPECT_TRUE(window.IsTicked(kPreserveFonts));
  EXPECT_EQ(window.Text(kStatus), u"Creating New Region");
  EXPECT_FALSE(window.IsVisible(kStatusEdit));
  EXPECT_FALSE(window.IsVisible(kRange)) << "only the range modes choose regions";
  EXPECT_EQ(window.Text(kOption), u"Extend adjacent regions regardless of attributes.");
  EXPECT_TRUE(window.IsEnabled(kOption));

  window.Choose(kJustify, u"System Left");
  EXPECT_FALSE(window.IsEnabled(kShowEvery)) << "numbers at system starts only";
  EXPECT_FALSE(window.IsEnabled(kBeginning));
  window.Type(kFirstNumber, "5");
  window.Type(kPrefix, u"m");
  window.Type(kShowLastCount, "2");
  EXPECT_TRUE(window.IsTicked(kShowLast)) << "typing a count ticks its box";
  window.Choose(kMode, u"Number Repeated Measures");
  EXPECT_EQ(window.Text(kStatus), u"Number When More Than");
  EXPECT_EQ(window.Text(kStatusEdit), u"2");
  EXPECT_EQ(window.Text(kOption), u"Treat each staff separately.");
  EXPECT_EQ(window.Text(kFirstNumber), u"5") << "the attributes typed stay";
  window.Type(kStatusEdit, "3");
  window.Press(IDCANCEL);

  const standin::Bytes stored = Stored();
  ASSERT_EQ(stored.size(), 324u);
  EXPECT_EQ(Field(stored, 2), 16) << "font size";
  EXPECT_EQ(Field(stored, 6), 5) << "first number";
  EXPECT_EQ(Field(stored, 14), 36) << "y";
  EXPECT_EQ(Field(stored, 20), 1) << "system left";
  EXPECT_EQ(Field(stored, 22), 1) << "reserved";
  EXPECT_EQ(Field(stored, 34), 2) << "always show last";
  EXPECT_EQ(Field(stored, 104), 4) << "mode";
  EXPECT_EQ(Field(stored, 118), 3) << "number when more than";
  EXPECT_EQ(Text16(stored, 132), u"m");
  EXPECT_TRUE(KeptEdits().empty());
}

TEST_F(TallyTest, OlderRecordsAreBroughtUpToDate) {
  struct Case {
    std::size_t size;
    int16_t mode;
    int16_t numberWhenMoreThan;
    const char* prefix;  // the 8-bit prefix at 36 of the older record
    int16_t expectedMode;
    int16_t expectedNumberWhen;
    std::u16string expectedPrefix;
    int16_t expectedShowLast;
  };
  const Case cases[] = {
      // Up to 42 bytes: no texts, no mode; the mode from the menu item, the counts' threshold 2.
      {42, 6, 7, "m", 1, 2, u"", 0},
      // Up to 104 bytes: no mode stored yet.
      {104, 6, 7, "m", 1, 2, u"m", 9},
      // Up to 126 bytes: the 8-bit texts become the UTF-16 ones; mode and threshold are kept.
      {120, 6, 7, "bar ", 6, 7, u"bar ", 9},
      // An 8-bit prefix that fills its field is read only within it.
      {126, 2, 7, "abcdefghijklmnopqrstuvwxyz", 2, 7, u"abcdefghijklmnopqrstuvwx", 9},
  };
  standin::Score().Measures(4).Build(host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    standin::Bytes older(c.size, 0);
    auto put = [&](std::size_t offset, int16_t value) {
      if (offset + 1 < older.size()) {
        older[offset] = static_cast<uint8_t>(value & 0xFF);
        older[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
      }
    };
    put(2, 12);
    put(6, 3);
    put(20, 4);
    put(34, 9);
    std::memcpy(older.data() + 36, c.prefix, std::min<std::size_t>(std::strlen(c.prefix), 24));
    if (c.size > 60) std::memcpy(older.data() + 60, ".", 1);
    put(104, c.mode);
    put(118, c.numberWhenMoreThan);
    standin::win::RegistrySetValue(kSection, "VLCF20100", older);
    DialogUser window = OpenWindow();
    window.Press(IDCANCEL);
    const standin::Bytes stored = Stored();
    ASSERT_EQ(stored.size(), 324u);
    EXPECT_EQ(Field(stored, 2), 12) << "font size kept";
    EXPECT_EQ(Field(stored, 6), 3) << "first number kept";
    EXPECT_EQ(Field(stored, 20), 4) << "justification kept";
    EXPECT_EQ(Field(stored, 34), c.expectedShowLast);
    EXPECT_EQ(Field(stored, 104), c.expectedMode);
    EXPECT_EQ(Field(stored, 118), c.expectedNumberWhen);
    EXPECT_EQ(Text16(stored, 132), c.expectedPrefix);
    EXPECT_EQ(Text16(stored, 228), c.size > 42 ? u"." : u"");
    EXPECT_EQ(Field(stored, 126), 1) << "preserve fonts";
    EXPECT_EQ(Field(stored, 130), 1) << "preserve enclosures";
  }
}

TEST_F(TallyTest, CreateMakesARegionOverTheSelectionAndTheWholeDocumentRunsToTheEnd) {
  standin::Document& doc = standin::Score().Measures(8).Build(host);
  Select(doc, "1:3.0-1:5.end");
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Create");
  window.Type(kFirstNumber, "10");
  window.Type(kPrefix, u"m");
  window.Press(IDOK);
  ASSERT_EQ(RegionCount(doc), 1u);
  const auto region = Region(doc, 1);
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(region->firstMeasure, 3);
  EXPECT_EQ(region->endMeasure, 6);
  EXPECT_EQ(region->flags & 0x82, 0x82);
  EXPECT_EQ(region->score.flagsA & 0x0C, 2 << 2) << "measure center";
  EXPECT_EQ(Numbers(doc, 2, 6), "2 m10 m11 m12 6");
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Tally/Create 3-5"});

  // The whole document: the region of measures 3 to 5 gives them up to the new one.
  doc.Select(std::nullopt);
  host.TheUser().OnDialog(kAlert, [](DialogUser& alert) { alert.Press(IDOK); });
  window.Press(IDOK);
  ASSERT_EQ(RegionCount(doc), 1u);
  ASSERT_TRUE(Region(doc, 2).has_value());
  EXPECT_EQ(Region(doc, 2)->firstMeasure, 1);
  EXPECT_EQ(Region(doc, 2)->endMeasure, 32758) << "to the end of the piece";
  EXPECT_EQ(Numbers(doc, 2, 6), "m11 m12 m13 m14 m15");
}

// A new region takes its measures from the regions that numbered them: the region it lies in is split, and
// what stays of it after the new one numbers its measures as before, with the numbers placed separately
// there; a region that lies within the next new one goes, one it reaches into is cut back.
TEST_F(TallyTest, ANewRegionTakesItsMeasuresFromTheRegionsThatNumberedThem) {
  standin::Document& doc = standin::Score().Measures(12).Build(host);
  const uint16_t id = standin::PutNumberRegion(doc, 1, 1, 32758, 0);
  standin::PutSeparateNumber(doc, 1, 3, id);
  standin::PutSeparateNumber(doc, 1, 10, id);
  Select(doc, "1:5.0-1:7.end");
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Create");
  window.Type(kFirstNumber, "1");
  window.Type(kPrefix, u"c");
  window.Press(IDOK);
  EXPECT_EQ(Numbers(doc, 1, 12), "1 2 3 4 c1 c2 c3 8 9 10 11 12");
  ASSERT_EQ(RegionCount(doc), 3u);
  EXPECT_EQ(Region(doc, 1)->endMeasure, 5);
  const auto after = Region(doc, 3);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->firstMeasure, 8);
  EXPECT_EQ(after->endMeasure, 32758);
  const auto separate = [&](uint16_t measure) {
    return standin::ReadRecord<EDTMeasNumberSeparate25_4>(doc.Records(), standin::tags::kSeparateNumber,
                                                          RecordKey{1, static_cast<int16_t>(measure), 0})
        ->regionId;
  };
  EXPECT_EQ(separate(3), id);
  EXPECT_EQ(separate(10), after->regionId);

  Select(doc, "1:3.0-1:9.end");
  window.Type(kPrefix, u"d");
  window.Press(IDOK);
  EXPECT_EQ(Numbers(doc, 1, 12), "1 2 d1 d2 d3 d4 d5 d6 d7 10 11 12");
  EXPECT_FALSE(Region(doc, 2).has_value()) << "measures 5 to 7 lay within";
  EXPECT_EQ(Region(doc, 1)->endMeasure, 3);
  EXPECT_EQ(Region(doc, 3)->firstMeasure, 10);
  EXPECT_EQ(RegionCount(doc), 3u);
}

// The numbers placed separately on the measures a new region takes go with what their region gave up; those
// on the measures after it become the split-off region's, in the score and in a part that placed its own.
TEST_F(TallyTest, SeparatelyPlacedNumbersFollowTheRegionThatNumbersTheirMeasureInEveryView) {
  constexpr uint32_t kSeparate = standin::tags::kSeparateNumber;
  standin::Document& doc = standin::Score().Measures(12).Part(1, u"Flute").Build(host);
  const uint16_t id = standin::PutNumberRegion(doc, 1, 1, 32758, 0);
  for (const uint16_t measure : {3, 6, 10}) standin::PutSeparateNumber(doc, 1, measure, id);
  // The flute places its own numbers of measures 6 and 10.
  for (const int16_t measure : {6, 10}) {
    const RecordKey key{1, measure, 0};
    auto own = *standin::ReadRecord<EDTMeasNumberSeparate25_4>(doc.Records(), kSeparate, key);
    own.x = 24;
    doc.Records().Put(kSeparate, key, standin::ToBytes(own), 1);
  }
  const auto number = [&](int16_t measure, int16_t part) {
    const RecordKey key{1, measure, 0};
    return standin::ReadRecord<EDTMeasNumberSeparate25_4>(doc.Records(), kSeparate, key, part);
  };
  Select(doc, "1:5.0-1:7.end");
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Create");
  window.Press(IDOK);
  ASSERT_TRUE(Region(doc, 3).has_value());
  const uint16_t after = Region(doc, 3)->regionId;
  for (const int16_t part : {0, 1}) {
    EXPECT_EQ(number(3, part)->regionId, id) << "part " << part;
    EXPECT_FALSE(number(6, part).has_value()) << "part " << part;
    EXPECT_EQ(number(10, part)->regionId, after) << "part " << part;
  }
  EXPECT_EQ(number(10, 1)->x, 24) << "the flute's own placement stays";

  // Region 1, cut back to measures 1 and 2, leaves measure 3.
  Select(doc, "1:3.0-1:4.end");
  window.Press(IDOK);
  EXPECT_EQ(Region(doc, 1)->endMeasure, 3);
  EXPECT_FALSE(number(3, 0).has_value());
}

// A region that goes in a linked part takes its separately placed numbers on every staff of the score, the
// staves the part lacks too; a measure keeps its flag while a number of another region stays on it.
TEST_F(TallyTest, ARegionGoneInAPartTakesItsNumbersOnEveryStaffAndLeavesTheFlagOfThoseThatStay) {
  constexpr uint32_t kSeparate = standin::tags::kSeparateNumber;
  standin::Document& doc = standin::Score().Staves(2).Measures(8).Part(1, u"Flute", {1}).Build(host);
  const uint16_t first = standin::PutNumberRegion(doc, 1, 3, 5, 0);
  const uint16_t second = standin::PutNumberRegion(doc, 2, 5, 9, 0);
  standin::PutSeparateNumber(doc, 1, 3, first);
  standin::PutSeparateNumber(doc, 2, 3, second);
  standin::PutSeparateNumber(doc, 2, 4, first);
  // The separately placed numbers as "staff/measure:region id", and the measures whose flag says they have
  // some.
  const auto numbers = [&] {
    std::string text;
    for (const RecordKey& key : doc.Records().Keys(kSeparate))
      text += std::to_string(key.cmper1) + "/" + std::to_string(key.cmper2) + ":" +
              std::to_string(
                  standin::ReadRecord<EDTMeasNumberSeparate25_4>(doc.Records(), kSeparate, key)->regionId) +
              " ";
    for (int16_t m = 1; m <= 8; ++m)
      if (standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), standin::tags::kMeasure, RecordKey{m, -1, 0})
              ->flags12 &
          kMeasureSeparateNumbers)
        text += "m" + std::to_string(m) + " ";
    return text;
  };
  doc.SetPartInView(1);
  doc.SetCurrentPart(1);
  DialogUser window = OpenWindow();
  ChooseRegionsToDelete(window, "1", "1");
  window.Press(IDOK);
  EXPECT_EQ(RegionCount(doc), 1u);
  EXPECT_EQ(numbers(), "2/3:" + std::to_string(second) + " m3 ");
  EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});

  // A new region over the whole part, numbered from -1, takes the place of the second with its number.
  window.Choose(kMode, u"Create or Extend");
  window.Type(kFirstNumber, "-1");
  doc.Select(std::nullopt);
  host.TheUser().OnDialog(kAlert, [](DialogUser& alert) { alert.Press(IDOK); });
  window.Press(IDOK);
  EXPECT_EQ(RegionCount(doc), 1u);
  EXPECT_EQ(numbers(), "");
  EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
}

TEST_F(TallyTest, CreateOrExtendModifiesTheSameRangeExtendsALikeNeighbourAndElseCreates) {
  standin::Document& doc = standin::Score().Measures(12).Build(host);
  Select(doc, "1:1.0-1:4.end");
  DialogUser window = OpenWindow();
  window.Press(IDOK);
  ASSERT_EQ(RegionCount(doc), 1u);

  // A region that ends right before the selection with the window's attributes: it grows.
  Select(doc, "1:5.0-1:6.end");
  Tick();
  window.Choose(kMode, u"Create");
  window.Choose(kMode, u"Create or Extend");
  EXPECT_EQ(Utf8(window.Text(kStatus)).rfind("Extending Region 1, Measure 1 - 4", 0), 0u) << Utf8(window.Text(kStatus));
  window.Press(IDOK);
  ASSERT_EQ(RegionCount(doc), 1u);
  EXPECT_EQ(Region(doc, 1)->endMeasure, 7);
  EXPECT_EQ(Numbers(doc, 5, 7), "5 6 7");

  // The same range again: the region is modified.
  window.Type(kFirstNumber, "20");
  Select(doc, "1:1.0-1:6.end");
  window.Press(IDOK);
  ASSERT_EQ(RegionCount(doc), 1u);
  EXPECT_EQ(Numbers(doc, 1, 2), "20 21");

  // A neighbour with other attributes is extended only when asked to be.
  standin::PutNumberRegion(doc, 2, 9, 11, 0, standin::NumberStyle::Letters());
  Select(doc, "1:11.0-1:11.end");
  window.Press(IDOK);
  ASSERT_EQ(RegionCount(doc), 3u) << "a new region";
  EXPECT_EQ(Region(doc, 3)->firstMeasure, 11);
  EXPECT_EQ(Region(doc, 2)->endMeasure, 11);
  window.Tick(kOption);
  Select(doc, "1:12.0-1:12.end");
  standin::PutNumberRegion(doc, 4, 13, 14, 0, standin::NumberStyle::Letters());
  window.Press(IDOK);
  EXPECT_EQ(RegionCount(doc), 4u);
  EXPECT_EQ(Region(doc, 3)->endMeasure, 13) << "the region before is found first";
}

// A region that Create or Extend extended back over the selection, or on over it, numbers the selection from
// one of its edges: a second Go with the same choices modifies that region and leaves the regions as the
// first left them, rather than split the selection off it again as a new region. So too with "Extend
// adjacent regions regardless of attributes." for a region whose style the preserve boxes kept.
TEST_F(TallyTest, CreateOrExtendRunAgainLeavesTheRegionItExtended) {
  standin::Document& doc = standin::Score().Measures(40).Build(host);
  // Two regions of the window's attributes, and two lettered ones.
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Create");
  for (const char* selection : {"1:5.0-1:8.end", "1:13.0-1:16.end"}) {
    Select(doc, selection);
    Tick();
    window.Press(IDOK);
  }
  standin::PutNumberRegion(doc, 3, 25, 29, 0, standin::NumberStyle::Letters());
  standin::PutNumberRegion(doc, 4, 33, 37, 0, standin::NumberStyle::Letters());
  ASSERT_EQ(RegionCount(doc), 4u);
  window.Choose(kMode, u"Create or Extend");
  struct Case {
    const char* what;
    const char* selection;
    bool regardless;
    int16_t region;
    int16_t first;
    int16_t end;
  };
  for (const Case& c : {Case{"back over the selection", "1:2.0-1:4.end", false, 1, 2, 9},
                        Case{"on over the selection", "1:17.0-1:18.end", false, 2, 13, 19},
                        Case{"back, regardless of attributes", "1:22.0-1:24.end", true, 3, 22, 29},
                        Case{"on, regardless of attributes", "1:37.0-1:38.end", true, 4, 33, 39}}) {
    SCOPED_TRACE(c.what);
    if (window.IsTicked(kOption) != c.regardless) window.Tick(kOption);
    Select(doc, c.selection);
    Tick();
    window.Press(IDOK);
    ASSERT_EQ(RegionCount(doc), 4u);
    EXPECT_EQ(Region(doc, c.region)->firstMeasure, c.first);
    EXPECT_EQ(Region(doc, c.region)->endMeasure, c.end);
    const standin::RecordStore once = doc.Records();
    const std::string numbers = Numbers(doc, 1, 40);
    Tick();
    window.Press(IDOK);
    EXPECT_EQ(RegionCount(doc), 4u) << "no region split off";
    EXPECT_TRUE(doc.Records() == once) << "the regions as the first Go left them";
    EXPECT_EQ(Numbers(doc, 1, 40), numbers);
  }
}

TEST_F(TallyTest, CopyPreviousGoesOnFromTheRegionThatEndsLastBeforeTheSelection) {
  standin::Document& doc = standin::Score().Measures(20).Build(host);
  standin::PutNumberRegion(doc, 1, 1, 9, 0, standin::NumberStyle::Plain(), u"a");
  standin::PutNumberRegion(doc, 2, 10, 13, 99, standin::NumberStyle::Plain(), u"b");
  Select(doc, "1:15.0-1:16.end");
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Copy Previous");
  EXPECT_EQ(Utf8(window.Text(kStatus)).rfind("Previous Is Region 2", 0), 0u) << Utf8(window.Text(kStatus));
  EXPECT_EQ(window.Text(kFirstNumber), u"103") << "the number after the region's last";
  EXPECT_EQ(window.Text(kPrefix), u"b");
  window.Press(IDOK);
  ASSERT_EQ(RegionCount(doc), 3u);
  EXPECT_EQ(Numbers(doc, 15, 16), "b103 b104");

  Select(doc, "1:1.0-1:2.end");
  window.Choose(kMode, u"Create");
  window.Choose(kMode, u"Copy Previous");
  EXPECT_EQ(window.Text(kStatus), u"No Previous Region To Copy");
  window.Press(IDOK);
  EXPECT_EQ(RegionCount(doc), 3u);
}

TEST_F(TallyTest, AlwaysShowLastForcesTheNumberOntoEachSelectedStaffOfTheLastMeasures) {
  standin::Document& doc = standin::Score().Staves(2).Measures(6).Build(host);
  Select(doc, "1:2.0-2:5.end");
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Create");
  window.Type(kShowLastCount, "2");
  window.Press(IDOK);
  ASSERT_EQ(RegionCount(doc), 1u);
  const uint16_t id = Region(doc, 1)->regionId;
  std::vector<std::string> numbers;
  for (const RecordKey& key : doc.Records().Keys(standin::tags::kSeparateNumber)) {
    const auto number =
        standin::ReadRecord<EDTMeasNumberSeparate25_4>(doc.Records(), standin::tags::kSeparateNumber, key);
    EXPECT_EQ(number->regionId, id);
    numbers.push_back(std::to_string(key.cmper1) + ":" + std::to_string(key.cmper2));
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"1:4", "1:5", "2:4", "2:5"}));
}

// The numbers Always Show Last placed are found by a Go run again, in a linked part as in the score: none is
// placed twice, none becomes a part's own copy of the score's, and the regions stay as they are.
TEST_F(TallyTest, AGoRunAgainInAPartOrTheScorePlacesNoNumberTwice) {
  constexpr uint32_t kSeparate = standin::tags::kSeparateNumber;
  standin::Document& doc = standin::Score().Staves(2).Measures(6).Part(1, u"Flute", {1}).Build(host);
  doc.SetPartInView(1);
  doc.SetCurrentPart(1);
  Select(doc, "1:1.0-1:2.end");
  DialogUser window = OpenWindow();
  window.Type(kShowLastCount, "12");
  window.Press(IDOK);
  ASSERT_EQ(RegionCount(doc), 1u);
  const std::vector<RecordKey> placed = doc.Records().Keys(kSeparate);
  ASSERT_EQ(placed, (std::vector<RecordKey>{{1, 1, 0}, {1, 2, 0}}));
  const standin::RecordStore once = doc.Records();
  for (const int16_t view : {1, 1, 0}) {
    SCOPED_TRACE(view);
    doc.SetPartInView(view);
    doc.SetCurrentPart(view);
    Select(doc, "1:1.0-1:2.end");
    Tick();
    window.Press(IDOK);
    EXPECT_EQ(doc.Records().Keys(kSeparate), placed);
    EXPECT_TRUE(doc.Records().Parts().empty()) << "no part's own copy";
    EXPECT_TRUE(doc.Records() == once);
  }
}

TEST_F(TallyTest, TheRangeModesWorkOnTheRegionsChosenInTheRangeDialog) {
  standin::Document& doc = standin::Score().Measures(40).Build(host);
  // Each shows the measures' own numbers.
  standin::PutNumberRegion(doc, 1, 3, 11, 2);
  standin::PutNumberRegion(doc, 2, 16, 20, 15);
  standin::PutNumberRegion(doc, 3, 11, 16, 10);
  standin::PutNumberRegion(doc, 4, 20, 32758, 19);
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Delete Range");
  EXPECT_TRUE(window.IsVisible(kRange));
  EXPECT_EQ(window.Text(kRegionText), u"All");

  // Delete: only the regions that lie within measures 12 to 20.
  host.TheUser().OnDialog(kRangeDialog, [](DialogUser& d) {
    EXPECT_TRUE(d.IsTicked(kRangeAll));
    d.Type(kRangeFromMeasure, "12");
    EXPECT_TRUE(d.IsTicked(kRangeFromMeasureOn)) << "typing a measure ticks its box";
    d.Type(kRangeToMeasure, "20");
    d.Press(IDOK);
  });
  window.Press(kRange);
  EXPECT_EQ(window.Text(kMeasureText), u"meas 12 - 20");
  window.Press(IDOK);
  EXPECT_EQ(RegionCount(doc), 3u);
  EXPECT_FALSE(Region(doc, 2).has_value()) << "16 to 19 lies within";
  EXPECT_TRUE(Region(doc, 3).has_value()) << "11 to 15 does not";

  // Shift: region 1 by -4 (not before measure 1); the region to the end moves its start only.
  host.TheUser().OnDialog(kRangeDialog, [](DialogUser& d) {
    d.Untick(kRangeFromMeasureOn);
    d.Untick(kRangeToMeasureOn);
    d.Choose(kRangeToPopup, d.Items(kRangeToPopup)[0]);
    EXPECT_EQ(d.Text(kRangeToId), u"1");
    EXPECT_TRUE(d.IsTicked(kRangeFrom)) << "choosing a region chooses From";
    d.Press(IDOK);
  });
  window.Choose(kMode, u"Shift Range");
  window.Press(kRange);
  EXPECT_EQ(window.Text(kRegionText), u"id 1 thru 1");
  window.Type(kStatusEdit, "-4");
  window.Press(IDOK);
  EXPECT_EQ(Region(doc, 1)->firstMeasure, 1);
  EXPECT_EQ(Region(doc, 1)->endMeasure, 7);
  EXPECT_EQ(KeptEdits().back(), "Tally/Shift Range 1-1");

  // Copy Score Panel to Parts on the most recent region.
  auto last = *Region(doc, 4);
  last.score.font1 = 7;
  last.score.insideSystem[1] = 50;
  standin::WriteRecord(doc.Records(), standin::tags::kNumberRegion, RecordKey{4, -1, 0}, last);
  host.TheUser().OnDialog(kRangeDialog, [](DialogUser& d) {
    d.Press(kRangeRecent);
    d.Press(IDOK);
  });
  window.Choose(kMode, u"Copy Score Panel to Parts");
  window.Press(kRange);
  window.Press(IDOK);
  const auto copied = Region(doc, 4);
  EXPECT_EQ(std::memcmp(&copied->parts, &copied->score, sizeof copied->score), 0);
  EXPECT_EQ(Region(doc, 4)->firstMeasure, 20) << "Shift left the region to the end alone";
}

// Delete Range leaves a gap in the regions' numbers: every mode still finds the regions after it. Modify
// Range over all regions changes regions 1 and 3 (twice: the same), Copy Previous goes on from region 3, and
// a second Delete of the same range finds nothing to delete.
TEST_F(TallyTest, AfterADeleteRangeTheRegionsPastTheGapAreStillFound) {
  standin::Document& doc = standin::Score().Measures(20).Build(host);
  standin::PutNumberRegion(doc, 1, 1, 5, 0);
  standin::PutNumberRegion(doc, 2, 5, 9, 4);
  standin::PutNumberRegion(doc, 3, 9, 13, 8);
  DialogUser window = OpenWindow();
  ChooseRegionsToDelete(window, "2", "2");
  for (int run = 0; run < 2; ++run) {
    window.Press(IDOK);
    EXPECT_EQ(RegionCount(doc), 2u) << "run " << run;
    EXPECT_FALSE(Region(doc, 2).has_value()) << "run " << run;
  }

  window.Choose(kMode, u"Modify Range");
  host.TheUser().OnDialog(kRangeDialog, [](DialogUser& d) {
    d.Press(kRangeAll);
    d.Press(IDOK);
  });
  window.Press(kRange);
  window.Type(kPrefix, u"#");
  for (int run = 0; run < 2; ++run) {
    window.Press(IDOK);
    EXPECT_EQ(Numbers(doc, 3, 4) + " " + Numbers(doc, 11, 12), "#3 #4 #11 #12") << "run " << run;
  }
  EXPECT_TRUE(Alerts().empty()) << Alerts().front();
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Tally/Delete Range 2-2", "Tally/Delete Range 2-2",
                                                   "Tally/Modify Range", "Tally/Modify Range"}));

  Select(doc, "1:13.0-1:14.end");
  window.Choose(kMode, u"Copy Previous");
  EXPECT_EQ(Utf8(window.Text(kStatus)).rfind("Previous Is Region 3", 0), 0u) << Utf8(window.Text(kStatus));
  EXPECT_EQ(window.Text(kFirstNumber), u"13");
  window.Press(IDOK);
  EXPECT_EQ(Numbers(doc, 13, 14), "#13 #14");

  // Region 1 deleted too: Modify Range shows the attributes of the first region there is, region 3.
  auto third = *Region(doc, 3);
  third.prefix[0] = u'c';
  standin::WriteRecord(doc.Records(), standin::tags::kNumberRegion, RecordKey{3, -1, 0}, third);
  ChooseRegionsToDelete(window, "1", "1");
  window.Press(IDOK);
  EXPECT_EQ(RegionCount(doc), 2u);
  host.TheUser().OnDialog(kRangeDialog, [](DialogUser& d) {
    d.Press(kRangeAll);
    d.Press(IDOK);
  });
  window.Choose(kMode, u"Modify Range");
  window.Press(kRange);
  EXPECT_EQ(window.Text(kPrefix), u"c");
}

TEST_F(TallyTest, ModifyRangeWithAnEmptyFirstNumberKeepsEachRegionsNumbers) {
  standin::Document& doc = standin::Score().Measures(12).Build(host);
  standin::PutNumberRegion(doc, 1, 1, 5, 10);
  standin::PutNumberRegion(doc, 2, 5, 9, 40);
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Modify Range");
  EXPECT_EQ(window.Text(kFirstNumber), u"") << "each region keeps its own number unless one is typed";
  window.Type(kPrefix, u"#");
  window.Press(IDOK);
  EXPECT_EQ(Numbers(doc, 1, 1), "#11");
  EXPECT_EQ(Numbers(doc, 5, 5), "#41");
  window.Type(kFirstNumber, "1");
  window.Press(IDOK);
  EXPECT_EQ(Numbers(doc, 5, 5), "#1");
  window.Press(IDCANCEL);
  // Opened in Modify Range with a number stored as given: the box shows empty all the same, and a Go with
  // nothing typed keeps each region's number.
  standin::Bytes record = Stored();
  ASSERT_EQ(record.size(), 324u);
  EXPECT_EQ(record[104], 6);
  record[106] = 1;
  record[6] = 30;
  record[7] = 0;
  standin::win::RegistrySetValue(kSection, "VLCF20100", record);
  DialogUser reopened = OpenWindow();
  EXPECT_EQ(reopened.Text(kFirstNumber), u"");
  reopened.Press(IDOK);
  EXPECT_EQ(Numbers(doc, 5, 5), "#1");
  EXPECT_EQ(Numbers(doc, 1, 1), "#1");
}

TEST_F(TallyTest, TheUndoTextNamesTheModeAndTheRegionsTypedInTheRangeDialog) {
  standin::Document& doc = standin::Score().Measures(12).Build(host);
  for (int16_t n = 1; n <= 6; ++n) standin::PutNumberRegion(doc, n, n, static_cast<int16_t>(n + 1));
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Modify Range");
  host.TheUser().OnDialog(kRangeDialog, [](DialogUser& d) {
    EXPECT_EQ(d.Text(kRangeFromId), u"1") << "no ids stored: the first region";
    EXPECT_EQ(d.Text(kRangeToId), u"6") << "and the last";
    d.Type(kRangeFromId, "3");
    EXPECT_TRUE(d.IsTicked(kRangeFrom)) << "typing an id chooses From";
    d.Type(kRangeToId, "5");
    d.Press(IDOK);
  });
  window.Press(kRange);
  EXPECT_EQ(window.Text(kRegionText), u"id 3 thru 5");
  window.Type(kSuffix, u".");
  window.Press(IDOK);
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Tally/Modify Range 3-5"});
  EXPECT_EQ(Numbers(doc, 2, 6), "1 1. 1. 1. 1") << "regions 3 to 5 only";
}

TEST_F(TallyTest, WithoutRegionsOrSelectionGoChangesNothing) {
  standin::Document& doc = standin::Score().Measures(4).Build(host);
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Delete Range");
  EXPECT_EQ(window.Text(kStatus), u"No Measure Number Regions");
  window.Press(IDOK);
  EXPECT_EQ(RegionCount(doc), 0u);

  // No selection, and the question answered No for good: nothing happens, without asking.
  const standin::Bytes no = {1, 0, 7, 0};
  standin::win::RegistrySetValue(kAlerts, "CKAT20103", no);
  window.Choose(kMode, u"Create");
  EXPECT_EQ(window.Text(kStatus), u"No Selection");
  window.Press(IDOK);
  EXPECT_EQ(RegionCount(doc), 0u);
  EXPECT_TRUE(Alerts().empty());
}

// Shift Range never moves a region onto another: a shift that would is refused whole, naming the two, and
// changes nothing. Regions that move on together, each into another's old measures, share none; a shift
// past the last measure a region can have leaves the region as it is.
TEST_F(TallyTest, AShiftThatWouldMakeRegionsShareMeasuresIsRefusedAndChangesNothing) {
  standin::Document& doc = standin::Score().Measures(20).Build(host);
  standin::PutNumberRegion(doc, 1, 5, 9, 4);
  standin::PutNumberRegion(doc, 2, 1, 5, 0);
  standin::PutNumberRegion(doc, 3, 12, 16, 11);
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Shift Range");
  const auto shift = [&](const char* from, const char* to, const char* by) {
    host.TheUser().OnDialog(kRangeDialog, [&](DialogUser& d) {
      d.Press(kRangeFrom);
      d.Type(kRangeFromId, from);
      d.Type(kRangeToId, to);
      d.Press(IDOK);
    });
    window.Press(kRange);
    window.Type(kStatusEdit, by);
    window.Press(IDOK);
  };
  const std::string before = standin::DocumentText(doc);
  const struct {
    const char* from;
    const char* to;
    const char* by;
    const char* refusal;
  } refused[] = {
      {"3", "3", "-4", "After the shift, region 3 would share measures with region 1: nothing was shifted."},
      {"1", "1", "-6", "After the shift, region 1 would share measures with region 2: nothing was shifted."},
      {"2", "3", "4", "After the shift, region 2 would share measures with region 1: nothing was shifted."},
  };
  for (const auto& row : refused) {
    shift(row.from, row.to, row.by);
    ASSERT_FALSE(Alerts().empty()) << row.from << " by " << row.by;
    EXPECT_EQ(Alerts().back(), row.refusal);
    EXPECT_EQ(standin::DocumentText(doc), before) << row.from << " by " << row.by;
  }
  EXPECT_TRUE(KeptEdits().empty());
  EXPECT_EQ(Alerts().size(), 3u);

  shift("1", "3", "32767");
  EXPECT_EQ(standin::DocumentText(doc), before) << "no region can start past 32767";
  shift("1", "3", "4");
  EXPECT_EQ(Region(doc, 1)->firstMeasure, 9);
  EXPECT_EQ(Region(doc, 2)->firstMeasure, 5);
  EXPECT_EQ(Region(doc, 3)->firstMeasure, 16);
  EXPECT_EQ(Alerts().size(), 3u);
}

TEST_F(TallyTest, ARangeOperationThatIsRefusedPartOfTheWayLeavesTheDocumentAsItWas) {
  standin::Document& doc = standin::Score().Measures(12).Build(host);
  standin::PutNumberRegion(doc, 1, 1, 5);
  standin::PutNumberRegion(doc, 2, 5, 9);
  standin::PutNumberRegion(doc, 3, 9, 13);
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Shift Range");
  window.Type(kStatusEdit, "1");
  host.ArmFailure("FX_SaveEData", 2);  // region 3 moves, region 2 is refused
  window.Press(IDOK);
  EXPECT_EQ(Region(doc, 3)->firstMeasure, 9) << "the edit was taken back";
  EXPECT_EQ(Region(doc, 2)->firstMeasure, 5);
  EXPECT_TRUE(KeptEdits().empty());
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_NE(Alerts()[0].find("Unable to save"), std::string::npos) << Alerts()[0];
}

// Number Repeated Measures on two staves: measures 1-4 alike (a user's own "dolce" in measure 2), 5 differs,
// 6-7 alike (too short a run), 8-10 alike up to the selection's end; the cello differs in measure
// `celloDiffers` as well. The category "Meas Nums" is made from the document's category 4.
standin::Document& RepeatedScore(standin::Host& host, int celloDiffers = 0) {
  standin::Score score;
  score.Staves(2).Measures(10).Time(4, 4);
  for (int m = 1; m <= 10; ++m) {
    const bool other = m == 5 || m == 6 || m == 7;
    score.Music(1, m, other ? "4:c5 4:d5 4:e5 4:f5" : "4:g4 4:a4 2:b4");
    score.Music(2, m, m == 5 ? "1:d3" : m == celloDiffers ? "1:e3" : "1:c3");
  }
  score.Item(standin::Tag("YDOS"), 2, standin::AssignmentRecord(standin::Assignment(1, 1, 0)));
  standin::Document& doc = score.Build(host);
  standin::PutCategory(doc, 4, {.type = 4, .name = u"Tempo Marks"});
  standin::PutCategory(doc, 9, {.type = 9, .name = u"Misc"});
  standin::PutText(doc, 1, 1, u"dolce");
  standin::PutTextExpression(doc, 1, standin::TextExpression(1, 9), u"");
  return doc;
}

TEST_F(TallyTest, NumberRepeatedMeasuresCountsTheLongRunsAndASecondGoReplacesItsCounts) {
  standin::Document& doc = RepeatedScore(host);
  Select(doc, "1:1.0-2:10.end");
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Number Repeated Measures");
  window.Type(kStatusEdit, "2");
  window.Type(kFirstNumber, "1");
  window.Press(IDOK);
  EXPECT_EQ(Expressions(doc, 1, 10), "1/1:1 2/1:dolce 2/1:2 3/1:3 4/1:4 8/1:1 9/1:2 10/1:3")
      << "on the top staff, the run of two (6-7) not counted, the last run up to the selection's end";
  ASSERT_TRUE(standin::AssembledCategory(doc.Records(), 10).has_value()) << "Meas Nums made";
  EXPECT_EQ(Expressions(doc, 1, 10, 10), "1/1:1 2/1:2 3/1:3 4/1:4 8/1:1 9/1:2 10/1:3");

  // A second Go over the same measures leaves one set of counts, and the user's expression.
  window.Press(IDOK);
  EXPECT_EQ(Expressions(doc, 1, 10), "1/1:1 2/1:dolce 2/1:2 3/1:3 4/1:4 8/1:1 9/1:2 10/1:3");
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Tally/Number Repeated Measures",
                                                    "Tally/Number Repeated Measures"}))
      << "the whole document";
  EXPECT_TRUE(Alerts().empty());
}

// A second Go that counts fewer runs takes the old counts away with each measure's bit for expressions, which
// a measure keeps only while it holds one (the user's "dolce" in measure 2).
TEST_F(TallyTest, NumberRepeatedMeasuresClearsTheExpressionBitOfAMeasureLeftWithoutCounts) {
  standin::Document& doc = RepeatedScore(host);
  Select(doc, "1:1.0-2:10.end");
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Number Repeated Measures");
  window.Type(kStatusEdit, "2");
  window.Press(IDOK);
  ASSERT_EQ(Expressions(doc, 1, 10), "1/1:1 2/1:dolce 2/1:2 3/1:3 4/1:4 8/1:1 9/1:2 10/1:3");

  window.Type(kStatusEdit, "3");
  window.Press(IDOK);
  EXPECT_EQ(Expressions(doc, 1, 10), "1/1:1 2/1:dolce 2/1:2 3/1:3 4/1:4") << "the run of three not counted";
  const auto holdsExpressions = [&](uint16_t measure) {
    const auto record = standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), standin::Tag("SMOS"),
                                                                RecordKey{measure, -1, 0});
    return (record->flags14 & 0x4000) != 0;
  };
  EXPECT_TRUE(holdsExpressions(2));
  EXPECT_FALSE(holdsExpressions(8));
  EXPECT_FALSE(holdsExpressions(10));
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
}

TEST_F(TallyTest, NumberRepeatedMeasuresTogetherOrStaffByStaffOnTheStavesChosen) {
  standin::Document& doc = RepeatedScore(host, 3);
  Select(doc, "1:1.0-2:4.end");
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Number Repeated Measures");
  window.Type(kStatusEdit, "1");
  window.Press(kTopStaff);
  struct Case {
    bool separately;
    bool bottom;
    bool hideFirst;
    const char* counts;
  } cases[] = {
      // All staves together: the cello's measure 3 ends the run 1-2 on both staves.
      {false, false, false, "1/1:1 1/2:1 2/1:dolce 2/1:2 2/2:2"},
      {false, true, false, "1/2:1 2/1:dolce 2/2:2"},
      // Each staff on its own: the violin's run goes on to the selection's end.
      {true, false, false, "1/1:1 1/2:1 2/1:dolce 2/1:2 2/2:2 3/1:3 4/1:4"},
      {true, false, true, "2/1:dolce 2/1:2 2/2:2 3/1:3 4/1:4"},
  };
  for (const Case& c : cases) {
    if (window.IsTicked(kOption) != c.separately) window.Press(kOption);
    if (window.IsTicked(kBottomStaff) != c.bottom) window.Press(kBottomStaff);
    if (window.IsTicked(kHideFirst) != c.hideFirst) window.Press(kHideFirst);
    window.Press(IDOK);
    EXPECT_EQ(Expressions(doc, 1, 4), c.counts) << c.separately << c.bottom << c.hideFirst;
  }
}

// The host calls of numbering repeated measures staff by staff, two measures more, in floors of those
// measures: a frame holder a staff measure, each frame loaded and freed once, every record and frame written
// once.
TEST_F(TallyTest, NumberingRepeatedMeasuresStaysNearItsFloor) {
  const auto callsAndFloor = [this](int measures) {
    standin::Score score;
    score.Staves(2).Measures(measures).Time(4, 4);
    // Measures 1-3 alike (a run counted), each later one unlike the one before.
    const char* const pitches[] = {"c4", "d4", "e4", "f4", "g4", "a4"};
    for (int m = 1; m <= measures; ++m) {
      const std::string pitch = pitches[m <= 3 ? 0 : m % 6];
      score.Music(1, m, "4:" + pitch + " 4:a4 2:b4");
      score.Music(2, m, "1:" + pitch);
    }
    standin::Document& doc = score.Build(host);
    standin::PutCategory(doc, 4, {.type = 4, .name = u"Tempo Marks"});
    Select(doc, "1:1.0-2:" + std::to_string(measures) + ".end");
    DialogUser window = OpenWindow();
    window.Choose(kMode, u"Number Repeated Measures");
    window.Type(kStatusEdit, "2");
    if (!window.IsTicked(kOption)) window.Press(kOption);
    const RunCost go = CostOf(host, doc, [&window] { window.Press(IDOK); });
    EXPECT_TRUE(Alerts().empty());
    if (window.IsOpen()) window.Press(IDCANCEL);
    host.CloseDocument(doc.Id());
    const int64_t cells = 2 * measures;
    return std::make_pair(go.calls, cells + 2 * cells + go.writes);
  };
  const auto [calls4, floor4] = callsAndFloor(4);
  const auto [calls6, floor6] = callsAndFloor(6);
  EXPECT_GT(floor6, floor4);
  EXPECT_LE(calls6 - calls4, kRepeatsCallsBound * (floor6 - floor4))
      << "calls " << calls6 - calls4 << ", floor " << floor6 - floor4 << " for two measures more";
}

// Numbering repeated measures compares each measure with its run's first, and the run's first is the
// measure compared just before when that one differed: each staff measure's frame is loaded once for the
// comparisons however many it takes part in, staff by staff and over all staves together (and once before,
// by the look at whether the measure's staves are all empty). Eight measures, the first three alike, each
// later one unlike the one before, on two staves of one layer each: staff by staff, 16 frames looked at and
// 16 compared; together, the look ends at the first staff (8) and the comparisons at the first staff that
// differs (8 on the first staff, the first three measures on the second).
TEST_F(TallyTest, NumberingRepeatedMeasuresLoadsEachFrameOnce) {
  struct Case {
    bool separately;
    const char* counts;
    uint64_t frames;
  };
  for (const auto& [separately, counts, frames] :
       {Case{true, "1/1:1 1/2:1", 16u + 16u}, Case{false, "1/1:1", 8u + 8u + 3u}}) {
    standin::Score score;
    score.Staves(2).Measures(8).Time(4, 4);
    const char* const pitches[] = {"c4", "d4", "e4", "f4", "g4", "a4"};
    for (int m = 1; m <= 8; ++m) {
      const std::string pitch = pitches[m <= 3 ? 0 : m % 6];
      score.Music(1, m, "4:" + pitch + " 4:a4 2:b4");
      score.Music(2, m, "1:" + pitch);
    }
    standin::Document& doc = score.Build(host);
    standin::PutCategory(doc, 4, {.type = 4, .name = u"Tempo Marks"});
    Select(doc, "1:1.0-2:8.end");
    DialogUser window = OpenWindow();
    window.Choose(kMode, u"Number Repeated Measures");
    window.Type(kStatusEdit, "2");
    if (window.IsTicked(kOption) != separately) window.Press(kOption);
    host.ClearCalls();
    window.Press(IDOK);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(Expressions(doc, 1, 1), counts) << separately;
    EXPECT_LE(host.CallCount("FX_LoadTGF"), frames) << separately;
    EXPECT_EQ(host.CallCount("FX_FreeTGF"), host.CallCount("FX_LoadTGF")) << separately;
    if (window.IsOpen()) window.Press(IDCANCEL);
    host.CloseDocument(doc.Id());
  }
}

// Without category 4 ("Expressive Text"), the model of the counts' category, nothing is numbered and the user
// is told what the document lacks.
TEST_F(TallyTest, NumberRepeatedMeasuresWithoutExpressiveTextSaysWhatIsMissing) {
  standin::Document& doc = RepeatedScore(host);
  standin::RemoveCategory(doc.Records(), 4);
  Select(doc, "1:1.0-2:10.end");
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Number Repeated Measures");
  window.Press(IDOK);
  EXPECT_EQ(Expressions(doc, 1, 10), "2/1:dolce") << "no counts outside their category";
  EXPECT_TRUE(KeptEdits().empty());
  EXPECT_EQ(Alerts(), std::vector<std::string>{
                          "Number Repeated Measures puts its counts in the marking category “Meas Nums”, which it "
                          "makes like the category “Expressive Text” (category 4), and this document has no "
                          "“Expressive Text”: nothing was numbered."});
}

// The window's settings with Create, numbered from 20 with the prefix "s", as a saved setting stores them.
standin::Bytes CreateSettings() {
  standin::Bytes record(324, 0);
  const auto put = [&record](std::size_t offset, int16_t value) {
    record[offset] = static_cast<uint8_t>(value & 0xFF);
    record[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
  };
  for (const auto& [offset, value] : std::vector<std::pair<std::size_t, int16_t>>{
           {2, 16}, {6, 20}, {8, 1}, {14, 36}, {16, 1}, {18, 1}, {20, 3}, {104, 2}, {126, 1}, {132, u's'}})
    put(offset, value);
  return record;
}

TEST_F(TallyTest, ASavedSettingThatSkipsTheWindowRunsFromTheSubmenuAtOnce) {
  constexpr char kSavedSettings[] = "Software\\VLM\\Finale Plugin Prefs\\Save Settings";
  standin::win::RegistrySetValue(kSavedSettings, "VLSC20101", SavedSettingRecord("Rehearsal", 1, 1, CreateSettings()));
  standin::win::RegistrySetValue(kSavedSettings, "VLSC20102", SavedSettingRecord("Ask first", 0, 1, CreateSettings()));
  standin::Document& doc = standin::Score().Measures(8).Build(host);
  Select(doc, "1:3.0-1:4.end");
  Module();
  EXPECT_EQ(host.PlugInMenuTree(),
            "Manage Plug-ins...\n----\nTally\n  Tally...\n  ----\n  Rehearsal\n  Ask first...\n");
  EXPECT_TRUE(host.Choose({u"Tally", u"Rehearsal"}).has_value());
  EXPECT_FALSE(host.Dialogs().IsOpen(kWindow)) << "it skips the window";
  ASSERT_EQ(RegionCount(doc), 1u);
  EXPECT_EQ(Numbers(doc, 2, 5), "2 s20 s21 5");
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Rehearsal"}) << "named after the setting alone";

  EXPECT_TRUE(host.Choose({u"Tally", u"Ask first..."}).has_value());
  ASSERT_TRUE(host.Dialogs().IsOpen(kWindow)) << "the other setting opens the window";
  DialogUser window = host.Dialogs().Open(kWindow);
  EXPECT_EQ(Shown(window, kMode), u"Create");
  EXPECT_EQ(window.Text(kFirstNumber), u"20");
  window.Press(IDCANCEL);
  EXPECT_EQ(RegionCount(doc), 1u);
}

// "Save Settings..." saves what the boxes hold, and a Go after it numbers with those same values: the
// dialog leaves the window's settings as they were, not as read, and the boxes are read again at Go.
TEST_F(TallyTest, AGoAfterSaveSettingsNumbersWithTheValuesTypedBeforeIt) {
  constexpr char kSavedSettings[] = "Software\\VLM\\Finale Plugin Prefs\\Save Settings";
  standin::Document& doc = standin::Score().Measures(6).Build(host);
  Select(doc, "1:2.0-1:3.end");
  DialogUser window = OpenWindow();
  window.Choose(kMode, u"Create");
  window.Type(kFirstNumber, "20");
  window.Type(kPrefix, "s");
  host.TheUser().OnDialog(20003, [](DialogUser& d) { d.Press(IDOK); });
  host.TheUser().OnDialog(kAlert, [](DialogUser& d) { d.Press(IDOK); });  // the items wait for a restart
  window.Press(1038);
  const standin::Bytes saved = standin::win::RegistryValue(kSavedSettings, "VLSC20101").value_or(standin::Bytes());
  ASSERT_GE(saved.size(), 160u + 324u);
  EXPECT_EQ(Field(saved, 160 + 6), 20) << "the first number the box holds is saved";
  EXPECT_EQ(window.Text(kFirstNumber), u"20");
  window.Press(IDOK);
  ASSERT_EQ(RegionCount(doc), 1u);
  EXPECT_EQ(Numbers(doc, 1, 4), "1 s20 s21 4");
  window.Press(IDCANCEL);
}

TEST_F(TallyTest, TheNumbersFontIsChosenInTheHostsFontDialog) {
  constexpr int32_t kSetFont = 1007;
  constexpr int32_t kFontDescription = 1008;
  standin::Document& doc = standin::Score().Measures(4).Build(host);
  Select(doc, "1:2.0-1:3.end");
  DialogUser window = OpenWindow();
  const std::u16string before = window.Text(kFontDescription);
  host.TheUser().OnFontDialog([](standin::FontRequest&) { return uint16_t{0}; });
  window.Press(kSetFont);
  EXPECT_EQ(window.Text(kFontDescription), before) << "cancelled: the font stays";
  host.TheUser().OnFontDialog([](standin::FontRequest& request) {
    EXPECT_EQ(request.sample, u"1 2 3 4 5 6 7 8 9 10");
    request.font->font = 3;
    request.font->size = 12;
    return uint16_t{1};
  });
  window.Press(kSetFont);
  EXPECT_EQ(window.Text(kFontDescription), u"Arial 12");
  window.Choose(kMode, u"Create");
  window.Press(IDOK);
  const auto region = Region(doc, 1);
  ASSERT_TRUE(region.has_value());
  for (const EDTMeasNumberBlock* panel : {&region->score, &region->parts}) {
    EXPECT_EQ(panel->font1, 3);
    EXPECT_EQ(panel->size3, 12);
  }
}

TEST_F(TallyTest, APositionTypedBeforeAnotherDocumentComesToTheFrontIsKept) {
  constexpr int32_t kX = 1015;
  standin::Document& first = standin::Score().Measures(4).Build(host);
  standin::Document& second = standin::Score().Measures(4).Build(host);
  // The second document's general preferences carry another stamp: the window sees a document change.
  const standin::Bytes prefs = *standin::RecordOf(second, standin::Tag("pgfp"), {0});
  standin::Records(second).Put(standin::Tag("pgfp"), {0}, standin::WithWord(prefs, 30, 77));
  host.SetCurrentDocument(first.Id());
  DialogUser window = OpenWindow();
  window.Type(kX, "0.5");
  host.SetCurrentDocument(second.Id());
  Tick();
  EXPECT_EQ(window.Text(kX), u"0.5") << "shown again, not taken back to the stored position";
  Select(second, "1:2.0-1:2.end");
  window.Choose(kMode, u"Create");
  window.Press(IDOK);
  ASSERT_TRUE(Region(second, 1).has_value());
  EXPECT_EQ(Region(second, 1)->score.insideSystem[0], 144) << "half an inch";
}

}  // namespace
}  // namespace kivtest

namespace kivtest {
namespace tally_test {

// The host calls of a run from the window, each mode over 4 measures of 8: what the window takes whatever the
// run (its opening with each item given its value once and only the items the mode changes shown or hidden;
// a text given only where it changed and an item shown or hidden only where its state changes, never hidden
// to be given a text and shown again; the labels measured from their own windows; the boxes given the
// region's values only where they differ from what the opening gave them, and not read back at Go while they
// hold them (the focus coming or going changes nothing); each box read once by a message, Go's check of what
// it holds and Go's reading of its value one reading (Modify Range's Go read each of its eight boxes twice:
// 159 and 89 window calls); the mode chosen; the status told
// anew after Go setting only what changed and asking its window, not the host, what it shows; Go and the
// closing reading the check boxes and pop-ups not at all), and within 3 floors of its work (each
// measure of the selection and each region of the document read once, every record written and every region
// deleted).
TEST_F(TallyTest, AWindowRunOfEachRegionModeStaysNearItsFloor) {
  struct Case {
    const char16_t* mode;
    bool withRegions;  // a region over measures 1-2 and one over 7-8 (none: the document has no region)
    std::function<void(DialogUser&)> fill;
    int64_t window;  // the window's own calls for the mode
    int16_t stored = 0;  // the mode the settings hold as the window opens in it (0: chosen in the window)
  };
  const std::vector<Case> cases = {
      {u"Create", false, nullptr, 72},
      {u"Create or Extend", false, nullptr, 89},
      {u"Copy Previous", true, nullptr, 102},
      {u"Delete Range", true, nullptr, 113},
      {u"Modify Range", true, [](DialogUser& window) { window.Type(kFirstNumber, "5"); }, 148},
      {u"Shift Range", true, [](DialogUser& window) { window.Type(kStatusEdit, "-1"); }, 109},
      // Opened in the mode: the status told for it as the window opens, and the boxes, which hold the values
      // the opening gave them, not read back at Go.
      {u"Copy Previous", true, nullptr, 79, 3},
      {u"Delete Range", true, nullptr, 80, 5},
      {u"Modify Range", true, [](DialogUser& window) { window.Type(kFirstNumber, "5"); }, 82, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.mode));
    standin::Document& doc = standin::Score().Measures(8).Build(host);
    if (c.withRegions) {
      standin::PutNumberRegion(doc, 1, 1, 3);
      standin::PutNumberRegion(doc, 2, 7, 9, 6);
    }
    Select(doc, "1:3.0-1:6.end");
    const auto regions = static_cast<int64_t>(RegionCount(doc));
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    if (c.stored != 0) {
      standin::Bytes record = CreateSettings();
      record[104] = static_cast<uint8_t>(c.stored);
      standin::win::RegistrySetValue(kSection, "VLCF20100", record);
    }
    host.ClearCalls();
    DialogUser window = OpenWindow();
    if (c.stored == 0) window.Choose(kMode, c.mode);
    if (c.fill) c.fill(window);
    window.Press(IDOK);
    if (window.IsOpen()) window.Press(IDCANCEL);
    const auto calls = static_cast<int64_t>(host.CallCount());
    EXPECT_EQ(Alerts(), std::vector<std::string>{});
    // Every record written, and every region deleted.
    const int64_t written =
        WritesSince(doc, before) + std::max<int64_t>(regions - static_cast<int64_t>(RegionCount(doc)), 0);
    EXPECT_GT(written, 0) << "the run changed the document";
    host.CloseDocument(doc.Id());
    const int64_t floor = 4 + regions + written;
    EXPECT_LE(calls, c.window + 3 * floor) << "calls " << calls << ", floor " << floor;
  }
}


// The regions "Range..." chose, and the button, belong to the range modes: shown in them, hidden in the
// others, from the window's opening on (in the mode stored or the one chosen).
TEST_F(TallyTest, TheChosenRegionsShowInTheRangeModesOnly) {
  struct Case {
    int16_t stored;          // the mode the settings hold (0: a fresh installation, Create or Extend)
    const char16_t* chosen;  // the mode then chosen, if any
    bool shown;
  };
  const Case cases[] = {
      {0, nullptr, false},      {2, nullptr, false},           {4, nullptr, false}, {5, nullptr, true},
      {7, nullptr, true},       {0, u"Delete Range", true},    {5, u"Create", false},
  };
  standin::Document& doc = standin::Score().Measures(4).Build(host);
  Select(doc, "1:2.0-1:3.end");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + (c.chosen ? " " + Utf8(c.chosen) : std::string()));
    standin::win::RegistryDeleteKey(kSection);
    if (c.stored != 0) {
      standin::Bytes record = CreateSettings();
      record[104] = static_cast<uint8_t>(c.stored);
      standin::win::RegistrySetValue(kSection, "VLCF20100", record);
    }
    DialogUser window = OpenWindow();
    if (c.chosen) window.Choose(kMode, c.chosen);
    for (const int32_t item : {kRange, kRegionText, kMeasureText}) EXPECT_EQ(window.IsVisible(item), c.shown) << item;
    window.Press(IDCANCEL);
  }
}

// A box typed in after a Go is read again as the window closes: the settings keep what it holds then.
TEST_F(TallyTest, WhatIsTypedAfterAGoIsKeptAsTheWindowCloses) {
  struct Case {
    const char16_t* mode;
    int32_t box;
    const char* typed;
    std::size_t field;  // where the settings keep it
    int16_t kept;
  };
  const Case cases[] = {
      {u"Create", kFirstNumber, "7", 6, 7},
      {u"Create", kPrefix, "p", 132, u'p'},
      {u"Number Repeated Measures", kStatusEdit, "5", 118, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    standin::Document& doc = standin::Score().Measures(8).Build(host);
    Select(doc, "1:3.0-1:4.end");
    DialogUser window = OpenWindow();
    window.Choose(kMode, c.mode);
    window.Press(IDOK);
    window.Type(c.box, c.typed);
    window.Press(IDCANCEL);
    EXPECT_EQ(Field(Stored(), c.field), c.kept);
    host.CloseDocument(doc.Id());
  }
}

}  // namespace tally_test
}  // namespace kivtest
