// Measure durations (the measure's own time signature, a staff's own, composite ones) and keys.
#include "standin/host/Measures.h"

#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/HexText.h"
#include "tests/standin/host/MusicTestSupport.h"
#include "tests/support/StrictHost.h"

namespace measures_test {

using kivtest::kV;
using standin::RecordKey;
namespace tags = standin::tags;

// Builds scores with given time signatures, keys and measure items, then compares what the host's
// calls answer with the records stored. StoredHex spells a record out byte by byte, with the low
// byte of a word first, so 512 reads "00 02". The tests also feed the builders malformed
// signatures, scales and items, which must throw, and check that the bits on a measure agree with
// its items.
class Measures : public kivtest::MusicTest {};

// A missing record gives "", so a comparison with expected bytes fails in a readable way and no
// null pointer is followed.
std::string StoredHex(const standin::Document& doc, uint32_t tag, std::initializer_list<int32_t> key) {
  const standin::Bytes* record = standin::RecordOf(doc, tag, key);
  return record ? standin::HexText(*record) : "";
}

TEST_F(Measures, DurationsFollowTheTimeSignatureInForce) {
  standin::Document& doc = standin::Score()
                               .Staves(2)
                               .Measures(4)
                               .Time(4, 4)
                               .Time(2, 3, 4)
                               .Time(3, 6, 8)
                               .StaffTime(2, 1, 3, 4)
                               .Build(host);
  // Measure 4: a composite numerator 3+2 over eighths (id 7); measure 4 on staff 2 with a composite
  // denominator too: 2 x (3/8 + 1/4) in groups.
  auto record = *standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, RecordKey{4, -1, 0});
  // With the composite flag set below, beats is the number of a list and not a count. List 7 holds
  // 3 and 2, so the measure lasts (3 + 2) x 512 = 2560; seven plain eighths would be 3584.
  record.beats = 7;
  record.beatDuration = 512;
  record.flags12 |= kMeasureCompositeBeats;
  standin::WriteRecord(doc.Records(), tags::kMeasure, RecordKey{4, -1, 0}, record);
  // A term takes three words, and the third is 1 on the term that opens a group: 3 opens one here
  // and 2 continues it.
  standin::PutChain(doc, tags::kCompositeBeats, 7, {3, 0, 1, 2, 0, 0});
  const struct {
    uint16_t measure, staff;
    int32_t duration;
  } cases[] = {
      {1, 0, 4096}, {1, 1, 4096}, {1, 2, 3072},  // staff 2 has its own 3/4 in measure 1
      {2, 0, 3072}, {2, 2, 3072}, {3, 0, 3072},  // 6/8
      {4, 0, 2560},                              // (3+2)/8
      {5, 0, 0},    {0, 0, 0},                   // no such measure
  };
  // Staff 0 asks for the measure's own signature, which is why measure 1 answers 4 x 1024 = 4096
  // there and 3072 on staff 2. In measure 3, 6 x 512 gives the same 3072 as three quarters.
  for (const auto& c : cases)
    EXPECT_EQ(FX_GetMeasureDuration(c.measure, c.staff, kV), c.duration) << c.measure << "/" << c.staff;
}

TEST_F(Measures, Keys) {
  standin::Score().Measures(6).Key(2).Key(4, -3).Build(host);
  EXPECT_EQ(FX_GetKeySig(1, 1, 0, 0, kV), 2);
  // The change at measure 4 still holds in measure 5. Three flats are -3, which is 256 - 3 = 0xFD
  // in one byte, and the high byte stays zero.
  EXPECT_EQ(FX_GetKeySig(5, 1, 1, 0, kV), 0xFD) << "flats in the signed low byte";
}

