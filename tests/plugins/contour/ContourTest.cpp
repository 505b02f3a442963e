// Contour as the user meets it: the window lists the smart shapes of the selection (in page view the pieces
// of a shape across systems), shows the chosen one's ends, writes what the user typed (positions in the
// staff's own time, only in the score), carries values to the other shapes, flips a shape and makes it
// horizontal, each one undoable edit; a shape attached to notes that the host still places itself must be
// edited by hand first; the options are stored and saved settings open the window with theirs.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "standin/host/Host.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/SmartShapes.h"
#include "standin/windows/StandinWin.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace contour_test {

using standin::DialogUser;
namespace tags = standin::tags;

constexpr uint16_t kWindow = 21900;
constexpr uint16_t kAlert = 20001;
enum Control : int32_t {
  kApply = IDOK,
  kClose = IDCANCEL,
  kShapes = 1001,
  kStartMeasure = 1002,
  kStartUnit = 1003,
  kStartPosition = 1004,
  kStartX = 1005,
  kStartY = 1006,
  kEndMeasure = 1009,
  kEndUnit = 1010,
  kEndPosition = 1011,
  kEndX = 1012,
  kApplyBeat = 1018,
  kEndY = 1021,
  kMatchVertical = 1022,
  kMakeHorizontal = 1023,
  kBeatAttached = 1024,
  kApplyBeatTo = 1025,
  kNoteAttached = 1026,
  kMatchVerticalTo = 1027,
  kKeepAngle = 1028,
  kWarning = 1029,
  kBothEnds = 1032,
  kStartOnly = 1033,
  kEndOnly = 1034,
  kFlip = 1035,
};
constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Contour";
constexpr char kSavedSettings[] = "Software\\VLM\\Finale Plugin Prefs\\Save Settings";

standin::Bytes Options(std::vector<uint16_t> words) {
  standin::Bytes bytes(words.size() * 2);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

class ContourTest : public PluginTest {
 protected:
  ContourTest() : PluginTest("contour") {}
  void SetUp() override { host.Dialogs().SetMeasurementUnit(standin::MeasurementUnit::kEvpu); }
  standin::Document& OpenFixture() {
    std::string error;
    standin::Document* doc = standin::OpenDocumentFile(host, Fixture("documents/contour.json"), &error);
    if (!doc) Abandon("the fixture did not open: " + error);
    return *doc;
  }
  DialogUser OpenWindow() { return PluginTest::OpenWindow(u"Contour...", kWindow); }
  // Selects, and lets the open window follow the selection.
  void Select(standin::Document& doc, const std::string& region) {
    kivtest::Select(doc, region);
    Tick();
  }
  // A hairpin on staff 1 over one measure (a whole note's length) in each of `measures`, the music of both
  // staves selected.
  static void PutHairpins(standin::Document& doc, std::initializer_list<int16_t> measures) {
    for (const int16_t measure : measures) {
      EDTSmartShape hairpin{};
      hairpin.type = 3;
      hairpin.startStaff = hairpin.endStaff = 1;
      hairpin.startMeasure = hairpin.endMeasure = measure;
      hairpin.end = 2048;
      standin::PutSmartShape(doc, hairpin);
    }
    doc.Select(standin::ParseSelection(doc, "1:1.0-2:8.end"));
  }
  static EDTSmartShape Stored(const standin::Document& doc, int16_t number, int16_t part = 0) {
    auto shape = standin::ReadRecord<EDTSmartShape>(doc.Records(), tags::kSmartShape, {number, -1, 0}, part);
    if (!shape) Abandon("shape " + std::to_string(number) + " is gone");
    return *shape;
  }
};

TEST_F(ContourTest, TheShapesOfTheSelectionAreListedAndTheChosenOneShown) {
  OpenFixture();
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Title(), u"Contour v6.10");
  EXPECT_EQ(window.Items(kShapes),
            (std::vector<std::u16string>{u"Note-Attached Slur Over - Flute", u"Crescendo - Flute",
                                         u"Custom Line - Flute", u"Line - Flute",
                                         u"Note-Attached Slur Over - Flute", u"Slur Under - Viola"}))
      << "slot by slot, measure by measure";
  EXPECT_TRUE(window.IsTicked(kBeatAttached));
  EXPECT_TRUE(window.IsTicked(kNoteAttached));
  EXPECT_TRUE(window.IsTicked(kKeepAngle));
  EXPECT_EQ(Shown(window, kStartUnit), u"Beat");
  EXPECT_EQ(window.Text(kMakeHorizontal), u"Make Horizontal");

  // The first: a slur attached to notes, placed by the host: its default offsets (the stems' ends, 12 EVPU
  // above them), no positions to edit.
  EXPECT_EQ(window.Text(kStartMeasure), u"1");
  EXPECT_EQ(window.Text(kStartX), u"-12");
  EXPECT_EQ(window.Text(kStartY), u"12");
  EXPECT_EQ(window.Text(kEndX), u"-10");
  EXPECT_FALSE(window.IsEnabled(kStartPosition)) << "a shape attached to notes keeps its entries";
  EXPECT_TRUE(window.IsEnabled(kStartX));
  EXPECT_FALSE(window.IsEnabled(kEndY)) << "the angle is kept";
  EXPECT_FALSE(window.IsEnabled(kMakeHorizontal));
  EXPECT_FALSE(window.IsEnabled(kFlip)) << "a shape attached to notes keeps its direction";
  EXPECT_FALSE(window.IsVisible(kWarning));

  // A crescendo: its positions in beats.
  window.Choose(kShapes, u"Crescendo - Flute");
  EXPECT_EQ(window.Text(kStartMeasure), u"2");
  EXPECT_EQ(window.Text(kStartPosition), u"1");
  EXPECT_EQ(window.Text(kEndPosition), u"4");
  EXPECT_TRUE(window.IsEnabled(kStartPosition));
  EXPECT_TRUE(window.IsEnabled(kFlip));
  EXPECT_TRUE(window.IsEnabled(kMakeHorizontal));
  window.Choose(kShapes, u"Custom Line - Flute");
  EXPECT_EQ(window.Text(kStartY), u"36");
  EXPECT_FALSE(window.IsEnabled(kFlip)) << "a custom line has no other direction";

  // Without either kind nothing is listed, and nothing can be done.
  host.TheUser().OnDialog(kAlert, [](DialogUser& d) { d.Press(IDOK); });  // the slur across systems comes up
  window.Untick(kBeatAttached);
  EXPECT_EQ(window.Items(kShapes).size(), 2u);
  window.Untick(kNoteAttached);
  EXPECT_TRUE(window.Items(kShapes).empty());
  for (int32_t control : {kShapes, kStartMeasure, kStartPosition, kStartX, kStartY, kEndX, kEndY, kFlip,
                          kMakeHorizontal, kApply})
    EXPECT_FALSE(window.IsEnabled(control)) << control;
  window.Press(IDCANCEL);
}

