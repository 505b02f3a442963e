// The host's note spacing command (12106) on the selected measures, driven by the music-spacing preferences.
#include "standin/host/NoteSpacing.h"

#include <cstring>

#include "standin/host/MeasureSpacing.h"
#include "standin/host/MusicTags.h"
#include "standin/host/PartSpacing.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/StaffPositions.h"
#include "tests/standin/host/MusicTestSupport.h"

namespace note_spacing_test {

using kivtest::kV;
using standin::RecordKey;
namespace tags = standin::tags;

// Applies note spacing to a region of a small score and compares the resulting measure widths,
// beat charts and clef positions with numbers worked out from the preferences. A test writes a
// preference record, then runs the spacing through the menu command, which uses the document's
// selection, or through ApplyNoteSpacing, which is given the region. With the default preferences
// a span is 100 x 1.5^n wide, where n is the number of doublings from 1024; the spans add up to
// the measure's width, which does not fall below the minimum.
class NoteSpacing : public kivtest::MusicTest {
 protected:
  // Scaling is in ten-thousandths, so 15000 is a factor of 1.5.
  struct Prefs {
    uint16_t minimumWidth = 200;
    int32_t referenceDuration = 1024;
    int32_t referenceWidth = 100;
    int32_t scaling = 15000;
    uint16_t timeLink = 0;
    uint16_t graceWord = 0;
    uint8_t flags10 = 0;
  };

  static void PutPrefs(standin::Document& doc, const Prefs& prefs) {
    standin::Bytes bytes(38, 0);
    // The number of bytes copied follows from the member's type. Widening a member in Prefs would
    // overwrite its neighbour: scaling fills bytes 20 to 23 and timeLink begins at 24.
    auto put = [&](std::size_t offset, const auto& value) {
      std::memcpy(bytes.data() + offset, &value, sizeof value);
    };
    put(2, prefs.minimumWidth);
    put(12, prefs.referenceDuration);
    put(16, prefs.referenceWidth);
    put(20, prefs.scaling);
    put(24, prefs.timeLink);
    put(32, prefs.graceWord);
    bytes[10] = prefs.flags10;
    doc.Records().Put(standin::Tag("QOfp"), RecordKey{0, -1, 0}, bytes);
  }

  // The width is taken from the measure as the given part sees it, with 0 for the score. The
  // measure must exist, since the record found is used without a check.
  static uint16_t Width(const standin::Document& doc, uint16_t measure, int16_t part = 0) {
    const standin::Bytes* score =
        doc.Records().Find(tags::kMeasure, RecordKey{static_cast<int16_t>(measure), -1, 0});
    return standin::FromBytes<EDTMeasureSpec2014>(standin::MeasureAsSeen(doc, part, measure, *score)).width;
  }

  static EREGION Measures(uint16_t first, uint16_t last, uint16_t firstSlot = 1, uint16_t lastSlot = 2) {
    EREGION region{};
    region.startMeas = first;
    region.endMeas = last;
    region.startSlot = firstSlot;
    region.endSlot = lastSlot;
    // The largest position makes the region run to the end of its last measure.
    region.endPos = 0x7FFFFFFF;
    return region;
  }

