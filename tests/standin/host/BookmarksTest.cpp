// Bookmarks as the host keeps them: a new bookmark gets a name of its own, and the second tag reads and
// writes the same records.
#include "standin/host/Bookmarks.h"

#include "library/host/KivEntryRecords.h"
#include "standin/host/MusicTags.h"
#include "standin/host/TextBuilders.h"
#include "tests/standin/host/MusicTestSupport.h"

namespace bookmarks_test {

using kivtest::kV;
namespace tags = standin::tags;

class Bookmarks : public kivtest::MusicTest {};

TEST_F(Bookmarks, NewBookmarksGetNamesAndTheSecondTagReachesTheSameRecords) {
  standin::Document& doc = standin::Score().Measures(3).Build(host);
  const uint16_t named = standin::PutBookmark(doc, 1, 2, u"Coda");
  EXPECT_EQ(standin::RawText(doc, tags::kBookmarkName, named), u"Coda");

  EDTBookmark2012 record{};
  record.namesMeasure = 1;
  uint8_t key[4] = {5, 0, 0, 0};
  ASSERT_EQ(FX_CreateEData(tags::kBookmark, key, &record, sizeof record, kV), 1);
  auto created = *standin::ReadRecord<EDTBookmark2012>(doc.Records(), tags::kBookmark, {5, -1, 0});
  EXPECT_NE(created.nameText, 0);
  EXPECT_NE(created.nameText, named) << "a name of its own";
  EXPECT_NE(standin::RecordOf(doc, tags::kBookmarkName, {created.nameText}), nullptr);
  EXPECT_EQ(standin::RawText(doc, tags::kBookmarkName, created.nameText), u"");

  // A bookmark that names an existing text keeps it.
  record.nameText = named;
  key[0] = 6;
  ASSERT_EQ(FX_CreateEData(tags::kBookmark, key, &record, sizeof record, kV), 1);
  EXPECT_EQ(standin::ReadRecord<EDTBookmark2012>(doc.Records(), tags::kBookmark, {6, -1, 0})->nameText, named);

  // Under the second tag: the same records, walked and saved.
  const uint32_t raw = standin::Tag("KB\2O");
  uint8_t at[4] = {0, 0, 0, 0};
  EDTBookmark2012 seen{};
  ASSERT_EQ(FX_NextEData(raw, at, &seen, sizeof seen, kV), 1);
  EXPECT_EQ(at[0], 1);
  EXPECT_EQ(seen.nameText, named);
  seen.measureOrPage = 3;
  ASSERT_EQ(FX_SaveEData(raw, at, &seen, sizeof seen, kV), 1);
  EXPECT_EQ(standin::ReadRecord<EDTBookmark2012>(doc.Records(), tags::kBookmark, {1, -1, 0})->measureOrPage, 3);
}

}  // namespace
