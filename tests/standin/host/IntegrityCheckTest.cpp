// The integrity check of a document: a sound document (two staves, a second voice, a tuplet, a chord, a
// tie across a barline, smart shapes, an expression, a measure-number region with a separately placed
// number, a multimeasure rest, a staff style, a linked part) has no violation, and each rule finds a
// document broken in one place, saying where.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivLayoutRecords.h"
#include "standin/host/Expressions.h"
#include "standin/host/IntegrityCheck.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/NumberRegions.h"
#include "standin/host/Selection.h"
#include "standin/host/Shapes.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/StaffStyles.h"
#include "standin/host/TextBuilders.h"
#include "tests/standin/host/MusicTestSupport.h"

namespace integrity_check_test {

using standin::Bytes;
using standin::Document;
using standin::RecordKey;
namespace tags = standin::tags;

// Builds a shape with both ends on one staff. What start and end mean depends on the flags: the
// slur passes entry numbers 1 and 9 with kShapeEntryAttached, the hairpin passes positions 0 and
// 2048 in EDU. Fields not set here stay zero.
EDTSmartShape Shape(int16_t type, int16_t staff, int16_t firstMeasure, uint32_t start, int16_t lastMeasure,
                    uint32_t end, uint32_t flags = 0) {
  EDTSmartShape shape{};
  shape.type = type;
  shape.flags = flags;
  shape.startStaff = shape.endStaff = staff;
  shape.startMeasure = firstMeasure;
  shape.start = start;
  shape.endMeasure = lastMeasure;
  shape.end = end;
  return shape;
}

// The sound document every case breaks: staff 1 holds, in measure 1, a quarter, a quarter that launches a
// second voice of two eighths, a triplet of eighths and a quarter whose tie ends in measure 2 (on entry 9,
// before a chord and a rest); staff 2 a whole note. A slur from entry 1 to entry 9 (shape 1), a hairpin in
// measure 3 of staff 2 (shape 2), a text expression "p" in measure 1, a number region over the document
// with a separately placed number in measure 2, a multimeasure rest over measures 3 and 4 and a staff
// style on staff 2 in measures 1 and 2.
Document& Sound(standin::Host& host) {
  // A quarter is 1024 EDU and a 4/4 measure 4096. Measure 1 of staff 1 is exactly full: two
  // quarters, a triplet scaled to 1024 and a last quarter. The second voice starts with entry 2,
  // at 1024, and ends at 2048. The numbers after @ become the entry numbers that the cases and
  // their expected messages name, so renumbering an entry here means changing those too.
  Document& doc = standin::Score()
                      .Staves(2)
                      .Measures(4)
                      .Time(4, 4)
                      .Music(1, 1, "4:c4@1 ^4:e4@2 _8:g4@3 _8:a4@4 (3:2 8@5 8@6 8@7) 4:c5~@8")
                      .Music(1, 2, "4:~c5@9 4:c4+e4+g4@10 2r@11")
                      .Music(2, 1, "1:g3@21")
                      .Parts({1})
                      .Build(host);
  // The slur goes in before the hairpin: the cases edit them as smart shapes 1 and 2.
  standin::PutSmartShape(doc, Shape(1, 1, 1, 1, 2, 9, kShapeEntryAttached));
  standin::PutSmartShape(doc, Shape(3, 2, 3, 0, 3, 2048));
  standin::PutCategory(doc, 1, {.type = 1, .name = u"Dynamics"});
  standin::PutText(doc, 1, 1, u"p");
  standin::PutTextExpression(doc, 1, standin::TextExpression(1, 1), u"piano");
  // The assignment names text expression 1, which in turn names text block 1 and category 1. The
  // cases break this chain at one link or another, by naming a number that was not put here.
  standin::PutMeasureItem(doc, standin::Tag("YDOS"), 1, standin::AssignmentRecord(standin::Assignment(1, 1, 0)));
  // The end is one past the last measure: 1 and 5 make a region of measures 1 to 4.
  const uint16_t region = standin::PutNumberRegion(doc, 1, 1, 5);
  standin::PutSeparateNumber(doc, 1, 2, region);
  EDTMultimeasureRest rest{};
  // This end is also one past the last measure, so a rest kept under measure 3 with end 5 covers
  // measures 3 and 4.
  rest.endMeasure = 5;
  standin::PutMeasureItem(doc, tags::kMultimeasureRest, 3, standin::ToBytes(rest));
  standin::PutStaffStyle(doc, 1, standin::StaffStyle(u"Slash", 0));
  standin::AssignStaffStyle(doc, 2, 1, 1, 0, 2, kStyleToMeasureEnd);
  return doc;
}

// Edits a copy of the first layer's entries and puts it back under the frame's own number, so
// nothing but the entries changes. In measure 1 of staff 1 the index is the entry number less one
// (e[7] is entry 8); in measure 2, e[0] is entry 9. A missing frame fails the test but returns
// from this helper alone, so the calling case goes on with its document unedited.
void EditEntries(Document& doc, uint16_t staff, uint16_t measure, const std::function<void(std::vector<EXENTRY>&)>& edit) {
  const standin::Frame* frame = doc.Frames().Find({staff, measure, 0});
  ASSERT_NE(frame, nullptr);
  std::vector<EXENTRY> entries = frame->entries;
  edit(entries);
  doc.Frames().Put({staff, measure, 0}, std::move(entries), frame->number);
}

// Reads a record, lets the case change it and writes it back under the same tag, key and part.
// With part 1 the changed record is written as that part's version, and the score's stays as it
// was. As in EditEntries, a record that isn't found fails the test and leaves the document
// unedited.
template <typename T>
void EditRecord(Document& doc, uint32_t tag, RecordKey key, const std::function<void(T&)>& edit, int16_t part = 0) {
  auto record = standin::ReadRecord<T>(doc.Records(), tag, key, part);
  ASSERT_TRUE(record.has_value());
  edit(*record);
  doc.Records().Put(tag, key, standin::ToBytes(*record), part);
}

const uint32_t kShapeTag = tags::kSmartShape;

// A change to a document and the complete list of messages it must lead to. The list is compared
// whole and in order, so a case also shows that its change sets off no other rule; an empty list
// says that the change is allowed.
struct Case {
  const char* rule;
  std::function<void(Document&)> breakIt;
  std::vector<std::string> expected;
};

class IntegrityCheck : public kivtest::MusicTest {};

// The base of the cases below: a violation already in the sound document would turn up in their
// lists as well and hide which rule the change broke.
TEST_F(IntegrityCheck, ASoundDocumentHasNoViolation) {
  EXPECT_EQ(standin::CheckIntegrity(Sound(host)), std::vector<std::string>{});
}

// A chord may hold one pitch twice (two notes spelled alike): a tie from either of them into the next
// entry is matched, and a tie end with no start of its pitch is still found.
TEST_F(IntegrityCheck, ATieFromOneOfTwoNotesOfOnePitchIsMatched) {
  struct TieCase {
    const char* before;
    std::vector<std::string> expected;
  };
  // The first two rows swap which of the two c4 notes starts the tie, so a check that looked at
  // one note of the pitch alone would fail in one of them. In the third neither starts one, and
  // the message names the note that ends the tie, not the notes before it.
  const TieCase cases[] = {
      {"2r@1 2:c4+c4~@2", {}},
      {"2r@1 2:c4~+c4@2", {}},
      {"2r@1 2:c4+c4@2", {"staff 1, measure 2, layer 1, entry 3: note 1 ends a tie that no note of its pitch in entry 2 starts"}},
  };
  for (const TieCase& c : cases) {
    Document& doc = standin::Score().Measures(2).Music(1, 1, c.before).Music(1, 2, "2:~c4@3 2r@4").Build(host);
    EXPECT_EQ(standin::CheckIntegrity(doc), c.expected) << c.before;
    host.CloseDocument(doc.Id());
  }
}

// Ties over grace notes and second voices over a barline: a grace note ties into the next entry of its voice
// that takes time (so a tie may end from a grace note just before it, and only from one there; grace notes
// that open a voice too), and a second voice that ends a measure goes on in one that starts the next;
// measures 1 and 2 of staff 1 in 4/4.
TEST_F(IntegrityCheck, TiesOverGraceNotesAndSecondVoicesAcrossABarline) {
  // The two strings are the music of measures 1 and 2. In them g marks a grace note, ^ the entry
  // that launches a second voice, _ an entry of that voice, and ~ a tie: after the pitch where it
  // starts, before it where it ends.
  struct TieCase {
    const char* what;
    const char* first;
    const char* second;
    std::vector<std::string> expected;
  };
  // A tie start is reported when the entry it leads to holds the pitch without a tie end. If that
  // entry lacks the pitch, the start itself is no violation: in the fourth row the c5 of entry 1
  // leads to entry 2, an e4, and the one message is about entry 3, whose tie end has no start in
  // entry 2. In the first row the tie passes over grace note 3 and ends in entry 4. The second
  // voice that stops at 2048 doesn't reach the barline, so its tie looks for no end in measure 2.
  const TieCase cases[] = {
      {"a grace note tied into the chord after it", "4:e4@1 g8:c5~@2 g8:d5@3 2.:~c5+e5@4", "1r@5", {}},
      {"grace notes at a measure's end tied over the barline", "2.:e4@1 4:f4@2 g8:c5~@3", "1:~c5@4", {}},
      {"a grace note's tie into a note that doesn't end it", "4:e4@1 g8:c5~@2 2.:c5+e5@3", "1r@4",
       {"staff 1, measure 1, layer 1, entry 2: note 1 starts a tie to note 1 of entry 3, which doesn't end one"}},
      {"a grace note's tie ends at the next entry that takes time, not later", "g8:c5~@1 4:e4@2 2.:~c5@3",
       "1r@4", {"staff 1, measure 1, layer 1, entry 3: note 1 ends a tie that no note of its pitch in entry 2 starts"}},
      {"a second voice tied over the barline", "2:c4@1 ^2:e4@2 _2:g3~@3", "^2:c4@4 _2:~g3@5 2:c4@6", {}},
      {"a second voice's tie end over the barline with no start", "2:c4@1 ^2:e4@2 _2:g3@3",
       "^2:c4@4 _2:~g3@5 2:c4@6",
       {"staff 1, measure 2, layer 1, entry 5: note 1 ends a tie that no note of its pitch in entry 3 starts"}},
      {"a second voice's tie over the barline into a note that doesn't end it", "2:c4@1 ^2:e4@2 _2:g3~@3",
       "^2:c4@4 _2:g3@5 2:c4@6",
       {"staff 1, measure 1, layer 1, entry 3: note 1 starts a tie to note 1 of entry 5, which doesn't end one"}},
      {"a second voice that ends before the barline goes on in none", "^2:e4@1 _2:g3~@2 2:c4@3",
       "^2:c4@4 _2:g3@5 2:c4@6", {}},
      {"a grace note that opens a second voice tied into its first entry", "2:c4@1 ^2:e4@2 g_8:g3~@3 _2:~g3@4",
       "1r@5", {}},
      {"a grace note that opens a second voice, its tie into a note that doesn't end it",
       "2:c4@1 ^2:e4@2 g_8:g3~@3 _2:g3@4", "1r@5",
       {"staff 1, measure 1, layer 1, entry 3: note 1 starts a tie to note 1 of entry 4, which doesn't end one"}},
      {"grace notes that open the music tied into its first entry", "g8:c5@1 g8:c5~@2 1:~c5@3", "1r@4", {}},
      {"a grace note that opens the music, its tie into a note that doesn't end it", "g8:c5~@1 1:c5@2", "1r@3",
       {"staff 1, measure 1, layer 1, entry 1: note 1 starts a tie to note 1 of entry 2, which doesn't end one"}},
  };
  for (const TieCase& c : cases) {
    Document& doc = standin::Score().Measures(2).Music(1, 1, c.first).Music(1, 2, c.second).Build(host);
    EXPECT_EQ(standin::CheckIntegrity(doc), c.expected) << c.what;
    host.CloseDocument(doc.Id());
  }
}

// Runs every case on a sound document of its own, so changes don't add up and the order of the
// cases doesn't matter. A change that would set off a second rule as a side effect either puts
// that right too, such as a flag that goes with a removed record, or lists both messages.
TEST_F(IntegrityCheck, EachRuleFindsTheDocumentItBreaksAndSaysWhere) {
  // Records are named as a document file names them: a smart shape by its number, a tag whose bytes don't
  // print with what the record is.
  const std::string slur = "smart shape 1";
  // The hairpin lies at EDU positions within measure 3, so its cases move those. The slur is
  // attached to entries, so its cases name entries, notes and links. Moving the slur's end to
  // entry 77 also leaves its mark behind on entry 9, which is why that case expects two messages.
  const std::string hairpin = "smart shape 2";
  // The first case adds a quarter to a full measure: 4096 + 1024 = 5120. In the second, the second
  // voice starts at 1024, where entry 2 launches it, and entry 3 now lasts 4096, which again gives
  // 5120. Entry 4 after it would lie further past the end still, but the voice is reported once,
  // at the first entry that crosses.
  const Case cases[] = {
      // Music.
      {"a voice past the measure",
       [](Document& doc) { EditEntries(doc, 2, 1, [](auto& e) { e.push_back(e[0]), e[1].entryNumber = 22, e[1].duration = 1024; }); },
       {"staff 2, measure 1, layer 1, entry 22: the first voice runs to 5120 EDU, past the measure's 4096"}},
      {"a second voice past the measure",
       [](Document& doc) { EditEntries(doc, 1, 1, [](auto& e) { e[2].duration = 4096; }); },
       {"staff 1, measure 1, layer 1, entry 3: the second voice runs to 5120 EDU, past the measure's 4096"}},
      {"a tuplet not scaled",
       [](Document& doc) {
         // The start flag and the tuplet record go together, so neither is left without the other.
         // Unscaled, the three eighths take 1536 EDU instead of 1024, and the voice runs to 1024 +
         // 1024 + 1536 + 1024 = 4608, crossing the end in entry 8.
         EditEntries(doc, 1, 1, [](auto& e) { e[4].flags &= ~kEntryTupletStart; });
         doc.Records().Remove(tags::kTuplet, {5, -1, 0});
       },
       {"staff 1, measure 1, layer 1, entry 8: the first voice runs to 4608 EDU, past the measure's 4096"}},
      {"an entry number twice",
       [](Document& doc) { EditEntries(doc, 2, 1, [](auto& e) { e[0].entryNumber = 10; }); },
       {"staff 2, measure 1, layer 1, entry 10: an entry number that another entry has"}},
      {"a chord past its limit",
       [](Document& doc) { EditEntries(doc, 1, 2, [](auto& e) { e[1].noteCount = 13; }); },
       {"staff 1, measure 2, layer 1, entry 10: 13 notes, where a chord holds 12 at most"}},
      {"a note id twice",
       [](Document& doc) { EditEntries(doc, 1, 2, [](auto& e) { e[1].notes[2].noteId = e[1].notes[0].noteId; }); },
       {"staff 1, measure 2, layer 1, entry 10: note id 1 twice in the entry"}},
      {"a second voice not launched",
       [](Document& doc) { EditEntries(doc, 1, 1, [](auto& e) { e[1].flags &= ~kEntryVoice2Launch; }); },
       {"staff 1, measure 1, layer 1, entry 3: a second-voice entry that no entry launches"}},
      {"a tie that ends with no start",
       [](Document& doc) { EditEntries(doc, 1, 1, [](auto& e) { e[7].notes[0].flags &= ~kNoteTieStart; }); },
       {"staff 1, measure 2, layer 1, entry 9: note 1 ends a tie that no note of its pitch in entry 8 starts"}},
      {"a tie that starts and doesn't end",
       [](Document& doc) { EditEntries(doc, 1, 2, [](auto& e) { e[0].notes[0].flags &= ~kNoteTieEnd; }); },
       {"staff 1, measure 1, layer 1, entry 8: note 1 starts a tie to note 1 of entry 9, which doesn't end one"}},
      // Details.
      {"a detail of no entry",
       [](Document& doc) { doc.Records().Put(standin::Tag("MIde"), {99, -1, 0}, Bytes(14)); },
       {"'MIde' (#99, 0): a detail of entry 99, which no frame holds"}},
      {"a detail of no note",
       [](Document& doc) {
         // The entry gets the flag that belongs to this detail; without it the rule about a detail
         // without its flag would report the record as well.
         EditEntries(doc, 1, 1, [](auto& e) { e[7].flags |= kEntryTieDotAlterations; });
         Bytes tie(30);
         // The detail's first byte names the note it belongs to. Entry 8 is a single c5, so there
         // is no note 5.
         tie[0] = 5;
         doc.Records().Put(standin::Tag("sT\3E"), {8, -1, 0}, tie);
       },
       {"tie alteration 0x45035473 (#8, 0): a detail of note 5, which the entry doesn't hold"}},
      {"a detail without its flag",
       [](Document& doc) { doc.Records().Put(standin::Tag("MIde"), {1, -1, 0}, Bytes(14)); },
       {"'MIde' (#1, 0): a detail of an entry without its flag 0x200000"}},
      {"a flag without its detail",
       [](Document& doc) { EditEntries(doc, 1, 1, [](auto& e) { e[0].flags |= kEntryArticulations; }); },
       {"staff 1, measure 1, layer 1, entry 1: flag 0x200000 without a detail record"}},
      // Smart shapes.
      {"a shape that ends before it starts",
       [](Document& doc) { EditRecord<EDTSmartShape>(doc, kShapeTag, {2, -1, 0}, [](auto& s) { s.start = 3072; }); },
       {hairpin + ": it ends at 2048 EDU, before it starts at 3072"}},
      {"a shape past its measure",
       [](Document& doc) { EditRecord<EDTSmartShape>(doc, kShapeTag, {2, -1, 0}, [](auto& s) { s.end = 5000; }); },
       {hairpin + ": its end at 5000 EDU, past the 4096 of measure 3"}},
      {"a part's shape that ends before it starts",
       [](Document& doc) {
         // The last argument writes the change as part 1's version. The score's hairpin still runs
         // from 0 to 2048, so the one message expected is the part's.
         EditRecord<EDTSmartShape>(doc, kShapeTag, {2, -1, 0}, [](auto& s) { s.start = 3072; }, 1);
       },
       {"smart shape 2 in part 1: it ends at 2048 EDU, before it starts at 3072"}},
      {"a shape on an entry that isn't there",
       [](Document& doc) { EditRecord<EDTSmartShape>(doc, kShapeTag, {1, -1, 0}, [](auto& s) { s.end = 77; }); },
       {slur + ": its end on entry 77, which staff 1 measure 2 doesn't hold",
        "'xEde' (#9, 0): a mark of smart shape 1, which isn't attached to the entry"}},
      {"a shape whose marks are on lyric syllables",
       [](Document& doc) {
         // Entries 1 and 9 are the slur's two ends. Each mark is copied out before its record is
         // removed, because Find gives a pointer to the stored bytes, and is then put back
         // unchanged under the other tag.
         for (const int32_t entry : {1, 9}) {
           const Bytes mark = *doc.Records().Find(tags::kSmartShapeMark, {entry, -1, 0});
           doc.Records().Remove(tags::kSmartShapeMark, {entry, -1, 0});
           doc.Records().Put(standin::Tag("xLde"), {entry, -1, 0}, mark);
         }
         // The flag speaks for the kind of mark just removed, so it is cleared on both entries;
         // left set, it would be a flag without its detail.
         EditEntries(doc, 1, 1, [](auto& e) { e[0].flags2 &= ~kEntry2SmartShapeMarks; });
         EditEntries(doc, 1, 2, [](auto& e) { e[0].flags2 &= ~kEntry2SmartShapeMarks; });
       },
       {}},
      {"a part's version of a shape that reaches a measure further, linked there",
       [](Document& doc) {
         // In part 1 the hairpin now ends in measure 4 at 1024, while the score's still ends in
         // measure 3. The end lies before the start's position of the measure, yet not before the
         // start, since it is in a later measure.
         EditRecord<EDTSmartShape>(doc, kShapeTag, {2, -1, 0}, [](auto& s) { s.endMeasure = 4, s.end = 1024; }, 1);
         EDTSmartShapeMeas link{};
         link.shape = 2;
         // The link goes into the shared records, though the score's hairpin doesn't reach measure
         // 4: a link that just a part's version needs must be accepted.
         doc.Records().Put(tags::kSmartShapeLink, {4, -1, 0}, standin::ToBytes(link));
         // The raw Put above writes the link alone, so the measure's bit for smart shapes is set
         // by hand to agree with it.
         EditRecord<EDTMeasureSpec2014>(doc, tags::kMeasure, {4, -1, 0},
                                        [](auto& m) { m.flags12 |= kMeasureHasSmartShapes; });
       },
       {}},
      {"a shape on a note that isn't there",
       [](Document& doc) { EditRecord<EDTSmartShape>(doc, kShapeTag, {1, -1, 0}, [](auto& s) { s.startAttach = 4; }); },
       {slur + ": its start on note 4, which entry 1 doesn't hold"}},
      {"a link missing",
       [](Document& doc) {
         // The slur runs through measures 1 and 2 and the hairpin stays in 3, so this is measure
         // 2's one link. The measure's bit is cleared with it, to leave the slur's missing link as
         // the single violation.
         doc.Records().Remove(tags::kSmartShapeLink, {2, -1, 0});
         EditRecord<EDTMeasureSpec2014>(doc, tags::kMeasure, {2, -1, 0}, [](auto& m) { m.flags12 &= ~kMeasureHasSmartShapes; });
       },
       {slur + ": no link in measure 2, which it crosses"}},
      {"a link to no shape",
       [](Document& doc) {
         EDTSmartShapeMeas link{};
         link.shape = 9;
         standin::PutMeasureItem(doc, tags::kSmartShapeLink, 4, standin::ToBytes(link));
       },
       {"'xMto' (4, 0): a link to smart shape 9, which the document doesn't have"}},
      {"a centre shape that no link names",
       [](Document& doc) { doc.Records().Put(tags::kCentreShape, {1, 1, 0}, Bytes(30)); },
       {"centre shape 1 of smart shape 1: a centre shape that no link names"}},
      // Expressions and texts.
      {"an assignment of no definition",
       [](Document& doc) {
         // Staff 1 exists and expression 7 doesn't; the next case turns this round, with
         // expression 1 on staff 6.
         standin::PutMeasureItem(doc, standin::Tag("YDOS"), 2, standin::AssignmentRecord(standin::Assignment(7, 1, 0)));
       },
       {"'YDOS' (2, 0): names text expression 7, which the document doesn't have"}},
      {"an assignment on no staff",
       [](Document& doc) {
         standin::PutMeasureItem(doc, standin::Tag("YDOS"), 2, standin::AssignmentRecord(standin::Assignment(1, 6, 0)));
       },
       {"'YDOS' (2, 0): on staff 6, which the document doesn't have"}},
      {"an assignment in a measure the document doesn't have",
       [](Document& doc) {
         // Put straight into the records: the document ends with measure 4, so there is no measure
         // 7 whose bit could go with the item.
         doc.Records().Put(standin::Tag("YDOS"), {7, -1, 0}, standin::AssignmentRecord(standin::Assignment(1, 1, 0)));
       },
       {"'YDOS' (7, 0): in measure 7, which the document doesn't have"}},
      {"a definition of no category or text block",
       [](Document& doc) { standin::PutTextExpression(doc, 2, standin::TextExpression(9, 5), u"x"); },
       {"'TDOS' (2, 0): names text block 9, which the document doesn't have",
        "'TDOS' (2, 0): names category 5, which the document doesn't have"}},
      {"a measure's bit without its items",
       [](Document& doc) {
         // The assignment that Sound put in measure 1 stays; just the bit that announces it goes.
         EditRecord<EDTMeasureSpec2014>(doc, tags::kMeasure, {1, -1, 0}, [](auto& m) { m.flags14 &= ~0x4000; });
       },
       {"measure 1: 'YDOS' items without bit 0x4000"}},
      {"a raw text that no text block names",
       [](Document& doc) { doc.Records().Put(tags::kTextBlockRawText, {9, -1, 0}, standin::TextUnits(u"x")); },
       {"'lbxt' (9): a raw text of text blocks that no text block names"}},
      // Regions.
      {"multimeasure rests that overlap",
       [](Document& doc) {
         EDTMultimeasureRest rest{};
         // The new rest covers measure 4 alone, which the rest from measure 3 covers already.
         rest.endMeasure = 5;
         standin::PutMeasureItem(doc, tags::kMultimeasureRest, 4, standin::ToBytes(rest));
       },
       {"multimeasure rest 0x4F025849 (4, 0): overlaps the multimeasure rest before it, to measure 4"}},
      {"a multimeasure rest past the document",
       [](Document& doc) {
         // With the end one past the last measure, 7 gives measures 3 to 6.
         EditRecord<EDTMultimeasureRest>(doc, tags::kMultimeasureRest, {3, -1, 0}, [](auto& r) { r.endMeasure = 7; });
       },
       {"multimeasure rest 0x4F025849 (3, 0): measures 3 to 6, not a range of the document's 4"}},
      {"a multimeasure rest of a part's own (the host shares them with the score)",
       [](Document& doc) {
         EDTMultimeasureRest rest{};
         rest.endMeasure = 5;
         // The record has the same content as the score's rest, so what is reported is where it is
         // kept, not what it says.
         doc.ViewRecords(1).Put(tags::kMultimeasureRest, {3, -1, 0}, standin::ToBytes(rest));
       },
       {"multimeasure rest 0x4F025849 (3, 0) in part 1: a part's layout holds a record of the score's"}},
      {"number regions that overlap",
       [](Document& doc) { standin::PutNumberRegion(doc, 2, 3, 5); },
       {"'NMOS' (2, 0): overlaps the region of measures 1 to 4"}},
      {"a selection of measures the document no longer has",
       [](Document& doc) {
         // The region is first made from measures that exist, then its end is moved to 6, which
         // leaves a selection like one made before measures were deleted.
         EREGION region = *standin::ParseSelection(doc, "1:3.0-2:4.end");
         region.endMeas = 6;
         doc.Select(region);
       },
       {"the selection: 1:3.0-2:6.end: the document has no measure 6 (it has 1 to 4)"}},
      {"a part in view and a current part the document doesn't have",
       [](Document& doc) {
         // Sound makes part 1 alone. The two settings are checked separately, and the part in view
         // is reported first.
         doc.SetPartInView(2);
         doc.SetCurrentPart(-1);
       },
       {"the part in view: part 2, which the document doesn't have",
        "the current part: part -1, which the document doesn't have"}},
      {"a separately placed number of no region",
       [](Document& doc) { standin::PutSeparateNumber(doc, 1, 3, 99); },
       {"separate measure number 0x44044D49 (1, 3, 0): names region id 99, which no region has"}},
      {"a style assignment of no style",
       [](Document& doc) { standin::AssignStaffStyle(doc, 1, 8, 1, 0, 1, kStyleToMeasureEnd); },
       {"staff style assignment 0x4F025379 (1, 0): names staff style 8, which the document doesn't have"}},
      {"systems that leave a measure out",
       [](Document& doc) {
         // The end is again one past the last measure: 4 leaves the system covering measures 1 to
         // 3.
         EditRecord<EDTStaffSystemSpec2005>(doc, tags::kSystem, {1, -1, 0}, [](auto& s) { s.endMeasure = 4; });
       },
       {"the systems: cover the measures to 3 of 4"}},
      {"a part's systems that leave a measure out",
       [](Document& doc) {
         // The part has systems of its own, read from and written to its view's store. The score's
         // systems still reach measure 4, so the message names the part.
         standin::RecordStore& view = doc.ViewRecords(1);
         auto system = standin::ReadRecord<EDTStaffSystemSpec2005>(view, tags::kSystem, {1, -1, 0});
         system->endMeasure = 4;
         view.Put(tags::kSystem, {1, -1, 0}, standin::ToBytes(*system));
       },
       {"the systems of part 1: cover the measures to 3 of 4"}},
      {"a page text on a page the view lacks, kept for when it has that page (no violation)",
       [](Document& doc) {
         // Text block 1 exists, so the missing page is all that could be reported; the next case
         // turns this round, with page 1 and a text block that doesn't exist.
         EDTPageText text{};
         text.textBlock = 1;
         doc.Records().Put(standin::Tag("Tp\2O"), {5, -1, 0}, standin::ToBytes(text));
       },
       {}},
      {"a page text of no text block",
       [](Document& doc) {
         EDTPageText text{};
         text.textBlock = 9;
         doc.Records().Put(standin::Tag("Tp\2O"), {1, -1, 0}, standin::ToBytes(text));
       },
       {"page text 0x4F027054 (1, 0): names text block 9, which the document doesn't have"}},
      // Records.
      {"a record of the wrong size",
       [](Document& doc) { doc.Records().Put(tags::kBookmark, {1, -1, 0}, Bytes(5)); },
       {"'KBOS' (1, 0): 5 bytes where the host keeps 24"}},
      {"a tag the host doesn't keep",
       [](Document& doc) { doc.Records().Put(standin::Tag("zzzz"), {1, -1, 0}, Bytes(12)); },
       {"'zzzz' (1, -1, 0): a tag the host doesn't keep"}},
  };
  for (const Case& c : cases) {
    Document& doc = Sound(host);
    c.breakIt(doc);
    EXPECT_EQ(standin::CheckIntegrity(doc), c.expected) << c.rule;
    host.CloseDocument(doc.Id());  // no broken document is left open
  }
}

// The definitions a document holds before a command in the cases below: Sound's text expression 1 ("p",
// category 1), a shape expression and an articulation drawn by shape 1, a custom line with a text and shape 1
// as its start cap.
constexpr uint32_t kArticulationTag = standin::Tag("XI\4O");
constexpr uint32_t kLineTag = standin::Tag("slOS");
constexpr uint32_t kLineTextTag = standin::Tag("ssxt");

// Gives one of two drawings that differ in a single value, 1.5 against 2.5, so that a comparison
// has to reach the drawing's data to tell them apart. The argument is an index and must be 0 or 1.
// The drawings are static, so the returned reference stays valid.
const Bytes& ShapeDrawing(uint8_t header) {
  static const Bytes kDrawings[2] = {standin::ShapeData({{.code = 3}}, {{.value = 1.5}}, 1),
                                     standin::ShapeData({{.code = 3}}, {{.value = 2.5}}, 1)};
  return kDrawings[header];
}

// Takes a shape number where the function of the same name in standin takes the whole record.
// Category 1 is the one Sound puts, so the definition names nothing that is missing.
void PutShapeExpression(Document& doc, int16_t number, uint16_t shape) {
  EDTShapeExpression2004 expression{};
  expression.shape = shape;
  expression.category = 1;
  standin::PutShapeExpression(doc, number, expression);
}

// The cap kind makes the start cap value a shape number. The text is likewise a number, that of a
// record under kLineTextTag, so a line carries two records that a comparison must follow.
void PutLine(Document& doc, int16_t number, uint16_t text, uint16_t cap) {
  EDTCustomLineDefinition2012 line{};
  line.startCapKind = kCapShape;
  line.startCapValue = cap;
  line.texts[0] = text;
  doc.Records().Put(kLineTag, {number, -1, 0}, standin::ToBytes(line));
}

// Every definition here has number 1, and the cases add theirs as number 2. Shape 1 serves the
// shape expression, the articulation and the line's cap alike.
Document& Definitions(standin::Host& host) {
  Document& doc = Sound(host);
  standin::PutShape(doc, 1, ShapeDrawing(0));
  PutShapeExpression(doc, 1, 1);
  doc.Records().Put(kArticulationTag, {1, -1, 0}, standin::ArticulationDefinition({.mainShape = 1}));
  doc.Records().Put(kLineTextTag, {1, -1, 0}, standin::TextUnits(u"cresc."));
  PutLine(doc, 1, 1, 1);
  return doc;
}

// A definition made again, equal in every byte with what it carries (its own text block, raw text or
// shape of the same bytes), is found, of each kind; one that differs in any byte it carries is not.
TEST_F(IntegrityCheck, ADefinitionMadeAgainEqualInEveryByteIsFound) {
  const std::string text = "'TDOS' (2, 0): equal in every byte, with what it carries, to 'TDOS' (1, 0), which the "
                           "document held before";
  // Builds the message for kinds that are named in words with their tag in hexadecimal; 'TDOS' and
  // 'slOS' print as they are and have their texts written out.
  const auto again = [](const char* kind, const char* tag) {
    return std::string(kind) + " " + tag + " (2, 0): equal in every byte, with what it carries, to " + kind + " " +
           tag + " (1, 0), which the document held before";
  };
  const Case cases[] = {
      {"a text expression again", [](Document& doc) {
         // The new expression names text block 2 where the first names block 1, so the two records
         // differ in that number. They count as equal because the comparison follows it to what
         // the block holds, "p" in both.
         standin::PutText(doc, 2, 2, u"p");
         standin::PutTextExpression(doc, 2, standin::TextExpression(2, 1), u"piano");
       }, {text}},
      {"a text expression of another text", [](Document& doc) {
         standin::PutText(doc, 2, 2, u"f");
         standin::PutTextExpression(doc, 2, standin::TextExpression(2, 1), u"piano");
       }, {}},
      {"a text expression of another description", [](Document& doc) {
         standin::PutText(doc, 2, 2, u"p");
         standin::PutTextExpression(doc, 2, standin::TextExpression(2, 1), u"piano!");
       }, {}},
      {"a text expression with an enclosure the first lacks", [](Document& doc) {
         standin::PutText(doc, 2, 2, u"p");
         standin::PutTextExpression(doc, 2, standin::TextExpression(2, 1), u"piano");
         // The expression and its text are the same as the first's; the enclosure is a separate
         // record under the expression's number, and the first has none.
         doc.Records().Put(tags::kEnclosure, {2, -1, 0}, Bytes(24, 1));
       }, {}},
      {"a category again, and the expression again in it", [](Document& doc) {
         // The category is followed as well: expression 2 names category 2, whose content equals
         // category 1's, so both the expression and the category are found.
         standin::PutCategory(doc, 2, {.type = 1, .name = u"Dynamics"});
         standin::PutText(doc, 2, 2, u"p");
         standin::PutTextExpression(doc, 2, standin::TextExpression(2, 2), u"piano");
       }, {text, again("marking category (raw)", "0x4F034D43")}},
      {"a category of another name", [](Document& doc) {
         standin::PutCategory(doc, 2, {.type = 1, .name = u"Tempo"});
       }, {}},
      {"a shape expression again", [](Document& doc) {
         // The same drawing under another number: the shape is compared by its bytes, not by the
         // number that names it.
         standin::PutShape(doc, 2, ShapeDrawing(0));
         PutShapeExpression(doc, 2, 2);
       }, {again("shape expression definition", "0x4F03444F")}},
      {"a shape expression of another drawing", [](Document& doc) {
         standin::PutShape(doc, 2, ShapeDrawing(1));
         PutShapeExpression(doc, 2, 2);
       }, {}},
      {"an articulation again", [](Document& doc) {
         standin::PutShape(doc, 2, ShapeDrawing(0));
         doc.Records().Put(kArticulationTag, {2, -1, 0}, standin::ArticulationDefinition({.mainShape = 2}));
       }, {again("articulation definition", "0x4F044958")}},
      {"an articulation of another drawing", [](Document& doc) {
         standin::PutShape(doc, 2, ShapeDrawing(1));
         doc.Records().Put(kArticulationTag, {2, -1, 0}, standin::ArticulationDefinition({.mainShape = 2}));
       }, {}},
      {"a custom line again", [](Document& doc) {
         doc.Records().Put(kLineTextTag, {2, -1, 0}, standin::TextUnits(u"cresc."));
         standin::PutShape(doc, 2, ShapeDrawing(0));
         PutLine(doc, 2, 2, 2);
       }, {"'slOS' (2, 0): equal in every byte, with what it carries, to 'slOS' (1, 0), which the document held "
           "before"}},
      {"a custom line of another text", [](Document& doc) {
         // The cap is the very same shape 1, so the text alone makes the difference.
         doc.Records().Put(kLineTextTag, {2, -1, 0}, standin::TextUnits(u"dim."));
         PutLine(doc, 2, 2, 1);
       }, {}},
  };
  for (const Case& c : cases) {
    Document& doc = Definitions(host);
    // The definitions must be sound before the change, so that what is found afterwards comes from
    // the case.
    ASSERT_EQ(standin::CheckIntegrity(doc), std::vector<std::string>{});
    // A copy, not a reference: the case changes the document's records in place, and the
    // comparison needs both states to know which definitions are new.
    const standin::RecordStore before = doc.Records();
    c.breakIt(doc);
    EXPECT_EQ(standin::NewDuplicateDefinitions(before, doc.Records()), c.expected) << c.rule;
    host.CloseDocument(doc.Id());
  }
}

// The host asks at the end of each kept edit: what the edit made twice is noted with the document and the
// edit; a cancelled edit, or one that changes a definition it didn't make, notes nothing.
TEST_F(IntegrityCheck, TheHostNotesTheDefinitionsAKeptEditMadeTwice) {
  Document& doc = Definitions(host);
  // Wraps a change in the two events of an edit. The name given at the start turns up in the note;
  // the kind of the end event decides whether the edit is kept or cancelled.
  const auto edit = [this](standin::EditEvent::Kind end, const std::function<void()>& change) {
    host.RecordEdit({standin::EditEvent::kStart, u"Paste"});
    change();
    host.RecordEdit({end, {}});
  };
  const auto makeAgain = [&doc] {
    standin::PutText(doc, 2, 2, u"p");
    standin::PutTextExpression(doc, 2, standin::TextExpression(2, 1), u"piano");
  };
  edit(standin::EditEvent::kCancel, makeAgain);
  edit(standin::EditEvent::kEnd, [&doc] { standin::PutShape(doc, 2, ShapeDrawing(0)); });  // a shape is no definition
  // Shape 2, put by the edit before, has the same drawing as shape 1, so expression 1 is changed
  // without its content becoming different.
  edit(standin::EditEvent::kEnd, [&doc] { PutShapeExpression(doc, 1, 2); });  // made before the edit
  // Checked once for all three edits: a note from any of them would fail here.
  EXPECT_EQ(host.DefinitionsMadeTwice(), std::vector<std::string>{});
  edit(standin::EditEvent::kEnd, makeAgain);
  EXPECT_EQ(host.TakeDefinitionsMadeTwice(),
            std::vector<std::string>{"document " + std::to_string(doc.Id()) +
                                     ", edit \"Paste\": 'TDOS' (2, 0): equal in every byte, with what it carries, "
                                     "to 'TDOS' (1, 0), which the document held before"});
}

}  // namespace
