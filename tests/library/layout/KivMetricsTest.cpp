// Metrics: measure and entry metrics from the host, the run's caches (asked once, kept per view), whether a
// frame is drawn in the current view, and the errors of invisible entries, undrawn measures and missing
// metrics.
#include <cstring>

#include "library/base/KivFx.h"
#include "library/layout/KivMeasureMetrics.h"
#include "library/layout/KivMetricsCache.h"
#include "library/notes/KivEntryMetrics.h"
#include "library/notes/KivEntryPtr.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/Staves.h"
#include "tests/library/notes/EntryTestSupport.h"

namespace kiv_metrics_test {

using kivtest::EntryTest;

class KivMetricsTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    KivMetricsCache::Clear();
  }
  // Special part extraction shows the staves of one list.
  static void ExtractStaves(standin::Document& doc, std::vector<uint16_t> staves) {
    // The list is written first, then both extraction records, which are zero except for this list
    // number at offset 6.
    constexpr uint16_t kList = 9;
    standin::SetStaffList(doc, kList, staves);
    standin::Records(doc)
        .Put(standin::Tag("GPfp"), {-2, 0}, standin::WithWord(standin::Filled(12, 0), 6, kList))
        .Put(standin::tags::kPartExtractionSource, {-2, 0},
             standin::WithWord(standin::Filled(12, 0), 6, kList));
  }
};

TEST_F(KivMetricsTest, ScalesRectanglesRoundingHalfAwayFromZero) {
  int32_t a = 3, b = -3, c = 5, d = -1;
  // The factor divides: 3 / 2 = 1.5 becomes 2 and 5 / 2 = 2.5 becomes 3. The negative values
  // mirror this, so -0.5 becomes -1. Rounding to even would give 2 for the third value and 0 for
  // the last.
  ScaleRectangle(a, b, c, d, 2.0);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, -2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(d, -1);
}

TEST_F(KivMetricsTest, MeasureMetricsThatComeBackAllZeroAreNone) {
  Build(standin::Score().Staves(1).Measures(1));
  KivMeasureMetrics drawn(1, 1);
  EXPECT_EQ(drawn.Load(0), 1);
  EXPECT_EQ(drawn.Scale(), 10000);
  // The host now reports success but hands out a zeroed structure, so the return value alone can't
  // tell the caller that there are no metrics.
  host.Intercept<FX_GetMeasureMetrics_t>("FX_GetMeasureMetrics",
                                         [](uint16_t, uint16_t, void* out, uint16_t, uint32_t) -> uint16_t {
                                           std::memset(out, 0, sizeof(EMeasureMetrics2014));
                                           return 1;
                                         });
  // Counted after the first load, so the difference covers just what the second load frees.
  // Metrics that are rejected must still be given back to the host.
  const std::size_t frees = CallCount("FX_FreeMeasureMetrics");
  EXPECT_EQ(drawn.Load(0), 0);
  EXPECT_EQ(drawn.IsLoaded(), 0);
  EXPECT_EQ(CallCount("FX_FreeMeasureMetrics"), frees + 2) << "the earlier metrics and the empty ones";
}

TEST_F(KivMetricsTest, AFramesMeasureMetricsAreAskedForOncePerViewAndShareLayers) {
  standin::Score().Staves(1).Measures(1).Parts({1}).Music(1, 1, "1").Music(1, 1, 2, "1").Build(host);
  // The frames differ only in their layer, 0 and 1, and belong to the same staff and measure.
  KivTGFPtr first(1, 1, 0), second(1, 1, 1);
  EMeasureMetrics metrics{};
  ASSERT_EQ(first.GetEntryMetrics(&metrics), 1);
  ASSERT_EQ(second.GetEntryMetrics(nullptr), 1);
  EXPECT_EQ(CallCount("FX_GetTGFEntryMetrics"), 1u) << "two layers of one staff measure share the metrics";
  // The view is part of what the cache goes by. Reusing the score's metrics in a part would give
  // the part a layout that isn't its own.
  FX_SetCurrentPartID(1);
  ASSERT_EQ(second.GetEntryMetrics(nullptr), 1);
  EXPECT_EQ(CallCount("FX_GetTGFEntryMetrics"), 2u) << "the part's are its own";
  FX_SetCurrentPartID(0);
}

TEST_F(KivMetricsTest, ALayerWithoutMetricsTakesThoseOfAnotherLayer) {
  standin::Score().Staves(1).Measures(1).Music(1, 1, "1").Music(1, 1, 2, "1").Build(host);
  // Layers count from 0 here, so this hides the layer that the frame below stands for, while layer
  // 0 stays shown and can supply the metrics.
  host.ShowLayer(1, false);
  KivTGFPtr hidden(1, 1, 1);
  EMeasureMetrics metrics{};
  EXPECT_EQ(hidden.GetEntryMetrics(&metrics), 1);
  int32_t scale = 0;
  // The scale lies at byte 18, which is not a multiple of 4, so it is copied out and not read
  // through an int32_t pointer.
  std::memcpy(&scale, metrics.bytes + 18, 4);
  EXPECT_EQ(scale, 10000);
}

