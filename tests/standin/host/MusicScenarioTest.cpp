// A plug-in that edits music through the host (kivtest_music): the regions the host hands over, frames saved
// in an undoable edit, mass-edit progress, and the user cancelling the progress display at the n-th call.
#include "standin/host/Selection.h"
#include "tests/standin/host/MusicTestSupport.h"
#include "tests/support/TestModules.h"
#include "tests/testplugin/MusicTestPlugin.h"

namespace music_scenario_test {

// Runs the kivtest_music module inside the host: a test builds a score, selects part of it and
// starts a menu item, then reads the alerts, music, undo entries and progress calls left behind.
// Start abandons the test when the module does not load, so its reference can be used without a
// check. AlertTexts gives the alerts in the order they were shown, as UTF-8.
class MusicScenario : public kivtest::MusicTest {
 protected:
  standin::PluginModule& Start() {
    standin::PluginModule* module = host.Start(kivtest::BuiltModule("kivtest_music"));
    if (!module) kivtest::Abandon("kivtest_music did not start");
    return *module;
  }
  std::vector<std::string> AlertTexts() const {
    std::vector<std::string> texts;
    for (const standin::Alert& alert : host.Alerts()) texts.push_back(kivtest::Utf8(alert.text));
    return texts;
  }
};

TEST_F(MusicScenario, ChoosingAnItemHandsOverTheSelectionAndTheWholeDocument) {
  standin::Document& doc = standin::Score().Staves(2).Measures(3).Build(host);
  Start();
  ASSERT_TRUE(host.Choose({u"Music Test: Regions"}));
  // The text reads staff, measure and position: from staff 2, measure 2 at 256 to the end of
  // measure 3. That end appears as 2147483647 in the alert, the largest 32-bit position.
  doc.Select(standin::ParseSelection(doc, "2:2.256-2:3.end"));
  ASSERT_TRUE(host.Choose({u"Music Test: Regions"}));
  EXPECT_EQ(AlertTexts(), (std::vector<std::string>{
                              "selection: none",
                              "whole: list 0 slots 1-2 measures 1.0-3.2147483647",
                              "selection: list 0 slots 2-2 measures 2.256-3.2147483647",
                              "whole: list 0 slots 1-2 measures 1.0-3.2147483647",
                          }));
}

TEST_F(MusicScenario, AnEditRaisesTheSelectedNotesWithProgress) {
  standin::Document& doc =
      standin::Score().Staves(2).Measures(2).Music(1, 1, "4:c4 4:d4 2r").Music(2, 2, "1:g4").Build(host);
  // The region begins at 1024 in the first measure, so the c4 at 0 lies outside it. The d4 is
  // raised to e4, and the half rest stays a rest.
  doc.Select(standin::ParseSelection(doc, "1:1.1024-2:2.end"));
  standin::PluginModule& module = Start();
  EXPECT_EQ(host.InvokeItem(module, kivtest::kRaise), 1);
  EXPECT_EQ(Music(doc, 1, 1), "4:c4 4:e4 2r") << "from position 1024 on";
  EXPECT_EQ(Music(doc, 2, 2), "1:a4");
  // The finished edit is kept under its name, which is what makes it undoable.
  EXPECT_EQ(host.KeptEdits(), std::vector<std::u16string>{u"Raise"});
  ASSERT_EQ(host.MassEditLog().Edits().size(), 1u);
  EXPECT_TRUE(host.MassEditLog().Edits()[0].ended);
  EXPECT_EQ(host.MassEditLog().Edits()[0].stopped, 0);
  ASSERT_EQ(host.MassEditLog().Calls().size(), 2u) << "one progress call per frame";
  EXPECT_EQ(host.MassEditLog().Calls()[1].staff, 2);
  EXPECT_EQ(host.MassEditLog().Calls()[1].measure, 2);
  EXPECT_EQ(host.Redraws().size(), 1u);
}

TEST_F(MusicScenario, CancellingTheProgressAtTheNthCallLeavesTheDocumentAsItWas) {
  standin::Document& doc =
      standin::Score().Staves(3).Measures(2).Music(1, 1, "1").Music(2, 1, "1").Music(3, 2, "1").Build(host);
  // Frames and records are captured before the plug-in starts, so the comparison at the end covers
  // whatever it touched.
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  standin::PluginModule& module = Start();
  // The first call lets the first frame be changed and saved, and the second answers 0. The
  // plug-in then stops before the third frame, so two calls are logged for three frames, and the
  // item returns 0.
  host.MassEditLog().CancelAt(2);
  EXPECT_EQ(host.InvokeItem(module, kivtest::kRaise), 0);
  EXPECT_EQ(standin::DiffFrames(before.frames, doc.Frames()), "") << "the first frame's save was undone";
  EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "");
  ASSERT_EQ(host.MassEditLog().Calls().size(), 2u);
  EXPECT_EQ(host.MassEditLog().Calls()[1].answer, 0);
  EXPECT_EQ(host.MassEditLog().Edits()[0].stopped, 1);
  EXPECT_TRUE(host.KeptEdits().empty());
}

}  // namespace
