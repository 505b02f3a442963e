// Stride's records in the document: the keys and payloads of the list types, option sets and part map, the
// list operations that keep them consistent, what a damaged record reads as, and the line of an option set.
#include "plugins/stride/StrideRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/base/KivHostBinding.h"
#include "library/framework/KivDataStore.h"
#include "library/layout/KivSelectedPartsList.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Expressions.h"
#include "standin/host/Host.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/support/NamedPlugIn.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each test gets its own host, document and plug-in. The tests drive the record classes and then
// check the raw bytes through the data store, so a change of layout or key shows up even where
// writing and reading still agree with each other.
class StrideRecords : public testing::Test {
 protected:
  void SetUp() override {
    // Binding and data store places are dropped before each test, so that nothing resolved against
    // an earlier test's host is used with this one.
    KivHostBinding::Forget();
    DataStoreForgetPlaces();
    standin::PutCategory(doc, 4, {.type = 4, .name = u"Expressive Text", .positions = {{1, 3, 0, 2, 0, 0}}});
    host.TheUser().OnDialog(20001, [](standin::DialogUser& d) { d.Press(IDOK); });
  }

  static NoteSpacingListType ListType(uint16_t id, const std::u16string& name) {
    NoteSpacingListType item{};
    item.listId = id;
    // Copies at most one unit less than the field holds; the zeroed item then supplies the
    // terminator, even for a name that is too long.
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), kStrideListNameUnits - 1), item.name);
    return item;
  }
  // Stores list types 1..n named "L1".."Ln" in the plug-in's slot.
  void PutListTypes(uint16_t n) {
    DocStoreListTypePtr types(&plugin, 0);
    std::vector<NoteSpacingListType> items;
    // The name's number is a single character counted up from '0', so n must stay at 9 or below.
    for (uint16_t id = 1; id <= n; ++id) items.push_back(ListType(id, u"L" + std::u16string(1, u'0' + id)));
    ASSERT_TRUE(types.SetItems(items));
    // The header has to be set before Save to be stored with the items. An ASSERT that fails in
    // this helper leaves only the helper; the calling test runs on.
    types.ListHeader().lastListId = n;
    ASSERT_EQ(types.Save(), 1);
  }
  static KivSelectedPartsList Parts(std::initializer_list<int16_t> ids) {
    KivSelectedPartsList parts;
    for (int16_t id : ids) parts.Insert(id);
    return parts;
  }
  static Bytes Stored(int16_t id, uint32_t key) {
    // The first read, with no buffer, yields only the size, and the second fills the bytes. An
    // empty result therefore stands for a record that is absent or has no payload.
    Bytes bytes(DataStoreRead(id, key, nullptr, 0));
    if (!bytes.empty()) DataStoreRead(id, key, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
  }
  // The lookup goes by the document's current part, so that is switched for the call and then put
  // back to 0, where the tests expect it.
  uint16_t ListOfPart(int16_t part) {
    doc.SetCurrentPart(part);
    const uint16_t id = CurrentPartListId(&plugin);
    doc.SetCurrentPart(0);
    return id;
  }

  standin::Host host;
  // The 40 measures are what an option set for all measures shows as "1 - 40"; parts 1 and 2 are
  // the ones that lists get assigned to.
  standin::Document& doc = standin::Score().Staves(2).Measures(40).Parts({1, 2}).Build(host);
  kivtest::NamedPlugIn plugin{u"Stride", 21800, host.Window()};
};

