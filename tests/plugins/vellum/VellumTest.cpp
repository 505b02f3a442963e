// Vellum as the user meets it: its window (the first page's size, the presets and the orientation, the
// stored settings), Go shifting or scaling the pages of the range with their systems and texts, the
// page-format options, the questions about reduced pages and systems and about differing factors, booklet
// creep by sheet and by signature, and a refused write.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "library/host/KivEnigmaRecords.h"
#include "library/host/KivLayoutRecords.h"
#include "plugins/vellum/VellumConfig.h"
#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace vellum_test {

using standin::DialogUser;
using standin::Tag;

constexpr uint16_t kWindow = 21000;
constexpr uint16_t kAlert = 20001;
enum Control : int32_t {
  kSizes = 1001,
  kWidth = 1004,
  kHeight = 1006,
  kPortrait = 1007,
  kLandscape = 1008,
  kNewSize = 1009,
  kShift = 1010,
  kScale = 1011,
  kSingleSided = 1013,
  kMarginLabel = 1014,
  kInner = 1015,
  kSetTop = 1016,
  kTop = 1017,
  kScaleSystems = 1018,
  kSystemsPercent = 1019,
  kScalePages = 1021,
  kPagesPercent = 1022,
  kPreferBottom = 1026,
  kScalePagesChoice = 1029,
  kCover = 1031,
  kCreepPages = 1033,
  kIncludesCover = 1034,
  kSignature = 1035,
  kHoldInner = 1036,
  kCreep = 1037,
  kCurrentPage = 1038,
  kAllPages = 1039,
  kAllParts = 1040,
  kAllDocuments = 1041,
  kPageRange = 1042,
  kRangeFirst = 1043,
  kRangeLast = 1045,
  kUpdateFormat = 1046,
};
constexpr uint32_t kPage = Tag("SPOS");
constexpr uint32_t kSystem = Tag("SSOS");
constexpr uint32_t kPageText = Tag("Tp\2O");
constexpr uint32_t kPageFormat = Tag("aOfp");
constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Vellum";

struct Margins {
  int16_t top, left, bottom, right;
  bool operator==(const Margins&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Margins& m) {
  return out << m.top << " " << m.left << " " << m.bottom << " " << m.right;
}

class VellumTest : public PluginTest {
 protected:
  VellumTest() : PluginTest("vellum") {}
  DialogUser OpenWindow() { return PluginTest::OpenWindow(u"Vellum...", kWindow); }

  // Eight staves fill a page with one system of four measures: a page per four measures, 2448 x 3168 with
  // margins of 144.
  standin::Document& Score(int pages) { return standin::Score().Staves(8).Measures(4 * pages).Build(host); }
  static EDTPageSpec Page(standin::Document& doc, int16_t page) {
    return *standin::ReadRecord<EDTPageSpec>(doc.ViewRecords(0), kPage, {page, -1, 0});
  }
  static void PutPage(standin::Document& doc, int16_t number, const EDTPageSpec& page) {
    standin::WriteRecord(doc.ViewRecords(0), kPage, {number, -1, 0}, page);
  }
  static Margins MarginsOf(const EDTPageSpec& page) {
    return {page.topMargin, page.leftMargin, page.bottomMargin, page.rightMargin};
  }
  static EDTStaffSystemSpec2005 System(standin::Document& doc, int16_t system) {
    return *standin::ReadRecord<EDTStaffSystemSpec2005>(doc.ViewRecords(0), kSystem, {system, -1, 0});
  }
  static void PutSystem(standin::Document& doc, int16_t number, const EDTStaffSystemSpec2005& system) {
    standin::WriteRecord(doc.ViewRecords(0), kSystem, {number, -1, 0}, system);
  }
  // A title on pages first..last (0: through the last page), or on page `page` alone, at (x, -x).
  void PutTitle(standin::Document& doc, int16_t page, uint16_t first, int16_t last, int16_t x) {
    const auto block = static_cast<int16_t>(++blocks_);
    standin::PutText(doc, block, block, u"Title");
    EDTPageText record{};
    record.textBlock = static_cast<uint16_t>(block);
    record.x = x;
    record.y = static_cast<int16_t>(-x);
    record.firstPage = first;
    record.lastPage = last;
    const auto inci = static_cast<int16_t>(doc.Records().Under(kPageText, page).size());
    standin::WriteRecord(doc.Records(), kPageText, {page, -1, inci}, record);
  }
  static int16_t TitleX(standin::Document& doc, int16_t page, int16_t inci) {
    return standin::ReadRecord<EDTPageText>(doc.Records(), kPageText, {page, -1, inci})->x;
  }
  // Answers the questions in turn (true: Yes), counting them.
  void Answer(std::vector<bool> answers) {
    answers_ = std::move(answers);
    asked_.clear();
    host.TheUser().OnDialog(kAlert, [this](DialogUser& d) {
      const std::size_t n = asked_.size();
      asked_.push_back(d.Text(3));
      d.Press(n < answers_.size() && answers_[n] ? IDOK : IDCANCEL);
    });
  }
  int blocks_ = 200;
  std::vector<bool> answers_;
  std::vector<std::u16string> asked_;
};

TEST_F(VellumTest, TheWindowShowsTheFirstPageAndThePresetsFollowTheOrientation) {
  standin::Document& doc = Score(2);
  EDTPageSpec first = Page(doc, 1);
  first.width = 2380;  // A4
  first.height = 3366;
  first.leftMargin = 100;
  PutPage(doc, 1, first);
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Title(), u"Vellum v6.10");
  EXPECT_EQ(Shown(window, kSizes), u"A4 (8.26389 x 11.6875)") << "a fresh installation takes page 1's size";
  EXPECT_EQ(window.Items(kSizes).size(), 16u) << "no current page outside page view";
  EXPECT_EQ(window.Items(kSizes)[0], u"Letter (8.5 x 11)");
  EXPECT_EQ(window.Text(kInner), u"0.34722");
  EXPECT_TRUE(window.IsTicked(kAllPages));
  EXPECT_EQ(window.Text(kAllPages), u"All Pages (1-2)");
  EXPECT_EQ(window.Text(kMarginLabel), u"Inner:");
  window.Tick(kSingleSided);
  EXPECT_EQ(window.Text(kMarginLabel), u"Left:");