  standin::Document& Build() {
    // Measure 2 stays empty and measure 3 has music on staff 1 only, with a grace note in front,
    // so the tests have a plain, an empty and a grace-note measure to space.
    return standin::Score()
        .Staves(2)
        .Measures(3)
        .Music(1, 1, "4 4 2")
        .Music(2, 1, "8 8 2.")
        .Music(1, 3, "g8:d5 4:c5 4 2")
        .Part(1, u"Flute", {1})
        .Build(host);
  }
};

// Spans of 512, 512, 1024 and 2048 EDU at 100 EVPU per quarter and a scale of 1.5: 67 + 67 + 100 + 150.
TEST_F(NoteSpacing, TheSelectedMeasuresTakeTheRulesWidthsAndChartsAndNothingElseChanges) {
  standin::Document& doc = Build();
  PutPrefs(doc, {});
  // A width that spacing would not produce, so that the change to 225 can be seen.
  standin::SetMeasureSpacing(doc, 2, 500);
  // Measure 3 lies outside the selection, so its chart and width are kept for comparison.
  const std::string third = standin::BeatChartText(doc, 3);
  const uint16_t thirdWidth = Width(doc, 3);
  doc.Select(Measures(1, 2));

  ASSERT_EQ(FX_ExecuteMenuItem(standin::kApplyNoteSpacing, kV), 1);
  EXPECT_EQ(host.MenuCommands(), std::vector<uint32_t>{standin::kApplyNoteSpacing});
  // The positions of both staves are merged: staff 1 has 0, 1024 and 2048, and the eighths of
  // staff 2 add 512.
  EXPECT_EQ(standin::BeatChartText(doc, 1), "w384 f1: 0[0-67] 512[67-134] 1024[134-234] 2048[234-384]");
  EXPECT_EQ(Width(doc, 1), 384);
  EXPECT_EQ(standin::BeatChartText(doc, 2), "") << "an empty measure has no chart";
  EXPECT_EQ(Width(doc, 2), 225) << "its whole rest spans the measure: 100 x 1.5^2, above the minimum width";
  EXPECT_EQ(standin::BeatChartText(doc, 3), third);
  EXPECT_EQ(Width(doc, 3), thirdWidth);

  // Only the first staff: its own positions; another reference width and scale.
  PutPrefs(doc, {.minimumWidth = 400, .referenceWidth = 120, .scaling = 20000});
  ASSERT_EQ(standin::ApplyNoteSpacing(doc, Measures(1, 1, 1, 1)), 1);
  // Without staff 2 there is no position at 512. At a factor of 2 the spans are 120, 120 and 240,
  // and their sum of 480 is above the minimum of 400.
  EXPECT_EQ(standin::BeatChartText(doc, 1), "w480 f1: 0[0-120] 1024[120-240] 2048[240-480]");
  PutPrefs(doc, {.minimumWidth = 400, .referenceWidth = 120, .scaling = 9000});
  ASSERT_EQ(standin::ApplyNoteSpacing(doc, Measures(1, 1, 1, 1)), 1);
  // Three even spans of 120 come to 360, which is raised to 400.
  EXPECT_EQ(Width(doc, 1), 400) << "a scale below 1 spaces evenly; the minimum width holds";
}

TEST_F(NoteSpacing, GraceNotesTimeSignatureLinkAndWhatIsRefused) {
  standin::Document& doc = Build();
  PutPrefs(doc, {});
  ASSERT_EQ(standin::ApplyNoteSpacing(doc, Measures(3, 3)), 1);
  // The grace note moves the first position to 12, and the spans 100, 100 and 150 follow, so the
  // width is 362. With the word at offset 32 set to 1, as below, this room is not added.
  EXPECT_EQ(standin::BeatChartText(doc, 3), "w362 f1: 0[12-112] 1024[112-212] 2048[212-362]");
  PutPrefs(doc, {.graceWord = 1});
  ASSERT_EQ(standin::ApplyNoteSpacing(doc, Measures(3, 3)), 1);
  EXPECT_EQ(standin::BeatChartText(doc, 3), "w350 f1: 0[0-100] 1024[100-200] 2048[200-350]");
  // Linked to the time signature, a quarter of 4/4 is the reference whatever the preferences say.
  PutPrefs(doc, {.referenceDuration = 2048, .timeLink = 1, .graceWord = 1});
  ASSERT_EQ(standin::ApplyNoteSpacing(doc, Measures(3, 3)), 1);
  // Had the half note been the reference, the spans would be about 67, 67 and 100, or 234 in sum,
  // so 350 shows that the preference was passed over.
  EXPECT_EQ(Width(doc, 3), 350);

  EXPECT_EQ(standin::ApplyNoteSpacing(doc, Measures(4, 5)), 0) << "no such measures";
  doc.Select(std::nullopt);
  EXPECT_EQ(FX_ExecuteMenuItem(standin::kApplyNoteSpacing, kV), 0) << "nothing selected";
}

// With clef changes taking part (flag 0x20), a clef change between entries of the spaced staff moves onto the
// next entry; one after the last entry, the measure's first clef and the clefs of staves not spaced stay.
TEST_F(NoteSpacing, ClefChangesMoveOntoTheirNotesOnlyWhenTheyTakePart) {
  standin::Document& doc = Build();
  const uint16_t first = standin::PutClefChanges(doc, 1, 1, {{0, 0}, {700, 3}, {3000, 0}});
  const uint16_t second = standin::PutClefChanges(doc, 2, 1, {{0, 0}, {100, 3}});
  // Reads the list in its stored order, so the expected values also check that a moved clef keeps
  // its place among the others.
  const auto positions = [&](uint16_t list) {
    std::vector<int16_t> seen;
    for (const auto& [key, bytes] : doc.Records().Under(tags::kClefList, list))
      seen.push_back(standin::FromBytes<EDTClefExtra>(*bytes).position);
    return seen;
  };
  PutPrefs(doc, {});
  ASSERT_EQ(standin::ApplyNoteSpacing(doc, Measures(1, 1, 1, 1)), 1);
  EXPECT_EQ(positions(first), (std::vector<int16_t>{0, 700, 3000})) << "without the flag nothing moves";

  PutPrefs(doc, {.flags10 = 0x20});
  ASSERT_EQ(standin::ApplyNoteSpacing(doc, Measures(1, 1, 1, 1)), 1);
  // Staff 1 has entries at 0, 1024 and 2048. The change at 700 therefore moves to 1024, and 3000
  // has no entry after it.
  EXPECT_EQ(positions(first), (std::vector<int16_t>{0, 1024, 3000}));
  EXPECT_EQ(positions(second), (std::vector<int16_t>{0, 100}));
  // Before the move, position 800 lay behind the change at 700 and had clef 3.
  EXPECT_EQ(standin::ClefAt(doc, 1, 1, 800), 0) << "the new clef starts with its note";
}

TEST_F(NoteSpacing, InAPartThePartsOwnSpacingChangesAndTheScoresStays) {
  standin::Document& doc = Build();
  PutPrefs(doc, {});
  // 777 is a width the rule would not give, so a spacing that reached the score would be noticed.
  standin::SetMeasureSpacing(doc, 1, 777);
  doc.SetCurrentPart(1);
  ASSERT_EQ(standin::ApplyNoteSpacing(doc, Measures(1, 1, 1, 1)), 1);
  // The part sees 100 + 100 + 150 from the entries of staff 1, while the score still reads 777.
  EXPECT_EQ(Width(doc, 1, 1), 350);
  EXPECT_EQ(Width(doc, 1, 0), 777);
  EXPECT_EQ(standin::BeatChartText(doc, 1), "") << "the score's chart is untouched";
}

}  // namespace
