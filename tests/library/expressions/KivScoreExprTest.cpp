// Expression assignments: what they learn of their definition and note, staff-list groups created and deleted
// together, where they stand, and the protocol of measure-attached items: like assignments, the copy into
// another document (definitions reused, grace notes found again, groups copied once), and which
// assignments the selection bits keep.
#include "library/expressions/KivScoreExpr.h"

#include <string>
#include <vector>

#include "library/base/KivFx.h"
#include "library/base/KivVarStringUtf16.h"
#include "library/enigma/KivEnigmaCache.h"
#include "library/expressions/KivScoreExprStaffList.h"
#include "library/measures/KivMeas.h"
#include "library/measures/KivTextExpression.h"
#include "library/notes/KivEntryPtr.h"
#include "library/regions/KivRegion.h"
#include "standin/host/Expressions.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/TextBuilders.h"
#include "tests/library/enigma/RecordTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_score_expr_test {

namespace tags = standin::tags;
constexpr uint32_t kAssignmentTag = standin::Tag("YDOS");

using standin::Assignment;
using standin::AssignmentRecord;

// The definitions of a document: text 1 ("Allegro", at a position, category 11), text 2 (attached to a note),
// text 3 (placement 0), shape 1.
void PutDefinitions(standin::Document& doc) {
  standin::PutCategory(doc, 11, {.type = 4, .name = u"Tempo"});
  standin::PutText(doc, 5, 9, u"Allegro");
  EDTTextExpression2012 positioned = standin::TextExpression(5, 11);
  positioned.flags = 0x0400;
  standin::PutTextExpression(doc, 1, positioned, u"");
  EDTTextExpression2012 attached = standin::TextExpression(0, 0);
  attached.placement = 9;
  standin::PutTextExpression(doc, 2, attached, u"trill");
  EDTTextExpression2012 anywhere = standin::TextExpression(0, 0);
  anywhere.placement = 0;
  anywhere.justification = 1;
  standin::PutTextExpression(doc, 3, anywhere, u"");
  EDTShapeExpression2004 shape{};
  shape.flags = 0x4000 | kShapeExpressionFlagged;
  shape.placement = 3;
  standin::PutShapeExpression(doc, 1, shape);
}

class KivScoreExprTest : public kivtest::RecordTest {
 protected:
  // The assignments of a measure as "definition/staff@position" in inci order, with "s" for a shape, "g" and
  // the group, "!" for score only and "?" for parts only.
  static std::string Assignments(const standin::Document& doc, int16_t measure) {
    std::string text;
    for (const auto& [key, bytes] : doc.Records().Under(kAssignmentTag, measure)) {
      const auto record = standin::FromBytes<EDTScoreExpression2009>(*bytes);
      if (!text.empty()) text += " ";
      text += std::to_string(record.definition) + ((record.flags & kAssignShape) ? "s" : "") + "/" +
              std::to_string(record.staff) + "@" +
              std::to_string(record.positionLow | record.positionHigh << 16);
      if (record.group != 0) text += "g" + std::to_string(record.group);
      if (record.flags & kAssignScoreOnly) text += "!";
      if (record.flags & kAssignPartsOnly) text += "?";
    }
    return text;
  }
  static KivRegion RegionOf(uint16_t slot, uint16_t measure, uint16_t lastSlot = 0) {
    KivRegion region;
    const EREGION record{
        0, slot, measure, 0, 0, lastSlot != 0 ? lastSlot : slot, measure, KivRegion::kToMeasureEnd};
    region.Assign(&record);
    region.SetCursor(slot, measure, 0);
    return region;
  }
  static std::u16string Text(const KivVarStringUtf16& text) { return text.Text(); }
};

// Staves 1 to 3 ("Flute", "Oboe", "Viola") in 4/4; staff 1 of measure 1: a quarter, two grace notes, three
// quarters. Measure 1 holds text 1 on staff 2 at beat 2 (score only), text 2 on the second grace note in
// layer 1, shape 1 on staff 3.
class AssignmentsTest : public KivScoreExprTest {
 protected:
  AssignmentsTest() { PutDefinitions(doc); }