  window.Tick(kLandscape);
  EXPECT_EQ(window.Text(kWidth), u"11.6875") << "the edits are exchanged";
  EXPECT_EQ(Shown(window, kSizes), u"A4 (8.26389 x 11.6875)") << "still A4, turned";
  window.Choose(kSizes, u"Letter (8.5 x 11)");
  EXPECT_EQ(window.Text(kWidth), u"11");
  EXPECT_EQ(window.Text(kHeight), u"8.5");
  window.Tick(kPortrait);
  EXPECT_EQ(window.Text(kWidth), u"8.5");
  window.Type(kWidth, "7");
  EXPECT_EQ(Shown(window, kSizes), u"*Custom*");
  window.Type(kSystemsPercent, "87.5");
  EXPECT_TRUE(window.IsTicked(kScaleSystems)) << "a new percent ticks its box";
  window.Type(kRangeFirst, "2");
  EXPECT_TRUE(window.IsTicked(kPageRange)) << "a page number chooses the range";
  window.Press(IDCANCEL);

  const standin::Bytes stored = StoredValue(kSection, "VLCF21000");
  ASSERT_EQ(stored.size(), 66u);
  VellumConfig config{};
  std::memcpy(&config, stored.data(), sizeof config);
  EXPECT_EQ(config.width, 2016);
  EXPECT_EQ(config.height, 3168);
  EXPECT_EQ(config.orientation, 0);
  EXPECT_EQ(config.systemsPercent, 88);
  const float exact = config.systemsPercentExact;
  EXPECT_EQ(exact, 87.5F);
  EXPECT_EQ(config.pages, 4);
  EXPECT_EQ(config.rangeFirst, 2);
  EXPECT_EQ(config.inner, 100);

  // An older record of 58 bytes: the exact percents are the whole ones.
  standin::Bytes older(stored.begin(), stored.begin() + 58);
  older[26] = 50;
  standin::win::RegistrySetValue(kSection, "VLCF21000", older);
  DialogUser again = OpenWindow();
  EXPECT_EQ(again.Text(kSystemsPercent), u"50");
  EXPECT_EQ(again.Text(kPagesPercent), u"100");
  again.Press(IDCANCEL);
}

