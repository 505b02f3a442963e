// The document options stored and pasted as whole host records: one page format of the two at a time, the
// lyric preferences of variable length, and the options that carry the records they name (the smart-shape
// preferences' custom lines, the multimeasure-rest preferences' shape).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "library/enigma/KivOptionPrefs.h"
#include "library/enigma/KivSerializableObject.h"
#include "library/measures/KivMultiMeasRestPrefs.h"
#include "library/shapes/KivSmartShapePrefs.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Shapes.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_option_prefs_test {

using standin::Bytes;
using standin::Tag;

constexpr uint32_t kPageFormat = Tag("aOfp");
constexpr uint32_t kSmartShapePrefs = Tag("hOfp");
constexpr uint32_t kRestPrefs = Tag("eOfp");
constexpr uint32_t kLine = Tag("slOS");

// A record's bytes, each the low byte of its offset plus a seed.
Bytes Patterned(std::size_t size, uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i + seed);
  return bytes;
}

class KivOptionPrefsTest : public kivtest::RecordTest {
 protected:
  // The record's serialized image, taken in the source document.
  template <typename Record>
  Bytes ImageOf(Record& record) {
    host.SetCurrentDocument(source.Id());
    record.Reset(0);
    EXPECT_EQ(record.Load(), 1);
    Bytes image(SerializedSize(record));
    EXPECT_EQ(GetSerialized(record, image.data(), static_cast<uint32_t>(image.size()), 0), 1);
    return image;
  }
  // Puts an image into the target's record and commits it, as a paste does.
  template <typename Record>
  uint16_t Paste(Record& record, const Bytes& image) {
    host.SetCurrentDocument(target.Id());
    record.Reset(0);
    return record.PutAndCommitSerialized(image.data(), static_cast<uint32_t>(image.size()), 0, 1, 0, nullptr,
                                         0, 0xFFFF, 0);
  }

  standin::Document& source = host.NewDocument();
  standin::Document& target = host.NewDocument();
};

TEST_F(KivOptionPrefsTest, APageFormatIsPastedAloneAndTheOtherStays) {
  standin::Records(source).Put(kPageFormat, {0}, Patterned(112, 1));
  standin::Records(target).Put(kPageFormat, {0}, Patterned(112, 100));
  for (uint32_t block : {KivPageFormatPrefs::kParts, KivPageFormatPrefs::kScore}) {
    KivPageFormatPrefs from(block);
    const Bytes image = ImageOf(from);
    EXPECT_EQ(image.size(), 12u + 6u + 54u) << "one field of 54 bytes, no version field";
    const int32_t chosen =
        block == KivPageFormatPrefs::kParts ? from.Record().parts.height : from.Record().score.height;
    EXPECT_EQ(int32_t{from.Format().height}, chosen);
    KivPageFormatPrefs into(block);
    ASSERT_EQ(Paste(into, image), 1);
  }
  // Both formats pasted one after the other: the target holds the source's two formats and its own tail.
  Bytes expected = Patterned(112, 1);
  const Bytes before = Patterned(112, 100);
  std::copy(before.begin() + 108, before.end(), expected.begin() + 108);
  EXPECT_EQ(kivtest::Stored(target, kPageFormat, {0}), expected);

  // The parts' format alone leaves the score's.
  standin::Records(target).Put(kPageFormat, {0}, before);
  KivPageFormatPrefs parts(KivPageFormatPrefs::kParts);
  const Bytes image = ImageOf(parts);
  KivPageFormatPrefs into(KivPageFormatPrefs::kParts);
  ASSERT_EQ(Paste(into, image), 1);
  const Bytes stored = kivtest::Stored(target, kPageFormat, {0});
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 54), Bytes(before.begin(), before.begin() + 54));
  EXPECT_EQ(Bytes(stored.begin() + 54, stored.begin() + 108), Bytes(image.begin() + 18, image.end()));

  // When the document's record can't be read, the other format isn't known: nothing is written (it was
  // written as zeros).
  host.ArmFailure("FX_LoadEData", 1);
  KivPageFormatPrefs unread(KivPageFormatPrefs::kParts);
  EXPECT_EQ(Paste(unread, image), 0);
  host.ArmFailure("FX_LoadEData", 0);
  EXPECT_EQ(kivtest::Stored(target, kPageFormat, {0}), stored);
  EXPECT_NE(PendingText().find("PutSerialized failed."), std::string::npos) << PendingText();
  KivException::DiscardPending();
}

