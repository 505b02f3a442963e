// Fill 5-Beat Bars Quintel Style as the user meets it: a lone whole note in 5/4 and a lone half note in 5/8
// become double-dotted notes of seven beats in a 7:5 tuplet with a dot on each side; a note tied from the
// bar before has that tie's end moved left of its left dot; bars of two notes, a rest, and 4/4 stay; a second
// run changes nothing; an entry the host gives no extent for is passed over, the others still rewritten.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "library/host/KivEnigmaRecords.h"
#include "library/host/KivEntryRecords.h"
#include "standin/host/Host.h"
#include "standin/host/MusicNotation.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Selection.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace omnibus_quintel_fill_test {

constexpr uint32_t kTupletTag = standin::Tag("PT\3E");
constexpr uint32_t kDotTag = standin::Tag("odde");
constexpr uint32_t kAccidentalTag = standin::Tag("hA\2E");
constexpr uint32_t kTieEndTag = standin::Tag("eT\3E");
constexpr uint32_t kTieStartTag = standin::Tag("sT\3E");
constexpr uint32_t kMusicCharsTag = standin::Tag("cmfp");

class OmnibusQuintelFill : public PluginTest {
 protected:
  OmnibusQuintelFill() : PluginTest("omnibus", u"Miscellaneous") {}

  // Staff 1: m1 a whole c#5 tied into m2's whole c#5 (5/4), m3 two notes, m4 a rest, m5 a half note in
  // 5/8, m6 a whole note in 4/4. Staff 2: a whole note in m1.
  standin::Document& Build(const std::string& lower = "1:c4@7") {
    standin::Document& doc = standin::Score()
                                 .Staves(2)
                                 .Measures(6)
                                 .Time(5, 4)
                                 .Time(5, 5, 8)
                                 .Time(6, 4, 4)
                                 .Music(1, 1, "1:c#5~@1")
                                 .Music(1, 2, "1:~c#5@2")
                                 .Music(1, 3, "2@3 2.@4")
                                 .Music(1, 4, "d5120r@8")
                                 .Music(1, 5, "2:e5@5")
                                 .Music(1, 6, "1:e5@6")
                                 .Music(2, 1, lower)
                                 .Build(host);
    auto chars =
        standin::ReadRecord<EDTMusicCharsPrefs26_2>(doc.Records(), kMusicCharsTag, {0, -1, 0}).value();
    const uint32_t dot = 0xE1E7;
    std::memcpy(chars.bytes + kMusicCharsAugmentationDot, &dot, sizeof dot);
    standin::WriteRecord(doc.Records(), kMusicCharsTag, {0, -1, 0}, chars);
    standin::WriteRecord(doc.Records(), standin::Tag("fdfp"), {0, -1, 0}, EEnigmaFont{1, 24, 0});
    auto dotPrefs =
        standin::ReadRecord<std::array<int16_t, 5>>(doc.Records(), standin::Tag("DOfp"), {0, -1, 0}).value();
    dotPrefs[3] = 6;  // the space before the first dot
    standin::WriteRecord(doc.Records(), standin::Tag("DOfp"), {0, -1, 0}, dotPrefs);
    doc.Select(standin::ParseSelection(doc, "1:1.0-2:6.end"));
    return doc;
  }
  std::optional<uint16_t> Choose() {
    return PluginTest::Choose(u"Fill 5-Beat Bars Quintel Style");
  }
  static const EXENTRY& Entry(standin::Document& doc, int staff, int measure) {
    return doc.Frames()
        .Find({static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), 0})
        ->entries.at(0);
  }
  template <typename T>
  static std::optional<T> Detail(standin::Document& doc, uint32_t tag, int32_t entry) {
    return standin::ReadRecord<T>(doc.Records(), tag, {entry, -1, 0});
  }
};