TEST_F(StrideRecords, KeysAndPayloadsAsStored) {
  EXPECT_EQ(ListOfPart(0), 0) << "a document without records: the base list";
  PutListTypes(3);
  DocStoreListTypePtr types(&plugin, 0);
  ASSERT_NE(types.Load(), 0u);
  ASSERT_EQ(types.AssignToParts(3, Parts({2}), 1), 1);
  EXPECT_EQ(Stored(21801, 131073), (Bytes{3, 0})) << "slot 0, part 2";
  // A key holds the list or part in its high word and the slot plus one in its low word: list 3 in
  // slot 0 gives 3 * 65536 + 1 = 196609.
  EXPECT_EQ(DocStoreNoteSpacingOptsPtr(&plugin, 0, 3).RecordKey(), 196609u);
  EXPECT_EQ(ListOfPart(2), 3);
  EXPECT_EQ(ListOfPart(1), 0);

  DocStoreNoteSpacingOptsPtr options(&plugin, 0, 3);
  ASSERT_EQ(options.SaveItems({{1024, 100, 15000, 2, 4, 0, kStrideLinkTime, {}}}), 1);
  const Bytes stored = Stored(21800, 196609);
  ASSERT_EQ(stored.size(), 8u + 24u);
  // The option header takes 8 bytes, with the count of sets in bytes 6 and 7, low byte first.
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 8), (Bytes{8, 0, 0, 0, 0, 0, 1, 0}));
  // The first three fields take four bytes each, low byte first: 1024 is 0, 4, 0, 0 and 15000 is
  // 0x3A98.
  EXPECT_EQ(Bytes(stored.begin() + 8, stored.begin() + 20), (Bytes{0, 4, 0, 0, 100, 0, 0, 0, 0x98, 0x3A, 0, 0}));

  // Another store slot (a saved setting's) sees none of it.
  EXPECT_EQ(DocStoreListTypePtr(&plugin, 4).Load(), 0u);
  // Slot 4 puts 5 in the low word: 2 * 65536 + 5 = 131077.
  EXPECT_EQ(DocStorePartListMapPtr(&plugin, 4, 2).RecordKey(), 131077u);
}

TEST_F(StrideRecords, AssigningUnassigningAndDeletingLists) {
  PutListTypes(3);
  DocStoreListTypePtr types(&plugin, 0);
  ASSERT_NE(types.Load(), 0u);
  ASSERT_EQ(types.AssignToParts(2, Parts({1, 2}), 1), 1);
  ASSERT_EQ(types.AssignToParts(2, Parts({1}), 0), 1) << "moves the list to exactly part 1";
  EXPECT_EQ(ListOfPart(1), 2);
  EXPECT_EQ(Stored(21801, 131073), (Bytes{0, 0})) << "part 2 is given the base list, not deleted";
  ASSERT_EQ(types.AssignToParts(0, Parts({0}), 1), 1);
  EXPECT_TRUE(Stored(21801, 1).empty()) << "the base list is not written for a part without a record";
  ASSERT_EQ(types.AssignToParts(9, Parts({0}), 1), 1);
  EXPECT_TRUE(Stored(21801, 1).empty()) << "an unknown list changes nothing";

  ASSERT_EQ(DocStoreNoteSpacingOptsPtr(&plugin, 0, 2).SaveItems({{1024, 90, 12000, 1, 8, 0, 0, {}}}), 1);
  types.DeleteList(2);
  // The same number as part 2's key above, but under 21800 the high word is a list, under 21801 a
  // part.
  EXPECT_TRUE(Stored(21800, 131073).empty()) << "its option sets go";
  EXPECT_EQ(ListOfPart(1), 0);
  ASSERT_EQ(types.Count(), 2);
  EXPECT_EQ(types.ItemAt(1).listId, 3);
  EXPECT_EQ(types.ListHeader().lastListId, 3) << "ids are handed out once";
  EXPECT_EQ(types.Size(), 10u + 2u * 106u);
  types.DeleteList(1);
  types.DeleteList(3);
  EXPECT_EQ(types.Count(), 0);
  EXPECT_EQ(types.ListHeader().lastListId, 0) << "the last list gone, ids start again";

  StridePartListCache cache(&plugin, 0);
  EXPECT_TRUE(cache.Reload());
  // Both parts keep their records after their list is gone; they now hold 0, the base list.
  EXPECT_EQ(cache.Keys(), (std::vector<uint32_t>{65537, 131073}));
}

