// Shape expression definitions: the flag of fresh and copied definitions and the filter that passes over the
// others, deletes only of the last, the comparison, and the copy into another document with the shape and
// the category.
#include "library/measures/KivShapeExpression.h"

#include "library/enigma/KivEnigmaCache.h"
#include "standin/host/Expressions.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/MusicTags.h"
#include "standin/host/Shapes.h"
#include "tests/library/enigma/RecordTestSupport.h"

namespace kiv_shape_expression_test {

namespace tags = standin::tags;

// Value-initialising the record leaves every field not set here, word6 among them, at zero. The
// comparison test depends on that when it sets word6 to 1 to make two records differ.
EDTShapeExpression2004 Definition(uint16_t shape, uint16_t category, uint16_t flags) {
  EDTShapeExpression2004 record{};
  record.shape = shape;
  record.category = category;
  record.flags = flags;
  record.placement = 3;
  return record;
}

// Shapes 1 and 2; category 11 ("Lines", type 4); definitions 1 (unflagged), 2 and 3 (flagged).
class KivShapeExpressionTest : public kivtest::RecordTest {
 protected:
  // The two shapes hold different instructions and values, so a record pointed at the other number
  // has a different drawing behind it.
  KivShapeExpressionTest() {
    standin::PutShape(source, 1, standin::ShapeData({{1, 0, 2, 3}}, {{1.5, 7, 1}}, 0x10));
    standin::PutShape(source, 2, standin::ShapeData({{4, 0, 5, 6}}, {{2.5, 8, 0}}, 0x20));
    standin::PutCategory(source, 11, {.type = 4, .name = u"Lines"});
    standin::PutShapeExpression(source, 1, Definition(1, 11, 0));
    // The category word carries a flag bit beside the number 11, which lets the copy test see
    // whether such bits survive in the target.
    standin::PutShapeExpression(source, 2,
                                Definition(2, 11 | kExpressionFontFromCategory, kShapeExpressionFlagged));
    // Shape 1 is shared with definition 1, so it is still in use after definition 3 has been
    // deleted.
    standin::PutShapeExpression(source, 3, Definition(1, 0, kShapeExpressionFlagged));
  }

