// Page arithmetic on the parts fixture: which systems and measures a page holds, where a system's music lies
// across the page, and the page of a system.
#include <vector>

#include "library/layout/KivPage.h"
#include "library/layout/KivStaffSystem.h"
#include "library/regions/KivRegion.h"
#include "tests/library/layout/PartsFixture.h"

namespace kiv_page_test {

using kivtest::PartsTest;
// Checks what a page object derives from its record and from the systems of the current part. The
// page's range of systems ends where the next page's first system begins, and its measures follow
// from that range. Horizontal positions combine the page's margins and percentage with the margins
// of one system. A page reads its record when it is constructed, so the tests set the part and
// write changed records before they create the page.
constexpr uint32_t kPageTag = standin::Tag("SPOS");

TEST_F(PartsTest, PagesHoldTheirViewsSystemsAndMeasures) {
  struct Case {
    int16_t part;
    uint16_t page;
    // The next first system is one past the page's last. On a view's last page it is one past the
    // system count: 7 for the score's 6 systems, 13 for part 1's 12.
    int32_t nextFirstSystem, firstMeasure, lastMeasure;
  } cases[] = {{0, 1, 4, 1, 12}, {0, 2, 7, 13, 24}, {1, 1, 8, 1, 14}, {1, 2, 13, 15, 24}, {2, 1, 5, 1, 24}};
  for (const Case& c : cases) {
    FX_SetCurrentPartID(c.part);
    const KivPage page(c.page);
    ASSERT_EQ(page.IsLoaded(), 1);
    EXPECT_EQ(page.NextPageFirstSystem(), c.nextFirstSystem) << "part " << c.part << " page " << c.page;
    EXPECT_EQ(page.FirstMeasure(), c.firstMeasure) << "part " << c.part << " page " << c.page;
    EXPECT_EQ(page.LastMeasure(), c.lastMeasure) << "part " << c.part << " page " << c.page;
    KivRegion region;
    page.MeasureRegion(region);
    EXPECT_EQ(int32_t{region.startMeas}, c.firstMeasure);
    EXPECT_EQ(int32_t{region.endMeas}, c.lastMeasure);
    // The region spans the staves of the view, which number 3 in the score, 1 in part 1 and 2 in
    // part 2.
    EXPECT_EQ(int{region.endSlot}, c.part == 0 ? 3 : c.part);
  }
  FX_SetCurrentPartID(1);
  EXPECT_EQ(KivPage::FindPageOfSystem(7), 1);
  EXPECT_EQ(KivPage::FindPageOfSystem(8), 2);
  // System 40 is beyond part 1's 12 systems, so the search runs off the last page and answers with
  // that page.
  EXPECT_EQ(KivPage::FindPageOfSystem(40), 2);
  EXPECT_FALSE(KivException::IsPending()) << "its own load error at page 3 is discarded";

  // A page without systems after the music: an empty region, and the next page's system decides.
  auto blank = ViewRecord<EDTPageSpec>(1, kPageTag, {2, -1, 0});
  blank.firstSystem = kPageNoSystem;
  standin::WriteRecord(doc->ViewRecords(1), kPageTag, {3, -1, 0}, blank);
  const KivPage third(3);
  KivRegion region;
  third.MeasureRegion(region);
  // Empty is expressed as an end one measure before the start, so code that loops from start to
  // end does nothing.
  EXPECT_EQ(region.endMeas + 1, int{region.startMeas});
  EXPECT_EQ(third.LastMeasure(), 24);
}

TEST_F(PartsTest, FindingThePageOfASystemKeepsAnEarlierError) {
  // The search discards the load error that ends it, so an error already pending must be told
  // apart from its own and survive.
  KivException::Raise(KivAppError("Earlier", "an earlier failure"));
  EXPECT_EQ(KivPage::FindPageOfSystem(5), 2);
  ASSERT_TRUE(KivException::IsPending()) << "a failed command still reports its failure and cancels its edit";
  EXPECT_NE(PendingText().find("an earlier failure"), std::string::npos);
}

TEST_F(PartsTest, TheMusicOfASystemAcrossThePage) {
  // Page 1 of the score: width 2448, margins 144; system 2 with terms 30 (left) and -50 (stored negative).
  auto system = ViewRecord<EDTStaffSystemSpec2005>(0, standin::Tag("SSOS"), {2, -1, 0});
  system.leftMargin = 30;
  system.rightMargin = -50;
  standin::WriteRecord(doc->ViewRecords(0), standin::Tag("SSOS"), {2, -1, 0}, system);
  struct Case {
    int16_t percent;
    uint16_t flags;
    int16_t system;
    int32_t left, right, center;
  } cases[] = {
      {100, 0, 2, 174, 2254, 1214},     // unscaled
      {50, 0, 2, 87, 1127, 607},        // everything halved
      {50, kPageHoldMargins, 2, 159, 2279, 1219},  // only the system's terms halved
      {100, 0, 5, 144, 2304, 1224},     // system 5 is on page 2: the page's margins alone
  };
  for (const Case& c : cases) {
    auto record = ViewRecord<EDTPageSpec>(0, kPageTag, {1, -1, 0});
    record.percent = c.percent;
    record.flags = c.flags;
    standin::WriteRecord(doc->ViewRecords(0), kPageTag, {1, -1, 0}, record);
    const KivPage page(1);
    EXPECT_EQ(page.MusicLeftX(c.system), c.left) << c.percent << "% flags " << c.flags;
    EXPECT_EQ(page.MusicRightX(c.system), c.right) << c.percent << "% flags " << c.flags;
    EXPECT_EQ(page.MusicCenterX(c.system), c.center) << c.percent << "% flags " << c.flags;
    // Despite their names, these three return the same horizontal positions as the X methods.
    EXPECT_EQ((std::vector<int32_t>{page.MusicTopY(c.system), page.MusicBottomY(c.system), page.MusicMiddleY(c.system)}),
              (std::vector<int32_t>{c.left, c.right, c.center}))
        << "the other names";
  }
  KivPage copy(2);
  EXPECT_EQ(copy.CopyAttributes(KivPage(1)), 1);
  EXPECT_EQ(copy.FirstSystem(), 4) << "its own first system stays";
  EXPECT_EQ(copy.Record().percent, 100);
  // The parameter accepts other record classes too; a mismatch shows up at run time as a return of
  // 0 with an error pending.
  EXPECT_EQ(copy.CopyAttributes(KivStaffSystem(1)), 0);
  EXPECT_NE(PendingText().find("dynamic_cast failed."), std::string::npos);
}

}  // namespace
