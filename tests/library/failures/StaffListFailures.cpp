// Expression staff lists: a list's score staves, parts staves and name (each a chain of records) committed,
// made and deleted as one.
#include <memory>
#include <vector>

#include "library/expressions/KivScoreExprStaffList.h"
#include "standin/host/Expressions.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace staff_list_failures {

// The list's staves, whole records of six.
void SetStaves(KivScoreExprStaffList::KivScoreExprStaffListData& list, const std::vector<int16_t>& staves) {
  list.ResizeToRecords(staves.size() * sizeof(int16_t));
  for (std::size_t i = 0; i < list.ElementCount(); ++i)
    list.Elements()[i] = i < staves.size() ? staves[i] : 0;
}

// Four staves, list 1 of staves 1 to 3 (the parts: 1 and 2) named "All".
standin::Document& WithList(standin::Host& host) {
  standin::Document& doc = standin::Score().Staves(4).Measures(2).Build(host);
  standin::PutStaffList(doc, 1, {1, 2, 3}, {1, 2}, u"All");
  return doc;
}

KIV_FAILING_OPERATIONS(StaffLists) {
  return {
      // Every member changed: the name runs on over three records, the parts list gets longer.
      {"KivScoreExprStaffList_Commit",
       [](standin::Host& host) -> Run {
         WithList(host);
         auto list = std::make_shared<KivScoreExprStaffList>(1);
         list->Load();
         SetStaves(list->ScoreList(), {4, 3});
         SetStaves(list->PartsList(), {1, 2, 3, 4, -1, -2, 1});
         list->Name().SetString(u"Every staff there is");
         return [list] { return list->Commit(); };
       }},
      // A list the host numbers.
      {"KivScoreExprStaffList_Commit_new",
       [](standin::Host& host) -> Run {
         WithList(host);
         auto list = std::make_shared<KivScoreExprStaffList>(KivScoreExprStaffList::kNone);
         SetStaves(list->ScoreList(), {2, 4});
         SetStaves(list->PartsList(), {2});
         list->Name().SetString(u"Second and fourth");
         return [list] { return list->Commit(); };
       }},
      {"KivScoreExprStaffList_Delete",
       [](standin::Host& host) -> Run {
         standin::PutStaffList(WithList(host), 2, {1, 2, 3, 4, 1, 2, 3}, {1}, u"Two records long");
         auto list = std::make_shared<KivScoreExprStaffList>(2);
         list->Load();
         return [list] { return list->Delete(); };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