TEST_F(ContourTest, InPageViewAShapeAcrossSystemsGivesThePiecesTheSelectionCovers) {
  standin::Document& doc = OpenFixture();
  host.SetPageView(true);
  Select(doc, "1:3.0-1:4.end");  // the end of the first system
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Items(kShapes),
            (std::vector<std::u16string>{u"Custom Line - Flute", u"Line (Left Chunk) - Flute",
                                         u"Note-Attached Slur Over (Left Chunk) - Flute"}));

  // The whole second system, both staves: the line's middle piece once, the slur's right piece.
  Select(doc, "1:5.0-2:8.end");
  EXPECT_EQ(window.Items(kShapes),
            (std::vector<std::u16string>{u"Line (Middle Chunk 5 - 8) - Flute",
                                         u"Note-Attached Slur Over (Right Chunk) - Flute"}));
  EXPECT_FALSE(window.IsEnabled(kStartMeasure)) << "a piece has no positions of its own";
  EXPECT_FALSE(window.IsEnabled(kFlip));
  // A part of the system holds no middle piece.
  host.TheUser().OnDialog(kAlert, [](DialogUser& d) { d.Press(IDOK); });  // the slur must be edited by hand
  Select(doc, "1:5.0-1:8.end");
  EXPECT_EQ(window.Items(kShapes),
            (std::vector<std::u16string>{u"Note-Attached Slur Over (Right Chunk) - Flute"}));

  // In scroll view only whole shapes.
  host.SetPageView(false);
  Select(doc, "1:5.0-2:8.end");
  Tick();
  EXPECT_TRUE(window.Items(kShapes).empty());
  window.Press(IDCANCEL);
}

TEST_F(ContourTest, TypedOffsetsAndPositionsAreWrittenIntoTheShape) {
  standin::Document& doc = OpenFixture();
  DialogUser window = OpenWindow();
  window.Choose(kShapes, u"Crescendo - Flute");
  window.Untick(kKeepAngle);
  window.Type(kStartX, "10");
  window.Type(kStartY, "-20");
  window.Type(kEndX, "30");
  window.Type(kEndY, "-44");
  window.Type(kStartPosition, "2");
  window.Type(kEndMeasure, "3");
  window.Choose(kEndUnit, u"EDU");
  EXPECT_EQ(window.Text(kEndPosition), u"3072") << "beat 4 of measure 2 in EDU";
  window.Type(kEndPosition, "512");
  window.Press(IDOK);
  const EDTSmartShape hairpin = Stored(doc, 2);
  EXPECT_EQ(hairpin.startAdjust.x, 10);
  EXPECT_EQ(hairpin.startAdjust.y, -20);
  EXPECT_EQ(hairpin.endAdjust.x, 30);
  EXPECT_EQ(hairpin.endAdjust.y, -44);
  EXPECT_EQ(+hairpin.start, 1024u);
  EXPECT_EQ(hairpin.endMeasure, 3);
  EXPECT_EQ(+hairpin.end, 512u);
  EXPECT_EQ(standin::SmartShapeLinks(doc, 2).size(), 2u) << "linked in both of its measures";
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Contour"});
  EXPECT_EQ(Shown(window, kShapes), u"Crescendo - Flute") << "the list is made again, the entry kept";

  // An end measure typed before the start is refused, not brought to the start's.
  window.Type(kEndMeasure, "1");
  host.ClearAlerts();
  window.Press(IDOK);
  EXPECT_EQ(Stored(doc, 2).endMeasure, 3);
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_EQ(Utf8(host.Alerts().back().text),
            "The field “End Point: Measure” takes a measure of the document, from 2 to 12.");
  window.Type(kEndMeasure, "3");

  // With the angle kept the end follows the start.
  window.Tick(kKeepAngle);
  window.Type(kStartY, "4");
  EXPECT_EQ(window.Text(kEndY), u"-20");
  window.Press(IDCANCEL);
}

