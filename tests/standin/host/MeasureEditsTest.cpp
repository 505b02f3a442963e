// Measure stacks inserted and deleted by the stand-in host: what moves with its measure, what the host
// leaves for the plug-ins to repair, and the spacing that a linked part keeps for itself.
#include <cstddef>
#include <string>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivLayoutRecords.h"
#include "standin/host/Bookmarks.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/JsonDocument.h"
#include "standin/host/Layout.h"
#include "standin/host/MeasureEdits.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/Measures.h"
#include "standin/host/MusicTags.h"
#include "standin/host/PartSpacing.h"
#include "standin/host/RecordAccess.h"
#include "standin/host/Selection.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/StaffStyles.h"
#include "tests/standin/host/MusicTestSupport.h"
#include "tests/support/StrictHost.h"

namespace measure_edits_test {

using standin::Bytes;
using standin::Filled;
using standin::RecordKey;
using standin::Tag;
using standin::WithWord;
namespace tags = standin::tags;

class MeasureEdits : public kivtest::MusicTest {
 protected:
  standin::Document& Build() {
    standin::Document& doc = standin::Score()
                                 .Staves(2)
                                 .Measures(10)
                                 .Part(1, u"Top", {1}, 2)
                                 .Music(1, 3, "1")
                                 .Music(2, 6, "2 2")
                                 .Build(host);
    standin::Records(doc)
        .Put(Tag("YDOS"), {3, 0}, Filled(44, 0x31))
        .Put(Tag("UROS"), {6, 0}, WithWord(Filled(14, 0), 4, 2))              // jumps to measure 2
        .Put(Tag("IX\2O"), {4, 0}, WithWord(Filled(24, 0), 2, 7))             // a rest over 4-6
        .Put(Tag("yS\2O"), {2, 0}, WithWord(WithWord(Filled(24, 0), 12, 5), 18, 8))  // staff 2, 5-8
        .Put(tags::kNumberRegion, {1, 0}, WithWord(WithWord(Filled(398, 0), 188, 1), 190, 11))
        .InPart(1)
        .Put(tags::kFrozenSystem, {5, 0}, WithWord(Filled(12, 0), 0, 8));  // part 1 freezes 5-7
    EDTSmartShape shape{};
    shape.startMeasure = 4;
    shape.endMeasure = 6;
    standin::Records(doc).Put(tags::kSmartShape, {1, 0}, standin::ToBytes(shape));
    standin::PutBookmark(doc, 1, 6, u"Six");
    standin::AssignStaffStyle(doc, 1, 1, 2, 0, 9, 0x7FFFFFFF, 1);  // part 1's own, staff 1, 2-9
    return doc;
  }
  static uint16_t WordOf(const standin::Document& doc, uint32_t tag, std::initializer_list<int32_t> key,
                         std::size_t offset, int16_t part = 0) {
    const Bytes* bytes = standin::RecordOf(doc, tag, key, part);
    return bytes ? static_cast<uint16_t>((*bytes)[offset] | (*bytes)[offset + 1] << 8) : 0xFFFF;
  }
  static std::string Keys(const standin::RecordStore& records, uint32_t tag, bool cmper2 = false) {
    std::string text;
    for (const RecordKey& key : records.Keys(tag))
      text += std::to_string(cmper2 ? key.cmper2 : key.cmper1) + " ";
    return text;
  }
};

TEST_F(MeasureEdits, InsertedMeasuresTakeWhatIsKeyedByTheMeasuresAfterThem) {
  kivtest::LeavesUnsoundDocuments("measure edits shown on bare records keyed by measure");
  standin::Document& doc = Build();
  ASSERT_EQ(standin::InsertMeasures(doc, 5, 3), true);
  EXPECT_EQ(standin::MeasureCount(doc), 13);
  EXPECT_EQ(Music(doc, 1, 3), "1");
  EXPECT_EQ(Music(doc, 2, 9), "2 2");
  EXPECT_EQ(Music(doc, 2, 6), "");
  EXPECT_EQ(Keys(doc.Records(), tags::kFrameHolder, true), "1 2 3 4 5 6 7 8 9 10 11 12 13 1 2 3 4 5 6 7 8 9 10 11 12 13 ");
  EXPECT_EQ(Keys(doc.Records(), Tag("YDOS")), "3 ");
  EXPECT_EQ(Keys(doc.Records(), Tag("UROS")), "9 ");
  EXPECT_EQ(WordOf(doc, Tag("UROS"), {9, 0}, 4), 2) << "the target is the plug-in's to repair";
  EXPECT_EQ(WordOf(doc, Tag("IX\2O"), {4, 0}, 2), 10) << "the rest holds the new measures";
  EXPECT_EQ(WordOf(doc, Tag("yS\2O"), {2, 0}, 12), 8);
  EXPECT_EQ(WordOf(doc, Tag("yS\2O"), {2, 0}, 18), 11);
  EXPECT_EQ(WordOf(doc, tags::kSmartShape, {1, 0}, offsetof(EDTSmartShape, endMeasure)), 9);
  EXPECT_EQ(WordOf(doc, tags::kFrozenSystem, {8, 0}, 0, 1), 11) << "part 1's frozen system moved";
  EXPECT_EQ(standin::StyleAssignments(doc, 1, 1), "1:2/0-12/end") << "part 1's style assignment grew";
  EXPECT_EQ(WordOf(doc, tags::kNumberRegion, {1, 0}, 190), 11) << "number regions are the plug-in's";
  EXPECT_EQ(WordOf(doc, tags::kBookmark, {1, 0}, 12), 6) << "bookmarks are the plug-in's";
  auto measure = standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, {5, -1, 0});
  ASSERT_TRUE(measure.has_value());
  EXPECT_EQ(measure->beats, 4);
  EXPECT_EQ(standin::SystemOfMeasure(doc, 13), 4) << "the layout holds the new measures";
  EXPECT_EQ(standin::SystemOfMeasure(doc, 8, 1), 5) << "part 1: 1-2 3-4 5-6 7 8-10 (frozen)";
}

