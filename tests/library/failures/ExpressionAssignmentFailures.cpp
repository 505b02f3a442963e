// Expression assignments: a staff-list assignment made as a group of records, a group deleted together, the
// measure-level copy of assignments (a group among them) within a document, and the removal of a category's
// expressions over a region. (A copy into another document that is refused leaves the definitions it made
// for its items: see KivMeasureItemsCopy.h.)
#include <memory>

#include "library/copy/KivMeasureItemsCopy.h"
#include "library/expressions/KivScoreExpr.h"
#include "library/regions/KivRegion.h"
#include "standin/host/Expressions.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/failures/LibraryFailures.h"
#include "tests/support/StrictHost.h"

namespace kivtest::failures {
namespace expression_assignment_failures {

constexpr uint32_t kAssignmentTag = standin::Tag("YDOS");

// Three staves, four measures: text 1 ("Allegro", category 11) and text 2 (no category), staff list 1 of
// staves 1 to 3 (staff 3 in the score only); with `part`, linked part 1 of every staff.
standin::Document& WithDefinitions(standin::Host& host, int staves = 3, bool part = false) {
  standin::Score score;
  score.Staves(staves).Measures(4).Music(1, 1, "1");
  if (part) score.Part(1, u"Flute");
  standin::Document& doc = score.Build(host);
  standin::PutCategory(doc, 11, {.type = 4, .name = u"Tempo"});
  standin::PutText(doc, 5, 9, u"Allegro");
  EDTTextExpression2012 allegro = standin::TextExpression(5, 11);
  allegro.flags = 0x0400;
  standin::PutTextExpression(doc, 1, allegro, u"");
  standin::PutTextExpression(doc, 2, standin::TextExpression(0, 0), u"");
  standin::PutStaffList(doc, 1, {1, 2, 3}, {1, 2}, u"All");
  return doc;
}

// Assignment of text 2 on list 1, group 4, one record per staff, in measure 2.
void PutGroup(standin::Document& doc) {
  for (int16_t staff : {1, 2, 3}) {
    EDTScoreExpression2009 member = standin::Assignment(2, staff, 0);
    member.group = 4;
    member.staffList = 1;
    standin::PutMeasureItem(doc, kAssignmentTag, 2, standin::AssignmentRecord(member));
  }
}

// The copy's two regions.
struct Copy {
  KivRegion from;
  KivRegion to;
  explicit Copy(uint16_t) {}
};

KIV_FAILING_OPERATIONS(ExpressionAssignments) {
  return {
      {"KivScoreExpr_Commit_staffListGroup",
       [](standin::Host& host) -> Run {
         WithDefinitions(host);
         auto item = std::make_shared<KivScoreExpr>(3, -1);
         item->Assignment().definition = 2;
         item->Assignment().staffList = 1;
         item->Assignment().staff = 2;
         return [item] { return item->Commit(); };
       }},
      {"KivScoreExpr_Delete_group",
       [](standin::Host& host) -> Run {
         standin::Document& doc = WithDefinitions(host);
         standin::PutMeasureItem(doc, kAssignmentTag, 2,
                                 standin::AssignmentRecord(standin::Assignment(1, 1, 0)));
         PutGroup(doc);
         auto item = std::make_shared<KivScoreExpr>(2, 2);
         item->Load();
         return [item] { return item->Delete(); };
       }},
      // The tempo marks (category 11) of measures 1 to 4 removed, another text left, as one.
      {"KivRegion_DeleteExpressionsOfCategory",
       [](standin::Host& host) -> Run {
         standin::Document& doc = WithDefinitions(host);
         for (int16_t measure : {1, 3})
           standin::PutMeasureItem(doc, kAssignmentTag, measure,
                                   standin::AssignmentRecord(standin::Assignment(1, 1, 0)));
         standin::PutMeasureItem(doc, kAssignmentTag, 3,
                                 standin::AssignmentRecord(standin::Assignment(2, 2, 0)));
         auto region = std::make_shared<KivRegion>();
         const EREGION whole{0, 1, 1, 0, 0, 3, 4, KivRegion::kToMeasureEnd};
         region->Assign(&whole);
         return [region] { return region->DeleteExpressionsOfCategory(11); };
       }},
      // The same in linked part 1 while the score shows them: each tempo mark is only hidden in the part.
      {"KivRegion_DeleteExpressionsOfCategory_hiddenInAPart",
       [](standin::Host& host) -> Run {
         standin::Document& doc = WithDefinitions(host, 3, true);
         for (int16_t measure : {1, 3})
           standin::PutMeasureItem(doc, kAssignmentTag, measure,
                                   standin::AssignmentRecord(standin::Assignment(1, 1, 0)));
         doc.SetCurrentPart(1);
         auto region = std::make_shared<KivRegion>();
         const EREGION whole{0, 1, 1, 0, 0, 3, 4, KivRegion::kToMeasureEnd};
         region->Assign(&whole);
         return [region] { return region->DeleteExpressionsOfCategory(11); };
       }},
      {"CopyMeasureItemsInRegion_expressionsWithinADocument",
       [](standin::Host& host) -> Run {
         standin::Document& doc = WithDefinitions(host);
         standin::PutMeasureItem(doc, kAssignmentTag, 1,
                                 standin::AssignmentRecord(standin::Assignment(1, 1, 1024)));
         PutGroup(doc);
         standin::PutMeasureItem(doc, kAssignmentTag, 4,
                                 standin::AssignmentRecord(standin::Assignment(2, 1, 0)));
         auto copy = std::make_shared<Copy>(doc.Id());
         const EREGION from{0, 1, 1, 0, 0, 1, 2, KivRegion::kToMeasureEnd};
         copy->from.Assign(&from);
         const EREGION to{0, 1, 3, 0, 0, 1, 4, KivRegion::kToMeasureEnd};
         copy->to.Assign(&to);
         return [copy] {
           return CopyMeasureItemsInRegion(copy->to, kMeasureItemExpressions, copy->from, nullptr, 0) ? 1 : 0;
         };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
