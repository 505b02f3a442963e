// Keepsake's stored items in the settings store: where each item and slot lives, the current layout read
// back byte for byte, the older layouts upgraded, values of a later layout or with wrong sizes refused, a
// damaged older value read no further than it reaches, and deletion slot by slot.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "plugins/keepsake/Keepsake.h"
#include "standin/host/Host.h"
#include "standin/windows/StandinWin.h"
#include "tests/plugins/keepsake/parts/KeepsakePartsTest.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kRoot = "Software\\VLM\\Finale Plugin Prefs";
const std::string kSection = kRoot + "\\Keepsake";

void PutWord(Bytes& bytes, std::size_t offset, uint16_t value) {
  if (bytes.size() < offset + 2) bytes.resize(offset + 2);
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}
void PutLong(Bytes& bytes, std::size_t offset, uint32_t value) {
  PutWord(bytes, offset, static_cast<uint16_t>(value));
  PutWord(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

// A value of the current layout with records (number, data).
Bytes CurrentValue(const std::vector<std::pair<uint16_t, Bytes>>& records) {
  Bytes value(66, 0);
  PutWord(value, 2, 66);
  PutLong(value, 4, 0x1B400000);
  std::memcpy(value.data() + 8, "score.musx", 10);
  PutWord(value, 56, 4);
  for (const auto& [number, data] : records) {
    const std::size_t at = value.size();
    PutWord(value, at, number);
    PutWord(value, at + 2, static_cast<uint16_t>(data.size()));
    value.insert(value.end(), data.begin(), data.end());
  }
  PutLong(value, 60, static_cast<uint32_t>(value.size()));
  PutWord(value, 64, static_cast<uint16_t>(records.size()));
  return value;
}

// A value of an older layout: header length h (up to 60, or 66 with a record header length other than 4),
// its total where that layout keeps it, the record header length f at 56 and the record size r at 58 where
// the layout has them, the count at 64 for header 66, then the records' bytes as given.
Bytes OlderValue(uint16_t h, uint16_t f, uint16_t r, uint16_t count, const Bytes& records) {
  Bytes value(h, 0);
  PutWord(value, 2, h);
  PutLong(value, 4, 0x19000000);
  std::memcpy(value.data() + 8, "old.mus", 7);
  if (h >= 57) PutWord(value, 56, f);
  if (h >= 59) PutWord(value, 58, r);
  if (h > 60) PutWord(value, 64, count);
  value.resize(h);
  value.insert(value.end(), records.begin(), records.end());
  if (h <= 60) PutWord(value, 0, static_cast<uint16_t>(value.size()));
  if (h > 60) PutLong(value, 60, static_cast<uint32_t>(value.size()));
  return value;
}

Bytes Sequence(std::size_t n, uint8_t from) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(from + i);
  return bytes;
}

struct Record {
  uint16_t number;
  Bytes data;
  bool operator==(const Record&) const = default;
};

std::vector<Record> RecordsOf(const Keepsake::PrefDataBlock& block) {
  std::vector<Record> records;
  Keepsake::PrefRecords walk(block);
  Keepsake::PrefRecord record{};
  while (walk.Next(record)) records.push_back({record.number, Bytes(record.data, record.data + record.size)});
  return records;
}

class KeepsakePrefData : public KeepsakePartsTest {
 protected:
  void Store(int16_t item, uint16_t slot, const Bytes& value) {
    standin::win::RegistrySetValue(kSection, "KSPI" + std::to_string(Keepsake::StoredItemNumber(item, slot)),
                                   value);
  }
};

TEST_F(KeepsakePrefData, EachItemAndSlotHasAValueOfItsOwn) {
  EXPECT_EQ(Keepsake::StoredItemNumber(0, 0), 20201);
  EXPECT_EQ(Keepsake::StoredItemNumber(7, 3), 20508);
  EXPECT_EQ(Keepsake::StoredItemNumber(71, 2), 20472);
  EXPECT_EQ(Keepsake::StoredItemNumber(66, 125), 32767);
  // Numbers beyond the store's 16-bit record numbers, and items that don't exist: nothing.
  EXPECT_EQ(Keepsake::StoredItemNumber(67, 125), 0);
  EXPECT_EQ(Keepsake::StoredItemNumber(0, 126), 0);
  EXPECT_EQ(Keepsake::StoredItemNumber(72, 0), 0);
  EXPECT_EQ(Keepsake::StoredItemNumber(-1, 0), 0);

  const Bytes value = CurrentValue({{3, Sequence(9, 1)}, {5, {}}, {7, Sequence(2, 50)}});
  Keepsake::PrefDataBlock block;
  ASSERT_TRUE(block.SetSize(value.size()));
  std::memcpy(block.Data(), value.data(), value.size());
  EXPECT_NE(Keepsake::PutPrefItemToCfg(7, block, 3), 0);
  EXPECT_EQ(standin::win::RegistryValue(kSection, "KSPI20508"), value);

  const Keepsake::PrefDataBlock read = Keepsake::GetPrefItemFromCfg(7, 3, nullptr);
  ASSERT_EQ(read.Size(), value.size());
  EXPECT_EQ(Bytes(reinterpret_cast<const uint8_t*>(read.Data()),
                  reinterpret_cast<const uint8_t*>(read.Data()) + read.Size()),
            value);
  EXPECT_EQ(RecordsOf(read), (std::vector<Record>{{3, Sequence(9, 1)}, {5, {}}, {7, Sequence(2, 50)}}));
  EXPECT_EQ(Keepsake::GetPrefItemFromCfg(7, 2, nullptr).Size(), 0u) << "another slot holds nothing";
  EXPECT_TRUE(TakeAlerts().empty());

  // A block whose total size isn't within it is not written.
  Keepsake::PrefDataBlock longer = Keepsake::GetPrefItemFromCfg(7, 3, nullptr);
  longer.Data()->totalSize += 1;
  EXPECT_EQ(Keepsake::PutPrefItemToCfg(7, longer, 4), 0);
  longer.Data()->totalSize = 65;
  EXPECT_EQ(Keepsake::PutPrefItemToCfg(7, longer, 4), 0);
  EXPECT_FALSE(standin::win::RegistryValue(kSection, "KSPI20608").has_value());
}

TEST_F(KeepsakePrefData, OlderLayoutsAreUpgraded) {
  // Item 11's records are 12 bytes and numbered from 1; item 4's are 4 bytes, from 0.
  const Bytes three = Sequence(36, 1);
  Bytes twoByteHeaders;  // records with a 2-byte header: their numbers
  for (uint16_t number : {9, 4}) {
    PutWord(twoByteHeaders, twoByteHeaders.size(), number);
    const Bytes data = Sequence(12, static_cast<uint8_t>(number * 16));
    twoByteHeaders.insert(twoByteHeaders.end(), data.begin(), data.end());
  }
  const Bytes threeByteHeaders = {2, 0, 3, 0xA, 0xB, 0xC, 6, 0, 1, 0xD};  // numbers and 8-bit data sizes
  Bytes fourByteHeaders;
  PutWord(fourByteHeaders, 0, 8);
  PutWord(fourByteHeaders, 2, 4);
  fourByteHeaders.insert(fourByteHeaders.end(), {1, 2, 3, 4});
  struct Case {
    const char* what;
    int16_t item;
    Bytes value;
    std::vector<Record> records;
  };
  const Case cases[] = {
      {"header 56: numbered from the item's first number, sized by its table",
       11,
       OlderValue(56, 0, 0, 0, three),
       {{1, Sequence(12, 1)}, {2, Sequence(12, 13)}, {3, Sequence(12, 25)}}},
      {"header 40", 4, OlderValue(40, 0, 0, 0, Sequence(8, 7)), {{0, Sequence(4, 7)}, {1, Sequence(4, 11)}}},
      {"header 58: a 2-byte record header holds the number",
       11,
       OlderValue(58, 2, 0, 0, twoByteHeaders),
       {{9, Sequence(12, 144)}, {4, Sequence(12, 64)}}},
      {"header 60: the record size stored, a 3-byte header with the data size",
       11,
       OlderValue(60, 3, 2, 0, threeByteHeaders),
       {{2, {0xA, 0xB, 0xC}}, {6, {0xD}}}},
      {"header 66 with 2-byte record headers: the count stored",
       4,
       OlderValue(66, 2, 4, 2, {5, 0, 1, 2, 3, 4, 6, 0, 5, 6, 7, 8}),
       {{5, {1, 2, 3, 4}}, {6, {5, 6, 7, 8}}}},
      {"header 60 with 4-byte record headers: the records as they are",
       4,
       OlderValue(60, 4, 4, 0, fourByteHeaders),
       {{8, {1, 2, 3, 4}}}},
  };
  for (const Case& c : cases) {
    Store(c.item, 0, c.value);
    const Keepsake::PrefDataBlock block = Keepsake::GetPrefItemFromCfg(c.item, 0, nullptr);
    ASSERT_NE(block.Data(), nullptr) << c.what;
    const Keepsake::PrefData& header = *block.Data();
    EXPECT_EQ(header.headerLength, 66) << c.what;
    EXPECT_EQ(header.format, 4) << c.what;
    EXPECT_EQ(header.legacyTotalSize, 0) << c.what;
    EXPECT_EQ(header.hostVersion, 0x19000000u) << c.what;
    EXPECT_STREQ(header.sourceName, "old.mus") << c.what;
    EXPECT_EQ(header.recordCount, static_cast<int16_t>(c.records.size())) << c.what;
    EXPECT_EQ(static_cast<uint64_t>(header.totalSize), block.Size()) << c.what;
    EXPECT_EQ(RecordsOf(block), c.records) << c.what;
  }
  // Three records of 12 bytes behind a 56-byte header: 12 bytes of record headers and 10 of header more.
  Store(11, 0, OlderValue(56, 0, 0, 0, three));
  EXPECT_EQ(Keepsake::GetPrefItemFromCfg(11, 0, nullptr).Size(), 56u + 36u + 12u + 10u);
  EXPECT_TRUE(TakeAlerts().empty());
}

TEST_F(KeepsakePrefData, ValuesThatCantBeReadGiveNothing) {
  struct Case {
    const char* what;
    Bytes value;
    std::u16string alert;
  };
  Bytes later = CurrentValue({{1, {1, 2}}});
  PutWord(later, 56, 5);
  Bytes longerHeader = OlderValue(66, 4, 0, 0, {});
  PutWord(longerHeader, 2, 70);
  Bytes offByOne = CurrentValue({{1, {1, 2}}});
  PutLong(offByOne, 60, static_cast<uint32_t>(offByOne.size() + 1));
  Bytes shortOld = OlderValue(56, 0, 0, 0, Sequence(24, 1));
  PutWord(shortOld, 0, 79);
  const std::u16string mismatch = u"Size Read does not match Stored Size Read";
  const Case cases[] = {
      {"a later format", later, u"Cannot read prefs data stored with a later version of Keepsake."},
      {"a longer header", longerHeader, u"Cannot read prefs data stored with a later version of Keepsake."},
      {"a total one byte off", offByOne, mismatch},
      {"an older total one byte off", shortOld, mismatch},
      {"a value too short for its total", Bytes{1}, mismatch},
      {"a header too short for its total", Bytes(40, 0xFF), mismatch},
  };
  for (const Case& c : cases) {
    Store(7, 0, c.value);
    EXPECT_EQ(Keepsake::GetPrefItemFromCfg(7, 0, nullptr).Size(), 0u) << c.what;
    const auto alerts = TakeAlerts();
    ASSERT_EQ(alerts.size(), 1u) << c.what;
    EXPECT_NE(alerts[0].find(c.alert), std::u16string::npos) << c.what;
    EXPECT_EQ(standin::win::RegistryValue(kSection, "KSPI20208"), c.value) << c.what << ": the value stays";
  }
}

// An older value's counts and sizes are its own: a record that would run past it is not copied, the
// records before it are kept and counted.
TEST_F(KeepsakePrefData, ADamagedOlderValueIsReadNoFurtherThanItReaches) {
  struct Case {
    const char* what;
    Bytes value;
    std::vector<Record> records;
  };
  const Case cases[] = {
      {"a count beyond its records",
       OlderValue(66, 2, 4, 40, {5, 0, 1, 2, 3, 4, 6, 0, 5, 6}),
       {{5, {1, 2, 3, 4}}}},
      {"a data size beyond its bytes",
       OlderValue(60, 3, 0, 0, {2, 0, 3, 0xA, 0xB, 0xC, 6, 0, 200, 0xD}),
       {{2, {0xA, 0xB, 0xC}}}},
      {"a record header cut", OlderValue(66, 3, 0, 9, {2, 0, 1, 0xA, 6}), {{2, {0xA}}}},
  };
  for (const Case& c : cases) {
    Store(4, 0, c.value);
    const Keepsake::PrefDataBlock block = Keepsake::GetPrefItemFromCfg(4, 0, nullptr);
    EXPECT_EQ(RecordsOf(block), c.records) << c.what;
    ASSERT_NE(block.Data(), nullptr) << c.what;
    EXPECT_EQ(block.Data()->recordCount, static_cast<int16_t>(c.records.size())) << c.what;
    const auto alerts = TakeAlerts();
    ASSERT_EQ(alerts.size(), 1u) << c.what;
    EXPECT_NE(alerts[0].find(u"Source overrun while updating Item Header Size."), std::u16string::npos)
        << c.what;
  }
  // A header longer than the value itself.
  Bytes header = OlderValue(50, 0, 0, 0, {});
  header.resize(20);
  PutWord(header, 0, 20);
  Store(4, 0, header);
  EXPECT_EQ(Keepsake::GetPrefItemFromCfg(4, 0, nullptr).Size(), 0u);
  EXPECT_EQ(TakeAlerts().size(), 1u);
  // A wrapper item's records have no size in the table: an old value without one has no records.
  Store(7, 0, OlderValue(56, 0, 0, 0, Sequence(30, 1)));
  EXPECT_TRUE(RecordsOf(Keepsake::GetPrefItemFromCfg(7, 0, nullptr)).empty());
}

TEST_F(KeepsakePrefData, DeletingTakesOneItemOfOneSlot) {
  const Bytes value = CurrentValue({{1, {1}}});
  for (uint16_t slot : {0, 2}) {
    for (int16_t item : {3, 71}) Store(item, slot, value);
  }
  Keepsake::DeletePrefItemFromCfg(3, 2);
  EXPECT_FALSE(standin::win::RegistryValue(kSection, "KSPI20404").has_value());
  for (const char* name : {"KSPI20204", "KSPI20272", "KSPI20472"})
    EXPECT_TRUE(standin::win::RegistryValue(kSection, name).has_value()) << name;
  // A slot whose numbers don't fit the store deletes nothing (its number would name every item).
  Keepsake::DeletePrefItemFromCfg(71, 126);
  Keepsake::DeletePrefItemFromCfg(0, 65535);
  EXPECT_EQ(standin::win::RegistryValueNames(kSection).size(), 3u);
  Keepsake::PrefDataBlock block;
  ASSERT_TRUE(block.SetSize(value.size()));
  std::memcpy(block.Data(), value.data(), value.size());
  EXPECT_EQ(Keepsake::PutPrefItemToCfg(71, block, 126), 0);
  EXPECT_EQ(standin::win::RegistryValueNames(kSection).size(), 3u);
}

}  // namespace
