// Courier as the user meets it: its window with the FROM and TO views and the pages of the FROM view, the
// states of its controls and collapse; Paste of single-page titles (all pages, a range with a start page,
// replicated), of titles on multiple pages, into a part, every part or every other open document; hidden
// titles passed over; Clear, and the question before clearing every open document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/host/KivLayoutRecords.h"
#include "standin/host/Host.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "tests/support/PluginTest.h"
#include "tests/support/TestModules.h"

namespace kivtest {
namespace courier_test {

using standin::DialogUser;
using standin::Tag;

constexpr uint16_t kWindow = 21500;
enum Control : int32_t {
  kClear = 1001,
  kCollapse = 1002,
  kFromDocument = 1005,
  kFromPart = 1006,
  kRangeTitles = 1007,
  kPageTitles = 1008,
  kAll = 1009,
  kSingle = 1010,
  kRange = 1011,
  kPagesText = 1012,
  kSinglePage = 1013,
  kRangeFirst = 1014,
  kRangeLast = 1016,
  kIgnoreHidden = 1017,
  kToDocument = 1018,
  kToPart = 1019,
  kStart = 1021,
  kReplicate = 1022,
  kTimes = 1023,
  kPasteToAll = 1026,
};
constexpr uint32_t kPageText = Tag("Tp\2O");
constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Courier";

class CourierTest : public PluginTest {
 protected:
  CourierTest() : PluginTest("courier") {}
  DialogUser OpenWindow() { return PluginTest::OpenWindow(u"Courier...", kWindow); }

  // Eight staves fill a page with one system of four measures: a page per four measures.
  standin::Document& Score(int pages, const std::u16string& path) {
    return standin::Score().Staves(8).Measures(4 * pages).Path(path).Build(host);
  }
  // A title on page `page` (0: on pages first..last) with a text block of its own.
  void PutTitle(standin::Document& doc, int16_t page, const std::u16string& text, uint16_t flags = 0,
                uint16_t first = 0, int16_t last = 0) {
    const auto block = static_cast<int16_t>(++blocks_);
    standin::PutText(doc, block, block, text);
    EDTPageText record{};
    record.textBlock = static_cast<uint16_t>(block);
    record.x = 10;
    record.firstPage = page != 0 ? static_cast<uint16_t>(page) : first;
    record.lastPage = page != 0 ? page : last;
    record.flags = flags;
    int16_t inci = 0;
    for (const standin::RecordKey& key : doc.Records().Keys(kPageText))
      if (key.cmper1 == page) ++inci;
    standin::WriteRecord(doc.Records(), kPageText, {page, -1, inci}, record);
  }
  // The titles of a view as "text@page" (single pages) or "text@first-last" (ranges), page by page.
  static std::vector<std::string> Titles(standin::Document& doc, int16_t part = 0) {
    std::vector<std::string> titles;
    for (const standin::RecordKey& key : doc.Records().Keys(kPageText)) {
      const auto record = standin::ReadRecord<EDTPageText>(doc.Records(), kPageText, key, part);
      if (!record || (record->flags & kPageTextHidden && part != 0)) continue;
      const std::string text = Utf8(standin::ShownText(doc, record->textBlock));
      titles.push_back(text + "@" +
                       (key.cmper1 != 0 ? std::to_string(key.cmper1)
                                        : std::to_string(record->firstPage) + "-" + std::to_string(record->lastPage)));
    }
    return titles;
  }
  // The titles a view shows (hidden ones left out), as Titles gives them.
  static std::vector<std::string> VisibleTitles(standin::Document& doc, int16_t part) {
    std::vector<std::string> titles;
    for (const standin::RecordKey& key : doc.Records().Keys(kPageText)) {
      const auto record = standin::ReadRecord<EDTPageText>(doc.Records(), kPageText, key, part);
      if (!record || (record->flags & kPageTextHidden)) continue;
      const std::string text = Utf8(standin::ShownText(doc, record->textBlock));
      titles.push_back(text + "@" +
                       (key.cmper1 != 0 ? std::to_string(key.cmper1)
                                        : std::to_string(record->firstPage) + "-" + std::to_string(record->lastPage)));
    }
    return titles;
  }
  // A document of twelve measures (three pages) with two parts that show every staff.
  standin::Document& WithParts(const std::u16string& path) {
    const std::vector<uint16_t> staves = {1, 2, 3, 4, 5, 6, 7, 8};
    return standin::Score()
        .Staves(8)
        .Measures(12)
        .Part(1, u"Flute", staves)
        .Part(2, u"Oboe", staves)
        .Path(path)
        .Build(host);
  }
  // Opens the window before its first tick (the choices are kept then).
  DialogUser WindowBeforeItsTick() {
    Module();
    EXPECT_TRUE(host.Choose({u"Courier..."}).has_value());
    return host.Dialogs().Open(kWindow);
  }
  int blocks_ = 300;
};

TEST_F(CourierTest, TheWindowStartsOnTheCurrentViewAndItsControlsFollowTheBoxes) {
  Score(3, u"C:\\Scores\\Suite.musx");
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Title(), u"Courier v6.10");
  EXPECT_EQ(Shown(window, kFromDocument), u"Suite.musx");
  EXPECT_EQ(Shown(window, kToDocument), u"Suite.musx");
  EXPECT_EQ(window.Text(kPagesText), u"1 - 3");
  EXPECT_EQ(window.Text(kSinglePage), u"2") << "a fresh installation's first page";
  EXPECT_TRUE(window.IsTicked(kPageTitles));
  EXPECT_TRUE(window.IsTicked(kAll));
  window.Type(kRangeFirst, "3");
  EXPECT_TRUE(window.IsTicked(kRange)) << "typing a range chooses Range";
  window.Untick(kPageTitles);
  EXPECT_FALSE(window.IsEnabled(IDOK)) << "nothing to paste";
  EXPECT_FALSE(window.IsEnabled(kClear));
  for (const int32_t control : {kAll, kSinglePage, kRangeFirst, kStart, kReplicate, kTimes})
    EXPECT_FALSE(window.IsEnabled(control)) << control;
  window.Tick(kRangeTitles);
  EXPECT_TRUE(window.IsEnabled(IDOK));

