// Measure-number regions as text: the number a measure shows, that number spelled in each style between
// prefix and suffix within its buffer, the region's description; and the panel the current view uses with
// its font, position and flags, and the comparison of what two regions show.
#include <string>

#include "library/base/KivFx.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivMeasNumberRegion.h"
#include "standin/host/MusicTags.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_meas_number_region_text_test {

namespace tags = standin::tags;

// Spelling depends on the record's first symbol, base, flags, prefix and suffix, so the helpers
// set just those and need no stored region.
class KivMeasNumberRegionTextTest : public kivtest::RecordTest {
 protected:
  // A region object (not stored) of a style, with a prefix and a suffix.
  static KivMeasNumberRegion Styled(uint32_t first, uint16_t base, uint16_t flags, const std::u16string& prefix = u"",
                                    const std::u16string& suffix = u"") {
    KivMeasNumberRegion region(1);
    region.Record().firstSymbol = first;
    region.Record().symbolCount = base;
    region.Record().flags = flags;
    // Copies exactly the units given, without a length check and without a terminator after them.
    // A caller must keep both texts within the record's arrays.
    std::copy(prefix.begin(), prefix.end(), region.Record().prefix);
    std::copy(suffix.begin(), suffix.end(), region.Record().suffix);
    return region;
  }
  static std::u16string Format(const KivMeasNumberRegion& region, int32_t number, uint32_t count = 40) {
    // The fill is not zero, so the check on the last unit can pass only if FormatNumber wrote the
    // terminator there itself. The count must be at least 1, since count - 1 is used as an index.
    std::u16string buffer(count, u'?');
    region.FormatNumber(buffer.data(), count, number);
    EXPECT_EQ(buffer[count - 1], u'\0') << "the last unit ends the text";
    // Goes through c_str() so that the result stops at the first zero; the whole buffer would
    // never equal a shorter expected text.
    return std::u16string(buffer.c_str());
  }
};

// Without the from-zero flag, letters have no zero digit: 26 is z, and 27 = 1 * 26 + 1 gives aa.
// With repeated symbols the symbol is chosen by the remainder and repeated once more for each full
// round: 28 = 26 + 2 gives bb, 53 = 2 * 26 + 1 gives aaa. The sign stands between prefix and
// number.
TEST_F(KivMeasNumberRegionTextTest, ANumberIsSpelledInItsStyleWithinItsBuffer) {
  constexpr uint16_t kZero = kNumberRegionFromZero;
  constexpr uint16_t kRepeated = kNumberRegionRepeatedSymbols;
  // Leaves 2 of the 39 usable units for the number: 12 still fits, while 123 doesn't and turns the
  // whole text into "#", prefix included.
  const std::u16string longPrefix(37, u'p');
  const struct {
    uint32_t first;
    uint16_t base, flags;
    std::u16string prefix, suffix;
    int32_t number;
    // Size of the buffer in units, terminator included: 40 leaves room for 39, and 3 leaves room
    // for two digits, too few for 1234.
    uint32_t count;
    std::u16string shown;
  } cases[] = {
      {u'0', 10, kZero, u"", u"", 12, 40, u"12"},
      {u'0', 10, kZero, u"", u"", 105, 40, u"105"},
      {u'0', 10, kZero, u"", u"", 0, 40, u"0"},
      {u'0', 10, kZero, u"m", u".", 12, 40, u"m12."},
      {u'0', 10, kZero, u"m", u"", -3, 40, u"m-3"},
      {u'a', 26, 0, u"", u"", 1, 40, u"a"},
      {u'a', 26, 0, u"", u"", 26, 40, u"z"},
      {u'a', 26, 0, u"", u"", 27, 40, u"aa"},
      {u'a', 26, 0, u"", u"", 28, 40, u"ab"},
      {u'a', 26, kRepeated, u"", u"", 27, 40, u"aa"},
      {u'a', 26, kRepeated, u"", u"", 28, 40, u"bb"},
      {u'a', 26, kRepeated, u"", u"", 53, 40, u"aaa"},
      {u'a', 26, kRepeated, u"(", u")", -28, 40, u"(-bb)"},
      {u'0', 2, kZero, u"", u"", 5, 40, u"101"},
      {u'0', 10, kZero, u"", u"", 1234, 3, u"#"},
      // 37 units of prefix and two digits fill the 39 units a text may take: the suffix finds no room.
      {u'0', 10, kZero, longPrefix, u".", 12, 40, longPrefix + u"12"},
      {u'0', 10, kZero, longPrefix, u".", 123, 40, u"#"},
      // A prefix that doesn't fit leaves the text without it.
      {u'0', 10, kZero, std::u16string(41, u'p'), u"", 7, 40, u"7"},
      // Base 0 or 1: the first character alone, above 0xFFFF as a surrogate pair.
      {u'*', 1, 0, u"m", u".", 99, 40, u"m*."},
      {0x1D11E, 0, 0, u"", u"", 4, 40, u"\U0001D11E"},
  };
  for (const auto& c : cases) {
    const KivMeasNumberRegion region = Styled(c.first, c.base, c.flags, c.prefix.substr(0, 48), c.suffix);
    EXPECT_EQ(Format(region, c.number, c.count), c.shown) << c.number << " in base " << c.base;
  }
}

