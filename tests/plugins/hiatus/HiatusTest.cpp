// Hiatus as the user meets it: its submenu (Settings, Create, Force Create, Delete, Refresh and the saved
// settings), each command one undoable edit over the selection or the whole document, rests made from runs
// of empty measures broken where the measures say so, their shapes, widths and numbers (drawn by the host,
// or as text expressions on every staff), Refresh keeping widths, Delete leaving nothing behind; the
// questions it asks of the document; and its settings dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/host/KivEnigmaRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "plugins/hiatus/Hiatus.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Expressions.h"
#include "standin/host/Host.h"
#include "standin/host/Layout.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/EachFailure.h"
#include "tests/support/PluginTest.h"
#include "tests/support/StrictHost.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace hiatus_test {

using standin::DialogUser;

constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Hiatus";
constexpr uint32_t kRestTag = standin::Tag("IX\2O");
constexpr uint32_t kRestPrefsTag = standin::Tag("eOfp");
constexpr uint32_t kMeasureTag = standin::Tag("SMOS");
constexpr uint32_t kAssignmentTag = standin::Tag("YDOS");
constexpr uint16_t kHoldsExpressions = 0x4000;  // flag word 14 of a measure
constexpr uint16_t kDialog = 21700;

// The settings a run uses (stored before it): no symbols, numbers drawn by the host.
HiatusConfig Plain() {
  HiatusConfig c{};
  c.size = 52;
  c.measureWidth = 200;
  c.numberVertical = 30;
  c.startNumberAt = 2;
  c.symbolThreshold = 9;
  c.symbolSpacing = 72;
  c.spacingThreeSymbols = 36;
  c.extraWidthPerSymbol = 36;
  c.clefEndAdjust = -36;
  c.neverSymbolsWithClef = 1;
  c.extraWidthForClef = 72;
  c.clefWidthSymbolCount = 1;
  return c;
}

standin::Bytes Image(const HiatusConfig& c) {
  const auto* first = reinterpret_cast<const uint8_t*>(&c);
  return standin::Bytes(first, first + sizeof c);
}

// The document's multimeasure-rest preferences.
EDTMultimeasureRestPrefs26_2 Prefs(uint16_t automaticUpdate = 0) {
  EDTMultimeasureRestPrefs26_2 p{};
  p.measureWidth = 216;
  p.numberVertical = 28;
  p.shape = 3;
  p.startNumberAt = 2;
  p.symbolThreshold = 9;
  p.symbolSpacing = 72;
  p.shapeEndAdjust = 12;
  p.flags = 1;
  p.automaticUpdate = automaticUpdate;
  return p;
}

class HiatusTest : public PluginTest {
 protected:
  // The start-up job makes the submenu on the first tick.
  HiatusTest() : PluginTest("hiatus", u"Hiatus", 20) {
    standin::win::RegistryDeleteKey(kSection);
    host.Dialogs().SetMeasurementUnit(standin::MeasurementUnit::kEvpu);
  }
  ~HiatusTest() override { standin::win::RegistryDeleteKey(kSection); }

  static void Store(const HiatusConfig& c) { standin::win::RegistrySetValue(kSection, "VLCF21700", Image(c)); }
  static std::optional<HiatusConfig> Stored() {
    const std::optional<standin::Bytes> bytes = standin::win::RegistryValue(kSection, "VLCF21700");
    if (!bytes) return std::nullopt;
    EXPECT_EQ(bytes->size(), 52u);
    return standin::FromBytes<HiatusConfig>(*bytes);
  }
  static void PutPrefs(standin::Document& doc, const EDTMultimeasureRestPrefs26_2& p) {
    standin::WriteRecord(doc.Records(), kRestPrefsTag, {0, -1, 0}, p);
  }
  // A score of `staves` staves and `measures` empty measures of 4/4, the rest preferences set, the whole
  // document selected unless a selection is given.
  standin::Document& Build(standin::Score score, const std::string& selection = "") {
    standin::Document& doc = score.Build(host);
    PutPrefs(doc, Prefs());
    standin::PutCategory(doc, 4, {.type = 4, .name = u"Expressive Text", .fonts = {{{2, 14, 0}}}});
    if (!selection.empty()) doc.Select(standin::ParseSelection(doc, selection));
    return doc;
  }
  static std::optional<EDTMultimeasureRest> Rest(const standin::Document& doc, uint16_t first) {
    return standin::ReadRecord<EDTMultimeasureRest>(doc.Records(), kRestTag, {first, -1, 0});
  }
  static void SetMeasureFlags14(standin::Document& doc, uint16_t measure, uint16_t bits) {
    auto record = standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), kMeasureTag, {measure, -1, 0});
    record->flags14 |= bits;
    standin::WriteRecord(doc.Records(), kMeasureTag, {measure, -1, 0}, *record);
  }
  static uint16_t Flags14(const standin::Document& doc, uint16_t measure) {
    return standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), kMeasureTag, {measure, -1, 0})->flags14;
  }
  static uint16_t MeasureWidth(const standin::Document& doc, uint16_t measure) {
    return standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), kMeasureTag, {measure, -1, 0})->width;
  }
  // The number expressions of a measure: the staff and the text of each (the plain text of its block).
  std::vector<std::pair<int16_t, std::u16string>> Numbers(const standin::Document& doc, uint16_t measure) {
    std::vector<std::pair<int16_t, std::u16string>> numbers;
    for (const auto& [key, bytes] : doc.Records().Under(kAssignmentTag, measure)) {
      const auto assignment = standin::FromBytes<EDTScoreExpression2009>(*bytes);
      numbers.emplace_back(assignment.staff, DefinitionText(doc, assignment.definition));
    }
    return numbers;
  }
  static std::u16string DefinitionText(const standin::Document& doc, uint16_t definition) {
    const auto fixed = standin::ReadRecord<EDTTextExpression2012>(doc.Records(), standin::Tag("TDOS"),
                                                                  {definition, -1, 0});
    if (!fixed) return u"?";
    return standin::ShownText(doc, fixed->textBlock);
  }
  // What an older version kept: its number expression (definition 5, text "7") named by the document's data
  // store.
  static void PutLegacyNumber(standin::Document& doc) {
    standin::PutCategory(doc, 5, {.type = 4, .name = u"Vel Plug-In Data"});
    standin::PutText(doc, 20, 20, u"21700:1: 0500");
    standin::PutTextExpression(doc, 6, standin::TextExpression(20, 5), u"Data for Hiatus");
    standin::PutText(doc, 21, 21, u"7");
    standin::PutTextExpression(doc, 5, standin::TextExpression(21, 0), u"old");
  }
  // Two staves of six measures, music in the first: Create makes the rest 2-6, numbered by expressions.
  standin::Document& TwoStavesWithARestCreated() {
    HiatusConfig settings = Plain();
    settings.expressionForMultistaffSystems = 1;
    Store(settings);
    standin::Document& doc = Build(standin::Score().Staves(2).Measures(6).Time(4, 4).Music(1, 1, "1"));
    EXPECT_EQ(Choose(u"Create"), std::optional<uint16_t>(1));
    return doc;
  }
};