// A numbering that starts again (a second movement from 1): measure 2 shows "1" as measure 1 does. The
// measures a shape's ends show, untouched, stay its own; a number typed names the first measure showing it.
TEST_F(ContourTest, AnEndMeasureWhoseNumberAnotherMeasureShowsTooStaysTheShapes) {
  standin::Document& doc = OpenFixture();
  standin::PutNumberRegion(doc, 1, 1, 2);
  standin::PutNumberRegion(doc, 2, 2, 13);
  DialogUser window = OpenWindow();
  window.Choose(kShapes, u"Crescendo - Flute");
  ASSERT_EQ(window.Text(kStartMeasure), u"1");
  ASSERT_EQ(window.Text(kEndMeasure), u"1");
  window.Type(kStartX, "10");
  window.Press(IDOK);
  EXPECT_EQ(Stored(doc, 2).startAdjust.x, 10);
  EXPECT_EQ(Stored(doc, 2).startMeasure, 2) << "the measure the box showed";
  EXPECT_EQ(Stored(doc, 2).endMeasure, 2);
  EXPECT_EQ(standin::SmartShapeLinks(doc, 2).size(), 1u);

  window.Type(kEndMeasure, "2");
  window.Type(kEndMeasure, "1");
  window.Press(IDOK);
  EXPECT_EQ(Stored(doc, 2).endMeasure, 2) << "typed again as it was shown";
  window.Type(kStartMeasure, "1");
  window.Type(kEndMeasure, "#3");
  window.Press(IDOK);
  EXPECT_EQ(Stored(doc, 2).startMeasure, 2) << "the start box untouched";
  EXPECT_EQ(Stored(doc, 2).endMeasure, 3);
  window.Press(IDCANCEL);
}

TEST_F(ContourTest, PositionsAreInTheStaffsOwnTime) {
  standin::Document& doc = OpenFixture();
  DialogUser window = OpenWindow();
  window.Choose(kShapes, u"Slur Under - Viola");  // staff 2 in 3/4: from 768 in measure 1
  EXPECT_EQ(window.Text(kStartPosition), u"1.75");
  window.Choose(kStartUnit, u"EDU");
  EXPECT_EQ(window.Text(kStartPosition), u"768");
  window.Type(kStartPosition, "2048");
  window.Press(IDOK);
  EXPECT_EQ(+Stored(doc, 5).start, 2048u) << "the staff's own time, as the host keeps it";
  window.Choose(kStartUnit, u"Beat");
  EXPECT_EQ(window.Text(kStartPosition), u"3");
  window.Press(IDCANCEL);
}

TEST_F(ContourTest, InAPartOnlyOffsetsAreWrittenInThePartsOwnVersion) {
  standin::Document& doc =
      standin::Score().Staves(1).Measures(4).Part(1, u"Flute").Music(1, 1, "1:c5").Build(host);
  standin::PutSmartShape(doc, kivtest::MeasureShape(3, 1, 1, 0, 2, 1024), {}, 1);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:4.end"));
  doc.SetCurrentPart(1);
  doc.SetPartInView(1);
  DialogUser window = OpenWindow();
  ASSERT_EQ(window.Items(kShapes), std::vector<std::u16string>{u"Crescendo - [Staff 1]"});
  EXPECT_FALSE(window.IsEnabled(kStartMeasure));
  EXPECT_FALSE(window.IsEnabled(kStartPosition));
  window.Type(kStartX, "16");
  window.Press(IDOK);
  EXPECT_EQ(Stored(doc, 1, 1).startAdjust.x, 16) << "the part's version";
  EXPECT_EQ(Stored(doc, 1).startAdjust.x, 0) << "the score's stays";
  EXPECT_EQ(+Stored(doc, 1, 1).end, 1024u);
  window.Press(IDCANCEL);
}

