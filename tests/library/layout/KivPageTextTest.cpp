// Page texts: their page numbering, odd and even pages, re-keying on commit, and the transfer of a page's
// texts between parts and documents, on the parts fixture (score: 2 pages; part 1: 2 pages; part 2: 1).
#include <string>
#include <vector>

#include "library/layout/KivPageText.h"
#include "standin/host/RecordBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/layout/PartsFixture.h"
#include "tests/support/StrictHost.h"

namespace kiv_page_text_test {

using kivtest::PartsTest;
constexpr uint32_t kTag = KivTag("Tp\2O");

class PageText : public PartsTest {
 protected:
  // A text on one page (stored number), with a text block of its own.
  void Put(standin::Document& document, int16_t page, int16_t inci, const std::u16string& text, int16_t x,
           uint16_t flags = 0, int16_t lastPage = -1) {
    const auto block = static_cast<int16_t>(++blocks_);
    standin::PutText(document, block, block, text);
    EDTPageText record{};
    record.textBlock = static_cast<uint16_t>(block);
    record.x = x;
    record.firstPage = static_cast<uint16_t>(page == 0 ? 1 : page);
    record.lastPage = lastPage >= 0 ? lastPage : page;
    record.flags = flags;
    standin::WriteRecord(document.Records(), kTag, {page, -1, inci}, record);
  }
  // The texts of a page as a view sees them: "text@x" with "(hidden)" where hidden.
  static std::vector<std::string> Texts(const standin::Document& document, int16_t part, int16_t page) {
    std::vector<std::string> texts;
    for (const standin::RecordKey& key : document.Records().Keys(kTag)) {
      if (key.cmper1 != page) continue;
      const auto record = *standin::ReadRecord<EDTPageText>(document.Records(), kTag, key, part);
      const std::u16string shown = standin::ShownText(document, record.textBlock);
      texts.push_back(std::string(shown.begin(), shown.end()) + "@" + std::to_string(record.x) +
                      ((record.flags & kPageTextHidden) ? "(hidden)" : ""));
    }
    return texts;
  }
  // Part 1 starts with one page without music (its systems from page 2 on), part 2 with two (from page 3 on).
  void LeadingPages() {
    const auto blank = [&](int16_t part, int16_t page, uint16_t firstSystem) {
      EDTPageSpec record = ViewRecord<EDTPageSpec>(1, standin::Tag("SPOS"), {1, -1, 0});
      record.firstSystem = firstSystem;
      standin::WriteRecord(doc->ViewRecords(part), standin::Tag("SPOS"), {page, -1, 0}, record);
    };
    blank(1, 1, kPageNoSystem);
    blank(2, 1, kPageNoSystem);
    blank(2, 2, kPageNoSystem);
    blank(2, 3, 1);
  }
  int blocks_ = 100;
};

TEST_F(PageText, PageNumbersOddAndEvenPagesAndScaling) {
  KivPageText text;
  struct Case {
    uint16_t flags;
    int16_t page;
    uint16_t on;
  };
  text.Record().firstPage = 1;
  text.Record().lastPage = 0;  // to the last page
  for (const Case c : {Case{kPageTextOddPages, 2, 0}, Case{kPageTextOddPages, 3, 1},
                       Case{kPageTextEvenPages, 3, 0}, Case{kPageTextEvenPages, 2, 1}, Case{0, 7, 1}}) {
    text.Record().flags = c.flags;
    EXPECT_EQ(text.IsOnPages(c.page, c.page), c.on) << c.flags << " on page " << c.page;
  }
  text.Record().flags = kPageTextOddPages;
  EXPECT_EQ(text.IsOnPageRange(2, 4), 1) << "a range of pages is not tested for parity";
  text.Record().firstPage = 3;
  text.Record().lastPage = 5;
  EXPECT_EQ(text.IsOnPages(1, 2), 0);
  EXPECT_EQ(text.IsOnPages(5, 9), 1);
  EXPECT_EQ(text.IsOnPages(6, 9), 0);

  // One leading page without music here, two in the view that has the most.
  text.SetPageCounts(1, 2, 5);
  EXPECT_EQ(text.Shown(3), 2);
  EXPECT_EQ(text.Stored(2), 3);
  EXPECT_EQ(text.Shown(1), 1);
  EXPECT_EQ(text.Stored(0), 0);
  text.Record().flags = kPageTextEvenPages;
  EXPECT_EQ(text.IsOnPages(3, 3), 1) << "stored page 3 is shown as page 2";

  text.Record().x = 3;
  text.Record().y = -3;
  text.Record().x2 = 10;
  text.Record().y2 = -11;
  text.Scale(0.5);
  EXPECT_EQ(std::vector<int16_t>({text.Record().x, text.Record().y, text.Record().x2, text.Record().y2}),
            std::vector<int16_t>({2, -2, 5, -6}));
}

TEST_F(PageText, ACommitMovesTheTextToTheKeyOfItsPages) {
  Put(*doc, 1, 0, u"Title", 10);
  Put(*doc, 1, 1, u"Composer", 20);
  KivPageText walk(1, -1);
  walk.SetMovesOnRekey(1);
  std::vector<std::string> visited;
  while (walk.LoadNext() && walk.Cmper1() == 1) {
    const std::u16string text(walk.TextBlock().Text());
    visited.emplace_back(text.begin(), text.end());
    walk.Record().firstPage = walk.Record().lastPage = 2;
    ASSERT_EQ(walk.Commit(), 1);
    EXPECT_EQ(walk.Cmper1(), 1);
    EXPECT_EQ(walk.Inci(), -1) << "one before the record that moved";
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"Title", "Composer"})) << "the walk went on behind each move";
  EXPECT_TRUE(Texts(*doc, 0, 1).empty());
  EXPECT_EQ(Texts(*doc, 0, 2), (std::vector<std::string>{"Title@10", "Composer@20"}));

  // A move whose new record can't be written keeps the old one.
  KivPageText stays(2, 0);
  ASSERT_EQ(stays.Load(), 1);
  stays.SetMovesOnRekey(1);
  stays.Record().firstPage = stays.Record().lastPage = 1;
  host.RefuseNext("FX_CreateEData");
  EXPECT_EQ(stays.Commit(), 0);
  KivException::DiscardPending();
  EXPECT_EQ(Texts(*doc, 0, 2).size(), 2u);
  EXPECT_TRUE(Texts(*doc, 0, 1).empty());

  // Without the move flag the old record stays; a text on a range of pages goes to key 0.
  KivPageText text(2, 0);
  ASSERT_EQ(text.Load(), 1);
  text.Record().lastPage = 3;
  ASSERT_EQ(text.Commit(), 1);
  EXPECT_EQ(text.Cmper1(), 0);
  EXPECT_EQ(Texts(*doc, 0, 0), (std::vector<std::string>{"Title@10"}));
  EXPECT_EQ(Texts(*doc, 0, 2).size(), 2u);

  // A text without a text block is deleted.
  KivPageText emptied(2, 1);
  ASSERT_EQ(emptied.Load(), 1);
  ASSERT_EQ(emptied.Delete(), 1);
  EXPECT_EQ(Texts(*doc, 0, 2), (std::vector<std::string>{"Title@10"}));
  EXPECT_EQ(standin::ShownText(*doc, 102), u"") << "its text block went with it";
}

