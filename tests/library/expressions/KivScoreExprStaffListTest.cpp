// Expression staff lists: their members loaded, committed and deleted together, the lists that hold a staff
// (the top and bottom of a region through -1 and -2), the comparison by number or name, the walk, and the
// copy into another document with the staves mapped through their slots.
#include "library/expressions/KivScoreExprStaffList.h"

#include <vector>

#include "library/enigma/KivEnigmaCache.h"
#include "library/regions/KivRegion.h"
#include "standin/host/Expressions.h"
#include "standin/host/ScoreBuilder.h"
#include "standin/host/Staves.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_score_expr_staff_list_test {

namespace tags = standin::tags;
using Staves = std::vector<int16_t>;

class KivScoreExprStaffListTest : public kivtest::RecordTest {
 protected:
  standin::Document& doc = standin::Score().Staves(4).Measures(2).Build(host);
};

TEST_F(KivScoreExprStaffListTest, ItsListsAndNameTogether) {
  standin::PutStaffList(doc, 3, {-1, 2, 3}, {2}, u"Strings");
  KivScoreExprStaffList list(3);
  ASSERT_EQ(list.Load(), 1);
  EXPECT_EQ(list.ScoreList().Staves(), (Staves{-1, 2, 3, 0, 0, 0}));
  EXPECT_EQ(list.PartsList().Staves(), (Staves{2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(list.Name().String(), u"Strings");

  standin::Document& other = host.NewDocument();
  KivScoreExprStaffList missing(4);
  EXPECT_EQ(missing.Load(), 0);
  EXPECT_EQ(missing.DocumentId(), other.Id());
  // The wrapper is made while doc is current and loaded while the other document is, which shows
  // that it holds to the document of its construction; list 4 is in neither.
  host.SetCurrentDocument(doc.Id());
  KivScoreExprStaffList stillMissing(4);
  host.SetCurrentDocument(other.Id());
  EXPECT_EQ(stillMissing.Load(), 0);
  EXPECT_EQ(stillMissing.DocumentId(), doc.Id()) << "the wrapper's document is left alone";
  host.SetCurrentDocument(doc.Id());

  KivScoreExprStaffList made(KivScoreExprStaffList::kNone);
  KivScoreExprStaffList::KivScoreExprStaffListData& score = made.ScoreList();
  // Seven staves don't fit one record: their 14 bytes are rounded up to two records of 12 bytes,
  // so 12 units are counted below, of which seven are used.
  const Staves staves = {1, 2, 3, 4, -1, -2, 3};
  // score refers into made, so what is filled in here is what made.Commit() writes. The resize
  // must come first, because the copy writes through Elements() and doesn't grow the list.
  ASSERT_EQ(score.ResizeToRecords(staves.size() * 2), 1);
  std::copy(staves.begin(), staves.end(), score.Elements());
  made.Name().SetString(u"All");
  ASSERT_EQ(made.Commit(), 1);
  EXPECT_EQ(made.Cmper1(), 4) << "the number the host gave the score list";
  EXPECT_EQ(made.Name().Cmper1(), 4) << "and its members";
  EXPECT_EQ(standin::ChainUnits(doc.Records(), tags::kStaffListScore, 4).size(), 12u);
  EXPECT_TRUE(doc.Records().Under(tags::kStaffListParts, 4).empty()) << "an empty list is not made";
  ASSERT_EQ(standin::ChainUnits(doc.Records(), tags::kStaffListName, 4).size(), 6u);

  ASSERT_EQ(made.Delete(), 1);
  EXPECT_TRUE(doc.Records().Under(tags::kStaffListScore, 4).empty());
  EXPECT_TRUE(doc.Records().Under(tags::kStaffListName, 4).empty());
  EXPECT_EQ(made.Cmper1(), 4);
}

TEST_F(KivScoreExprStaffListTest, TheListsThatHoldAStaff) {
  standin::PutStaffList(doc, 3, {-1, 2, 3}, {2, -2}, u"Strings");
  standin::SetStaffList(doc, 100, {4, 2, 3});  // a list whose first slot holds staff 4
  KivRegion region;
  // The region runs from slot 1 to slot 3 of list 100, so its top staff is 4 and its bottom staff
  // 3.
  const EREGION slots{100, 1, 1, 0, 100, 3, 1, 0};
  region.Assign(&slots);
  KivScoreExprStaffList list(3, &region);
  ASSERT_EQ(list.Load(), 1);
  // The field lists is a sum of bits, 1 for the score list and 2 for the parts list. Staff 3 gives
  // 1 without a region but 3 with it, since -2 in the parts list then means staff 3. Staff 0 gives
  // 0 although the unused slots of the lists hold 0.
  const struct {
    uint16_t staff;
    const KivRegion* region;
    uint16_t lists;
  } cases[] = {
      {2, nullptr, 3}, {3, nullptr, 1}, {1, nullptr, 0},
      {4, nullptr, 0}, {4, &region, 1},  // the region's top staff
      {3, &region, 3},                   // its bottom staff
      {0, &region, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(list.ListsContainingStaff(c.staff, c.region), c.lists) << c.staff;
  // Without the argument the list falls back on the region it was made with; a null pointer passed
  // in the cases above means no region, and gives 0 for the same staff.
  EXPECT_EQ(list.ListsContainingStaff(4), 1) << "through the list's own region";
}

TEST_F(KivScoreExprStaffListTest, ListsOneToEightMatchByNumberOthersByName) {
  for (int16_t number : {3, 7, 9, 12, 13})
    standin::PutStaffList(doc, number, {1}, {}, number == 13 ? u"Winds" : u"Strings");
  const auto loaded = [](uint16_t number) {
    KivScoreExprStaffList list(number);
    EXPECT_EQ(list.Load(), 1);
    return list;
  };
  KivEnigmaCache cache(doc.Id(), 0, 0);
  EXPECT_EQ(loaded(3).IsSame(loaded(7), cache), 0) << "equal names";
  EXPECT_EQ(loaded(3).IsSame(loaded(3), cache), 1);
  EXPECT_EQ(loaded(9).IsSame(loaded(12), cache), 1);
  EXPECT_EQ(loaded(9).IsSame(loaded(13), cache), 0);
  // Both are named Strings, but one number of the pair in the range one to eight is enough to rule
  // out a match by name.
  EXPECT_EQ(loaded(9).IsSame(loaded(3), cache), 0);
  EXPECT_EQ(loaded(9).IsSame(KivScoreExprStaffList::KivScoreExprStaffListName(9), cache), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivScoreExprStaffList::IsSame->Input is wrong type.");
}

TEST_F(KivScoreExprStaffListTest, TheWalkGoesFromListToList) {
  standin::PutStaffList(doc, 2, {1, 2, 3, 4, 1, 2, 3}, {}, u"Long");  // two records of staves
  standin::PutStaffList(doc, 5, {}, {4}, u"");
  KivScoreExprStaffList walk(0);
  ASSERT_EQ(walk.LoadNext(), 1);
  EXPECT_EQ(walk.Cmper1(), 2);
  ASSERT_EQ(walk.LoadNext(), 1);
  EXPECT_EQ(walk.Cmper1(), 5) << "the whole chain of list 2 passed over";
  EXPECT_EQ(walk.PartsList().Staves(), (Staves{4, 0, 0, 0, 0, 0}));
  EXPECT_EQ(walk.LoadNext(), 0);

  KivScoreExprStaffList stuck(2);  // not loaded: its own chain's second record comes next
  EXPECT_EQ(stuck.LoadNext(), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at KivScoreExprStaffList::LoadNext->Next is the same as this.");
}

TEST_F(KivScoreExprStaffListTest, ARefusedStepOfTheWalkIsAnErrorNotTheNextListOfAnotherMember) {
  standin::PutStaffList(doc, 2, {1, 2}, {}, u"");
  standin::PutStaffList(doc, 5, {}, {4}, u"");
  KivScoreExprStaffList walk(0);
  // The refused step is the first of the walk. Taken for the end of the score lists, it would
  // leave only the parts lists to look at, and the answer would be 5 with list 2 lost.
  host.ArmFailure("FX_NextEData", 1);
  EXPECT_EQ(walk.LoadNext(), 0) << "list 5 is not the next list";
  host.ArmFailure("FX_NextEData", 0);
  ASSERT_NE(KivException::Pending(), nullptr);
  EXPECT_EQ(KivException::Pending()->StringId(), 29998u);
  KivException::DiscardPending();
  KivScoreExprStaffList again(0);
  ASSERT_EQ(again.LoadNext(), 1);
  EXPECT_EQ(again.Cmper1(), 2);
}

TEST_F(KivScoreExprStaffListTest, ACopyMapsItsStavesThroughTheirSlots) {
  // Number 9 lies above the eight that match by number, so the name decides. The 0 in the middle
  // is an empty slot, and -2 names a place, not a staff, so it needs no mapping.
  standin::PutStaffList(doc, 9, {3, 1, 4, -2, 0, 2}, {4}, u"Mixed");
  KivEnigmaCache cache(doc.Id(), 0, 0);
  KivScoreExprStaffList source(9);
  ASSERT_EQ(source.Load(), 1);
  // The source is cached while its document is current; the copy later reads it from the cache,
  // when the target has become current.
  ASSERT_EQ(source.CacheThis(cache, 1, 0), 1);

  // The target has no staff 4, and lists 1 to 8 of its own (matched only by their numbers).
  standin::Document& target = standin::Score().Staves(3).Measures(2).Build(host);
  for (int16_t number = 1; number <= 8; ++number) standin::PutStaffList(target, number, {1}, {}, u"Mixed");
  KivScoreExprStaffList copy(KivScoreExprStaffList::kNone), from(9);
  ASSERT_EQ(copy.CopyWithDependents(from, cache, 0, 1, 1), 1);
  // Numbers 1 to 8 are taken in the target, so the new list gets 9; that this is also the source's
  // number is chance.
  EXPECT_EQ(copy.Cmper1(), 9);
  EXPECT_EQ(copy.ScoreList().Staves(), (Staves{3, 1, -2, 2, 0, 0})) << "in order, staff 4 dropped";
  EXPECT_TRUE(target.Records().Under(tags::kStaffListParts, 9).empty()) << "its only staff is gone";
  EXPECT_EQ(copy.Name().String(), u"Mixed");

  KivScoreExprStaffList again(KivScoreExprStaffList::kNone), fromAgain(9);
  KivEnigmaCache another(doc.Id(), 0, 0);
  host.SetCurrentDocument(doc.Id());
  ASSERT_EQ(fromAgain.Load(), 1);
  ASSERT_EQ(fromAgain.CacheThis(another, 1, 0), 1);
  host.SetCurrentDocument(target.Id());
  // This copy must find list 9 by its name; a list made anew couldn't get that number, which is
  // taken.
  ASSERT_EQ(again.CopyWithDependents(fromAgain, another, 0, 1, 1), 1);
  EXPECT_EQ(again.Cmper1(), 9) << "the list of that name found in the target";
}

}  // namespace
