// Addendum as the user meets it: its window with the stored settings and the states of its controls, Go
// adding pages at the end (the page format's size and margins, a facing page's own margins), the titles on
// several pages cut back or deleted, the multiple of 4, orphaned blank pages, a linked part's numbering,
// every open document, a refused write, and the item run with Shift without the window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "library/host/KivEnigmaRecords.h"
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
namespace addendum_test {

using standin::DialogUser;
using standin::Tag;

constexpr uint16_t kWindow = 21300;
enum Control : int32_t {
  kNearestFour = 1001,
  kAddLabel = 1002,
  kPages = 1003,
  kDeleteOrphans = 1004,
  kAllDocuments = 1005,
  kCloseOnGo = 1006,
  kPagesLabel = 1008,
};
constexpr uint32_t kPage = Tag("SPOS");
constexpr uint32_t kPageText = Tag("Tp\2O");
constexpr uint32_t kPageFormat = Tag("aOfp");
constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Addendum";

standin::Bytes Config(uint16_t pages, uint16_t nearestFour, uint16_t all, uint16_t orphans) {
  const uint16_t words[] = {12, pages, nearestFour, 0, all, orphans};
  standin::Bytes bytes(sizeof words);
  std::memcpy(bytes.data(), words, sizeof words);
  return bytes;
}

class AddendumTest : public PluginTest {
 protected:
  AddendumTest() : PluginTest("addendum") {}
  DialogUser OpenWindow() { return PluginTest::OpenWindow(u"Addendum...", kWindow); }