// A part's own version of a hairpin may start before the score's: flipped in the part, the shape is linked
// again over the part's measures, and the measure where the score's version starts, though a middle one of
// the part's, names no centre shape (a centre shape says the shape only passes through the measure).
TEST_F(ContourTest, AShapeFlippedInAPartWhoseVersionStartsEarlierKeepsNoCentreWhereTheScoresStarts) {
  standin::Document& doc =
      standin::Score().Staves(1).Measures(6).Part(1, u"Flute").Music(1, 1, "1:c5").Build(host);
  EDTSmartShape hairpin = kivtest::MeasureShape(3, 1, 3, 0, 5, 1024);
  standin::PutSmartShape(doc, hairpin, {}, 1);
  hairpin.startMeasure = 2;
  standin::Records(doc).InPart(1).Put(tags::kSmartShape, {1, 0}, standin::ToBytes(hairpin));
  EDTSmartShapeMeas link{};
  link.shape = 1;
  standin::PutMeasureItem(doc, tags::kSmartShapeLink, 2, standin::ToBytes(link));
  ASSERT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:6.end"));
  doc.SetCurrentPart(1);
  doc.SetPartInView(1);
  DialogUser window = OpenWindow();
  ASSERT_EQ(Shown(window, kShapes), u"Crescendo - [Staff 1]");
  window.Press(kFlip);
  EXPECT_EQ(Stored(doc, 1, 1).type, 2) << "the part's version";
  EXPECT_EQ(Stored(doc, 1).type, 2) << "the score's follows";
  EXPECT_EQ(Stored(doc, 1).startMeasure, 3);
  const std::vector<std::pair<int16_t, uint16_t>> links = standin::SmartShapeLinks(doc, 1);
  ASSERT_EQ(links.size(), 4u) << "linked in the part's measures";
  EXPECT_EQ(links[0], (std::pair<int16_t, uint16_t>{2, 0}));
  EXPECT_EQ(links[1], (std::pair<int16_t, uint16_t>{3, 0})) << "where the score's version starts";
  EXPECT_NE(links[2].second, 0) << "a middle measure of both";
  EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
  window.Press(IDCANCEL);
}

TEST_F(ContourTest, ValuesAreCarriedToTheOtherShapesThatTheOptionsName) {
  standin::Document& doc = standin::Score().Staves(1).Measures(4).Music(1, 1, "1:c5").Build(host);
  standin::PutSmartShape(doc, kivtest::MeasureShape(3, 1, 1, 0, 1, 2048), {}, 1);
  standin::PutSmartShape(doc, kivtest::MeasureShape(3, 1, 2, 1024, 2, 3072), {}, 2);
  EDTSmartShape line = kivtest::MeasureShape(11, 1, 3, 0, 3, 1024);
  line.startAdjust.y = 10;
  line.endAdjust.y = 10;
  standin::PutSmartShape(doc, line, {}, 3);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:4.end"));
  DialogUser window = OpenWindow();
  ASSERT_EQ(window.Items(kShapes).size(), 3u);
  // The start's position and offset to the shapes of the same type.
  window.Untick(kKeepAngle);
  window.Tick(kApplyBeat);
  window.Choose(kApplyBeatTo, u"All of Same Type");
  window.Tick(kStartOnly);
  window.Type(kStartPosition, "2");
  window.Type(kStartX, "8");
  window.Type(kEndX, "-8");
  window.Press(IDOK);
  EXPECT_EQ(+Stored(doc, 1).start, 1024u);
  EXPECT_EQ(Stored(doc, 1).endAdjust.x, -8) << "the chosen shape takes both ends";
  EXPECT_EQ(Stored(doc, 2).startMeasure, 1) << "the other hairpin's start moves to the typed one";
  EXPECT_EQ(+Stored(doc, 2).start, 1024u);
  EXPECT_EQ(Stored(doc, 2).startAdjust.x, 8);
  EXPECT_EQ(Stored(doc, 2).endAdjust.x, 0) << "only the start";
  EXPECT_EQ(Stored(doc, 3).startAdjust.x, 0) << "not a hairpin";
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Contour"}) << "one edit";

  // The vertical offsets relative to each other, to every shape: the angle kept from each one's start.
  window.Untick(kApplyBeat);
  window.Tick(kMatchVertical);
  window.Tick(kKeepAngle);
  window.Type(kStartY, "-30");  // the end follows: -30 too
  window.Press(IDOK);
  EXPECT_EQ(Stored(doc, 1).startAdjust.y, -30);
  EXPECT_EQ(Stored(doc, 3).startAdjust.y, 10) << "another shape keeps its start";
  EXPECT_EQ(Stored(doc, 3).endAdjust.y, 10) << "and its ends stay level";
  window.Press(IDCANCEL);
}