TEST_F(Measures, CompositeSignaturesFromTheirText) {
  standin::Document& doc = standin::Score()
                               .Staves(1)
                               .Measures(3)
                               .CompositeTime(1, "3+2/8")
                               .CompositeTime(2, "3+2/8+1/4")
                               .CompositeTime(3, "5/8")
                               .Build(host);
  EXPECT_EQ(FX_GetMeasureDuration(1, 0, kV), 2560);
  // The groups add up: (3 + 2) x 512 = 2560 for the eighths and 1024 for the quarter make 3584.
  EXPECT_EQ(FX_GetMeasureDuration(2, 0, kV), 3584);
  EXPECT_EQ(FX_GetMeasureDuration(3, 0, kV), 2560);
  auto second = *standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, RecordKey{2, -1, 0});
  EXPECT_EQ(second.flags12 & (kMeasureCompositeBeats | kMeasureCompositeDuration),
            kMeasureCompositeBeats | kMeasureCompositeDuration);
  EXPECT_EQ(second.beats, 2) << "the second numerator";
  // The first group, 3 and 2, fills this record. The lone 1 over 4 goes on to the next inci, again
  // with 1 in its third word because it opens a group.
  EXPECT_EQ(StoredHex(doc, tags::kCompositeBeats, {2, 0}), "03 00 00 00 01 00 02 00 00 00 00 00");
  EXPECT_EQ(StoredHex(doc, tags::kCompositeBeats, {2, 1}), "01 00 00 00 01 00 00 00 00 00 00 00");
  // The denominators are 512 and 1024, each followed by 1. This is list 1 although it belongs to
  // measure 2, because the single denominator of measure 1 needed no list.
  EXPECT_EQ(StoredHex(doc, tags::kCompositeDurations, {1, 0}), "00 02 01 00 00 04 01 00 00 00 00 00");
  // The whole text must parse: a sign without a number beside it, a missing denominator, one that
  // is no power of two, zero beats and even a trailing space are refused.
  for (const char* text : {"", "3+", "3+2", "3/6", "+3/8", "3++2/8", "0/4", "3/8 "})
    EXPECT_THROW(standin::PutCompositeTime(doc, 1, text), std::invalid_argument) << text;
}

TEST_F(Measures, NonstandardKeysAndTheirFormats) {
  standin::Document& doc =
      standin::Score().Measures(3).KeyValue(2, 0x0300).KeyValue(3, 0x4005).KeyFormat(3, 5, {2, 4}).Build(host);
  EXPECT_EQ(FX_GetKeySig(1, 1, 0, 0, kV), 0);
  EXPECT_EQ(FX_GetKeySig(2, 1, 0, 0, kV), 0x0300);
  // A nonstandard key comes back as the full 16-bit word, so its high byte must survive the call.
  EXPECT_EQ(FX_GetKeySig(3, 1, 1, 0, kV), 0x4005);
  EXPECT_EQ(StoredHex(doc, tags::kKeyFormat, {3, 0}), "00 00 05 00 00 00 00 00 00 00 00 00");
  // The two tonal centers are stored as consecutive words, 2 and 4, and the rest of the record
  // stays zero.
  EXPECT_EQ(StoredHex(doc, tags::kKeyTonalCenters, {3, 0}), "02 00 04 00 00 00 00 00 00 00 00 00");
}