  standin::Document& doc =
      standin::Score()
          .Staves(3)
          .Measures(3)
          .Time(4, 4)
          .StaffName(1, u"Flute")
          .StaffName(2, u"Oboe")
          .StaffName(3, u"Viola")
          .Music(1, 1, "4 g8 g8 4 4 4r")
          .Item(kAssignmentTag, 1, AssignmentRecord(Assignment(1, 2, 1024, kAssignScoreOnly)))
          .Item(kAssignmentTag, 1,
                [] {
                  EDTScoreExpression2009 grace = Assignment(2, 1, 1024, 1);
                  grace.gracePosition = 2;
                  return AssignmentRecord(grace);
                }())
          .Item(kAssignmentTag, 1, AssignmentRecord(Assignment(1, 3, 0, kAssignShape)))
          .Build(host);
};

TEST_F(AssignmentsTest, WhatAnAssignmentLearnsOfItsDefinitionAndNote) {
  kivtest::LeavesUnsoundDocuments("a damaged document: an assignment whose definition is gone");
  KivScoreExpr positioned(1, 0), attached(1, 1), shape(1, 2);
  ASSERT_EQ(positioned.Load(), 1);
  EXPECT_EQ(positioned.PositionMeaningful(), true);
  EXPECT_EQ(positioned.IsEntryAttached(), false);
  EXPECT_EQ(positioned.Record().category, 11);
  EXPECT_EQ(positioned.Record().definitionFlag, 0x0400);
  EXPECT_EQ(positioned.MeasPos(), 1024);
  EXPECT_EQ(positioned.SingleStaff(), 2);

  ASSERT_EQ(attached.Load(), 1);
  EXPECT_EQ(attached.IsEntryAttached(), true);
  EXPECT_EQ(attached.Record().entryIsGrace, 1);
  EXPECT_EQ(attached.Record().entryIsRest, 0);
  EXPECT_EQ(attached.Record().graceOffset, -512) << "the second grace note";
  EXPECT_EQ(attached.Record().entryLayer, 0);
  KivEntryPtr entry;
  ASSERT_EQ(attached.FindAttachedEntry(entry), 1);
  EXPECT_EQ(entry.Index(), 2);

  ASSERT_EQ(shape.Load(), 1);
  EXPECT_EQ(shape.IsShape(), true);
  EXPECT_EQ(shape.Record().definitionFlag, 0x4000);

  // A definition that places the expression anywhere gives no position; a missing one doesn't load.
  standin::PutMeasureItem(doc, kAssignmentTag, 2, AssignmentRecord(Assignment(3, 1, 2048)));
  standin::PutMeasureItem(doc, kAssignmentTag, 2, AssignmentRecord(Assignment(8, 1, 0)));
  KivScoreExpr anywhere(2, 0), missing(2, 1);
  ASSERT_EQ(anywhere.Load(), 1);
  EXPECT_EQ(anywhere.MeasPos(), 0);
  EXPECT_EQ(anywhere.StoredPosition(), 2048);
  EXPECT_EQ(missing.Load(), 0);
  EXPECT_EQ(missing.IsLoaded(), 1) << "the record itself is loaded";
  EXPECT_EQ(
      PendingText(),
      "short __cdecl KivScoreExpr::LoadCachedItems(void)->Unable to load Enigma Data. EXTAG is 'SODT'.");
}

