// Multimeasure rests committed over a region: the neighbours they trim, split, move and delete, and the
// rest itself.
#include <memory>

#include "library/measures/KivMultimeasureRest.h"
#include "library/regions/KivRegion.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace multimeasure_rest_failures {

// A rest over measures 5-8 of a score of sixteen with the rests given (first, end), its region with it;
// loaded from the rest at 5 when asked (else a new rest there).
struct Rest {
  KivRegion region;
  KivMultimeasureRest rest;
};

Run CommitOver(standin::Host& host, std::initializer_list<std::pair<uint16_t, uint16_t>> rests, bool load = true) {
  standin::Document& doc = standin::Score().Measures(16).Build(host);
  for (const auto& [first, end] : rests) standin::PutMultimeasureRest(doc, first, end);
  auto item = std::make_shared<Rest>();
  const EREGION record{0, 1, 5, 0, 0, 1, 8, KivRegion::kToMeasureEnd};
  item->region.Assign(&record);
  item->region.SetCursor(1, 5, 0);
  item->rest = KivMultimeasureRest(5, &item->region);
  if (load) item->rest.Load();
  item->rest.SetEndMeasure(9);
  return [item] { return item->rest.Commit(); };
}

KIV_FAILING_OPERATIONS(MultimeasureRests) {
  return {
      {"KivMultimeasureRest_Commit_splitsAnOlderRest",
       [](standin::Host& host) {
         return CommitOver(host, {{3, 11}});
       }},
      {"KivMultimeasureRest_Commit_movesAndDeletesRests",
       [](standin::Host& host) {
         return CommitOver(host, {{2, 6}, {6, 8}, {8, 13}});
       }},
      {"KivMultimeasureRest_Commit_overALongerRestThatStartsThere",
       [](standin::Host& host) {
         return CommitOver(host, {{5, 11}}, false);
       }},
      {"KivMultimeasureRest_Commit_overARestThatStartsThere",
       [](standin::Host& host) {
         return CommitOver(host, {{5, 6}, {7, 12}});
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