TEST_F(HiatusTest, CreateMakesARestOfEachRunOfEmptyMeasuresBrokenWhereTheMeasuresSay) {
  Store(Plain());
  // Measure 1 holds music; 5, 14 and 15 end a rest (their break bit); 8 has a key change; 12 alone is in
  // 3/4, so that it and 13 show new time signatures: 12 and 15 stand alone, too short for a rest.
  standin::Document& doc = Build(standin::Score().Measures(20).Time(4, 4).Time(12, 3, 4).Key(8, 2)
                                     .Music(1, 1, "1"));
  SetMeasureFlags14(doc, 5, 0x2000);
  SetMeasureFlags14(doc, 14, 0x2000);
  SetMeasureFlags14(doc, 15, 0x2000);
  EXPECT_EQ(Choose(u"Create"), std::optional<uint16_t>(1));
  EXPECT_EQ(standin::MultimeasureRests(doc), "2-5 6-7 8-11 13-14 16-20");
  const EDTMultimeasureRest rest = *Rest(doc, 2);
  EXPECT_EQ(rest.measureWidth, 200);
  EXPECT_EQ(rest.numberVertical, 30);
  EXPECT_EQ(rest.threshold, 2) << "the host draws the number";
  EXPECT_EQ(rest.shape, 3) << "the document's shape";
  EXPECT_EQ(KeptEdits(), std::vector<std::string>({"Create Hiatus 1-20"}));
}

TEST_F(HiatusTest, ExpressionsBreakRunsOrKeepMeasuresOutAndHiddenOnesCanBeIgnored) {
  standin::Document& doc = Build(standin::Score().Measures(12).Time(4, 4));
  // Definition 1 breaks a rest (a rehearsal mark's flag), 2 is "Hiatus: skip".
  EDTTextExpression2012 breaking = standin::TextExpression(0, 0);
  breaking.flags = 0x0400;
  standin::PutTextExpression(doc, 1, breaking, u"");
  standin::PutTextExpression(doc, 2, standin::TextExpression(0, 0), u"Hiatus: skip");
  standin::PutMeasureItem(doc, kAssignmentTag, 4, standin::AssignmentRecord(standin::Assignment(1, 1, 0)));
  standin::PutMeasureItem(doc, kAssignmentTag, 8,
                          standin::AssignmentRecord(standin::Assignment(2, 1, 0, kAssignHidden)));
  struct Case {
    uint16_t ignoreHidden;
    const char* rests;
  };
  for (const Case& c : {Case{0, "1-3 4-7 9-12"}, Case{1, "1-3 4-12"}}) {
    HiatusConfig settings = Plain();
    settings.ignoreHiddenExpressions = c.ignoreHidden;
    settings.deleteExisting = 1;
    Store(settings);
    EXPECT_EQ(Choose(u"Create"), std::optional<uint16_t>(1));
    EXPECT_EQ(standin::MultimeasureRests(doc), c.rests) << "ignore hidden " << c.ignoreHidden;
  }
}

TEST_F(HiatusTest, NumbersOfASystemOfSeveralStavesAreExpressionsBetweenTheStaves) {
  standin::Document& doc = TwoStavesWithARestCreated();
  EXPECT_EQ(standin::MultimeasureRests(doc), "2-6");
  EXPECT_EQ(Rest(doc, 2)->threshold, 6) << "the host draws no number";
  const auto numbers = Numbers(doc, 2);
  ASSERT_EQ(numbers.size(), 1u) << "one number between the two staves";
  EXPECT_EQ(numbers[0].first, 1);
  EXPECT_EQ(Utf8(numbers[0].second), "5");

  // Create again: the number is made once, and the definition reused.
  EXPECT_EQ(Choose(u"Create"), std::optional<uint16_t>(1));
  EXPECT_EQ(Numbers(doc, 2).size(), 1u);

  // Delete leaves nothing behind: no rest, no number.
  doc.Select(standin::ParseSelection(doc, "1:1.0-2:6.end"));
  EXPECT_EQ(Choose(u"Delete"), std::optional<uint16_t>(1));
  EXPECT_EQ(standin::MultimeasureRests(doc), "");
  EXPECT_TRUE(Numbers(doc, 2).empty());
  EXPECT_EQ(KeptEdits(), std::vector<std::string>({"Create Hiatus 1-6", "Create Hiatus 1-6", "Delete Hiatus 1-6"}));
}

// Delete takes a measure's bit for expressions back with the last expression it held: the number of the rest
// of measures 2 to 6 was measure 2's only one; measure 8 keeps another expression beside the number of its
// rest, and its bit.
TEST_F(HiatusTest, DeleteClearsTheExpressionBitOfAMeasureLeftWithoutExpressions) {
  HiatusConfig settings = Plain();
  settings.expressionForMultistaffSystems = 1;
  Store(settings);
  standin::Document& doc =
      Build(standin::Score().Staves(2).Measures(12).Time(4, 4).Music(1, 1, "1").Music(1, 7, "1"));
  standin::PutText(doc, 50, 50, u"dolce");
  standin::PutTextExpression(doc, 50, standin::TextExpression(50, 4), u"");
  standin::PutMeasureItem(doc, kAssignmentTag, 8, standin::AssignmentRecord(standin::Assignment(50, 1, 0)));
  ASSERT_EQ(Choose(u"Create"), std::optional<uint16_t>(1));
  ASSERT_EQ(standin::MultimeasureRests(doc), "2-6 8-12");
  ASSERT_EQ(Numbers(doc, 2).size(), 1u);
  ASSERT_EQ(Numbers(doc, 8).size(), 2u);

  EXPECT_EQ(Choose(u"Delete"), std::optional<uint16_t>(1));
  EXPECT_TRUE(Numbers(doc, 2).empty());
  EXPECT_EQ(Numbers(doc, 8).size(), 1u);
  EXPECT_EQ(Flags14(doc, 2) & kHoldsExpressions, 0);
  EXPECT_EQ(Flags14(doc, 8) & kHoldsExpressions, kHoldsExpressions);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
}