TEST_F(OmnibusQuintelFill, LoneNotesOfFiveBeatBarsGetADotOnEachSide) {
  standin::Document& doc = Build();
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Fill 5-Beat Bars Quintel Style 1-6"});

  for (const auto& [measure, beat, entry] : {std::tuple{1, 1024, 1}, {2, 1024, 2}, {5, 512, 5}}) {
    SCOPED_TRACE(measure);
    EXPECT_EQ(Entry(doc, 1, measure).duration, 7 * beat);
    const auto tuplet = Detail<EDTTuplet2005>(doc, kTupletTag, entry);
    ASSERT_TRUE(tuplet.has_value());
    EXPECT_EQ(tuplet->number, 7);
    EXPECT_EQ(tuplet->unit, beat);
    EXPECT_EQ(tuplet->referenceNumber, 5);
    EXPECT_EQ(tuplet->referenceUnit, beat);
    const auto dots = Detail<EDTDotMods>(doc, kDotTag, entry);
    ASSERT_TRUE(dots.has_value());
    EXPECT_LT(dots->horizontalOffset, 0) << "the first dot left of the notehead";
    EXPECT_GT(dots->spacing, 0);
    EXPECT_LT(dots->horizontalOffset + dots->spacing, 0) << "the two offsets differ by the dot's width";
  }
  EXPECT_EQ(Entry(doc, 2, 1).duration, 7 * 1024) << "every staff of the region";

  // The accidental moves left with the dot; the tie into measure 2 ends left of its left dot.
  const auto accidental = Detail<EDTAccidentalMods2012>(doc, kAccidentalTag, 1);
  ASSERT_TRUE(accidental.has_value());
  EXPECT_LT(accidental->horizontalOffset, 0);
  const auto tieEnd = Detail<EDTTieMods>(doc, kTieEndTag, 2);
  ASSERT_TRUE(tieEnd.has_value());
  EXPECT_LT(tieEnd->endX, 0);
  EXPECT_TRUE(Detail<EDTTieMods>(doc, kTieStartTag, 1).has_value()) << "the tie as the earlier note keeps it";

  // Two notes, a rest, and a bar of 4/4 stay as they were.
  EXPECT_EQ(Entry(doc, 1, 3).duration, 2048);
  EXPECT_EQ(Entry(doc, 1, 4).duration, 5120);
  EXPECT_EQ(Entry(doc, 1, 6).duration, 4096);
  EXPECT_FALSE(Detail<EDTTuplet2005>(doc, kTupletTag, 6).has_value());

  // A second run places the same dots again and makes no second tuplet.
  const auto dots = Detail<EDTDotMods>(doc, kDotTag, 1).value();
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  EXPECT_EQ(Entry(doc, 1, 1).duration, 7 * 1024);
  EXPECT_EQ(Detail<EDTDotMods>(doc, kDotTag, 1)->horizontalOffset, dots.horizontalOffset);
  EXPECT_FALSE(standin::ReadRecord<EDTTuplet2005>(doc.Records(), kTupletTag, {1, -1, 1}).has_value());
  EXPECT_EQ(Detail<EDTAccidentalMods2012>(doc, kAccidentalTag, 1)->horizontalOffset,
            accidental->horizontalOffset)
      << "an accidental moved before, with the dots left, stays";
}

// A staff the host doesn't draw gives no extent for its entries: they are passed over and the rest of the
// region is still filled (the command used to cancel everything without a word).
TEST_F(OmnibusQuintelFill, AnEntryWithoutAnExtentIsPassedOver) {
  standin::Document& doc = Build("x1:c4@7");  // ignored: not drawn
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  EXPECT_EQ(Entry(doc, 2, 1).duration, 4096);
  EXPECT_EQ(Entry(doc, 1, 1).duration, 7 * 1024);
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Fill 5-Beat Bars Quintel Style 1-6"});
}

// Without a selection the command asks first and then fills the whole document.
TEST_F(OmnibusQuintelFill, WithoutASelectionTheWholeDocumentAfterTheQuestion) {
  standin::Document& doc = Build();
  doc.Select(std::nullopt);
  const auto answer = [&](int32_t button) {
    host.TheUser().OnDialog(20001, [button](standin::DialogUser& d) {
      EXPECT_EQ(d.Text(3), u"There is no selection. Do you want to process the entire document?");
      d.Press(button);
    });
  };
  answer(IDCANCEL);  // No
  EXPECT_EQ(Choose(), std::optional<uint16_t>(0));
  EXPECT_EQ(Entry(doc, 1, 1).duration, 4096);
  answer(IDOK);  // Yes
  ASSERT_EQ(Choose(), std::optional<uint16_t>(1));
  EXPECT_EQ(Entry(doc, 1, 1).duration, 7 * 1024);
  EXPECT_EQ(Entry(doc, 2, 1).duration, 7 * 1024);
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Fill 5-Beat Bars Quintel Style 1-6"});
}

}  // namespace
}  // namespace kivtest
