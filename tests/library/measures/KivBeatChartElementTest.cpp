// Beat charts kept whole around one element: a chart made where there is none, a span split in proportion,
// the older form converted, long measures, the delete rules, the measure's chart bits, and an element copied
// to another measure.
#include "library/measures/KivBeatChartElement.h"

#include "library/measures/KivMeas.h"
#include "library/measures/KivMultimeasureRest.h"
#include "library/regions/KivRegion.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_beat_chart_element_test {

using standin::BeatChartText;

class KivBeatChartElementTest : public kivtest::RecordTest {
 protected:
  // An element of the current document at a position with a span of x.
  static KivBeatChartElement Element(int16_t measure, uint32_t position, int16_t startX, int16_t endX) {
    KivBeatChartElement element(nullptr, nullptr, measure, -1);
    element.Record().position = position;
    element.Record().startX = startX;
    element.Record().endX = endX;
    return element;
  }
  static KivBeatChartElement Loaded(int16_t measure, int16_t inci) {
    KivBeatChartElement element(nullptr, nullptr, measure, inci);
    EXPECT_EQ(element.Load(), 1) << measure << "/" << inci;
    return element;
  }
  static uint16_t ChartBits(int16_t measure) { return KivMeas(measure).Record().flags12 & kMeasureBeatChartBits; }
};

TEST_F(KivBeatChartElementTest, AMeasureWithoutAChartGetsOneFirst) {
  standin::Document& doc = standin::Score().Measures(2).Build(host);
  standin::SetMeasureSpacing(doc, 2, 800);
  KivBeatChartElement element = Element(2, 1024, 0, 600);
  ASSERT_EQ(element.Commit(), 1);
  EXPECT_EQ(BeatChartText(doc, 2), "w800 f1: 0[0-200] 1024[200-800]")
      << "the new chart's element over the measure, split at a quarter";
  EXPECT_EQ(element.Inci(), 2) << "the object is on its record";
  EXPECT_EQ(element.Record().endPosition, 4096u);
  EXPECT_EQ(ChartBits(2), kMeasureHasBeatChart);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");

  KivBeatChartElement header = Loaded(2, 0);
  int16_t width = 0;
  uint16_t format = 0;
  header.ReadChartHeader(width, format);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(format, 1);
  EXPECT_TRUE(header.SkipAsSource());
  EXPECT_TRUE(header.KeepWhenClearing());
  EXPECT_FALSE(header.IsSameMeasOther(element, 0));
  EXPECT_TRUE(Loaded(2, 1).KeepWhenClearing()) << "the element at the start with x 0";
}

TEST_F(KivBeatChartElementTest, ANewPositionSplitsItsSpanInProportion) {
  standin::Document& doc = standin::Score().Measures(1).Build(host);
  standin::PutBeatChart(doc, 1, 800, {{0, 0, 200}, {1024, 200, 400}, {2048, 400, 600}, {3072, 600, 800}});
  KivBeatChartElement element = Element(1, 1536, 0, 100);
  ASSERT_EQ(element.Commit(), 1);
  EXPECT_EQ(BeatChartText(doc, 1), "w800 f1: 0[0-200] 1024[200-300] 1536[300-400] 2048[400-600] 3072[600-800]");

  // An element of wider span pushes the later ones on; the last still ends at the chart's width.
  KivBeatChartElement wider = Loaded(1, 2);
  wider.Record().endX = 350;
  ASSERT_EQ(wider.Commit(), 1);
  EXPECT_EQ(BeatChartText(doc, 1), "w800 f1: 0[0-200] 1024[200-350] 1536[350-450] 2048[450-650] 3072[650-800]");

  // A copied span that covers later elements takes their place.
  KivBeatChartElement covering = Element(1, 1024, 200, 500);
  covering.Record().endPosition = 3072;
  ASSERT_EQ(covering.Commit(), 1);
  EXPECT_EQ(BeatChartText(doc, 1), "w800 f1: 0[0-200] 1024[200-500] 3072[500-800]");
}