TEST_F(ContourTest, FlipAndMakeHorizontalAreEditsOfTheirOwn) {
  standin::Document& doc = OpenFixture();
  DialogUser window = OpenWindow();
  window.Choose(kShapes, u"Slur Under - Viola");
  window.Press(kFlip);
  EXPECT_EQ(Stored(doc, 5).type, 1);
  EXPECT_EQ(Shown(window, kShapes), u"Slur Over - Viola");
  window.Choose(kShapes, u"Line - Flute");
  EXPECT_FALSE(window.IsEnabled(kFlip)) << "a line has no other direction";
  window.Untick(kKeepAngle);
  window.Type(kStartY, "-24");
  window.Type(kEndY, "40");
  window.Press(kMakeHorizontal);
  EXPECT_EQ(Stored(doc, 4).startAdjust.y, -24);
  EXPECT_EQ(Stored(doc, 4).endAdjust.y, -24) << "the end at the start's height";
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Flip Shape", "Make Shape Horizontal"}));
  window.Press(IDCANCEL);

  // The right piece of a shape across systems: the start at the end's height.
  host.SetPageView(true);
  Select(doc, "1:9.0-1:12.end");
  DialogUser pieces = OpenWindow();
  ASSERT_EQ(Shown(pieces, kShapes), u"Line (Right Chunk) - Flute");
  pieces.Untick(kKeepAngle);
  pieces.Type(kEndY, "16");
  pieces.Press(kMakeHorizontal);
  EXPECT_EQ(Stored(doc, 4).endAdjust.y, 16);
  EXPECT_EQ(Stored(doc, 4).endBreak.y, 0) << "the last piece starts at the end's height";
  pieces.Press(IDCANCEL);
}

TEST_F(ContourTest, AShapeTheHostStillPlacesAcrossSystemsMustBeEditedByHandFirst) {
  standin::Document& doc = OpenFixture();
  Select(doc, "1:4.0-1:5.end");
  host.TheUser().OnDialog(kAlert, [](DialogUser& d) { d.Press(IDOK); });
  DialogUser window = OpenWindow();
  ASSERT_EQ(Shown(window, kShapes), u"Note-Attached Slur Over - Flute");
  EXPECT_TRUE(window.IsVisible(kWarning));
  EXPECT_EQ(window.TextColor(kWarning), RGB(204, 0, 0)) << "in red";
  EXPECT_EQ(window.Background(kWarning), reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)));
  for (int32_t control : {kStartX, kStartY, kEndX, kEndY, kStartPosition, kFlip, kMakeHorizontal})
    EXPECT_FALSE(window.IsEnabled(control)) << control;
  const auto alerts = [this] {
    int count = 0;
    for (const auto& shown : host.Dialogs().Shown()) count += shown.id == kAlert ? 1 : 0;
    return count;
  };
  EXPECT_EQ(alerts(), 1);
  // Asked once while the plug-in stays loaded (the strict host would see a second showing unanswered).
  Select(doc, "1:1.0-1:5.end");
  window.Choose(kShapes, u"Crescendo - Flute");
  EXPECT_FALSE(window.IsVisible(kWarning));
  window.ChooseIndex(kShapes, 3);
  EXPECT_TRUE(window.IsVisible(kWarning));
  EXPECT_EQ(alerts(), 1);
  // Apply leaves it alone.
  window.Press(IDOK);
  EXPECT_EQ(Stored(doc, 6).startAdjust.flags, 0);
  window.Press(IDCANCEL);
}

TEST_F(ContourTest, AFailedWriteCancelsTheEditAndTellsTheUser) {
  standin::Document& doc = OpenFixture();
  DialogUser window = OpenWindow();
  window.Choose(kShapes, u"Crescendo - Flute");
  window.Type(kStartX, "10");
  const auto before = doc.TakeSnapshot();
  host.ArmFailure("FX_SaveEData", 1);
  window.Press(IDOK);
  EXPECT_TRUE(host.Failed());
  EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "") << "the document as it was";
  ASSERT_FALSE(host.Alerts().empty());
  EXPECT_NE(Utf8(host.Alerts().back().text).find("Unable to save"), std::string::npos)
      << Utf8(host.Alerts().back().text);
  EXPECT_EQ(Utf8(host.CancelledEdits()), std::vector<std::string>{"Contour"});
  window.Press(IDCANCEL);
}

TEST_F(ContourTest, TheOptionsAreStoredAndSavedSettingsOpenTheWindowWithTheirs) {
  // A saved setting with its own options: only the shapes attached to measures.
  standin::Bytes setting(160, 0);
  const standin::Bytes options = Options({18, 1, 0, 1, 0, 1, 1, 0, 0});
  setting.insert(setting.end(), options.begin(), options.end());
  setting = standin::WithWord(setting, 0, static_cast<uint16_t>(setting.size()));
  setting = standin::WithWord(setting, 2, 160);
  std::memcpy(setting.data() + 8, "Beats only", 10);
  setting = standin::WithWord(setting, 140, 1);
  standin::win::RegistrySetValue(kSavedSettings, "VLSC21901", setting);
  OpenFixture();
  DialogUser window = OpenWindow();
  window.Untick(kBeatAttached);
  window.Tick(kApplyBeat);
  window.Choose(kApplyBeatTo, u"All of Same Type");
  window.Tick(kEndOnly);
  window.Choose(kMatchVerticalTo, u"All of Same Type");
  EXPECT_TRUE(window.IsTicked(kMatchVertical)) << "choosing whom ticks the box";
  window.Untick(kKeepAngle);
  window.Press(IDCANCEL);
  EXPECT_EQ(standin::win::RegistryValue(kSection, "VLCF21900"), Options({18, 0, 1, 2, 1, 2, 0, 1, 2}));

  // A stored record that holds what no control has.
  standin::win::RegistrySetValue(kSection, "VLCF21900", Options({18, 7, 9, 5, 3, 0, 1, 1, 9}));
  DialogUser reopened = OpenWindow();
  EXPECT_TRUE(reopened.IsTicked(kKeepAngle));
  EXPECT_TRUE(reopened.IsTicked(kBothEnds)) << "an end choice the group hasn't is 'Both'";
  EXPECT_EQ(Shown(reopened, kApplyBeatTo), u"All in List");
  reopened.Press(IDCANCEL);

  ASSERT_TRUE(host.Choose({u"Beats only..."}).has_value());
  Tick();
  DialogUser saved = host.Dialogs().Open(kWindow);
  EXPECT_EQ(saved.Title(), u"Beats only v6.10");
  EXPECT_FALSE(saved.IsTicked(kNoteAttached));
  EXPECT_EQ(saved.Items(kShapes).size(), 4u) << "the shapes attached to measures";
  saved.Press(IDCANCEL);
}