TEST_F(AssignmentsTest, VisibilityAndKeys) {
  KivScoreExpr scoreOnly(1, 0), attached(1, 1), shape(1, 2);
  ASSERT_EQ(scoreOnly.Load() & attached.Load() & shape.Load(), 1);
  EXPECT_EQ(scoreOnly.IsVisibleInScore(), 1);
  EXPECT_EQ(scoreOnly.IsVisibleInParts(), 0);
  EXPECT_EQ(attached.IsVisibleInParts(), 1);
  scoreOnly.Hide();
  EXPECT_EQ(scoreOnly.IsVisible(), 0);
  scoreOnly.Unhide();
  EXPECT_EQ(scoreOnly.IsVisible(), 1);

  KivMeasOther::DuplicateKey key;
  ASSERT_TRUE(attached.GetDuplicateKey(key));
  EXPECT_EQ(key.first, 0x00020002u) << "grace position 2, definition 2";
  EXPECT_EQ(key.second, 1024u);
  ASSERT_TRUE(shape.GetDuplicateKey(key));
  EXPECT_EQ(key.first, 0x80000001u);

  // Two assignments on different grace notes of one place are not alike.
  EDTScoreExpression2009 firstGrace = Assignment(2, 1, 1024, 1);
  firstGrace.gracePosition = 1;
  standin::PutMeasureItem(doc, kAssignmentTag, 1, AssignmentRecord(firstGrace));
  KivScoreExpr onFirst(1, 3);
  ASSERT_EQ(onFirst.Load(), 1);
  EXPECT_FALSE(onFirst.IsSameMeasOther(attached, 0));
  EXPECT_TRUE(onFirst.IsSameMeasOther(onFirst, 0));

  EXPECT_TRUE(scoreOnly.IsSameMeasOther(scoreOnly, 0));
  EXPECT_FALSE(scoreOnly.IsSameMeasOther(shape, 0)) << "a text and a shape";
  EXPECT_FALSE(scoreOnly.IsSameMeasOther(attached, 0)) << "one on a grace note";
  EXPECT_FALSE(scoreOnly.IsSameMeasOther(KivMultimeasureRestBase(1), 0));
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivScoreExpr::IsSameMeasOther->Invalid source input.");
}

TEST_F(AssignmentsTest, WhereAnAssignmentStands) {
  standin::PutStaffList(doc, 4, {-1, -2}, {}, u"");
  EDTScoreExpression2009 top = Assignment(1, -1, 0, kAssignScoreOnly | kAssignPartsOnly);
  top.staffList = 4;
  top.group = 1;
  EDTScoreExpression2009 bottom = top;
  bottom.staff = -2;
  bottom.flags = kAssignPartsOnly;
  standin::PutMeasureItem(doc, kAssignmentTag, 2, AssignmentRecord(top));
  standin::PutMeasureItem(doc, kAssignmentTag, 2, AssignmentRecord(bottom));
  const struct {
    int16_t measure, inci;
    std::u16string text;
  } cases[] = {
      {1, 0, u"Oboe - Bar 1 Beat 2 (Score Only)"},
      {1, 2, u"Viola - Bar 1"},
      {2, 0, u"Top Staff - Bar 2 (6144)"},
      {2, 1, u"Bottom Staff - Bar 2 (Parts Only)"},
  };
  KivVarStringUtf16 text;
  for (const auto& c : cases) {
    KivScoreExpr assignment(c.measure, c.inci);
    ASSERT_EQ(assignment.Load(), 1);
    assignment.DescribeLocation(text, nullptr);
    EXPECT_EQ(Text(text), c.text);
  }
  KivScoreExpr notLoaded(1, 0);
  text.Set(u"old");
  notLoaded.DescribeLocation(text, nullptr);
  EXPECT_EQ(Text(text), u"");

  // On a region's slots: a group shows where any of its records does.
  const KivRegion lower = RegionOf(2, 2, 3);
  KivScoreExpr group(2, 0), single(1, 0);
  ASSERT_EQ(group.Load() & single.Load(), 1);
  EXPECT_EQ(group.IsOnRegionSlot(lower), 1);
  EXPECT_EQ(single.IsOnRegionSlot(lower), 1) << "visible in the score";
}