TEST_F(VellumTest, ShiftingPutsTheMusicIntoTheNewSizeWithTheInnerMarginOnThePagesSide) {
  standin::Document& doc = Score(3);
  EDTPageFormatPrefs26_2 format{};
  format.score.systemScaling = 40;
  format.parts.width = 1;
  standin::WriteRecord(doc.Records(), kPageFormat, {0}, format);
  DialogUser window = OpenWindow();
  window.Choose(kSizes, u"A4 (8.26389 x 11.6875)");
  window.Type(kInner, "1");  // 288
  window.Type(kTop, "0.5");  // 144, and "Top" ticked
  EXPECT_TRUE(window.IsTicked(kSetTop));
  window.Tick(kUpdateFormat);
  window.Press(IDOK);
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Vellum 1-3"});
  // The music area (2160 x 2880) keeps its size: the outer margin takes the rest of the width.
  const int16_t outer = 2380 - 2160 - 288;
  for (const int16_t p : {1, 2, 3}) {
    const EDTPageSpec page = Page(doc, p);
    EXPECT_EQ(page.width, 2380);
    EXPECT_EQ(page.height, 3366);
    const Margins odd{-144, 288, 3366 - 2880 - 144, static_cast<int16_t>(-outer)};
    const Margins even{-144, outer, 3366 - 2880 - 144, -288};
    EXPECT_EQ(MarginsOf(page), p % 2 == 1 ? odd : even) << p;
    EXPECT_EQ(page.percent, 100);
  }
  const EDTPageFormatPrefs26_2 after =
      *standin::ReadRecord<EDTPageFormatPrefs26_2>(doc.Records(), kPageFormat, {0});
  EXPECT_EQ(after.score.width + 0, 2380);
  EXPECT_EQ(after.score.facingPages, 1);
  EXPECT_EQ(after.score.margins[1], 288) << "page 3, a right-hand page";
  EXPECT_EQ(after.score.leftPageMargins[1], outer) << "page 2, a left-hand page";
  EXPECT_EQ(after.score.systemScaling, 40) << "systems at 100 %";
  EXPECT_EQ(after.parts.width + 0, 1) << "the parts' format stays";
  EXPECT_TRUE(host.Alerts().empty());

  // The systems scaled by 50 % with the page: the music area is halved, the systems and the page's texts
  // follow, and so do the texts on the range of pages.
  standin::Document& second = Score(2);
  PutTitle(second, 2, 0, 0, 40);
  PutTitle(second, 0, 1, 0, 40);
  format.score.systemScaling = 30;
  standin::WriteRecord(second.Records(), kPageFormat, {0}, format);
  Tick();
  window.Untick(kNewSize);
  window.Type(kSystemsPercent, "50");
  window.Press(IDOK);
  const EDTPageFormatPrefs26_2 own =
      *standin::ReadRecord<EDTPageFormatPrefs26_2>(second.Records(), kPageFormat, {0});
  EXPECT_EQ(own.score.width + 0, 2448) << "the document's own format, read anew";
  EXPECT_EQ(own.score.systemScaling, 15);
  const EDTPageSpec page = Page(second, 2);
  EXPECT_EQ(page.width, 2448) << "the page's own size";
  EXPECT_EQ(page.bottomMargin, 3168 - 1440 - 144);
  EXPECT_EQ(System(second, 2).percent, 50);
  EXPECT_EQ(TitleX(second, 2, 0), 20);
  EXPECT_EQ(TitleX(second, 0, 0), 20) << "the range text, once";
  window.Press(IDCANCEL);
}

TEST_F(VellumTest, ScalingScalesPagesToTheNewWidthAndAsksWhenTheFactorsDiffer) {
  standin::Document& doc = Score(3);
  EDTPageSpec wide = Page(doc, 3);
  wide.width = 4896;  // twice as wide: its factor is half page 1's
  wide.height = 6336;
  PutPage(doc, 3, wide);
  PutTitle(doc, 0, 1, 0, 40);
  DialogUser window = OpenWindow();
  window.Tick(kScale);
  EXPECT_FALSE(window.IsEnabled(kInner)) << "the shift options are off";
  window.Choose(kSizes, u"Statement (5.5 x 8.5)");
  window.Tick(kPreferBottom);
  Answer({false});
  window.Press(IDOK);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].substr(0, 40), u"Different pages required different syste");
  const EDTPageSpec first = Page(doc, 1);
  EXPECT_EQ(first.width, 1584);
  EXPECT_EQ(first.height, 2448);
  // c = 1584 / 2448: the margins and the music area scaled, the top taking the rest.
  EXPECT_EQ(first.leftMargin, 93);
  EXPECT_EQ(first.bottomMargin, 93);
  EXPECT_EQ(first.topMargin, -(2448 - 1864 - 93));
  EXPECT_EQ(System(doc, 1).percent, 65);
  EXPECT_EQ(System(doc, 3).percent, 32) << "page 3 by its own factor";
  EXPECT_EQ(TitleX(doc, 0, 0), 40) << "No: the range text stays";

  // Yes scales it by the first page's factor; pages scaled by percentage leave systems alone.
  standin::Document& other = Score(3);
  PutPage(other, 3, wide);
  PutTitle(other, 0, 1, 0, 40);
  Tick();
  Answer({true});
  window.Press(IDOK);
  EXPECT_EQ(TitleX(other, 0, 0), 26);
  window.Tick(kScalePagesChoice);
  standin::Document& pages = Score(1);
  PutTitle(pages, 1, 1, 1, 40);
  PutTitle(pages, 0, 1, 0, 40);
  Tick();
  window.Press(IDOK);
  EXPECT_EQ(Page(pages, 1).percent, 65);
  EXPECT_EQ(Page(pages, 1).flags & kPageHoldMargins, kPageHoldMargins);
  EXPECT_EQ(System(pages, 1).percent, 100);
  // The page's reduction shrinks everything on it: its titles, those on a range of pages too, keep their
  // places.
  EXPECT_EQ(TitleX(pages, 1, 0), 40);
  EXPECT_EQ(TitleX(pages, 0, 0), 40);
  window.Press(IDCANCEL);
}

