// Measure-number regions with their separately placed numbers and the measures' flags for them.
#include <memory>

#include "library/measures/KivMeasNumberRegion.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/LibraryFailures.h"
#include "tests/support/StrictHost.h"

namespace kivtest::failures {
namespace number_region_failures {

// Regions 1 (measures 1-4) and 2 (5-8) of a score of two staves; region 1 has numbers placed on both staves
// of measure 2, on staff 2 of measure 3, where region 2 has one too, and on staff 1 of measure 4.
standin::Document& Numbered(standin::Host& host) {
  standin::Document& doc = standin::Score().Staves(2).Measures(8).Build(host);
  const uint16_t first = standin::PutNumberRegion(doc, 1, 1, 5);
  const uint16_t second = standin::PutNumberRegion(doc, 2, 5, 9);
  standin::PutSeparateNumber(doc, 1, 2, first);
  standin::PutSeparateNumber(doc, 2, 2, first);
  standin::PutSeparateNumber(doc, 2, 3, second);
  standin::PutSeparateNumber(doc, 2, 3, first);
  standin::PutSeparateNumber(doc, 1, 4, first);
  return doc;
}

KIV_FAILING_OPERATIONS(NumberRegions) {
  return {
      {"KivMeasNumberRegion_Delete",
       [](standin::Host& host) -> Run {
         Numbered(host);
         auto region = std::make_shared<KivMeasNumberRegion>(1);
         region->Load();
         kivtest::LeavesUnsoundDocuments(
             "the record layer's delete of a region: its separately placed numbers are its caller's");
         return [region] { return region->Delete(); };
       }},
      {"KivMeasNumberSeparate_Delete",
       [](standin::Host& host) -> Run {
         Numbered(host);
         auto number = std::make_shared<KivMeasNumberSeparate>(1, 4, 0);
         number->Load();
         return [number] { return number->Delete(); };
       }},
      {"KivMeasNumberSeparate_Commit",
       [](standin::Host& host) -> Run {
         Numbered(host);
         KivMeasNumberRegion region(2);
         region.Load();
         auto number = std::make_shared<KivMeasNumberSeparate>(1, 6, -1);
         number->AssignToRegion(region, false);
         return [number] { return number->Commit(); };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
