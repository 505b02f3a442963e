// Braid as the user meets it: the window with its layers, mode and boxes, following the host's selection;
// Go merging one layer or every other layer into the destination (chords at equal times, runs of rests
// filled by the source music that fits them, rests for a partly selected measure, grace notes, tuplets, the
// details and smart shapes of the moved entries, the expressions of the source layer), Replace In Target,
// the refusals, and saved settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "standin/host/Expressions.h"
#include "standin/host/Host.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/MusicNotation.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "standin/host/MeasureItems.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/plugins/braid/BraidTestSupport.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace braid_test {

// The host calls a Go may make, in floors of its run (HostCallsStayNearTheFloor).
constexpr double kBraidCallsBound = 2.6;

// Pins the defaults of a window opened with no stored settings, then the rules for OK: a selection
// must exist and the two layers must differ. The last part changes the controls and reopens the
// window to prove that the choices come back. Cancel is what closes it here, so the settings have
// to be stored on Cancel too, not just after a Go.
TEST_F(BraidTest, AFreshWindowMergesAllLayersIntoLayerOneAndFollowsTheSelection) {
  standin::Document& doc = standin::Score().Measures(2).Music(1, 1, 2, "1").Build(host);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:2.end"));
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Title(), u"Braid v6.10");
  EXPECT_EQ(window.Items(kFrom),
            (std::vector<std::u16string>{u"All Layers", u"Layer 1", u"Layer 2", u"Layer 3", u"Layer 4"}));
  EXPECT_EQ(Shown(window, kFrom), u"All Layers");
  EXPECT_EQ(window.Items(kTo).size(), 4u);
  EXPECT_EQ(Shown(window, kTo), u"Layer 1");
  EXPECT_TRUE(window.IsTicked(kMerge));
  EXPECT_FALSE(window.IsTicked(kReplace));
  EXPECT_TRUE(window.IsTicked(kRebeam));
  EXPECT_FALSE(window.IsTicked(kHideRests));
  EXPECT_NE(window.Text(kSelection), u"(No Selection)");
  EXPECT_TRUE(window.IsEnabled(IDOK));

  // Same layer here means From equal to To, which still shows Layer 1. All Layers above doesn't
  // count as the same, although it includes Layer 1.
  window.Choose(kFrom, u"Layer 1");
  EXPECT_FALSE(window.IsEnabled(IDOK)) << "the same layer";
  window.Choose(kFrom, u"Layer 2");
  EXPECT_TRUE(window.IsEnabled(IDOK));
  // Nothing tells the window that the selection went. It has to notice by itself while the host's
  // time passes, so the pump must come before the two checks.
  doc.Select(std::nullopt);
  host.Pump(100);
  EXPECT_EQ(window.Text(kSelection), u"(No Selection)") << "within a tick";
  EXPECT_FALSE(window.IsEnabled(IDOK));
  window.Tick(kReplace);
  window.Untick(kRebeam);
  window.Tick(kHideRests);
  window.Choose(kTo, u"Layer 3");
  window.Press(IDCANCEL);
  // Stored layers count from 0 while the lists show them from 1: Layer 2 is source 1 and Layer 3
  // is destination 2. All Layers, the extra first line of the From list, is stored as 0xFFFF in
  // the tests below. Mode 1 is Replace In Target.
  EXPECT_EQ(Stored(), Record({.source = 1, .destination = 2, .mode = 1, .rebeam = 0, .hide = 1}));

  DialogUser again = OpenWindow();
  EXPECT_EQ(Shown(again, kFrom), u"Layer 2");
  EXPECT_EQ(Shown(again, kTo), u"Layer 3");
  EXPECT_TRUE(again.IsTicked(kReplace));
  again.Press(IDCANCEL);
}

// The three outcomes for a source entry in one measure. In the music text the number before the
// colon is the note value, r a rest and @ the entry's number; a quarter lasts 1024. The half a4
// starts at 1024 and lasts 2048, just what the rests @2 and @3 cover together, so one new entry
// takes the place of both.
TEST_F(BraidTest, ChordsAtEqualTimesAndRunsOfRestsFilledByTheMusicThatFitsThem) {
  standin::Document& doc = standin::Score()
                               .Measures(1)
                               .Music(1, 1, "4:c4@1 4r@2 4r@3 4:e4@4")
                               .Music(1, 1, 2, "4:g4@11 2:a4@12 8:b4@13 8@14")
                               .Build(host);
  Merge(doc, {.source = 1, .destination = 0}, "1:1.0-1:1.end");
  // A chord keeps the destination's entry number (@1), while music put in place of rests gets a
  // new one: 14 is the highest in use, so the half is @15. The eighth b4 starts with the quarter
  // e4 at 3072 but differs in length, so it stays in the source.
  EXPECT_EQ(Music(doc, 1, 1, 0), "4:c4+g4@1 2:a4@15 4:e4@4")
      << "the same note value: a chord; two quarter rests filled by a half; an eighth against a quarter: "
         "none";
  // The text leaves out the pitch of a lone b4, so the 8:b4@13 of the setup reads 8@13 here. It is
  // the same untouched note.
  EXPECT_EQ(Music(doc, 1, 1, 1), "4r{80000800}@11 2r{80000800}@12 8@13 8@14")
      << "rests where music left, their beam details cleared (a cleared beam break is set)";
  EXPECT_EQ(Utf8(host.KeptEdits()), (std::vector<std::string>{"Braid 1"}));
}