TEST_F(AssignmentsTest, AStaffListAssignmentBecomesAGroup) {
  // Staff list 3: the score shows the top staff, staves 1 and 2; the parts staves 1 and 3.
  standin::PutStaffList(doc, 3, {-1, 1, 2}, {1, 3}, u"Winds");
  EDTScoreExpression2009 earlier = Assignment(1, 3, 0);
  earlier.group = 5;
  earlier.staffList = 3;
  standin::PutMeasureItem(doc, kAssignmentTag, 2, AssignmentRecord(earlier));
  KivScoreExpr assignment(2, -1);
  EDTScoreExpression2009& record = assignment.Assignment();
  record = Assignment(1, 2, 512, kAssignPartsOnly);
  record.staffList = 3;
  ASSERT_EQ(assignment.Commit(), 1);
  EXPECT_EQ(Assignments(doc, 2), "1/3@0g5 1/-1@512g6! 1/1@512g6 1/2@512g6? 1/3@512g6?")
      << "the top place in the score only; staff 2, its own, keeps its flags";
  EXPECT_EQ(assignment.Inci(), 3) << "the record of its own staff";
  EXPECT_EQ(assignment.Assignment().group, 6);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "");

  // A list that doesn't load makes no record.
  KivScoreExpr nowhere(3, -1);
  nowhere.Assignment() = Assignment(1, 1, 0);
  nowhere.Assignment().staffList = 9;
  EXPECT_EQ(nowhere.Commit(), 0);
  EXPECT_EQ(Assignments(doc, 3), "");
}

TEST_F(AssignmentsTest, DeletingARecordDeletesItsGroup) {
  standin::PutStaffList(doc, 1, {1, 2, 3}, {}, u"Winds and viola");
  for (int16_t staff : {1, 2, 3}) {
    EDTScoreExpression2009 member = Assignment(1, staff, 0);
    member.group = staff == 2 ? 8 : 7;
    member.staffList = 1;
    standin::PutMeasureItem(doc, kAssignmentTag, 2, AssignmentRecord(member));
  }
  standin::PutMeasureItem(doc, kAssignmentTag, 2, AssignmentRecord(Assignment(1, 1, 0)));
  KivScoreExpr last(2, 2);
  ASSERT_EQ(last.Load(), 1);
  ASSERT_EQ(last.Delete(), 1);
  EXPECT_EQ(Assignments(doc, 2), "1/2@0g8 1/1@0");
  EXPECT_EQ(last.GroupDeleted(), 1);
  EXPECT_TRUE(last.RestartAfterDelete());
  KivScoreExpr single(2, 1);
  ASSERT_EQ(single.Load(), 1);
  ASSERT_EQ(single.Delete(), 1);
  EXPECT_EQ(single.GroupDeleted(), 0);
  EXPECT_EQ(Assignments(doc, 2), "1/2@0g8");
}

TEST_F(AssignmentsTest, TheSelectionBitsKeepAndDrop) {
  standin::PutStaffList(doc, 1, {2}, {}, u"Oboe");
  EDTScoreExpression2009 listed = Assignment(1, 2, 0);
  listed.staffList = 1;
  standin::PutMeasureItem(doc, kAssignmentTag, 1, AssignmentRecord(listed));
  KivScoreExpr measureAttached(1, 0), noteAttached(1, 1), staffList(1, 3);
  ASSERT_EQ(measureAttached.Load() & noteAttached.Load() & staffList.Load(), 1);
  // Kept when clearing, for the bits 0 to 7 (bit 0 the note found again, bit 1 measure-attached and staff
  // lists, bit 2 notes whatever).
  const struct {
    KivScoreExpr* assignment;
    const char* kept;
  } cases[] = {
      {&measureAttached, "01011110"},
      {&noteAttached, "00110010"},
      {&staffList, "11001100"},
  };
  for (const auto& c : cases) {
    std::string kept;
    for (uint16_t bits = 0; bits < 8; ++bits) {
      c.assignment->SetSelectionBits(bits);
      kept += c.assignment->KeepWhenClearing() ? "1" : "0";
    }
    EXPECT_EQ(kept, c.kept);
  }
  measureAttached.SetSelectionBits(KivScoreExpr::kAllSelected);
  FX_SetCurrentPartID(0);
  doc.AddPart(1);
  FX_SetCurrentPartID(1);
  EXPECT_TRUE(measureAttached.KeepWhenClearing()) << "score only: never cleared in a part";
  EXPECT_TRUE(measureAttached.SkipInTarget()) << "nor copied into one";
  FX_SetCurrentPartID(0);

  // A copied note-attached assignment stays by its note.
  for (uint16_t bits : {0, 1, 4, 5}) {
    noteAttached.SetSelectionBits(bits);
    EXPECT_EQ(noteAttached.SkipInTarget(), !(bits & KivScoreExpr::kSelectNoteFound))
        << "its note, found: " << bits;
  }
  noteAttached.Record().entryIsGrace = 0;  // the note it came from was no grace note
  for (uint16_t bits : {0, 1, 4, 5}) {
    noteAttached.SetSelectionBits(bits);
    EXPECT_EQ(noteAttached.SkipInTarget(), !(bits & KivScoreExpr::kSelectNoteAny))
        << "another note: " << bits;
  }
  EXPECT_FALSE(staffList.SkipInTarget());
}

