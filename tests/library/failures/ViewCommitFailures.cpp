// An expression assignment written into the other views of a document with linked parts
// (tests/fixtures/documents/parts.json: part 1 shows staff 1, part 2 staves 2 and 3): committed in the score
// and then hidden in every part, made in a part and hidden in the score, deleted from a part or only hidden
// there while another view shows it, and relinked so that every part shows the score's record again.
//
// A part's own version of a record, once a save made it, goes only with the record: a refusal after a save in
// a part takes it back by making the record's list again as the score and each part stored it.
#include <memory>
#include <stdexcept>
#include <string>

#include "library/expressions/KivScoreExpr.h"
#include "standin/host/Expressions.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/failures/LibraryFailures.h"
#include "tests/support/TestModules.h"

namespace kivtest::failures {
namespace view_commit_failures {

constexpr uint32_t kAssignmentTag = standin::Tag("YDOS");

// The parts document with text expression 1 ("Allegro") and two assignments of it on staff 1 in measure 2;
// `flags` are the first one's.
standin::Document& WithAssignments(standin::Host& host, uint16_t flags = 0) {
  std::string error;
  standin::Document* doc = standin::OpenDocumentFile(host, Fixture("documents/parts.json"), &error);
  if (doc == nullptr) throw std::runtime_error(error);
  standin::PutText(*doc, 5, 9, u"Allegro");
  standin::PutTextExpression(*doc, 1, standin::TextExpression(5, 0), u"");
  standin::PutMeasureItem(*doc, kAssignmentTag, 2,
                          standin::AssignmentRecord(standin::Assignment(1, 1, 0, flags)));
  standin::PutMeasureItem(*doc, kAssignmentTag, 2, standin::AssignmentRecord(standin::Assignment(1, 1, 256)));
  return *doc;
}

// A new assignment of text 1 on staff 1 in measure 3 (the measure's flag is set by its commit).
std::shared_ptr<KivScoreExpr> NewAssignment() {
  auto item = std::make_shared<KivScoreExpr>(3, -1);
  item->Assignment() = standin::Assignment(1, 1, 128);
  return item;
}

// The assignment at measure 2, inci 0, loaded in the view current now.
std::shared_ptr<KivScoreExpr> FirstAssignment() {
  auto item = std::make_shared<KivScoreExpr>(2, 0);
  if (!item->Load()) throw std::runtime_error("the assignment doesn't load");
  return item;
}

KIV_FAILING_OPERATIONS(ViewCommits) {
  return {
      {"KivEnigmaData_CommitInScoreAndParts_new",
       [](standin::Host& host) -> Run {
         WithAssignments(host);
         auto item = NewAssignment();
         return [item] { return item->CommitInScoreAndParts(); };
       }},
      {"KivEnigmaData_CommitInScoreAndParts_existing",
       [](standin::Host& host) -> Run {
         WithAssignments(host);
         auto item = FirstAssignment();
         item->SetStoredPosition(64);
         return [item] { return item->CommitInScoreAndParts(); };
       }},
      {"KivEnigmaData_CommitInAllParts",
       [](standin::Host& host) -> Run {
         WithAssignments(host);
         auto item = FirstAssignment();
         return [item] { return item->CommitInAllParts(); };
       }},
      {"KivEnigmaData_CommitInPartAndScore_new",
       [](standin::Host& host) -> Run {
         WithAssignments(host).SetCurrentPart(1);
         auto item = NewAssignment();
         return [item] { return item->CommitInPartAndScore(); };
       }},
      // Part 1 current: the score still shows the assignment, so part 1 only hides it (a save in the part).
      {"KivEnigmaData_DeleteOrKeepUnlinked_shownInTheScore",
       [](standin::Host& host) -> Run {
         WithAssignments(host).SetCurrentPart(1);
         auto item = FirstAssignment();
         return [item] { return item->DeleteOrKeepUnlinked(); };
       }},
      // An assignment for the parts only that part 2 hides in its own version: no other view shows it, so it
      // goes, its measure keeping its flag for the other assignment.
      {"KivEnigmaData_DeleteOrKeepUnlinked_shownNowhereElse",
       [](standin::Host& host) -> Run {
         standin::Document& doc = WithAssignments(host, kAssignPartsOnly);
         doc.Records().Put(
             kAssignmentTag, {2, -1, 0},
             standin::AssignmentRecord(standin::Assignment(1, 1, 0, kAssignPartsOnly | kAssignHidden)), 2);
         doc.SetCurrentPart(1);
         auto item = FirstAssignment();
         return [item] { return item->DeleteOrKeepUnlinked(); };
       }},
      {"KivEnigmaData_Relink_linked",
       [](standin::Host& host) -> Run {
         WithAssignments(host);
         auto item = FirstAssignment();
         return [item] { return item->Relink(); };
       }},
      // Part 1 holds a version of its own, which goes with the old record.
      {"KivEnigmaData_Relink_unlinkedInAPart",
       [](standin::Host& host) -> Run {
         standin::Document& doc = WithAssignments(host);
         doc.Records().Put(kAssignmentTag, {2, -1, 0},
                           standin::AssignmentRecord(standin::Assignment(1, 1, 32)), 1);
         auto item = FirstAssignment();
         return [item] { return item->Relink(); };
       }},
  };
}

}  // namespace
}  // namespace kivtest::failures
