// What is carried into another document: an expression staff list (this document's list of the same staves
// taken, else a new one made), and a part's page with its systems, measures, items and baselines onto a
// part of another document (tests/fixtures/documents/parts.json: 24 measures, two linked parts). The page
// is laid out by the host between its writes, as its header says: the layout update remakes the target's
// systems and pages, which no operation takes back, so past the first one a refusal leaves what went before
// it, and only the answer is held.
#include <memory>
#include <stdexcept>

#include "library/enigma/KivEnigmaCache.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/expressions/KivScoreExprStaffList.h"
#include "library/host/KivLayoutRecords.h"
#include "library/layout/KivBaseline.h"
#include "library/layout/KivPage.h"
#include "library/layout/KivPartView.h"
#include "standin/host/Expressions.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/MeasureSpacing.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "tests/library/failures/LibraryFailures.h"
#include "tests/support/TestModules.h"

namespace kivtest::failures {
namespace other_document_failures {

// The source's list read into a copy's cache, and the assignment that names it.
struct Carry {
  std::unique_ptr<KivEnigmaCache> cache;
  KivScoreExpr from;
};

standin::Document& PartsDocument(standin::Host& host) {
  std::string error;
  standin::Document* doc = standin::OpenDocumentFile(host, Fixture("documents/parts.json"), &error);
  if (doc == nullptr) throw std::runtime_error(error);
  return *doc;
}

KIV_FAILING_OPERATIONS(OtherDocuments) {
  return {
      // The source's list 1 holds staves 1 and 2; the target's lists 1 ({2}) and 2 ({1, 3}) are other
      // lists: the carry walks them and makes list 3. The target's linked part is current.
      {"KivScoreExpr_CarryStaffList",
       [](standin::Host& host) -> Run {
         standin::Document& source = standin::Score().Staves(3).Measures(2).Build(host);
         standin::PutStaffList(source, 1, {1, 2}, {1}, u"Pair");
         standin::Document& target =
             standin::Score().Staves(3).Measures(2).Part(1, u"Flute", {1, 2}).Build(host);
         standin::PutStaffList(target, 1, {2}, {2}, u"The second staff");
         standin::PutStaffList(target, 2, {1, 3}, {1}, u"The outer staves");
         auto carry = std::make_shared<Carry>();
         host.SetCurrentDocument(source.Id());
         carry->cache = std::make_unique<KivEnigmaCache>(source.Id(), 0, 0);
         KivScoreExprStaffList list(1);
         if (!list.Load() || !list.CacheThis(*carry->cache, 1, 1))
           throw std::runtime_error("no list to carry");
         carry->from.Assignment().staffList = 1;
         host.SetCurrentDocument(target.Id());
         target.SetCurrentPart(1);
         return [carry] {
           KivScoreExpr onto(1, -1);
           return onto.CarryStaffList(carry->from, *carry->cache) && onto.Assignment().staffList == 3 ? 1 : 0;
         };
       }},
      // Part 2's page 1 (four systems of six measures, staves 2 and 3), its second system at 80 %, a rest
      // over measures 3-4, onto part 2 of another document whose systems hold four measures.
      {"KivPage_TransferToDoc_otherDocumentsPart",
       [](standin::Host& host) -> Run {
         standin::Document& source = PartsDocument(host);
         standin::Document& target = PartsDocument(host);
         const auto systemTag = standin::Tag("SSOS");
         auto system =
             *standin::ReadRecord<EDTStaffSystemSpec2005>(source.ViewRecords(2), systemTag, {2, -1, 0});
         system.percent = 80;
         standin::WriteRecord(source.ViewRecords(2), systemTag, {2, -1, 0}, system);
         standin::WriteRecord(source.ViewRecords(2), KivBaseline::kExpressionTag, {3, 3, 0},
                              EDTBaseline{-60, 0, 0, 0});
         standin::PutMultimeasureRest(source, 3, 4);
         host.SetCurrentDocument(source.Id());
         source.SetCurrentPart(2);
         const uint16_t into = target.Id();
         auto page = std::make_shared<KivPage>(uint16_t{1});
         return [into, page] {
           return static_cast<int32_t>(
               page->TransferToDoc(KivPartView(into, 2), 1,
                                   KivPage::kCopyMeasureLayout | KivPage::kCopyBaselines |
                                       KivPage::kCopySpacing | KivPage::kCopyMultimeasureRests,
                                   kInstMatchByName));
         };
       },
       "FX_UpdateLayout"},
  };
}

}  // namespace
}  // namespace kivtest::failures