// The region starts at measure 5 with offset 0, so measure 5 shows 1 and measure 7 shows 7 - 5 + 1
// = 3.
TEST_F(KivMeasNumberRegionTextTest, AMeasureShowsItsNumberCountingOnlyTheMeasuresNumbered) {
  standin::Document& doc = standin::Score().Measures(12).Build(host);
  standin::PutNumberRegion(doc, 1, 5, 10, 0);
  KivMeasNumberRegion region(1);
  ASSERT_TRUE(region.Load());
  EXPECT_EQ(region.CalcDisplayNumber(5), 1);
  EXPECT_EQ(region.CalcDisplayNumber(7), 3);
  auto measure = *standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, {6, -1, 0});
  // Measure 6 lies between the start and measure 7, so taking it out of the numbering lowers 7's
  // number to 2. The region isn't loaded again: the count has to look at the measures each time it
  // is asked.
  measure.flags14 |= kMeasureNotNumbered;
  standin::WriteRecord(doc.Records(), tags::kMeasure, {6, -1, 0}, measure);
  EXPECT_EQ(region.CalcDisplayNumber(7), 2);
  // 11 - 5 + 1 = 7; leaving out measure 6 here too would give 6.
  EXPECT_EQ(region.CalcDisplayNumber(11), 7) << "after the region: counted on from its start, nothing left out";
}

TEST_F(KivMeasNumberRegionTextTest, ARegionDescribesItselfWithTheNumbersItShows) {
  standin::Document& doc = standin::Score().Measures(12).Build(host);
  // The end measure 7 is exclusive, so the region covers 3 to 6. With offset 9 these show 10 to
  // 13, which are the letters j to m.
  standin::PutNumberRegion(doc, 2, 3, 7, 9, standin::NumberStyle::Letters(), u"(", u")");
  KivMeasNumberRegion stored(2);
  ASSERT_TRUE(stored.Load());
  char16_t text[KivMeasNumberRegion::kDescriptionUnits];
  EXPECT_EQ(std::u16string(stored.Describe(text, KivMeasNumberRegion::kDescriptionUnits)),
            u"Region 2, Measure 3 - 6, Display as '(j) - (m)'");

  // The number -1 marks a region not stored yet, described as "(new)". The stored record is copied
  // first, then each field that affects the text is overwritten.
  KivMeasNumberRegion fresh(-1);
  fresh.Record() = stored.Record();
  fresh.Record().firstMeasure = 5;
  fresh.Record().endMeasure = 9;
  fresh.Record().offset = 0;
  fresh.Record().firstSymbol = u'0';
  fresh.Record().symbolCount = 10;
  fresh.Record().flags = kNumberRegionFromZero;
  // A zero in the first unit empties a text, whatever units of the old parenthesis texts follow
  // it.
  fresh.Record().prefix[0] = fresh.Record().suffix[0] = 0;
  EXPECT_EQ(std::u16string(fresh.Describe(text, KivMeasNumberRegion::kDescriptionUnits)),
            u"Region (new), Measure 5 - 8, Display as '1 - 4'");
  // Twelve units hold eleven characters and the terminator, so the description is cut right after
  // "new".
  char16_t shortText[12];
  EXPECT_EQ(std::u16string(fresh.Describe(shortText, 12)), u"Region (new");
}

