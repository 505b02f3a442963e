// The host's table of record tags as the record calls look it up: every tag it lists is found as its own
// (first) entry, and a tag it doesn't list is not found.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "standin/host/RecordTags.h"

namespace record_tags_test {

using standin::FindRecordTag;
using standin::KnownRecordTags;
using standin::RecordTag;

TEST(RecordTags, EveryListedTagIsFoundAsItsFirstEntry) {
  ASSERT_GT(KnownRecordTags().size(), 100u);
  std::set<uint32_t> seen;
  for (const RecordTag& entry : KnownRecordTags()) {
    const RecordTag* found = FindRecordTag(entry.tag);
    ASSERT_NE(found, nullptr) << standin::TagText(entry.tag);
    EXPECT_EQ(found->tag, entry.tag) << standin::TagText(entry.tag);
    if (seen.insert(entry.tag).second) {
      EXPECT_EQ(found, &entry) << standin::TagText(entry.tag);
    }
  }
}

TEST(RecordTags, ATagNotListedIsNotFound) {
  std::set<uint32_t> listed;
  for (const RecordTag& entry : KnownRecordTags()) listed.insert(entry.tag);
  // Tags next to the listed ones (each byte changed in turn), and a few of no pattern.
  std::set<uint32_t> others = {0, 0xFFFFFFFF, standin::Tag("QQQQ"), standin::Tag("fp\0\0")};
  for (const uint32_t tag : listed)
    for (int byte = 0; byte < 4; ++byte) others.insert(tag ^ (uint32_t{1} << (8 * byte)));
  for (const uint32_t tag : others)
    if (!listed.count(tag)) {
      EXPECT_EQ(FindRecordTag(tag), nullptr) << standin::TagText(tag);
    }
}

}  // namespace
