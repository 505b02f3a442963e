// A region over a staff list and over its whole document, and what a region's measures show on a staff: the
// first shown layer that holds music, and whether a staff's measure counts as empty under its notation.
#include "library/measures/KivMeas.h"
#include "library/measures/KivStaff.h"
#include "library/regions/KivRegion.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/StaffStyles.h"
#include "standin/host/Staves.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_region_staff_list_test {

// Region fills a host record field by field and passes it through Assign, so a test can state any
// ends it likes, including slot 0 or a position inside a measure. The record starts zeroed, which
// puts both ends in staff list 0; a test that needs another list changes it afterwards.
class KivRegionStaffListTest : public kivtest::RecordTest {
 protected:
  static KivRegion Region(uint16_t startSlot, uint16_t startMeasure, int32_t startPosition, uint16_t endSlot,
                          uint16_t endMeasure, int32_t endPosition) {
    EREGION record{};
    record.startSlot = startSlot;
    record.startMeas = startMeasure;
    record.startPos = startPosition;
    record.endSlot = endSlot;
    record.endMeas = endMeasure;
    record.endPos = endPosition;
    KivRegion region;
    region.Assign(&record);
    return region;
  }
};

// Starts of slot 0 and measure 0 count the same as 1, but every other end must match exactly.
// Position 4095 is the last one in a 4096 EDU measure and still fails, because only kToMeasureEnd
// stands for the whole measure.
TEST_F(KivRegionStaffListTest, TheWholeDocumentIsEveryStaffToTheEndOfTheLastMeasure) {
  standin::Score().Staves(2).Measures(4).Build(host);
  constexpr int32_t kEnd = KivRegion::kToMeasureEnd;
  const struct {
    const char* what;
    KivRegion region;
    uint16_t whole;
  } cases[] = {
      {"everything", Region(1, 1, 0, 2, 4, kEnd), 1},
      {"from slot 0 and measure 0", Region(0, 0, 0, 2, 4, kEnd), 1},
      {"one measure short", Region(1, 1, 0, 2, 3, kEnd), 0},
      {"one staff short", Region(1, 1, 0, 1, 4, kEnd), 0},
      {"from the second staff", Region(2, 1, 0, 2, 4, kEnd), 0},
      {"from a position inside", Region(1, 1, 1, 2, 4, kEnd), 0},
      {"to a position inside", Region(1, 1, 0, 2, 4, 4095), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.region.IsWholeDocument(), c.whole) << c.what;
  KivRegion other = Region(1, 1, 0, 2, 4, kEnd);
  other.startList = other.endList = 3;
  EXPECT_EQ(other.IsWholeDocument(), 0) << "a staff list of its own";
}

TEST_F(KivRegionStaffListTest, ARegionTakesEveryStaffOfAList) {
  standin::Document& doc = standin::Score().Staves(4).Measures(2).Build(host);
  // The order of the staves gives the slots: slot 1 holds staff 4, slot 2 staff 2 and slot 3 staff
  // 3.
  standin::SetStaffList(doc, 7, {4, 2, 3});
  KivRegion region = Region(2, 1, 0, 2, 2, KivRegion::kToMeasureEnd);
  // The cache is filled from list 0 before the switch, where slot 1 holds staff 1. A cache that
  // outlived UseStaffList would therefore answer 1 instead of 4 below.
  region.CacheStaffList();
  region.UseStaffList(7);
  EXPECT_EQ(region.startList, 7);
  EXPECT_EQ(region.endList, 7);
  EXPECT_EQ(region.startSlot, 1);
  EXPECT_EQ(region.endSlot, 3);
  EXPECT_EQ(region.SlotToInst(1), 4) << "the cached staves of the former list are forgotten";
  // List 9 was never set up in this document, so there is no last slot to take.
  region.UseStaffList(9);
  EXPECT_EQ(region.endSlot, 0) << "an empty list";
}

TEST_F(KivRegionStaffListTest, TheLayersAStaffShowsMusicIn) {
  // Staff 1 has music only in measure 3, layer 2; staff 2 has it in measure 2, layer 1, the layer
  // used when none is given. Staff 3 stays empty.
  standin::Score().Staves(3).Measures(4).Music(1, 3, 2, "1").Music(2, 2, "1").Build(host);
  EXPECT_EQ(KivStaff::FirstShownLayer(KivMeas(3), 1), 2);
  // Layers are answered counting from 1, which leaves 0 free to mean that no shown layer has
  // music.
  EXPECT_EQ(KivStaff::FirstShownLayer(KivMeas(2), 1), 0);
  EXPECT_EQ(KivStaff::FirstShownLayer(KivMeas(2), 2), 1);
  const KivRegion region = Region(1, 1, 0, 3, 4, KivRegion::kToMeasureEnd);
  EXPECT_EQ(region.AnyMeasureTestsStaff(1), 1);
  EXPECT_EQ(region.AnyMeasureTestsStaff(3), 0) << "a staff without music";
  EXPECT_EQ(region.AnyMeasureTestsStaff(4), 0) << "a slot without a staff";
  const KivRegion early = Region(1, 1, 0, 3, 2, KivRegion::kToMeasureEnd);
  EXPECT_EQ(early.AnyMeasureTestsStaff(1), 0) << "the music lies after the region";
  // ShowLayer counts layers from 0, so index 1 hides what FirstShownLayer calls layer 2, the only
  // one with music on staff 1.
  host.ShowLayer(1, false);
  EXPECT_EQ(KivStaff::FirstShownLayer(KivMeas(3), 1), 0) << "a hidden layer";
  EXPECT_EQ(region.AnyMeasureTestsStaff(1), 0);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(KivRegionStaffListTest, AStaffsMeasureCountsAsEmptyByItsNotation) {
  standin::Document& doc =
      standin::Score().Staves(3).Measures(2).Music(1, 1, "1").Music(2, 1, "1").Music(2, 1, 3, "1").Build(host);
  // Stores a style that overrides nothing but the notation and hands its id back, so the call can
  // stand directly as an argument of AssignStaffStyle.
  const auto notation = [&](uint16_t id, uint16_t word) {
    EDTStaffStyle2014 style = standin::StaffStyle(u"style", kStyleOverridesNotation);
    style.notation = word;
    standin::PutStaffStyle(doc, id, style);
    return id;
  };
  const KivMeas measure(1);
  EXPECT_EQ(KivStaff::CheckNotationStyleAt(measure, 1), 0) << "music shown";
  EXPECT_EQ(KivStaff::CheckNotationStyleAt(measure, 3), 1) << "no music";
  // Slash notation (6) over the whole measure counts as empty whatever the layers hold; with the other
  // layers shown, only while no other layer than its own has a frame.
  standin::AssignStaffStyle(doc, 1, notation(1, 6), 1, 0, 1, KivRegion::kToMeasureEnd);
  // The music is the same as in the first check, which gave 0; the style alone turns the answer to
  // 1.
  EXPECT_EQ(KivStaff::CheckNotationStyleAt(measure, 1), 1);
  standin::AssignStaffStyle(doc, 2, notation(2, 6 | kStaffOtherLayersShown), 1, 0, 1, KivRegion::kToMeasureEnd);
  EXPECT_EQ(KivStaff::CheckNotationStyleAt(measure, 2), 0) << "layer 3 has a frame and shows music";
  // Notation 1 or 3 anywhere in the measure: never empty.
  standin::AssignStaffStyle(doc, 3, notation(3, 1), 1, 512, 1, 1023);
  // The style covers only positions 512 to 1023 of measure 1, yet that is enough to turn the
  // earlier answer of 1 into 0.
  EXPECT_EQ(KivStaff::CheckNotationStyleAt(measure, 3), 0);
  // Measure 2 lies outside the style's range, so the missing music decides again.
  EXPECT_EQ(KivStaff::CheckNotationStyleAt(KivMeas(2), 3), 1);
}

}  // namespace
