// Measure durations (the measure's own time signature, a staff's own, composite ones), keys and the display
// text of measure numbers.
#include "standin/host/Measures.h"

#include "standin/host/MusicTags.h"
#include "tests/standin/host/MusicTestSupport.h"

namespace {

using kivtest::kV;
using standin::RecordKey;
namespace tags = standin::tags;

class Measures : public kivtest::MusicTest {};

// A chained array of u16 words, six to a 12-byte record.
void PutChain(standin::Document& doc, uint32_t tag, int16_t id, std::vector<uint16_t> words) {
  words.resize((words.size() + 5) / 6 * 6, 0);
  for (std::size_t r = 0; r < words.size() / 6; ++r) {
    standin::Bytes bytes(12);
    for (int w = 0; w < 6; ++w) {
      bytes[2 * w] = static_cast<uint8_t>(words[r * 6 + w]);
      bytes[2 * w + 1] = static_cast<uint8_t>(words[r * 6 + w] >> 8);
    }
    doc.Records().Put(tag, RecordKey{id, -1, static_cast<int16_t>(r)}, bytes);
  }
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
  record.beats = 7;
  record.beatDuration = 512;
  record.flags12 |= kMeasureCompositeBeats;
  standin::WriteRecord(doc.Records(), tags::kMeasure, RecordKey{4, -1, 0}, record);
  PutChain(doc, tags::kCompositeBeats, 7, {3, 0, 1, 2, 0, 0});
  const struct {
    uint16_t measure, staff;
    int32_t duration;
  } cases[] = {
      {1, 0, 4096}, {1, 1, 4096}, {1, 2, 3072},  // staff 2 has its own 3/4 in measure 1
      {2, 0, 3072}, {2, 2, 3072}, {3, 0, 3072},  // 6/8
      {4, 0, 2560},                              // (3+2)/8
      {5, 0, 0},    {0, 0, 0},                   // no such measure
  };
  for (const auto& c : cases)
    EXPECT_EQ(FX_GetMeasureDuration(c.measure, c.staff, kV), c.duration) << c.measure << "/" << c.staff;
}

TEST_F(Measures, KeysAndMeasureNumbers) {
  standin::Document& doc = standin::Score().Measures(6).Key(2).Key(4, -3).Build(host);
  EXPECT_EQ(FX_GetKeySig(1, 1, 0, 0, kV), 2);
  EXPECT_EQ(FX_GetKeySig(5, 1, 1, 0, kV), 0xFD) << "flats in the signed low byte";
  EDTMeasNumberRegion25_4 region{};
  region.firstMeasure = 3;
  region.endMeasure = 5;
  region.offset = 10;
  region.prefix[0] = u'[';
  region.suffix[0] = u']';
  standin::WriteRecord(doc.Records(), tags::kNumberRegion, RecordKey{1, -1, 0}, region);
  const struct {
    uint16_t measure, length, answer;
    std::u16string text;
  } cases[] = {{2, 24, 1, u"2"}, {3, 24, 1, u"[13]"}, {4, 3, 1, u"[1"}, {5, 24, 1, u"5"}, {7, 24, 0, u""}};
  for (const auto& c : cases) {
    char16_t text[24] = {};
    EXPECT_EQ(FX_GetMeasureNumberString(c.measure, text, c.length, 1, 0, kV), c.answer) << c.measure;
    EXPECT_EQ(std::u16string(text), c.text) << c.measure;
  }
}

}  // namespace