// An entry moves whole or not at all. Four of the six notes would still fit into the chord of
// eight, yet none of them moves, since a split entry would leave its music divided between two
// layers.
TEST_F(BraidTest, ASourceEntryWhoseNotesDontAllFitTheChordStaysAsItIs) {
  standin::Document& doc = standin::Score()
                               .Measures(1)
                               .Music(1, 1, "1:c4+d4+e4+f4+g4+a4+b4+c5@1")
                               .Music(1, 1, 2, "1:d5+e5+f5+g5+a5+b5@11")
                               .Build(host);
  Merge(doc, {.source = 1, .destination = 0}, "1:1.0-1:1.end");
  EXPECT_EQ(Music(doc, 1, 1, 0), "1:c4+d4+e4+f4+g4+a4+b4+c5@1") << "8 notes and 6 more don't fit 12";
  EXPECT_EQ(Music(doc, 1, 1, 1), "1:d5+e5+f5+g5+a5+b5@11") << "none of the six is lost";
}

// Source 0xFFFF takes the layers one after another, each merging into what the ones before it
// left. The order shows in the result: a layer that comes later finds fewer rests to fill and more
// notes to make chords with.
TEST_F(BraidTest, AllLayersMergeInIncreasingOrderAndTheDestinationIsNeverItsOwnSource) {
  standin::Document& doc = standin::Score()
                               .Measures(1)
                               .Music(1, 1, "4:c4@1 4r@2 4r@3 4r@4")
                               .Music(1, 1, 2, "1r@5")
                               .Music(1, 1, 3, "4r@6 4:e4@7 4r@8 4r@9")
                               .Music(1, 1, 4, "4r@10 4:f4@11 4:g4@12 4r@13")
                               .Build(host);
  Merge(doc, {.source = 0xFFFF, .destination = 1}, "1:1.0-1:1.end");
  // The new numbers trace the passes. Layer 1 replaces the whole rest with four entries, @14 to
  // @17. Layer 3 replaces the three rests after c4 with @18 to @20, e4 being @18. Layer 4 adds f4
  // to @18, then replaces the last two rests with g4@21 and the rest @22.
  EXPECT_EQ(Music(doc, 1, 1, 1), "4:c4@14 4:e4+f4@18 4:g4@21 4r@22")
      << "layer 1 fills the whole rest; layer 3 then the rests after c4; layer 4 a chord with e4 and the "
         "rests";
  EXPECT_EQ(Music(doc, 1, 1, 0), "4r{80000800}@1 4r@2 4r@3 4r@4")
      << "the source's own rests stay as they were";
  EXPECT_EQ(Music(doc, 1, 1, 2), "4r@6 4r{80000800}@7 4r@8 4r@9");
  EXPECT_EQ(Music(doc, 1, 1, 3), "4r@10 4r{80000800}@11 4r{80000800}@12 4r@13");
}

// The selection starts at 2048 and the destination has no entries, so the music needs something
// before it to land on the right beat. The duplet lasts 1536, from 2048 to 3584, and the eighth f4
// fills the measure to 4096.
TEST_F(BraidTest, APartlySelectedMeasureWithAnEmptyDestinationTakesTheSourcesRhythmAsRests) {
  standin::Document& doc =
      standin::Score().Measures(1).Music(1, 1, 2, "4:c4@1 4:d4@2 (2:3 8:e4@3 8@4) 8:f4@5").Build(host);
  Merge(doc, {.source = 1, .destination = 0, .hide = 1}, "1:1.2048-1:1.end");
  // The gap in the numbers shows the two steps: the source's five entries are first copied as
  // rests @6 to @10, then the selected three, @8 to @10, are replaced by the music @11 to @13. An
  // x marks a hidden entry, and the bit 80000 stands on the entry that begins a tuplet.
  EXPECT_EQ(Music(doc, 1, 1, 0), "x4r{80000000}@6 x4r{80000000}@7 8:e4{80000}@11 8@12 8:f4@13")
      << "hidden rests before the selection, the music inside it, the duplet with its tuplet";
  EXPECT_NE(doc.Records().Find(standin::Tag("PT\3E"), {11, -1, 0}), nullptr);
  EXPECT_EQ(Music(doc, 1, 1, 1), "4:c4@1 4:d4@2 x8r{80080800}@3 x8r{80000800}@4 x8r{80000800}@5")
      << "the rests left behind hidden; the source keeps its tuplet";
  EXPECT_NE(doc.Records().Find(standin::Tag("PT\3E"), {3, -1, 0}), nullptr);
}