// A number the host refuses to delete stops Delete before the rests go: the edit is cancelled and the user told
// (the refusal was once dropped by the rests' removal, and the rest deleted under a kept edit).
TEST_F(HiatusTest, ARefusedDeleteOfANumberLeavesTheRestAndItsNumberAndTellsTheUser) {
  standin::Document& doc = TwoStavesWithARestCreated();
  const std::size_t alerts = host.Alerts().size();
  const std::size_t cancelled = host.CancelledEdits().size();
  host.ArmFailure("FX_DeleteEData", 1);
  Choose(u"Delete");
  EXPECT_TRUE(host.Failed());
  host.ArmFailure("FX_DeleteEData", 0);
  EXPECT_EQ(standin::MultimeasureRests(doc), "2-6");
  EXPECT_EQ(Numbers(doc, 2).size(), 1u);
  EXPECT_EQ(host.CancelledEdits().size(), cancelled + 1);
  EXPECT_GT(host.Alerts().size(), alerts);
  EXPECT_EQ(KeptEdits(), std::vector<std::string>({"Create Hiatus 1-6"}));
}

TEST_F(HiatusTest, ForceCreateMakesOneRestOverTheSelectionAndASingleBarIsItsMeasureAndANumberOne) {
  HiatusConfig settings = Plain();
  settings.expressionForSingleBar = 1;
  Store(settings);
  standin::Document& doc = Build(standin::Score().Measures(8).Time(4, 4).Music(1, 3, "1"), "1:2.0-1:4.end");
  EXPECT_EQ(Choose(u"Force Create"), std::optional<uint16_t>(1));
  EXPECT_EQ(standin::MultimeasureRests(doc), "2-4") << "over music too";

  doc.Select(standin::ParseSelection(doc, "1:6.0-1:6.end"));
  EXPECT_EQ(Choose(u"Force Create"), std::optional<uint16_t>(1));
  EXPECT_EQ(standin::MultimeasureRests(doc), "2-4") << "no rest record for a single bar";
  EXPECT_EQ(MeasureWidth(doc, 6), 200);
  ASSERT_EQ(Numbers(doc, 6).size(), 1u);
  EXPECT_EQ(Utf8(Numbers(doc, 6)[0].second), "1");

  // Refresh finds the single bar again by its "1", and keeps its width.
  settings.measureWidth = 300;
  Store(settings);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:8.end"));
  EXPECT_EQ(Choose(u"Refresh"), std::optional<uint16_t>(1));
  EXPECT_EQ(MeasureWidth(doc, 6), 200);
  EXPECT_EQ(Numbers(doc, 6).size(), 1u);
  EXPECT_EQ(Rest(doc, 2)->measureWidth, 200) << "Refresh keeps the widths";

  // Without a selection Force Create is disabled.
  doc.Select(std::nullopt);
  EXPECT_FALSE(Choose(u"Force Create").has_value());
}

TEST_F(HiatusTest, ShortRestsAreDrawnWithSymbolsSpacedAndWidenedByTheirCount) {
  HiatusConfig settings = Plain();
  settings.flags = 1;
  settings.symbolThreshold = 12;
  Store(settings);
  standin::Document& doc = Build(standin::Score().Measures(21).Time(4, 4));
  SetMeasureFlags14(doc, 11, 0x2000);
  EXPECT_EQ(Choose(u"Create"), std::optional<uint16_t>(1));
  EXPECT_EQ(standin::MultimeasureRests(doc), "1-11 12-21");
  const EDTMultimeasureRest eleven = *Rest(doc, 1);
  EXPECT_EQ(eleven.symbolSpacing, 36) << "4 symbols: 4 + 4 + 2 + 1";
  EXPECT_EQ(eleven.measureWidth, 200 + 36) << "one symbol above three";
  const EDTMultimeasureRest ten = *Rest(doc, 12);
  EXPECT_EQ(ten.symbolSpacing, 36) << "3 symbols: 4 + 4 + 2";
  EXPECT_EQ(ten.measureWidth, 200);
  EXPECT_EQ(ten.flags & 1, 1);
}

TEST_F(HiatusTest, DeleteInTheMiddleOfARestLeavesItsTwoEnds) {
  Store(Plain());
  standin::Document& doc = Build(standin::Score().Measures(12).Time(4, 4), "1:5.0-1:7.end");
  standin::PutMultimeasureRest(doc, 2, 12, 2);
  EXPECT_EQ(Choose(u"Delete"), std::optional<uint16_t>(1));
  EXPECT_EQ(standin::MultimeasureRests(doc), "2-4 8-11");
}

TEST_F(HiatusTest, RefreshRemakesTheRestsWithinTheSelectionKeepingTheirWidths) {
  HiatusConfig settings = Plain();
  Store(settings);
  standin::Document& doc = Build(standin::Score().Measures(12).Time(4, 4), "1:1.0-1:8.end");
  standin::PutMultimeasureRest(doc, 2, 5, 2);
  standin::PutMultimeasureRest(doc, 7, 11, 2);  // beyond the selection
  EXPECT_EQ(Choose(u"Refresh"), std::optional<uint16_t>(1));
  EXPECT_EQ(Rest(doc, 2)->numberVertical, 30) << "made from the settings";
  EXPECT_EQ(Rest(doc, 2)->measureWidth, 0) << "its width kept";
  EXPECT_EQ(Rest(doc, 7)->numberVertical, 0) << "left alone";
  EXPECT_EQ(standin::MultimeasureRests(doc), "2-4 7-10");
}

