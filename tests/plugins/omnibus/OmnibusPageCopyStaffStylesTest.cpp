// Copy Page Layout with staff styles within one document: the staff's assignments outside the page copied
// onto stay as they were. An assignment elsewhere on the staff is not the one the copy updates in place
// (its start, clipped to the target page, once matched the copied one's and it was moved onto the page), and
// one that reaches over the page keeps what lies outside it (it was taken whole as the one to update, or
// deleted as lying inside the page where its part on the page did).
#include <string>

#include "standin/host/StaffStyles.h"
#include "tests/plugins/omnibus/OmnibusTestSupport.h"

namespace kivtest {
namespace omnibus_page_copy_staff_styles_test {

TEST_F(OmnibusTest, APageCopyKeepsTheStaffStylesOutsideThePageItWritesOn) {
  struct Case {
    const char* name;
    std::vector<std::pair<int16_t, int16_t>> assigned;  // staff 1, the style over measures first-last
    const char* after;                                  // standin::StyleAssignments of staff 1
  };
  // Pages of twelve measures: page 3 (measures 25-36) copied onto page 4 (37-48).
  const Case cases[] = {
      {"one on an earlier page", {{2, 3}, {25, 26}}, "1:2/0-3/end 1:25/0-26/end 1:37/0-38/end"},
      {"one over the page copied from and onto", {{20, 40}}, "1:20/0-40/end 1:37/0-48/end"},
      {"one where the copy lands, updated in place", {{26, 27}, {38, 39}}, "1:26/0-27/end 1:38/0-39/end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Document& doc = standin::Score().Staves(3).Measures(60).Build(host);
    doc.Records().Put(kGeneralPrefsTag, {0}, standin::Bytes(76, 0));  // Automatic Update Layout off
    standin::PutStaffStyle(doc, 1, standin::StaffStyle(u"Slashes", 0x0001));
    for (const auto& [first, last] : c.assigned)
      standin::AssignStaffStyle(doc, 1, 1, first, 0, last, kStyleToMeasureEnd);
    DialogUser window = OpenWindow(u"Copy Page Layout...", kPagesWindow);
    for (int32_t box : {kPageMeasureLayout, kPageStaffStyles})
      if (!window.IsTicked(box)) window.Click(box);
    for (int32_t box : {kPageBaselines, kPageSpacing, kPageRests})
      if (window.IsTicked(box)) window.Click(box);
    if (window.IsTicked(kPageReplicate)) window.Click(kPageReplicate);
    window.Type(kPageSingleNumber, "3");
    window.Type(kPageTargetFirst, "4");
    window.Press(IDOK);
    EXPECT_EQ(Utf8(host.KeptEdits()).back(), "Copy Page Layout");
    EXPECT_EQ(standin::StyleAssignments(doc, 1), c.after);
    window.Press(IDCANCEL);
    host.CloseDocument(doc.Id());
  }
}

}  // namespace omnibus_page_copy_staff_styles_test
}  // namespace kivtest