  // Members are initialised in declaration order, before the constructor body fills source. That
  // makes source the document created last, and the tests that never call SetCurrentDocument find
  // their definitions in it.
  standin::Document& target = host.NewDocument();
  standin::Document& source = host.NewDocument();
};

TEST_F(KivShapeExpressionTest, TheFilterPassesOverUnflaggedDefinitions) {
  EXPECT_EQ(KivShapeExpression().Record().flags, kShapeExpressionFlagged) << "a fresh definition is flagged";
  KivShapeExpression filtered(1);
  filtered.SetOnlyFlagged(1);
  EXPECT_EQ(filtered.Load(), 0);
  EXPECT_EQ(filtered.IsLoaded(), 0);
  EXPECT_EQ(filtered.Record().shape, 0) << "left reset";
  // The filter is off unless it is set: the same unflagged definition loads here.
  KivShapeExpression all(1);
  EXPECT_EQ(all.Load(), 1);

  // The walk starts below the first number, and each LoadNext goes on from the number reached: 1
  // is skipped, 2 and 3 load, then 0 reports the end.
  KivShapeExpression walk(0);
  walk.SetOnlyFlagged(1);
  ASSERT_EQ(walk.LoadNext(), 1);
  EXPECT_EQ(walk.Cmper1(), 2) << "definition 1 passed over";
  ASSERT_EQ(walk.LoadNext(), 1);
  EXPECT_EQ(walk.Cmper1(), 3);
  EXPECT_EQ(walk.LoadNext(), 0);
}

TEST_F(KivShapeExpressionTest, OnlyTheLastCanBeDeleted) {
  // Definition 3 must still exist when 2 is tried, since only a higher number makes 2 undeletable.
  KivShapeExpression two(2), three(3);
  ASSERT_EQ(two.Load(), 1);
  EXPECT_EQ(two.Delete(), 0);
  EXPECT_EQ(PendingText(),
            "Internal Application Error at short __cdecl KivShapeExpression::Delete(void)->Cannot delete "
            "expression definitions due to Finale limitation.");
  ASSERT_EQ(three.Load(), 1);
  EXPECT_EQ(three.Delete(), 1);
  EXPECT_EQ(source.Records().Keys(tags::kShapeExpression).size(), 2u);
  EXPECT_EQ(source.Records().Keys(tags::kShape).size(), 2u) << "the shape stays";
}

TEST_F(KivShapeExpressionTest, LooseAndExactComparison) {
  KivEnigmaCache cache(source.Id(), 0, 0);
  KivShapeExpression two(2);
  ASSERT_EQ(two.Load(), 1);
  // Each call loads definition 2 afresh and changes only the record in memory, so changes don't
  // add up from case to case. The pair holds the loose result first, then the exact one.
  const auto variant = [&](auto change) {
    KivShapeExpression other(2);
    EXPECT_EQ(other.Load(), 1);
    change(other.Record());
    return std::make_pair(two.IsSame(other, cache), two.IsSameExact(other, cache));
  };
  using Pair = std::pair<uint16_t, uint16_t>;
  EXPECT_EQ(variant([](EDTShapeExpression2004&) {}), (Pair{1, 1}));
  EXPECT_EQ(variant([](EDTShapeExpression2004& r) { r.word6 = 1; }), (Pair{1, 0}));
  // The loose comparison passes over this flag bit, whereas clearing the whole word in the next
  // case also loses kShapeExpressionFlagged, which it does count.
  EXPECT_EQ(variant([](EDTShapeExpression2004& r) { r.flags |= 0x0001; }), (Pair{1, 0}));
  EXPECT_EQ(variant([](EDTShapeExpression2004& r) { r.flags = 0; }), (Pair{0, 0}));
  EXPECT_EQ(variant([](EDTShapeExpression2004& r) { r.shape = 1; }), (Pair{0, 0}));
  EXPECT_EQ(variant([](EDTShapeExpression2004& r) { r.category = 12; }), (Pair{0, 0}));
}

TEST_F(KivShapeExpressionTest, ACopyBringsItsShapeAndCategoryAndIsFlagged) {
  // The source has to be current while its definitions load and go into the cache. The target
  // becomes current only afterwards, so that the copies are made there.
  host.SetCurrentDocument(source.Id());
  KivEnigmaCache cache(source.Id(), 0, 0);
  for (uint16_t number : {1, 2}) {
    KivShapeExpression definition(number);
    ASSERT_EQ(definition.Load(), 1);
    ASSERT_EQ(definition.CacheThis(cache, 1, 0), 1);
  }
  host.SetCurrentDocument(target.Id());
  KivShapeExpression copy, from(1);
  copy.SetDropCategoryFlagsOnCreate(1);
  ASSERT_EQ(copy.CopyWithDependents(from, cache, 0, 1, 1), 1);
  // Reads the stored record and not the copying object, so the checks show what reached the
  // target. The result is dereferenced at once, so the definition must exist.
  const auto stored = [&](int32_t number) {
    return *standin::ReadRecord<EDTShapeExpression2004>(target.Records(), tags::kShapeExpression,
                                                        {number, -1, 0});
  };
  EXPECT_EQ(stored(1).flags, kShapeExpressionFlagged) << "made by a copy from another document";
  EXPECT_EQ(stored(1).shape, 1);
  // Category 11 of the source becomes number 1, because the target had no categories before.
  EXPECT_EQ(stored(1).category, 1);
  EXPECT_EQ(target.Records().Keys(tags::kShape).size(), 1u);

  KivShapeExpression second, fromTwo(2);
  second.SetDropCategoryFlagsOnCreate(1);
  ASSERT_EQ(second.CopyWithDependents(fromTwo, cache, 0, 1, 1), 1);
  EXPECT_EQ(stored(2).shape, 2);
  EXPECT_EQ(stored(2).category, 1) << "the category copied once; its flag bits dropped";

  // SetDropCategoryFlagsOnCreate isn't called this time, and the result is still definition 2, not
  // a new definition 3.
  KivShapeExpression again, fromAgain(2);
  ASSERT_EQ(again.CopyWithDependents(fromAgain, cache, 0, 1, 1), 1);
  EXPECT_EQ(again.Cmper1(), 2) << "the copy made before";
}

}  // namespace
