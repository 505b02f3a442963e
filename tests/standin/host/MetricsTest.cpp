// Metrics from the host's layout, and what the host refuses: staves a system leaves out or that special part
// extraction hides, hidden layers, ignored entries, measures without a layout.
#include "standin/host/Metrics.h"

#include "standin/host/Layout.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/Staves.h"
#include "tests/standin/host/MusicTestSupport.h"
#include "tests/support/StrictHost.h"

namespace metrics_test {

using kivtest::kV;
using standin::RecordKey;

// Asks the host for measure, entry and frame metrics and compares them with the layout, or expects
// the answer 0 where nothing is drawn. The EntryMetrics helper makes the call and frees the
// metrics when it succeeds, and only then copies the struct out. Its callers may therefore read
// just the values held in the struct itself; the test that reads attachments calls the host
// directly and frees afterwards. Positions grow upwards, so a lower staff has a smaller value.
class Metrics : public kivtest::MusicTest {
 protected:
  uint16_t EntryMetrics(uint16_t staff, uint16_t measure, uint32_t entry, EEntryMetrics2014* out = nullptr) {
    EEntryMetrics2014 metrics{};
    EMeasureMetrics2014 measureMetrics{};
    const uint16_t answer = FX_GetEntryMetrics2014(staff, measure, entry, &metrics, &measureMetrics, 0, kV);
    if (answer) FX_FreeEntryMetrics(&metrics, kV);
    if (out) *out = metrics;
    return answer;
  }
};

TEST_F(Metrics, MeasuresAndEntriesAreWhereTheLayoutPutsThem) {
  // Staff 1: a quarter on e4 (stem up), a quarter on d5 (stem down), a half rest; 2 staves, 8 measures.
  standin::Score().Staves(2).Measures(8).Music(1, 6, "4:e4 4:d5 2r").Build(host);
  EMeasureMetrics2014 first{}, second{};
  ASSERT_EQ(FX_GetMeasureMetrics(1, 5, &first, 0, kV), 1);
  ASSERT_EQ(FX_GetMeasureMetrics(2, 6, &second, 1, kV), 1);
  EXPECT_EQ(+first.viewReduction, 10000u);
  EXPECT_EQ(+first.staffScale, 10000);
  // Four measures share the system, and 288 is taken off before the division: 2160 / 4 = 540.
  EXPECT_EQ(+first.width, (2448 - 288) / 4);
  EXPECT_EQ(+second.left, +first.left + first.width) << "measure 6 follows measure 5 in system 2";
  EXPECT_EQ(+second.staffTop, +first.staffTop - 288) << "staff 2 lies below staff 1";
  EXPECT_EQ(+first.measureLeft, +first.left);

  EEntryMetrics2014 up{}, down{}, rest{};
  ASSERT_EQ(EntryMetrics(1, 6, 1, &up), 1);
  ASSERT_EQ(EntryMetrics(1, 6, 2, &down), 1);
  ASSERT_EQ(EntryMetrics(1, 6, 3, &rest), 1);
  EXPECT_EQ(+up.header.noteCount, 1);
  EXPECT_EQ(+up.notes[0].noteId, 1);
  EXPECT_LT(+up.header.left, +down.header.left) << "entries follow their elapsed times";
  const auto& u = up.header;
  const auto& d = down.header;
  // The stem reaches at least as high as the head and starts above the head's lower edge, since it
  // begins at the side of the head. For a stem down the comparison is mirrored.
  EXPECT_TRUE(u.heads.top <= u.stem.top && u.heads.bottom < u.stem.bottom) << "a stem up";
  EXPECT_TRUE(d.heads.top > d.stem.top && d.heads.bottom >= d.stem.bottom) << "a stem down";
  EXPECT_GT(+d.heads.top, +u.heads.top) << "d5 above e4";
  EXPECT_EQ(+rest.header.noteCount, 0);
  EXPECT_EQ(+rest.header.heads.top, +rest.header.stem.top) << "no stem on a rest";
}

TEST_F(Metrics, NothingDrawnNoMetrics) {
  // Entries are numbered on through the Music calls: 1 to 3 on staff 1, 4 on staff 2 and 5 on
  // staff 3. The builder counts layers from 1, whereas ShowLayer and FX_LoadTGF count from 0, so
  // the builder's layer 2 is layer 1 below.
  standin::Document& doc = standin::Score()
                               .Staves(3)
                               .Measures(8)
                               .Music(1, 1, "x4 4 2")
                               .Music(2, 5, "1")
                               .Music(3, 1, 2, "1")
                               .Build(host);
  standin::SetStaffList(doc, 2, {1, 3});  // system 2 (measures 5-8) leaves staff 2 out
  host.ShowLayer(1, false);               // layer 2 hidden
  EMeasureMetrics2014 measure{};
  EXPECT_EQ(FX_GetMeasureMetrics(2, 5, &measure, 0, kV), 0) << "a staff the system leaves out";
  // The same staff has metrics in measure 1, because the list set above is for system 2 alone.
  EXPECT_EQ(FX_GetMeasureMetrics(2, 1, &measure, 0, kV), 1);
  EXPECT_EQ(EntryMetrics(1, 1, 1), 0) << "an ignored entry";
  EXPECT_EQ(EntryMetrics(1, 1, 2), 1);
  EXPECT_EQ(EntryMetrics(2, 5, 4), 0) << "on a staff the system leaves out";
  EXPECT_EQ(EntryMetrics(3, 1, 5), 0) << "in a hidden layer";
  EXPECT_EQ(EntryMetrics(1, 1, 99), 0) << "no such entry";

  // Frame metrics: none for a hidden layer; an ignored entry's record is empty.
  EXTGF2005a* frame = static_cast<EXTGF2005a*>(FX_LoadTGF(0, 1, 1, 0, 1, kV));
  // The frame has three entries and the array one record for each, in the same order. The ignored
  // first entry keeps its place with entry number 0, so the second entry is still found at index
  // 1.
  EEntryMetrics entries[3] = {};
  EMeasureMetrics block{};
  EXPECT_EQ(FX_GetTGFEntryMetrics(frame, entries, &block, 0, kV), 1);
  EXPECT_EQ(+entries[0].header.entryNumber, 0u);
  EXPECT_EQ(+entries[1].header.entryNumber, 2u);
  FX_FreeTGF(frame, kV);
  frame = static_cast<EXTGF2005a*>(FX_LoadTGF(0, 3, 1, 1, 1, kV));
  EXPECT_EQ(FX_GetTGFEntryMetrics(frame, entries, &block, 0, kV), 0);
  // A loaded frame must be freed even when the metrics call has refused it.
  FX_FreeTGF(frame, kV);

  // Special part extraction: the "PG" source's word 3 names the list of staves that are drawn.
  standin::SetStaffList(doc, 300, {1});
  // The record is copied, changed and put back, which keeps its other words as they were.
  standin::Bytes source = *standin::RecordOf(doc, standin::tags::kPartExtractionSource, {-2, 0});
  // Word 3 is bytes 6 and 7, low byte first: 300 is 0x012C, stored as 2C 01.
  source[6] = 300 & 0xFF, source[7] = 300 >> 8;
  standin::Records(doc).Put(standin::tags::kPartExtractionSource, {-2, 0}, source);
  EXPECT_EQ(FX_GetMeasureMetrics(3, 1, &measure, 0, kV), 0);
  EXPECT_EQ(FX_GetMeasureMetrics(1, 1, &measure, 0, kV), 1);
}

TEST_F(Metrics, WithoutALayoutThereAreNoMetrics) {
  standin::Score().Measures(2).Music(1, 1, "1").NoLayout().Build(host);
  EMeasureMetrics2014 measure{};
  EXPECT_EQ(FX_GetMeasureMetrics(1, 1, &measure, 0, kV), 0);
  EXPECT_EQ(EntryMetrics(1, 1, 1), 0);
  // Once the layout has been made, the same request for the same entry succeeds.
  FX_UpdateLayout(1, 0, kV);
  EXPECT_EQ(EntryMetrics(1, 1, 1), 1);
}

TEST_F(Metrics, GraceNotesStandBeforeTheirNoteAndOffsetsMoveEntriesAndArticulations) {
  kivtest::LeavesUnsoundDocuments("metrics shown with a detail record alone, without its entry's flag");
  standin::Document& doc = standin::Score().Music(1, 1, "g16@1 g16@2 4@3 2.@4").Build(host);
  // This is a copy of the frame's entries, so the new offset reaches the document only through the
  // Put below.
  std::vector<EXENTRY> entries = doc.Frames().Find({1, 1, 0})->entries;
  entries[3].positionAdjust = 40;
  doc.Frames().Put({1, 1, 0}, entries);
  standin::Bytes articulation(14, 0);
  articulation[0] = 1;
  articulation[2] = 18;  // 18 EVPU to the right
  // The key is entry 3 at inci 0. The entry's own flag is not set, which is why the test announces
  // an unsound document.
  standin::Records(doc).Put(standin::tags::kArticulation, {3, 0}, articulation);
  EEntryMetrics2014 first{}, second{}, main{}, moved{};
  ASSERT_EQ(EntryMetrics(1, 1, 1, &first), 1);
  ASSERT_EQ(EntryMetrics(1, 1, 2, &second), 1);
  ASSERT_EQ(EntryMetrics(1, 1, 3, &main), 1);
  ASSERT_EQ(EntryMetrics(1, 1, 4, &moved), 1);
  // Grace notes take no time but step back from the main note: entry 2 stands one spacing before
  // it and entry 1 two.
  EXPECT_EQ(main.header.left - second.header.left, standin::MetricsRule::kGraceSpacing);
  EXPECT_EQ(second.header.left - first.header.left, standin::MetricsRule::kGraceSpacing);
  // Entry 4 starts after one quarter of a four-quarter measure, so it lies a quarter of the way
  // along the usable width (the width less 72), plus the indent and its own offset of 40.
  EXPECT_EQ(moved.header.left, standin::PlaceOf(doc, 1, 1)->left + standin::MetricsRule::kEntryIndent +
                                   (standin::PlaceOf(doc, 1, 1)->width - 72) / 4 + 40);

  EEntryMetrics2014 marked{};
  EMeasureMetrics2014 measure{};
  ASSERT_EQ(FX_GetEntryMetrics2014(1, 1, 3, &marked, &measure, 0, kV), 1);
  ASSERT_EQ(marked.attachmentCount, 1u);
  // The articulation's offset counts from the left edge of its entry. The attachments must be read
  // before the metrics are freed.
  EXPECT_EQ(marked.attachments[0].x, marked.header.left + 18);
  FX_FreeEntryMetrics(&marked, kV);
}

}  // namespace metrics_test