  window.Press(kCollapse);
  EXPECT_EQ(window.Text(kCollapse), u"Expand Window >>");
  window.Press(IDCANCEL);
  const standin::Bytes stored = StoredValue(kSection, "VLCF21500");
  ASSERT_EQ(stored.size(), 36u);
  EXPECT_EQ(stored[24], 1) << "the collapsed window is kept";
  EXPECT_EQ(stored[10], 1);
  EXPECT_EQ(stored[12], 0);
  DialogUser again = OpenWindow();
  EXPECT_EQ(again.Text(kCollapse), u"Expand Window >>");
  again.Press(IDCANCEL);
}

TEST_F(CourierTest, PasteCopiesTheChosenTitlesIntoAnotherDocumentOnceHowOftenItRuns) {
  standin::Document& target = Score(4, u"C:\\Scores\\Target.musx");
  standin::Document& source = Score(3, u"C:\\Scores\\Source.musx");
  PutTitle(source, 1, u"Sonata");
  PutTitle(source, 2, u"Allegro");
  PutTitle(source, 3, u"Hidden", kPageTextHidden);
  PutTitle(source, 0, u"Header", 0, 2, 0);
  DialogUser window = OpenWindow();
  window.Choose(kToDocument, u"Target.musx");
  window.Tick(kIgnoreHidden);
  window.Press(IDOK);
  EXPECT_EQ(Titles(target), (std::vector<std::string>{"Sonata@1", "Allegro@2"}))
      << "all pages, the hidden title passed over, no titles on several pages";
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Paste Titles from Source.musx - Score"});
  const std::string once = standin::DocumentText(target);
  window.Press(IDOK);
  EXPECT_EQ(standin::DocumentText(target), once) << "each title finds its twin";

  window.Untick(kPageTitles);
  window.Tick(kRangeTitles);
  window.Press(IDOK);
  EXPECT_EQ(Titles(target), (std::vector<std::string>{"Header@2-0", "Sonata@1", "Allegro@2"}));
  EXPECT_EQ(Titles(source).size(), 4u) << "the source is left as it was";
  window.Press(IDCANCEL);
}

TEST_F(CourierTest, APasteIntoItsOwnViewRunAgainCopiesOnWhatItPastedAndNoTitleTwice) {
  standin::Document& doc = Score(4, u"C:\\Scores\\Serenade.musx");
  PutTitle(doc, 2, u"Minuet");
  PutTitle(doc, 3, u"Trio");
  DialogUser window = OpenWindow();
  window.Type(kStart, "3");
  window.Press(IDOK);
  EXPECT_EQ(Titles(doc), (std::vector<std::string>{"Minuet@2", "Trio@3", "Minuet@4", "Trio@5"}))
      << "pages 1 to 4 from page 3 of the same score";
  window.Press(IDOK);
  EXPECT_EQ(Titles(doc), (std::vector<std::string>{"Minuet@2", "Trio@3", "Minuet@4", "Trio@5", "Minuet@6"}))
      << "the source now holds the title pasted onto its page 4, which goes on to page 6; each title "
         "pasted before finds its twin";
  window.Press(IDCANCEL);
}

TEST_F(CourierTest, ATitlePastedWhereTheTextNumbersReachTheLastTakesAFreeOneTheFileKeeps) {
  standin::Document& doc = Score(4, u"C:\\Scores\\Numbers.musx");
  blocks_ = 32766;
  PutTitle(doc, 2, u"Minuet");  // text block and raw text 32767, the last numbers a key names
  DialogUser window = OpenWindow();
  window.Type(kStart, "3");
  window.Press(IDOK);
  EXPECT_EQ(Titles(doc), (std::vector<std::string>{"Minuet@2", "Minuet@4"}));
  const std::string text = standin::DocumentText(doc);
  std::string error;
  standin::Document* reopened = standin::OpenDocumentText(host, text, &error);
  ASSERT_NE(reopened, nullptr) << error;
  EXPECT_EQ(standin::DocumentText(*reopened), text) << "the file reads back with the pasted title's text";
  window.Press(IDCANCEL);
}

TEST_F(CourierTest, ARangeOfPagesLandsFromTheStartPageAndIsReplicated) {
  standin::Document& doc = Score(10, u"C:\\Scores\\Etudes.musx");
  PutTitle(doc, 2, u"Two");
  PutTitle(doc, 3, u"Three");
  PutTitle(doc, 4, u"Four");
  DialogUser window = OpenWindow();
  window.Type(kRangeFirst, "2");
  window.Type(kRangeLast, "3");
  window.Type(kStart, "5");
  window.Tick(kReplicate);
  window.Type(kTimes, "3");
  window.Press(IDOK);
  EXPECT_EQ(Titles(doc), (std::vector<std::string>{"Two@2", "Three@3", "Four@4", "Two@5", "Three@6", "Two@7",
                                                   "Three@8", "Two@9", "Three@10"}));
  window.Press(IDCANCEL);
}

TEST_F(CourierTest, AllPartsTakeTheTitlesInTheirOrderAndTheScoreWithAllPartsAndScore) {
  standin::Document& doc = standin::Score()
                               .Staves(8)
                               .Measures(8)
                               .Part(1, u"Flute", {1, 2, 3, 4, 5, 6, 7, 8})
                               .Part(2, u"Oboe", {1, 2, 3, 4, 5, 6, 7, 8})
                               .Path(u"C:\\Scores\\Parts.musx")
                               .Build(host);
  standin::Document& source = Score(2, u"C:\\Scores\\Titles.musx");
  PutTitle(source, 1, u"Title");
  // The user chooses before the window's first tick, which finds the documents it opened with and keeps
  // the choices.
  Module();
  ASSERT_TRUE(host.Choose({u"Courier..."}).has_value());
  DialogUser window = host.Dialogs().Open(kWindow);
  window.Choose(kToDocument, u"Parts.musx");
  window.Choose(kToPart, u"All Parts");
  Tick();
  EXPECT_EQ(Shown(window, kToPart), u"All Parts");
  window.Press(IDOK);
  EXPECT_EQ(Titles(doc, 1), std::vector<std::string>{"Title@1"});
  EXPECT_EQ(Titles(doc, 2), std::vector<std::string>{"Title@1"});
  EXPECT_TRUE(Titles(doc, 0).empty() || Titles(doc, 0) == std::vector<std::string>{"Title@1"});
  const auto score = standin::ReadRecord<EDTPageText>(doc.Records(), kPageText, {1, -1, 0}, 0);
  ASSERT_TRUE(score.has_value());
  EXPECT_TRUE(score->flags & kPageTextHidden) << "the score keeps the parts' title hidden";
  window.Choose(kToPart, u"All Parts and Score");
  window.Press(IDOK);
  const auto shown = standin::ReadRecord<EDTPageText>(doc.Records(), kPageText, {1, -1, 0}, 0);
  bool inScore = false;
  for (const standin::RecordKey& key : doc.Records().Keys(kPageText)) {
    const auto record = standin::ReadRecord<EDTPageText>(doc.Records(), kPageText, key, 0);
    inScore = inScore || (record && !(record->flags & kPageTextHidden));
  }
  EXPECT_TRUE(inScore) << "the score shows it now";
  (void)shown;
  window.Press(IDCANCEL);
}

TEST_F(CourierTest, PasteToAllOpenDocumentsFillsEveryDocumentButTheSource) {
  standin::Document& first = Score(3, u"C:\\Scores\\First.musx");
  standin::Document& source = Score(3, u"C:\\Scores\\Source.musx");
  standin::Document& third = Score(3, u"C:\\Scores\\Third.musx");
  PutTitle(source, 1, u"Title");
  host.SetCurrentDocument(first.Id());
  DialogUser window = OpenWindow();
  window.Choose(kFromDocument, u"Source.musx");
  window.Tick(kAll);
  window.Type(kStart, "2");
  window.Tick(kPasteToAll);
  EXPECT_FALSE(window.IsEnabled(kToDocument));
  window.Press(IDOK);
  EXPECT_EQ(Titles(first), std::vector<std::string>{"Title@2"}) << "the current document is no source";
  EXPECT_EQ(Titles(third), std::vector<std::string>{"Title@2"});
  EXPECT_EQ(Titles(source), std::vector<std::string>{"Title@1"}) << "the source gets nothing of its own";
  EXPECT_EQ(KeptEdits().size(), 2u);
  window.Press(IDCANCEL);
}

TEST_F(CourierTest, ClearDeletesTheChosenTitlesOfTheFromViewWithTheirTexts) {
  standin::Document& doc = Score(3, u"C:\\Scores\\Clear.musx");
  PutTitle(doc, 1, u"Page");
  PutTitle(doc, 0, u"Range", 0, 1, 0);
  PutTitle(doc, 0, u"Later", 0, 2, 3);
  const uint16_t rangeBlock = 302;
  DialogUser window = OpenWindow();
  window.Untick(kPageTitles);
  window.Tick(kRangeTitles);
  window.Press(kClear);
  EXPECT_EQ(Titles(doc), std::vector<std::string>{"Page@1"}) << "only the titles on several pages";
  EXPECT_EQ(standin::ShownText(doc, rangeBlock), u"") << "their text blocks go with them";
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Clear Page Titles"});

  // Clearing every open document asks first; No leaves them.
  Score(1, u"C:\\Scores\\Other.musx");
  host.SetCurrentDocument(doc.Id());
  Tick();
  window.Tick(kPageTitles);
  window.Tick(kPasteToAll);
  host.TheUser().OnDialog(20001, [](DialogUser& d) { d.Press(IDCANCEL); });  // No
  window.Press(kClear);
  EXPECT_EQ(Titles(doc), std::vector<std::string>{"Page@1"});
  window.Press(IDCANCEL);
}

TEST_F(CourierTest, ClearInAPartHidesThereTheTitlesTheScoreStillShows) {
  standin::Document& doc = WithParts(u"C:\\Scores\\Parts.musx");
  PutTitle(doc, 1, u"Sonata");
  PutTitle(doc, 0, u"Header", 0, 1, 0);
  doc.SetCurrentPart(1);
  DialogUser window = OpenWindow();
  EXPECT_EQ(Shown(window, kFromPart), u"Flute");
  window.Tick(kRangeTitles);
  window.Press(kClear);
  EXPECT_TRUE(VisibleTitles(doc, 1).empty()) << "the flute shows none";
  EXPECT_EQ(VisibleTitles(doc, 0), (std::vector<std::string>{"Header@1-0", "Sonata@1"})) << "the score keeps them";
  EXPECT_EQ(VisibleTitles(doc, 2), (std::vector<std::string>{"Header@1-0", "Sonata@1"})) << "so does the oboe";
  EXPECT_EQ(standin::ShownText(doc, 301), u"Sonata") << "with their texts";
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Clear Page Titles"});
  window.Press(IDCANCEL);
}

TEST_F(CourierTest, PastedIntoThePartsTwiceAndThenIntoTheScoreEachTitleIsMadeOnce) {
  standin::Document& doc = WithParts(u"C:\\Scores\\Parts.musx");
  standin::Document& source = Score(2, u"C:\\Scores\\Titles.musx");
  PutTitle(source, 1, u"Title");
  PutTitle(source, 0, u"Header", 0, 1, 0);
  DialogUser window = WindowBeforeItsTick();
  window.Choose(kToDocument, u"Parts.musx");
  window.Choose(kToPart, u"All Parts");
  Tick();
  window.Tick(kRangeTitles);
  window.Press(IDOK);
  for (const int16_t part : {1, 2})
    EXPECT_EQ(VisibleTitles(doc, part), (std::vector<std::string>{"Header@1-0", "Title@1"})) << part;
  EXPECT_TRUE(VisibleTitles(doc, 0).empty()) << "the score keeps the parts' titles hidden";
  const std::string once = standin::DocumentText(doc);
  window.Press(IDOK);
  EXPECT_EQ(standin::DocumentText(doc), once) << "each title finds its twin in each part";

  // Over what the earlier pastes left: the score's hidden titles are the twins of the copies into it.
  window.Choose(kToPart, u"All Parts and Score");
  window.Press(IDOK);
  for (const int16_t part : {0, 1, 2})
    EXPECT_EQ(VisibleTitles(doc, part), (std::vector<std::string>{"Header@1-0", "Title@1"})) << part;
  EXPECT_EQ(Titles(doc).size(), 2u) << "no second record";
  window.Press(IDCANCEL);
}

TEST_F(CourierTest, ATitlePastedIntoAPartAndFromThereIntoTheScoreShowsOnceInThePart) {
  standin::Document& doc = WithParts(u"C:\\Scores\\Parts.musx");
  standin::Document& source = Score(2, u"C:\\Scores\\Titles.musx");
  PutTitle(source, 1, u"Title");
  DialogUser window = WindowBeforeItsTick();
  window.Choose(kToDocument, u"Parts.musx");
  window.Choose(kToPart, u"Flute");
  Tick();
  window.Press(IDOK);
  EXPECT_EQ(VisibleTitles(doc, 1), std::vector<std::string>{"Title@1"});
  window.Choose(kFromDocument, u"Parts.musx");
  window.Choose(kFromPart, u"Flute");
  window.Choose(kToPart, u"Score");
  window.Press(IDOK);
  EXPECT_EQ(VisibleTitles(doc, 0), std::vector<std::string>{"Title@1"});
  EXPECT_EQ(VisibleTitles(doc, 1), std::vector<std::string>{"Title@1"}) << "once";
  window.Press(IDCANCEL);
}

TEST_F(CourierTest, APasteIntoEveryViewWithAReadRefusedMakesNoSecondTitle) {
  standin::Document& doc = WithParts(u"C:\\Scores\\Parts.musx");
  standin::Document& source = Score(2, u"C:\\Scores\\Titles.musx");
  PutTitle(source, 0, u"Header", 0, 1, 0);
  DialogUser window = WindowBeforeItsTick();
  window.Choose(kToDocument, u"Parts.musx");
  window.Choose(kToPart, u"All Parts and Score");
  Tick();
  window.Tick(kRangeTitles);
  window.Press(IDOK);
  const std::string once = standin::DocumentText(doc);
  // Pasted again, each read of the paste refused in turn: the run finds each title's twin or fails whole.
  host.ClearCalls();
  window.Press(IDOK);
  ASSERT_EQ(standin::DocumentText(doc), once);
  uint64_t reads = 0;
  for (const standin::FxCall& call : host.Calls()) reads += std::string(call.name) == "FX_LoadEData" ? 1 : 0;
  for (uint64_t n = 1; n <= reads; ++n) {
    host.ClearAlerts();
    host.ArmFailure("FX_LoadEData", n);
    window.Press(IDOK);
    host.ArmFailure("FX_LoadEData", 0);
    EXPECT_EQ(standin::DocumentText(doc), once) << "read " << n << " refused";
  }
  for (const int16_t part : {0, 1, 2}) EXPECT_EQ(VisibleTitles(doc, part), std::vector<std::string>{"Header@1-0"});
  window.Press(IDCANCEL);
}

TEST_F(CourierTest, ReplicatingARangeThroughTheLastPageStepsByThePagesItTakes) {
  standin::Document& target = Score(10, u"C:\\Scores\\Target.musx");
  standin::Document& source = Score(3, u"C:\\Scores\\Etudes.musx");
  PutTitle(source, 2, u"Two");
  PutTitle(source, 3, u"Three");
  DialogUser window = OpenWindow();
  window.Choose(kToDocument, u"Target.musx");
  window.Type(kRangeFirst, "2");
  window.Type(kRangeLast, "0");  // through the last page: pages 2 and 3
  window.Tick(kRange);
  window.Type(kStart, "5");
  window.Tick(kReplicate);
  window.Type(kTimes, "3");
  window.Press(IDOK);
  EXPECT_EQ(Titles(target),
            (std::vector<std::string>{"Two@5", "Three@6", "Two@7", "Three@8", "Two@9", "Three@10"}));
  window.Press(IDCANCEL);
}

}  // namespace
}  // namespace kivtest

