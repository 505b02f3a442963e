// Measures compared as repeated measures are counted (KivMeas::HasSameContent, KivEntryPtr::IsSameContent):
// their records' time and marks, the key, and their frames entry by entry.
#include <gtest/gtest.h>

#include "library/base/KivErrors.h"
#include "library/measures/KivMeas.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_meas_same_content_test {

class KivMeasSameContentTest : public kivtest::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    standin::Score score;
    score.Staves(2).Measures(10).Time(4, 4).Key(9, 2).Time(10, 3, 4);
    for (int m = 1; m <= 10; ++m)
      score.Music(1, m,
                  m == 7    ? "4:g4 4:a4 2:c5"
                  : m == 8  ? "4:g4 4:a4 2r"
                  : m == 10 ? "4:g4 4:a4 4:b4"
                            : "4:g4 4:a4 2:b4");
    score.Music(2, 2, "1:c3");
    score.Build(host);
    // Marks that set a measure apart from the one before (0x04 on the earlier) or after (0x08 on the later).
    Mark(3, 0x0008);
    Mark(4, 0x0004);
    Mark(6, 0x0001);
  }
  static void Mark(int16_t measure, uint16_t flags) {
    KivMeas record(measure);
    record.Record().flags14 |= flags;
    ASSERT_EQ(record.Commit(), 1);
  }
};

TEST_F(KivMeasSameContentTest, MeasuresAreTheSameWhenTheirRecordsKeyAndEntriesAgree) {
  kivtest::LeavesUnsoundDocuments(
      "a measure marked with a bit that says it holds items it hasn't, to show that the comparison counts "
      "the bit");
  const struct {
    int16_t first, other;
    uint16_t staff;
    uint16_t same;
  } cases[] = {
      {1, 2, 1, 1},
      {2, 1, 1, 1},
      {1, 3, 1, 0},   // the later measure marked 0x08
      {3, 1, 1, 0},   // the later one by number, whichever is compared with which
      {3, 4, 1, 1},   // 0x08 on the earlier, 0x04 on the later: neither counts
      {4, 5, 1, 0},   // the earlier measure marked 0x04
      {1, 6, 1, 0},   // 0x01 on either
      {6, 6, 1, 1},   // a measure with itself: no marks looked at
      {1, 7, 1, 0},   // another pitch
      {1, 8, 1, 0},   // a rest for a note
      {1, 9, 1, 0},   // another key
      {1, 10, 1, 0},  // another time signature
      {1, 5, 2, 1},   // two empty measures of the cello
      {1, 2, 2, 0},   // a frame in one of them only
  };
  for (const auto& c : cases) {
    const KivMeas first(c.first), other(c.other);
    EXPECT_EQ(first.HasSameContent(other, c.staff), c.same)
        << c.first << " " << c.other << " staff " << c.staff;
  }
  EXPECT_FALSE(KivException::IsPending());
}

}  // namespace