TEST_F(PageText, TransferredIntoAPartHiddenTextsOnlyThere) {
  Put(*doc, 1, 0, u"Title", 10);
  Put(*doc, 1, 1, u"Draft", 20, kPageTextHidden);
  Put(*doc, 0, 0, u"Footer", 30, 0, 0);  // on every page: not transferred
  Put(*doc, 2, 0, u"Page two", 40);      // outside the range
  FX_SetCurrentPartID(1);
  const std::string before = CurrentView();
  EXPECT_EQ(KivPageText::TransferPageText(KivPartView(doc->Id(), 0), 1, 1, 2, 0), 1);
  EXPECT_EQ(CurrentView(), before);
  EXPECT_EQ(Texts(*doc, 1, 2), (std::vector<std::string>{"Page two@40", "Title@10", "Draft@20(hidden)"}));
  EXPECT_EQ(Texts(*doc, 0, 2),
            (std::vector<std::string>{"Page two@40", "Title@10(hidden)", "Draft@20(hidden)"}))
      << "the visible text was made hidden in the score; the hidden one is the part's alone";

  // Again: the texts on the page are equal ones, and nothing is added.
  const std::size_t records = doc->Records().Keys(kTag).size();
  EXPECT_EQ(KivPageText::TransferPageText(KivPartView(doc->Id(), 0), 1, 1, 2, 0), 1);
  EXPECT_EQ(doc->Records().Keys(kTag).size(), records);
  // In a part a text placed elsewhere on the page is taken and moved.
  auto moved = *standin::ReadRecord<EDTPageText>(doc->Records(), kTag, {2, -1, 1}, 1);
  moved.x = 99;
  doc->Records().Put(kTag, {2, -1, 1}, standin::ToBytes(moved), 1);
  EXPECT_EQ(KivPageText::TransferPageText(KivPartView(doc->Id(), 0), 1, 1, 2, 0), 1);
  EXPECT_EQ(doc->Records().Keys(kTag).size(), records);
  EXPECT_EQ(Texts(*doc, 1, 2)[1], "Title@10");
}