// A grace note takes no time in the measure, so a rest in its place would be wrong and entry 11
// has to vanish. The rest of the source adds up to the full measure, 1024 + 1536 + 1536 = 4096,
// and so fits the whole rest of the destination.
TEST_F(BraidTest, AMovedGraceNoteLeavesTheSourceAndATupletGoesWithItsEntries) {
  standin::Document& doc = standin::Score()
                               .Measures(1)
                               .Music(1, 1, "1r@1")
                               .Music(1, 1, 2, "g16:d5@11 4:c5@12 (2:3 8:e5@13 8@14) 4.@15")
                               .Build(host);
  Merge(doc, {.source = 1, .destination = 0}, "1:1.0-1:1.end");
  EXPECT_EQ(Music(doc, 1, 1, 0), "g16:d5@16 4:c5@17 8:e5{80000}@18 8@19 4.@20");
  EXPECT_NE(doc.Records().Find(standin::Tag("PT\3E"), {18, -1, 0}), nullptr) << "the duplet went along";
  EXPECT_EQ(Music(doc, 1, 1, 1), "4r{80000800}@12 8r{80080800}@13 8r{80000800}@14 4.r{80000800}@15")
      << "no rest for the grace note; the source keeps its duplet";
  // The source's duplet must survive as well: its two eighth rests last 1536 with it and 1024
  // without it, which would leave the measure 512 short.
  EXPECT_NE(doc.Records().Find(standin::Tag("PT\3E"), {13, -1, 0}), nullptr);
}

// What hangs on an entry must follow its notes to the entry they join. The three source entries
// meet three of the same length, so everything ends up on the existing numbers: 11 to 1, 12 to 2
// and 13 to 3.
TEST_F(BraidTest, TheMovedEntriesTakeTheirDetailsAndSmartShapes) {
  standin::Document& doc = standin::Score()
                               .Measures(1)
                               .Music(1, 1, "4:c4@1 4:d4@2 2:e4@3")
                               .Music(1, 1, 2, "4:e5~{200000}@11 4:~e5@12 2:g5@13")
                               .Build(host);
  standin::Records(doc)
      .Put(KivTag("XI\4O"), {1, 0}, standin::ArticulationDefinition({.mainChar = 0xE4A0, .mainFont = 1}))
      .Put(KivTag("MIde"), {11, 0}, Words(14, {1, 5}));
  standin::PutSmartShape(doc, NoteShape(0, 1, 1, 11, 1, 13));  // a slur from e5 to g5
  Merge(doc, {.source = 1, .destination = 0}, "1:1.0-1:1.end");
  // A tie belongs to a note, not to the chord: only e5 carries it from @1 to @2, while c4 and d4
  // stay untied. The slur's flag doesn't show in this text, so the next lines read it separately.
  EXPECT_EQ(MusicWithoutMarks(doc, 1, 1, 0), "4:c4+e5~{200000}@1 4:d4+~e5@2 2:e4+g5@3")
      << "the tie between the two e5s goes along, the articulation's bit too";
  EXPECT_EQ(Flags2(doc, 1, 1, 0, 0), 0x20) << "the slur's marks";
  EXPECT_EQ(Flags2(doc, 1, 1, 0, 2), 0x20);
  // The flag must also leave the source entry, or the rest @11 would claim a slur end that it no
  // longer has.
  EXPECT_EQ(Flags2(doc, 1, 1, 1, 0), 0);
  EXPECT_EQ(standin::SmartShapeMarks(doc, 1, KivTag("xEde")), std::vector<uint16_t>{1});
  EXPECT_EQ(standin::SmartShapeMarks(doc, 3, KivTag("xEde")), std::vector<uint16_t>{1});
  EXPECT_TRUE(standin::SmartShapeMarks(doc, 11, KivTag("xEde")).empty());
  EXPECT_NE(doc.Records().Find(KivTag("MIde"), {1, -1, 0}), nullptr) << "the articulation on the chord";
  EXPECT_EQ(doc.Records().Find(KivTag("MIde"), {11, -1, 0}), nullptr) << "and not on the rest";
  EXPECT_EQ(Music(doc, 1, 1, 1), "4r{80000800}@11 4r{80000800}@12 2r{80000800}@13");
}

