// The preference wrappers against the stand-in's records: the general preferences' switches, the part
// options, and the pseudo-preferences' word maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/enigma/KivGeneralPrefs.h"
#include "library/enigma/KivMiscDocPrefs.h"
#include "library/enigma/KivPseudoPrefs.h"
#include "library/framework/KivDocumentStamp.h"
#include "library/framework/KivFx.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace {

using standin::Bytes;
using standin::Filled;
using standin::Tag;
using standin::WithWord;

constexpr uint32_t kGeneralPrefs = Tag("pgfp");

class KivPrefsTest : public kivtest::RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    host.Intercept<FX_UpdateLayout_t>("FX_UpdateLayout", [this](uint16_t argument, uint32_t zero, uint32_t) {
      layoutUpdates.push_back(argument);
      EXPECT_EQ(zero, 0u);
    });
  }

  // A record whose every word tells its offset: 0x100 + offset.
  static Bytes Numbered(std::size_t size) {
    Bytes bytes(size, 0);
    for (std::size_t offset = 0; offset + 1 < size; offset += 2)
      bytes = WithWord(bytes, offset, 0x100 + offset);
    return bytes;
  }
  static uint16_t Word(const Bytes& bytes, std::size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
  }

  // A pseudo-preference class over one host record: which host word each library word stands for (-1:
  // none). Load takes the mapped words and leaves the others; Commit writes the mapped words only.
  template <typename Prefs>
  void CheckWordMap(uint32_t tag, std::size_t size, const std::vector<int>& map) {
    const std::string name = standin::TagText(tag);
    standin::Records(doc).Put(tag, {0}, Numbered(size));
    Prefs prefs;
    for (auto& word : prefs.Fields().words) word = 0xEEEE;
    ASSERT_EQ(prefs.Load(), 1) << name;
    for (std::size_t i = 0; i < map.size(); ++i)
      EXPECT_EQ(prefs.Fields().words[i], map[i] < 0 ? 0xEEEE : 0x100 + map[i]) << name << " word " << i;

    Bytes expected = Numbered(size);
    for (std::size_t i = 0; i < map.size(); ++i) {
      prefs.Fields().words[i] = static_cast<uint16_t>(0xA000 + i);
      if (map[i] >= 0) expected = WithWord(expected, map[i], static_cast<uint16_t>(0xA000 + i));
    }
    ASSERT_EQ(prefs.Commit(), 1) << name;
    EXPECT_EQ(kivtest::Stored(doc, tag, {0}), expected) << name;
  }

  standin::Document& doc = host.NewDocument();
  std::vector<uint16_t> layoutUpdates;
};

TEST_F(KivPrefsTest, AutoUpdateLayoutIsSwitchedOnlyWhenItChanges) {
  struct Case {
    const char* what;
    uint16_t stored;
    int16_t state;
    uint16_t answer;
    uint16_t storedAfter;
    std::size_t saves;
    std::vector<uint16_t> updates;
  };
  const Case cases[] = {
      {"a query", 1, -1, 1, 1, 0, {}},
      {"on when on", 1, 1, 1, 1, 0, {}},
      {"off when on: the host updates the layout once", 1, 0, 1, 0, 1, {1}},
      {"on when off", 0, 1, 0, 1, 1, {}},
      {"any nonzero state is on", 0, 7, 0, 1, 1, {}},
  };
  for (const Case& c : cases) {
    standin::Records(doc).Put(kGeneralPrefs, {0}, WithWord(Filled(76, 0), 54, c.stored));
    host.ClearCalls();
    layoutUpdates.clear();
    KivGeneralPrefs prefs;
    EXPECT_EQ(prefs.SetAutoUpdateLayout(c.state), c.answer) << c.what;
    EXPECT_EQ(Word(kivtest::Stored(doc, kGeneralPrefs, {0}), 54), c.storedAfter) << c.what;
    EXPECT_EQ(CallCount("FX_SaveEData"), c.saves) << c.what;
    EXPECT_EQ(layoutUpdates, c.updates) << c.what;
  }
}

TEST_F(KivPrefsTest, WithoutGeneralPreferencesTheSwitchAndTheStampAreZero) {
  doc.Records().Remove(kGeneralPrefs, standin::KeyOf(kGeneralPrefs, {0}));
  KivGeneralPrefs prefs;
  EXPECT_EQ(prefs.SetAutoUpdateLayout(0), 0);
  EXPECT_EQ(GeneralPrefsDocumentStamp(), 0);
  EXPECT_TRUE(layoutUpdates.empty());
  standin::Records(doc).Put(kGeneralPrefs, {0}, WithWord(Filled(76, 0), 30, 4321));
  EXPECT_EQ(GeneralPrefsDocumentStamp(), 4321);
}

TEST_F(KivPrefsTest, PartOptionsThatCannotBeLoadedReadAsZeros) {
  KivPartPrefs missing;
  EXPECT_EQ(missing.Load(), 1);
  EXPECT_EQ(missing.IsLoaded(), 0);
  EXPECT_EQ(kivtest::BytesOf(missing), Filled(12, 0));
  standin::Records(doc).Put(Tag("GPfp"), {-2, 0}, WithWord(Filled(12, 0), 6, 3));
  KivPartPrefs stored;
  EXPECT_EQ(stored.Load(), 1);
  EXPECT_EQ(stored.Record().specialPartExtractionList, 3);
}

TEST_F(KivPrefsTest, PseudoPreferencesTakeAndWriteTheirMappedWords) {
  CheckWordMap<KivDotPrefs>(Tag("DOfp"), 10, {6, 2, 8, 0, 4});
  CheckWordMap<KivBeamPrefs>(Tag("bOfp"), 16, {4, 6, 12, -1, 0, 8, 10, 2});
  CheckWordMap<KivClefPrefs>(Tag("ZOfp"), 18, {4, 6, 8, 10, 0, 2, 16, 12, 14});
  CheckWordMap<KivStemsPrefs>(Tag("sOfp"), 1810, {12, -1, 2, 4, 0, 6, 10, 8, 16});
}

TEST_F(KivPrefsTest, APseudoPreferenceWithoutItsRecordLoadsAndCommitsNothing) {
  doc.Records().Remove(Tag("bOfp"), standin::KeyOf(Tag("bOfp"), {0}));
  KivBeamPrefs prefs;
  prefs.Fields().words[0] = 5;
  EXPECT_EQ(prefs.Load(), 0);
  EXPECT_EQ(prefs.Fields().words[0], 5) << "nothing changes";
  EXPECT_EQ(prefs.Commit(), 0);
  EXPECT_EQ(standin::RecordOf(doc, Tag("bOfp"), {0}), nullptr);
}

}  // namespace
