// An entry's smart-shape marks moved onto another entry with the ends of their shapes: a slur whose two ends
// move, one whose start alone moves, the marks of lyric syllables, an entry without marks, and a move the
// host refuses.
#include "library/shapes/KivSmartShapeAssignSimple.h"

#include "standin/host/SmartShapes.h"
#include "tests/library/notes/EntryTestSupport.h"
#include "tests/library/shapes/SmartShapeTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_entry_ptr_marks_test {

using kivtest::NoteShape;
constexpr uint32_t kMark = KivTag("xEde");
constexpr uint32_t kLyricMark = KivTag("xLde");
constexpr uint32_t kShapeTag = KivTag("xS\10O");

// The tests move marks from an entry of layer 1 to the one at the same index in layer 2, then look
// in two places: the document, where marks and shape records change at once, and the two frames,
// whose entries hold the presence bits until a caller saves them.
class KivEntryPtrMarksTest : public kivtest::EntryTest {
 protected:
  // Layer 1 of staff 1, measure 2: entries 1-4 with a slur from 1 to 2 and one from 3 to 4; layer 2: 11-14.
  standin::Document& Score() {
    standin::Document& doc = Build(
        standin::Score().Measures(2).Music(1, 2, "4@1 4@2 4@3 4@4").Music(1, 2, 2, "4@11 4@12 4@13 4@14"));
    // The slurs are numbered in the order they are put, so 1 to 2 is shape 1 and 3 to 4 is shape
    // 2; the tests use those numbers.
    standin::PutSmartShape(doc, NoteShape(0, 1, 2, 1, 2, 2));
    standin::PutSmartShape(doc, NoteShape(1, 1, 2, 3, 2, 4));
    return doc;
  }
  static EDTSmartShape Shape(const standin::Document& doc, int16_t number) {
    EDTSmartShape record{};
    const standin::Bytes bytes = kivtest::Stored(doc, kShapeTag, {number, 0});
    // A missing record, or one of another size, leaves the zeroed struct, so a check for an entry
    // number fails instead of reading past the bytes.
    if (bytes.size() == sizeof record) std::memcpy(&record, bytes.data(), sizeof record);
    return record;
  }
  static std::vector<uint16_t> Marks(const standin::Document& doc, uint32_t entry, uint32_t tag = kMark) {
    return standin::SmartShapeMarks(doc, entry, tag);
  }
};

TEST_F(KivEntryPtrMarksTest, MovesTheMarksAndTheEndsOfTheirShapes) {
  kivtest::LeavesUnsoundDocuments(
      "details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Score();
  KivTGFPtr source(1, 2, 0), destination(1, 2, 1);
  // Indexes 0 and 1 carry both ends of shape 1 to entries 11 and 12; index 2 carries only the
  // start of shape 2 to 13. Index 3 is left out, so that shape still ends on entry 4.
  for (int16_t i : {0, 1, 2}) {
    KivEntryPtr from = source.EntryAt(i), to = destination.EntryAt(i);
    ASSERT_EQ(KivEntryPtr::MoveSmartShapeMarks(to, from, kMark), 1) << i;
  }
  const EDTSmartShape both = Shape(doc, 1);
  // The unary plus passes EXPECT_EQ a value rather than a reference to the record's field.
  EXPECT_EQ(+both.start, 11u);
  EXPECT_EQ(+both.end, 12u);
  EXPECT_EQ(+both.startMeasure, 2);
  EXPECT_EQ(+both.endStaff, 1);
  const EDTSmartShape start = Shape(doc, 2);
  EXPECT_EQ(+start.start, 13u);
  EXPECT_EQ(+start.end, 4u) << "the end that didn't move";
  EXPECT_EQ(Marks(doc, 11), std::vector<uint16_t>{1});
  EXPECT_EQ(Marks(doc, 13), std::vector<uint16_t>{2});
  EXPECT_TRUE(Marks(doc, 1).empty());
  EXPECT_TRUE(Marks(doc, 3).empty());
  EXPECT_EQ(Marks(doc, 4), std::vector<uint16_t>{2});
  EXPECT_EQ(destination.EntryRecord(0)->flags2 & kEntry2SmartShapeMarks, kEntry2SmartShapeMarks);
  EXPECT_EQ(source.EntryRecord(0)->flags2 & kEntry2SmartShapeMarks, 0)
      << "in the frames, which the caller saves";
  EXPECT_EQ(standin::SmartShapeLinks(doc, 1), (std::vector<std::pair<int16_t, uint16_t>>{{2, 0}}));

  // The loop took entry 1's only mark, so it now serves as a source with nothing to move.
  KivEntryPtr emptied = source.EntryAt(0), onto = destination.EntryAt(3);
  EXPECT_EQ(KivEntryPtr::MoveSmartShapeMarks(onto, emptied, kMark), 1) << "no marks: done at once";
  EXPECT_TRUE(Marks(doc, 14).empty()) << "nothing made";
}

TEST_F(KivEntryPtrMarksTest, MarksOnLyricSyllablesMoveUnderTheirTag) {
  kivtest::LeavesUnsoundDocuments(
      "an entry marked for one shape under both tags, to show that a move takes one tag's marks");
  standin::Document& doc = Score();
  KivTGFPtr source(1, 2, 0), destination(1, 2, 1);
  KivEntryPtr from = source.EntryAt(3), to = destination.EntryAt(3);
  // Entry 4 already has shape 2 under kMark as that slur's end; this adds the same shape under the
  // lyric tag.
  KivSmartShapeAssignSimple lyric(from, -1, kLyricMark);
  lyric.SetShape(2);
  ASSERT_EQ(lyric.Commit(from), 1);
  ASSERT_EQ(KivEntryPtr::MoveSmartShapeMarks(to, from, kLyricMark), 1);
  EXPECT_EQ(Marks(doc, 14, kLyricMark), std::vector<uint16_t>{2});
  EXPECT_EQ(Marks(doc, 4), std::vector<uint16_t>{2}) << "the other tag's marks stay";
  // The shape record holds a single end, so moving the lyric mark redirects it to 14 even though
  // the kMark mark stays on 4.
  EXPECT_EQ(+Shape(doc, 2).end, 14u);
}

TEST_F(KivEntryPtrMarksTest, AMoveTheHostRefusesLeavesTheMarkAsItWas) {
  standin::Document& doc = Score();
  KivTGFPtr source(1, 2, 0), destination(1, 2, 1);
  KivEntryPtr from = source.EntryAt(0), to = destination.EntryAt(0);
  // By the time this delete is refused, entry 11 has its mark and the shape starts there, so a
  // result of 0 must come with both undone.
  host.RefuseNext("FX_DeleteEData");  // the source's mark can't go
  EXPECT_EQ(KivEntryPtr::MoveSmartShapeMarks(to, from, kMark), 0);
  EXPECT_NE(PendingText().find("Unable to delete"), std::string::npos) << PendingText();
  EXPECT_EQ(Marks(doc, 1), std::vector<uint16_t>{1});
  EXPECT_TRUE(Marks(doc, 11).empty()) << "the new mark taken back";
  EXPECT_EQ(+Shape(doc, 1).start, 1u) << "the shape's start put back";
  EXPECT_EQ(destination.EntryRecord(0)->flags2 & kEntry2SmartShapeMarks, 0);
}

}  // namespace