// Three expressions stand at the same place, 2048, where the moved d5 starts, and differ only in
// their layer. So the layer alone decides which of them changes.
TEST_F(BraidTest, TheSourceLayersExpressionsAtMovedEntriesMoveToTheDestinationLayer) {
  standin::Document& doc =
      standin::Score().Measures(1).Music(1, 1, "1r@1").Music(1, 1, 2, "2:c5@11 2:d5@12").Build(host);
  EDTTextExpression2012 attached = standin::TextExpression(0, 0);
  attached.placement = 9;  // attached to a note
  standin::PutTextExpression(doc, 1, attached, u"");
  standin::PutMeasureItem(doc, KivTag("YDOS"), 1,
                          standin::AssignmentRecord(standin::Assignment(1, 1, 2048, 2)));
  standin::PutMeasureItem(doc, KivTag("YDOS"), 1,
                          standin::AssignmentRecord(standin::Assignment(1, 1, 2048, 0)));
  standin::PutMeasureItem(doc, KivTag("YDOS"), 1,
                          standin::AssignmentRecord(standin::Assignment(1, 1, 2048, 3)));
  Merge(doc, {.source = 1, .destination = 0}, "1:1.0-1:1.end");
  // The layer sits in the low three bits of byte 10 and counts from 1, with 0 for every layer,
  // unlike the settings, which count from 0. The -1 for an absent record keeps a deleted
  // expression from passing as one of every layer.
  const auto layerField = [&](int16_t inci) {
    const standin::Bytes* record = doc.Records().Find(KivTag("YDOS"), {1, -1, inci});
    return record ? (*record)[10] & 7 : -1;
  };
  EXPECT_EQ(layerField(0), 1) << "layer 2's expression at the moved d5 now belongs to layer 1";
  EXPECT_EQ(layerField(1), 0) << "one of every layer stays";
  EXPECT_EQ(layerField(2), 3) << "one of another layer stays";
}

// The clearing goes through the host's own menu commands, which work on the active layer, so the
// run has to change the view for a while. Layer 3 is made active first because it is neither
// source nor destination: a run that forgot to put the active layer back would show.
TEST_F(BraidTest, ReplaceInTargetClearsTheDestinationFirstAndLeavesTheViewAsItWas) {
  standin::Document& doc = standin::Score()
                               .Measures(1)
                               .Music(1, 1, "4:c4@1 4:d4@2 4:e4@3 4:f4@4")
                               .Music(1, 1, 2, "2:g4@11 2:a4@12")
                               .Music(1, 1, 3, "1:b4@13")
                               .Build(host);
  host.SetActiveLayer(2);
  Merge(doc, {.source = 1, .destination = 0, .mode = 1}, "1:1.0-1:1.end");
  // The four quarters are gone before the merge, so the halves come in as new entries. Without the
  // clearing they would meet quarters at 0 and 2048, differ in length and stay in the source.
  EXPECT_EQ(Music(doc, 1, 1, 0), "2:g4@14 2:a4@15");
  EXPECT_EQ(Music(doc, 1, 1, 2), "1@13") << "only the destination layer was cleared";
  EXPECT_EQ(host.ActiveLayer(), 2);
  // The exact list is checked because the order of the commands counts: each works on the state
  // that the one before it left.
  EXPECT_EQ(host.MenuCommands(), (std::vector<uint32_t>{10632, 10633, 16048, 10635, 10632}));
  EXPECT_EQ(doc.Records().Find(standin::Tag("MO\3O"), {0, -1, 0})->at(8), 0) << "the option off again";
}

// The first run puts a duplet into the destination, which the second run then has to clear. The
// source holds only rests by then, so no new music covers up what the clearing forgot.
TEST_F(BraidTest, ASecondReplaceWithNothingLeftToMoveLeavesNoDetailOfTheClearedMusic) {
  standin::Document& doc =
      standin::Score().Measures(1).Music(1, 1, 2, "4:c5@12 (2:3 8:e5@13 8@14) 4.@15").Build(host);
  const Config replace{.source = 1, .destination = 0, .mode = 1};
  Merge(doc, replace, "1:1.0-1:1.end");
  EXPECT_EQ(Music(doc, 1, 1, 0), "4:c5@16 8:e5{80000}@17 8@18 4.@19");
  ASSERT_NE(doc.Records().Find(standin::Tag("PT\3E"), {17, -1, 0}), nullptr) << "the duplet went along";
  Merge(doc, replace, "1:1.0-1:1.end");
  // Replacing with a source that has only rests still empties the destination: the rests don't
  // come over, and the old music isn't kept.
  EXPECT_EQ(Music(doc, 1, 1, 0), "") << "the destination cleared; the source holds rests only";
  EXPECT_EQ(doc.Records().Find(standin::Tag("PT\3E"), {17, -1, 0}), nullptr)
      << "the cleared entry's tuplet went with it";
  EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
}

// With Shift no window opens, so its greyed OK button can't stop a bad run and the run itself has
// to check. Choose gives 0 for a refusal as for a finished run; only the alerts and the unchanged
// music tell them apart.
TEST_F(BraidTest, TheSameLayerAndNoSelectionAreRefusedBeforeTheRun) {
  standin::Document& doc = standin::Score().Measures(1).Music(1, 1, "1@1").Music(1, 1, 2, "1@2").Build(host);
  standin::win::RegistrySetValue(kSection, "VLCF22000", Record({.source = 1, .destination = 1}));
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
  EXPECT_EQ(Choose({u"Braid..."}, true), 0) << "Shift: the stored settings at once, without the window";
  EXPECT_FALSE(host.Dialogs().IsOpen(kWindow));
  standin::win::RegistrySetValue(kSection, "VLCF22000", Record({.source = 1, .destination = 0}));
  doc.Select(std::nullopt);
  EXPECT_EQ(Choose({u"Braid..."}, true), 0);
  EXPECT_EQ(Alerts(), (std::vector<std::string>{"Destination layer is the same as the source layer.",
                                                "No Selection Exists."}));
  EXPECT_EQ(Music(doc, 1, 1, 1), "1@2");
}