TEST_F(HiatusTest, AutomaticUpdateInTheDocumentIsSwitchedOffOnlyWhenTheUserSaysSo) {
  struct Case {
    uint16_t answer;
    std::optional<uint16_t> result;
    const char* rests;
    uint16_t automaticUpdate;
    size_t edits;
  };
  const Case cases[] = {
      {IDYES, 1, "1-4", 0, 1},
      {IDNO, 1, "1-4", 1, 1},
      {IDCANCEL, 0, "", 1, 0},
  };
  for (const Case& c : cases) {
    Store(Plain());
    standin::Document& doc = Build(standin::Score().Measures(4).Time(4, 4));
    PutPrefs(doc, Prefs(1));
    host.TheUser().Answer(c.answer);
    const size_t kept = host.KeptEdits().size();
    EXPECT_EQ(Choose(u"Create"), c.result);
    EXPECT_EQ(standin::MultimeasureRests(doc), c.rests);
    EXPECT_EQ(standin::ReadRecord<EDTMultimeasureRestPrefs26_2>(doc.Records(), kRestPrefsTag, {0, -1, 0})
                  ->automaticUpdate,
              c.automaticUpdate);
    EXPECT_EQ(host.KeptEdits().size() - kept, c.edits) << "the preference switched off in the rests' own edit";
    EXPECT_EQ(host.OpenEdits(), 0);
    ASSERT_FALSE(host.Alerts().empty());
    EXPECT_EQ(host.Alerts().back().kind, 3);
    host.ClearAlerts();
    host.CloseDocument(doc.Id());
  }
}

// The settings dialog's controls.
enum Control : int32_t {
  kStartAdjust = 1006, kEndAdjust = 1008, kClefEndAdjust = 1010, kNeverSymbolsWithClef = 1011,
  kAdjustCentered = 1012, kHorizontal = 1016, kVertical = 1018, kStartNumberAt = 1020, kMeasureWidth = 1022,
  kUseSymbols = 1025, kThreshold = 1026, kSpacing = 1028, kSpacing3 = 1030, kExtraPerSymbol = 1032,
  kExtraForClef = 1034, kClefSymbolCount = 1036, kDeleteExisting = 1038, kSingleBar = 1040,
  kUpdateDocument = 1041, kSaveSettings = 1042, kRevert = 1043, kChooseShape = 1047, kNonStandard = 1048,
  kMultistaff = 1049, kNumberFont = 1050, kStretch = 1051, kHideNumber = 1052,
};

TEST_F(HiatusTest, TheFirstSettingsComeFromTheDocumentAndTheDialogEnablesWhatApplies) {
  standin::Document& doc = Build(standin::Score().Measures(4).Time(4, 4));
  std::map<int32_t, std::u16string> shown;
  std::map<int32_t, bool> ticked;
  host.TheUser().OnDialog(kDialog, [&](DialogUser& d) {
    for (int32_t id : {kMeasureWidth, kVertical, kStartNumberAt, kThreshold, kSpacing, kEndAdjust, kClefEndAdjust,
                       kSpacing3, kExtraPerSymbol, kExtraForClef, kClefSymbolCount})
      shown[id] = d.Text(id);
    for (int32_t id : {kSingleBar, kNonStandard, kMultistaff, kAdjustCentered, kNeverSymbolsWithClef, kUseSymbols,
                       kHideNumber, kStretch})
      ticked[id] = d.IsTicked(id);
    EXPECT_FALSE(d.IsEnabled(kExtraForClef)) << "never symbols with a clef";
    EXPECT_FALSE(d.IsEnabled(kClefSymbolCount));
    EXPECT_TRUE(d.IsEnabled(kSaveSettings)) << "from the Settings item";
    d.Untick(kNeverSymbolsWithClef);
    EXPECT_TRUE(d.IsEnabled(kExtraForClef));
    d.Untick(kUseSymbols);
    for (int32_t id : {kThreshold, kSpacing, kSpacing3, kExtraPerSymbol, kExtraForClef, kClefSymbolCount})
      EXPECT_FALSE(d.IsEnabled(id)) << id;
    d.Tick(kUseSymbols);
    d.Tick(kHideNumber);
    for (int32_t id : {kHorizontal, kVertical, kStartNumberAt, kSingleBar, kNonStandard, kMultistaff})
      EXPECT_FALSE(d.IsEnabled(id)) << id;
    d.Untick(kHideNumber);
    d.Type(kVertical, "10");
    d.Tick(kUpdateDocument);
    d.Press(IDOK);
  });
  EXPECT_EQ(Choose(u"Settings..."), std::optional<uint16_t>(1));
  const std::map<int32_t, std::u16string> expected = {
      {kMeasureWidth, u"216"}, {kVertical, u"-28"}, {kStartNumberAt, u"2"},     {kThreshold, u"9"},
      {kSpacing, u"72"},       {kEndAdjust, u"12"}, {kClefEndAdjust, u"-24"},   {kSpacing3, u"36"},
      {kExtraPerSymbol, u"36"}, {kExtraForClef, u"72"}, {kClefSymbolCount, u"1"},
  };
  EXPECT_EQ(shown, expected);
  const std::map<int32_t, bool> boxes = {{kSingleBar, true},           {kNonStandard, true},
                                         {kMultistaff, true},          {kAdjustCentered, true},
                                         {kNeverSymbolsWithClef, true}, {kUseSymbols, true},
                                         {kHideNumber, false},         {kStretch, true}};
  EXPECT_EQ(ticked, boxes);
  const HiatusConfig stored = *Stored();
  EXPECT_EQ(stored.numberVertical, -10) << "typed 10 into the negated field";
  EXPECT_EQ(stored.neverSymbolsWithClef, 0);
  EXPECT_EQ(stored.updateDocumentSettings, 1);
  const auto prefs = standin::ReadRecord<EDTMultimeasureRestPrefs26_2>(doc.Records(), kRestPrefsTag, {0, -1, 0});
  EXPECT_EQ(prefs->numberVertical, -10) << "the document's settings updated";
  EXPECT_EQ(prefs->shape, 3) << "the shape is never copied";
  EXPECT_EQ(KeptEdits(), std::vector<std::string>({"Update Document Options for Hiatus"}));
}