TEST_F(KivBeatChartElementTest, PositionsBeyondSixteenBitsKeepTheirOrder) {
  standin::Document& doc = standin::Score().Measures(1).Time(9, 1).Build(host);
  standin::PutBeatChart(doc, 1, 900, {{0, 0, 300}, {20000, 300, 600}, {34000, 600, 900}});
  KivBeatChartElement element = Element(1, 36000, 0, 50);
  ASSERT_EQ(element.Commit(), 1);
  EXPECT_EQ(BeatChartText(doc, 1), "w900 f1: 0[0-300] 20000[300-600] 34000[600-809] 36000[809-900]")
      << "34000 of a span to 36864 cut at 36000";
}

TEST_F(KivBeatChartElementTest, ASpanOfNoLengthIsNotDivided) {
  standin::Document& doc = standin::Score().Measures(1).Build(host);
  // The last element lies at the measure's end: its span ends where it starts.
  standin::PutBeatChart(doc, 1, 800, {{0, 0, 600}, {4096, 600, 800}});
  KivBeatChartElement element = Element(1, 4200, 0, 40);
  ASSERT_EQ(element.Commit(), 1);
  EXPECT_EQ(BeatChartText(doc, 1), "w800 f1: 0[0-600] 4096[600-800] 4200[800-800]");
}

TEST_F(KivBeatChartElementTest, AChartOfTheOlderFormIsConvertedFirst) {
  standin::Document& doc = standin::Score().Measures(1).Build(host);
  // The older form: the header's format word holds the total width, each element its own x.
  standin::PutBeatChart(doc, 1, 0, {{0, 0, 0, 0}, {1024, 0, 0, 150}, {2048, 0, 0, 400}}, 700);
  KivBeatChartElement loaded = Loaded(1, 2);
  EXPECT_EQ(loaded.Record().olderForm, 1);
  EXPECT_EQ(loaded.Record().nextValue, 400);
  KivBeatChartElement element = Element(1, 3072, 0, 100);
  ASSERT_EQ(element.Commit(), 1);
  EXPECT_EQ(BeatChartText(doc, 1), "w700 f1: 0[0-150] 1024[150-400] 2048[400-550] 3072[550-700]");
  EXPECT_EQ(Loaded(1, 3).Record().olderForm, 0);

  KivBeatChartElement none(nullptr, nullptr, 1, 0);
  EXPECT_TRUE(none.ConvertOlderChart(1)) << "a chart of the current form has nothing to convert";
  EXPECT_FALSE(none.ConvertOlderChart(2)) << "no chart";
}

// A read of the chart that the host refuses is told from the chart's end: the commit writes the element
// into the whole chart, or fails and leaves the chart as it was; it never writes the chart back from part
// of it (and deletes what it didn't read).
TEST_F(KivBeatChartElementTest, ARefusedReadNeverRewritesTheChartFromPartOfIt) {
  constexpr int16_t kMeasures = 60;
  standin::Document& doc = standin::Score().Measures(kMeasures).Build(host);
  for (int16_t m = 1; m <= kMeasures; ++m)
    standin::PutBeatChart(doc, static_cast<uint16_t>(m), 800,
                          {{0, 0, 200}, {1024, 200, 400}, {2048, 400, 600}, {3072, 600, 800}});
  const std::string before = BeatChartText(doc, 1);
  const uint64_t loads = host.CallCount("FX_LoadEData");
  ASSERT_EQ(Element(1, 1536, 0, 100).Commit(), 1);
  const std::string committed = BeatChartText(doc, 1);
  const auto calls = static_cast<int16_t>(host.CallCount("FX_LoadEData") - loads);
  ASSERT_LT(calls, kMeasures);
  for (int16_t n = 1; n <= calls; ++n) {
    SCOPED_TRACE(n);
    const auto measure = static_cast<int16_t>(n + 1);
    host.ArmFailure("FX_LoadEData", static_cast<uint64_t>(n));
    const uint16_t answer = Element(measure, 1536, 0, 100).Commit();
    host.ArmFailure("FX_LoadEData", 0);
    EXPECT_EQ(BeatChartText(doc, static_cast<uint16_t>(measure)), answer ? committed : before);
    EXPECT_EQ(PendingText().empty(), answer != 0);
    KivException::DiscardPending();
  }
}