TEST_F(MeasureEdits, DeletedMeasuresTakeTheirRecordsAndRunsShrink) {
  kivtest::LeavesUnsoundDocuments("measure edits shown on bare records keyed by measure");
  standin::Document& doc = Build();
  ASSERT_EQ(standin::DeleteMeasures(doc, 3, 3), true);  // measures 3-5
  EXPECT_EQ(standin::MeasureCount(doc), 7);
  EXPECT_EQ(Music(doc, 2, 3), "2 2");
  EXPECT_EQ(Keys(doc.Records(), Tag("YDOS")), "");
  EXPECT_EQ(Keys(doc.Records(), Tag("UROS")), "3 ");
  EXPECT_EQ(Keys(doc.Records(), Tag("IX\2O")), "3 ");
  EXPECT_EQ(WordOf(doc, Tag("IX\2O"), {3, 0}, 2), 4) << "the rest keeps its measure 6, now 3";
  EXPECT_EQ(WordOf(doc, Tag("yS\2O"), {2, 0}, 12), 3);
  EXPECT_EQ(WordOf(doc, Tag("yS\2O"), {2, 0}, 18), 5);
  EXPECT_EQ(WordOf(doc, tags::kSmartShape, {1, 0}, 0), 0xFFFF) << "a shape with an end in deleted measures";
  EXPECT_EQ(Keys(doc.ViewRecords(1), tags::kFrozenSystem), "3 ");
  EXPECT_EQ(WordOf(doc, tags::kFrozenSystem, {3, 0}, 0, 1), 5);
  EXPECT_EQ(standin::StyleAssignments(doc, 1, 1), "1:2/0-6/end");

  EXPECT_EQ(standin::DeleteMeasures(doc, 1, 7), false) << "a document keeps a measure";
  EXPECT_EQ(standin::DeleteMeasures(doc, 8, 1), false);
  EXPECT_EQ(standin::DeleteMeasures(doc, 1, 0), false);
  EXPECT_EQ(standin::InsertMeasures(doc, 9, 1), false);
  EXPECT_EQ(standin::InsertMeasures(doc, 0, 1), false);
  EXPECT_EQ(standin::MeasureCount(doc), 7);
}

