// Copy Page Layout replicated, the pages it copies from read once for all its passes where no pass can have
// changed them: the document it leaves is the one its passes leave run one at a time, each as a command of
// its own (which reads its source afresh): onto later pages of the same view (the passes after the first
// copy the first one's target), onto another document (every pass copies the source page) and onto a
// linked part of the same document (which shares the measures the source page reads: read again each pass).
#include <string>
#include <vector>

#include "standin/host/StaffStyles.h"
#include "tests/plugins/omnibus/OmnibusTestSupport.h"

namespace kivtest {
namespace omnibus_replicated_page_copy_test {

constexpr uint32_t kMeasureTag = standin::Tag("SMOS");

// A score of five pages of three systems of four measures, each measure a width of its own, with a linked
// part ("Part") that puts five measures into a system; Automatic Update Layout off, as Copy Page Layout asks.
// With `styles`, a staff style (only this document defines it) assigned on staff 1 in measures 2-3 and
// 14-15.
standin::Document& Build(standin::Host& host, const std::u16string& path, bool styles) {
  standin::Score score;
  score.Staves(3).Measures(60).Part(1, u"Part", {}, 5).Path(path);
  standin::Document& doc = score.Build(host);
  doc.Records().Put(kGeneralPrefsTag, {0}, standin::Bytes(76, 0));
  for (int16_t measure = 1; measure <= 60; ++measure) {
    auto record = standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), kMeasureTag, {measure, -1, 0});
    if (!record) continue;
    record->width = static_cast<uint16_t>(200 + 3 * measure);
    standin::WriteRecord(doc.Records(), kMeasureTag, {measure, -1, 0}, *record);
  }
  if (styles) {
    standin::PutStaffStyle(doc, 1, standin::StaffStyle(u"Slashes", 0x0001));
    standin::AssignStaffStyle(doc, 1, 1, 2, 0, 3, 0x7FFFFFFF);
    standin::AssignStaffStyle(doc, 1, 1, 14, 0, 15, 0x7FFFFFFF);
  }
  return doc;
}

struct Copy {
  int first;              // the score's page copied
  std::u16string target;  // the target document's pop-up item, none: the same document
  std::u16string part;    // the target part's pop-up item, none: the score
  int targetFirst;
  int times;  // 1: once
};

// Runs Copy Page Layout from the score of the current document with the measure layout, spacing and staff
// styles.
void RunCopy(DialogUser& window, const Copy& copy) {
  if (!copy.target.empty()) window.Choose(kPageTargetDoc, copy.target);
  if (!copy.part.empty()) window.Choose(kPageTargetPart, copy.part);
  window.Type(kPageSingleNumber, std::to_string(copy.first));
  window.Type(kPageTargetFirst, std::to_string(copy.targetFirst));
  if (copy.times > 1) {
    if (!window.IsTicked(kPageReplicate)) window.Click(kPageReplicate);
    window.Type(kPageTimes, std::to_string(copy.times));
  } else if (window.IsTicked(kPageReplicate)) {
    window.Click(kPageReplicate);
  }
  window.Press(IDOK);
}

TEST_F(OmnibusTest, AReplicatedPageCopyLeavesWhatItsPassesLeaveOneAtATime) {
  struct Case {
    const char* name;
    Copy replicated;
    std::vector<Copy> passes;  // the same copies, one command each
    bool intoOther;            // the target is the other document (else this one)
    int16_t targetPart;
    const char* assignments;  // the target view's staff 1 afterwards (standin::StyleAssignments)
  };
  const Case cases[] = {
      {"the same view",
       {2, u"", u"", 3, 3},
       {{2, u"", u"", 3, 1}, {3, u"", u"", 4, 1}, {3, u"", u"", 5, 1}},
       false,
       0,
       "1:2/0-3/end 1:14/0-15/end 1:26/0-27/end 1:38/0-39/end 1:50/0-51/end"},
      {"another document",
       {1, u"Copy.musx", u"", 2, 3},
       {{1, u"Copy.musx", u"", 2, 1}, {1, u"Copy.musx", u"", 3, 1}, {1, u"Copy.musx", u"", 4, 1}},
       true,
       0,
       "1:14/0-15/end 1:26/0-27/end 1:38/0-39/end"},
      {"a linked part",
       {2, u"", u"Part", 2, 2},
       {{2, u"", u"Part", 2, 1}, {2, u"", u"Part", 3, 1}},
       false,
       1,
       "1:17/0-18/end 1:29/0-30/end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> texts;
    for (const bool replicated : {true, false}) {
      standin::Document& doc = Build(host, u"C:\\Scores\\Pages.musx", true);
      standin::Document& other = Build(host, u"C:\\Scores\\Copy.musx", false);
      host.SetCurrentDocument(doc.Id());
      DialogUser window = OpenWindow(u"Copy Page Layout...", kPagesWindow);
      for (int32_t box : {kPageMeasureLayout, kPageSpacing, kPageStaffStyles})
        if (!window.IsTicked(box)) window.Click(box);
      for (int32_t box : {kPageBaselines, kPageRests})
        if (window.IsTicked(box)) window.Click(box);
      if (replicated) {
        RunCopy(window, c.replicated);
      } else {
        for (const Copy& pass : c.passes) RunCopy(window, pass);
      }
      EXPECT_EQ(Utf8(host.KeptEdits()).back(), "Copy Page Layout");
      EXPECT_EQ(standin::StyleAssignments(c.intoOther ? other : doc, 1, c.targetPart), c.assignments);
      window.Press(IDCANCEL);
      texts.push_back(standin::DocumentText(doc) + standin::DocumentText(other));
      host.CloseDocument(other.Id());
      host.CloseDocument(doc.Id());
    }
    EXPECT_EQ(texts[0], texts[1]);
  }
}

}  // namespace omnibus_replicated_page_copy_test
}  // namespace kivtest