// The records are outside input: a count beyond the payload, a negative count, an unterminated name.
TEST_F(StrideRecords, ADamagedRecordReadsOnlyWhatItHolds) {
  // The payload decides: (32 - 8) / 24 leaves room for one set, whatever the count claims.
  Bytes options = {8, 0, 0, 0, 0, 0, 5, 0};  // five sets claimed, one held
  options.resize(8 + 24, 0);
  options[8] = 1;
  ASSERT_EQ(DataStoreWrite(&plugin, 21800, 1, options.data(), static_cast<uint32_t>(options.size())), 1);
  DocStoreNoteSpacingOptsPtr read(&plugin, 0, 0);
  ASSERT_EQ(read.Load(), 1u);
  EXPECT_EQ(read.Count(), 1);
  EXPECT_EQ(read.Items().size(), 1u);
  options[6] = 0xFF;
  options[7] = 0xFF;  // -1
  ASSERT_EQ(DataStoreWrite(&plugin, 21800, 1, options.data(), static_cast<uint32_t>(options.size())), 1);
  ASSERT_EQ(read.Load(), 1u);
  EXPECT_EQ(read.Count(), 0);

  Bytes types = {0, 0, 1, 0, 0, 0, 0, 0, 2, 0};  // two list types claimed, one held, its name unterminated
  types.resize(10 + 106, 0);
  types[10] = 1;
  // The name starts 10 bytes into the item, after the 10-byte header. Only low bytes are written;
  // the high ones are already zero.
  for (std::size_t i = 0; i < kStrideListNameUnits; ++i) types[20 + 2 * i] = 'x';
  ASSERT_EQ(DataStoreWrite(&plugin, 21802, 1, types.data(), static_cast<uint32_t>(types.size())), 1);
  DocStoreListTypePtr list(&plugin, 0);
  ASSERT_NE(list.Load(), 0u);
  ASSERT_EQ(list.Count(), 1);
  // Reading gives up the last unit for a terminator, without which building this string would run
  // past the name.
  EXPECT_EQ(std::u16string(list.ItemAt(0).name), std::u16string(kStrideListNameUnits - 1, u'x'));
  EXPECT_EQ(list.Find(0), -1);
  list.DeleteList(1);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(StrideRecords, AnOptionSetsLineAndItsRefreshedRange) {
  auto line = [](const NoteSpacingOpts& options) {
    char16_t text[1024];
    NoteSpacingOptsText(options, text, 1024);
    return std::u16string(text);
  };
  // The scale is stored in ten-thousandths: 15000 prints as 1.5.
  EXPECT_EQ(line({1024, 96, 15000, 3, 7, 0, 0, {}}), u"3 - 7:   RefDur:1024   RefWidth:96   Scale:1.5   ");
  EXPECT_EQ(line({512, 100, 12500, 3, 7, 0, kStrideAllMeasures, {}}),
            u"1 - 40:   RefDur:512   RefWidth:100   Scale:1.25   All Meas");
  EXPECT_EQ(line({512, 100, 10000, 3, 7, 9, kStrideLinkTime, {}}),
            u"3 - 7:   RefDur:512   RefWidth:100   Scale:1   Lnk Region, Lnk Time")
      << "a region that no longer exists: the stored range, still linked";
  // The width in the document's measurement unit: 288 EVPU to the unit of code 2, 114 to that of code 3.
  for (const auto& [unit, width] : std::vector<std::pair<uint16_t, std::u16string>>{{2, u"0.5"}, {3, u"1.26316"}}) {
    // A copy of the preferences is changed and put back, so the unit stays changed for the rest of
    // the test. A width of 144 gives 144 / 288 = 0.5, then 144 / 114 = 1.26316.
    standin::Bytes prefs = *doc.Records().Find(standin::Tag("pgfp"), standin::RecordKey{0, -1, 0});
    prefs[0] = static_cast<uint8_t>(unit);
    doc.Records().Put(standin::Tag("pgfp"), standin::RecordKey{0, -1, 0}, prefs);
    EXPECT_EQ(line({1024, 144, 15000, 3, 7, 0, 0, {}}), u"3 - 7:   RefDur:1024   RefWidth:" + width + u"   Scale:1.5   ");
  }

  // Six units hold the five characters of "3 - 7" and the terminator; the text is cut, not
  // overrun.
  char16_t cut[6];
  NoteSpacingOptsText({1024, 96, 15000, 3, 7, 0, 0, {}}, cut, 6);
  EXPECT_EQ(std::u16string(cut), u"3 - 7");

  DocStoreNoteSpacingOptsPtr options(&plugin, 0, 0);
  ASSERT_EQ(options.SaveItems({{1024, 96, 15000, 3, 7, 0, kStrideAllMeasures, {}}, {1024, 96, 15000, 3, 7, 9, 0, {}}}),
            1);
  // Load refreshes the ranges: the set for all measures becomes 1 to 40, while the one linked to
  // missing region 9 keeps its stored range.
  ASSERT_EQ(options.Load(), 1u);
  EXPECT_EQ(options.ItemAt(0).firstMeasure, 1);
  EXPECT_EQ(options.ItemAt(0).lastMeasure, 40);
  EXPECT_EQ(options.ItemAt(1).lastMeasure, 7);
  // Past the 8-byte header and three four-byte fields, byte 20 is the low byte of the first
  // measure, still 3 as saved.
  EXPECT_EQ(Stored(21800, 1)[8 + 12], 3) << "the refreshed range lives in memory only";
}

}  // namespace