TEST_F(VellumTest, ThePagesToProcessAreCutToTheDocumentAndNamedInTheUndoText) {
  standin::Document& doc = Score(5);
  const std::string before = standin::DocumentText(doc);
  DialogUser window = OpenWindow();
  window.Type(kInner, "2");
  window.Type(kRangeFirst, "3");
  window.Type(kRangeLast, "40");
  window.Press(IDOK);
  EXPECT_EQ(Page(doc, 2).leftMargin, 144);
  EXPECT_EQ(Page(doc, 3).leftMargin, 576);
  EXPECT_EQ(Page(doc, 5).leftMargin, 576);
  window.Type(kRangeFirst, "0");
  window.Type(kRangeLast, "2");
  window.Press(IDOK);
  EXPECT_EQ(Page(doc, 1).leftMargin, 576);
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Vellum 3-5", "Vellum 1-2"}));

  // "Current Page" needs page view; in it only that page.
  EXPECT_FALSE(window.IsEnabled(kCurrentPage));
  host.SetPageView(true);
  host.SetCurrentPage(4);
  Tick();
  EXPECT_EQ(window.Text(kCurrentPage), u"Current Page (4)");
  EXPECT_EQ(window.Items(kSizes).size(), 18u) << "\"-\" and \"Set to Current Page\"";
  EDTPageSpec small = Page(doc, 4);
  small.width = 1678;  // A5
  small.height = 2380;
  PutPage(doc, 4, small);
  window.Choose(kSizes, u"Set to Current Page");
  EXPECT_EQ(Shown(window, kSizes), u"A5 (5.82639 x 8.26389)") << "page 4's size, its preset chosen";
  window.Tick(kCurrentPage);
  window.Type(kInner, "1");
  window.Press(IDOK);
  EXPECT_EQ(KeptEdits().back(), "Vellum 4");
  EXPECT_EQ(Page(doc, 4).rightMargin, -288) << "an even page: the inner margin on the right";
  EXPECT_EQ(Page(doc, 4).width, 1678);
  EXPECT_EQ(Page(doc, 5).leftMargin, 576);
  window.Press(IDCANCEL);
  (void)before;
}

TEST_F(VellumTest, AllPartsGivesTheScoreAndEveryPartTheNewSize) {
  Score(1);
  DialogUser window = OpenWindow();
  EXPECT_FALSE(window.IsEnabled(kAllParts)) << "a document without parts";
  const std::vector<uint16_t> staves = {1, 2, 3, 4, 5, 6, 7, 8};
  standin::Document& doc = standin::Score().Staves(8).Measures(8).Part(1, u"Flute", staves).Build(host);
  Tick();
  EXPECT_TRUE(window.IsEnabled(kAllParts));
  EXPECT_EQ(window.Text(kUpdateFormat), u"Update Page Format for Score");
  doc.SetCurrentPart(1);
  Tick();
  EXPECT_EQ(window.Text(kUpdateFormat), u"Update Page Format for Parts");
  window.Tick(kAllParts);
  window.Choose(kSizes, u"A4 (8.26389 x 11.6875)");
  window.Press(IDOK);
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Vellum 1-2"}) << "one undo step for the document";
  for (const int16_t part : {0, 1}) {
    const auto page = standin::ReadRecord<EDTPageSpec>(doc.ViewRecords(part), kPage, {1, -1, 0});
    ASSERT_TRUE(page.has_value()) << part;
    EXPECT_EQ(page->width, 2380) << part;
  }
  window.Press(IDCANCEL);
}

