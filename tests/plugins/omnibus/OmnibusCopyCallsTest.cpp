// The host calls of Copy Page Layout, held near what its work must touch: each record it reads once and
// every write (the pages, their systems with their staff lists, their measures and the items of the kinds
// copied), counted on a fixed score for one page and for two.
#include <array>
#include <string>
#include <vector>
#include <utility>

#include "tests/plugins/omnibus/OmnibusTestSupport.h"

namespace kivtest {
namespace omnibus_copy_calls_test {

// The host calls a page's copy may make, in floors of its work (CopyPageLayoutCallsStayNearItsFloor): a
// staff's style assignments, one list whatever the measure, are read once a page, not once a measure.
constexpr double kPageCallsBound = 2.3;

// The host's layout updates a page more of the copy may take: each update lays the whole target out again,
// so each one a page takes is paid over the whole document. With the measure
// layout the page record and each system are laid out (the next system's measures follow from the one
// before); without it the page record and its systems once. The system starts of the range are set on the
// target and laid out once a copy, not once a start.
constexpr std::size_t kPageUpdatesWithMeasures = 2 + 3;
constexpr std::size_t kPageUpdatesWithoutMeasures = 2 + 1;

TEST_F(OmnibusTest, CopyPageLayoutCallsStayNearItsFloor) {
  constexpr int kStaves = 3;
  struct Counted {
    int64_t calls;
    int64_t floor;
    std::size_t updates;
  };
  // Copies pages 1 to `pages` onto the pages after them, every option on (or all but the measure layout),
  // and answers the calls the copy made, its floor and its layout updates.
  const auto count = [this](int pages, bool measureLayout) {
    standin::Score score;
    score.Staves(kStaves).Measures(48);
    for (int staff = 1; staff <= kStaves; ++staff)
      for (int measure = 1; measure <= 48; ++measure) score.Music(staff, measure, "8 8 8 8 8 8 8 8");
    standin::Document& doc = score.Build(host);
    doc.Records().Put(kGeneralPrefsTag, {0}, standin::Bytes(76, 0));  // Automatic Update Layout off
    // Each system begins at a measure that says so, as a layout set by hand does: the copy sets the starts
    // of the range on the target before the pages.
    for (int16_t measure = 1; measure <= 48; measure += 4) {
      auto record =
          standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), standin::Tag("SMOS"), {measure, -1, 0});
      if (!record) Abandon("no measure " + std::to_string(measure));
      record->flags20 |= kMeasureBeginsSystem;
      standin::WriteRecord(doc.Records(), standin::Tag("SMOS"), {measure, -1, 0}, *record);
    }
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
    if (!measureLayout) window.Click(kPageMeasureLayout);
    window.Type(kPageRangeFirst, "1");
    window.Type(kPageRangeLast, std::to_string(pages));
    window.Type(kPageTargetFirst, std::to_string(pages + 1));
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    host.LayoutUpdates().clear();
    window.Press(IDOK);
    const auto calls = static_cast<int64_t>(host.CallCount());
    const std::size_t updates = host.LayoutUpdates().size();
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
    return Counted{calls, 2 * perPage * pages + written, updates};
  };
  // Without the measure layout first: the window keeps its boxes for the runs after.
  const Counted oneAlone = count(1, false);
  const Counted twoAlone = count(2, false);
  EXPECT_LE(twoAlone.updates - oneAlone.updates, kPageUpdatesWithoutMeasures)
      << "layout updates for a page more, without the measure layout";
  const Counted one = count(1, true);
  const Counted two = count(2, true);
  EXPECT_LE(static_cast<double>(two.calls - one.calls),
            kPageCallsBound * static_cast<double>(two.floor - one.floor))
      << "calls " << two.calls - one.calls << ", floor " << two.floor - one.floor << " for a page more";
  EXPECT_LE(two.updates - one.updates, kPageUpdatesWithMeasures) << "layout updates for a page more";
}

// A replicated copy reads the pages it copies from once for the passes that copy them again (while no
// pass can have changed them): such a pass costs the host reads of its target alone, at least the source
// page's frame holders (a staff measure each) fewer than a copy that reads its source. Onto later pages of
// the same view the passes after the first copy the first one's target (the second pass reads it, the third
// doesn't); into another document every pass copies the source page (the first reads it).
TEST_F(OmnibusTest, AReplicatedCopyReadsThePagesItCopiesFromOnce) {
  constexpr int kStaves = 3;
  constexpr int kPageMeasures = 12;
  // The record loads of Copy Page Layout from the score's page `first` onto `target` and the pages after it,
  // `times` passes (every option on), in this document or into another.
  const auto loads = [this](int first, int target, int times, bool intoOther) {
    standin::Score score;
    score.Staves(kStaves).Measures(60);
    for (int staff = 1; staff <= kStaves; ++staff)
      for (int measure = 1; measure <= 60; ++measure) score.Music(staff, measure, "8 8 8 8 8 8 8 8");
    standin::Document& doc = score.Path(u"C:\\Scores\\Pages.musx").Build(host);
    standin::Document& other = score.Path(u"C:\\Scores\\Copy.musx").Build(host);
    for (standin::Document* document : {&doc, &other})
      document->Records().Put(kGeneralPrefsTag, {0}, standin::Bytes(76, 0));  // Automatic Update Layout off
    host.SetCurrentDocument(doc.Id());
    DialogUser window = OpenWindow(u"Copy Page Layout...", kPagesWindow);
    for (int32_t box : {kPageMeasureLayout, kPageBaselines, kPageSpacing, kPageRests, kPageStaffStyles})
      if (!window.IsTicked(box)) window.Click(box);
    if (intoOther) window.Choose(kPageTargetDoc, u"Copy.musx");
    window.Type(kPageSingleNumber, std::to_string(first));
    window.Type(kPageTargetFirst, std::to_string(target));
    if (window.IsTicked(kPageReplicate) != (times > 1)) window.Click(kPageReplicate);
    if (times > 1) window.Type(kPageTimes, std::to_string(times));
    host.ClearCalls();
    window.Press(IDOK);
    const auto count = static_cast<int64_t>(host.CallCount("FX_LoadEData"));
    EXPECT_EQ(KeptEdits().back(), "Copy Page Layout");
    window.Press(IDCANCEL);
    host.CloseDocument(other.Id());
    host.CloseDocument(doc.Id());
    return count;
  };
  constexpr int64_t kSourceHolders = kStaves * kPageMeasures;
  // Page 1 onto 2, then page 2 onto 3 and 4.
  const int64_t secondPass = loads(1, 2, 2, false) - loads(1, 2, 1, false);
  const int64_t thirdPass = loads(1, 2, 3, false) - loads(1, 2, 2, false);
  EXPECT_LE(thirdPass, secondPass - kSourceHolders) << "the same view: the third pass read page 2 again";
  // Page 1 onto pages 2 and 3 of the other document, beside a copy of page 1 onto page 3 alone.
  const int64_t again = loads(1, 2, 2, true) - loads(1, 2, 1, true);
  const int64_t alone = loads(1, 3, 1, true);
  EXPECT_LE(again, alone - kSourceHolders) << "another document: the second pass read page 1 again";
}

}  // namespace omnibus_copy_calls_test
}  // namespace kivtest