// The selection follows its measures to their new numbers: after an insert, one that holds the place grows
// by the new measures, and a position in the last measure, of 5/4, stays in it, not in the measure of 3/4
// that takes its number; after a delete, it keeps the measures of it that stay: a start in the deleted measures
// moves to the start of the measure after them, an end there to the end of the measure before them; a
// selection of deleted measures only, at the document's end too, is cleared. The document is then sound and
// written with it.
TEST_F(MeasureEdits, TheSelectionFollowsItsMeasures) {
  struct Case {
    const char* selection;
    bool insert;
    uint16_t first, count;
    const char* after;  // "" nothing selected
  };
  for (const Case& c : {Case{"1:2.0-2:3.end", false, 5, 2, "1:2.0-2:3.end"},
                        Case{"1:7.512-2:8.end", false, 5, 2, "1:5.512-2:6.end"},
                        Case{"1:4.512-2:7.1024", false, 5, 2, "1:4.512-2:5.1024"},
                        Case{"1:5.1024-2:8.end", false, 5, 2, "1:5.0-2:6.end"},
                        Case{"1:3.0-2:6.2048", false, 5, 2, "1:3.0-2:4.end"},
                        Case{"1:5.0-2:6.end", false, 5, 2, ""},
                        Case{"2:9.0-2:10.end", false, 9, 2, ""},
                        Case{"1:10.0-1:10.end", false, 9, 5, ""},
                        Case{"1:2.0-2:3.end", true, 5, 2, "1:2.0-2:3.end"},
                        Case{"1:5.0-2:10.5120", true, 5, 2, "1:7.0-2:12.5120"},
                        Case{"1:4.1024-2:10.4096", true, 5, 2, "1:4.1024-2:12.4096"},
                        Case{"1:9.0-2:10.end", true, 11, 3, "1:9.0-2:10.end"}}) {
    SCOPED_TRACE(c.selection);
    standin::Document& doc = standin::Score().Staves(2).Measures(10).Time(3, 4).Time(10, 5, 4).Build(host);
    doc.Select(standin::ParseSelection(doc, c.selection));
    ASSERT_TRUE(doc.Selection());
    ASSERT_TRUE(c.insert ? standin::InsertMeasures(doc, c.first, c.count)
                         : standin::DeleteMeasures(doc, c.first, c.count));
    EXPECT_EQ(doc.Selection() ? standin::SelectionText(doc, *doc.Selection()) : "", c.after);
    EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
    EXPECT_NO_THROW(standin::DocumentText(doc));
    host.CloseDocument(doc.Id());
  }
}

// A linked part's own version of a shape that the score moved elsewhere (the score's in measures 1-2, the
// part's still in 7-8): deleting measures 3-4 moves the part's version with its measures, though the score's
// stays; and a part's version in deleted measures goes alone, the part showing the score's shape again.
TEST_F(MeasureEdits, DeletedMeasuresMoveAPartsOwnVersionOfAShapeTheScoreMovedElsewhere) {
  standin::Document& doc = standin::Score().Staves(1).Measures(8).Part(1, u"Flute").Music(1, 1, "1:c5").Build(host);
  EDTSmartShape shape{};
  shape.type = 3;
  shape.startStaff = shape.endStaff = 1;
  shape.startMeasure = 1;
  shape.endMeasure = 2;
  shape.end = 1024;
  standin::PutSmartShape(doc, shape, {}, 1);
  standin::PutSmartShape(doc, shape, {}, 2);
  // The parts' versions as the score's were before the score moved its shapes into measures 1-2.
  shape.startAdjust.x = 16;
  shape.startMeasure = 7;
  shape.endMeasure = 8;
  standin::Records(doc).InPart(1).Put(tags::kSmartShape, {1, 0}, standin::ToBytes(shape));
  shape.startMeasure = 3;
  shape.endMeasure = 4;
  standin::Records(doc).InPart(1).Put(tags::kSmartShape, {2, 0}, standin::ToBytes(shape));
  ASSERT_EQ(standin::DeleteMeasures(doc, 3, 2), true);  // measures 3-4
  EXPECT_EQ(WordOf(doc, tags::kSmartShape, {1, 0}, offsetof(EDTSmartShape, startMeasure)), 1);
  EXPECT_EQ(WordOf(doc, tags::kSmartShape, {1, 0}, offsetof(EDTSmartShape, startMeasure), 1), 5)
      << "the part's version moved with its measures";
  EXPECT_EQ(WordOf(doc, tags::kSmartShape, {1, 0}, offsetof(EDTSmartShape, endMeasure), 1), 6);
  EXPECT_EQ(WordOf(doc, tags::kSmartShape, {1, 0}, offsetof(EDTSmartShape, startAdjust), 1), 16)
      << "and keeps its own offsets";
  EXPECT_EQ(WordOf(doc, tags::kSmartShape, {2, 0}, offsetof(EDTSmartShape, startMeasure)), 1)
      << "the score's shape stays";
  EXPECT_EQ(WordOf(doc, tags::kSmartShape, {2, 0}, offsetof(EDTSmartShape, startMeasure), 1), 1)
      << "the part's version in the deleted measures went: the part shows the score's";
  EXPECT_EQ(standin::SmartShapeLinks(doc, 2).size(), 2u) << "the shape that stays keeps its links";
}

