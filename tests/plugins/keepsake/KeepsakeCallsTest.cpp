// What Keepsake's Paste All costs in host calls: near what its work must touch, each record read once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/host/ScoreBuilder.h"
#include "tests/plugins/keepsake/KeepsakeTestSupport.h"

namespace kivtest {
namespace keepsake_calls_test {

// The host calls a Paste All may make, in floors of its work.
constexpr int64_t kPasteAllCallsBound = 3;

// The document's records a paste of the scrapbook touches: one for each record it holds, three for a
// staff's names (the staff and its two name positions).
int64_t ScrapbookFloor() {
  constexpr int kStaffNames = 62;
  int64_t records = 0;
  for (int item = 0; item < 100; ++item) {
    const standin::Bytes value = StoredValue(kSection, "KSPI" + std::to_string(20201 + item));
    if (value.size() >= 66) records += (value[64] | value[65] << 8) * (item == kStaffNames ? 3 : 1);
  }
  return records;
}

// Every group copied out of a score of eight staves and pasted into it again: the paste reads each record
// once and writes it, the preferences that several groups hold and those assembled from many of the host's
// records read once for all.
TEST_F(KeepsakeTest, PasteAllCallsStayNearItsFloor) {
  standin::Document& score = standin::Score().Staves(8).Measures(4).Build(host);
  host.SetCurrentDocument(score.Id());
  DialogUser window = OpenWindow();
  window.Press(kCopyAll);
  window.Press(kPasteAll);
  const int64_t floor = ScrapbookFloor();
  ASSERT_GT(floor, 50);
  const RunCost cost = CostOf(host, score, [&] { window.Press(kPasteAll); });
  EXPECT_EQ(cost.writes, 0) << "pasted where it was copied from";
  EXPECT_LE(cost.calls, kPasteAllCallsBound * floor) << "a floor of " << floor;
  EXPECT_EQ(KeptEdits(), std::vector<std::string>(2, "Paste All Settings in Scrapbook"));
  EXPECT_EQ(Alerts(), std::vector<std::string>{});
  window.Press(IDOK);
}

}  // namespace keepsake_calls_test
}  // namespace kivtest