TEST_F(ContourTest, TheHostsCommandsAndAChangedUnitAreFollowed) {
  standin::Document& doc = OpenFixture();
  DialogUser window = OpenWindow();
  window.Choose(kShapes, u"Custom Line - Flute");
  EXPECT_EQ(window.Text(kStartY), u"36");
  // Another unit: the offsets are shown in it at the next tick after the document's stamp changed.
  host.Dialogs().SetMeasurementUnit(standin::MeasurementUnit::kPoints);
  const standin::Bytes prefs = *standin::RecordOf(doc, standin::Tag("pgfp"), {0});
  standin::Records(doc).Put(standin::Tag("pgfp"), {0}, standin::WithWord(prefs, 30, 7));
  Tick();
  EXPECT_EQ(window.Text(kStartY), u"9") << "36 EVPU are 9 points";
  // A shape made behind the window's back is listed after the host's command 10501.
  standin::PutSmartShape(doc, kivtest::MeasureShape(2, 2, 6, 0, 6, 1024), {}, 7);
  host.PostMenuEvent(10501);
  Tick();
  EXPECT_EQ(window.Items(kShapes).size(), 7u);
  window.Press(IDCANCEL);
}

// Listing the shapes of the selection reads each measure's links once, and asks a staff's place once: a
// staff more of empty measures costs a few calls, not a few a measure.
TEST_F(ContourTest, AStaffOfEmptyMeasuresCostsTheListAFewCalls) {
  const auto callsOfListing = [this](int staves) {
    standin::Document& doc = standin::Score().Staves(staves).Measures(16).Build(host);
    doc.Select(standin::ParseSelection(doc, "1:1.0-" + std::to_string(staves) + ":16.end"));
    host.ClearCalls();
    DialogUser window = OpenWindow();
    EXPECT_TRUE(window.Items(kShapes).empty());
    const auto calls = static_cast<int64_t>(host.CallCount());
    window.Press(IDCANCEL);
    return calls;
  };
  const int64_t two = callsOfListing(2);
  const int64_t six = callsOfListing(6);
  EXPECT_LE(six - two, 4 * 4) << two << " calls for 2 staves, " << six << " for 6";
}

// The host calls the window and each of its edits make for eight measures more (a hairpin in every fourth),
// held within a bound in the floor of that work: each measure's links read to their end, each link and
// shape once, and every shape written. The bounds are where they stand: the window within 1.25 floors, and
// so Flip and Make Horizontal, which take the shape they wrote into the list instead of walking the
// selection again; Apply, which reads its shapes again from the document first, within 1.75.
TEST_F(ContourTest, TheWindowAndItsEditsStayNearTheirFloor) {
  // Opens the window on `measures` measures of two staves, presses the button (none: 0) and answers the
  // calls made and the records written.
  const auto callsOf = [this](int measures, int32_t button) {
    standin::Document& doc = standin::Score().Staves(2).Measures(measures).Build(host);
    for (int measure = 1; measure <= measures; measure += 4) {
      EDTSmartShape hairpin{};
      hairpin.type = 3;
      hairpin.startStaff = hairpin.endStaff = 1;
      hairpin.startMeasure = hairpin.endMeasure = static_cast<int16_t>(measure);
      hairpin.end = 2048;
      standin::PutSmartShape(doc, hairpin);
    }
    doc.Select(standin::ParseSelection(doc, "1:1.0-2:" + std::to_string(measures) + ".end"));
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    DialogUser window = OpenWindow();
    if (button == kApply) {
      window.Tick(kMatchVertical);
      window.Type(kStartY, "-30");
    }
    if (button != 0) window.Press(button);
    const auto calls = static_cast<int64_t>(host.CallCount());
    window.Press(IDCANCEL);
    const int64_t written = WritesSince(doc, before);
    host.CloseDocument(doc.Id());
    return std::make_pair(calls, written);
  };
  const std::pair<int32_t, double> bounds[] = {{0, 1.25}, {kApply, 1.75}, {kFlip, 1.25}, {kMakeHorizontal, 1.25}};
  for (const auto& [button, bound] : bounds) {
    const auto [calls8, written8] = callsOf(8, button);
    const auto [calls16, written16] = callsOf(16, button);
    // Eight measures more: each read to the end of its links, two links and two shapes more.
    const int64_t floor = 8 + 2 + 2 + (written16 - written8);
    EXPECT_LE(static_cast<double>(calls16 - calls8), bound * static_cast<double>(floor))
        << "button " << button << ": " << calls8 << " calls for 8 measures, " << calls16 << " for 16";
  }
}