TEST_F(KivMeasNumberRegionTextTest, ThePanelInUseFollowsTheViewAndTheRegionsFlag) {
  standin::Document& doc = standin::Score().Measures(4).Part(1, u"Flute").Build(host);
  KivMeasNumberRegion region(1);
  // A reference into the region's own record: values set through it are seen by the getters at
  // once, and the setters' changes can be read back from it. Each value differs from the others,
  // so a result tells which panel and which set it came from.
  EDTMeasNumberRegion25_4& r = region.Record();
  r.score.font1 = 3;
  r.score.size1 = 12;
  r.score.startOfSystem[0] = 10;
  r.score.insideSystem[0] = 20;
  r.parts.font1 = 4;
  r.parts.font2 = 5;
  r.parts.size2 = 9;
  r.parts.startOfSystem[1] = -30;
  r.parts.insideSystem[1] = -40;
  EXPECT_EQ(region.FontNumber(), 3) << "the score shows the score's panel";
  EXPECT_EQ(region.PositionX(), 10);

  // Only the current part changes; the region picks its panel anew on each call.
  doc.SetCurrentPart(1);
  EXPECT_EQ(region.FontNumber(), 4) << "a part shows the parts' panel";
  // The last argument selects the panel: 0 the one in use, 1 the score's, 2 the parts'.
  region.SetPanelFlag(1, kNumberBlockEveryN, 0);
  EXPECT_EQ(r.parts.flagsA, kNumberBlockEveryN) << "panel 0 is the panel in use";
  EXPECT_EQ(region.FontNumber(), 5) << "numbers every n measures without system starts: the second set";
  EXPECT_EQ(region.FontSize(), 9);
  EXPECT_EQ(region.PositionY(), -40);
  // The every-n flag stays set beside this one, so the return to the first set shows that system
  // starts take precedence.
  region.SetPanelFlag(1, kNumberBlockSystemStarts, 2);
  EXPECT_EQ(region.FontNumber(), 4) << "system starts: the first set, whatever the other flag says";
  EXPECT_EQ(region.PositionY(), -30);

  r.flags |= kNumberRegionScoreServesParts;
  EXPECT_EQ(region.FontNumber(), 3) << "the parts use the score's panel";
  // The value 0x08 goes to flagsB and 0x04 to flagsA, each under its own mask 0x0C.
  region.SetAlignmentBits(0x0C, 0x08, 0x0C, 0x04, 1);
  // The parts' panel still has this flag from above, so clearing it in the wrong panel would show
  // in the last check.
  region.SetPanelFlag(0, kNumberBlockEveryN, 1);
  EXPECT_EQ(r.score.flagsB, 0x08);
  EXPECT_EQ(r.score.flagsA, 0x04);
  EXPECT_EQ(r.parts.flagsA, kNumberBlockEveryN | kNumberBlockSystemStarts) << "the parts' panel left alone";
}

// Two regions may differ in measures, justification, the third font and unused extras and still
// count as alike; a difference in what a reader would see, such as size, base, position or
// affixes, makes them unlike.
TEST_F(KivMeasNumberRegionTextTest, TwoRegionsAreAlikeByWhatTheyShow) {
  standin::Score().Measures(4).Build(host);
  KivMeasNumberRegion a(1);
  a.Record().score.font1 = 3;
  a.Record().firstSymbol = u'0';
  a.Record().symbolCount = 10;
  a.Record().prefix[0] = u'm';
  const struct {
    const char* what;
    void (*change)(EDTMeasNumberRegion25_4&);
    uint16_t same;
  } cases[] = {
      {"the third font", [](EDTMeasNumberRegion25_4& r) { r.score.font3 = 9; }, 1},
      {"the justification", [](EDTMeasNumberRegion25_4& r) { r.score.flagsA |= 0x0C; r.score.flagsB = 0x30; }, 1},
      {"extra values unused", [](EDTMeasNumberRegion25_4& r) { r.score.extra1 = 5; }, 1},
      {"the measures", [](EDTMeasNumberRegion25_4& r) { r.firstMeasure = 3; }, 1},
      {"the font size", [](EDTMeasNumberRegion25_4& r) { r.score.size1 = 14; }, 0},
      {"the base", [](EDTMeasNumberRegion25_4& r) { r.symbolCount = 26; }, 0},
      {"an enclosure", [](EDTMeasNumberRegion25_4& r) { r.score.flagsA |= kNumberBlockEnclosure1; }, 0},
      {"the position", [](EDTMeasNumberRegion25_4& r) { r.score.startOfSystem[1] = 4; }, 0},
      {"the prefix", [](EDTMeasNumberRegion25_4& r) { r.prefix[1] = u'.'; }, 0},
      {"the suffix", [](EDTMeasNumberRegion25_4& r) { r.suffix[0] = u'.'; }, 0},
  };
  for (const auto& c : cases) {
    // Each case changes a fresh copy of the first region, so the differences don't add up from
    // case to case.
    KivMeasNumberRegion b(a);
    c.change(b.Record());
    EXPECT_EQ(KivMeasNumberRegion::IsSameAttributes(a, b), c.same) << c.what;
  }
  KivMeasNumberRegion withExtras(a);
  withExtras.Record().score.flagsA |= kNumberBlockExtras;
  // Copied after the flag is set, so both regions have extras on and differ in extra2 alone. The
  // same kind of difference is ignored above while the flag is clear.
  KivMeasNumberRegion otherExtras(withExtras);
  otherExtras.Record().score.extra2 = 7;
  EXPECT_EQ(KivMeasNumberRegion::IsSameAttributes(withExtras, otherExtras), 0) << "extra values in use";
}

}  // namespace
