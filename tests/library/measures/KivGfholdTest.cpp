// Frame holders: which layers hold a frame, copies that keep their own layer array, commits that never
// delete, and the flat image that carries a holder through a cache.
#include "library/measures/KivGfhold.h"

#include <cstring>

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_gfhold_test {

class KivGfholdTest : public kivtest::RecordTest {};

TEST_F(KivGfholdTest, KnowsWhichLayersHoldAFrame) {
  standin::Score().Staves(2).Measures(2).Music(2, 2, "1").Music(2, 2, 3, "1").Build(host);
  KivGfhold holder(2, 2, 1);
  ASSERT_EQ(holder.IsLoaded(), 1);
  EXPECT_EQ(holder.LayerCount(), 4);
  EXPECT_NE(holder.LayerFrame(0), 0);
  EXPECT_EQ(holder.LayerFrame(1), 0);
  EXPECT_NE(holder.LayerFrame(2), 0);
  EXPECT_EQ(holder.LayerFrame(9), 0);
  EXPECT_TRUE(holder.HasAnyFrame());
  KivGfhold copy(holder);
  holder.Reset(0);
  EXPECT_NE(copy.LayerFrame(2), 0) << "a copy has a layer array of its own";
  EXPECT_FALSE(KivGfhold(1, 1, 1).HasAnyFrame());

  // The score has two measures, so nothing is stored for measure 3. The failure is left as a
  // pending message, which spells the tag FGDS backwards.
  KivGfhold missing(2, 3, 1);
  EXPECT_EQ(missing.IsLoaded(), 0);
  EXPECT_EQ(PendingText(), "KivGfhold::KivGfhold->Unable to load Enigma Data. EXTAG is 'SDGF'.");
}

TEST_F(KivGfholdTest, ACommitNeverDeletesAHolder) {
  standin::Document& doc = standin::Score().Staves(1).Measures(1).Build(host);
  KivGfhold holder(1, 1, 1);
  std::memset(holder.GetDataBuffer(), 0, KivGfhold::kClefBytes);
  EXPECT_EQ(holder.IsEmpty(), 0);
  ASSERT_EQ(holder.Commit(), 1);
  EXPECT_EQ(kivtest::Stored(doc, standin::Tag("FGDS"), {1, 1, 0}).size(), 14u);
}

TEST_F(KivGfholdTest, TravelsThroughACacheAsAFlatImage) {
  standin::Document& doc = standin::Score().Staves(1).Measures(1).Music(1, 1, "1").Build(host);
  KivEnigmaCache cache(doc.Id(), 0, 0);
  KivGfhold holder(1, 1, 1);
  ASSERT_EQ(holder.CacheThis(cache, 0, 0), 1);
  KivGfhold never(1, 1, 0);
  // The cache entry goes under the holder's current numbers, so this one is found by the holder
  // (1, 5) below, while (1, 6) finds nothing and returns 0.
  never.SetCmper2(5);
  ASSERT_EQ(never.CacheThis(cache, 0, 0), 1) << "a holder that never loaded caches empty layers";

  KivGfhold fromCache(1, 1, 0);
  ASSERT_EQ(fromCache.LoadFromCache(cache, nullptr, nullptr), 1);
  EXPECT_EQ(fromCache.LayerFrame(0), holder.LayerFrame(0));
  EXPECT_EQ(fromCache.ClefIndex(), holder.ClefIndex());
  KivGfhold empty(1, 5, 0);
  ASSERT_EQ(empty.LoadFromCache(cache, nullptr, nullptr), 1);
  EXPECT_FALSE(empty.HasAnyFrame());
  KivGfhold none(1, 6, 0);
  EXPECT_EQ(none.LoadFromCache(cache, nullptr, nullptr), 0);

  KivGfholdForCache a(1, 1, 0), b(1, 1, 0), c(1, 1, 0);
  // The images are given nothing but a size, so only the size can tell a from c.
  a.SetSize(14);
  b.SetSize(14);
  c.SetSize(16);
  EXPECT_EQ(a.IsSame(b, cache), 1);
  EXPECT_EQ(a.IsSame(c, cache), 0) << "different layer counts";
  KivGfholdForCache d(1, 1, 0), e(1, 1, 0);
  EXPECT_EQ(d.IsSame(e, cache), 1) << "two empty images";
  EXPECT_EQ(a.IsSame(holder, cache), 0);
}

}  // namespace
