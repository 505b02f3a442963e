// Measure numbers as the host shows them through its number regions, the ids it gives new regions, and the
// measure flag of separately placed numbers.
#include "standin/host/NumberRegions.h"

#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "tests/standin/host/MusicTestSupport.h"
#include "tests/support/StrictHost.h"

namespace number_regions_test {

using kivtest::kV;
using standin::NumberStyle;
using standin::RecordKey;
namespace tags = standin::tags;

class NumberRegions : public kivtest::MusicTest {
 protected:
  // The length counts the closing zero and must not pass 64, the size of the buffer. An answer of
  // 0 becomes "(none)".
  static std::u16string Shown(uint16_t measure, uint16_t length = 64) {
    char16_t text[64] = {};
    if (!FX_GetMeasureNumberString(measure, text, length, 1, 0, kV)) return u"(none)";
    return text;
  }
};

TEST_F(NumberRegions, EachStyleSpellsTheNumber) {
  // Letters count from one: 28 is 26 + 2, so ab, and 702 is 26 * 26 + 26, so zz. Repeated letters
  // show the round by their count: 53 is 2 * 26 + 1, so three times a. From zero, 28 has the
  // digits 1 and 2, which are b and c; repeated from zero it is index 2 in the second round, so
  // cc.
  const struct {
    int32_t number;
    NumberStyle style;
    std::u16string text;
  } cases[] = {
      {12, NumberStyle::Plain(), u"12"},
      {0, NumberStyle::Plain(), u"0"},
      {-3, NumberStyle::Plain(), u"-3"},
      {1, NumberStyle::Letters(), u"a"},
      {26, NumberStyle::Letters(), u"z"},
      {28, NumberStyle::Letters(), u"ab"},
      {702, NumberStyle::Letters(), u"zz"},
      {703, NumberStyle::Letters(), u"aaa"},
      {28, NumberStyle::RepeatedLetters(), u"bb"},
      {27, NumberStyle::RepeatedLetters(), u"aa"},
      {53, NumberStyle::RepeatedLetters(), u"aaa"},
      {28, {u'a', 26, kNumberRegionRepeatedSymbols | kNumberRegionFromZero}, u"cc"},
      {12, NumberStyle::Base(8), u"14"},
      {5, NumberStyle::Base(2), u"101"},
      {28, {u'a', 26, kNumberRegionFromZero}, u"bc"},
      {7, {u'*', 1, 0}, u"*"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(standin::SpellNumber(c.number, c.style), c.text)
        << c.number << " in base " << c.style.base << " flags " << c.style.flags;
}

TEST_F(NumberRegions, TheHostShowsTheRegionsNumbers) {
  standin::Document& doc = standin::Score().Measures(12).Build(host);
  // Measures 3 and 4 as [11] and [12]; 6 to 9 as letters from c, measure 8 left out of the numbering.
  standin::PutNumberRegion(doc, 1, 3, 5, 10, NumberStyle::Plain(), u"[", u"]");
  // The number given is one below the first one shown: 2 makes measure 6 the third letter, c. The
  // end measure lies outside the region, so measure 10 shows its plain number.
  standin::PutNumberRegion(doc, 2, 6, 10, 2, NumberStyle::Letters());
  auto measure8 = standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, RecordKey{8, -1, 0});
  // Measure 8 then shows measure 7's d again, and measure 9 goes on with e instead of f.
  measure8->flags14 |= kMeasureNotNumbered;
  standin::WriteRecord(doc.Records(), tags::kMeasure, RecordKey{8, -1, 0}, *measure8);
  // Length 3 leaves room for two characters and the zero, so [12] is cut to [1. Measure 13 is past
  // the score's twelve.
  const struct {
    uint16_t measure, length;
    std::u16string text;
  } cases[] = {{2, 64, u"2"},   {3, 64, u"[11]"}, {4, 64, u"[12]"}, {4, 3, u"[1"}, {5, 64, u"5"},
               {6, 64, u"c"},   {7, 64, u"d"},    {8, 64, u"d"},    {9, 64, u"e"}, {10, 64, u"10"},
               {13, 64, u"(none)"}};
  for (const auto& c : cases) EXPECT_EQ(Shown(c.measure, c.length), c.text) << c.measure;
}

TEST_F(NumberRegions, ANewRegionGetsAnIdOfItsOwn) {
  standin::Document& doc = standin::Score().Measures(4).Build(host);
  EXPECT_EQ(standin::PutNumberRegion(doc, 1, 1, 3), 1);
  EDTMeasNumberRegion25_4 region{};
  region.firstMeasure = 3;
  region.endMeasure = 5;
  region.regionId = 1;  // the host gives the id, whatever the record says
  // 0xFFFF asks the host for a number. It writes the number back into the key and into the stored
  // record's regionId.
  uint16_t key[2] = {0xFFFF, 0};
  ASSERT_EQ(FX_CreateEData(tags::kNumberRegion, key, &region, sizeof region, kV), 1);
  EXPECT_EQ(key[0], 2);
  auto stored = standin::ReadRecord<EDTMeasNumberRegion25_4>(doc.Records(), tags::kNumberRegion, RecordKey{2, -1, 0});
  EXPECT_EQ(stored->regionId, 2);
}

TEST_F(NumberRegions, ASeparateNumberSetsItsMeasuresFlag) {
  kivtest::LeavesUnsoundDocuments("a measure's bits shown apart from the items they mark");
  standin::Document& doc = standin::Score().Staves(2).Measures(3).Build(host);
  const uint16_t id = standin::PutNumberRegion(doc, 1, 1, 4);
  EXPECT_EQ(standin::PutSeparateNumber(doc, 2, 2, id), 0);
  EXPECT_EQ(standin::PutSeparateNumber(doc, 2, 2, id, kSeparateNumberParts), 1);
  auto measure = standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, RecordKey{2, -1, 0});
  EXPECT_EQ(measure->flags12 & kMeasureSeparateNumbers, kMeasureSeparateNumbers);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");
  // Both calls name inci 0, because the second item moves down once the first is gone. Removing
  // items this way leaves the measure's bit set, which the check then reports.
  doc.Records().Remove(tags::kSeparateNumber, RecordKey{2, 2, 0});
  doc.Records().Remove(tags::kSeparateNumber, RecordKey{2, 2, 0});
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "measure 2: bit 0x0400 without separate measure number 0x44044D49 items\n");
}

}  // namespace