TEST_F(HiatusTest, RevertTakesTheDocumentsFieldsAndLeavesTheOthers) {
  HiatusConfig settings = Plain();
  settings.flags = 2;  // not stretched, no symbols
  settings.clefEndAdjust = 5;
  Store(settings);
  Build(standin::Score().Measures(4).Time(4, 4));
  host.TheUser().OnDialog(kDialog, [&](DialogUser& d) {
    EXPECT_FALSE(d.IsTicked(kStretch));
    d.Press(kRevert);
    EXPECT_EQ(d.Text(kMeasureWidth), u"216");
    EXPECT_EQ(d.Text(kVertical), u"-28");
    EXPECT_TRUE(d.IsTicked(kUseSymbols)) << "from the document";
    EXPECT_FALSE(d.IsTicked(kStretch)) << "kept";
    EXPECT_EQ(d.Text(kClefEndAdjust), u"5") << "kept";
    EXPECT_TRUE(d.IsEnabled(kThreshold));
    d.Press(IDCANCEL);
  });
  EXPECT_EQ(Choose(u"Settings..."), std::optional<uint16_t>(0));
  EXPECT_EQ(Stored()->measureWidth, 200) << "Cancel stores nothing";
}

TEST_F(HiatusTest, AnOlderRecordUsesExpressionsAndIsWrittenWhole) {
  HiatusConfig older = Plain();
  older.hideNumber = 1;  // not part of the older record
  standin::Bytes image = Image(older);
  image.resize(44);
  standin::win::RegistrySetValue(kSection, "VLCF21700", image);
  Build(standin::Score().Measures(4).Time(4, 4));
  host.TheUser().OnDialog(kDialog, [&](DialogUser& d) {
    EXPECT_TRUE(d.IsTicked(kSingleBar));
    EXPECT_TRUE(d.IsTicked(kNonStandard));
    EXPECT_TRUE(d.IsTicked(kMultistaff));
    EXPECT_FALSE(d.IsTicked(kHideNumber));
    d.Press(IDOK);
  });
  EXPECT_EQ(Choose(u"Settings..."), std::optional<uint16_t>(1));
  EXPECT_EQ(Stored()->size, 52);  // Stored() checks the record's length
  EXPECT_EQ(Stored()->measureWidth, 200);
}

TEST_F(HiatusTest, ShiftShowsTheDialogBeforeACommandWithoutSaveSettings) {
  Store(Plain());
  standin::Document& doc = Build(standin::Score().Measures(6).Time(4, 4));
  host.TheUser().OnDialog(kDialog, [&](DialogUser& d) {
    EXPECT_FALSE(d.IsEnabled(kSaveSettings));
    d.Type(kMeasureWidth, "250");
    d.Press(IDOK);
  });
  EXPECT_EQ(Choose(u"Create", true), std::optional<uint16_t>(1));
  EXPECT_EQ(standin::MultimeasureRests(doc), "1-6");
  EXPECT_EQ(Rest(doc, 1)->measureWidth, 250);
  EXPECT_EQ(Stored()->measureWidth, 250);
}

TEST_F(HiatusTest, ChooseGivesTheDocumentAndItsRestsANewShapeInAnEditOfItsOwn) {
  standin::Document& doc = Build(standin::Score().Measures(8).Time(4, 4));
  standin::PutMultimeasureRest(doc, 2, 5, 2);
  host.TheUser().OnSelectionDialog([](standin::SelectionRequest& r) {
    EXPECT_EQ(*static_cast<uint16_t*>(r.item), 3) << "starts at the document's shape";
    *static_cast<uint16_t*>(r.item) = 7;
    return uint16_t{1};
  });
  host.TheUser().Answer(IDYES);
  host.TheUser().OnDialog(kDialog, [&](DialogUser& d) {
    d.Press(kChooseShape);
    d.Press(IDCANCEL);
  });
  EXPECT_EQ(Choose(u"Settings..."), std::optional<uint16_t>(0));
  EXPECT_EQ(standin::ReadRecord<EDTMultimeasureRestPrefs26_2>(doc.Records(), kRestPrefsTag, {0, -1, 0})->shape, 7);
  EXPECT_EQ(Rest(doc, 2)->shape, 7);
  EXPECT_EQ(host.OpenEdits(), 0);
  EXPECT_FALSE(Stored().has_value()) << "the settings are not touched";
}

TEST_F(HiatusTest, NumbersInASMuFLFontUseItsDigits) {
  host.MarkSMuFLFont(u"Maestro");
  HiatusConfig settings = Plain();
  settings.expressionForMultistaffSystems = 1;
  Store(settings);
  standin::Document& doc = Build(standin::Score().Staves(2).Measures(13).Time(4, 4).Music(1, 1, "1"));
  // The font dialog: the numbers' font becomes Maestro (font 1).
  host.TheUser().OnFontDialog([](standin::FontRequest& r) {
    EXPECT_EQ(r.sample, u"1 2 3 4 5 6 7 8 9 0");
    *r.font = EEnigmaFont{1, 24, 0};
    return uint16_t{1};
  });
  host.TheUser().OnDialog(kDialog, [&](DialogUser& d) {
    d.Press(kNumberFont);
    d.Press(IDOK);
  });
  EXPECT_EQ(Choose(u"Settings..."), std::optional<uint16_t>(1));
  EXPECT_EQ(Choose(u"Create"), std::optional<uint16_t>(1));
  ASSERT_EQ(Numbers(doc, 2).size(), 1u);
  EXPECT_EQ(Numbers(doc, 2)[0].second, std::u16string({char16_t{0xE081}, char16_t{0xE082}}));
}

TEST_F(HiatusTest, TheMenuIsASubmenuOfFiveCommandsAndTheSavedSettings) {
  Store(Plain());
  Build(standin::Score().Measures(4).Time(4, 4));
  Module();
  EXPECT_EQ(host.PlugInMenuTree(),
            "Manage Plug-ins...\n----\nHiatus\n  Settings...\n  ----\n  Create\n  Delete\n  Refresh\n  Force Create\n");
}

TEST_F(HiatusTest, ADistanceBeyondItsFieldIsRefusedByName) {
  Build(standin::Score().Measures(4).Time(4, 4));
  host.TheUser().OnDialog(kDialog, [&](DialogUser& d) {
    d.Type(kMeasureWidth, "40000");
    d.Press(IDOK);
    EXPECT_TRUE(d.IsOpen()) << "the dialog stays open";
    EXPECT_EQ(d.Focused(), kMeasureWidth);
    d.Type(kMeasureWidth, "400");
    d.Press(IDOK);
  });
  EXPECT_EQ(Choose(u"Settings..."), std::optional<uint16_t>(1));
  ASSERT_FALSE(host.Alerts().empty());
  EXPECT_NE(Utf8(host.Alerts().back().text).find("Measure Width"), std::string::npos);
  EXPECT_EQ(Stored()->measureWidth, 400);
}

