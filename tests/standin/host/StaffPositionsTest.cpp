// Where the host draws notes and rests (staff positions by clef, clef changes, transposition, percussion,
// rests, the second notation style, cross-staffed notes), what part voicing shows, the scale of the
// metrics and the entry's attachment list; lists of clef changes kept in order by the record calls.
#include "standin/host/StaffPositions.h"

#include <cmath>
#include <iterator>

#include "library/host/KivEntryRecords.h"
#include "standin/host/Metrics.h"
#include "standin/host/MusicTags.h"
#include "standin/host/Staves.h"
#include "tests/standin/host/MusicTestSupport.h"
#include "tests/support/StrictHost.h"

namespace staff_positions_test {

using kivtest::kV;
using standin::Document;
using standin::ReadRecord;
using standin::RecordKey;
using standin::Score;
using standin::WriteRecord;
namespace tags = standin::tags;

class StaffPositions : public kivtest::MusicTest {
 protected:
  // The 2014 metrics of an entry (their lists taken back at once); 0 when the host draws nothing.
  uint16_t Metrics(uint16_t staff, uint16_t measure, uint32_t entry, EEntryMetrics2014* out,
                   EMeasureMetrics2014* measureOut = nullptr) {
    EMeasureMetrics2014 drawn{};
    const uint16_t answer = FX_GetEntryMetrics2014(staff, measure, entry, out, &drawn, 0, kV);
    if (measureOut) *measureOut = drawn;
    return answer;
  }
  // The staff positions of the notes the metrics list, from their heights above the staff's top line.
  std::vector<int> Positions(uint16_t staff, uint16_t measure, uint32_t entry, uint16_t drawnOn = 0) {
    EEntryMetrics2014 metrics{};
    EMeasureMetrics2014 measureMetrics{};
    if (!Metrics(staff, measure, entry, &metrics)) return {};
    FX_FreeEntryMetrics(&metrics, kV);
    FX_GetMeasureMetrics(drawnOn ? drawnOn : staff, measure, &measureMetrics, 0, kV);
    std::vector<int> positions;
    for (int i = 0; i < metrics.header.noteCount; ++i)
      positions.push_back((metrics.notes[i].y - measureMetrics.staffTop) / 12);
    if (metrics.header.noteCount == 0)  // a rest: the middle of its box
      positions.push_back(
          ((metrics.header.heads.top + metrics.header.heads.bottom) / 2 - measureMetrics.staffTop) / 12);
    return positions;
  }
};

TEST_F(StaffPositions, MiddleCUnderEachClef) {
  for (uint16_t clef = 0; clef < std::size(standin::kClefMiddleC); ++clef) {
    standin::Host fresh;
    Document& doc = Score().Measures(2).Music(1, 2, "4:c4 4:g4 2r@9").Build(fresh);
    standin::SetMeasureClef(doc, 1, 1, clef);
    doc.Records().Remove(tags::kFrameHolder, RecordKey{1, 2, 0});  // measure 2 takes measure 1's clef
    const int middleC = standin::kClefMiddleC[clef];
    EXPECT_EQ(standin::ClefAt(doc, 1, 2, 0), clef);
    const auto& entries = doc.Frames().Find({1, 2, 0})->entries;
    EXPECT_EQ(standin::StaffPosition(doc, 1, 2, 0, entries[0], 0), middleC) << "clef " << clef;
    EXPECT_EQ(standin::StaffPosition(doc, 1, 2, 0, entries[1], 0), middleC + 4) << "clef " << clef;
    EXPECT_EQ(standin::StaffPosition(doc, 1, 2, 0, entries[2], 0), -4) << "a half rest whatever the clef";
  }
}

TEST_F(StaffPositions, ClefChangesInsideAMeasureAndOnAStaffWithItsOwnTime) {
  Document& doc = Score()
                      .Staves(2)
                      .Measures(2)
                      .StaffTime(2, 1, 3, 4)
                      .Music(1, 1, "4:c4@1 4:c4@2 4:c4@3 4:c4@4")
                      .Music(2, 1, "4:c4@5 4:c4@6 4:c4@7")
                      .Build(host);
  // Treble, then bass from the measure's half (2048 as the score counts it).
  standin::PutClefChanges(doc, 1, 1, {{0, 0}, {2048, 3}});
  standin::PutClefChanges(doc, 2, 1, {{0, 0}, {2048, 3}});
  EXPECT_EQ(Positions(1, 1, 2), std::vector<int>{-10});
  EXPECT_EQ(Positions(1, 1, 3), std::vector<int>{2});
  // Staff 2 counts 3072 EDU where the score counts 4096: its second quarter (1024) is the score's 1365.
  EXPECT_EQ(Positions(2, 1, 6), std::vector<int>{-10});
  EXPECT_EQ(Positions(2, 1, 7), std::vector<int>{2}) << "2048 of its 3072 is the score's 2731";
  EXPECT_EQ(standin::ClefAt(doc, 2, 1, 0x7FFFFFFF), 3);
  EXPECT_EQ(standin::ClefAt(doc, 2, 2, 0), 0) << "measure 2 has a holder of its own";
}

TEST_F(StaffPositions, TransposingPercussionAndFixedStaves) {
  kivtest::LeavesUnsoundDocuments("metrics shown with a detail record alone, without its entry's flag");
  Document& doc = Score()
                      .Staves(5)
                      .Music(1, 1, "4:c4@1")
                      .Music(2, 1, "4:c4@2")
                      .Music(3, 1, "4:c4@3")
                      .Music(4, 1, "4:c4+g4@4")
                      .Music(5, 1, "4:c4@5")
                      .Build(host);
  // Staff 1 a clarinet in B flat (a step up, two sharps more), staff 2 a horn kept in its key (a fifth up),
  // staff 3 a staff with its transposition clef (bass) as well, staff 4 notation style 2, staff 5 percussion.
  standin::EditStaff(doc, 1, [](EDTStaffSpec2014& s) { s.transposition = 1 << 6 | 2; });
  standin::EditStaff(doc, 2, [](EDTStaffSpec2014& s) { s.transposition = kStaffTransposeKeepsKey | 4; });
  standin::EditStaff(doc, 3, [](EDTStaffSpec2014& s) {
    s.transposition = kStaffTransposedClef | 7 << 6;
    s.transpositionClef = 3;
  });
  standin::EditStaff(doc, 4, [](EDTStaffSpec2014& s) {
    s.notation = kStaffOtherLayersShown | 2;
    s.reference = -6;
  });
  standin::MakePercussionStaff(doc, 5, 3);
  standin::PutPercussionNote(doc, 3, 41, 2);
  standin::PutPercussionNote(doc, 3, 42, 4);
  standin::PutPercussionCode(doc, 5, 1, 42);
  EXPECT_EQ(Positions(1, 1, 1), std::vector<int>{-9}) << "written a step up";
  EXPECT_EQ(Positions(2, 1, 2), std::vector<int>{-6});
  EXPECT_EQ(Positions(3, 1, 3), std::vector<int>{2 + 7}) << "an octave up under the bass clef";
  EXPECT_EQ(Positions(4, 1, 4), (std::vector<int>{-6, -6})) << "every note on the fixed position";
  EXPECT_EQ(Positions(5, 1, 5), std::vector<int>{4}) << "the percussion map's position - 10";
  // At concert pitch (the part options' word 0 is 0) nothing is transposed.
  standin::Records(doc).Put(tags::kPartOptions, {-2, 0}, standin::Bytes(12, 0));
  EXPECT_EQ(Positions(1, 1, 1), std::vector<int>{-10});
  EXPECT_EQ(Positions(3, 1, 3), std::vector<int>{-10});
}

TEST_F(StaffPositions, RestsByDurationAndLayerOffsets) {
  Document& doc =
      Score().Measures(2).Music(1, 1, "1r@1").Music(1, 2, "2r@2 4r@3 4r@4").Music(1, 2, 2, "1@5").Build(host);
  EXPECT_EQ(Positions(1, 1, 1), std::vector<int>{-2}) << "a whole rest hangs from the fourth line";
  EXPECT_EQ(Positions(1, 2, 2), std::vector<int>{-4});
  // Layer 1's rests move 4 steps up, but only while another layer is used (and shows an entry).
  WriteRecord(doc.Records(), tags::kLayerPrefs, RecordKey{0, -1, 0},
              EDTLayerPrefs{4, kLayerRestOffset | kLayerOnlyWithSeveral | kLayerOnlyWithVisibleOthers});
  EXPECT_EQ(Positions(1, 2, 3), std::vector<int>{0});
  EXPECT_EQ(Positions(1, 1, 1), std::vector<int>{-2}) << "measure 1 uses one layer";
}

TEST_F(StaffPositions, CrossStaffedNotesAreDrawnOnTheirStaff) {
  kivtest::LeavesUnsoundDocuments("metrics shown with a detail record alone, without its entry's flag");
  Document& doc = Score().Staves(2).Music(1, 1, "4:c4+e4!10000000@1").Build(host);
  standin::SetMeasureClef(doc, 2, 1, 3);
  standin::PutCrossStaff(doc, 1, 2, 2);
  const EXENTRY& entry = doc.Frames().Find({1, 1, 0})->entries[0];
  EXPECT_EQ(standin::DisplayStaff(doc, 1, entry, 1), 2);
  EXPECT_EQ(standin::StaffPosition(doc, 1, 1, 0, entry, 1), 2 + 2) << "e4 under staff 2's bass clef";
  EEntryMetrics2014 metrics{};
  EMeasureMetrics2014 second{};
  ASSERT_EQ(Metrics(1, 1, 1, &metrics), 1);
  FX_FreeEntryMetrics(&metrics, kV);
  FX_GetMeasureMetrics(2, 1, &second, 0, kV);
  EXPECT_EQ(+metrics.notes[1].y, second.staffTop + 12 * 4);
}

TEST_F(StaffPositions, PartVoicingShowsOneNoteOfEachChord) {
  Document& doc = Score().Part(1, u"Part").Music(1, 1, "4:c4+e4+g4@1 4:c4+e4@2 2:d4@3").Build(host);
  // The part shows the second note from the top; the score shows every note.
  WriteRecord(doc.ViewRecords(1), tags::kVoicing, RecordKey{1, -1, 0}, XEDTVoicingDef{kVoicingOn, -2, {}});
  EEntryMetrics2014 metrics{};
  ASSERT_EQ(Metrics(1, 1, 1, &metrics), 1);
  EXPECT_EQ(+metrics.header.noteCount, 3);
  FX_SetCurrentPartID(1, kV);
  ASSERT_EQ(Metrics(1, 1, 1, &metrics), 1);
  EXPECT_EQ(+metrics.header.noteCount, 1);
  EXPECT_EQ(+metrics.notes[0].noteId, 2);
  EXPECT_EQ(+metrics.noteIndex[0], 1);
  ASSERT_EQ(Metrics(1, 1, 2, &metrics), 1);
  EXPECT_EQ(+metrics.notes[0].noteId, 1) << "of two notes the lower";
  EXPECT_EQ(Metrics(1, 1, 3, &metrics), 0) << "a single note has no second from the top: nothing drawn";
}

TEST_F(StaffPositions, MetricsComeAtTheStaffsScaleWithTheArticulations) {
  kivtest::LeavesUnsoundDocuments("metrics shown with a detail record alone, without its entry's flag");
  Document& doc = Score().Music(1, 1, "4:c4+g4@1 4:e4@2").Build(host);
  auto system = *ReadRecord<EDTStaffSystemSpec2005>(doc.Records(), tags::kSystem, RecordKey{1, -1, 0});
  system.percent = 80;
  WriteRecord(doc.Records(), tags::kSystem, RecordKey{1, -1, 0}, system);
  WriteRecord(doc.Records(), tags::kStaffEnduction, RecordKey{1, 1, 0}, EDTStaffEnduction{50, {}});
  standin::Records(doc)
      .Put(tags::kArticulation, {1, 0}, standin::Bytes(14, 0))
      .Put(tags::kArticulation, {1, 1}, standin::Bytes(14, 0));
  EEntryMetrics2014 metrics{};
  EMeasureMetrics2014 measure{};
  ASSERT_EQ(Metrics(1, 1, 1, &metrics, &measure), 1);
  EXPECT_EQ(+measure.systemScale, 8000);
  EXPECT_EQ(+measure.staffScale, 4000);
  EXPECT_EQ(+metrics.header.heads.left, std::lround((measure.left + 48) * 0.4)) << "at 40 %";
  EXPECT_EQ(+metrics.notes[0].y, measure.staffTop + 12 * -10) << "vertical note positions are not scaled";
  EXPECT_EQ(+metrics.notes[1].width, 10) << "24 at 40 %";
  ASSERT_EQ(+metrics.attachmentCount, 2u);
  EXPECT_EQ(+metrics.attachments[0].tag, tags::kArticulation);
  EXPECT_EQ(+metrics.attachments[1].number, 1u);
  EXPECT_GT(+metrics.attachments[1].y, +metrics.attachments[0].y);
  EXPECT_EQ(host.Loaded().ListCount(), 1u);
  FX_FreeEntryMetrics(&metrics, kV);
  EXPECT_EQ(host.Loaded().ListCount(), 0u);
  ASSERT_EQ(Metrics(1, 1, 2, &metrics), 1);
  EXPECT_EQ(metrics.attachments, nullptr) << "no articulations, no list";
}

TEST_F(StaffPositions, ClefListsKeepTheirOrderThroughTheRecordCalls) {
  Document& doc = Score().Build(host);
  const uint16_t list = standin::PutClefChanges(doc, 1, 1, {{0, 0}, {1024, 3}});
  EDTClefExtra item{2, 512, 0, 100, 0, 0};
  uint8_t key[4] = {static_cast<uint8_t>(list), 0, 1, 0};
  ASSERT_EQ(FX_CreateEData(tags::kClefList, key, &item, sizeof item, kV), 1);
  auto at = [&](int16_t inci) {
    return ReadRecord<EDTClefExtra>(doc.Records(), tags::kClefList, RecordKey{list, -1, inci});
  };
  EXPECT_EQ(at(1)->clef, 2) << "the new item takes inci 1";
  EXPECT_EQ(at(2)->clef, 3) << "the item that was there moves up";
  // The last item of the list, asked with inci -1.
  uint8_t last[4] = {static_cast<uint8_t>(list), 0, 0xFF, 0xFF};
  EDTClefExtra found{};
  ASSERT_EQ(FX_PreviousEData(tags::kClefList, last, &found, sizeof found, kV), 1);
  EXPECT_EQ(last[2], 2);
  EXPECT_EQ(found.clef, 3);
  // A new list gets the next number.
  uint8_t fresh[4] = {0xFF, 0xFF, 0, 0};
  ASSERT_EQ(FX_CreateEData(tags::kClefList, fresh, &item, sizeof item, kV), 1);
  EXPECT_EQ(fresh[0], list + 1);
  // Deleting closes the list up again.
  ASSERT_EQ(FX_DeleteEData(tags::kClefList, key, kV), 1);
  EXPECT_EQ(at(1)->clef, 3);
  EXPECT_FALSE(at(2));
  uint8_t past[4] = {static_cast<uint8_t>(list), 0, 5, 0};
  EXPECT_EQ(FX_CreateEData(tags::kClefList, past, &item, sizeof item, kV), 0) << "no place in the list";
}

}  // namespace
