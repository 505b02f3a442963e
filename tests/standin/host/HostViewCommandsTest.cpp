// The window's view as plug-ins change it by host menu command (FX_ExecuteMenuItem) and read it back
// (FX_GetCurrentWindowInfo, FX_GetCurERegions): page view, the host's staff sets, custom zoom.
#include "standin/host/HostViewCommands.h"
#include "standin/host/Staves.h"
#include "tests/standin/host/MusicTestSupport.h"

namespace host_view_commands_test {

using kivtest::kV;

// Reads the view back through the same FX calls a plug-in makes, so a command counts as done when
// a plug-in could see its effect.
class HostViewCommands : public kivtest::MusicTest {
 protected:
  FXWindowInfo Window() {
    FXWindowInfo info{};
    EXPECT_EQ(FX_GetCurrentWindowInfo(&info, kV), 1);
    return info;
  }
  // The regions start zeroed, and a start list of 0 is also what "every staff" gives; the check of
  // the end slot (4 staves) is what shows that the call filled the region.
  EREGION Whole() {
    uint64_t unused = 0;
    EREGION selection{}, whole{};
    FX_GetCurERegions(&unused, &selection, &whole, kV);
    return whole;
  }
};

TEST_F(HostViewCommands, AStaffSetIsShownInScrollViewAndNamesTheWholeRegionsList) {
  standin::Document& doc = standin::Score().Staves(4).Measures(2).Build(host);
  standin::SetStaffList(doc, 65502, {2, 4});  // staff set 3
  host.SetPageView(true);
  EXPECT_EQ(Window().pageView, 1);
  EXPECT_EQ(FX_ExecuteMenuItem(10602, kV), 1);
  EXPECT_EQ(Window().pageView, 0);
  EXPECT_EQ(Whole().startList, 0);
  EXPECT_EQ(Whole().endSlot, 4);

  // Page view is set again because the command before left it; otherwise the next check of 0 would
  // pass without the staff set command doing anything.
  host.SetPageView(true);
  EXPECT_EQ(FX_ExecuteMenuItem(10612 + 2, kV), 1);
  EXPECT_EQ(Window().pageView, 0);
  EXPECT_EQ(doc.ShownStaffList(), 65502);
  EXPECT_EQ(Whole().startList, 65502);
  EXPECT_EQ(Whole().endList, 65502);
  EXPECT_EQ(Whole().endSlot, 2) << "the set's two staves";

  EXPECT_EQ(FX_ExecuteMenuItem(10612 + 5, kV), 1) << "set 6, which holds no staff";
  EXPECT_EQ(Whole().startList, 0) << "a set without staves shows every staff";
  // Set 3 is chosen again so that command 10611 has a list to clear: the shown list goes from
  // 65502 to 0.
  EXPECT_EQ(FX_ExecuteMenuItem(10612 + 2, kV), 1);
  EXPECT_EQ(FX_ExecuteMenuItem(10611, kV), 1);
  EXPECT_EQ(doc.ShownStaffList(), 0);
  EXPECT_EQ(FX_ExecuteMenuItem(10612 + 8, kV), 0) << "no ninth set";
}

TEST_F(HostViewCommands, CustomZoomTakesTheSlotsPercentageFromTheGeneralPreferences) {
  standin::Document& doc = standin::Score().Measures(1).Build(host);
  EXPECT_EQ(Window().viewPercent, 100);
  standin::SetCustomZoomPercent(doc, 1, 75);
  standin::SetCustomZoomPercent(doc, 2, 150);
  standin::SetCustomZoomPercent(doc, 3, 400);
  EXPECT_EQ(standin::CustomZoomPercent(doc, 2), 150);
  const standin::Bytes* prefs = doc.Records().Find(standin::Tag("pgfp"), standin::RecordKey{0, -1, 0});
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ((*prefs)[72], 150) << "slot 2 at byte 72";
  // The commands don't follow the slots' order: 35766 takes slot 1, 35765 slot 2 and 35764 slot 3.
  const std::pair<uint32_t, uint16_t> cases[] = {{35765, 150}, {35764, 400}, {35766, 75}};
  for (const auto& [command, percent] : cases) {
    EXPECT_EQ(FX_ExecuteMenuItem(command, kV), 1);
    EXPECT_EQ(Window().viewPercent, percent) << command;
  }
  // The loop ended with slot 1, so the view stands at 75 when slot 3 is emptied, and must stay
  // there.
  standin::SetCustomZoomPercent(doc, 3, 0);
  FX_ExecuteMenuItem(35764, kV);
  EXPECT_EQ(Window().viewPercent, 75) << "an empty slot changes nothing";
}

}  // namespace
