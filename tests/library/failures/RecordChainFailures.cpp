// A value the host keeps as a chain of records written over a chain of another length: a shorter one (the
// old tail removed), a longer one (records added), and one of the same length.
#include <algorithm>
#include <memory>
#include <vector>

#include "library/base/KivErrors.h"
#include "library/expressions/KivScoreExprStaffList.h"
#include "standin/host/Expressions.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace record_chain_failures {

using StaffListData = KivScoreExprStaffList::KivScoreExprStaffListData;

// Staff list 1 of staves 1 to 12 (two records of the chain) in a score of 18 staves.
void TwelveStaves(standin::Host& host) {
  standin::Document& doc = standin::Score().Staves(18).Measures(1).Build(host);
  std::vector<int16_t> staves;
  for (int16_t staff = 1; staff <= 12; ++staff) staves.push_back(staff);
  standin::PutStaffList(doc, 1, staves, {1}, u"Twelve");
}

// The score list of list 1 rewritten with `count` staves, from the last one down; a caller's run, which
// reports a refused save.
Run Rewrite(int16_t count) {
  auto list = std::make_shared<StaffListData>(KivTag("sCto"), 1, nullptr);
  list->Load();
  return [list, count] {
    std::vector<int16_t> staves;
    for (int16_t staff = count; staff >= 1; --staff) staves.push_back(staff);
    list->ResizeToRecords(staves.size() * sizeof(int16_t));
    std::fill_n(list->Elements(), list->ElementCount(), int16_t{0});
    std::copy(staves.begin(), staves.end(), list->Elements());
    if (list->Save()) return 1;
    KivException::Raise(KivSaveEDataFailed("the test's caller", list->Tag()));
    return 0;
  };
}

KIV_FAILING_OPERATIONS(RecordChains) {
  return {
      {"KivEnigmaVarArray_Save_shorter",
       [](standin::Host& host) -> Run {
         TwelveStaves(host);
         return Rewrite(4);
       }},
      {"KivEnigmaVarArray_Save_longer",
       [](standin::Host& host) -> Run {
         TwelveStaves(host);
         return Rewrite(18);
       }},
      {"KivEnigmaVarArray_Save_sameLength",
       [](standin::Host& host) -> Run {
         TwelveStaves(host);
         return Rewrite(12);
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
