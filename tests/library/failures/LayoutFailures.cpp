// Staff systems: the frozen-system records of a system's measures removed.
#include <memory>

#include "library/host/KivLayoutRecords.h"
#include "library/layout/KivStaffSystem.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/LibraryFailures.h"

namespace kivtest::failures {
namespace {

KIV_FAILING_OPERATIONS(Layout) {
  return {
      {"KivStaffSystem_UnfreezeMeasures",
       [](standin::Host& host) -> Run {
         standin::Document& doc = standin::Score().Staves(2).Measures(8).SystemBreak(5).Build(host);
         // Frozen records on measures 1, 2 and 4 of the first system, and on measure 6 of the second.
         for (int16_t measure : {1, 2, 4, 6})
           standin::WriteRecord(doc.Records(), standin::Tag("MFto"), {measure, -1, 0},
                                EDTFreezeMeasures{static_cast<int16_t>(measure + 1), 1, {}});
         auto system = std::make_shared<KivStaffSystem>(uint16_t{1});
         return [system] { return system->UnfreezeMeasures(); };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