TEST_F(HiatusTest, OlderHostsAskAboutTheNumbersOfPartsAndNewerOnesDoNot) {
  for (const uint32_t version : {0x1B200000u, 0x1B400000u}) {
    standin::Host own;
    own.SetVersion(version);
    own.Dialogs().SetMeasurementUnit(standin::MeasurementUnit::kEvpu);
    standin::win::RegistrySetValue(kSection, "VLCF21700", Image(Plain()));
    HiatusConfig settings = Plain();
    settings.adjustCenteredRanges = 1;
    Store(settings);
    standin::Document& doc =
        standin::Score().Staves(2).Part(1, u"Flute", {1}).Measures(4).Time(4, 4).Build(own);
    standin::WriteRecord(doc.Records(), kRestPrefsTag, {0, -1, 0}, Prefs());
    bool asked = false;
    if (version < 0x1B300000u)
      own.TheUser().OnDialog(20001, [&](DialogUser& d) {
        asked = true;
        d.Press(IDCANCEL);  // No
      });
    ASSERT_NE(own.Start(BuiltModule("hiatus")), nullptr);
    own.Pump(20);
    const std::optional<uint16_t> answer = own.Choose({u"Hiatus", u"Create"});
    if (version < 0x1B300000u) {
      EXPECT_TRUE(asked);
      EXPECT_EQ(answer, std::optional<uint16_t>(0));
      EXPECT_EQ(standin::MultimeasureRests(doc), "") << "No changes nothing";
      EXPECT_TRUE(own.KeptEdits().empty());
    } else {
      EXPECT_EQ(answer, std::optional<uint16_t>(1));
      EXPECT_EQ(standin::MultimeasureRests(doc), "1-4");
    }
  }
}

TEST_F(HiatusTest, TheLegacyNumberExpressionJoinsTheCategoryOnce) {
  Store(Plain());
  standin::Document& doc = Build(standin::Score().Measures(4).Time(4, 4));
  // The old version kept its number expression (definition 5) in the document's data store.
  PutLegacyNumber(doc);
  EXPECT_EQ(Choose(u"Create"), std::optional<uint16_t>(1));
  const auto legacy =
      standin::ReadRecord<EDTTextExpression2012>(doc.Records(), standin::Tag("TDOS"), {5, -1, 0});
  const uint16_t category = legacy->category & 0x3FFF;
  EXPECT_NE(category, 0);
  const std::optional<standin::Bytes> assembled = standin::AssembledCategory(doc.Records(), category);
  ASSERT_TRUE(assembled.has_value());
  EXPECT_EQ(Utf8(standin::FromBytes<EDTMarkingCategory2012>(*assembled).name), "Multimeasure Rest Numbers");
  EXPECT_EQ(standin::ShownText(doc, 20), u"***DELETED***");
}

TEST_F(HiatusTest, ASavedSettingThatForceCreatesRunsOnlyOnASelection) {
  Store(Plain());
  standin::Bytes record(160, 0);
  record = standin::WithWord(record, 0, 160 + 52);
  record = standin::WithWord(record, 2, 160);
  std::memcpy(record.data() + 8, "Whole", 5);
  record = standin::WithWord(record, 138, 1);  // without the dialog
  HiatusConfig settings = Plain();
  settings.forceCreateForSavedSetting = 1;
  const standin::Bytes payload = Image(settings);
  record.insert(record.end(), payload.begin(), payload.end());
  standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Save Settings", "VLSC21701", record);
  standin::Document& doc = Build(standin::Score().Measures(6).Time(4, 4).Music(1, 3, "1"));
  EXPECT_EQ(Choose(u"Whole"), std::optional<uint16_t>(0)) << "without a selection nothing happens";
  EXPECT_EQ(standin::MultimeasureRests(doc), "");
  EXPECT_TRUE(host.KeptEdits().empty());
  doc.Select(standin::ParseSelection(doc, "1:2.0-1:5.end"));
  EXPECT_EQ(Choose(u"Whole"), std::optional<uint16_t>(1));
  EXPECT_EQ(standin::MultimeasureRests(doc), "2-5") << "forced over the music";
  standin::win::RegistryDeleteKey("Software\\VLM\\Finale Plugin Prefs\\Save Settings");
}

// "Choose..." and Yes: every rest takes the new shape, or (a step of the walk refused) none does and the user
// is told; a refused step is not the end of the rests.
TEST_F(HiatusTest, ChooseAndYesGivesEveryRestTheShapeOrNoneWhenAStepIsRefused) {
  const auto run = [this](standin::RecordStore& before) -> standin::Document& {
    standin::Document& doc = Build(standin::Score().Measures(12).Time(4, 4));
    for (const uint16_t first : {2, 6, 9}) standin::PutMultimeasureRest(doc, first, first + 2, 2);
    before = doc.Records();
    host.TheUser().OnSelectionDialog([](standin::SelectionRequest& r) {
      *static_cast<uint16_t*>(r.item) = 7;
      return uint16_t{1};
    });
    host.TheUser().Answer(IDYES);
    host.TheUser().OnDialog(kDialog, [&](DialogUser& d) {
      d.Press(kChooseShape);
      d.Press(IDCANCEL);
    });
    Choose(u"Settings...");
    return doc;
  };
  for (const char* function : {"FX_NextEData", "FX_LoadEData", "FX_SaveEData", "FX_AlertMessage_UTF16"})
    ExpectEachFailureCleanOrUndone(host, function, run);
}