  // Eight staves fill a page with one system of four measures: a page per four measures.
  standin::Document& Score(int pages) {
    return standin::Score().Staves(8).Measures(4 * pages).Build(host);
  }
  // The pages of a view: their numbers, "-" after a page without music.
  static std::string Pages(standin::Document& doc, int16_t part = 0) {
    std::string pages;
    for (const standin::RecordKey& key : doc.ViewRecords(part).Keys(kPage)) {
      const auto page = *standin::ReadRecord<EDTPageSpec>(doc.ViewRecords(part), kPage, key);
      pages += (pages.empty() ? "" : " ") + std::to_string(key.cmper1) +
               (page.firstSystem == 0xFFFF ? "-" : "");
    }
    return pages;
  }
  static EDTPageSpec PageRecord(standin::Document& doc, int16_t page) {
    return *standin::ReadRecord<EDTPageSpec>(doc.ViewRecords(0), kPage, {page, -1, 0});
  }
  // A title on pages first..last (0: through the last page) with a text block of its own.
  void PutTitle(standin::Document& doc, uint16_t first, int16_t last, const std::u16string& text) {
    const auto block = static_cast<int16_t>(++blocks_);
    standin::PutText(doc, block, block, text);
    EDTPageText record{};
    record.textBlock = static_cast<uint16_t>(block);
    record.firstPage = first;
    record.lastPage = last;
    const auto inci = static_cast<int16_t>(doc.Records().Keys(kPageText).size());
    standin::WriteRecord(doc.Records(), kPageText, {0, -1, inci}, record);
  }
  // The titles on several pages as "text first-last", in their order.
  static std::vector<std::string> Titles(standin::Document& doc) {
    std::vector<std::string> titles;
    for (const standin::RecordKey& key : doc.Records().Keys(kPageText)) {
      if (key.cmper1 != 0) continue;
      const auto record = *standin::ReadRecord<EDTPageText>(doc.Records(), kPageText, key);
      titles.push_back(Utf8(standin::ShownText(doc, record.textBlock)) + " " + std::to_string(record.firstPage) +
                       "-" + std::to_string(record.lastPage));
    }
    return titles;
  }
  static void PutFormat(standin::Document& doc, uint16_t facing) {
    EDTPageFormatPrefs26_2 prefs{};
    prefs.score.height = 3300;
    prefs.score.width = 2550;
    prefs.score.percent = 90;
    const int16_t right[4] = {-100, 110, 120, -130};
    const int16_t left[4] = {-200, 210, 220, -230};
    std::memcpy(prefs.score.margins, right, sizeof right);
    std::memcpy(prefs.score.leftPageMargins, left, sizeof left);
    prefs.score.facingPages = facing;
    prefs.parts.width = 1;
    standin::WriteRecord(doc.Records(), kPageFormat, {0}, prefs);
  }
  int blocks_ = 200;
};

TEST_F(AddendumTest, TheWindowShowsTheStoredSettingsAndItsControlsFollowTheBoxes) {
  Score(2);
  DialogUser window = OpenWindow();
  EXPECT_EQ(window.Title(), u"Addendum v6.10");
  EXPECT_EQ(window.Text(kPages), u"1") << "a fresh installation adds one page";
  EXPECT_TRUE(window.IsTicked(kDeleteOrphans));
  EXPECT_FALSE(window.IsTicked(kNearestFour));
  EXPECT_FALSE(window.IsEnabled(kAllDocuments)) << "one document open";
  window.Tick(kNearestFour);
  for (const int32_t control : {kAddLabel, kPages, kPagesLabel}) EXPECT_FALSE(window.IsEnabled(control)) << control;
  window.Untick(kNearestFour);
  EXPECT_TRUE(window.IsEnabled(kPages));
  Score(1);
  Tick();
  EXPECT_TRUE(window.IsEnabled(kAllDocuments)) << "the timer sees the second document";
  window.Type(kPages, "3");
  window.Tick(kCloseOnGo);
  window.Press(IDCANCEL);
  const standin::Bytes stored = StoredValue(kSection, "VLCF21300");
  EXPECT_EQ(stored, ([] {
              standin::Bytes b = Config(3, 0, 0, 1);
              b[6] = 1;
              return b;
            })());

  // An older record of 4 bytes: the orphans are deleted; the rest as read.
  standin::win::RegistrySetValue(kSection, "VLCF21300", standin::Bytes{4, 0, 7, 0});
  DialogUser again = OpenWindow();
  EXPECT_EQ(again.Text(kPages), u"7");
  EXPECT_TRUE(again.IsTicked(kDeleteOrphans));
  again.Press(IDCANCEL);
}

TEST_F(AddendumTest, GoAddsBlankPagesFromThePageFormatAndCutsTheTitlesBack) {
  standin::Document& doc = Score(3);
  ASSERT_EQ(Pages(doc), "1 2 3");
  PutFormat(doc, 1);
  PutTitle(doc, 1, 0, u"Through");     // through the last page: cut back to page 3
  PutTitle(doc, 1, 2, u"Early");       // ends on an old page: left alone
  PutTitle(doc, 5, 0, u"Late");        // begins after the old last page: deleted with its text block
  PutTitle(doc, 2, 9, u"Beyond");      // ends beyond the old last page: cut back
  const uint16_t lateBlock = 203;
  DialogUser window = OpenWindow();
  window.Type(kPages, "2");
  window.Press(IDOK);
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Add 2 Pages At End"});
  EXPECT_EQ(Pages(doc), "1 2 3 4- 5-");
  EXPECT_EQ(Titles(doc), (std::vector<std::string>{"Through 1-3", "Early 1-2", "Beyond 2-3"}))
      << "the title after the deleted one was looked at too";
  EXPECT_EQ(standin::ShownText(doc, lateBlock), u"") << "the deleted title's text block went with it";
  EXPECT_EQ(host.LayoutUpdates().size(), 1u) << "the document's layout is updated";

  const EDTPageSpec odd = PageRecord(doc, 5);
  EXPECT_EQ(odd.height, 3300);
  EXPECT_EQ(odd.width, 2550);
  EXPECT_EQ(odd.percent, 90);
  EXPECT_EQ(odd.flags & 0x2, 0x2) << "the page holds its margins";
  EXPECT_EQ(std::vector<int16_t>({odd.topMargin, odd.leftMargin, odd.bottomMargin, odd.rightMargin}),
            std::vector<int16_t>({-100, 110, 120, -130}));
  const EDTPageSpec even = PageRecord(doc, 4);
  EXPECT_EQ(std::vector<int16_t>({even.topMargin, even.leftMargin, even.bottomMargin, even.rightMargin}),
            std::vector<int16_t>({-200, 210, 220, -230}))
      << "an even page of facing pages takes the left pages' margins";
  window.Press(IDCANCEL);
}

TEST_F(AddendumTest, TheMultipleOfFourAddsUpToItAndCancelsTheEditWhereNothingIsAdded) {
  standin::Document& five = Score(5);
  DialogUser window = OpenWindow();
  window.Tick(kNearestFour);
  window.Press(IDOK);
  EXPECT_EQ(Pages(five), "1 2 3 4 5 6- 7- 8-");
  EXPECT_EQ(KeptEdits(), std::vector<std::string>{"Addendum"}) << "the undo text is the plug-in's name";

  // Four pages of music and an orphaned blank page 9: nothing to add, and the orphan's deletion goes with
  // the cancelled edit.
  standin::Document& four = Score(4);
  EDTPageSpec orphan = PageRecord(four, 4);
  orphan.firstSystem = 0xFFFF;
  standin::WriteRecord(four.ViewRecords(0), kPage, {9, -1, 0}, orphan);
  const std::string before = standin::DocumentText(four);
  Tick();
  window.Press(IDOK);
  EXPECT_EQ(Pages(four), "1 2 3 4 9-");
  EXPECT_EQ(standin::DocumentText(four), before);
  EXPECT_EQ(host.CancelledEdits().size(), 1u);
  EXPECT_TRUE(host.Alerts().empty()) << "no message";
  window.Press(IDCANCEL);
}

TEST_F(AddendumTest, OrphanedBlankPagesAreDeletedFirstAndBlankPagesAfterTheMusicCount) {
  standin::Document& doc = Score(5);
  EDTPageSpec blank = PageRecord(doc, 5);
  blank.firstSystem = 0xFFFF;
  standin::WriteRecord(doc.ViewRecords(0), kPage, {9, -1, 0}, blank);
  DialogUser window = OpenWindow();
  window.Press(IDOK);
  EXPECT_EQ(Pages(doc), "1 2 3 4 5 6-") << "page 9 lay after a gap";

  // Pages 6 directly after the music counts: the next page is 7. Without the option an orphan stays.
  standin::WriteRecord(doc.ViewRecords(0), kPage, {11, -1, 0}, blank);
  window.Untick(kDeleteOrphans);
  window.Press(IDOK);
  EXPECT_EQ(Pages(doc), "1 2 3 4 5 6- 7- 11-");
  window.Press(IDCANCEL);
}

TEST_F(AddendumTest, ARefusedWriteLeavesTheDocumentAsItWasAndTellsTheUser) {
  struct Case {
    const char* function;
    uint64_t nth;
    const char* what;
  };
  standin::win::RegistrySetValue(kSection, "VLCF21300", Config(2, 0, 0, 1));
  Module();
  for (const Case c : {Case{"FX_CreateEData", 2, "the second page"},
                       Case{"FX_DeleteEData", 1, "the late title's record"},
                       Case{"FX_SaveEData", 1, "the first title cut back"}}) {
    standin::Document& doc = Score(2);
    PutTitle(doc, 1, 0, u"Through");
    PutTitle(doc, 4, 0, u"Late");
    const std::string before = standin::DocumentText(doc);
    const std::size_t kept = host.KeptEdits().size();
    host.ClearAlerts();
    host.ArmFailure(c.function, c.nth);
    host.TheUser().HoldShift(true);
    host.Choose({u"Addendum..."});
    host.TheUser().HoldShift(false);
    EXPECT_TRUE(host.Failed()) << c.what;
    EXPECT_EQ(standin::DocumentText(doc), before) << c.what;
    EXPECT_EQ(host.Alerts().size(), 1u) << c.what;
    EXPECT_EQ(host.KeptEdits().size(), kept) << c.what;
  }
}

TEST_F(AddendumTest, ShiftRunsTheStoredSettingsOverEveryOpenDocumentWithoutTheWindow) {
  standin::Document& first = Score(2);
  standin::Document& second = Score(1);
  standin::win::RegistrySetValue(kSection, "VLCF21300", Config(1, 0, 1, 1));
  Module();
  host.TheUser().HoldShift(true);
  EXPECT_TRUE(host.Choose({u"Addendum..."}).has_value());
  host.TheUser().HoldShift(false);
  EXPECT_FALSE(host.Dialogs().IsOpen(kWindow));
  EXPECT_EQ(Pages(first), "1 2 3-");
  EXPECT_EQ(Pages(second), "1 2-");
  EXPECT_EQ(KeptEdits(), (std::vector<std::string>{"Add 1 Pages At End", "Add 1 Pages At End"}));
  EXPECT_EQ(host.LayoutUpdates().size(), 1u) << "only the document the command started in";
}

TEST_F(AddendumTest, InAPartWithFewerPagesATitleOfTheScoresLaterPagesIsHiddenThereAndKept) {
  // The score has three pages; the trumpet's part one (its twelve measures on one system).
  standin::Document& doc = standin::Score().Staves(8).Measures(12).Part(1, u"Trumpet", {1, 2}, 12).Build(host);
  PutTitle(doc, 3, 0, u"Finale");  // pages 3 to the end
  PutTitle(doc, 1, 0, u"Suite");   // every page
  doc.SetCurrentPart(1);
  standin::win::RegistrySetValue(kSection, "VLCF21300", Config(2, 0, 0, 1));
  DialogUser window = OpenWindow();
  window.Press(IDOK);
  EXPECT_EQ(Pages(doc, 1), "1 2- 3-");
  EXPECT_EQ(Titles(doc), (std::vector<std::string>{"Finale 3-0", "Suite 1-0"})) << "the score's titles as they were";
  EXPECT_EQ(standin::ShownText(doc, 201), u"Finale") << "with its text";
  const auto finale = standin::ReadRecord<EDTPageText>(doc.Records(), kPageText, {0, -1, 0}, 1);
  ASSERT_TRUE(finale.has_value());
  EXPECT_TRUE(finale->flags & kPageTextHidden) << "hidden in the part, which has no page of it";
  const auto suite = standin::ReadRecord<EDTPageText>(doc.Records(), kPageText, {0, -1, 1}, 1);
  ASSERT_TRUE(suite.has_value());
  EXPECT_EQ(suite->lastPage, 1) << "cut back in the part";
  EXPECT_FALSE(suite->flags & kPageTextHidden);
  window.Press(IDCANCEL);
}

TEST_F(AddendumTest, ATitleTheHostRefusesToGiveNeverStaysOnTheNewPages) {
  const auto build = [this] {
    standin::Document& doc = Score(3);
    PutTitle(doc, 1, 0, u"Suite");
    PutTitle(doc, 2, 0, u"Second");
    return &doc;
  };
  standin::win::RegistrySetValue(kSection, "VLCF21300", Config(2, 0, 0, 0));
  standin::Document* doc = build();
  host.ClearCalls();
  DialogUser window = OpenWindow();
  window.Press(IDOK);
  ASSERT_EQ(Titles(*doc), (std::vector<std::string>{"Suite 1-3", "Second 2-3"}));
  uint64_t reads = 0;
  for (const standin::FxCall& call : host.Calls()) reads += std::string(call.name) == "FX_LoadEData" ? 1 : 0;
  for (uint64_t n = 1; n <= reads; ++n) {
    host.CloseDocument(doc->Id());
    doc = build();
    Tick();
    const std::size_t kept = KeptEdits().size();
    host.ArmFailure("FX_LoadEData", n);
    window.Press(IDOK);
    const bool failed = host.Failed();
    host.ArmFailure("FX_LoadEData", 0);
    if (!failed || KeptEdits().size() == kept) continue;
    // Pages were added: no title runs on through them.
    for (const std::string& title : Titles(*doc))
      EXPECT_NE(title.substr(title.size() - 2), "-0") << title << ", read " << n << " refused";
  }
  window.Press(IDCANCEL);
}

// The host calls of Go for four pages more, held within a bound in its floor: each new page written once,
// not read back (the page format read once for them all); and the run's own calls beside its pages' (the
// page counts, the page format, the titles' end), within 24: the current part isn't asked again after the
// pages are made.
TEST_F(AddendumTest, AddedPagesCallsStayNearTheirFloor) {
  const auto callsAndWrites = [this](uint16_t pages) {
    standin::Document& doc = Score(2);
    standin::win::RegistrySetValue(kSection, "VLCF21300", Config(pages, 0, 0, 1));
    Module();
    const standin::Document::Snapshot before = doc.TakeSnapshot();
    host.ClearCalls();
    host.TheUser().HoldShift(true);
    EXPECT_TRUE(host.Choose({u"Addendum..."}).has_value());
    host.TheUser().HoldShift(false);
    const auto calls = static_cast<int64_t>(host.CallCount());
    const int64_t written = WritesSince(doc, before);
    host.CloseDocument(doc.Id());
    return std::make_pair(calls, written);
  };
  const auto [calls4, written4] = callsAndWrites(4);
  const auto [calls8, written8] = callsAndWrites(8);
  EXPECT_LE(calls8 - calls4, written8 - written4)
      << "calls " << calls8 - calls4 << ", writes " << written8 - written4 << " for four pages more";
  EXPECT_LE(calls4 - (calls8 - calls4), 24) << "the run's calls beside its pages'";
}

}  // namespace
}  // namespace kivtest
