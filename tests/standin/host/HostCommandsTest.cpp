// The host menu commands that plug-ins run by number (FX_ExecuteMenuItem): the option that shows only the
// active layer, the active layer, clearing the selected music; and the host's rebeaming (FX_RebeamRegion).
#include "standin/host/HostCommands.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/Selection.h"
#include "tests/standin/host/MusicTestSupport.h"

namespace host_commands_test {

using kivtest::kV;

// Fixture for the commands. They take no document argument, so each test builds its score first
// and then runs them on it.
class HostCommands : public kivtest::MusicTest {
 protected:
  // One digit a layer, the first layer leftmost, so "0010" means that only layer 3 shows.
  std::string Shown() {
    std::string shown;
    for (uint16_t layer = 0; layer < 4; ++layer) shown += FX_GetShowLayer(layer, kV) ? "1" : "0";
    return shown;
  }
};

TEST_F(HostCommands, TheActiveLayerOptionAndTheActiveLayer) {
  standin::Document& doc = standin::Score().Measures(1).Build(host);
  EXPECT_EQ(Shown(), "1111");
  // The layer commands start at 10633 for layer 1, so adding 2 picks layer 3 and adding 4 would
  // pick a fifth.
  EXPECT_EQ(FX_ExecuteMenuItem(10633 + 2, kV), 1) << "layer 3 active";
  EXPECT_EQ(Shown(), "1111") << "every layer shows while the option is off";
  // The command toggles the option: it turns it on here and off again when it is run a second
  // time.
  EXPECT_EQ(FX_ExecuteMenuItem(10632, kV), 1);
  EXPECT_TRUE(standin::ShowsActiveLayerOnly(doc, kV));
  EXPECT_EQ(Shown(), "0010");
  EXPECT_EQ(FX_ExecuteMenuItem(10632, kV), 1);
  EXPECT_EQ(Shown(), "1111");
  EXPECT_EQ(FX_ExecuteMenuItem(10633 + 4, kV), 0) << "no fifth layer";
  EXPECT_EQ(FX_ExecuteMenuItem(10601, kV), 0) << "a command the stand-in doesn't model";
  // The log holds each command asked for, including the two that were refused.
  EXPECT_EQ(host.MenuCommands(), (std::vector<uint32_t>{10635, 10632, 10632, 10637, 10601}));

  host.SetVersion(0x1B300000);
  // Sets the option as a newer host would store it, while the host itself now reports an older
  // version.
  standin::SetShowActiveLayerOnly(doc, 0x1B400000, true);
  EXPECT_EQ(Shown(), "1111") << "an older host reads the older record";
  // Toggles from what the older host reads, which is off, and so turns the option on in its own
  // record. Layer 3 is still active, since the command for a fifth layer changed nothing.
  EXPECT_EQ(FX_ExecuteMenuItem(10632, kV), 1);
  EXPECT_NE(doc.Records().Find(standin::Tag("MO\2O"), standin::RecordKey{0, -1, 0}), nullptr);
  EXPECT_EQ(Shown(), "0010");
}

TEST_F(HostCommands, ClearingTheSelectionTakesTheActiveLayerOnlyWhileOnlyItShows) {
  standin::Document& doc = standin::Score()
                               .Staves(2)
                               .Measures(2)
                               .Music(1, 1, "4 4 4 4")
                               .Music(1, 1, 2, "2 2")
                               .Music(1, 2, "1")
                               .Music(2, 1, "1")
                               .Build(host);
  // Staff 1 from the second quarter of measure 1 to the end of measure 2.
  doc.Select(standin::ParseSelection(doc, "1:1.1024-1:2.end"));
  // Counted from 0, so this is layer 2, which holds the two halves.
  host.SetActiveLayer(1);
  FX_ExecuteMenuItem(10632, kV);
  EXPECT_EQ(FX_ExecuteMenuItem(16048, kV), 1);
  EXPECT_EQ(Music(doc, 1, 1), "4 4 4 4");
  // The halves start at 0 and 2048; only the second lies in the selection, which begins at 1024.
  EXPECT_EQ(Music(doc, 1, 1, 1), "2") << "the active layer's music in the selection goes";
  FX_ExecuteMenuItem(10632, kV);
  // No new selection is made: the earlier one outlives the first clear. With the option off again
  // the clear reaches layer 1 and takes the quarters at 1024, 2048 and 3072.
  FX_ExecuteMenuItem(16048, kV);
  EXPECT_EQ(Music(doc, 1, 1), "4") << "every layer";
  EXPECT_EQ(Music(doc, 1, 2), "") << "a frame left without entries goes";
  EXPECT_EQ(Music(doc, 2, 1), "1") << "another staff";
}

// A clear takes a tie's end that stays with the end it clears: in a second voice over the barline, and where
// a grace note leads into the note a tie ends on (which keeps its end while the grace note starts it).
TEST_F(HostCommands, ClearingTakesTheTiesOfTheClearedNotesInEveryVoice) {
  // Two measures of staff 1 before the clear, what is selected, and the same measures after it.
  struct TieCase {
    const char* what;
    const char* measures[2];
    const char* selection;
    const char* after[2];
  };
  // A ~ after a note starts a tie and one before it ends a tie. In the first case the last quarter
  // g3 is cleared, so the g3 over the barline loses its mark. In the third the dotted half goes,
  // but the grace note still starts a tie into the last c5, which therefore keeps its end.
  const TieCase cases[] = {
      {"the start of a second voice's tie over the barline", {"2:c4 ^2:e4 _4:a3 _4:g3~", "^2:c4 _2:~g3 2:c4"},
       "1:1.3072-1:1.end", {"2:c4 ^2:e4 _4:a3", "^2:c4 _2:g3 2:c4"}},
      {"the end of a second voice's tie over the barline", {"2:c4 ^2:e4 _4:a3 _4:g3~", "^2:c4 _2:~g3 2:c4"},
       "1:2.0-1:2.0", {"2:c4 ^2:e4 _4:a3 _4:g3", "2:c4"}},
      {"the note before a grace note tied into the next", {"2.:c5~ g8:c5~ 4:~c5", "1r"}, "1:1.0-1:1.0",
       {"g8:c5~ 4:~c5", "1r"}},
  };
  for (const TieCase& c : cases) {
    standin::Document& doc = standin::Score().Measures(2).Music(1, 1, c.measures[0]).Music(1, 2, c.measures[1]).Build(host);
    // Checked before the clear as well, so that a fault found afterwards can only come from the
    // clear.
    ASSERT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{}) << c.what;
    doc.Select(standin::ParseSelection(doc, c.selection));
    EXPECT_EQ(FX_ExecuteMenuItem(16048, kV), 1) << c.what;
    EXPECT_EQ(Music(doc, 1, 1), c.after[0]) << c.what;
    EXPECT_EQ(Music(doc, 1, 2), c.after[1]) << c.what;
    EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{}) << c.what;
    host.CloseDocument(doc.Id());
  }
}

TEST_F(HostCommands, ARebeamBreaksBeamsOnTheBeatsInsideTheRegion) {
  standin::Document& doc = standin::Score()
                               .Measures(2)
                               .Time(3, 4)
                               .Music(1, 1, "8 8 8{800} 8 8 8")
                               .Music(1, 2, "8 8 8 8 8 8")
                               .Build(host);
  // Starts at the second eighth, leaving the first one outside the region.
  EREGION region = *standin::ParseSelection(doc, "1:1.512-1:1.end");
  EXPECT_EQ(FX_RebeamRegion(&region, 0, kV), 1);
  // Eighths fall on the beats of 3/4 at 0, 1024 and 2048. The break at 1024 was there already, the
  // one at 2048 is new, and the eighth at 0 gets none because the region starts at 512.
  EXPECT_EQ(Music(doc, 1, 1), "8 8 8{800} 8 8{800} 8") << "the first eighth stays as it was";
  EXPECT_EQ(Music(doc, 1, 2), "8 8 8 8 8 8") << "outside the region";
  ASSERT_EQ(host.Rebeams().size(), 1u);
  EXPECT_EQ(+host.Rebeams()[0].startPos, 512);
}

}  // namespace