// The two saved settings differ in how they start. Quick runs at once, so it has no dots in the
// menu and can't be chosen without a selection. Into 3 opens the window, where a selection can
// still be made later, so it can be chosen at any time.
TEST_F(BraidTest, SavedSettingsSitInASubmenuAndOneThatSkipsTheWindowNeedsASelection) {
  standin::win::RegistrySetValue(kSavedSettings, "VLSC22001",
                                 SavedSetting("Quick", 1, 1, {.source = 1, .destination = 0}));
  standin::win::RegistrySetValue(kSavedSettings, "VLSC22002",
                                 SavedSetting("Into 3", 0, 0, {.source = 1, .destination = 2}));
  standin::Document& doc =
      standin::Score().Measures(1).Music(1, 1, "1r@1").Music(1, 1, 2, "1:c5@2").Build(host);
  Module();
  EXPECT_EQ(host.PlugInMenuTree(),
            "Manage Plug-ins...\n----\nBraid\n  Braid...\n  ----\n  Quick\n  Into 3...\n");
  // No value means that the command never ran, unlike the 0 that a refusal with an alert gives in
  // the test above.
  EXPECT_FALSE(Choose({u"Braid", u"Quick"}).has_value()) << "nothing selected";
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
  EXPECT_EQ(Choose({u"Braid", u"Quick"}), 0);
  EXPECT_FALSE(host.Dialogs().IsOpen(kWindow));
  EXPECT_EQ(Music(doc, 1, 1, 0), "1:c5@3");
  doc.Select(std::nullopt);
  ASSERT_TRUE(Choose({u"Braid", u"Into 3..."}).has_value()) << "a setting that opens the window";
  ASSERT_TRUE(host.Dialogs().IsOpen(kWindow));
  DialogUser window = host.Dialogs().Open(kWindow);
  EXPECT_EQ(window.Title(), u"Into 3 v6.10");
  window.Press(IDCANCEL);
  EXPECT_TRUE(Choose({u"Braid", u"Braid..."}).has_value());
  ASSERT_TRUE(Choose({u"Braid", u"Braid..."}).has_value()) << "again: the open window comes to the front";
  // Choosing the command again while its window is open must not make a second one: two windows
  // would share one set of stored settings.
  std::size_t open = 0;
  for (const auto& [window, id] : host.Dialogs().OpenWindows()) open += id == kWindow ? 1 : 0;
  EXPECT_EQ(open, 1u);
  host.Dialogs().Open(kWindow).Press(IDCANCEL);
}

// The destination needn't be full: music may be added at its end if that is just where the
// selected music starts. The two measures show both cases, an end at 2048 that meets the
// selection's start and an end at 1024 that leaves a gap.
TEST_F(BraidTest, ASelectionFromTheMiddleOfAMeasureFillsTheDestinationFromWhereItEnds) {
  standin::Document& doc = standin::Score()
                               .Measures(2)
                               .Music(1, 1, "4:c4@1 4:d4@2")
                               .Music(1, 1, 2, "4:e4@11 4:f4@12 4:g4@13 4:a4@14")
                               .Music(1, 2, "4:c4@3")
                               .Music(1, 2, 2, "4:e4@15 4:f4@16 4:g4@17 4:a4@18")
                               .Build(host);
  Merge(doc, {.source = 1, .destination = 0}, "1:1.2048-1:1.end");
  EXPECT_EQ(Music(doc, 1, 1, 0), "4:c4@1 4:d4@2 4:g4@19 4:a4@20") << "the selected beats 3 and 4";
  EXPECT_EQ(Music(doc, 1, 1, 1), "4:e4@11 4:f4@12 4r{80000800}@13 4r{80000800}@14");
  // Unlike an empty destination, one that holds music but stops short gets no rests to fill the
  // gap from 1024 to 2048, so g4 and a4 stay in the source.
  Merge(doc, {.source = 1, .destination = 0}, "1:2.2048-1:2.end");
  EXPECT_EQ(Music(doc, 1, 2, 0), "4:c4@3") << "the destination ends before the selection: nothing moves";
  EXPECT_EQ(Music(doc, 1, 2, 1), "4:e4@15 4:f4@16 4:g4@17 4:a4@18") << "beat 2 lies outside the selection";
}