TEST_F(Measures, AWholeNonstandardKey) {
  standin::Document& doc = standin::Score().KeyScale(4, 5, {0, 2, 3}, 1).Build(host);
  EXPECT_EQ(StoredHex(doc, tags::kKeyAttributes, {4, 0}), "00 00 00 00 00 00 00 00 00 00 00 00");
  // The first word is the number of divisions, 5, and the second the number of scale steps, 3,
  // taken from the length of the list {0, 2, 3}.
  EXPECT_EQ(StoredHex(doc, tags::kKeyFormat, {4, 0}), "05 00 03 00 00 00 00 00 00 00 00 00");
  // One entry per division: the scale steps (named by their number) at 0, 2 and 3.
  EXPECT_EQ(StoredHex(doc, tags::kKeyStepMap, {4, 0}), "00 00 FF FF 00 00 00 00 01 00 FF FF");
  EXPECT_EQ(StoredHex(doc, tags::kKeyStepMap, {4, 1}), "02 00 FF FF 00 00 00 00 00 00 00 00");
  EXPECT_EQ(StoredHex(doc, tags::kKeyTonalCenters, {4, 0}), "01 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_THROW(standin::Score().KeyScale(5, 5, {1, 2}).Build(host), std::invalid_argument) << "not from 0";
  // With five divisions the last valid position is 4, so a step at 5 is one too far.
  EXPECT_THROW(standin::Score().KeyScale(5, 5, {0, 5}).Build(host), std::invalid_argument) << "beyond";
}

TEST_F(Measures, ItemsOfAMeasureAndTheBitsThatMarkThem) {
  kivtest::LeavesUnsoundDocuments("a measure's bits shown apart from the items they mark");
  standin::Document& doc = standin::Score()
                               .Staves(2)
                               .Measures(3)
                               .Item(standin::Tag("YDOS"), 2, standin::Filled(44, 1))
                               .Item(standin::Tag("YDOS"), 2, standin::Filled(44, 2))
                               .Item(standin::Tag("tmtd"), 3, standin::Filled(10, 3), 2)
                               .Build(host);
  // Items of one measure take incis in the order they were added, so the second one is at inci 1.
  // An item that belongs to a staff is keyed by staff, then measure, then inci.
  EXPECT_EQ(StoredHex(doc, standin::Tag("YDOS"), {2, 1}), standin::HexText(standin::Filled(44, 2)));
  EXPECT_EQ(StoredHex(doc, standin::Tag("tmtd"), {2, 3, 0}), standin::HexText(standin::Filled(10, 3)));
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
  auto measure = [&](int16_t m) {
    return *standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, RecordKey{m, -1, 0});
  };
  EXPECT_EQ(measure(2).flags14 & 0x4000, 0x4000);
  EXPECT_EQ(measure(3).flags14 & 0x0100, 0x0100);
  EXPECT_THROW(standin::PutMeasureItem(doc, standin::Tag("tmtd"), 1, standin::Filled(10, 1)), std::invalid_argument)
      << "a measure text belongs to a staff";
  EXPECT_THROW(standin::PutMeasureItem(doc, standin::Tag("SMOS"), 1, standin::Filled(30, 1)), std::invalid_argument);

  // A probe without an inci asks for any record of the measure (or of the staff and measure).
  uint8_t key[6] = {2, 0, 0xFF, 0xFF};
  uint32_t size = 44;
  EXPECT_EQ(FX_LoadEData(standin::Tag("YDOS"), key, nullptr, &size, kV), 1);
  key[0] = 1;
  EXPECT_EQ(FX_LoadEData(standin::Tag("YDOS"), key, nullptr, &size, kV), 0);
  // Here the staff comes first, then the measure, and the -1 moves to the third word.
  uint8_t staffKey[6] = {2, 0, 3, 0, 0xFF, 0xFF};
  size = 10;
  EXPECT_EQ(FX_LoadEData(standin::Tag("tmtd"), staffKey, nullptr, &size, kV), 1);
  staffKey[0] = 1;
  EXPECT_EQ(FX_LoadEData(standin::Tag("tmtd"), staffKey, nullptr, &size, kV), 0);

  // The second record moves down to inci 0 after the first removal, so the same key is removed
  // twice. Bit 0x4000 stays on measure 2 and now marks nothing.
  doc.Records().Remove(standin::Tag("YDOS"), RecordKey{2, -1, 0});
  doc.Records().Remove(standin::Tag("YDOS"), RecordKey{2, -1, 0});
  auto first = measure(1);
  // Measure 1 gets the bit for a measure text although it has none, the second kind of
  // disagreement to report.
  first.flags14 |= 0x0100;
  standin::WriteRecord(doc.Records(), tags::kMeasure, RecordKey{1, -1, 0}, first);
  // The report goes by kind of item before measure, so measure 2 comes ahead of measure 1.
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc),
            "measure 2: bit 0x4000 without 'YDOS' items\n"
            "measure 1: bit 0x0100 without 'tmtd' items\n");
}

}  // namespace
