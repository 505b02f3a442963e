// Variable-length records and the arrays and strings that the host keeps as chains of 12-byte records,
// against the stand-in's records (the composite time numerators "UTto" are such chains).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaStringUtf16.h"
#include "library/enigma/KivEnigmaVarArray.h"
#include "library/host/KivTag.h"
#include "tests/library/enigma/RecordTestSupport.h"
#include "tests/support/TestModules.h"
#include "tests/support/StrictHost.h"

namespace kiv_enigma_var_array_test {

using standin::Bytes;
using standin::Filled;
using standin::Tag;

constexpr uint32_t kChain = Tag("UTto");

// The bytes of a UTF-16 text with its terminator.
Bytes Utf16(const std::u16string& text) {
  Bytes bytes;
  for (char16_t unit : text + u'\0') {
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

// The chain records of a cmper1 as stored, joined.
class KivEnigmaVarArrayTest : public kivtest::RecordTest {
 protected:
  std::vector<int16_t> Incis(int16_t cmper1) const {
    std::vector<int16_t> incis;
    for (const standin::RecordKey& key : doc.Records().Keys(kChain))
      if (key.cmper1 == cmper1) incis.push_back(key.inci);
    return incis;
  }
  Bytes Joined(int16_t cmper1) const {
    Bytes joined;
    for (int16_t inci : Incis(cmper1)) {
      const Bytes record = kivtest::Stored(doc, kChain, {cmper1, inci});
      joined.insert(joined.end(), record.begin(), record.end());
    }
    return joined;
  }
  static Bytes Padded(Bytes bytes) {
    bytes.resize((bytes.size() + 11) / 12 * 12, 0);
    return bytes;
  }

  standin::Document& doc = host.NewDocument();
};

TEST_F(KivEnigmaVarArrayTest, AStringGrowsAndShrinksRecordByRecord) {
  struct Step {
    std::u16string text;
    std::vector<int16_t> incis;
  };
  const Step steps[] = {
      {u"eleven char", {0, 1}},                                 // 24 bytes: two records
      {u"five!", {0}},                                          // 12 bytes: the record at inci 1 goes
      {u"a string of thirty characters!", {0, 1, 2, 3, 4, 5}},  // 62 bytes: six records
      {u"x", {0}},                                              // the five records after the first go
      {u"", {}},                                                // an empty string is deleted
  };
  for (const Step& step : steps) {
    KivOtherStringUtf16 string(kChain, 3);
    string.Load();
    string.SetString(step.text.c_str());
    ASSERT_EQ(string.Commit(), 1) << kivtest::Utf8(step.text);
    EXPECT_EQ(Incis(3), step.incis) << kivtest::Utf8(step.text);
    if (step.text.empty()) continue;
    EXPECT_EQ(Joined(3), Padded(Utf16(step.text))) << "whole records, zeros after the text";
    KivOtherStringUtf16 reread(kChain, 3);
    ASSERT_EQ(reread.Load(), 1);
    EXPECT_EQ(reread.String(), step.text);
    EXPECT_EQ(reread.DataSizeRaw(), step.incis.size() * 12);
  }
}

TEST_F(KivEnigmaVarArrayTest, AChainReadOnlyInPartIsNotLoaded) {
  standin::Records(doc).Put(kChain, {4, 0}, Filled(12, 1)).Put(kChain, {4, 1}, Filled(12, 2)).Put(kChain, {4, 2},
                                                                                                   Filled(12, 3));
  KivEnigmaVarArrayTemplate<uint16_t> whole(kChain, 4, -1);
  ASSERT_EQ(whole.Load(), 1);
  EXPECT_EQ(whole.Size(), 36u);
  // The chain is measured (the next record asked three times), then read: the read's first next fails.
  host.ArmFailure("FX_NextEData", 4);
  KivEnigmaVarArrayTemplate<uint16_t> cut(kChain, 4, -1);
  EXPECT_EQ(cut.Load(), 0);
  EXPECT_TRUE(host.Failed());
  host.ArmFailure("FX_NextEData", 0);
  EXPECT_EQ(cut.IsLoaded(), 0);
}

TEST_F(KivEnigmaVarArrayTest, ADamagedChainWithARecordOfNoBytesReadsWithoutHarm) {
  // Found by fuzzing: the host copied out a stored record of no bytes from no memory.
  kivtest::LeavesUnsoundDocuments("a damaged chain the reader must survive");
  doc.Records().Put(kChain, standin::RecordKey{3, -1, 0}, Bytes{});
  doc.Records().Put(kChain, standin::RecordKey{3, -1, 1}, Utf16(u"ab"));
  KivOtherStringUtf16 string(kChain, 3);
  ASSERT_EQ(string.Load(), 1);
  EXPECT_LE(string.String().size(), 2u);
}

TEST_F(KivEnigmaVarArrayTest, AChainAtTheKeyThatStartsAWalkIsReadOnce) {
  // Found by fuzzing: a damaged measure named composite list 0xFFFF (-1). The host's walk from cmper1 -1
  // starts at the tag's first record, the chain's own, so that every next record was that one again: the
  // load read on until it ran out of memory. A next record that is the one before ends the chain.
  doc.Records().Put(kChain, standin::RecordKey{-1, -1, 0}, Filled(12, 7));
  doc.Records().Put(kChain, standin::RecordKey{-1, -1, 1}, Filled(12, 8));
  host.ArmFailure("FX_NextEData", 50);  // stops a walk that goes nowhere, had it not ended
  KivEnigmaVarArrayTemplate<uint16_t> list(kChain, -1, -1);
  ASSERT_EQ(list.Load(), 1);
  EXPECT_EQ(list.Size(), 12u) << "the first record, once";
  EXPECT_FALSE(host.Failed());
  host.ArmFailure("FX_NextEData", 0);
}

TEST_F(KivEnigmaVarArrayTest, AChainEndsWhereTheNextKeyBegins) {
  standin::Records(doc)
      .Put(kChain, {2, 0}, Utf16(u"abcde"))
      .Put(kChain, {2, 1}, Filled(12, 0x41))
      .Put(kChain, {4, 0}, Utf16(u"fghij"));
  KivEnigmaKey key;
  key.SetWord(0, 2);
  Bytes buffer(48, 0xEE);
  EXPECT_EQ(TransferChainedEData(KivChainMode::kLoad, kChain, key, buffer.data(), buffer.size(), 12), 24u);
  Bytes expected = Utf16(u"abcde");
  const Bytes second = Filled(12, 0x41);
  expected.insert(expected.end(), second.begin(), second.end());
  expected.resize(48, 0);
  EXPECT_EQ(buffer, expected) << "the rest of the buffer is zeroed";
  EXPECT_EQ(key.Word(0), 2) << "the key stays on the chain's last record";
  EXPECT_EQ(key.Word(1), 1);

  KivOtherStringUtf16 walk(kChain, 2);
  ASSERT_EQ(walk.Load(), 1);
  ASSERT_EQ(walk.LoadNext(), 1)
      << "from a loaded chain to the next key's chain, not into its own second record";
  EXPECT_EQ(walk.Cmper1(), 4);
  EXPECT_EQ(walk.String(), u"fghij");
  EXPECT_EQ(walk.LoadNext(), 0);
}

TEST_F(KivEnigmaVarArrayTest, DeleteTellsWhenARecordCouldNotBeDeleted) {
  standin::Records(doc).Put(kChain, {5, 0}, Filled(12, 1)).Put(kChain, {5, 1}, Filled(12, 2));
  KivOtherStringUtf16 string(kChain, 5);
  ASSERT_EQ(string.Load(), 1);
  host.RefuseNext("FX_DeleteEData", 1);
  EXPECT_EQ(string.Delete(), 0) << "the first record is still there";
  EXPECT_EQ(string.IsLoaded(), 1) << "the wrapper is left as it was";
  EXPECT_EQ(Incis(5), (std::vector<int16_t>{0}));
  EXPECT_EQ(string.Delete(), 1);
  EXPECT_TRUE(Incis(5).empty());
  EXPECT_EQ(string.Cmper1(), 0xFFFF);
  KivOtherStringUtf16 missing(kChain, 6);
  EXPECT_EQ(missing.Delete(), 1) << "nothing to delete is no failure";
}

// A composite numerator: elements of three words, valid while the first is not 0.
struct Beats {
  uint16_t count;
  uint16_t carried;
  uint16_t groupStart;
};

class Numerator : public KivEnigmaVarArrayTemplate<Beats> {
 public:
  explicit Numerator(int16_t id) : KivEnigmaVarArrayTemplate<Beats>(kChain, id, -1) {
    SetTrim(1);
    Reset(0);
  }
  uint16_t IsElementValid(uint64_t index) const override {
    return index < ElementCount() && Elements()[index].count != 0;
  }
};

TEST_F(KivEnigmaVarArrayTest, TrimmingKeepsWholeElements) {
  const Bytes three = {3, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0};
  const Bytes one = {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};  // elements 3 and 4: 2 beats, then none
  standin::Records(doc).Put(kChain, {7, 0}, three).Put(kChain, {7, 1}, one);
  Numerator numerator(7);
  ASSERT_EQ(numerator.Load(), 1);
  EXPECT_EQ(numerator.CountedElements(), 3u);
  ASSERT_GE(numerator.ElementCount(), 3u) << "the third element is kept whole";
  EXPECT_EQ(numerator.Elements()[2].count, 2);
  EXPECT_EQ(numerator.DataSizeRaw(), 24u) << "cut to whole records";
}

TEST_F(KivEnigmaVarArrayTest, ANewChainIsCreatedWhereTheHostNumbersIt) {
  standin::Records(doc).Put(kChain, {8, 0}, Filled(12, 1));
  KivOtherStringUtf16 string(kChain, 0xFFFF);
  string.SetString(u"thirteen unit");
  ASSERT_EQ(string.Commit(), 1);
  EXPECT_EQ(string.Cmper1(), 9) << "the next number";
  EXPECT_EQ(string.Inci(), 0) << "the wrapper is on the chain's first record";
  EXPECT_EQ(string.Created(), 1);
  EXPECT_EQ(Joined(9), Padded(Utf16(u"thirteen unit")));
}

TEST_F(KivEnigmaVarArrayTest, AChainWrittenOnlyInPartIsAFailedSaveThatDeletesNothing) {
  standin::Records(doc)
      .Put(kChain, {3, 0}, Filled(12, 1))
      .Put(kChain, {3, 1}, Filled(12, 2))
      .Put(kChain, {3, 2}, Filled(12, 3));
  KivOtherStringUtf16 string(kChain, 3);
  ASSERT_EQ(string.Load(), 1);
  string.SetString(u"a string of 13");  // two records
  host.ArmFailure("FX_SaveEData", 2);
  EXPECT_EQ(string.Save(), 0) << "the host took the first record only";
  EXPECT_TRUE(host.Failed());
  EXPECT_TRUE(host.CallsOf("FX_DeleteEData").empty()) << "the old records after it stay";
  EXPECT_EQ(Incis(3), (std::vector<int16_t>{0, 1, 2}));
}

// A record of variable length: the host is asked for its size first.
TEST_F(KivEnigmaVarArrayTest, AVariableLengthRecordIsSizedByTheHost) {
  kivtest::LeavesUnsoundDocuments("measure records of filler bytes, written alone as a variable-length kind");
  standin::Records(doc).Put(Tag("SMOS"), {2, 0}, Filled(30, 2)).Put(Tag("SMOS"), {5, 0}, Filled(30, 5));
  KivEnigmaVarLenTemplate<uint8_t, 4> record(Tag("SMOS"), 2, -1);
  EXPECT_EQ(record.DataSizeRaw(), 0u) << "not reset yet";
  record.Reset(0);
  EXPECT_EQ(record.DataSizeRaw(), 4u) << "never below the minimum";
  ASSERT_EQ(record.Load(), 1);
  EXPECT_EQ(kivtest::BytesOf(record), Filled(30, 2));
  ASSERT_EQ(record.LoadNext(), 1);
  EXPECT_EQ(record.Cmper1(), 5);
  EXPECT_EQ(kivtest::BytesOf(record), Filled(30, 5));
  EXPECT_EQ(record.LoadNext(), 0);
  EXPECT_EQ(record.Cmper1(), 0xFFFF) << "cleared";
  ASSERT_EQ(record.LoadLast(), 1);
  EXPECT_EQ(record.Cmper1(), 5);
  KivEnigmaVarLenTemplate<uint8_t, 4> missing(Tag("SMOS"), 3, -1);
  EXPECT_EQ(missing.Load(), 0);
}

// Detail chains of 12-byte records carry the key's cmper2 in their sixth word.
TEST_F(KivEnigmaVarArrayTest, DetailChainsCarryTheirSecondKeyInTheSixthWord) {
  using Key = std::tuple<uint16_t, uint16_t, uint16_t>;
  std::vector<std::pair<Key, Bytes>> saved;
  host.Intercept<FX_SaveEData_t>("FX_SaveEData",
                                 [&](uint32_t, void* key, void* data, uint32_t size, uint32_t) -> uint16_t {
                                   const auto* k = static_cast<const uint16_t*>(key);
                                   const auto* d = static_cast<const uint8_t*>(data);
                                   saved.emplace_back(Key{k[0], k[1], k[2]}, Bytes(d, d + size));
                                   return 1;
                                 });
  KivHostBinding::Forget();
  constexpr uint32_t kDetailChain = KivTag("yxtd");
  KivEnigmaKey key;
  key.SetWord(0, 4);
  key.SetWord(1, 5);
  Bytes value = Filled(30, 0x11);
  value = standin::WithWord(value, 10, 5);  // stays under cmper2 5
  value = standin::WithWord(value, 22, 6);  // moves on to cmper2 6, from inci 0
  EXPECT_EQ(TransferChainedEData(KivChainMode::kSave, kDetailChain, key, value.data(), value.size(), 12),
            30u);
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0].first, (Key{4, 5, 0}));
  EXPECT_EQ(saved[1].first, (Key{4, 6, 0}));
  EXPECT_EQ(saved[2].first, (Key{4, 6, 1})) << "the last, partial record carries nothing";
  EXPECT_EQ(saved[0].second, standin::WithWord(Filled(12, 0x11), 10, 0)) << "the carried word is taken out";
  Bytes last = Filled(6, 0x11);
  last.resize(12, 0);
  EXPECT_EQ(saved[2].second, last) << "a whole record, zeros after the value";
}

}  // namespace