// The host is asked once for each staff measure, also where nothing was merged: staff 2 has no
// music at all and is still among the four.
TEST_F(BraidTest, RebeamLetsTheHostRebeamEachMergedStaffMeasure) {
  standin::Document& doc = standin::Score()
                               .Staves(2)
                               .Measures(2)
                               .Music(1, 1, "1r@1")
                               .Music(1, 1, 2, "8:c5@11 8@12 8@13 8@14 2@15")
                               .Build(host);
  Merge(doc, {.source = 1, .destination = 0, .rebeam = 1}, "1:1.1024-2:2.end");
  ASSERT_EQ(host.Rebeams().size(), 4u) << "each staff measure of the selection";
  // Each region covers one staff and one whole measure, from 0 to the largest position, although
  // the selection starts at 1024: beams may reach across its edge. The unary plus turns each field
  // into a plain value, so that the macro doesn't bind a reference to the field itself.
  for (const EREGION& region : host.Rebeams()) {
    EXPECT_EQ(+region.startSlot, +region.endSlot);
    EXPECT_EQ(+region.startMeas, +region.endMeas);
    EXPECT_EQ(+region.startPos, 0);
    EXPECT_EQ(+region.endPos, 0x7FFFFFFF);
  }
  EXPECT_EQ(Music(doc, 1, 1, 0), "1r{800}@1")
      << "measure 1 starts before the selection: its whole rest stays";
}

// The records one Go reads, counted by the stand-in: each chord made takes its source entry's details kind by
// kind, and the document's beam preferences, which each beam alteration starts from, are read once in the
// run, not once for each of the copy's eight alterations and the clear's four. (The measure's record, read
// for the run, says it holds no expressions: none is looked for.)
TEST_F(BraidTest, EachMovedEntryReadsTheBeamPreferencesOnceForItsCopyAndOnceForItsClear) {
  // Counts only the Go: the calls are cleared once the window is open and read before Cancel
  // closes it. The music check makes sure that the chords were really made, as a run that moved
  // nothing would read less and look good.
  const auto recordsRead = [this](const char* destination, const char* source, const char* merged) {
    standin::Document& doc =
        standin::Score().Measures(1).Music(1, 1, destination).Music(1, 1, 2, source).Build(host);
    standin::win::RegistrySetValue(kSection, "VLCF22000", Record({.source = 1, .destination = 0}));
    doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
    DialogUser window = OpenWindow();
    host.ClearCalls();
    window.Press(IDOK);
    const uint64_t read = host.CallCount("FX_LoadEData");
    window.Press(IDCANCEL);
    EXPECT_EQ(Alerts(), std::vector<std::string>{});
    EXPECT_EQ(MusicWithoutMarks(doc, 1, 1, 0), merged);
    return read;
  };
  const uint64_t two = recordsRead("2:c4@1 2:d4@2", "2:g4@11 2:a4@12", "2:c4+g4@1 2:d4+a4@2");
  const uint64_t four = recordsRead("4:c4@1 4:d4@2 4:e4@3 4:f4@4", "4:g4@11 4:a4@12 4:b4@13 4:c5@14",
                                    "4:c4+g4@1 4:d4+a4@2 4:e4+b4@3 4:f4+c5@4");
  // Three reads whatever the number of chords, and one for each chord: 3 + 2 = 5 here and 3 + 4 =
  // 7 for four. The difference below leaves out the fixed part, so a failure there points at the
  // cost of a chord.
  EXPECT_EQ(two, 5u);
  EXPECT_EQ(four - two, 2u * 1u) << "two chords more: a kind whose flag an entry lacks costs no read, but "
                                    "lyric marks have none";
}

// A Go's host calls stay near its floor, measure for measure (what a run costs whatever its region, its
// window and settings, aside): each staff measure's frame holder and each frame (its load and its free) read
// once, and each record and frame it changes written once.
TEST_F(BraidTest, HostCallsStayNearTheFloor) {
  // Gives the calls of one Go and the floor for the same music. Every source quarter meets a
  // destination quarter, so each measure costs the same work and two runs of different length can
  // be compared.
  const auto callsAndFloor = [this](int measures) {
    standin::Score score;
    score.Measures(measures);
    for (int m = 1; m <= measures; ++m) {
      // Entry numbers must be unique in the whole document: measure 2 uses 201 to 204 for layer 1
      // and 211 to 214 for layer 2.
      const auto id = [m](int k) { return "@" + std::to_string(100 * m + k); };
      score.Music(1, m, "4:c4" + id(1) + " 4:d4" + id(2) + " 4:e4" + id(3) + " 4:f4" + id(4));
      score.Music(1, m, 2, "4:g4" + id(11) + " 4:a4" + id(12) + " 4:b4" + id(13) + " 4:c5" + id(14));
    }
    standin::Document& doc = score.Build(host);
    standin::win::RegistrySetValue(kSection, "VLCF22000", Record({.source = 1, .destination = 0}));
    doc.Select(standin::ParseSelection(doc, "1:1.0-1:" + std::to_string(measures) + ".end"));
    DialogUser window = OpenWindow();
    // Taken with the window already open, so that the writes counted against it are those of the
    // Go.
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    window.Press(IDOK);
    const auto calls = static_cast<int64_t>(host.CallCount());
    window.Press(IDCANCEL);
    EXPECT_EQ(Alerts(), std::vector<std::string>{});
    const int64_t written = WritesSince(doc, before);
    host.CloseDocument(doc.Id());
    // One frame holder for each measure, then two layers with a load and a free each, then the
    // writes. For two measures that is 2 + 8 = 10 and the writes, for four 4 + 16 = 20 and the
    // writes.
    return std::make_pair(calls, measures + 2 * 2 * measures + written);
  };
  const auto [calls2, floor2] = callsAndFloor(2);
  const auto [calls4, floor4] = callsAndFloor(4);
  // Only the growth from two to four measures is compared, so what a run costs once drops out on
  // both sides.
  EXPECT_LE(static_cast<double>(calls4 - calls2), kBraidCallsBound * static_cast<double>(floor4 - floor2))
      << "calls " << calls4 - calls2 << ", floor " << floor4 - floor2 << " for two measures more";
}

