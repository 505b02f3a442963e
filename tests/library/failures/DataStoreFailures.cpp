// The in-document data store: a record written the first time in a document (with the store's category and
// its notice), written over, written beside another, and deleted.
#include <memory>

#include "library/framework/KivDataStore.h"
#include "standin/host/Expressions.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/windows/StandinWin.h"
#include "tests/library/failures/LibraryFailures.h"
#include "tests/support/NamedPlugIn.h"

namespace kivtest::failures {
namespace data_store_failures {

constexpr int16_t kWarble = 22100;
const uint8_t kPayload[12] = {1, 0, 2, 0};

// A document with its default category 4; the user has agreed to the store's category for good ("Do not
// show again." with OK). With `stored`, the store holds Warble's record of key 0.
std::shared_ptr<NamedPlugIn> Store(standin::Host& host, bool stored) {
  DataStoreForgetPlaces();
  standin::Document& doc = standin::Score().Staves(1).Measures(2).Build(host);
  standin::PutCategory(doc, 4, {.type = 4, .name = u"Expressive Text"});
  standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert", "CKAT20054",
                                 {1, 0, 1, 0});
  auto plugin = std::make_shared<NamedPlugIn>(u"Warble");
  if (stored) DataStoreWrite(plugin.get(), kWarble, 0, kPayload, sizeof kPayload);
  DataStoreForgetPlaces();
  return plugin;
}

KIV_FAILING_OPERATIONS(DataStore) {
  return {
      {"DataStoreWrite_first",
       [](standin::Host& host) -> Run {
         auto plugin = Store(host, false);
         return [plugin] { return DataStoreWrite(plugin.get(), kWarble, 0, kPayload, sizeof kPayload); };
       }},
      {"DataStoreWrite_over",
       [](standin::Host& host) -> Run {
         auto plugin = Store(host, true);
         return [plugin] { return DataStoreWrite(plugin.get(), kWarble, 0, "\x05", 1); };
       }},
      {"DataStoreWrite_beside",
       [](standin::Host& host) -> Run {
         auto plugin = Store(host, true);
         return [plugin] { return DataStoreWrite(plugin.get(), kWarble, 7, "\x05", 1); };
       }},
      {"DataStoreDelete",
       [](standin::Host& host) -> Run {
         Store(host, true);
         return [] { return DataStoreDelete(kWarble, 0); };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