namespace kivtest {
namespace courier_test {

// The titles of the pages a paste or a clear doesn't take cost nothing: the walk reads the titles of the
// chosen pages and stops at the first after them. Pages 2-3 pasted onto page 4, or cleared, in a score of 6
// pages and one of 12, a title on each page.
TEST_F(CourierTest, TheTitlesOfPagesOutsideTheRangeAreReadOnceEach) {
  for (const int32_t button : {IDOK, static_cast<int32_t>(kClear)}) {
    SCOPED_TRACE(button == IDOK ? "Paste" : "Clear");
    const auto calls = [this, button](int pages) {
      standin::Document& doc =
          Score(pages, std::u16string(u"C:\\Scores\\Calls") + static_cast<char16_t>(u'a' + pages) + u".musx");
      for (int16_t page = 1; page <= pages; ++page)
        PutTitle(doc, page, std::u16string(1, static_cast<char16_t>(u'@' + page)));
      DialogUser window = OpenWindow();
      window.Type(kRangeFirst, "2");
      window.Type(kRangeLast, "3");
      window.Type(kStart, "4");
      host.ClearCalls();
      window.Press(button);
      const auto made = static_cast<int64_t>(host.CallCount());
      EXPECT_TRUE(host.Alerts().empty());
      EXPECT_EQ(Titles(doc).size(), static_cast<std::size_t>(button == IDOK ? pages + 2 : pages - 2));
      window.Press(IDCANCEL);
      host.CloseDocument(doc.Id());
      return made;
    };
    const int64_t six = calls(6);
    const int64_t twelve = calls(12);
    EXPECT_EQ(twelve, six) << "calls " << six << " with 6 pages, " << twelve << " with 12";
  }
}

// What two pages more of a paste or a clear cost, against their floor: each page (1), its title read with
// its text block and raw text (3), for a paste the title already on the page it lands on read the same way
// (3), and every title made or deleted (3 records: the title, its text block and raw text). A score of 12
// pages, pages 2-3 and then 2-5 pasted onto the pages after them, or cleared.
TEST_F(CourierTest, APagesTransferStaysNearItsFloor) {
  struct Case {
    const char* name;
    int32_t button;
    bool titledTargets;  // the pages a paste lands on hold a title equal to the one pasted
    double bound;        // calls a floor
  };
  const Case cases[] = {
      {"paste onto equal titles", IDOK, true, 1.25},
      {"paste onto pages without titles", IDOK, false, 2},
      {"clear", kClear, true, 1.5},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto callsAndFloor = [&](int pages) {
      const std::u16string path = std::u16string(u"C:\\Scores\\Transfer") + static_cast<char16_t>(u'a' + made++);
      standin::Document& doc = Score(12, path + u".musx");
      for (int16_t page = 1; page <= 12; ++page)
        if (c.titledTargets || page <= 1 + pages) PutTitle(doc, page, u"Title");
      DialogUser window = OpenWindow();
      window.Type(kRangeFirst, "2");
      window.Type(kRangeLast, std::to_string(1 + pages));
      window.Type(kStart, std::to_string(2 + pages));
      const std::size_t before = Titles(doc).size();
      const RunCost cost = CostOf(host, doc, [&] { window.Press(c.button); });
      EXPECT_TRUE(host.Alerts().empty());
      const std::size_t after = Titles(doc).size();
      const auto changed = static_cast<int64_t>(after > before ? after - before : before - after);
      const bool paste = c.button == IDOK;
      EXPECT_EQ(changed, paste && c.titledTargets ? 0 : pages);
      window.Press(IDCANCEL);
      host.CloseDocument(doc.Id());
      const int64_t floor = pages * (1 + 3) + (paste && c.titledTargets ? pages * 3 : 0) + changed * 3;
      return std::make_pair(cost.calls, floor);
    };
    const auto [calls2, floor2] = callsAndFloor(2);
    const auto [calls4, floor4] = callsAndFloor(4);
    EXPECT_LE(static_cast<double>(calls4 - calls2), c.bound * static_cast<double>(floor4 - floor2))
        << "calls " << calls4 - calls2 << ", floor " << floor4 - floor2 << " for two pages more";
  }
}

// Paste and Clear read the window's controls once, as closing it does, beside the typed numbers they check
// when pressed (five number boxes at most).
TEST_F(CourierTest, PasteAndClearReadTheWindowOnce) {
  const auto reads = [this] {
    return host.CallCount("FX_GetDlgItemVal") + host.CallCount("FX_GetDlgCntlVal") +
           host.CallCount("FX_GetDlgItemUser");
  };
  standin::Document& doc = Score(4, u"C:\\Scores\\Once.musx");
  PutTitle(doc, 2, u"Title");
  DialogUser window = OpenWindow();
  window.Type(kRangeFirst, "2");
  window.Type(kRangeLast, "2");
  window.Type(kStart, "3");
  std::vector<uint64_t> counts;
  for (const int32_t button : {IDOK, static_cast<int32_t>(kClear), IDCANCEL}) {
    host.ClearCalls();
    window.Press(button);
    counts.push_back(reads());
  }
  EXPECT_GT(counts[2], 0u);
  EXPECT_LE(counts[0], counts[2] + 5) << "Paste";
  EXPECT_LE(counts[1], counts[2] + 5) << "Clear";
  EXPECT_TRUE(host.Alerts().empty());
}

// Opening the window gives its controls their states once from the settings (as a tick of a box that changes
// what the window offers does), beside the state each control is made with.
TEST_F(CourierTest, OpeningTheWindowEnablesItsControlsOnce) {
  constexpr uint64_t kControlsMade = 18;  // the pop-ups, boxes, buttons and number boxes the settings fill
  Score(4, u"C:\\Scores\\Enabling.musx");
  Module();
  host.ClearCalls();
  DialogUser window = OpenWindow();
  const uint64_t opening = host.CallCount("FX_EnableDlgItem");
  host.ClearCalls();
  window.Click(kRangeTitles);
  const uint64_t refresh = host.CallCount("FX_EnableDlgItem");
  EXPECT_GT(refresh, 0u);
  EXPECT_LE(opening, kControlsMade + refresh) << "opening " << opening << ", a refresh " << refresh;
  window.Press(IDCANCEL);
}

}  // namespace courier_test
}  // namespace kivtest
