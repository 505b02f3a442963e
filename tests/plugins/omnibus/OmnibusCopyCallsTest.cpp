// The host calls of Copy Page Layout, held near what its work must touch: each record it reads once and
// every write (the pages, their systems with their staff lists, their measures and the items of the kinds
// copied), counted on a fixed score for one page and for two.
#include <string>
#include <utility>

#include "tests/plugins/omnibus/OmnibusTestSupport.h"

namespace kivtest {
namespace omnibus_copy_calls_test {

// The host calls a page's copy may make, in floors of its work (CopyPageLayoutCallsStayNearItsFloor): a
// staff's style assignments, one list whatever the measure, are read once a page, not once a measure.
constexpr double kPageCallsBound = 2.3;

TEST_F(OmnibusTest, CopyPageLayoutCallsStayNearItsFloor) {
  constexpr int kStaves = 3;
  // Copies pages 1 to `pages` onto the pages after them, every option on, and answers the calls the copy
  // made and its floor.
  const auto callsAndFloor = [this](int pages) {
    standin::Score score;
    score.Staves(kStaves).Measures(48);
    for (int staff = 1; staff <= kStaves; ++staff)
      for (int measure = 1; measure <= 48; ++measure) score.Music(staff, measure, "8 8 8 8 8 8 8 8");
    standin::Document& doc = score.Build(host);
    doc.Records().Put(kGeneralPrefsTag, {0}, standin::Bytes(76, 0));  // Automatic Update Layout off
    EXPECT_EQ(doc.Records().Keys(kPageTag).size(), 4u);
    for (int16_t page = 1; page <= pages; ++page) {
      auto record = standin::ReadRecord<EDTPageSpec>(doc.Records(), kPageTag, {page, -1, 0});
      if (!record) Abandon("no page " + std::to_string(page));
      record->leftMargin = static_cast<int16_t>(100 + page);
      standin::WriteRecord(doc.Records(), kPageTag, {page, -1, 0}, *record);
    }
    DialogUser window = OpenWindow(u"Copy Page Layout...", kPagesWindow);
    for (int32_t box : {kPageMeasureLayout, kPageBaselines, kPageSpacing, kPageRests, kPageStaffStyles})
      if (!window.IsTicked(box)) window.Click(box);
    window.Type(kPageRangeFirst, "1");
    window.Type(kPageRangeLast, std::to_string(pages));
    window.Type(kPageTargetFirst, std::to_string(pages + 1));
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    window.Press(IDOK);
    const auto calls = static_cast<int64_t>(host.CallCount());
    EXPECT_EQ(KeptEdits().back(), "Copy Page Layout");
    for (int16_t page = 1; page <= pages; ++page)
      EXPECT_EQ(standin::ReadRecord<EDTPageSpec>(doc.Records(), kPageTag, {page + pages, -1, 0})->leftMargin,
                100 + page);
    const int64_t written = WritesSince(doc, before);
    window.Press(IDCANCEL);
    host.CloseDocument(doc.Id());
    // A page of three systems of four measures, read on both sides: the page, its systems, their staff
    // lists, its measures with their beat charts and multimeasure rests, and their staves' staff styles.
    const int64_t perPage = 1 + 3 + 3 * kStaves + 12 * 3 + 12 * kStaves;
    return std::make_pair(calls, 2 * perPage * pages + written);
  };
  const auto [calls1, floor1] = callsAndFloor(1);
  const auto [calls2, floor2] = callsAndFloor(2);
  EXPECT_LE(static_cast<double>(calls2 - calls1), kPageCallsBound * static_cast<double>(floor2 - floor1))
      << "calls " << calls2 - calls1 << ", floor " << floor2 - floor1 << " for a page more";
}

}  // namespace
}  // namespace kivtest
