// Walks over the music of the selection as the user meets them in the walk test plug-in: the document walk
// over frames, entries and notes (which layers and entries it visits, which frames it saves, how a failed
// save ends it) and the walk over a region's entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/MusicNotation.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/TestModules.h"
#include "tests/testplugin/TestWalkPlugin.h"

namespace kivtest {
namespace walk_test {

// Runs the walk plug-in on small scores and checks two things: its report of what was visited, and
// the music that is left in the document. The plug-in raises the notes it visits by a step, so a
// frame that was walked and saved differs from one that was passed over or undone. Run starts the
// module on first use and returns the alerts as text; SetConfig writes the registry value that
// steers the next run. Edits are logged for the life of the host, so tests that loop compare
// counts.
class Walk : public testing::Test {
 protected:
  // Invokes the item on the current document; answers the texts of the alerts it showed, one per line.
  std::string Run(uint16_t item) {
    // Started once and kept, so a test that runs several items talks to the same module. If it
    // cannot start, the test is abandoned before the pointer is used.
    if (!module_) module_ = host.Start(BuiltModule("kivtest_walk"));
    if (!module_) Abandon("kivtest_walk did not start");
    host.ClearAlerts();
    host.InvokeItem(*module_, item);
    return AlertTexts(host);
  }
  void SetConfig(const WalkConfig& config) {
    // Takes effect at the next run even when the module has already started: the entries test
    // changes it between two runs.
    standin::win::RegistrySetValue(kWalkConfigSection, kWalkConfigValue, standin::ToBytes(config));
  }
  // A frame's entries in the compact notation, without entry numbers; "" without a frame.
  static std::string Music(const standin::Document& doc, uint16_t staff, uint16_t measure,
                           uint16_t layer = 0) {
    return kivtest::FrameMusic(doc, staff, measure, layer);
  }
  std::vector<std::string> EditsEndedBy(standin::EditEvent::Kind kind) const {
    return kivtest::Utf8(host.EditsEndedBy(kind));
  }

  standin::Host host;

