// The emulated preferences of a new document of the stand-in host: every source record they read exists.
#include <gtest/gtest.h>

#include <cstring>

#include "library/base/KivFx.h"
#include "library/host/KivTag.h"
#include "standin/host/Host.h"

namespace emulated_pref_sources_test {

TEST(EmulatedPrefSources, ANewDocumentServesEveryEmulatedPreference) {
  standin::Host host;
  host.NewDocument();
  uint8_t misc[108] = {};
  uint8_t miscKey[2] = {};
  uint32_t miscSize = sizeof misc;
  FX_LoadEData(KivTag("SMfp"), miscKey, misc, &miscSize, 0x1B400000);
  EXPECT_EQ(misc[74] | misc[75] << 8, 0) << "the special-part-extraction list is the document's staff order";
  for (uint32_t tag : {KivTag("50fp"), KivTag("PDfp"), KivTag("SMfp"), KivTag("ISfp")}) {
    uint8_t data[108];
    std::memset(data, 0xEE, sizeof data);
    uint8_t key[2] = {};
    uint32_t size = sizeof data;
    host.ClearCalls();
    ASSERT_EQ(FX_LoadEData(tag, key, data, &size, 0x1B400000), 1) << std::hex << tag;
    EXPECT_FALSE(host.CallsOf("FX_LoadEData").empty());
    EXPECT_EQ(data[0], 0) << "read from the source records";
    // A save that changes every field writes every source record; it succeeds only when each exists.
    std::memset(data, 0x01, sizeof data);
    EXPECT_EQ(FX_SaveEData(tag, key, data, size < 106 ? size : 106, 0x1B400000), 1) << "every source exists";
  }
}

}  // namespace
