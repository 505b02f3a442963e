// The emulated preference records, over the small source records of a document of the host.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>

#include "library/base/KivFx.h"
#include "library/base/KivHostBinding.h"
#include "library/host/KivTag.h"
#include "standin/host/Host.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/RecordBuilder.h"

namespace emulated_prefs_test {

constexpr uint32_t k50fp = KivTag("50fp"), kPDfp = KivTag("PDfp"), kSMfp = KivTag("SMfp"),
                   kISfp = KivTag("ISfp");

// KivTag takes the two letters swapped, so "OB" becomes the tag 'B', 'O', 't', 'o'. The tests can
// then spell records in the same order as their field comments do.
uint32_t Source(const char* c1c2) {
  return KivTag(c1c2[1], c1c2[0], 't', 'o');
}

// Works on the four emulated tags through FX_LoadEData and FX_SaveEData, and judges them from
// beneath: by the source records left in the document and by how many loads and saves reached the
// host.
class EmulatedPrefs : public testing::Test {
 protected:
  using Words = std::array<uint16_t, 6>;

  void SetUp() override {
    KivHostBinding::Forget();
    host.ClearCalls();
  }

  // Every source record that a table names, with words that tell record and word apart.
  void FillAllSources() {
    const char* tags[] = {"OR", "OK", "OZ", "OU", "OA", "Ot", "OQ", "ON", "OB", "Ob", "OD",
                          "OG", "Os", "Ou", "Ol", "Oq", "OT", "Or", "OM", "OY", "PG"};
    // A word is the tag's second letter in the high byte, then cmper2 times 8, then the word's
    // index: OB(2)[3] is 0x4200 + 0x10 + 3 = 0x4213. The largest low byte is 16 * 8 + 5 = 133, so
    // it never runs into the letter. No word is zero, which the logical-not fields rely on. OG and
    // PG share a letter and so hold equal words.
    for (const char* tag : tags)
      for (uint16_t cmper2 : {0, 1, 2, 3, 4, 15, 16}) {
        // The PG records are kept under cmper1 -2, which is 65534 when read as unsigned.
        const int16_t cmper1 = tag[0] == 'P' ? -2 : 0;
        Words words;
        for (int w = 0; w < 6; ++w) words[w] = uint16_t((uint8_t(tag[1]) << 8) | (cmper2 << 3) | w);
        SetSource(tag, cmper1, cmper2, words);
      }
    host.ClearCalls();
  }
  void SetSource(const char* tag, int16_t cmper1, uint16_t cmper2, const Words& words) {
    standin::Records(doc).Put(Source(tag), {cmper1, cmper2}, standin::ToBytes(words));
  }
  // A source record's words as the document keeps them; none when it has no such record.
  std::optional<Words> Stored(const char* tag, int16_t cmper1, uint16_t cmper2) const {
    const standin::Bytes* bytes = standin::RecordOf(doc, Source(tag), {cmper1, cmper2});
    if (!bytes) return std::nullopt;
    return standin::FromBytes<Words>(*bytes);
  }
  std::size_t Loads() const { return host.CallsOf("FX_LoadEData").size(); }
  std::size_t Saves() const { return host.CallsOf("FX_SaveEData").size(); }

  // Leaves in `reported` the size the call gave back, which can be more than the capacity: 24 for
  // a 20-byte buffer of 50fp.
  uint16_t Load(uint32_t tag, uint8_t* data, uint32_t capacity) {
    uint8_t key[2] = {};
    uint32_t size = capacity;
    uint16_t answer = FX_LoadEData(tag, key, data, &size, 0x1B400000);
    reported = size;
    return answer;
  }