TEST_F(VellumTest, ReducedPagesAndSystemsWithoutHoldMarginsAreAskedAbout) {
  standin::Document& doc = Score(3);
  EDTPageSpec reduced = Page(doc, 2);
  reduced.percent = 50;
  PutPage(doc, 2, reduced);
  DialogUser window = OpenWindow();
  window.Type(kInner, "1");
  Answer({false});
  window.Press(IDOK);
  EXPECT_EQ(asked_.size(), 1u) << "asked once for the run";
  EXPECT_EQ(Page(doc, 1).leftMargin, 288);
  EXPECT_EQ(Page(doc, 2).leftMargin, 144) << "No: skipped";
  EXPECT_EQ(Page(doc, 3).leftMargin, 288);
  Answer({true});
  window.Press(IDOK);
  const EDTPageSpec converted = Page(doc, 2);
  EXPECT_EQ(converted.flags & kPageHoldMargins, kPageHoldMargins);
  EXPECT_EQ(converted.percent, 50) << "the percent stays";
  EXPECT_EQ(converted.width, 2448) << "the new size";
  EXPECT_EQ(converted.bottomMargin, 3168 - 1440 - 72) << "the music area and the top halved with the page";

  // A system reduced without holding its margins, on page 2: No ends the run, and what it changed on page
  // 1 is taken back with its edit.
  standin::Document& systems = Score(3);
  EDTStaffSystemSpec2005 system = System(systems, 2);
  system.percent = 80;
  PutSystem(systems, 2, system);
  const std::string before = standin::DocumentText(systems);
  const std::size_t kept = KeptEdits().size();
  Tick();
  window.Type(kSystemsPercent, "90");
  window.Type(kInner, "2");
  Answer({false});
  window.Press(IDOK);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].substr(0, 40), u"Vellum has detected system percentage mo");
  EXPECT_EQ(standin::DocumentText(systems), before);
  EXPECT_EQ(KeptEdits().size(), kept);
  window.Press(IDCANCEL);
}

TEST_F(VellumTest, NoToTheSystemsQuestionEndsTheRunOverEveryDocumentLeavingTheOthersWithoutAnUndoStep) {
  standin::Document& first = Score(3);
  EDTStaffSystemSpec2005 system = System(first, 2);
  system.percent = 80;
  PutSystem(first, 2, system);
  standin::Document& second = Score(2);
  const std::string firstBefore = standin::DocumentText(first);
  const std::string secondBefore = standin::DocumentText(second);
  DialogUser window = OpenWindow();
  window.Tick(kAllDocuments);
  window.Type(kSystemsPercent, "90");
  Answer({false});
  window.Press(IDOK);
  EXPECT_EQ(asked_.size(), 1u);
  EXPECT_EQ(standin::DocumentText(first), firstBefore);
  EXPECT_EQ(standin::DocumentText(second), secondBefore);
  EXPECT_TRUE(KeptEdits().empty()) << "no undo step for a document the run never reached";
  window.Press(IDCANCEL);
}

TEST_F(VellumTest, CancellingTheProgressDisplayTakesTheDocumentBack) {
  standin::Document& doc = Score(24);
  const std::string before = standin::DocumentText(doc);
  DialogUser window = OpenWindow();
  window.Type(kInner, "1");
  host.ArmFailure("FX_MassEditProgress", 1);  // the user's cancel, at page 11
  window.Press(IDOK);
  ASSERT_TRUE(host.Failed());
  EXPECT_EQ(standin::DocumentText(doc), before);
  EXPECT_TRUE(KeptEdits().empty());
  window.Press(IDCANCEL);
}