// The legacy number definition that the document's store names is moved into the category before the store
// forgets it: with any read refused, the store is kept unless the definition was moved.
TEST_F(HiatusTest, ARefusedReadOfTheLegacyNumberDefinitionKeepsTheStoreThatNamesIt) {
  Store(Plain());
  const auto run = [this]() -> standin::Document& {
    standin::Document& doc = Build(standin::Score().Measures(4).Time(4, 4));
    PutLegacyNumber(doc);
    Choose(u"Create");
    return doc;
  };
  const auto moved = [](const standin::Document& doc) {
    const auto legacy =
        standin::ReadRecord<EDTTextExpression2012>(doc.Records(), standin::Tag("TDOS"), {5, -1, 0});
    return legacy && (legacy->category & 0x3FFF) != 0;
  };
  const auto forgotten = [](const standin::Document& doc) {
    return standin::ShownText(doc, 20) == u"***DELETED***";
  };
  host.ClearCalls();
  standin::Document& clean = run();
  EXPECT_TRUE(moved(clean) && forgotten(clean));
  host.CloseDocument(clean.Id());
  const uint64_t calls = host.CallCount("FX_LoadEData");
  for (uint64_t n = 1; n <= calls; ++n) {
    host.ArmFailure("FX_LoadEData", n);
    standin::Document& doc = run();
    host.ArmFailure("FX_LoadEData", 0);
    EXPECT_TRUE(moved(doc) || !forgotten(doc))
        << "FX_LoadEData call " << n << ": the store forgot a definition";
    EXPECT_EQ(host.OpenEdits(), 0);
    host.CloseDocument(doc.Id());
  }
}

// Create with "Adjust Centered Measure Ranges" where another region's separately placed number already holds
// inci 0 of the rest's first measure: the region's own number is made beside it.
TEST_F(HiatusTest, ACenteredRangesNumberIsMadeBesideAnotherRegionsNumber) {
  HiatusConfig settings = Plain();
  settings.adjustCenteredRanges = 1;
  settings.shapeStartAdjust = 12;
  Store(settings);
  standin::Document& doc = Build(standin::Score().Staves(2).Measures(6).Time(4, 4).Music(1, 1, "1"));
  const uint32_t regionTag = standin::Tag("NMOS");
  standin::PutNumberRegion(doc, 1, 1, 7);
  const uint16_t other = standin::PutNumberRegion(doc, 2, 7, 8);
  auto region = standin::ReadRecord<EDTMeasNumberRegion25_4>(doc.Records(), regionTag, {1, -1, 0});
  ASSERT_TRUE(region.has_value());
  region->score.flagsA |= 0x0600;
  region->score.flagsB |= 0x0080;
  standin::WriteRecord(doc.Records(), regionTag, {1, -1, 0}, *region);
  ASSERT_EQ(standin::PutSeparateNumber(doc, 1, 2, other), 0);
  EXPECT_EQ(Choose(u"Create"), std::optional<uint16_t>(1));
  EXPECT_TRUE(host.Alerts().empty());
  EXPECT_EQ(standin::MultimeasureRests(doc), "2-6");
  const auto number =
      standin::ReadRecord<EDTMeasNumberSeparate25_4>(doc.Records(), standin::Tag("IM\4D"), {1, 2, 1});
  ASSERT_TRUE(number.has_value()) << "the region's own number, at the next inci";
  EXPECT_EQ(number->regionId, region->regionId);
  EXPECT_EQ(standin::ReadRecord<EDTMeasNumberSeparate25_4>(doc.Records(), standin::Tag("IM\4D"), {1, 2, 0})
                ->regionId,
            other);
}

// An expression whose definition is missing (a damaged document) ends its measure's look at the numbers:
// Create and Delete go on over the rest of the selection.
TEST_F(HiatusTest, AnExpressionWithoutItsDefinitionDoesNotStopCreateOrDelete) {
  kivtest::LeavesUnsoundDocuments("a damaged document: an expression whose definition is gone");
  HiatusConfig settings = Plain();
  settings.expressionForMultistaffSystems = 1;
  Store(settings);
  standin::Document& doc = Build(standin::Score().Staves(2).Measures(6).Time(4, 4).Music(1, 1, "1"));
  standin::PutMeasureItem(doc, kAssignmentTag, 3, standin::AssignmentRecord(standin::Assignment(99, 1, 0)));
  EXPECT_EQ(Choose(u"Create"), std::optional<uint16_t>(1));
  EXPECT_TRUE(host.Alerts().empty());
  EXPECT_EQ(standin::MultimeasureRests(doc), "2-6");
  EXPECT_EQ(Numbers(doc, 2).size(), 1u) << "numbered between the staves";
  EXPECT_EQ(Choose(u"Delete"), std::optional<uint16_t>(1));
  EXPECT_TRUE(host.Alerts().empty());
  EXPECT_EQ(standin::MultimeasureRests(doc), "");
  EXPECT_TRUE(Numbers(doc, 2).empty());
}

// The host calls a Force Create may make, in floors of its work (AForceCreatesHostCallsStayNearItsFloor).
constexpr double kForceCreateCallsBound = 0.1;

// Force Create looks for the numbers of the measures it covers once, in one walk over the assignments of
// its region: the clear before the rest walks them, the rest's commit over the same measures doesn't walk
// again, and a measure that holds none costs no read (not a read and a second question a measure). Held
// over four measures more of one staff, whose floor (the bench's for a stack of measures) is each measure's
// record and the staff's frame holder and frame (loaded and freed) there, and the writes: Force Create
// reads none of the frames, and stays within a tenth of it.
TEST_F(HiatusTest, AForceCreatesHostCallsStayNearItsFloor) {
  Store(Plain());
  const auto callsAndFloor = [this](int measures) {
    standin::Score score;
    score.Measures(12).Time(4, 4);
    for (int m = 1; m <= 12; ++m) score.Music(1, m, "1");
    standin::Document& doc = Build(score, "1:1.0-1:" + std::to_string(measures) + ".end");
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    EXPECT_EQ(Choose(u"Force Create"), std::optional<uint16_t>(1));
    const auto calls = static_cast<int64_t>(host.CallCount());
    EXPECT_EQ(standin::MultimeasureRests(doc), "1-" + std::to_string(measures));
    const int64_t written = WritesSince(doc, before);
    host.CloseDocument(doc.Id());
    return std::make_pair(calls, 4 * measures + written);
  };
  const auto [calls4, floor4] = callsAndFloor(4);
  const auto [calls8, floor8] = callsAndFloor(8);
  EXPECT_LE(static_cast<double>(calls8 - calls4),
            kForceCreateCallsBound * static_cast<double>(floor8 - floor4))
      << "calls " << calls8 - calls4 << ", floor " << floor8 - floor4 << " for four measures more";
}