// A linked part's own version of a shape that reaches further than the score's, linked in each measure
// either crosses: deleting measures over the part's end (the score's in measure 2, the part's in 2-4,
// measures 4-5 deleted) or over its start (the score's in measure 4, the part's in 2-4, measures 1-2 deleted)
// takes the part's version with its measures, and the link in measure 3, which no version of the shape
// crosses any longer; the link in the score's measure stays with the score's shape.
TEST_F(MeasureEdits, APartsVersionGoneWithItsMeasuresTakesTheLinksOnlyItCrossed) {
  const struct Case {
    const char* what;
    int16_t scoreMeasure;
    uint16_t first, count;  // the measures deleted
    int16_t left;           // the score's measure after the delete
  } cases[] = {
      {"over the part's end", 2, 4, 2, 2},
      {"over the part's start", 4, 1, 2, 2},
  };
  for (const Case& c : cases) {
    standin::Document& doc =
        standin::Score().Staves(1).Measures(6).Part(1, u"Flute").Music(1, 1, "1:c5").Build(host);
    EDTSmartShape shape{};
    shape.type = 3;
    shape.startStaff = shape.endStaff = 1;
    shape.startMeasure = shape.endMeasure = c.scoreMeasure;
    shape.end = 1024;
    standin::PutSmartShape(doc, shape, {}, 1);
    shape.startMeasure = 2;
    shape.endMeasure = 4;
    standin::Records(doc).InPart(1).Put(tags::kSmartShape, {1, 0}, standin::ToBytes(shape));
    EDTSmartShapeMeas link{};
    link.shape = 1;
    for (const uint16_t measure : {2, 3, 4})
      if (measure != c.scoreMeasure)
        standin::PutMeasureItem(doc, tags::kSmartShapeLink, measure, standin::ToBytes(link));
    ASSERT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{}) << c.what;
    ASSERT_EQ(standin::DeleteMeasures(doc, c.first, c.count), true) << c.what;
    EXPECT_EQ(WordOf(doc, tags::kSmartShape, {1, 0}, offsetof(EDTSmartShape, endMeasure), 1), c.left)
        << c.what << ": the part's version went: the part shows the score's shape";
    EXPECT_EQ(standin::SmartShapeLinks(doc, 1), (std::vector<std::pair<int16_t, uint16_t>>{{c.left, 0}}))
        << c.what;
    EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{}) << c.what;
  }
}

// A slur from measure 1 into measure 2 and a tie from measure 2 into measure 3: deleting measure 2 takes
// the slur with its link and mark in measure 1, the triplet's record with its entries, and the tie's end in
// measure 3 with its start.
TEST_F(MeasureEdits, DeletedMeasuresTakeTheLinksAndMarksOfTheirShapesAndTheEndsOfTheirTies) {
  standin::Document& doc = standin::Score()
                               .Measures(3)
                               .Music(1, 1, "1:c4@1")
                               .Music(1, 2, "(3:2 2:d4@4 2:d4@5 2:e4~@2)")
                               .Music(1, 3, "1:~e4@3")
                               .Build(host);
  EDTSmartShape slur{};
  slur.type = 1;
  slur.flags = kShapeEntryAttached;
  slur.startStaff = slur.endStaff = 1;
  slur.startMeasure = 1;
  slur.start = 1;
  slur.endMeasure = 2;
  slur.end = 2;
  standin::PutSmartShape(doc, slur);
  ASSERT_EQ(Keys(doc.Records(), tags::kSmartShapeLink), "1 2 ");
  ASSERT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
  ASSERT_NE(doc.Records().Find(Tag("PT\3E"), {4, -1, 0}), nullptr);
  ASSERT_EQ(standin::DeleteMeasures(doc, 2, 1), true);
  EXPECT_EQ(doc.Records().Find(Tag("PT\3E"), {4, -1, 0}), nullptr) << "the triplet went with its entries";
  EXPECT_EQ(Keys(doc.Records(), tags::kSmartShape), "");
  EXPECT_EQ(Keys(doc.Records(), tags::kSmartShapeLink), "") << "no link to the slur in measure 1";
  EXPECT_EQ(Keys(doc.Records(), tags::kSmartShapeMark), "") << "no mark of the slur on entry 1";
  EXPECT_EQ(doc.Frames().Find({1, 1, 0})->entries[0].flags2 & kEntry2SmartShapeMarks, 0);
  EXPECT_EQ(Music(doc, 1, 2), "1:e4") << "the tie's end went with its start";
  EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
}