TEST_F(VellumTest, AllPartsScalesWhatTheViewsShareOnceAndAPartsOwnTitleInThePart) {
  const std::vector<uint16_t> staves = {1, 2, 3, 4, 5, 6, 7, 8};
  standin::Document& doc =
      standin::Score().Staves(8).Measures(8).Part(1, u"Flute", staves).Part(2, u"Oboe", staves).Build(host);
  PutTitle(doc, 2, 0, 0, 40);  // page 2's title
  PutTitle(doc, 0, 1, 0, 40);  // on every page
  // The oboe keeps its own version of page 2's title, placed elsewhere.
  EDTPageText own = *standin::ReadRecord<EDTPageText>(doc.Records(), kPageText, {2, -1, 0});
  own.x = 60;
  doc.Records().Put(kPageText, {2, -1, 0}, standin::ToBytes(own), 2);
  EDTPageFormatPrefs26_2 format{};
  format.score.systemScaling = 40;
  format.parts.systemScaling = 40;
  standin::WriteRecord(doc.Records(), kPageFormat, {0}, format);
  DialogUser window = OpenWindow();
  window.Tick(kAllParts);
  window.Untick(kNewSize);
  window.Type(kSystemsPercent, "50");
  window.Tick(kUpdateFormat);
  window.Press(IDOK);
  const EDTPageFormatPrefs26_2 after = *standin::ReadRecord<EDTPageFormatPrefs26_2>(doc.Records(), kPageFormat, {0});
  EXPECT_EQ(after.score.systemScaling, 20);
  EXPECT_EQ(after.parts.systemScaling, 20) << "the parts' one block, scaled once";
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Vellum 1-2"});
  const auto x = [&doc](int16_t page, int16_t part) {
    return standin::ReadRecord<EDTPageText>(doc.Records(), kPageText, {page, -1, 0}, part)->x;
  };
  for (const int16_t part : {0, 1, 2}) {
    const auto system = standin::ReadRecord<EDTStaffSystemSpec2005>(doc.ViewRecords(part), kSystem, {2, -1, 0});
    ASSERT_TRUE(system.has_value()) << part;
    EXPECT_EQ(system->percent, 50) << "each view's own systems, part " << part;
    EXPECT_EQ(x(0, part), 20) << "the title on every page, scaled once, part " << part;
  }
  EXPECT_EQ(x(2, 0), 20) << "the score's title of page 2, scaled once";
  EXPECT_EQ(x(2, 1), 20) << "the flute shows the score's";
  EXPECT_EQ(x(2, 2), 30) << "the oboe's own, scaled in the oboe's run";
  const auto parts = doc.Records().Parts();
  EXPECT_EQ(parts.count(1), 0u) << "the flute keeps no version of its own";
  window.Press(IDCANCEL);
}

TEST_F(VellumTest, BookletCreepMovesTheMarginsBySheet) {
  struct Case {
    int16_t page;
    Margins left;  // left and right margins
  };
  standin::Document& doc = Score(12);
  DialogUser window = OpenWindow();
  window.Tick(kScale);
  window.Untick(kNewSize);  // the scale leaves the pages: the creep alone
  window.Tick(kCreep);
  window.Type(kCover, "0.02083");       // 6 EVPU
  window.Type(kCreepPages, "0.01042");  // 3 EVPU
  window.Press(IDOK);
  // Sheets of 12 pages from the outside: page 1 sheet 0, 3 sheet 1, 6 and 7 sheet 2, 12 sheet 0.
  for (const Case c : {Case{1, {0, 138, 0, -150}}, Case{3, {0, 135, 0, -153}}, Case{6, {0, 156, 0, -132}},
                       Case{7, {0, 132, 0, -156}}, Case{12, {0, 150, 0, -138}}}) {
    const EDTPageSpec page = Page(doc, c.page);
    EXPECT_EQ(page.leftMargin, c.left.left) << c.page;
    EXPECT_EQ(page.rightMargin, c.left.right) << c.page;
  }

  // The cover counted in the document and the inner margin held; signatures of 8 pages from page 5 on
  // (pages 5-12, and -3-4 before them).
  standin::Document& held = Score(12);
  Tick();
  window.Tick(kIncludesCover);
  window.Tick(kHoldInner);
  window.Tick(kSignature);
  window.Type(kRangeFirst, "5");
  window.Type(kRangeLast, "12");
  window.Tick(kAllPages);
  window.Press(IDOK);
  // Page 4 and 5 lie on the outer sheets (the cover's: no offset); 2 and 7 on the second sheets, 2 a
  // left-hand page whose left margin grows, 7 a right-hand one; the inner margins held.
  for (const Case c : {Case{4, {0, 144, 0, -144}}, Case{5, {0, 144, 0, -144}}, Case{2, {0, 150, 0, -144}},
                       Case{7, {0, 144, 0, -150}}}) {
    EXPECT_EQ(Page(held, c.page).leftMargin, c.left.left) << c.page;
    EXPECT_EQ(Page(held, c.page).rightMargin, c.left.right) << c.page;
  }

  // A signature of no pages (its last before its first) compensates nothing, and the run ends.
  standin::Document& none = Score(2);
  Tick();
  window.Type(kRangeFirst, "9");
  window.Type(kRangeLast, "3");
  window.Tick(kAllPages);
  window.Press(IDOK);
  EXPECT_EQ(Page(none, 2).leftMargin, 144);
  EXPECT_EQ(KeptEdits().back(), "Vellum 1-2");
  window.Press(IDCANCEL);
}