TEST_F(KivBeatChartElementTest, TheDeleteRules) {
  standin::Document& doc = standin::Score().Measures(3).Build(host);
  standin::PutBeatChart(doc, 1, 800, {{0, 50, 200}, {1024, 200, 500}, {2048, 500, 800}});
  KivBeatChartElement middle = Loaded(1, 2);
  ASSERT_EQ(middle.Delete(), 1);
  EXPECT_EQ(BeatChartText(doc, 1), "w800 f1: 0[50-500] 2048[500-800]") << "the span before reaches over it";

  KivBeatChartElement start = Loaded(1, 1);
  ASSERT_EQ(start.Delete(), 1);
  EXPECT_EQ(BeatChartText(doc, 1), "w800 f1: 0[0-500] 2048[500-800]") << "the start element only goes back to 0";
  KivBeatChartElement again = Loaded(1, 1);
  EXPECT_EQ(again.Delete(), 0) << "and is never removed";

  // A chart without an element at the start goes with its last element.
  standin::PutBeatChart(doc, 2, 800, {{1024, 0, 800}});
  KivBeatChartElement only = Loaded(2, 1);
  ASSERT_EQ(only.Delete(), 1);
  EXPECT_EQ(BeatChartText(doc, 2), "");
  EXPECT_EQ(ChartBits(2), kMeasureNoBeatChart);

  // The header takes the whole chart with it.
  KivBeatChartElement header = Loaded(1, 0);
  ASSERT_EQ(header.Delete(), 1);
  EXPECT_EQ(BeatChartText(doc, 1), "");
  EXPECT_EQ(ChartBits(1), kMeasureNoBeatChart);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
}

TEST_F(KivBeatChartElementTest, LoadingDerivesWhereASpanEnds) {
  standin::Document& doc = standin::Score().Measures(1).Time(3, 4).Build(host);
  standin::PutBeatChart(doc, 1, 600, {{0, 0, 200}, {1024, 200, 600}});
  KivBeatChartElement first = Loaded(1, 1);
  EXPECT_EQ(first.Record().endPosition, 1024u);
  EXPECT_EQ(first.Record().nextValue, 1);
  KivBeatChartElement last = Loaded(1, 2);
  EXPECT_EQ(last.Record().endPosition, 3072u) << "the measure's end";
  KivBeatChartElement raw(nullptr, nullptr, 1, 2);
  raw.SetRaw(1);
  ASSERT_EQ(raw.Load(), 1);
  EXPECT_EQ(raw.Record().endPosition, 0u) << "a raw element is its record only";

  KivBeatChartElement before(nullptr, nullptr, 1, -1);
  ASSERT_TRUE(before.LoadLastBefore(2000));
  EXPECT_EQ(before.Inci(), 2);
  ASSERT_TRUE(before.LoadLastBefore(1024));
  EXPECT_EQ(before.Inci(), 1);
  EXPECT_FALSE(before.LoadLastBefore(0));
  (void)doc;
}

TEST_F(KivBeatChartElementTest, AnElementCopiedToAnotherMeasure) {
  standin::Document& doc = standin::Score().Staves(1).Measures(3).Build(host);
  standin::PutBeatChart(doc, 1, 800, {{0, 0, 200}, {1024, 200, 500}, {2048, 500, 800}});
  standin::PutBeatChart(doc, 3, 800, {{0, 0, 800}});
  KivRegion sourceRegion(1, 1);
  KivRegion targetRegion(1, 3);
  KivBeatChartElement source(&sourceRegion, nullptr, 1, 2);
  ASSERT_EQ(source.Load(), 1);
  KivBeatChartElement target(&targetRegion, nullptr, 3, -1);
  ASSERT_TRUE(target.CopyMeasOtherAttributes(source, 0, false, 0));
  EXPECT_EQ(target.MeasNum(), 3);
  EXPECT_EQ(target.Record().position, 1024u);
  EXPECT_EQ(target.Record().endPosition, 2048u);
  EXPECT_EQ(target.WidthOverride(), 300);
  ASSERT_EQ(target.Commit(), 1);
  EXPECT_EQ(BeatChartText(doc, 3), "w800 f1: 0[0-200] 1024[200-800]");
  EXPECT_TRUE(target.IsSameMeasOther(source, 0));

  KivMultimeasureRest rest(1);
  EXPECT_FALSE(target.CopyMeasOtherAttributes(rest, 0, false, 0));
  EXPECT_NE(PendingText().find("dynamic_cast failed."), std::string::npos);
}

}  // namespace kiv_beat_chart_element_test