 private:
  standin::PluginModule* module_ = nullptr;
};

TEST_F(Walk, FramesOfShownLayersThatTheFrameHoldersNameAreVisitedAndSaved) {
  standin::Document& doc = standin::Score()
                               .Staves(2)
                               .Measures(2)
                               .Music(1, 1, "2:c4@1 2:d4@2")
                               .Music(1, 1, 2, "1:e4@3")
                               .Music(1, 1, 3, "1:f4@4")
                               .Music(2, 1, "1:g4@5")
                               .Music(2, 2, "1:a4@6")
                               .Build(host);
  // Layers count from 0 here and in the report, but from 1 in the score's Music call: this hides
  // the layer written as 3, the one with f4.
  host.ShowLayer(2, false);
  // Walks pass over the cell of staff 2 in measure 2 (frame-holder flag 0x40).
  standin::Records(doc).Put(standin::Tag("FGDS"), {2, 2, 0},
                            standin::WithWord(standin::ToBytes(EDTGfhold2004{}), 2, kGfholdSkip));
  // The report gives measure.staff/layer:entries, so 1.1/0:2 is the first layer of staff 1 in
  // measure 1 with its two entries.
  EXPECT_EQ(Run(kFrames), "[doc 1: 1-2] 1.1/0:2 1.1/1:1 1.2/0:1 | answer 1 cancelled 0");
  EXPECT_EQ(Music(doc, 1, 1), "2:d4 2:e4");
  EXPECT_EQ(Music(doc, 1, 1, 1), "1:f4");
  EXPECT_EQ(Music(doc, 1, 1, 2), "1:f4") << "a hidden layer";
  EXPECT_EQ(Music(doc, 2, 2), "1:a4") << "a cell the walks skip";
  EXPECT_EQ(EditsEndedBy(standin::EditEvent::kEnd), std::vector<std::string>{"Kiv Test Walk 1-2"});
}

TEST_F(Walk, EntriesInsideTheSelectionAreVisitedOnTheScoresTimeLine) {
  // Staff 2 counts measure 1 in 3/4 where the score counts 4/4.
  standin::Document& doc = standin::Score()
                               .Staves(2)
                               .Measures(2)
                               .StaffTime(2, 1, 3, 4)
                               .Music(1, 1, "4@1 4@2 4@3 4@4")
                               .Music(2, 1, "4@5 4@6 4@7")
                               .Music(1, 2, "4@8 4@9 2@10")
                               .Build(host);
  // The start position applies in measure 1 and the end position in measure 2, for both staves:
  // entry 1 at 0 and entry 10 at 2048 fall outside.
  doc.Select(standin::ParseSelection(doc, "1:1.1024-2:2.1024"));
  // Staff 2's 3072 units are stretched over the score's 4096, a factor of 4/3: entry 6 at 1024 is
  // reported at 1365 and entry 7 at 2048 at 2731. Entry 5 stays at 0, before the start.
  EXPECT_EQ(Run(kEntries),
            "[doc 1: 1-2] 2@1024 3@2048 4@3072 6@1365 7@2731 8@0 9@1024 | answer 1 cancelled 0")
      << "the start entry at the start position and the end entry at the end position take part";
  EXPECT_EQ(Music(doc, 1, 1), "4 4:c5 4:c5 4:c5");
  EXPECT_EQ(Music(doc, 1, 2), "4:c5 4:c5 2");

  SetConfig({0, 0, 2, 0});
  EXPECT_EQ(Run(kEntries), "[doc 1: 1-2] 2@1024 4@3072 6@1365 7@2731 8@0 9@1024 | answer 1 cancelled 0")
      << "after entry 2 the walk resumes one entry later";
}

TEST_F(Walk, NotesAreVisitedInTheirOrder) {
  standin::Document& doc =
      standin::Score().Staves(1).Measures(1).Music(1, 1, "2:c4+e4+g4@1 4r@2 4:b4@3").Build(host);
  // The report gives entry.note. The chord's notes come in the order c, e, g, and the rest is
  // visited once as 2.1 but remains a rest.
  EXPECT_EQ(Run(kNotes), "[doc 1: 1-1] 1.1 1.2 1.3 2.1 3.1 | answer 1 cancelled 0");
  EXPECT_EQ(Music(doc, 1, 1), "2:d4+f4+a4 4r 4:c5");
}

TEST_F(Walk, TheFirstFrameWithEntriesIsSavedOnceEvenWhenNothingWasMarked) {
  standin::Document& doc =
      standin::Score().Staves(2).Measures(1).Music(1, 1, "1:c4@1").Music(2, 1, "1:c4@2").Build(host);
  // The second field makes the plug-in change entries without marking them, so whatever is saved
  // is saved by the walk's own rule.
  SetConfig({0, 1, 0, 0});
  EXPECT_EQ(Run(kEntries), "[doc 1: 1-1] 1@0 2@0 | answer 1 cancelled 0");
  EXPECT_EQ(Music(doc, 1, 1), "1:d4");
  EXPECT_EQ(Music(doc, 2, 1), "1:c4") << "changed, not marked, and not the first: not saved";
}

TEST_F(Walk, AFailedSaveStopsTheWalkAndLeavesTheDocumentAsItWas) {
  // The document walk and the region walk are put through the same failure; they differ in the
  // name that the error carries.
  for (uint16_t item : {kEntries, kEachEntry}) {
    standin::Document& doc =
        standin::Score().Staves(2).Measures(2).Music(1, 1, "1@1").Music(2, 1, "1@2").Build(host);
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    SetConfig({0, 0, 0, 1});
    // Refuses the first save of the walk, the one for staff 1's frame, so entry 2 in staff 2 must
    // not be reached.
    host.RefuseNext("FX_SaveTGF");
    // The first pass leaves a cancelled edit in the log, so the second is checked for one more and
    // not for a fixed number.
    const std::size_t cancelled = EditsEndedBy(standin::EditEvent::kCancel).size();
    const std::string context = item == kEntries ? "Kiv::ProcessEvery" : "KivRegion::ForEachEntry";
    const std::string alerts = Run(item);
    EXPECT_NE(alerts.find(context + "->Unable to save Enigma Data. EXTAG is 'aTGF'."), std::string::npos)
        << alerts;
    EXPECT_EQ(alerts.find("2@0"), std::string::npos) << "the walk stops: " << alerts;
    EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "");
    EXPECT_EQ(standin::DiffFrames(before.frames, doc.Frames()), "");
    EXPECT_EQ(EditsEndedBy(standin::EditEvent::kCancel).size(), cancelled + 1);
    host.CloseDocument(doc.Id());
  }
  EXPECT_TRUE(EditsEndedBy(standin::EditEvent::kEnd).empty());
}

TEST_F(Walk, AnEntryThatStopsTheWalkUndoesIt) {
  standin::Document& doc =
      standin::Score().Staves(1).Measures(2).Music(1, 1, "1@1").Music(1, 2, "1@2").Build(host);
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  // The first field stops the walk at entry 2. That entry is still reported, and measure 1 has
  // been saved by then, so only cancelling the edit can bring its old music back.
  SetConfig({2, 0, 0, 0});
  EXPECT_EQ(Run(kEntries), "[doc 1: 1-2] 1@0 2@0 | answer 1 cancelled 0");
  EXPECT_EQ(standin::DiffFrames(before.frames, doc.Frames()), "") << "the first frame was saved, then undone";
  EXPECT_EQ(EditsEndedBy(standin::EditEvent::kCancel), std::vector<std::string>{"Kiv Test Walk 1-2"});
}

TEST_F(Walk, TheRegionWalkSeesEveryStaffMeasureAndLayer) {
  standin::Document& doc = standin::Score()
                               .Staves(3)
                               .Measures(2)
                               .Time(3, 4)
                               .StaffTime(2, 2, 4, 4)
                               .Music(1, 1, "2.:c4@1")
                               .Music(2, 1, 2, "2.:c4@2")
                               .Music(2, 2, "4:c4@3 4:c4@4 4:c4@5 4:c4@6")
                               .Music(3, 2, "2.:c4@7")
                               .Build(host);
  doc.Select(standin::ParseSelection(doc, "1:1.0-2:2.1536"));
  // Here staff 2's 4096 units are pressed into the score's 3072, a factor of 3/4: its quarters lie
  // at 0, 768, 1536 and 2304. The selection ends at 1536, so entry 5 takes part and entry 6 does
  // not.
  EXPECT_EQ(Run(kEachEntry),
            "[doc 1: 1-2] 1.1/0: 1@0 1.2/1: 2@0 2.2/0: 3@0 4@768 5@1536 | answer 1 cancelled 0");
  EXPECT_EQ(Music(doc, 2, 2), "4:d4 4:d4 4:d4 4:c4");
  EXPECT_EQ(Music(doc, 2, 1, 1), "2.:d4");
  EXPECT_EQ(Music(doc, 3, 2), "2.:c4") << "outside the selection";
  // The undo text of the region walk names no measures, unlike that of the document walk.
  EXPECT_EQ(EditsEndedBy(standin::EditEvent::kEnd), std::vector<std::string>{"Kiv Test Walk"});
}

TEST_F(Walk, TheBoundsOfTheRegionsEntries) {
  standin::Document& doc = standin::Score().Staves(1).Measures(1).Music(1, 1, "2:c4 2:c5").Build(host);
  const standin::FrameStore before = doc.Frames();
  const std::string report = Run(kBounds);
  // Compares the start of the report alone; the bounds that follow are left open.
  EXPECT_EQ(report.rfind("[doc 1: 1-1] found 1 ", 0), 0u) << report;
  EXPECT_EQ(standin::DiffFrames(before, doc.Frames()), "");
}

TEST_F(Walk, KivhostRunChangesADocumentFileAsTheWalkDoesInProcess) {
  const std::filesystem::path fixture = Fixture("documents/walk.json");
  std::string error;
  standin::Document* doc = standin::OpenDocumentFile(host, fixture, &error);
  ASSERT_NE(doc, nullptr) << error;
  const std::string report = Run(kEntries);
  // Taken after the run, so it holds the document with its notes already raised.
  const std::string expected = standin::DocumentText(*doc);
  EXPECT_EQ(
      report,
      "[doc 1: 1-2] 2@512 3@1024 4@2048 5@2048 6@3072 13@682 14@1023 15@2047 7@0 8@2048 9@2048 10@3072 | "
      "answer 1 cancelled 0");

  const std::filesystem::path out = std::filesystem::temp_directory_path() / "kivtest_walk_kivhost.json";
  // Removes a file left by an earlier run, which could otherwise pass for the output of this one.
  std::filesystem::remove(out);
  // Works on the same fixture file, which the run above changed in memory; item 1 is the entries
  // walk again.
  const std::string command = std::string(KIV_BUILD_DIR) + "/standin/app/kivhost run " +
                              BuiltModule("kivtest_walk").string() + " --doc " + fixture.string() +
                              " --item 1 --out " + out.string();
  std::string printed;
  EXPECT_EQ(kivtest::RunCommand(command, &printed), 0) << printed;
  // The in-process report is part of the expected output, so both ways of running must visit the
  // same entries at the same positions.
  EXPECT_EQ(printed, "kivtest_walk.fxt item 1: Walk: Entries (answer 1)\nalert: " + report +
                         "\nundo: Kiv Test Walk 1-2\n");
  std::ifstream written(out);
  std::stringstream text;
  // If the file could not be opened, the text stays empty and the comparison fails.
  text << written.rdbuf();
  EXPECT_EQ(text.str(), expected) << "kivhost writes the document the in-process walk leaves";
  std::filesystem::remove(out);
}

}  // namespace
}  // namespace kivtest
