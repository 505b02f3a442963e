// A measure's spacing records (widths, extra space, beat charts), multimeasure rests and measure texts as the
// builders write them and the record calls see them.
#include "standin/host/MeasureSpacing.h"

#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/TextBuilders.h"
#include "tests/standin/host/MusicTestSupport.h"
#include "tests/support/StrictHost.h"

namespace measure_spacing_test {

using kivtest::kV;
using standin::RecordKey;
namespace tags = standin::tags;

// Builds small scores with the document builders, reads the stored records back, and deletes some
// of them through FX_DeleteEData or the record store. Both tests finish by comparing the marking
// bits on the measure records with the items present, so a builder that wrote one without the
// other would show up.
class MeasureSpacing : public kivtest::MusicTest {};

TEST_F(MeasureSpacing, ABeatChartWithItsMeasuresBitsAndTheIncisOfADeletedElement) {
  kivtest::LeavesUnsoundDocuments("a measure's bits shown apart from the items they mark");
  standin::Document& doc = standin::Score().Measures(3).Build(host);
  standin::SetMeasureSpacing(doc, 2, 600, 12, -4);
  auto measure = standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, RecordKey{2, -1, 0});
  EXPECT_EQ(measure->width, 600);
  EXPECT_EQ(measure->frontSpace, 12);
  EXPECT_EQ(measure->backSpace, -4);

  // The header takes inci 0, so the three elements take incis 1 to 3, and inci 2 below is the
  // element at 1024.
  standin::PutBeatChart(doc, 2, 600, {{0, 0, 200}, {1024, 200, 400}, {2048, 400, 600}});
  EXPECT_EQ(standin::BeatChartText(doc, 2), "w600 f1: 0[0-200] 1024[200-400] 2048[400-600]");
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
  auto header = standin::ReadRecord<MyEDTBeatChartElement>(doc.Records(), tags::kBeatChart, RecordKey{2, -1, 0});
  EXPECT_EQ(header->position, 4096u) << "the measure's duration";

  // The host closes the gap: the last element moves to inci 2.
  uint16_t key[2] = {2, 2};
  ASSERT_EQ(FX_DeleteEData(tags::kBeatChart, key, kV), 1);
  EXPECT_EQ(standin::BeatChartText(doc, 2), "w600 f1: 0[0-200] 2048[400-600]");
  // A header and two elements are left. Each removal at inci 0 moves the rest down, so three of
  // them empty the chart while the measure keeps its beat-chart bits.
  doc.Records().Remove(tags::kBeatChart, RecordKey{2, -1, 0});
  doc.Records().Remove(tags::kBeatChart, RecordKey{2, -1, 0});
  doc.Records().Remove(tags::kBeatChart, RecordKey{2, -1, 0});
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "measure 2: beat-chart bits 2 without 'CBto' items\n");
}

TEST_F(MeasureSpacing, RestsAndMeasureTexts) {
  standin::Document& doc = standin::Score().Staves(2).Measures(10).Build(host);
  // The second number is the measure after the rest: 3 and 5 read back as 3-4, 7 and 11 as 7-10.
  standin::PutMultimeasureRest(doc, 3, 5, 2);
  standin::PutMultimeasureRest(doc, 7, 11);
  EXPECT_EQ(standin::MultimeasureRests(doc), "3-4 7-10");

  const int16_t block = standin::PutMeasureText(doc, 2, 4, u"rit.");
  auto text = standin::ReadRecord<EDTMeasureText>(doc.Records(), tags::kMeasureText, RecordKey{2, 4, 0});
  ASSERT_TRUE(text);
  EXPECT_EQ(text->textBlock, block);
  // The text is two steps away: the measure text names a block, and the block names the raw text.
  auto record = standin::ReadRecord<EDTTextBlock25_4>(doc.Records(), tags::kTextBlock, RecordKey{block, -1, 0});
  EXPECT_EQ(standin::RawText(doc, tags::kTextBlockRawText, record->rawText), u"rit.");
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
}

}  // namespace