// A stored layer the host doesn't have (a record written elsewhere, or altered): refused before anything
// runs, in Replace In Target mode too, whose preparation would otherwise run the host's commands on the
// active layer.
TEST_F(BraidTest, AStoredLayerTheHostDoesntHaveIsRefusedBeforeAnythingRuns) {
  // Valid layers are 0 to 3. The cases take a destination far out of range, the first one past the
  // end (4), and a source out of range with a good destination, so that each field has to be
  // checked.
  standin::Document& doc =
      standin::Score().Measures(1).Music(1, 1, "4:c4@1 4:d4@2 2r@3").Music(1, 1, 2, "1:c5@11").Build(host);
  doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
  const std::string before = standin::DocumentText(doc);
  for (const Config config :
       {Config{.source = 1, .destination = 0x8000, .mode = 1},
        Config{.source = 1, .destination = 4, .mode = 1}, Config{.source = 7, .destination = 0, .mode = 1}}) {
    standin::win::RegistrySetValue(kSection, "VLCF22000", Record(config));
    EXPECT_EQ(Choose({u"Braid..."}, true), 0);
  }
  EXPECT_EQ(host.MenuCommands(), std::vector<uint32_t>{}) << "no command of the host ran";
  EXPECT_EQ(standin::DocumentText(doc), before);
  // The parentheses make three copies of the message, one for each run: every refusal speaks up,
  // and none adds a second alert.
  EXPECT_EQ(Alerts(), std::vector<std::string>(3, "The settings name a layer that Finale doesn't have."));
}

// Braid run on a document that `build` makes (with its selection) with every read of a record refused in
// turn, each on a fresh host: the document is left as it was with the user told, or the read didn't matter
// and the merge is as without it; never half merged under a kept edit. `check` looks at the document the run
// without failures merged.
template <typename Build, typename Check>
void EachReadRefused(Build build, const Config& config, Check check) {
  // Shift skips the window, so the reads counted are those of the command itself, the same in each
  // run. The settings are written anew every time, before the command reads them.
  const auto run = [&config](standin::Host& host) {
    standin::win::RegistrySetValue(kSection, "VLCF22000", Record(config));
    host.TheUser().HoldShift(true);
    host.Choose({u"Braid..."});
  };
  // The run without failures gives the two things the loop needs: the merged text to compare with
  // and the number of reads to refuse. `build` must therefore make the same document on each host,
  // entry numbers included, or the texts could not match.
  standin::Host clean;
  if (!clean.Start(BuiltModule("braid"))) Abandon("braid did not start");
  standin::Document& document = build(clean);
  clean.ClearCalls();
  run(clean);
  const std::string merged = standin::DocumentText(document);
  const uint64_t reads = clean.CallCount("FX_LoadEData");
  EXPECT_TRUE(clean.Alerts().empty());
  check(document);
  for (uint64_t n = 1; n <= reads; ++n) {
    standin::Host host;
    if (!host.Start(BuiltModule("braid"))) Abandon("braid did not start");
    standin::Document& doc = build(host);
    const std::string before = standin::DocumentText(doc);
    // Armed after the document is built, so that n counts the reads of the run alone, from 1.
    host.ArmFailure("FX_LoadEData", n);
    run(host);
    // An armed read that never came proves nothing, and a result equal to the full merge means
    // that the read didn't matter. What is left must have changed nothing and given one alert.
    if (!host.Failed()) continue;
    const std::string after = standin::DocumentText(doc);
    if (after == merged) continue;
    EXPECT_EQ(after, before) << "read " << n << " refused: the document half changed";
    EXPECT_EQ(host.Alerts().size(), 1u) << "read " << n << " refused: the user is told";
  }
}

