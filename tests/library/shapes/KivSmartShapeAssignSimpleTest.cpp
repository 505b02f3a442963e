// A smart shape's marks on entries without the shape: the same mark by its shape number, copies of the
// number alone, and the marks on lyric syllables, which carry no presence bit.
#include "library/shapes/KivSmartShapeAssignSimple.h"

#include "standin/host/MusicTags.h"
#include "standin/host/SmartShapes.h"
#include "tests/library/notes/EntryTestSupport.h"

namespace kiv_smart_shape_assign_simple_test {

// Covers marks that hold just a shape number: how they compare and copy, and how committing and
// deleting them affects the entry's presence bit.
class KivSmartShapeAssignSimpleTest : public kivtest::EntryTest {};

TEST_F(KivSmartShapeAssignSimpleTest, MarksAreTheSameByTheirShapeAndCopyOnlyIt) {
  Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "2@7 2@8"));
  KivTGFPtr frame(1, 1, 0);
  KivSmartShapeAssignSimple a(frame.EntryAt(0)), b(frame.EntryAt(1));
  a.SetShape(3);
  // Makes the two records differ outside the shape number, so the comparison below can't pass
  // merely because they are identical.
  a.Record().reserved2[0] = 1;
  b.SetShape(3);
  EXPECT_EQ(a.IsSame(b), 1) << "the rest of the record doesn't count";
  b.SetShape(4);
  EXPECT_EQ(a.IsSame(b), 0);
  b.Record().reserved2[1] = 9;
  ASSERT_EQ(a.CopyAttributes(b, 0), 1);
  EXPECT_EQ(a.Shape(), 4);
  // The copy brought over shape 4 alone: a's own 1 survives and b's 9 doesn't arrive.
  EXPECT_EQ(a.Record().reserved2[0], 1);
  EXPECT_EQ(a.Record().reserved2[1], 0);
  // A plain base object isn't a mark of this class, so the comparison answers 0 and leaves an
  // exception pending.
  KivNoteAltsBase other(frame.EntryAt(0));
  EXPECT_EQ(a.IsSame(other), 0);
  EXPECT_NE(PendingText().find("dynamic_cast failed."), std::string::npos);
}

TEST_F(KivSmartShapeAssignSimpleTest, AMarkOnALyricSyllableLeavesTheEntrysFlagsAlone) {
  standin::Document& doc = Build(standin::Score().Staves(1).Measures(1).Music(1, 1, "2@7 2@8"));
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  KivSmartShapeAssignSimple mark(entry);
  mark.SetShape(2);
  ASSERT_EQ(mark.Commit(entry), 1);
  KivSmartShapeAssignSimple lyric(entry, -1, KivSmartShapeAssignSimple::kLyricTag);
  lyric.SetShape(5);
  ASSERT_EQ(lyric.Commit(entry), 1);
  EXPECT_EQ(standin::SmartShapeMarks(doc, 7, KivSmartShapeAssignSimple::kLyricTag), std::vector<uint16_t>{5});
  ASSERT_EQ(mark.Delete(entry), 1);
  // Deleting the entry's only ordinary mark clears the bit, although the lyric mark for shape 5 is
  // still there.
  EXPECT_EQ(entry.Entry()->flags2 & kEntry2SmartShapeMarks, 0);
  // Set by hand, since the bit is already clear and a lyric delete that wrongly cleared it would
  // otherwise go unnoticed.
  entry.Entry()->flags2 = kEntry2SmartShapeMarks;
  ASSERT_EQ(lyric.Delete(entry), 1);
  EXPECT_EQ(entry.Entry()->flags2, kEntry2SmartShapeMarks) << "the lyric mark never touches the bit";
  EXPECT_TRUE(standin::SmartShapeMarks(doc, 7, KivSmartShapeAssignSimple::kLyricTag).empty());
}

}  // namespace
