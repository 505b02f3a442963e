// Keepsake's settings items and groups: held against the stand-in's own table of the host's records, the
// lookups between items and groups, which groups a host can use, and the keys of record numbers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "library/base/KivFx.h"
#include "plugins/keepsake/Keepsake.h"
#include "standin/host/Host.h"
#include "standin/host/RecordTags.h"
#include "tests/plugins/keepsake/parts/KeepsakePartsTest.h"

namespace {

using KeepsakeItems = KeepsakePartsTest;

// The hosts the plug-in runs on.
constexpr uint32_t kOldestHost = 0x1A200000;
constexpr uint32_t kNewestHost = 0x1B400000;

bool UsableOnSomeSupportedHost(int16_t group) {
  return Keepsake::IsGroupUsable(group, kOldestHost) || Keepsake::IsGroupUsable(group, kNewestHost);
}

standin::KeyFamily FamilyOfKind(uint16_t kind) {
  if (kind == Keepsake::kKindDetail) return standin::KeyFamily::kDetail;
  if (kind == Keepsake::kKindOther) return standin::KeyFamily::kOther;
  return standin::KeyFamily::kPref;
}

// Every record that a usable group reads or writes as the host keeps it (not through a library wrapper,
// whose records the wrappers' own test holds) is a record the host knows, under the item's version word and
// size, keyed as the item's kind builds keys; and the host reads such a record back at the key of its
// number.
TEST_F(KeepsakeItems, RawRecordsAreTheHostsRecords) {
  standin::Document& document = host.NewDocument();
  int raw = 0;
  for (int16_t g = 0; g < Keepsake::kGroupCount; ++g) {
    if (!UsableOnSomeSupportedHost(g)) continue;
    const Keepsake::PrefGroup& group = Keepsake::PrefGroupAt(g);
    for (uint16_t i = 0; i < group.itemCount; ++i) {
      const int16_t index = static_cast<int16_t>(group.items[i]);
      const Keepsake::PrefItem& item = Keepsake::PrefItemAt(index);
      const std::string what = "item " + std::to_string(index);
      if (item.wrapperRead && item.wrapperWrite) continue;  // the wrapper's own records
      ++raw;
      const standin::RecordTag* known = standin::FindRecordTag(item.tag);
      ASSERT_NE(known, nullptr) << what << ": " << standin::TagText(item.tag);
      const standin::RecordLayout* layout = known->LayoutFor(item.version);
      ASSERT_NE(layout, nullptr) << what << ": version word " << std::hex << item.version;
      EXPECT_EQ(layout->size, item.recordSize) << what;
      EXPECT_EQ(known->family, FamilyOfKind(item.kind)) << what;

      const int16_t n = item.firstNumber == -2 ? 0 : item.firstNumber;
      KivEnigmaKey key = Keepsake::GetEDataIDFor(index, n);
      standin::RecordKey stored{n, -1, 0};
      if (item.kind == Keepsake::kKindDetail) stored = standin::RecordKey{item.fixedNumber, n, 0};
      standin::Bytes bytes(known->StoredSize(), 0);
      bytes[0] = 0x5A;
      document.RecordsFor(item.tag, 0).Put(item.tag, stored, bytes);
      std::vector<uint8_t> read(item.recordSize, 0);
      uint32_t size = item.recordSize;
      EXPECT_EQ(FX_LoadEData(item.tag, key.bytes, read.data(), &size, item.version), 1) << what;
      EXPECT_EQ(read[0], 0x5A) << what;
      EXPECT_EQ(Keepsake::NumberOfEDataID(item, key), n) << what;
    }
  }
  EXPECT_EQ(raw, 10) << "items 4, 6, 21, 22, 23, 26, 27, 44, 48 and 70";
}

TEST_F(KeepsakeItems, ItemsAndGroupsFindEachOther) {
  struct Case {
    int16_t item;
    int16_t group;
  };
  for (const Case& c : {Case{30, 25}, Case{44, 34}, Case{70, 34}, Case{0, 0}, Case{12, 10}, Case{71, 56}}) {
    EXPECT_EQ(Keepsake::PrefIndexToPrefGroup(c.item), c.group) << "item " << c.item;
  }
  EXPECT_TRUE(TakeAlerts().empty());
  // Items 10 and 31 to 34 belong to no group; every other item to one.
  const std::set<int16_t> ungrouped = {10, 31, 32, 33, 34};
  for (int16_t item = 0; item < Keepsake::kItemCount; ++item) {
    const bool found = Keepsake::PrefIndexToPrefGroup(item) >= 0;
    EXPECT_EQ(found, ungrouped.count(item) == 0) << "item " << item;
  }
  const auto alerts = TakeAlerts();
  ASSERT_EQ(alerts.size(), 5u);
  EXPECT_NE(alerts[0].find(u"Keepsake::PrefIndexToPrefGroup"), std::u16string::npos);
  EXPECT_NE(alerts[0].find(u"Menu Item Not Found!"), std::u16string::npos);

  // Groups by their name ids: 1 to 57, each once; 58 ("Items in Menu...") and 0 are no group.
  EXPECT_EQ(Keepsake::MenuItemToPrefGroup(32), 10);
  std::set<uint16_t> names;
  for (int16_t g = 0; g < Keepsake::kGroupCount; ++g) {
    const uint16_t id = Keepsake::PrefGroupAt(g).nameId;
    names.insert(id);
    EXPECT_EQ(Keepsake::MenuItemToPrefGroup(id), g);
  }
  EXPECT_EQ(names.size(), 57u);
  EXPECT_EQ(*names.begin(), 1);
  EXPECT_EQ(*names.rbegin(), 57);
  EXPECT_TRUE(TakeAlerts().empty());
  EXPECT_EQ(Keepsake::MenuItemToPrefGroup(58), -1);
  EXPECT_EQ(Keepsake::MenuItemToPrefGroup(0), -1);
  const auto notFound = TakeAlerts();
  ASSERT_EQ(notFound.size(), 2u);
  EXPECT_NE(notFound[0].find(u"Keepsake::MenuItemToPrefGroup"), std::u16string::npos);
}

TEST_F(KeepsakeItems, TheSupportedHostsUseAllGroupsButSeven) {
  const std::set<int16_t> unusable = {10, 11, 13, 15, 16, 45, 46};
  for (uint32_t version : {kOldestHost, kNewestHost}) {
    for (int16_t g = 0; g < Keepsake::kGroupCount; ++g)
      EXPECT_EQ(Keepsake::IsGroupUsable(g, version), unusable.count(g) == 0)
          << "group " << g << " on " << std::hex << version;
  }
  // The windows of the other hosts: from the minimum, to the maximum when there is one.
  EXPECT_FALSE(Keepsake::IsGroupUsable(37, 0x193FFFFF));  // custom lines from 0x19400000
  EXPECT_TRUE(Keepsake::IsGroupUsable(37, 0x19400000));
  EXPECT_TRUE(Keepsake::IsGroupUsable(10, 0x0E000000));  // MIDI instruments up to 0x0E000000
  EXPECT_FALSE(Keepsake::IsGroupUsable(10, 0x0E000001));
  EXPECT_TRUE(Keepsake::IsGroupUsable(1, Keepsake::kAnyHost));
  EXPECT_FALSE(Keepsake::IsGroupUsable(57, kNewestHost));
  EXPECT_FALSE(Keepsake::IsGroupUsable(-1, kNewestHost));
}

TEST_F(KeepsakeItems, TheLayerItemEndsAtTheHostsLastLayer) {
  host.NewDocument();
  for (int16_t layers : {4, 6}) {
    host.SetMaxLayers(layers);
    Keepsake::SetLayerItemNumbers();
    EXPECT_EQ(Keepsake::PrefItemAt(Keepsake::kLayerItem).firstNumber, 0);
    EXPECT_EQ(Keepsake::PrefItemAt(Keepsake::kLayerItem).lastNumber, layers - 1);
  }
}

TEST_F(KeepsakeItems, KeysOfRecordNumbersFollowTheKind) {
  struct Case {
    int16_t item;
    int16_t n;
    uint16_t words[3];
  };
  const Case cases[] = {
      {7, 5, {5, 0, 0}},          // "to": (n, 0, inci 0)
      {3, 12, {12, 0, 0}},        // "fp"
      {0, 32767, {32767, 0, 0}},  // "bg"
      {8, -3, {0xFFFD, 0, 0}},    // bookmarks are numbered below 0
      {44, 2, {0, 2, 0}},         // "td": (fixed number 0, n, inci 0)
  };
  for (const Case& c : cases) {
    const KivEnigmaKey key = Keepsake::GetEDataIDFor(c.item, c.n);
    for (int w = 0; w < 3; ++w) EXPECT_EQ(key.Word(w), c.words[w]) << "item " << c.item << " word " << w;
    EXPECT_EQ(Keepsake::NumberOfEDataID(Keepsake::PrefItemAt(c.item), key), c.n);
  }
  EXPECT_TRUE(TakeAlerts().empty());

  Keepsake::PrefItem odd = Keepsake::PrefItemAt(7);
  odd.kind = KeepsakeKind("xx");
  const KivEnigmaKey key = Keepsake::GetEDataIDFor(odd, 5);
  for (int w = 0; w < 4; ++w) EXPECT_EQ(key.Word(w), 0);
  EXPECT_EQ(Keepsake::NumberOfEDataID(odd, Keepsake::GetEDataIDFor(7, 5)), 0);
  const auto alerts = TakeAlerts();
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_NE(alerts[0].find(u"1 Invalid EData ID type"), std::u16string::npos);
  EXPECT_NE(alerts[1].find(u"2 Invalid EData ID type"), std::u16string::npos);
}

}  // namespace