TEST_F(PageText, TransferredIntoAnotherDocumentOntoItsLastPage) {
  Put(*doc, 1, 0, u"Title", 10);
  Put(*doc, 2, 0, u"Page two", 40);
  std::string error;
  standin::Document* other =
      standin::OpenDocumentFile(host, kivtest::Fixture("documents/parts.json"), &error);
  ASSERT_NE(other, nullptr) << error;
  FX_SetCurrentEnigmaDocument(other->Id());
  // Pages 1 to 2 onto page 9 of a score of two pages: all onto page 2.
  EXPECT_EQ(KivPageText::TransferPageText(KivPartView(doc->Id(), 0), 1, 2, 9, 0), 1);
  EXPECT_EQ(Texts(*other, 0, 2), (std::vector<std::string>{"Title@10", "Page two@40"}));
  EXPECT_EQ(FX_GetCurrentEnigmaDocument(), other->Id());

  // A text that can't be written leaves its error pending.
  host.RefuseNext("FX_CreateEData", 10);
  EXPECT_EQ(KivPageText::TransferPageText(KivPartView(doc->Id(), 0), 1, 1, 1, 0), 0);
  EXPECT_TRUE(KivException::IsPending());
}

TEST_F(PageText, TextsOfLeadingPagesTheSourceHasNotAreLeftWhereTheyAre) {
  // Part 1 starts with one page without music (its systems from page 2 on), part 2 with two: stored pages 1
  // and 2 are leading pages, and part 1 has only the first of them.
  LeadingPages();
  Put(*doc, 1, 0, u"Own", 10);
  Put(*doc, 2, 1, u"Other part's", 20);  // shows as page 1 in part 1, where it isn't
  EXPECT_EQ(KivPageText::TransferPageText(KivPartView(doc->Id(), 1), 1, 1, 1, 0), 1) << PendingText();
  EXPECT_EQ(Texts(*doc, 0, 3), (std::vector<std::string>{"Own@10"}))
      << "page 1 of the score is stored page 3";
  EXPECT_FALSE(KivException::IsPending());
}

constexpr uint16_t kTitles = KivPageText::kTransferPageTitles;
constexpr uint16_t kRanges = KivPageText::kTransferRangeTitles;

TEST_F(PageText, TitlesLandFromTheStartPageAndTitlesOnSeveralPagesKeepTheirPages) {
  Put(*doc, 2, 0, u"Two", 10);
  Put(*doc, 0, 0, u"Range", 30, 0, 0);  // pages 1 to the end
  Put(*doc, 0, 1, u"Beyond", 40, 0, 0);
  auto beyond = *standin::ReadRecord<EDTPageText>(doc->Records(), kTag, {0, -1, 1});
  beyond.firstPage = 3;  // after the score's two pages
  doc->Records().Put(kTag, {0, -1, 1}, standin::ToBytes(beyond));
  std::string error;
  standin::Document* other = standin::OpenDocumentFile(host, kivtest::Fixture("documents/parts.json"), &error);
  ASSERT_NE(other, nullptr) << error;
  // Page 2 from first page 1 onto start page 5: page 6, though the target has two pages.
  EXPECT_EQ(KivPageText::TransferPageText(KivPartView(doc->Id(), 0), 1, 0, 5, kTitles | kRanges), 1)
      << PendingText();
  EXPECT_EQ(Texts(*other, 0, 6), (std::vector<std::string>{"Two@10"}));
  EXPECT_EQ(Texts(*other, 0, 0), (std::vector<std::string>{"Range@30"})) << "a range past the pages isn't taken";
  // With the fallback page, a title beyond the target's pages lands on its last page.
  EXPECT_EQ(KivPageText::TransferPageText(KivPartView(doc->Id(), 0), 2, 2, 9,
                                          kTitles | KivPageText::kTransferFallback),
            1);
  EXPECT_EQ(Texts(*other, 0, 2), (std::vector<std::string>{"Two@10"}));
  // Again: every title finds its twin.
  const std::size_t records = other->Records().Keys(kTag).size();
  EXPECT_EQ(KivPageText::TransferPageText(KivPartView(doc->Id(), 0), 1, 0, 5, kTitles | kRanges), 1);
  EXPECT_EQ(other->Records().Keys(kTag).size(), records);
}