// Measure 2 of three deleted: a tie end at the start of a voice of measure 3 (the first voice, or a second
// voice that starts it) goes with its start, unless the entry now before it (a second voice that ends measure
// 1), or a grace note that leads into it, starts a tie of its pitch: then the two make one tie, and a tie
// start into a note of its pitch that now ends none goes.
TEST_F(MeasureEdits, DeletedMeasuresLeaveTheTiesIntoTheMeasureAfterThemWhole) {
  struct TieCase {
    const char* what;
    const char* measures[3];
    const char* after[2];  // measures 1 and 2 once measure 2 is deleted
  };
  const TieCase cases[] = {
      {"a first voice held over both barlines", {"1:c4~", "1:~c4~", "1:~c4"}, {"1:c4~", "1:~c4"}},
      {"a tie start into a note that no longer ends one", {"1:c4~", "1:~c4", "1:c4"}, {"1:c4", "1:c4"}},
      {"a second voice held over both barlines",
       {"2:c4 ^2:e4 _2:g3~", "^2:c4 _2:~g3~ 2:c4", "^2:c4 _2:~g3 2:c4"},
       {"2:c4 ^2:e4 _2:g3~", "^2:c4 _2:~g3 2:c4"}},
      {"a second voice's tie end whose start went", {"1:c4", "^2:c4 _2:g3~ 2:c4", "^2:c4 _2:~g3 2:c4"},
       {"1:c4", "^2:c4 _2:g3 2:c4"}},
      {"a tie end that a grace note before it starts", {"1:e4", "1:c5~", "g8:c5~ 1:~c5"}, {"1:e4", "g8:c5~ 1:~c5"}},
  };
  for (const TieCase& c : cases) {
    standin::Document& doc = standin::Score()
                                 .Measures(3)
                                 .Music(1, 1, c.measures[0])
                                 .Music(1, 2, c.measures[1])
                                 .Music(1, 3, c.measures[2])
                                 .Build(host);
    ASSERT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{}) << c.what;
    ASSERT_EQ(standin::DeleteMeasures(doc, 2, 1), true) << c.what;
    EXPECT_EQ(Music(doc, 1, 1), c.after[0]) << c.what;
    EXPECT_EQ(Music(doc, 1, 2), c.after[1]) << c.what;
    EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{}) << c.what;
    host.CloseDocument(doc.Id());
  }
}

// Two measures inserted before measure 3 of four: a measure-attached shape that crosses them gets a link in
// each; one that starts at the place moves whole; one that ends before it stays as it was.
TEST_F(MeasureEdits, AShapeThatCrossesInsertedMeasuresIsLinkedInEachOfThem) {
  struct Case {
    const char* what;
    int16_t start, end;
    const char* links;  // after the insert
  };
  const Case cases[] = {
      {"across the place", 2, 4, "2 3 4 5 6 "},
      {"ending at the measure after the place", 2, 3, "2 3 4 5 "},
      {"starting at the place", 3, 4, "5 6 "},
      {"ending before the place", 1, 2, "1 2 "},
  };
  for (const Case& c : cases) {
    standin::Document& doc = standin::Score().Measures(4).Build(host);
    EDTSmartShape shape{};
    shape.type = 1;
    shape.startStaff = shape.endStaff = 1;
    shape.startMeasure = c.start;
    shape.endMeasure = c.end;
    standin::PutSmartShape(doc, shape);
    ASSERT_EQ(standin::InsertMeasures(doc, 3, 2), true) << c.what;
    EXPECT_EQ(Keys(doc.Records(), tags::kSmartShapeLink), c.links) << c.what;
    EXPECT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{}) << c.what;
    host.CloseDocument(doc.Id());
  }
}

// A document holds at most the measures whose systems can name the measure after their last: an insert that
// would pass that is refused, one that reaches it is made, and the document is written as it is.
TEST_F(MeasureEdits, InsertsStopAtTheLargestDocument) {
  standin::Document& doc = standin::Score().Staves(1).Measures(2).Build(host);
  EXPECT_EQ(standin::InsertMeasures(doc, 3, kKivMostMeasures - 1), false);
  EXPECT_EQ(standin::MeasureCount(doc), 2);
  EXPECT_EQ(standin::InsertMeasures(doc, 2, kKivMostMeasures - 2), true);
  EXPECT_EQ(standin::MeasureCount(doc), kKivMostMeasures);
  EXPECT_EQ(standin::InsertMeasures(doc, 1, 1), false) << "full";
  EXPECT_NO_THROW(standin::DocumentText(doc));
}

