// Page texts with their text blocks: made, moved to the key of their pages, deleted, made in a part and
// the score together (or in the score and hidden in the parts), and carried from one view's pages onto another's (tests/fixtures/documents/parts.json:
// the score and part 1 have two pages each).
#include <memory>
#include <stdexcept>
#include <string>

#include "library/layout/KivPageText.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/failures/LibraryFailures.h"
#include "tests/support/TestModules.h"

namespace kivtest::failures {
namespace page_text_failures {

constexpr uint32_t kTag = KivTag("Tp\2O");

// The parts document with texts on page 1 (a title, and a draft note hidden) and one on page 2.
standin::Document& WithTexts(standin::Host& host) {
  std::string error;
  standin::Document* doc = standin::OpenDocumentFile(host, Fixture("documents/parts.json"), &error);
  if (doc == nullptr) throw std::runtime_error(error);
  const struct {
    int16_t page, inci;
    const char16_t* text;
    uint16_t flags;
  } texts[] = {{1, 0, u"Title", 0}, {1, 1, u"Draft", kPageTextHidden}, {2, 0, u"Page two", 0}};
  int16_t block = 100;
  for (const auto& t : texts) {
    ++block;
    standin::PutText(*doc, block, block, t.text);
    EDTPageText record{};
    record.textBlock = static_cast<uint16_t>(block);
    record.x = block;
    record.firstPage = record.lastPage = static_cast<uint16_t>(t.page);
    record.flags = t.flags;
    standin::WriteRecord(doc->Records(), kTag, {t.page, -1, t.inci}, record);
  }
  return *doc;
}

// A new text for page 2 of the view current now.
std::shared_ptr<KivPageText> NewText() {
  auto text = std::make_shared<KivPageText>(2, -1);
  text->TakeCurrentPageCounts();
  text->Record().firstPage = text->Record().lastPage = 2;
  text->Record().x = 77;
  text->TextBlock().RawText().SetText(u"New");
  return text;
}

KIV_FAILING_OPERATIONS(PageTexts) {
  return {
      {"KivPageText_Delete",
       [](standin::Host& host) -> Run {
         WithTexts(host);
         auto text = std::make_shared<KivPageText>(1, 0);
         text->Load();
         return [text] { return text->Delete(); };
       }},
      {"KivPageText_Commit_new",
       [](standin::Host& host) -> Run {
         WithTexts(host);
         auto text = NewText();
         return [text] { return text->Commit(); };
       }},
      {"KivPageText_Commit_movesToItsPage",
       [](standin::Host& host) -> Run {
         WithTexts(host);
         auto text = std::make_shared<KivPageText>(1, 0);
         text->Load();
         text->SetMovesOnRekey(1);
         text->Record().firstPage = text->Record().lastPage = 2;
         text->TextBlock().RawText().SetText(u"Moved title");
         return [text] { return text->Commit(); };
       }},
      {"KivPageText_CommitInPartAndScore",
       [](standin::Host& host) -> Run {
         WithTexts(host).SetCurrentPart(1);
         auto text = NewText();
         return [text] { return text->CommitInPartAndScore(); };
       }},
      // The title of page 1, read in part 1 and moved to page 2 there and in the score.
      {"KivPageText_CommitInPartAndScore_movesToItsPage",
       [](standin::Host& host) -> Run {
         WithTexts(host).SetCurrentPart(1);
         auto text = std::make_shared<KivPageText>(1, 0);
         text->Load();
         text->SetMovesOnRekey(1);
         text->Record().firstPage = text->Record().lastPage = 2;
         return [text] { return text->CommitInPartAndScore(); };
       }},
      // The title of page 1 moved to page 2 in the score, and hidden there in every part.
      {"KivPageText_CommitInScoreAndParts_movesToItsPage",
       [](standin::Host& host) -> Run {
         WithTexts(host);
         auto text = std::make_shared<KivPageText>(1, 0);
         text->Load();
         text->SetMovesOnRekey(1);
         text->Record().firstPage = text->Record().lastPage = 2;
         return [text] { return text->CommitInScoreAndParts(); };
       }},
      // A new text of the score's page 2, hidden in every part.
      {"KivPageText_CommitInScoreAndParts_new",
       [](standin::Host& host) -> Run {
         WithTexts(host);
         auto text = NewText();
         return [text] { return text->CommitInScoreAndParts(); };
       }},
      {"KivPageText_TransferPageText",
       [](standin::Host& host) -> Run {
         const uint16_t id = WithTexts(host).Id();
         host.CurrentDocument()->SetCurrentPart(1);
         return [id] { return KivPageText::TransferPageText(KivPartView(id, 0), 1, 1, 2, 0); };
       }},
      // The titles' form: every title of the score's pages pasted into part 1 from page 2 on, and cleared.
      {"KivPageText_TransferPageText_Titles",
       [](standin::Host& host) -> Run {
         const uint16_t id = WithTexts(host).Id();
         host.CurrentDocument()->SetCurrentPart(1);
         return [id] {
           return KivPageText::TransferPageText(KivPartView(id, 0), 1, 0, 2,
                                                KivPageText::kTransferPageTitles | KivPageText::kTransferRangeTitles);
         };
       }},
      {"KivPageText_TransferPageText_Clear",
       [](standin::Host& host) -> Run {
         const uint16_t id = WithTexts(host).Id();
         return [id] {
           return KivPageText::TransferPageText(KivPartView(id, 0), 1, 0, 1,
                                                KivPageText::kTransferClear | KivPageText::kTransferPageTitles);
         };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
