// Repeats: which targets are measures, and a walk that moves targets without touching the records' keys or
// any other byte.
#include "library/measures/KivRepeats.h"

#include <string>
#include <vector>

#include "standin/host/MeasureItems.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_repeats_test {

using standin::Filled;
using standin::Tag;
using standin::WithWord;

class KivRepeatsTest : public kivtest::RecordTest {};

TEST_F(KivRepeatsTest, WhichTargetsAreMeasures) {
  standin::Score().Measures(4).Build(host);
  // Backward repeats and endings: bits 4-6 of their kind byte must be 1, whatever the other bits hold.
  for (uint8_t kind : {0x00, 0x10, 0x1F, 0x90, 0x20, 0x30, 0x70, 0x0F}) {
    const bool measure = (kind & 0x70) == 0x10;
    KivBackwardRepeat backward;
    backward.Record().targetKind = kind;
    EXPECT_EQ(backward.HasMeasureTarget(), measure) << int{kind};
    EXPECT_EQ(backward.TargetIsNotMeasure(), !measure) << int{kind};
    KivEndingRepeat ending;
    ending.Record().targetKind = kind;
    EXPECT_EQ(ending.IsMeasureTarget(), measure) << int{kind};
  }
  // Text repeats: bit 7 of their flag word says that the target is not a measure.
  for (uint16_t flags : {0x0000, 0x0080, 0xFF7F, 0x0180}) {
    KivTextRepeat text;
    text.Record().flags = flags;
    EXPECT_EQ(text.HasMeasureTarget(), 1);
    EXPECT_EQ(text.IsMeasureTarget(), (flags & 0x80) == 0) << flags;
  }
  KivBackwardRepeat fresh;
  EXPECT_EQ(fresh.Cmper1(), 0);
  EXPECT_EQ(fresh.Inci(), -1);
  EXPECT_EQ(fresh.IsLoaded(), 0);
}

TEST_F(KivRepeatsTest, TargetsMoveAndKeysStay) {
  standin::Document& doc = standin::Score().Measures(9).Build(host);
  const uint32_t tag = Tag("UROS");
  // Text repeats of measures 2 (two) and 6, jumping to 5, 1 and 8; the one to 8 jumps to no measure.
  standin::PutMeasureItem(doc, tag, 2, WithWord(WithWord(Filled(14, 0x11), 4, 5), 10, 0));
  standin::PutMeasureItem(doc, tag, 2, WithWord(WithWord(Filled(14, 0x22), 4, 1), 10, 0));
  standin::PutMeasureItem(doc, tag, 6, WithWord(WithWord(Filled(14, 0x33), 4, 8), 10, 0x80));
  KivTextRepeat repeat;
  std::vector<std::string> seen;
  while (repeat.LoadNext()) {
    seen.push_back(std::to_string(repeat.Cmper1()) + "." + std::to_string(repeat.Inci()) + ">" +
                   std::to_string(repeat.TargetMeasure()));
    if (!repeat.IsMeasureTarget() || repeat.TargetMeasure() <= 3) continue;
    repeat.SetTargetMeasure(static_cast<uint16_t>(repeat.TargetMeasure() + 2));
    ASSERT_EQ(repeat.Commit(), 1);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"2.0>5", "2.1>1", "6.0>8"}));
  EXPECT_EQ(kivtest::Stored(doc, tag, {2, 0}), WithWord(WithWord(Filled(14, 0x11), 4, 7), 10, 0));
  EXPECT_EQ(kivtest::Stored(doc, tag, {2, 1}), WithWord(WithWord(Filled(14, 0x22), 4, 1), 10, 0));
  EXPECT_EQ(kivtest::Stored(doc, tag, {6, 0}), WithWord(WithWord(Filled(14, 0x33), 4, 8), 10, 0x80));

  // A backward repeat kept by its own number.
  standin::Records(doc).Put(Tag("RB\x02O"), {4, 0}, WithWord(Filled(16, 0), 2, 3));
  KivBackwardRepeat backward;
  ASSERT_EQ(backward.LoadNext(), 1);
  EXPECT_EQ(backward.Cmper1(), 4);
  EXPECT_EQ(backward.TargetMeasure(), 3);
  EXPECT_EQ(backward.HasMeasureTarget(), 0);
}

}  // namespace