TEST_F(MeasureEdits, AnEditThroughTheHostIsUndone) {
  kivtest::LeavesUnsoundDocuments("measure edits shown on bare records keyed by measure");
  standin::Document& doc = Build();
  const standin::Document::Snapshot before = doc.TakeSnapshot();
  doc.BeginEdit();
  uint16_t one = 1;
  EXPECT_EQ(FX_DeleteMeasures(2, 2, one, kivtest::kV), 1);
  EXPECT_EQ(FX_InsertMeasures(8, 4, one, kivtest::kV), 1);
  EXPECT_EQ(FX_InsertMeasures(99, 4, one, kivtest::kV), 0);
  doc.CancelEdit();
  EXPECT_EQ(standin::DiffStores(before.records, doc.Records()), "");
  EXPECT_TRUE(before.frames == doc.Frames());
  EXPECT_TRUE(before.views == doc.TakeSnapshot().views);
}

TEST_F(MeasureEdits, ALinkedPartKeepsItsOwnWidthsAndCharts) {
  kivtest::LeavesUnsoundDocuments("measure edits shown on bare records keyed by measure");
  standin::Document& doc = Build();
  const uint32_t chart = Tag("CBto");
  standin::Records(doc).Put(chart, {2, 0}, Filled(20, 0x11)).Put(chart, {2, 1}, Filled(20, 0x12));
  FX_SetCurrentPartID(1, kivtest::kV);
  uint16_t key[2] = {2, 0};
  EDTMeasureSpec2014 measure{};
  uint32_t size = sizeof measure;
  ASSERT_EQ(FX_LoadEData(tags::kMeasure, key, &measure, &size, kivtest::kV), 1);
  measure.width = 300;
  measure.beats = 3;
  ASSERT_EQ(FX_SaveEData(tags::kMeasure, key, &measure, sizeof measure, kivtest::kV), 1);
  EXPECT_EQ(standin::PartMeasureWidth(doc, 1, 2), 300);
  EXPECT_EQ(standin::PartMeasureWidth(doc, 0, 2), 0) << "the width is the part's";
  EXPECT_EQ(standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, {2, -1, 0})->beats, 3)
      << "the signature is the score's";

  // The part took the score's chart with its width, and writes its own.
  Bytes element = Filled(20, 0x77);
  key[1] = 1;
  ASSERT_EQ(FX_SaveEData(chart, key, element.data(), 20, kivtest::kV), 1);
  EXPECT_EQ(*standin::RecordOf(doc, chart, {2, 1}), Filled(20, 0x12)) << "the score keeps its own";
  uint16_t walk[2] = {2, 0};
  Bytes seen(20);
  ASSERT_EQ(FX_NextEData(chart, walk, seen.data(), 20, kivtest::kV), 1);
  EXPECT_EQ(walk[1], 1);
  EXPECT_EQ(seen, element);
  EXPECT_EQ(FX_NextEData(chart, walk, seen.data(), 20, kivtest::kV), 0);

  // A saved document keeps the part's own spacing.
  std::string error;
  standin::Document* again = standin::OpenDocumentText(host, standin::DocumentText(doc), &error);
  ASSERT_NE(again, nullptr) << error;
  EXPECT_EQ(standin::PartMeasureWidth(*again, 1, 2), 300);
  ASSERT_NE(again->ViewRecords(1).Find(chart, RecordKey{2, -1, 1}), nullptr);
  EXPECT_EQ(*again->ViewRecords(1).Find(chart, RecordKey{2, -1, 1}), element);
  host.SetCurrentDocument(doc.Id());

  // Inserting measures before the measure drops the part's own spacing of it: the part shows the score's.
  ASSERT_EQ(standin::InsertMeasures(doc, 1, 1), true);
  EXPECT_EQ(standin::PartMeasureWidth(doc, 1, 3), 0);
  EXPECT_EQ(standin::PartMeasureWidth(doc, 1, 2), 0);
  EXPECT_FALSE(standin::PartOwnsSpacing(doc, 1, 2));
}

}  // namespace