TEST_F(KivOptionPrefsTest, LyricPreferencesAreOfVariableLengthAndAlwaysThere) {
  host.SetCurrentDocument(target.Id());
  standin::Records(target).Put(Tag("LOfp"), {0}, Patterned(96, 3));
  KivLyricPrefs prefs;
  ASSERT_EQ(prefs.Load(), 1);
  EXPECT_EQ(kivtest::BytesOf(prefs), Patterned(96, 3));
  static_cast<uint8_t*>(prefs.Data())[95] = 0xEE;
  ASSERT_EQ(prefs.Commit(), 1);
  EXPECT_EQ(kivtest::Stored(target, Tag("LOfp"), {0})[95], 0xEE);

  KivLyricPrefs cleared;
  EXPECT_EQ(cleared.Size(), 80u) << "never below 80 bytes";
  EXPECT_EQ(cleared.Delete(), 0);
  EXPECT_NE(PendingText().find("KivEnigmaVarLenPrefTemplate<struct EDTLyricPrefs26_2,76,1885753164"),
            std::string::npos);
  EXPECT_NE(PendingText().find("An Enigma Pref cannot be deleted."), std::string::npos);
  KivException::DiscardPending();
  EXPECT_EQ(cleared.Create(), 0);
  EXPECT_NE(PendingText().find("An Enigma Pref cannot be created."), std::string::npos);
  EXPECT_EQ(kivtest::Stored(target, Tag("LOfp"), {0}).size(), 96u);
}

TEST_F(KivOptionPrefsTest, SmartShapePreferencesBringTheirLinesOrFindEqualOnes) {
  auto line = [](uint16_t style) {
    EDTCustomLineDefinition2012 definition{};
    definition.lineStyle = 0;
    definition.style2[0] = static_cast<uint8_t>(style);
    return standin::ToBytes(definition);
  };
  Bytes prefs = Patterned(458, 7);
  for (int i = 0; i < 4; ++i) prefs = standin::WithWord(prefs, 72 + 2 * i, 0);
  prefs = standin::WithWord(prefs, 72, 5);  // the first line: 5; the third: 6
  prefs = standin::WithWord(prefs, 76, 6);
  standin::Records(source).Put(kSmartShapePrefs, {0}, prefs);
  standin::Records(source).Put(kLine, {5, 0}, line(1)).Put(kLine, {6, 0}, line(2));
  standin::Records(target).Put(kLine, {3, 0}, line(1));  // equal to the source's line 5

  KivSmartShapePrefs from;
  const Bytes image = ImageOf(from);
  KivSmartShapePrefs into;
  ASSERT_EQ(Paste(into, image), 1);
  const Bytes stored = kivtest::Stored(target, kSmartShapePrefs, {0});
  const uint16_t first = static_cast<uint16_t>(stored[72] | stored[73] << 8);
  const uint16_t third = static_cast<uint16_t>(stored[76] | stored[77] << 8);
  EXPECT_EQ(first, 3) << "the target's equal line";
  EXPECT_EQ(kivtest::Stored(target, kLine, {third, 0}), line(2)) << "a new line for the other";
  EXPECT_NE(third, 3);
  EXPECT_EQ(stored[74] | stored[75] << 8, 0);
  EXPECT_EQ(stored[78] | stored[79] << 8, 0);
  EXPECT_EQ(target.Records().Keys(kLine).size(), 2u);
  Bytes rest(stored);
  for (std::size_t at = 72; at < 80; ++at) rest[at] = prefs[at];
  EXPECT_EQ(rest, prefs) << "the other bytes as the source has them";
}

TEST_F(KivOptionPrefsTest, RestPreferencesBringTheirShape) {
  const Bytes shape = standin::ShapeData({{3, 0, 1, 2}}, {{4.0, 1, 1}}, 0x21);
  standin::PutShape(source, 4, shape);
  standin::Records(source).Put(kRestPrefs, {0}, standin::WithWord(Patterned(22, 9), 4, 4));
  KivMultiMeasRestPrefs from;
  const Bytes image = ImageOf(from);
  KivMultiMeasRestPrefs into;
  ASSERT_EQ(Paste(into, image), 1);
  EXPECT_EQ(uint16_t{into.Record().shape}, 1);
  const Bytes stored = kivtest::Stored(target, kRestPrefs, {0});
  EXPECT_EQ(stored, standin::WithWord(Patterned(22, 9), 4, 1));
  // Putting the record's bytes alone keeps the shape it names.
  into.PutDataBlock(Patterned(22, 0).data(), 22);
  EXPECT_EQ(uint16_t{into.Record().shape}, 1);
}

}  // namespace
