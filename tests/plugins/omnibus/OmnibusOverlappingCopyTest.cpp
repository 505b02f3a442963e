// Copy System Layout, Copy System Baselines and Copy Page Layout within one document, onto a range that
// overlaps the one copied (systems 2-3 onto 3, pages 1-2 onto 2), once and replicated: every target gets
// what its source held before the copy began, never a copy of a copy.
#include <string>
#include <vector>

#include "tests/plugins/omnibus/OmnibusTestSupport.h"

namespace kivtest {
namespace omnibus_overlapping_copy_test {

struct RangeCopy {
  const char* first;
  const char* last;
  const char* target;
  const char* times;  // "" once
};

// Types a range, a first target and a number of times into a copy window of either kind.
void TypeRange(DialogUser& window, const RangeCopy& copy, int32_t first, int32_t last, int32_t target,
               int32_t times, int32_t replicate) {
  window.Type(first, copy.first);
  window.Type(last, copy.last);
  window.Type(target, copy.target);
  if (*copy.times != '\0')
    window.Type(times, copy.times);
  else if (window.IsTicked(replicate))
    window.Click(replicate);
}

// The fixture's system 2 is at 90 % with its horns at 80 and 70 %, every other system at 100 % and full size.
TEST_F(OmnibusTest, CopySystemLayoutOntoAnOverlappingRangeCopiesWhatTheSourceHeld) {
  struct Case {
    RangeCopy copy;
    std::vector<uint16_t> percents;  // systems 1 to 6 afterwards
  };
  const Case cases[] = {
      {{"2", "3", "3", ""}, {100, 90, 90, 100, 100, 100}},
      {{"2", "3", "3", "2"}, {100, 90, 90, 100, 90, 100}},
      {{"2", "3", "1", ""}, {90, 100, 100, 100, 100, 100}},
      {{"2", "3", "2", ""}, {100, 90, 100, 100, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.copy.first) + "-" + c.copy.last + " onto " + c.copy.target + " x" +
                 c.copy.times);
    standin::Document& doc = Open();
    host.SetPageView(true);
    DialogUser window = OpenWindow(u"Copy System Layout...", kSystemsWindow);
    TypeRange(window, c.copy, kSysRangeFirst, kSysRangeLast, kSysTargetFirst, kSysTimes, kSysReplicate);
    window.Press(IDOK);
    std::vector<uint16_t> percents;
    for (int16_t system = 1; system <= 6; ++system) percents.push_back(System(doc, 0, system).percent);
    EXPECT_EQ(percents, c.percents);
    for (int16_t system = 1; system <= 6; ++system)
      EXPECT_EQ(Sizes(doc, 0, system), c.percents[static_cast<std::size_t>(system - 1)] == 90
                                           ? (std::vector<uint16_t>{0, 80, 70})
                                           : (std::vector<uint16_t>{0, 0, 0}))
          << "system " << system;
    EXPECT_EQ(Utf8(host.KeptEdits()).back(), "Copy System Layout");
    window.Press(IDCANCEL);
    host.CloseDocument(doc.Id());
  }
}

// The fixture's system 2 alone has a verse baseline (on the horn, staff 2).
TEST_F(OmnibusTest, CopySystemBaselinesReplicatedOverItsOwnSourceCopiesWhatTheSourceHeld) {
  standin::Document& doc = Open();
  DialogUser window = OpenWindow(u"Copy System Baselines...", kSystemsWindow);
  TypeRange(window, {"2", "3", "3", "2"}, kSysRangeFirst, kSysRangeLast, kSysTargetFirst, kSysTimes,
            kSysReplicate);
  window.Press(IDOK);
  std::vector<int32_t> baselines;
  for (int16_t system = 1; system <= 6; ++system) {
    const auto verse = standin::ReadRecord<EDTBaseline>(doc.Records(), kVerseBaselineTag, {system, 2, 0});
    baselines.push_back(verse ? verse->baseline : 0);
  }
  EXPECT_EQ(baselines, (std::vector<int32_t>{0, -120, -120, 0, -120, 0}));
  window.Press(IDCANCEL);
}

// A score of five pages of three systems, whose first two pages have left margins of their own (with
// Automatic Update Layout off, as Copy Page Layout wants it).
standin::Document& FivePages(standin::Host& host) {
  standin::Document& doc = standin::Score().Staves(3).Measures(60).Build(host);
  doc.Records().Put(kGeneralPrefsTag, {0}, standin::Bytes(76, 0));
  for (const auto& [page, margin] : {std::pair<int16_t, int16_t>{1, 200}, {2, 300}}) {
    auto record = standin::ReadRecord<EDTPageSpec>(doc.Records(), kPageTag, {page, -1, 0});
    if (!record) return doc;
    record->leftMargin = margin;
    standin::WriteRecord(doc.Records(), kPageTag, {page, -1, 0}, *record);
  }
  return doc;
}

TEST_F(OmnibusTest, CopyPageLayoutOntoAnOverlappingRangeCopiesWhatTheSourceHeld) {
  struct Case {
    RangeCopy copy;
    std::vector<int16_t> margins;  // pages 1 to 5 afterwards
  };
  const Case cases[] = {
      {{"1", "2", "2", ""}, {200, 200, 300, 144, 144}},
      {{"1", "2", "2", "2"}, {200, 200, 300, 200, 300}},
      {{"2", "3", "1", ""}, {300, 144, 144, 144, 144}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.copy.first) + "-" + c.copy.last + " onto " + c.copy.target + " x" +
                 c.copy.times);
    standin::Document& doc = FivePages(host);
    ASSERT_EQ(doc.Records().Keys(kPageTag).size(), 5u);
    DialogUser window = OpenWindow(u"Copy Page Layout...", kPagesWindow);
    TypeRange(window, c.copy, kPageRangeFirst, kPageRangeLast, kPageTargetFirst, kPageTimes, kPageReplicate);
    window.Press(IDOK);
    std::vector<int16_t> margins;
    for (int16_t page = 1; page <= 5; ++page) {
      const auto record = standin::ReadRecord<EDTPageSpec>(doc.Records(), kPageTag, {page, -1, 0});
      margins.push_back(record ? record->leftMargin : int16_t{-1});
    }
    EXPECT_EQ(margins, c.margins);
    EXPECT_EQ(Utf8(host.KeptEdits()).back(), "Copy Page Layout");
    window.Press(IDCANCEL);
    host.CloseDocument(doc.Id());
  }
}

}  // namespace
}  // namespace kivtest