TEST_F(ContourTest, ApplyReadsTheWindowOnceForAllTheShapes) {
  // A slur in every measure of staff 1, the start's height typed and carried to every listed shape (each
  // slants: the typed heights written into each). Answers the calls the window's Apply made and the records
  // it wrote.
  const auto costOf = [this](int measures) {
    standin::Document& doc = standin::Score().Staves(2).Measures(measures).Build(host);
    for (int measure = 1; measure <= measures; ++measure) {
      EDTSmartShape slur{};
      slur.startStaff = slur.endStaff = 1;
      slur.startMeasure = slur.endMeasure = static_cast<int16_t>(measure);
      slur.end = 2048;
      standin::PutSmartShape(doc, slur);
    }
    doc.Select(standin::ParseSelection(doc, "1:1.0-2:" + std::to_string(measures) + ".end"));
    DialogUser window = OpenWindow();
    window.Tick(kMatchVertical);
    window.Untick(kKeepAngle);
    window.Type(kStartY, "-30");
    const RunCost cost = CostOf(host, doc, [&window] { window.Press(kApply); });
    window.Press(kClose);
    host.CloseDocument(doc.Id());
    return cost;
  };
  const RunCost eight = costOf(8);
  const RunCost sixteen = costOf(16);
  // Eight shapes more, each written: each measure read to the end of its links, its link, its shape and
  // its write; within 3 times that (the shapes are listed again after the edit) with the window's fields
  // read once for all of them, and within 0.8 of it with each shape read once as it is read again before
  // its write (its undo image the bytes read then).
  const int64_t floor = 8 + 8 + 8 + (sixteen.writes - eight.writes);
  EXPECT_EQ(sixteen.writes - eight.writes, 8);
  EXPECT_LE(sixteen.calls - eight.calls, 3 * floor)
      << eight.calls << " calls for 8 shapes, " << sixteen.calls << " for 16";
  EXPECT_LE(static_cast<double>(sixteen.calls - eight.calls), 0.8 * static_cast<double>(floor))
      << eight.calls << " calls for 8 shapes, " << sixteen.calls << " for 16";
}

// Apply carried to every listed shape writes the shapes it changes alone: Apply pressed again with the same
// height finds each shape holding it already and saves none (a save that changes nothing is a write all the
// same: eight saves with them), and the list still shows each shape.
TEST_F(ContourTest, ApplyWritesOnlyTheShapesItChanges) {
  standin::Document& doc = standin::Score().Staves(2).Measures(8).Build(host);
  for (int16_t measure = 1; measure <= 8; ++measure) {
    EDTSmartShape slur{};
    slur.startStaff = slur.endStaff = 1;
    slur.startMeasure = slur.endMeasure = measure;
    slur.end = 2048;
    standin::PutSmartShape(doc, slur);
  }
  doc.Select(standin::ParseSelection(doc, "1:1.0-2:8.end"));
  DialogUser window = OpenWindow();
  window.Tick(kMatchVertical);
  window.Untick(kKeepAngle);
  window.Type(kStartY, "-30");
  const RunCost first = CostOf(host, doc, [&window] { window.Press(kApply); });
  EXPECT_EQ(first.writes, 8) << "each slur given the height";
  const standin::Document::Snapshot applied = doc.TakeSnapshot();
  host.ClearCalls();
  const RunCost again = CostOf(host, doc, [&window] { window.Press(kApply); });
  EXPECT_EQ(again.writes, 0);
  EXPECT_EQ(host.CallCount("FX_SaveEData"), 0u);
  EXPECT_TRUE(doc.TakeSnapshot().records == applied.records);
  EXPECT_EQ(window.Items(kShapes).size(), 8u);
  window.Press(kClose);
  EXPECT_TRUE(host.Alerts().empty());
}