// A partly selected measure whose destination is empty gets rests of the source's rhythm, each with its
// tuplet: a duplet that can't be read would leave rests that push the music out of place.
TEST(BraidRefusals, ARefusedReadWhileMakingRestsForAPartlySelectedMeasureStopsTheRun) {
  // The duplet lasts 1536 and the eighth a4 512, so g4 starts at 2048, just where the selection
  // does. Were the duplet lost, the three rests would last only 1536 and g4 would stand 512 too
  // early.
  EachReadRefused(
      [](standin::Host& host) -> standin::Document& {
        standin::Document& doc =
            standin::Score().Measures(1).Music(1, 1, 2, "(2:3 8:e4@1 8:f4@2) 8:a4@3 2:g4@4").Build(host);
        doc.Select(standin::ParseSelection(doc, "1:1.2048-1:1.end"));
        return doc;
      },
      {.source = 1, .destination = 0},
      [](const standin::Document& merged) {
        // The source's four entries become rests @5 to @8, and @8 then gives way to g4@9. The
        // first three lie before the selection and stay.
        EXPECT_EQ(Music(merged, 1, 1, 0), "8r{80080000}@5 8r{80000000}@6 8r{80000000}@7 2:g4@9");
      });
}

// The expressions of the source layer at moved entries: one that can't be read would stay behind in the
// source layer, its note gone to the destination.
TEST(BraidRefusals, ARefusedReadOfTheMeasuresExpressionsStopsTheRun) {
  // The expression for every layer at 0 comes first and the one for layer 2 at 2048 second, so the
  // run has to read past one that it leaves alone to reach the one that it must change.
  EachReadRefused(
      [](standin::Host& host) -> standin::Document& {
        standin::Document& doc =
            standin::Score().Measures(1).Music(1, 1, "1r@1").Music(1, 1, 2, "2:c5@11 2:d5@12").Build(host);
        EDTTextExpression2012 attached = standin::TextExpression(0, 0);
        attached.placement = 9;  // attached to a note
        standin::PutTextExpression(doc, 1, attached, u"");
        standin::PutMeasureItem(doc, KivTag("YDOS"), 1,
                                standin::AssignmentRecord(standin::Assignment(1, 1, 0, 0)));
        standin::PutMeasureItem(doc, KivTag("YDOS"), 1,
                                standin::AssignmentRecord(standin::Assignment(1, 1, 2048, 2)));
        doc.Select(standin::ParseSelection(doc, "1:1.0-1:1.end"));
        return doc;
      },
      {.source = 1, .destination = 0},
      [](const standin::Document& merged) {
        const standin::Bytes* moved = merged.Records().Find(KivTag("YDOS"), {1, -1, 1});
        // A fatal check is possible here because the lambda returns nothing. It leaves only the
        // lambda, and keeps the next line from reading through a null pointer.
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ((*moved)[10] & 7, 1) << "the expression at the d5 went with it to layer 1";
      });
}

TEST(BraidRefusals, AHostThatRefusesAStepStopsTheRunAndTheDocumentStaysAsItWas) {
  // Each refusal would otherwise leave a document other than the user asked for without a word: a rest
  // missing before the selection, the destination not cleared (so merged instead of replaced), the beams
  // not redone.
  const struct {
    const char* function;
    // Which call of the function is refused, counted from 1 after the window has opened.
    uint64_t call;
    Config config;
  } cases[] = {{"FX_InsertEXENTRY", 2, {.source = 1, .destination = 0}},
               {"FX_ExecuteMenuItem", 3, {.source = 1, .destination = 0, .mode = 1}},
               {"FX_RebeamRegion", 1, {.source = 1, .destination = 0, .rebeam = 1}}};
  for (const auto& c : cases) {
    standin::Host fresh;
    standin::Document& doc = standin::Score()
                                 .Measures(1)
                                 .Music(1, 1, 2, "4:c4@1 4:d4@2 4:e4@3 4:f4@4")
                                 .Music(1, 1, 3, "1@5")
                                 .Build(fresh);
    standin::win::RegistrySetValue(kSection, "VLCF22000", Record(c.config));
    doc.Select(standin::ParseSelection(doc, "1:1.1024-1:1.end"));
    // The text is taken before the plug-in starts, so a change made by opening the window would
    // show up as well.
    const std::string before = standin::DocumentText(doc);
    ASSERT_NE(fresh.Start(BuiltModule("braid")), nullptr);
    ASSERT_TRUE(fresh.Choose({u"Braid..."}).has_value());
    DialogUser window = fresh.Dialogs().Open(kWindow);
    fresh.ArmFailure(c.function, c.call);
    window.Press(IDOK);
    // Makes sure that the refused call really happened; without it the checks below would say
    // nothing about the refusal.
    EXPECT_TRUE(fresh.Failed()) << c.function;
    EXPECT_EQ(standin::DocumentText(doc), before) << c.function;
    // The edit was opened and then cancelled, which is how the steps already done before the
    // refusal are taken back. The window stays open after the failed Go, so it still has to be
    // closed at the end.
    EXPECT_EQ(Utf8(fresh.CancelledEdits()).size(), 1u) << c.function;
    EXPECT_EQ(fresh.Alerts().size(), 1u) << c.function << ": the user is told";
    window.Press(IDCANCEL);
  }
}

}  // namespace
}  // namespace kivtest
