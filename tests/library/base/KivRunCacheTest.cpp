// What a run keeps of the host's answers: read once, and read again after the run writes it, after a switch
// of document or part, and in the next run.
#include <gtest/gtest.h>

#include "library/base/KivFx.h"
#include "library/base/KivRunCache.h"
#include "library/base/KivRunDocument.h"
#include "library/enigma/KivStaffView.h"
#include "library/enigma/KivRecordWrappers.h"
#include "library/host/KivTag.h"
#include "library/measures/KivMeas.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/layout/PartsFixture.h"

namespace kivtest {
namespace kiv_run_cache_test {

class RunCache : public PartsTest {
 protected:
  // A measure's width as a command reads it, and the host calls the read made.
  uint16_t Width(int16_t measure, uint64_t* calls = nullptr) {
    const uint64_t before = host.CallCount();
    const KivMeas record(measure);
    if (calls) *calls = host.CallCount() - before;
    return record.IsLoaded() ? record.Record().width : 0;
  }
  void SetWidth(int16_t measure, uint16_t width) {
    KivMeas record(measure);
    ASSERT_TRUE(record.IsLoaded());
    record.Record().width = width;
    ASSERT_TRUE(record.Commit());
  }
};

TEST_F(RunCache, AMeasureIsReadOnceAndAgainAfterTheRunWritesIt) {
  const uint16_t before = Width(1);
  {
    KivRunDocument run;
    uint64_t calls = 0;
    EXPECT_EQ(Width(1, &calls), before);
    EXPECT_GT(calls, 0u);
    EXPECT_EQ(Width(1, &calls), before);
    EXPECT_EQ(calls, 0u) << "read once";
    SetWidth(1, static_cast<uint16_t>(before + 7));
    EXPECT_EQ(Width(1), before + 7) << "the write drops what it made stale";
  }
  EXPECT_EQ(KivRunCache::Kept(), 0u) << "the run's end drops it all";
  EXPECT_EQ(Width(1), before + 7);
}

TEST_F(RunCache, EachPartAndDocumentIsReadAsItIs) {
  const uint16_t score = Width(1);
  FX_SetCurrentPartID(1);
  SetWidth(1, static_cast<uint16_t>(score + 30));  // the part's own width
  FX_SetCurrentPartID(0);
  const uint16_t scoreDocument = FX_GetCurrentEnigmaDocument();
  standin::Document& other = standin::Score().Staves(1).Measures(2).Build(host);
  SetWidth(1, static_cast<uint16_t>(score + 50));
  ASSERT_TRUE(FX_SetCurrentEnigmaDocument(scoreDocument));

  KivRunDocument run;
  EXPECT_EQ(FX_GetCurrentPartID(), 0);
  EXPECT_EQ(Width(1), score);
  FX_SetCurrentPartID(1);
  EXPECT_EQ(FX_GetCurrentPartID(), 1);
  EXPECT_EQ(Width(1), score + 30) << "the part's measure";
  FX_SetCurrentPartID(0);
  EXPECT_EQ(Width(1), score);
  ASSERT_TRUE(FX_SetCurrentEnigmaDocument(other.Id()));
  EXPECT_EQ(Width(1), score + 50) << "the other document's measure";
  ASSERT_TRUE(FX_SetCurrentEnigmaDocument(scoreDocument));
  EXPECT_EQ(Width(1), score);
}

// What an entry's alterations are written to derives nothing kept: the run's reads stay.
TEST_F(RunCache, AnEntrysAlterationsLeaveWhatTheRunReadKept) {
  KivRunDocument run;
  Width(1);
  const std::size_t kept = KivRunCache::Kept();
  ASSERT_GT(kept, 0u);
  for (const uint32_t tag :
       {KivTag("USde"), KivTag("lsde"), KivTag("HB\2E"), KivTag("odde"), KivTag("xEde")}) {
    KivRunCache::Written(tag);
    EXPECT_EQ(KivRunCache::Kept(), kept) << tag;
  }
  KivRunCache::Written(KivTag("SMOS"));
  EXPECT_EQ(KivRunCache::Kept(), 0u) << "a measure's write drops it";
}

TEST_F(RunCache, ThePartsAreAskedOnceAndAgainAfterAPartIsMade) {
  KivRunDocument run;
  EXPECT_EQ(FX_GetNextPartID(1), 2);
  EXPECT_EQ(FX_GetNextPartID(2), 0) << "the last part";
  const uint64_t before = host.CallCount();
  EXPECT_EQ(FX_GetNextPartID(2), 0);
  EXPECT_EQ(host.CallCount(), before) << "asked once";
  KivStaffViewBase made;  // the record itself: a view made by the host
  made.SetCmper1(3);
  ASSERT_TRUE(made.Create());
  EXPECT_EQ(FX_GetNextPartID(2), 3) << "the write drops what it made stale";
  doc->Records().Remove(standin::Tag("Dpto"), {3, -1, 0});  // the fixture's parts as they were
}

}  // namespace
}  // namespace kivtest