// Typing into a number field reads its box once a character (an edit tells each change of its text twice,
// EN_UPDATE then EN_CHANGE), and once as the focus comes to it and once as it leaves the field before;
// the start's height typed with the angle kept also reads the end's box once a character and shows it
// again.
TEST_F(ContourTest, TypingReadsTheFieldOnceACharacter) {
  standin::Document& doc = standin::Score().Staves(2).Measures(8).Build(host);
  PutHairpins(doc, {1});
  DialogUser window = OpenWindow();
  struct Case {
    int32_t field;
    const char* text;
    int64_t readsACharacter;
  };
  const Case cases[] = {{kStartX, "12", 1}, {kEndX, "-7", 1}, {kStartY, "12", 3}, {kStartX, "-30", 1}};
  for (const Case& typed : cases) {
    ASSERT_TRUE(window.IsEnabled(typed.field)) << typed.field;
    host.ClearCalls();
    window.Type(typed.field, typed.text);
    const auto reads = static_cast<int64_t>(host.CallCount("FX_GetDlgItemUser"));
    const auto characters = static_cast<int64_t>(std::strlen(typed.text));
    EXPECT_LE(reads, 2 + typed.readsACharacter * characters) << typed.field << " \"" << typed.text << "\"";
    EXPECT_EQ(window.Text(typed.field), std::u16string(typed.text, typed.text + characters)) << typed.field;
  }
  window.Press(kClose);
  host.CloseDocument(doc.Id());
}


// Showing a chosen shape reads each field's box once: the two measures' texts and the six numbers, each as
// its change notification reads back what the window put into it.
TEST_F(ContourTest, ShowingAShapeReadsEachFieldOnce) {
  standin::Document& doc = standin::Score().Staves(2).Measures(8).Build(host);
  PutHairpins(doc, {1, 5});
  DialogUser window = OpenWindow();
  for (const int index : {1, 0, 1}) {
    host.ClearCalls();
    window.ChooseIndex(kShapes, index);
    EXPECT_EQ(host.CallCount("FX_GetDlgString_UTF16"), 2u) << index;
    EXPECT_LE(host.CallCount("FX_GetDlgItemUser"), 6u) << index;
    EXPECT_EQ(window.Text(kStartMeasure), index == 0 ? u"1" : u"5") << index;
  }
  window.Press(kClose);
  host.CloseDocument(doc.Id());
}


// A button reads each number box once and asks the document's last measure (what a box of measures takes)
// once, however many steps read the typed values: the check of what was typed, Apply's own check and its
// edit, the shape shown again after it. The selection is asked once more, by Go.
TEST_F(ContourTest, AButtonReadsEachBoxAndTheLastMeasureOnce) {
  struct Case {
    int32_t button;
    // The six number boxes as the button is checked and each again as the shape shown again sets it, a
    // position's box in each unit it is read in; Make Horizontal sets the end's height and reads it back.
    uint64_t boxReads;
    uint64_t selectionQuestions;
  };
  const Case cases[] = {{kApply, 13, 2}, {kFlip, 13, 1}, {kMakeHorizontal, 14, 1}};
  for (const Case& pressed : cases) {
    standin::Document& doc = standin::Score().Staves(2).Measures(8).Build(host);
    PutHairpins(doc, {1, 5});
    DialogUser window = OpenWindow();
    window.Tick(kMatchVertical);
    window.Type(kStartY, "-30");
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    window.Press(pressed.button);
    EXPECT_LE(host.CallCount("FX_GetDlgItemUser"), pressed.boxReads) << pressed.button;
    EXPECT_LE(host.CallCount("FX_GetCurERegions"), pressed.selectionQuestions) << pressed.button;
    EXPECT_GE(WritesSince(doc, before), 1) << pressed.button;
    window.Press(kClose);
    host.CloseDocument(doc.Id());
  }
}


// Apply reads the window's check boxes as its Go stores the options, which the edit then takes (carry the
// beat, match the heights, keep the angle), whatever it carries them to: not again for the edit.
TEST_F(ContourTest, ApplyReadsEachCheckBoxOnce) {
  struct Case {
    bool matchVertical;
    bool keepAngle;
    bool applyBeat;
  };
  const Case cases[] = {{true, true, false}, {true, false, false}, {false, true, true}, {true, false, true}};
  for (const Case& ticked : cases) {
    standin::Document& doc = standin::Score().Staves(2).Measures(8).Build(host);
    PutHairpins(doc, {1, 5});
    DialogUser window = OpenWindow();
    if (window.IsTicked(kMatchVertical) != ticked.matchVertical) window.Tick(kMatchVertical);
    if (window.IsTicked(kKeepAngle) != ticked.keepAngle) window.Tick(kKeepAngle);
    if (window.IsTicked(kApplyBeat) != ticked.applyBeat) window.Tick(kApplyBeat);
    window.Type(kStartY, "-30");
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    window.Press(kApply);
    // The options stored as Go begins (the five check boxes and the ends' radio buttons up to the one set),
    // and the two boxes that tell which fields the shape shown again enables: nine reads.
    EXPECT_LE(host.CallCount("FX_GetDlgItemVal"), 9u)
        << ticked.matchVertical << ticked.keepAngle << ticked.applyBeat;
    EXPECT_GE(WritesSince(doc, before), 1) << ticked.matchVertical << ticked.keepAngle << ticked.applyBeat;
    window.Press(kClose);
    host.CloseDocument(doc.Id());
  }
}

}  // namespace
}  // namespace kivtest