TEST_F(VellumTest, ARefusedWriteLeavesTheDocumentAsItWasAndTellsTheUser) {
  struct Case {
    const char* function;
    uint64_t nth;
    const char* what;
  };
  for (const Case c :
       {Case{"FX_SaveEData", 2, "the second write"}, Case{"FX_SaveEData", 3, "the third write"}}) {
    standin::Document& doc = Score(3);
    PutTitle(doc, 2, 0, 0, 40);
    const std::string before = standin::DocumentText(doc);
    host.ClearAlerts();
    DialogUser window = OpenWindow();
    window.Type(kSystemsPercent, "50");
    host.ArmFailure(c.function, c.nth);
    window.Press(IDOK);
    EXPECT_TRUE(host.Failed()) << c.what;
    EXPECT_EQ(standin::DocumentText(doc), before) << c.what;
    EXPECT_EQ(host.Alerts().size(), 1u) << c.what;
    window.Press(IDCANCEL);
  }
}

// A width or a percentage the scaling can't take (0 would scale pages, systems and titles to nothing) is
// refused by the field's name before anything is written, and the next window doesn't open with it.
TEST_F(VellumTest, AWidthOrPercentThatCantScaleIsRefusedByName) {
  struct Case {
    const char* name;
    int32_t setup;  // the box that makes the field count
    int32_t field;
    const char* typed;
    const char* alert;
  };
  const Case cases[] = {
      {"no width", kScale, kWidth, "0",
       "The field “Width” takes a distance from 1 to 32767 EVPU (288 EVPU to the inch)."},
      {"no systems", kScaleSystems, kSystemsPercent, "0",
       "The field “Scale Systems By” takes a number from 1 to 1000."},
      {"systems past the records", kScaleSystems, kSystemsPercent, "100000",
       "The field “Scale Systems By” takes a number from 1 to 1000."},
      {"letters for systems", kScaleSystems, kSystemsPercent, "abc",
       "The field “Scale Systems By” takes a number from 1 to 1000."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Document& doc = Score(2);
    PutTitle(doc, 1, 0, 0, 40);
    const auto before = doc.TakeSnapshot();
    const standin::RecordStore pages = doc.ViewRecords(0);
    DialogUser window = OpenWindow();
    const std::u16string shown = window.Text(c.field);
    window.Click(c.setup == kScale ? kScale : kShift);
    if (c.setup == kScaleSystems) window.Tick(kScaleSystems);
    window.Type(c.field, c.typed);
    host.ClearAlerts();
    window.Press(IDOK);
    ASSERT_EQ(host.Alerts().size(), 1u);
    EXPECT_EQ(Utf8(host.Alerts()[0].text), c.alert);
    EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "");
    EXPECT_EQ(standin::DiffStores(pages, doc.ViewRecords(0)), "");
    EXPECT_TRUE(window.IsOpen());
    window.Press(IDCANCEL);
    DialogUser again = OpenWindow();
    EXPECT_EQ(again.Text(c.field), shown) << "the value it had, kept for the next window";
    again.Press(IDCANCEL);
  }
}

