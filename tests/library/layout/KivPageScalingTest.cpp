// Pages given a new size with the music keeping its spacing: scaled to a new width (margins, music area,
// percentage or systems and texts), the music shifted into a new size (the inner margin on the page's side),
// systems scaled by their own rule, and the texts of a page and of ranges of pages scaled; on the parts
// fixture (score: pages from systems 1 and 4).
#include <string>
#include <vector>

#include "library/layout/KivPage.h"
#include "library/layout/KivPageText.h"
#include "library/layout/KivStaffSystem.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/layout/PartsFixture.h"

namespace kiv_page_scaling_test {

using kivtest::PartsTest;
// Checks the arithmetic that resizes a page while its music keeps its spacing. Page() gives a page
// with round numbers to calculate from, while PutSystem() and PutText() write records into the
// document. The tests then call ScaleToWidth, ShiftToSize or ScalePageAttachedItems. Page results
// are read from the page object itself, but systems and texts are read again from the document, so
// those checks also need the scaling to have written its changes back.
constexpr uint32_t kPageTag = standin::Tag("SPOS");
constexpr uint32_t kSystemTag = standin::Tag("SSOS");
constexpr uint32_t kTextTag = standin::Tag("Tp\2O");

class PageScaling : public PartsTest {
 protected:
  // A page of 2448 x 3168 with margins top 144, left 144, bottom 144, right 144 at 100 %.
  KivPage Page(uint16_t number) {
    // The object loads the stored page, and the fields below are then replaced in memory without a
    // commit. The first system stays as loaded, which is how scaling page 2 still reaches systems
    // 4 and 5.
    KivPage page(number);
    EDTPageSpec& pageRecord = page.Record();
    pageRecord.width = 2448;
    pageRecord.height = 3168;
    // Top and right margins are stored negative, bottom and left positive. The music area is
    // therefore 2448 - 288 = 2160 wide and 3168 - 288 = 2880 high.
    pageRecord.topMargin = -144;
    pageRecord.leftMargin = 144;
    pageRecord.bottomMargin = 144;
    pageRecord.rightMargin = -144;
    pageRecord.percent = 100;
    pageRecord.flags = 0;
    return page;
  }
  EDTStaffSystemSpec2005 System(int16_t number) const {
    return ViewRecord<EDTStaffSystemSpec2005>(0, kSystemTag, {number, -1, 0});
  }
  void PutSystem(int16_t number, EDTStaffSystemSpec2005 system) {
    standin::WriteRecord(doc->ViewRecords(0), kSystemTag, {number, -1, 0}, system);
  }
  void PutText(int16_t key, int16_t inci, int16_t x, uint16_t first, int16_t last, uint16_t flags = 0) {
    // Block numbers stay distinct as long as inci is below 10: key 2 with inci 0 gives 220, key 0
    // with inci 1 gives 201.
    standin::PutText(*doc, static_cast<int16_t>(200 + inci + key * 10),
                     static_cast<int16_t>(200 + inci + key * 10), u"Title");
    EDTPageText text{};
    text.textBlock = static_cast<uint16_t>(200 + inci + key * 10);
    text.x = x;
    text.y = static_cast<int16_t>(-x);
    text.firstPage = first;
    text.lastPage = last;
    text.flags = flags;
    standin::WriteRecord(doc->Records(), kTextTag, {key, -1, inci}, text);
  }
  int16_t TextX(int16_t key, int16_t inci) const {
    // The result is dereferenced unchecked, so the text must have been put first.
    return standin::ReadRecord<EDTPageText>(doc->Records(), kTextTag, {key, -1, inci})->x;
  }
};

TEST_F(PageScaling, ScaledToANewWidthTheMarginsAndTheMusicAreaFollow) {
  KivPage page = Page(2);
  page.ScaleToWidth(2448, 2000, 1, 1);
  EXPECT_EQ(page.Record().height, 3168) << "the same width changes nothing, the height neither";

  page.ScaleToWidth(1224, 1600, 1, 1);  // half the width
  const EDTPageSpec& pageRecord = page.Record();
  EXPECT_EQ(pageRecord.width, 1224);
  EXPECT_EQ(pageRecord.height, 1600);
  EXPECT_EQ(pageRecord.leftMargin, 72);
  EXPECT_EQ(pageRecord.rightMargin, -72);
  EXPECT_EQ(pageRecord.bottomMargin, 72) << "prefer bottom: the bottom is scaled";
  // 1600 - 1440 - 72 = 88, stored as -88.
  EXPECT_EQ(pageRecord.topMargin, -(1600 - 1440 - 72)) << "the top takes the rest (music area 2880 / 2)";
  EXPECT_EQ(pageRecord.percent, 50);
  EXPECT_EQ(pageRecord.flags & kPageHoldMargins, kPageHoldMargins);

  KivPage top = Page(2);
  // Starting at 200 %, the factor 1224 / 2448 = 0.5 lands exactly on 100 %, the one percentage at
  // which page and system margins need no distinction.
  top.Record().percent = 200;
  top.ScaleToWidth(1224, 1600, 0, 1);
  EXPECT_EQ(top.Record().topMargin, -72) << "prefer top: the top is scaled";
  EXPECT_EQ(top.Record().bottomMargin, 1600 - 1440 - 72);
  EXPECT_EQ(top.Record().percent, 100);
  EXPECT_EQ(top.Record().flags & kPageHoldMargins, 0) << "100 % clears the flag";

  KivPage none = Page(2);
  none.Record().width = 0;
  none.ScaleToWidth(1224, 1600, 1, 1);
  EXPECT_EQ(none.Record().height, 3168) << "a page of no width is left alone (it divided by zero)";
}

TEST_F(PageScaling, ScaledPagesScaleTheirSystemsAndTextsAndCommitThem) {
  EDTStaffSystemSpec2005 full = System(4);
  full.percent = 100;
  full.staffHeight = 6144;
  // Cleared so that both bits expected after scaling must have been set by the scaling itself.
  full.flags = 0;
  full.top = -100;
  full.bottom = -50;
  full.distance = 40;
  full.leftMargin = 10;
  full.rightMargin = -10;
  PutSystem(4, full);
  EDTStaffSystemSpec2005 reduced = full;
  reduced.firstMeasure = System(5).firstMeasure;  // system 5 keeps its own measures
  reduced.endMeasure = System(5).endMeasure;
  reduced.percent = 80;
  PutSystem(5, reduced);
  PutText(2, 0, 3, 2, 2);
  PutText(0, 0, 3, 1, 0, kPageTextOddPages);  // a range on odd pages: page 2 is not one of them
  PutText(0, 1, 5, 1, 0);

  KivPage page = Page(2);
  EXPECT_EQ(page.AllSystemsHoldMargins(), 0) << "system 5 is at 80 % and doesn't hold its margins";
  // With 0 as the last argument the factor 0.5 goes to the systems and the page's texts; with 1,
  // as in the test above, it goes to the page's percentage.
  page.ScaleToWidth(1224, 1584, 1, 0);
  EXPECT_FALSE(KivException::IsPending()) << PendingText();
  const EDTStaffSystemSpec2005 four = System(4);
  EXPECT_EQ(four.flags & 3, 3) << "at 100 % it holds its margins and keeps its bottom";
  // System 4 started at 100 %, so its top goes from -100 to -50 and its left margin from 10 to 5,
  // while the bottom stays.
  EXPECT_EQ(four.top, -50);
  EXPECT_EQ(four.bottom, -50) << "kept";
  EXPECT_EQ(four.leftMargin, 5);
  EXPECT_EQ(four.percent, 50);
  const EDTStaffSystemSpec2005 five = System(5);
  // System 5 started at 80 % without the flag, so the rule is reversed: the bottom goes from -50
  // to -25 and the left margin stays at 10.
  EXPECT_EQ(five.bottom, -25);
  EXPECT_EQ(five.leftMargin, 10) << "it doesn't hold its margins";
  EXPECT_EQ(five.percent, 40);
  EXPECT_EQ(TextX(2, 0), 2) << "3 x 0.5, half away from zero";
  EXPECT_EQ(page.AllSystemsHoldMargins(), 0);
}

TEST_F(PageScaling, TextsOfARangeAreScaledWhereTheRangeShowsAndCommittedEitherWay) {
  PutText(0, 0, 3, 1, 0, kPageTextOddPages);
  PutText(0, 1, -3, 1, 0);
  EXPECT_EQ(KivPage::ScalePageAttachedItems(2, 2, 0.5, 0), 1);
  EXPECT_EQ(TextX(0, 0), 3) << "not on page 2";
  // -3 x 0.5 = -1.5 rounds away from zero to -2, mirroring the positive case.
  EXPECT_EQ(TextX(0, 1), -2);
  EXPECT_EQ(KivPage::ScalePageAttachedItems(1, 1, 2.0, 0), 1);
  // Page 1 is odd, so the text passed over before is now scaled: 3 x 2 = 6.
  EXPECT_EQ(TextX(0, 0), 6);
}

TEST_F(PageScaling, ShiftedTheInnerMarginLiesOnThePagesSide) {
  for (const uint16_t number : {uint16_t{3}, uint16_t{4}}) {
    for (const uint16_t single : {uint16_t{0}, uint16_t{1}}) {
      KivPage page = Page(number);
      page.ShiftToSize(2000, 3000, single, 100, 1, 50, 1.0, 1.0);
      const int32_t area = 2448 - 288;  // the music area's width, unscaled
      // 2000 - 2160 - 100 = -260: the area keeps its width even where it no longer fits, and the
      // outer margin turns negative.
      const int32_t outer = 2000 - area - 100;
      // Odd pages have the inner margin on the left and even pages on the right; with single set
      // it is on the left for both.
      const bool innerLeft = single || number % 2 == 1;
      EXPECT_EQ(page.Record().leftMargin, innerLeft ? 100 : outer) << number << " " << single;
      EXPECT_EQ(page.Record().rightMargin, innerLeft ? -outer : -100) << number << " " << single;
      EXPECT_EQ(page.Record().topMargin, -50);
      EXPECT_EQ(page.Record().bottomMargin, 3000 - 2880 - 50);
      EXPECT_EQ(page.Record().percent, 100) << "a pages factor of 1 leaves the percentage";
    }
  }
}

}  // namespace