TEST_F(AssignmentsTest, WithinADocumentAGroupGoesOnlyWhereItsListHasTheStaff) {
  // Definition 4 belongs to a category whose expressions go on staff list 1.
  standin::PutStaffList(doc, 1, {1, 2}, {}, u"Pair");
  standin::PutCategory(doc, 12,
                       {.type = 5, .name = u"Listed", .flags = kCategoryUsesStaffList, .staffList = 1});
  standin::PutTextExpression(doc, 4, standin::TextExpression(5, 12), u"");
  for (int16_t staff : {1, 2}) {
    EDTScoreExpression2009 member = Assignment(4, staff, 0);
    member.group = 3;
    member.staffList = 1;
    standin::PutMeasureItem(doc, kAssignmentTag, 2, AssignmentRecord(member));
  }
  KivRegion from = RegionOf(1, 2);
  for (uint16_t slot : {3, 2}) {
    KivScoreExpr sourceItem(2, 0, &from);  // the groups it met are its own
    KivRegion onto = RegionOf(slot, 3);
    KivScoreExpr item(3, -1, &onto);
    ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(item, sourceItem, KivMeas(2), KivMeas(3), 0));
    EXPECT_EQ(Assignments(doc, 3), slot == 3 ? "" : "4/1@0g1! 4/2@0g1") << "onto slot " << slot;
  }
  EXPECT_EQ(PendingText(), "");
}

// A source document with the definitions and music; measure 1 holds text 1 on staff 1 at beat 2, text 2 on
// the second grace note of staff 1, and a staff-list group (list 1) of text 3 on staves 1 and 2; measure 2
// text 2 on the first grace note. The target has other grace notes in measure 2, an equal category (number
// 2), and staff list 1 with staves 1 and 2.
class CopyAssignmentsTest : public KivScoreExprTest {
 protected:
  CopyAssignmentsTest() {
    PutDefinitions(source);
    standin::PutStaffList(source, 1, {1, 2}, {}, u"Pair");
    standin::PutStaffList(target, 1, {1, 2}, {}, u"Pair");
    standin::PutCategory(target, 2, {.type = 4, .name = u"Tempo"});
    EDTScoreExpression2009 secondGrace = Assignment(2, 1, 1024, 1);
    secondGrace.gracePosition = 2;
    EDTScoreExpression2009 firstGrace = Assignment(2, 1, 1024, 1);
    firstGrace.gracePosition = 1;
    standin::PutMeasureItem(source, kAssignmentTag, 1, AssignmentRecord(Assignment(1, 1, 1024)));
    standin::PutMeasureItem(source, kAssignmentTag, 1, AssignmentRecord(secondGrace));
    for (int16_t staff : {1, 2}) {
      EDTScoreExpression2009 member = Assignment(3, staff, 0);
      member.group = 4;
      member.staffList = 1;
      standin::PutMeasureItem(source, kAssignmentTag, 1, AssignmentRecord(member));
    }
    standin::PutMeasureItem(source, kAssignmentTag, 2, AssignmentRecord(firstGrace));
  }