TEST_F(VellumTest, GoAndClosingTakeTheWindowAsItStandsThoughTheyReadNoBoxAgain) {
  // A stored percent the field can't take is refused at Go though nothing was typed; once a number it takes
  // is typed Go runs with it. What changes after Go (a box ticked, a number typed) is what closing stores.
  standin::Document& doc = Score(2);
  PutTitle(doc, 1, 0, 0, 40);
  VellumConfig config{};
  config.width = 2448;
  config.height = 3168;
  config.inner = 144;
  config.top = 144;
  config.singleSided = 1;
  config.scaleSystems = 1;
  config.systemsPercent = 5000;
  config.systemsPercentExact = 5000.0F;
  config.pagesPercent = 100;
  config.pagesPercentExact = 100.0F;
  config.pages = kVellumPagesAll;
  config.rangeFirst = 1;
  config.rangeLast = 2;
  standin::Bytes bytes(sizeof config);
  std::memcpy(bytes.data(), &config, sizeof config);
  standin::win::RegistrySetValue(kSection, "VLCF21000", bytes);
  const auto before = doc.TakeSnapshot();
  DialogUser window = OpenWindow();
  host.ClearAlerts();
  window.Press(IDOK);
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_EQ(Utf8(host.Alerts()[0].text), "The field “Scale Systems By” takes a number from 1 to 1000.");
  EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "");
  ASSERT_TRUE(window.IsOpen());
  window.Type(kSystemsPercent, "80");
  host.ClearAlerts();
  window.Press(IDOK);
  EXPECT_TRUE(host.Alerts().empty());
  EXPECT_EQ(System(doc, 2).percent, 80);
  ASSERT_TRUE(window.IsOpen());

  window.Tick(kCreep);
  window.Type(kCover, "0.25");
  window.Click(kPageRange);
  window.Press(IDCANCEL);
  const standin::Bytes stored = StoredValue(kSection, "VLCF21000");
  ASSERT_EQ(stored.size(), 66u);
  std::memcpy(&config, stored.data(), sizeof config);
  EXPECT_EQ(config.systemsPercent, 80);
  EXPECT_EQ(config.creep, 1);
  EXPECT_EQ(config.pages, kVellumPagesRange);
  EXPECT_EQ(config.coverOffset, 72 * 64) << "a quarter of an inch, in EFIX";
}

TEST_F(VellumTest, ScalingTheSystemsCallsStayNearTheFloor) {
  // Go scaling the systems with the pages, by shifting (systems at 90 %) and by scaling to a new width: four
  // pages more cost each page's read (its systems end where the next page's begin: that read, made once for
  // both the margins question and the scaling, is the next page's own), its system's read and write, its
  // texts read to their end and its write: 6 calls, within 2 floors of 3 calls a page (its read, its write
  // and its system's). The page counts its texts are stored against are taken once in the run, the current
  // part isn't asked again after each page's write, and Go reads each button once (the user clicked some) and
  // no number box (each box is read as the window opens and at each change the window tells of; Go checks
  // only a field whose last reading it couldn't take): the rest of its calls stay within 43. The window opens
  // in 165 calls at most: each field and button set once, each length of the presets shown once, the
  // matching preset chosen once from the fields' readings, each field read once and no button (the window
  // knows what it set); a tick that changes nothing costs 10 calls at most (the pages chosen aren't read for
  // it, nor any box); closing the window after Go reads none of its controls again.
  struct Case {
    const char* name;
    bool shift;
  };
  for (const Case& c : {Case{"shift", true}, Case{"scale", false}}) {
    const auto cost = [&](int pages) {
      // Each window opens on the settings of a fresh installation, so that both sizes click the same buttons.
      standin::win::RegistryDeleteKey(kSection);
      standin::Document& doc = Score(pages);
      PutTitle(doc, 1, 0, 0, 40);
      std::optional<DialogUser> opened;
      const RunCost opening = CostOf(host, doc, [&] { opened.emplace(OpenWindow()); });
      EXPECT_LE(opening.calls, 165) << c.name << ": the window's opening";
      Tick();
      EXPECT_LE(CostOf(host, doc, [&] { Tick(); }).calls, 10) << c.name << ": a tick that changes nothing";
      DialogUser& window = *opened;
      if (c.shift) {
        window.Untick(kNewSize);
        window.Type(kSystemsPercent, "90");
      } else {
        window.Tick(kNewSize);
        window.Tick(kScale);
        window.Choose(kSizes, u"Statement (5.5 x 8.5)");
      }
      const RunCost run = CostOf(host, doc, [&] { window.Press(IDOK); });
      EXPECT_EQ(System(doc, static_cast<int16_t>(pages)).percent, c.shift ? 90 : 65) << c.name;
      EXPECT_LE(CostOf(host, doc, [&] { window.Press(IDCANCEL); }).calls, 2)
          << c.name << ": closing after Go, nothing changed since (its timer and the window's end)";
      host.CloseDocument(doc.Id());
      return run;
    };
    const RunCost four = cost(4);
    const RunCost eight = cost(8);
    const int64_t floors = 4 + eight.writes - four.writes;
    const int64_t perFourPages = eight.calls - four.calls;
    EXPECT_LE(perFourPages, 2 * floors)
        << c.name << ": calls " << perFourPages << ", floor " << floors << " for four pages more";
    EXPECT_LE(four.calls - perFourPages, 43) << c.name << ": Go's calls beside its pages'";
  }
}

}  // namespace
}  // namespace kivtest
