// The host menu commands that plug-ins run by number (FX_ExecuteMenuItem): the option that shows only the
// active layer, the active layer, clearing the selected music; and the host's rebeaming (FX_RebeamRegion).
#include "standin/host/HostCommands.h"
#include "standin/host/Selection.h"
#include "tests/standin/host/MusicTestSupport.h"

namespace host_commands_test {

using kivtest::kV;

class HostCommands : public kivtest::MusicTest {
 protected:
  std::string Shown() {
    std::string shown;
    for (uint16_t layer = 0; layer < 4; ++layer) shown += FX_GetShowLayer(layer, kV) ? "1" : "0";
    return shown;
  }
};

TEST_F(HostCommands, TheActiveLayerOptionAndTheActiveLayer) {
  standin::Document& doc = standin::Score().Measures(1).Build(host);
  EXPECT_EQ(Shown(), "1111");
  EXPECT_EQ(FX_ExecuteMenuItem(10633 + 2, kV), 1) << "layer 3 active";
  EXPECT_EQ(Shown(), "1111") << "every layer shows while the option is off";
  EXPECT_EQ(FX_ExecuteMenuItem(10632, kV), 1);
  EXPECT_TRUE(standin::ShowsActiveLayerOnly(doc, kV));
  EXPECT_EQ(Shown(), "0010");
  EXPECT_EQ(FX_ExecuteMenuItem(10632, kV), 1);
  EXPECT_EQ(Shown(), "1111");
  EXPECT_EQ(FX_ExecuteMenuItem(10633 + 4, kV), 0) << "no fifth layer";
  EXPECT_EQ(FX_ExecuteMenuItem(10601, kV), 0) << "a command the stand-in doesn't model";
  EXPECT_EQ(host.MenuCommands(), (std::vector<uint32_t>{10635, 10632, 10632, 10637, 10601}));

  host.SetVersion(0x1B300000);
  standin::SetShowActiveLayerOnly(doc, 0x1B400000, true);
  EXPECT_EQ(Shown(), "1111") << "an older host reads the older record";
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
  doc.Select(standin::ParseSelection(doc, "1:1.1024-1:2.end"));
  host.SetActiveLayer(1);
  FX_ExecuteMenuItem(10632, kV);
  EXPECT_EQ(FX_ExecuteMenuItem(16048, kV), 1);
  EXPECT_EQ(Music(doc, 1, 1), "4 4 4 4");
  EXPECT_EQ(Music(doc, 1, 1, 1), "2") << "the active layer's music in the selection goes";
  FX_ExecuteMenuItem(10632, kV);
  FX_ExecuteMenuItem(16048, kV);
  EXPECT_EQ(Music(doc, 1, 1), "4") << "every layer";
  EXPECT_EQ(Music(doc, 1, 2), "") << "a frame left without entries goes";
  EXPECT_EQ(Music(doc, 2, 1), "1") << "another staff";
}

TEST_F(HostCommands, ARebeamBreaksBeamsOnTheBeatsInsideTheRegion) {
  standin::Document& doc = standin::Score()
                               .Measures(2)
                               .Time(3, 4)
                               .Music(1, 1, "8 8 8{800} 8 8 8")
                               .Music(1, 2, "8 8 8 8 8 8")
                               .Build(host);
  EREGION region = *standin::ParseSelection(doc, "1:1.512-1:1.end");
  EXPECT_EQ(FX_RebeamRegion(&region, 0, kV), 1);
  EXPECT_EQ(Music(doc, 1, 1), "8 8 8{800} 8 8{800} 8") << "the first eighth stays as it was";
  EXPECT_EQ(Music(doc, 1, 2), "8 8 8 8 8 8") << "outside the region";
  ASSERT_EQ(host.Rebeams().size(), 1u);
  EXPECT_EQ(+host.Rebeams()[0].startPos, 512);
}

}  // namespace