TEST_F(KivMetricsTest, AStaffLeftOutOfThePartExtractionIsNotDrawn) {
  standin::Document& doc =
      standin::Score().Staves(2).Measures(1).Music(1, 1, "1").Music(2, 1, "1").Build(host);
  // Staff 2 alone is in the extraction list. Staff 1 has music too, so its missing metrics come
  // from the extraction and not from an empty frame.
  ExtractStaves(doc, {2});
  EXPECT_EQ(KivTGFPtr(2, 1, 0).IsVisibleInCurrentPartView(), 1);
  KivTGFPtr first(1, 1, 0);
  EXPECT_EQ(first.IsVisibleInCurrentPartView(), 0);
  // The refusal leaves an error pending that tells the user what to change, besides the answer 0.
  EXPECT_EQ(first.GetEntryMetrics(nullptr), 0);
  EXPECT_EQ(PendingText(),
            "Cannot process measures that are not visible in Page View. To avoid this, turn off Special Part "
            "Extraction and/or re-optimize your staff systems.");
}

TEST_F(KivMetricsTest, EntryMetricsAreAskedForOnceAndRefusedForInvisibleEntries) {
  Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "2:c5@1 x2@2"));
  KivTGFPtr frame(1, 1, 0);
  EEntryMetrics metrics{};
  EMeasureMetrics measure{};
  // The first call wants the measure metrics as well and the second does not, yet one host call
  // serves both.
  ASSERT_EQ(frame.EntryAt(0).GetEntryMetrics(metrics, nullptr, &measure), 1);
  ASSERT_EQ(frame.EntryAt(0).GetEntryMetrics(metrics, nullptr, nullptr), 1);
  EXPECT_EQ(CallCount("FX_GetEntryMetrics"), 1u);
  // The unary plus hands the macro a temporary value instead of a reference to the field itself.
  EXPECT_EQ(+metrics.header.entryNumber, 1u);

  EMetricsRect rect{};
  ASSERT_EQ(frame.EntryAt(0).AbsExtentRect(rect, nullptr, nullptr), 1);
  EXPECT_EQ(+rect.left, +metrics.header.heads.left);
  // Vertical coordinates grow upwards, so the top is the larger number.
  EXPECT_GT(+rect.top, +rect.bottom);

  // The second entry of the same frame is refused, although the frame and its first entry have
  // just given metrics.
  EXPECT_EQ(frame.EntryAt(1).GetEntryMetrics(metrics, nullptr, nullptr), 0);
  EXPECT_EQ(
      PendingText(),
      "Cannot process notes that are invisible. To avoid this, turn off the Ignore bit (Speedy 'O') and/or "
      "remove Alternate Notation.");
}

TEST_F(KivMetricsTest, AnEntryWithoutMetricsHasNoExtent) {
  Build(standin::Score().Staves(1).Measures(1).Music(1, 1, 3, "1@5"));
  // The hidden layer is the only one with music, so no other layer can stand in for it as in the
  // test with two layers.
  host.ShowLayer(2, false);
  KivTGFPtr frame(1, 1, 2);
  EMetricsRect rect{};
  EXPECT_EQ(frame.EntryAt(0).AbsExtentRect(rect, nullptr, nullptr), 0);
  const std::string context =
      "short __cdecl KivEntryPtr::AbsExtentRect(class ERECT &,class EEntryMetrics *,class EMeasureMetrics *) "
      "const";
  // The message carries only the first 99 characters of the signature. It names layer 3 for index
  // 2, since layers are counted from 1 in the text.
  EXPECT_EQ(PendingText(),
            context.substr(0, 99) + "->Unable to get Entry Metrics for Entry 5 in Inst 1, Meas 1, Layer 3");
  // Dropped so that the text checked next can only come from the null entry.
  KivException::DiscardPending();
  EXPECT_EQ(KivEntryPtr().AbsExtentRect(rect, nullptr, nullptr), 0);
  EXPECT_NE(PendingText().find("Entry is NULL."), std::string::npos);
}

