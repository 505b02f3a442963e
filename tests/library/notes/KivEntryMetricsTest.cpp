// Entry metrics as the later readers take them: the two scales at their bytes of the object, values at the
// staff's scale that AbsExtentRect brings back to the page, the entry's attachment list (its articulations)
// taken back from the host with the metrics, and the error a missing record leaves.
#include "library/notes/KivEntryMetrics.h"

#include <cstring>

#include "library/layout/KivMetricsCache.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_entry_metrics_test {

using kivtest::EntryTest;
using standin::RecordKey;
namespace tags = standin::tags;

// Each test writes its score and records before it loads a frame and builds metrics from one of
// its entries. The metrics cache is reached without an object, so its state can outlive a test;
// SetUp empties it because entry numbers repeat from score to score.
class KivEntryMetricsTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    KivMetricsCache::Clear();
  }
};

TEST_F(KivEntryMetricsTest, ValuesComeAtTheStaffsScale) {
  standin::Document& doc = Build(standin::Score().Music(1, 1, "4:c4+g4@1 4:e4@2 2@3"));
  auto system =
      *standin::ReadRecord<EDTStaffSystemSpec2005>(doc.Records(), tags::kSystem, RecordKey{1, -1, 0});
  // The two percentages multiply: 80 for the system gives 8000, and the staff's 50 on top of it
  // gives 8000 * 50 / 100 = 4000.
  system.percent = 80;
  standin::WriteRecord(doc.Records(), tags::kSystem, RecordKey{1, -1, 0}, system);
  standin::WriteRecord(doc.Records(), tags::kStaffEnduction, RecordKey{1, 1, 0}, EDTStaffEnduction{50, {}});
  KivTGFPtr frame(1, 1, 0);
  const KivEntryMetrics metrics(frame.EntryAt(0));
  ASSERT_EQ(metrics.IsLoaded(), 1);
  EXPECT_EQ(metrics.SystemScale(), 8000);
  EXPECT_EQ(metrics.Scale(), 4000);
  int32_t atBytes[2] = {};
  // Byte 382 is not a multiple of four, so the integers are copied out and not read through an
  // int32_t pointer. A change to the object's layout that moves them fails here.
  std::memcpy(atBytes, reinterpret_cast<const uint8_t*>(&metrics) + 382, sizeof atBytes);
  EXPECT_EQ(atBytes[0], 8000) << "the system's scale at byte 382";
  EXPECT_EQ(atBytes[1], 4000) << "the staff's at byte 386";
  EXPECT_EQ(metrics.NoteCount(), 2);
  EXPECT_EQ(+metrics.Record().notes[1].noteId, 2);
  // AbsExtentRect brings the rectangle back to the page: the entry stands 48 EVPU into its measure.
  EMetricsRect rect{};
  EMeasureMetrics drawn{};
  ASSERT_EQ(frame.EntryAt(0).AbsExtentRect(rect, nullptr, &drawn), 1);
  int32_t left = 0;
  std::memcpy(&left, drawn.bytes + 38, sizeof left);
  EXPECT_NEAR(+rect.left, left + 48, 1);
  // At the staff's scale of 4000 the width would be near 24 * 0.4 = 9.6, well outside the
  // tolerance of 2.
  EXPECT_NEAR(rect.right - rect.left, 24, 2) << "a notehead's width, unscaled";
}

TEST_F(KivEntryMetricsTest, TheEntrysArticulationsAreItsAttachmentPoints) {
  kivtest::LeavesUnsoundDocuments("details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Build(standin::Score().Music(1, 1, "4@1 4@2 2@3"));
  standin::Records(doc)
      .Put(tags::kArticulation, {1, 0}, standin::Bytes(14, 0))
      .Put(tags::kArticulation, {1, 1}, standin::Bytes(14, 0));
  KivTGFPtr frame(1, 1, 0);
  {
    // The metrics live only in this block, so that its end destroys them and the host's list count
    // can fall from 1 to 0. Pointers found in them are not used after it.
    const KivEntryMetrics metrics(frame.EntryAt(0));
    const EMetricsAttachment* first = metrics.FindAttachment(tags::kArticulation, 0);
    const EMetricsAttachment* second = metrics.FindAttachment(tags::kArticulation, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_GT(+second->y, +first->y) << "stacked above the note";
    EXPECT_EQ(+first->x, +metrics.Record().header.heads.left);
    EXPECT_EQ(metrics.FindAttachment(tags::kArticulation, 2), nullptr);
    EXPECT_EQ(metrics.FindAttachment(tags::kArticulation, 0, 0), nullptr) << "the note's own list is empty";
    EXPECT_EQ(metrics.FindAttachment(tags::kArticulation, 0, 5), nullptr) << "no such note";
    EXPECT_EQ(host.Loaded().ListCount(), 1u);
  }
  EXPECT_EQ(host.Loaded().ListCount(), 0u) << "given back with the metrics";
  EXPECT_EQ(KivEntryMetrics(frame.EntryAt(1)).FindAttachment(tags::kArticulation, 0), nullptr);
}

TEST_F(KivEntryMetricsTest, MissingMetricsAreAnErrorUnlessAskedQuietly) {
  Build(standin::Score().Music(1, 1, 3, "1@5"));
  host.ShowLayer(2, false);
  KivTGFPtr frame(1, 1, 2);
  // The quiet attempt has to come first: an error left pending by the other one would spoil the
  // check for empty text. The frame's layer index 2 counts from 0, while the message counts from 1
  // and says Layer 3.
  EXPECT_EQ(KivEntryMetrics(frame.EntryAt(0), KivEntryMetrics::kQuiet).IsLoaded(), 0);
  EXPECT_EQ(PendingText(), "");
  EXPECT_EQ(KivEntryMetrics(frame.EntryAt(0)).IsLoaded(), 0);
  EXPECT_EQ(
      PendingText(),
      "KivEntryMetrics::KivEntryMetrics->Unable to get Entry Metrics for Entry 5 in Inst 1, Meas 1, Layer 3");
}

}  // namespace
