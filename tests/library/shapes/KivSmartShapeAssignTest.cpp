// Smart-shape marks with their shapes: committing a mark makes the shape, both marks and the end entry's
// bit; marks compare by kind and shape; a copy rebuilds the shape from the target entry as far on as the
// source's end lay (across barlines, the layers and the chord notes kept); the marks are relinked and deleted
// with their shapes; lyric hyphens and word extensions are left to the lyrics.
#include "library/shapes/KivSmartShapeAssign.h"

#include "library/base/KivFx.h"
#include "library/enigma/KivEnigmaCache.h"
#include "tests/library/copy/EntryDetailsTestSupport.h"
#include "tests/support/StrictHost.h"

namespace kiv_smart_shape_assign_test {

using kivtest::NoteShape;
constexpr uint32_t kMark = KivTag("xEde");
constexpr uint32_t kLyricMark = KivTag("xLde");
constexpr uint32_t kShape = KivTag("xS\10O");

class KivSmartShapeAssignTest : public kivtest::EntryTest {
 protected:
  // Staff 1 of the source: quarters 1-4, a whole note 5, then a chord (c4+e4) 6 and a half 7; entry 8 in
  // layer 2 of measure 3.
  standin::Document& Source() {
    return Build(standin::Score()
                     .Staves(2)
                     .Measures(4)
                     .Music(1, 1, "4@1 4@2 4@3 4@4")
                     .Music(1, 2, "1@5")
                     .Music(1, 3, "2:c4+e4@6 2@7")
                     .Music(1, 3, 2, "1@8"));
  }
  // The target starts mid-measure (entry 22 at 2048); two measures on lie the chord 26 (c4+e4+g4) and 28, a
  // single note, in layer 2.
  standin::Document& Target() {
    return Build(standin::Score()
                     .Staves(2)
                     .Measures(4)
                     .Music(1, 1, "2@21 4@22 4@23")
                     .Music(1, 2, "1@24")
                     .Music(1, 3, "2@25 4:c4+e4+g4@26 4@27")
                     .Music(1, 3, 2, "2@29 2:g4@28"));
  }
  // A region over staff 1 of measures 1-4.
  static KivRegion Measures() {
    KivRegion region(1, 1);
    region.endMeas = 4;
    region.endPos = KivRegion::kToMeasureEnd;
    return region;
  }
  // Copies the start mark on source entry `from` (measure 1, layer 1) onto target entry `to`.
  uint16_t CopyMark(standin::Document& source, standin::Document& target, uint32_t from, uint32_t to,
                    uint16_t measure = 1) {
    host.SetCurrentDocument(source.Id());
    KivRegion sourceRegion = Measures();
    KivEntryPtr entry(from, 1, 1);
    entry.SetRegion(&sourceRegion);
    KivEnigmaCache cache(source.Id(), 0, 0);
    EXPECT_EQ(KivSmartShapeAssign(entry).CacheDetail(cache), 1);
    host.SetCurrentDocument(target.Id());
    entry.SetCache(&cache);
    KivRegion targetRegion = Measures();
    KivEntryPtr onto(to, 1, measure);
    onto.SetRegion(&targetRegion);
    KivSmartShapeAssign mark(entry, 0);
    const uint16_t result = KivSmartShapeAssign(onto).CopyDetail(mark, onto, 1, 1, 0, nullptr, 0);
    EXPECT_EQ(onto.SaveTGF(), 1);
    return result;
  }
  static EDTSmartShape Record(const standin::Document& doc, int16_t shape) {
    EDTSmartShape record{};
    const standin::Bytes bytes = kivtest::Stored(doc, kShape, {shape, 0});
    if (bytes.size() == sizeof record) std::memcpy(&record, bytes.data(), sizeof record);
    return record;
  }
};

TEST_F(KivSmartShapeAssignTest, CommittingAMarkMakesTheShapeBothMarksAndTheEndsBit) {
  standin::Document& doc = Source();
  for (uint32_t end : {2u, 5u}) {
    KivTGFPtr frame(1, 1, 0);
    KivEntryPtr entry = frame.EntryAt(0);
    KivSmartShapeAssign mark(entry);
    mark.Shape().Record() = NoteShape(0, 1, 1, 1, end == 2 ? 1 : 2, end);
    ASSERT_EQ(mark.Commit(entry), 1) << PendingText();
    const int16_t shape = static_cast<int16_t>(mark.Shape().Cmper1());
    EXPECT_EQ(mark.Record().shape, shape);
    EXPECT_EQ(Record(doc, shape).end, end);
    EXPECT_EQ(standin::SmartShapeMarks(doc, end, kMark).back(), shape);
    EXPECT_FALSE(standin::SmartShapeLinks(doc, static_cast<uint16_t>(shape)).empty());
    EXPECT_TRUE(entry.Entry()->flags2 & kEntry2SmartShapeMarks);
    if (end == 2) {
      EXPECT_TRUE(frame.EntryRecord(1)->flags2 & kEntry2SmartShapeMarks) << "in the frame the caller saves";
      EXPECT_FALSE((*StoredEntries(doc, 1, 1))[1].flags2 & kEntry2SmartShapeMarks);
    } else {
      EXPECT_TRUE((*StoredEntries(doc, 1, 2))[0].flags2 & kEntry2SmartShapeMarks) << "saved with its frame";
    }
    ASSERT_EQ(frame.SaveTGF(), 1);
  }
}

TEST_F(KivSmartShapeAssignTest, MarksAreTheSameOfTheSameKindAndAnEqualShape) {
  standin::Document& doc = Source();
  standin::PutSmartShape(doc, NoteShape(0, 1, 1, 1, 1, 3));
  standin::PutSmartShape(doc, NoteShape(0, 1, 1, 2, 1, 4));  // as long
  standin::PutSmartShape(doc, NoteShape(0, 1, 1, 2, 1, 3));  // shorter
  KivEntryPtr first(1, 1, 1), second(2, 1, 1), third(3, 1, 1);
  KivSmartShapeAssign start(first, 1, 0), equal(second, 1, 0), shorter(second, 1, 1), end(third, 1, 0);
  for (KivSmartShapeAssign* mark : {&start, &equal, &shorter, &end}) ASSERT_EQ(mark->Load(), 1);
  EXPECT_EQ(start.IsSame(equal), 1);
  EXPECT_EQ(start.IsSame(shorter), 0);
  EXPECT_EQ(start.IsStartMark(), true);
  EXPECT_EQ(end.IsStartMark(), false);
  EXPECT_EQ(start.IsSame(end), 0) << "a start and an end mark";
}

TEST_F(KivSmartShapeAssignTest, ACopyEndsAsFarOnAcrossBarlinesOnTheNoteThatStandsForTheSources) {
  standin::Document& source = Source();
  EDTSmartShape slur = NoteShape(0, 1, 1, 1, 3, 6);
  slur.endAttach = 2;  // the chord's e4
  standin::PutSmartShape(source, slur);
  standin::Document& target = Target();
  ASSERT_EQ(CopyMark(source, target, 1, 22), 1) << PendingText();
  ASSERT_EQ(target.Records().Keys(kShape).size(), 1u);
  const EDTSmartShape copy = Record(target, 1);
  EXPECT_EQ(+copy.start, 22u);
  EXPECT_EQ(+copy.end, 26u) << "8192 EDU on: measure 3 at 2048";
  EXPECT_EQ(copy.endMeasure, 3);
  EXPECT_EQ(copy.endAttach, 2) << "the second note";
  EXPECT_EQ(standin::SmartShapeMarks(target, 26, kMark), std::vector<uint16_t>{1});
  EXPECT_TRUE((*StoredEntries(target, 1, 3))[1].flags2 & kEntry2SmartShapeMarks);

  // Again: the same shape is found and nothing is added.
  ASSERT_EQ(CopyMark(source, target, 1, 22), 1) << PendingText();
  EXPECT_EQ(target.Records().Keys(kShape).size(), 1u);
  EXPECT_EQ(standin::SmartShapeMarks(target, 22, kMark).size(), 1u);
}

TEST_F(KivSmartShapeAssignTest, ACopyKeepsTheLayersDistanceAndTheLastNoteOfASmallerChord) {
  standin::Document& source = Source();
  EDTSmartShape slur = NoteShape(0, 1, 1, 1, 3, 8);  // into layer 2
  slur.endAttach = 1;
  standin::PutSmartShape(source, slur);
  standin::Document& target = Target();
  ASSERT_EQ(CopyMark(source, target, 1, 22), 1) << PendingText();
  const EDTSmartShape copy = Record(target, 1);
  EXPECT_EQ(+copy.end, 28u) << "layer 2, 8192 EDU on";
  EXPECT_EQ(copy.endAttach, 1);

  // From layer 4 the end would lie in a fifth layer: the mark is not copied.
  standin::Document& deep = Build(standin::Score().Measures(4).Music(1, 1, 4, "1@40").Music(1, 3, "1@41"));
  ASSERT_EQ(CopyMark(source, deep, 1, 40), 1);
  EXPECT_TRUE(deep.Records().Keys(kShape).empty());
}

TEST_F(KivSmartShapeAssignTest, TwoShapesStartingOnOneEntryAreBothRelinked) {
  standin::Document& doc = Build(standin::Score().Measures(1).Parts({1}).Music(1, 1, "4@1 4@2 4@3 4@4"));
  for (uint32_t end : {2u, 3u}) {
    const int16_t shape = standin::PutSmartShape(doc, NoteShape(0, 1, 1, 1, 1, end));
    standin::Bytes part = kivtest::Stored(doc, kShape, {shape, 0});
    part[14] = 50;
    standin::Records(doc).InPart(1).Put(kShape, {shape, 0}, part);
  }
  KivRegion region(1, 1);
  KivEntryPtr entry(1, 1, 1);
  entry.SetRegion(&region);
  ASSERT_EQ(KivSmartShapeAssign(entry.Sharing()).RelinkDetail(0), 1) << PendingText();
  for (int16_t shape : {1, 2})
    EXPECT_EQ(kivtest::Stored(doc, kShape, {shape, 0}, 1), kivtest::Stored(doc, kShape, {shape, 0})) << shape;
  EXPECT_EQ(standin::SmartShapeMarks(doc, 1, kMark).size(), 2u);
}

TEST_F(KivSmartShapeAssignTest, LyricShapesAreLeftToTheLyricsAndADeleteTakesBothMarks) {
  kivtest::LeavesUnsoundDocuments(
      "details written through the record layer; their entry's bits stay in a frame the test doesn't save");
  standin::Document& doc = Build(standin::Score().Measures(1).Music(1, 1, "4@1 4@2 4@3 4@4"));
  const int16_t extension =
      standin::PutSmartShape(doc, NoteShape(KivSmartShape::kLyricExtension, 1, 1, 1, 1, 3));
  // A word extension that starts on a lyric: "xLde" on its start entry, "xEde" on its end.
  standin::RecordStore& records = doc.Records();
  const standin::Bytes mark = *records.Find(kMark, standin::RecordKey{1, -1, 0});
  records.Remove(kMark, standin::RecordKey{1, -1, 0});
  standin::RecordKey at{1, -1, -1};
  records.Create(kLyricMark, at, mark);
  KivRegion region(1, 1);
  KivTGFPtr frame(1, 1, 0);
  KivEntryPtr entry = frame.EntryAt(0);
  entry.SetRegion(&region);
  KivSmartShapeLyricAssign lyric(entry.Sharing(), 1, 0);
  ASSERT_EQ(lyric.Load(), 1);
  EXPECT_EQ(lyric.SkipAsSource(), 1);
  uint16_t deleted = 0;
  ASSERT_EQ(KivSmartShapeLyricAssign(entry.Sharing()).ClearDetail(entry, nullptr, &deleted), 1);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(standin::SmartShapeMarks(doc, 1, kLyricMark).size(), 1u) << "a clear leaves it";

  ASSERT_EQ(lyric.Delete(entry), 1) << PendingText();
  EXPECT_TRUE(standin::SmartShapeMarks(doc, 1, kLyricMark).empty());
  EXPECT_TRUE(standin::SmartShapeMarks(doc, 3, kMark).empty());
  EXPECT_TRUE(kivtest::Stored(doc, kShape, {extension, 0}).empty());
  EXPECT_FALSE(frame.EntryRecord(2)->flags2 & kEntry2SmartShapeMarks) << "in the frame the caller saves";
}

}  // namespace