// The host calls a Force Create may spend on making the number category, beside one where it exists: the
// categories walked for its name (twice, the second telling a refusal from none, and once more before the
// category is made), category 4 read as its template, the numbers' font, the raw record made with that font
// and the numbers' positions, its name's chain of five records made and read back once, and the category as
// the host assembles it read: 27 calls (71 with the category made, then read back and saved again with its
// font and positions: its raw record twice and its name's chain three times more, each read measuring the
// chain first).
constexpr int64_t kMakingTheNumberCategory = 27;

// Force Create in a document without the numbers' category makes it once, as it is meant to be: with the
// font of the document's font definition 12 and the numbers' positions, not made and saved again.
TEST_F(HiatusTest, AForceCreateMakesTheNumberCategoryWithItsFontAndPositions) {
  Store(Plain());
  const auto forceCreate = [this](bool categoryThere) {
    standin::Score score;
    score.Measures(8).Time(4, 4);
    standin::Document& doc = Build(score, "1:1.0-1:4.end");
    EEnigmaFont numbers{9, 18, 0};
    doc.Records().Put(standin::Tag("fdfp"), {12}, standin::ToBytes(numbers));
    if (categoryThere)
      standin::PutCategory(doc, 5,
                           {.type = 4, .name = u"Multimeasure Rest Numbers", .fonts = {{{9, 18, 0}}}});
    host.ClearCalls();
    EXPECT_EQ(Choose(u"Force Create"), std::optional<uint16_t>(1));
    const auto calls = static_cast<int64_t>(host.CallCount());
    EXPECT_EQ(standin::MultimeasureRests(doc), "1-4");
    const std::optional<standin::Bytes> assembled = standin::AssembledCategory(doc.Records(), 5);
    EXPECT_TRUE(assembled.has_value());
    if (assembled && !categoryThere) {
      const auto category = standin::FromBytes<EDTMarkingCategory2012>(*assembled);
      EXPECT_EQ(Utf8(category.name), "Multimeasure Rest Numbers");
      EXPECT_EQ(category.fonts[0].font, 9);
      EXPECT_EQ(category.fonts[0].size, 18);
      EXPECT_EQ(std::vector<int16_t>(std::begin(category.positions), std::end(category.positions)),
                (std::vector<int16_t>{1, 5, 0, 3, 0, 0}));
      EXPECT_NE(category.flags & kCategoryCreated, 0);
    }
    host.CloseDocument(doc.Id());
    return calls;
  };
  const int64_t there = forceCreate(true);
  const int64_t made = forceCreate(false);
  EXPECT_LE(made - there, kMakingTheNumberCategory) << made - there << " calls to make the category";
}

// Force Create reads what tells whether a clef change follows the rest once a staff: its slot in the
// system's staff list, its record at the rest's first measure and at the one after it, and their clefs
// (their frame holders), five calls; not the records that hang off a staff (its names' positions), which
// nothing here needs. Held over four staves more, a rest over four of eight measures of music.
TEST_F(HiatusTest, AForceCreateReadsEachStaffOnlyForItsLinesAndClefs) {
  Store(Plain());
  const auto callsFor = [this](int staves) {
    standin::Score score;
    score.Staves(staves).Measures(8).Time(4, 4);
    for (int s = 1; s <= staves; ++s)
      for (int m = 1; m <= 8; ++m) score.Music(s, m, "1");
    standin::Document& doc = Build(score, "1:1.0-" + std::to_string(staves) + ":4.end");
    host.ClearCalls();
    EXPECT_EQ(Choose(u"Force Create"), std::optional<uint16_t>(1));
    const auto calls = static_cast<int64_t>(host.CallCount());
    EXPECT_EQ(standin::MultimeasureRests(doc), "1-4");
    host.CloseDocument(doc.Id());
    return calls;
  };
  const int64_t calls2 = callsFor(2);
  const int64_t calls6 = callsFor(6);
  EXPECT_LE(calls6 - calls2, 5 * 4) << "calls " << calls6 - calls2 << " for four staves more";
}

// Create reads each system's staff list once a run, however many rests it makes: a rest it writes changes
// no staff list (nor anything else the run keeps), and the measures after it don't ask for the list again.
// Held on eight staves with music in every third measure, a rest of two measures between: the list's
// slots are asked once each a system, and the one after its last (where the host answers none).
TEST_F(HiatusTest, ACreateReadsEachSystemsStaffListOnceWhateverTheRestsItMakes) {
  Store(Plain());
  standin::Score score;
  score.Staves(8).Measures(24).Time(4, 4);
  for (int s = 1; s <= 8; ++s)
    for (int m = 3; m <= 24; m += 3) score.Music(s, m, "1");
  standin::Document& doc = Build(score);
  host.ClearCalls();
  EXPECT_EQ(Choose(u"Create"), std::optional<uint16_t>(1));
  EXPECT_EQ(standin::MultimeasureRests(doc), "1-2 4-5 7-8 10-11 13-14 16-17 19-20 22-23");
  const uint64_t systems = standin::SystemOfMeasure(doc, 24);
  EXPECT_LE(host.CallCount("FX_SlotToInst"), 9 * systems) << systems << " systems";
}

// Refresh reads the selection's staff list once a run, the host's none past its last slot too: each measure
// it looks at (here none holds a rest) takes the list's staves for the numbers it clears there, and asks the
// host nothing more of the list. Held on four staves of music, over eight measures and over twenty-four.
TEST_F(HiatusTest, ARefreshReadsTheStaffListOnceWhateverTheMeasures) {
  Store(Plain());
  const auto slotCalls = [this](int measures) {
    standin::Score score;
    score.Staves(4).Measures(measures).Time(4, 4);
    for (int s = 1; s <= 4; ++s)
      for (int m = 1; m <= measures; ++m) score.Music(s, m, "1");
    standin::Document& doc = Build(score);
    host.ClearCalls();
    EXPECT_EQ(Choose(u"Refresh"), std::optional<uint16_t>(1));
    const uint64_t calls = host.CallCount("FX_SlotToInst");
    EXPECT_EQ(standin::MultimeasureRests(doc), "");
    host.CloseDocument(doc.Id());
    return calls;
  };
  const uint64_t eight = slotCalls(8);
  EXPECT_LE(eight, 5u) << "the four slots and the one past the last";
  EXPECT_EQ(slotCalls(24), eight) << "sixteen measures more";
}

}  // namespace
}  // namespace kivtest