TEST_F(KivMetricsTest, TheBoundingRectangleReachesOverTheOuterNotesOnTheStemSide) {
  // Heads from 40 (top) to 10 (bottom); notes at the (unscaled) heights 6 and 2, at a staff scale of 150 %.
  EEntryMetrics older{};
  older.header.noteCount = 2;
  older.header.heads = {100, 40, 124, 10};
  // At 150 % the heights 6 and 2 become 9 and 3, the numbers used in the sums below.
  older.notes[0].y = 6;
  older.notes[1].y = 2;
  EMeasureMetrics measure{};
  const int32_t scale = 15000;
  std::memcpy(measure.bytes + 18, &scale, 4);
  const struct {
    EMetricsRect stem;
    std::array<int32_t, 4> rect;
    int32_t doubled;
  } cases[] = {
      // The stem above: S = |10 - 3| + |10 - 9| = 8, the rectangle grows up from the bottom.
      {{122, 124, 124, 40}, {100, 18, 124, 10}, 2 * 1},
      // The stem below: S = |40 - 9| + |40 - 3| = 68, down from the top.
      {{100, 40, 102, -44}, {100, 40, 124, -28}, 2 * 37},
  };
  // The height S is added to the bottom for a stem above, 10 + 8 = 18, and taken from the top for
  // a stem below, 40 - 68 = -28. The doubled offset is twice the distance to the outer note on the
  // stem side: |10 - 9| = 1 for the upper note, |40 - 3| = 37 for the lower.
  for (const auto& c : cases) {
    older.header.stem = c.stem;
    KivEntryMetrics metrics;
    metrics.InitFromTGFMetrics(older, measure);
    EXPECT_EQ(metrics.BoundingRect(), c.rect);
    EXPECT_EQ(metrics.DoubledNoteOffset(), c.doubled);
    // The metrics were filled in from given structures, which doesn't count as loading them.
    EXPECT_EQ(metrics.IsLoaded(), 0);
  }
}

TEST_F(KivMetricsTest, MetricsThatCameWithoutAScaleAreNotScaled) {
  Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "1:c5@1"));
  // The host gives the entry's metrics without measure metrics; the frame's metrics can't complete them.
  host.Intercept<FX_GetEntryMetrics_t>(
      "FX_GetEntryMetrics",
      [](uint16_t, uint16_t, uint32_t entry, void* out, void* second, uint16_t, uint32_t) -> uint16_t {
        EEntryMetrics metrics{};
        metrics.header.entryNumber = entry;
        metrics.header.heads = {100, 40, 124, 10};
        // With the stem equal to the heads, it can't widen the extent, so the expected edges are
        // simply those of the heads.
        metrics.header.stem = metrics.header.heads;
        std::memcpy(out, &metrics, sizeof metrics);
        if (second) std::memset(second, 0, sizeof(EMeasureMetrics));
        return 1;
      });
  KivTGFPtr frame(1, 1, 0);
  EEntryMetrics metrics{};
  ASSERT_EQ(frame.EntryAt(0).GetEntryMetrics(metrics, nullptr, nullptr), 1);
  EMetricsRect rect{};
  ASSERT_EQ(frame.EntryAt(0).AbsExtentRect(rect, nullptr, nullptr), 1);
  EXPECT_EQ(+rect.left, 100);
  EXPECT_EQ(+rect.top, 40) << "a staff scale of 0 divides nothing";
}

}  // namespace

namespace kiv_metrics_test {

// The offset that centres a number between two staves, from their metrics; metrics without a scale give 0
// (they would divide by zero).
TEST(StaffGapOffsetTest, CentresBetweenTheStavesAtTheUpperStaffsScale) {
  const auto metrics = [](int32_t systemScale, int32_t staffScale, int32_t top, int32_t bottom) {
    EMeasureMetrics2014 m{};
    m.systemScale = systemScale;
    m.staffScale = staffScale;
    m.staffTop = top;
    m.staffBottom = bottom;
    return m;
  };
  // The middle of the gap is measured from the upper staff's bottom line: -96 - 204 / 2 = -198. In
  // the second case the lower staff's -300 counts as -600 because its staff scale is twice the
  // upper one's, which gives -96 - 504 / 2 = -348.
  const EMeasureMetrics2014 upper = metrics(10000, 10000, 0, -96);
  EXPECT_EQ(StaffGapOffset(upper, metrics(10000, 10000, -300, -396)), -96 - (-96 + 300) / 2);
  EXPECT_EQ(StaffGapOffset(upper, metrics(10000, 20000, -300, -396)), -96 - (-96 + 600) / 2)
      << "the lower staff's top line at the upper staff's scale";
  // A zero is tried once as the upper staff's staff scale and once as the lower staff's system
  // scale, and either one makes the offset 0.
  EXPECT_EQ(StaffGapOffset(metrics(10000, 0, 0, -96), metrics(10000, 10000, -300, -396)), 0);
  EXPECT_EQ(StaffGapOffset(upper, metrics(0, 10000, -300, -396)), 0);
}

}  // namespace