TEST_F(PageText, ATitleWhoseTextCantBeReadIsPassedOverAndTheOthersGoOn) {
  kivtest::LeavesUnsoundDocuments("a damaged document: a title whose text block is gone");
  Put(*doc, 1, 0, u"Broken", 10);
  Put(*doc, 1, 1, u"Title", 20);
  Put(*doc, 2, 0, u"Page two", 30);
  doc->Records().Remove(standin::Tag("XTOS"), standin::KeyOf(standin::Tag("XTOS"), {101, 0}));
  std::string error;
  standin::Document* other = standin::OpenDocumentFile(host, kivtest::Fixture("documents/parts.json"), &error);
  ASSERT_NE(other, nullptr) << error;
  EXPECT_EQ(KivPageText::TransferPageText(KivPartView(doc->Id(), 0), 1, 0, 1, kTitles), 1) << PendingText();
  EXPECT_EQ(Texts(*other, 0, 1), (std::vector<std::string>{"Title@20"}));
  EXPECT_EQ(Texts(*other, 0, 2), (std::vector<std::string>{"Page two@30"})) << "the scan went on";
  // Clear in the source: the others go, the broken one stays.
  FX_SetCurrentEnigmaDocument(doc->Id());
  EXPECT_EQ(KivPageText::TransferPageText(KivPartView(doc->Id(), 0), 1, 0, 1, KivPageText::kTransferClear | kTitles),
            1);
  EXPECT_EQ(Texts(*doc, 0, 1).size(), 1u);
  EXPECT_TRUE(Texts(*doc, 0, 2).empty());
  EXPECT_EQ(standin::ShownText(*doc, 102), u"") << "a deleted title's text block goes with it";
  EXPECT_FALSE(KivException::IsPending());
}

TEST_F(PageText, ClearTakesTheRecordBeforeItsTextAndARefusalLeavesBoth) {
  Put(*doc, 1, 0, u"Title", 10);
  host.RefuseNext("FX_DeleteEData", 1);
  EXPECT_EQ(KivPageText::TransferPageText(KivPartView(doc->Id(), 0), 1, 0, 1, KivPageText::kTransferClear | kTitles),
            0);
  EXPECT_TRUE(KivException::IsPending());
  KivException::DiscardPending();
  EXPECT_EQ(Texts(*doc, 0, 1), (std::vector<std::string>{"Title@10"}));
  EXPECT_EQ(standin::ShownText(*doc, 101), u"Title") << "the title still has its text";
}


// The titles a transfer takes from a view with leading pages: part 1 starts with one page without music, part
// 2 with two, so that part 1 shows stored page 3 as its page 2 and stored page 2 (part 2's leading page) as
// its page 1. Part 1's page 2, and then its pages from 2 on, into the score from its page 5 (stored page 7);
// part 1 has two pages.
TEST_F(PageText, TitlesOfAViewWithLeadingPagesAreFoundUnderTheirStoredPages) {
  LeadingPages();
  Put(*doc, 1, 0, u"Leading", 10);
  Put(*doc, 2, 0, u"Other part's", 20);
  Put(*doc, 3, 0, u"Two", 30);
  Put(*doc, 4, 0, u"Three", 40);
  struct Case {
    int16_t last;
    std::vector<std::string> onto7;
    std::vector<std::string> onto8;
  };
  const Case cases[] = {
      {2, {"Two@30"}, {}},
      {0, {"Two@30"}, {}},  // no upper bound: through the view's last page (stored page 4 shows past it)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    for (const int16_t page : {7, 8})
      for (const standin::RecordKey& key : doc->Records().Keys(kTag))
        if (key.cmper1 == page) doc->Records().Remove(kTag, key);
    EXPECT_EQ(KivPageText::TransferPageText(KivPartView(doc->Id(), 1), 2, c.last, 5, kTitles), 1) << PendingText();
    EXPECT_EQ(Texts(*doc, 0, 7), c.onto7);
    EXPECT_EQ(Texts(*doc, 0, 8), c.onto8);
  }
}

}  // namespace