  // Copies the assignments of a source measure on staff 1 into a target measure on staff 1.
  void Copy(uint16_t from, uint16_t to) {
    host.SetCurrentDocument(source.Id());
    KivEnigmaCache cache(source.Id(), 0, 0);
    KivMeas sourceMeasure(static_cast<int16_t>(from));
    ASSERT_EQ(sourceMeasure.CacheThis(cache, 0, 1), 1);
    ASSERT_EQ(KivScoreExpr(static_cast<int16_t>(from)).CacheDetail(cache), 1);
    host.SetCurrentDocument(target.Id());
    KivRegion sourceRegion = RegionOf(1, from);
    sourceRegion.SetDocumentId(source.Id());
    KivRegion targetRegion = RegionOf(1, to);
    KivMeas cachedMeasure(static_cast<int16_t>(from), false);
    ASSERT_EQ(cachedMeasure.LoadFromCache(cache, nullptr, nullptr), 1);
    KivScoreExpr item(static_cast<int16_t>(to), -1, &targetRegion);
    KivScoreExpr sourceItem(static_cast<int16_t>(from), 0, &sourceRegion, &cache);
    ASSERT_TRUE(KivMeasOther::CopyItemsFromMeasure(item, sourceItem, cachedMeasure,
                                                   KivMeas(static_cast<int16_t>(to)), 0));
  }

  standin::Document& source = standin::Score()
                                  .Staves(2)
                                  .Measures(2)
                                  .Music(1, 1, "4 g8 g8 4 4 4r")
                                  .Music(1, 2, "4 g8 g8 4 4 4r")
                                  .Build(host);
  standin::Document& target = standin::Score()
                                  .Staves(2)
                                  .Measures(3)
                                  .Music(1, 1, "4 g8 g8 4 4 4r")
                                  .Music(1, 2, "4 g16 4 4 4r")
                                  .Build(host);
};

TEST_F(CopyAssignmentsTest, DefinitionsComeAlongAndAreReused) {
  Copy(1, 1);
  EXPECT_EQ(Assignments(target, 1), "1/1@1024 2/1@1024 3/1@0g1 3/2@0g1!")
      << "the group's first record copied, made a group again on the target's list (staff 2 in its score "
         "list only)";
  KivScoreExpr positioned(1, 0), attached(1, 1);
  ASSERT_EQ(positioned.Load() & attached.Load(), 1);
  EXPECT_EQ(positioned.Record().category, 2) << "the target's equal category";
  EXPECT_EQ(attached.Assignment().gracePosition, 2) << "found again on the second grace note";
  KivTextExpression copied(1);
  ASSERT_EQ(copied.Load(), 1);
  EXPECT_EQ(copied.Text().Text(), u"Allegro");
  EXPECT_EQ(target.Records().Keys(tags::kTextExpression).size(), 3u);

  // A second copy finds and updates what the first made.
  Copy(1, 1);
  EXPECT_EQ(Assignments(target, 1), "1/1@1024 2/1@1024 3/1@0g1 3/2@0g1!");
  EXPECT_EQ(target.Records().Keys(tags::kTextExpression).size(), 3u);
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(target), "");
  EXPECT_EQ(PendingText(), "");
}

TEST_F(CopyAssignmentsTest, AGraceNoteThatIsNotThereLeavesTheAssignmentOnTheMainNote) {
  Copy(2, 2);  // measure 2 of the target has one grace note, of another length
  KivScoreExpr attached(2, 0);
  ASSERT_EQ(attached.Load(), 1);
  EXPECT_EQ(attached.Assignment().gracePosition, 0);
  EXPECT_EQ(PendingText(), "");
}

