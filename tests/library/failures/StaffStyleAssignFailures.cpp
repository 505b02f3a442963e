// Staff-style assignments: the shoulders a delete leaves, the trims and merges of a commit, and both in
// every view that shows the staff.
#include <memory>

#include "library/measures/KivStaffStyle.h"
#include "library/regions/KivRegion.h"
#include "library/regions/KivStaffStyleAssign.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/StaffStyles.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace staff_style_assign_failures {

constexpr int32_t kEnd = kStyleToMeasureEnd;
constexpr uint16_t kSlash = 1, kRhythm = 2;  // both override the notation: they conflict

// Three staves, eight measures, linked parts 1 (staves 1 and 2) and 2 (staff 3); two conflicting styles.
standin::Document& Styled(standin::Host& host) {
  standin::Document& doc =
      standin::Score().Staves(3).Measures(8).Part(1, u"One", {1, 2}).Part(2, u"Two", {3}).Build(host);
  standin::PutStaffStyle(doc, kSlash, standin::StaffStyle(u"Slash", kStyleOverridesNotation));
  standin::PutStaffStyle(doc, kRhythm,
                         standin::StaffStyle(u"Rhythm", kStyleOverridesNotation | kStyleOverridesDisplay));
  return doc;
}

// An assignment with the region it works over (which it doesn't own).
struct Assignment {
  KivRegion region;
  KivStaffStyleAssign assign{1, -1};
};

// Staff 1 over measures first..last, the cursor on the first.
std::shared_ptr<Assignment> Over(uint16_t first, uint16_t last, int16_t inci) {
  auto item = std::make_shared<Assignment>();
  const EREGION record{0, 1, first, 0, 0, 1, last, kEnd};
  item->region.Assign(&record);
  item->region.SetCursor(1, first, 0);
  item->assign = KivStaffStyleAssign(1, inci, &item->region);
  return item;
}

KIV_FAILING_OPERATIONS(StaffStyleAssignments) {
  return {
      {"KivStaffStyleAssign_Delete_leavesShoulders",
       [](standin::Host& host) -> Run {
         standin::Document& doc = Styled(host);
         standin::AssignStaffStyle(doc, 1, kSlash, 1, 0, 6, kEnd);
         auto item = Over(3, 4, 0);
         item->assign.Load();
         return [item] { return item->assign.Delete(); };
       }},
      {"KivStaffStyleAssign_Commit_trims",
       [](standin::Host& host) -> Run {
         standin::Document& doc = Styled(host);
         standin::AssignStaffStyle(doc, 1, kRhythm, 3, 0, 3, kEnd);  // covered: deleted
         standin::AssignStaffStyle(doc, 1, kRhythm, 1, 0, 7, kEnd);  // overlapped in part: both shoulders
         auto item = std::make_shared<Assignment>();
         item->assign.SetStyleId(kSlash);
         item->assign.SetRange({2, 0}, {5, 1023});
         return [item] { return item->assign.Commit(); };
       }},
      {"KivStaffStyleAssign_Commit_mergesInAPart",
       [](standin::Host& host) -> Run {
         standin::Document& doc = Styled(host);
         standin::AssignStaffStyle(doc, 1, kSlash, 1, 0, 2, kEnd, 1);
         standin::AssignStaffStyle(doc, 1, kSlash, 5, 0, 6, kEnd, 1);
         doc.SetCurrentPart(1);
         auto item = std::make_shared<Assignment>();
         item->assign.SetStyleId(kSlash);
         item->assign.SetRange({3, 0}, {4, kEnd});
         return [item] { return item->assign.Commit(); };
       }},
      {"KivStaffStyleAssign_Commit_everyView",
       [](standin::Host& host) -> Run {
         standin::Document& doc = Styled(host);
         standin::AssignStaffStyle(doc, 1, kRhythm, 4, 0, 4, kEnd, 1);
         auto item = std::make_shared<Assignment>();
         item->assign.SetStyleId(kSlash);
         item->assign.SetRange({2, 0}, {6, kEnd});
         item->assign.SetAllViews(1);
         return [item] { return item->assign.Commit(); };
       }},
      {"KivStaffStyleAssign_Delete_everyView",
       [](standin::Host& host) -> Run {
         standin::Document& doc = Styled(host);
         standin::AssignStaffStyle(doc, 1, kRhythm, 2, 0, 6, kEnd);
         standin::AssignStaffStyle(doc, 1, kRhythm, 2, 0, 6, kEnd, 1);
         auto item = Over(3, 4, 0);
         item->assign.Load();
         item->assign.SetAllViews(1);
         return [item] { return item->assign.Delete(); };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