  // Must stay declared before doc, whose initializer calls it.
  standin::Host host;
  standin::Document& doc = host.NewDocument();
  uint32_t reported = 0;
};

// A null data pointer asks for the size alone, so no source record may be loaded for it.
TEST_F(EmulatedPrefs, SizeQueryReportsTheSumOfTheRowsAndReadsNothing) {
  const struct { uint32_t tag, size; } cases[] = {{k50fp, 24}, {kPDfp, 72}, {kSMfp, 108}, {kISfp, 54}};
  for (const auto& c : cases) {
    uint8_t key[2] = {};
    uint32_t size = 0;
    EXPECT_EQ(FX_LoadEData(c.tag, key, nullptr, &size, 0x1B400000), 1);
    EXPECT_EQ(size, c.size);
  }
  EXPECT_EQ(Loads(), 0u);
}

TEST_F(EmulatedPrefs, LoadReadsEachSourceRecordOnceAndFillsTheFields) {
  FillAllSources();
  // 106 bytes hold all the fields, though the size query gives 108: the last one starts at byte
  // 104.
  uint8_t smfp[106];
  std::memset(smfp, 0xEE, sizeof smfp);
  ASSERT_EQ(Load(kSMfp, smfp, sizeof smfp), 1);
  EXPECT_EQ(Loads(), 23u) << "one load per source record";
  auto u16 = [&](int offset) { return uint16_t(smfp[offset] | (smfp[offset + 1] << 8)); };
  EXPECT_EQ(u16(0), uint16_t(('B' << 8) | (1 << 3) | 0));    // OB(1)[0]
  EXPECT_EQ(u16(12), 0) << "logical not of a nonzero word";  // OB(0)[3] not
  EXPECT_EQ(u16(72), uint16_t(('M' << 8) | 0));              // low half of OM(0) words 0, 1
  // The 4-byte OM field at 72 also covers bytes 74 and 75. Its high half would leave 0x4D01 there;
  // the PG word 0x4703 has to be the one that stays.
  EXPECT_EQ(u16(74), uint16_t(('G' << 8) | 3)) << "PG(65534, 0)[3] wins the overlap";
  EXPECT_EQ(u16(104), uint16_t(('u' << 8) | (1 << 3) | 5));  // the last field
  uint8_t pdfp[72];
  Load(kPDfp, pdfp, sizeof pdfp);
  uint32_t u32;
  // Copied out because offset 18 is no multiple of 4. The words 0x4212 and 0x4213 give 0x42134212.
  std::memcpy(&u32, pdfp + 18, 4);  // OB(2)[2] u32, word 2 low and word 3 high
  EXPECT_EQ(u32, (uint32_t(('B' << 8) | (2 << 3) | 3) << 16) | uint32_t(('B' << 8) | (2 << 3) | 2));
}

// The logical-not fields make this delicate: OB(0)[3] holds 0x4203 and loads as 0, and saving that
// 0 must leave 0x4203 alone instead of storing a plain 1. The save count also catches a rewrite
// with equal bytes, which the snapshots can't show.
TEST_F(EmulatedPrefs, ALoadedStructureSavedAgainWritesNothing) {
  FillAllSources();
  for (uint32_t tag : {k50fp, kPDfp, kSMfp, kISfp}) {
    uint8_t data[108] = {};
    Load(tag, data, sizeof data);
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    uint8_t key[2] = {};
    EXPECT_EQ(FX_SaveEData(tag, key, data, reported < 106 ? reported : 106, 0x1B400000), 1);
    EXPECT_EQ(Saves(), 0u) << std::hex << tag;
    EXPECT_TRUE(doc.TakeSnapshot().records == before.records);
  }
}

TEST_F(EmulatedPrefs, SaveWritesOnlyTheRecordsThatChange) {
  FillAllSources();
  Words ob = *Stored("OB", 0, 0);
  ob[3] = 0;  // loads as 1
  SetSource("OB", 0, 0, ob);
  host.ClearCalls();
  uint8_t data[106];
  Load(kSMfp, data, sizeof data);
  ASSERT_EQ(data[12], 1);
  data[12] = 0, data[13] = 0;        // OB(0)[3], stored as its logical not
  data[74] = 0x34, data[75] = 0x12;  // PG(65534, 0)[3]
  const std::optional<Words> omBefore = Stored("OM", 0, 0);
  uint8_t key[2] = {};
  ASSERT_EQ(FX_SaveEData(kSMfp, key, data, sizeof data, 0x1B400000), 1);
  // One save for OB(0) and one for PG, though bytes 74 and 75 also lie within the OM field.
  EXPECT_EQ(Saves(), 2u);
  EXPECT_EQ((*Stored("OB", 0, 0))[3], 1);
  EXPECT_EQ((*Stored("PG", -2, 0))[3], 0x1234);
  EXPECT_EQ(Stored("OM", 0, 0), omBefore) << "the overlapping bytes belong to the PG record only";
}

TEST_F(EmulatedPrefs, MissingSourceRecordsReadAsZeroAndAreNotWritten) {
  FillAllSources();
  doc.Records().Drop(Source("OA"), standin::KeyOf(Source("OA"), {0, 0}));
  uint8_t data[72];
  std::memset(data, 0xEE, sizeof data);
  Load(kPDfp, data, sizeof data);
  EXPECT_EQ(data[0], 0);  // OA(0)[0]: nothing from an earlier record
  EXPECT_EQ(data[6], 0);
  // Changes a field whose source record is gone. The save has to answer 0 and must not create the
  // record.
  data[0] = 9;
  uint8_t key[2] = {};
  EXPECT_EQ(FX_SaveEData(kPDfp, key, data, sizeof data, 0x1B400000), 0) << "the change could not be saved";
  EXPECT_FALSE(Stored("OA", 0, 0).has_value());
}

TEST_F(EmulatedPrefs, BuffersAreRespected) {
  FillAllSources();
  uint8_t small[20];
  EXPECT_EQ(Load(k50fp, small, sizeof small), 1) << "fields past the buffer are left out";
  EXPECT_EQ(reported, 24u);
  uint8_t key[2] = {};
  // Zeros differ from the filled sources, so a save that went ahead would have records to write.
  // At 70 of 72 bytes it must refuse before the first of them.
  uint8_t data[72] = {};
  EXPECT_EQ(FX_SaveEData(kPDfp, key, data, 70, 0x1B400000), 0) << "too short for its fields";
  EXPECT_EQ(Saves(), 0u);
}

}  // namespace