TEST_F(CopyAssignmentsTest, AStaffListOfTheSourceIsCarriedNotTakenByItsNumber) {
  // List 1 of the target holds staff 2 alone: the group of list 1 of the source ({1, 2}) must not spread
  // over it, but over a list of the target with the same staves, made for it.
  standin::PutStaffList(target, 1, {2}, {}, u"Pair");
  Copy(1, 1);
  EXPECT_EQ(Assignments(target, 1), "1/1@1024 2/1@1024 3/1@0g1 3/2@0g1!");
  KivScoreExpr group(1, 2);
  ASSERT_EQ(group.Load(), 1);
  EXPECT_NE(group.Assignment().staffList, 1);
  KivScoreExprStaffList carried(group.Assignment().staffList);
  ASSERT_EQ(carried.Load(), 1);
  EXPECT_EQ(carried.ScoreList().Staves(), (std::vector<int16_t>{1, 2, 0, 0, 0, 0}));
  const std::size_t lists = target.Records().Keys(tags::kStaffListScore).size();
  Copy(1, 1);
  EXPECT_EQ(target.Records().Keys(tags::kStaffListScore).size(), lists) << "the second copy finds it";
  EXPECT_EQ(PendingText(), "");
}

TEST_F(CopyAssignmentsTest, AStaffListIsCarriedWhenAnEqualDefinitionIsReused) {
  // The target holds the definitions already, and a list 1 that holds staff 1 without staff 2: the group
  // of the source's list 1 ({1, 2}) goes onto a list with the same staves, not onto list 1 of the target.
  PutDefinitions(target);
  standin::PutStaffList(target, 1, {1}, {}, u"Pair");
  const std::size_t definitions = target.Records().Keys(tags::kTextExpression).size();
  Copy(1, 1);
  EXPECT_EQ(target.Records().Keys(tags::kTextExpression).size(), definitions) << "the definitions are reused";
  EXPECT_EQ(Assignments(target, 1), "1/1@1024 2/1@1024 3/1@0g1 3/2@0g1!");
  KivScoreExpr group(1, 2);
  ASSERT_EQ(group.Load(), 1);
  EXPECT_NE(group.Assignment().staffList, 1);
  KivScoreExprStaffList carried(group.Assignment().staffList);
  ASSERT_EQ(carried.Load(), 1);
  EXPECT_EQ(carried.ScoreList().Staves(), (std::vector<int16_t>{1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(PendingText(), "");
}

TEST_F(CopyAssignmentsTest, ARefusedStepOfTheListWalkIsNoEndOfIt) {
  // The target's list 1 has the source's staves: the carry takes it. A walk whose first steps the host
  // refuses must not take that for the end of the lists and make a second list of the same staves.
  host.SetCurrentDocument(source.Id());
  KivEnigmaCache cache(source.Id(), 0, 0);
  KivScoreExprStaffList list(1);
  ASSERT_EQ(list.Load(), 1);
  ASSERT_EQ(list.CacheThis(cache, 1, 1), 1);
  host.SetCurrentDocument(target.Id());
  KivScoreExpr from;
  from.Assignment().staffList = 1;
  const std::size_t lists = target.Records().Keys(tags::kStaffListScore).size();
  KivScoreExpr onto(1, -1);
  // However many of its first steps are refused, the carry fails with the error, or takes list 1.
  for (const int refused : {1, 2, 3}) {
    host.RefuseNext("FX_NextEData", refused);
    const uint16_t carried = onto.CarryStaffList(from, cache);
    EXPECT_EQ(carried ? onto.Assignment().staffList : 0, carried ? 1 : 0) << refused << " refused";
    EXPECT_NE(PendingText() != "", carried != 0) << refused << " refused";
    EXPECT_EQ(target.Records().Keys(tags::kStaffListScore).size(), lists)
        << refused << " refused: no second list of the same staves";
    KivException::DiscardPending();
    onto.Assignment().staffList = 0;
  }
  ASSERT_EQ(onto.CarryStaffList(from, cache), 1);
  EXPECT_EQ(onto.Assignment().staffList, 1);
  EXPECT_EQ(target.Records().Keys(tags::kStaffListScore).size(), lists);
}

}  // namespace
