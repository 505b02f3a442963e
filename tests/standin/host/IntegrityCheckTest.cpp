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
#include "standin/host/SmartShapes.h"
#include "standin/host/StaffStyles.h"
#include "standin/host/TextBuilders.h"
#include "tests/standin/host/MusicTestSupport.h"

namespace integrity_check_test {

using standin::Bytes;
using standin::Document;
using standin::RecordKey;
namespace tags = standin::tags;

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
  Document& doc = standin::Score()
                      .Staves(2)
                      .Measures(4)
                      .Time(4, 4)
                      .Music(1, 1, "4:c4@1 ^4:e4@2 _8:g4@3 _8:a4@4 (3:2 8@5 8@6 8@7) 4:c5~@8")
                      .Music(1, 2, "4:~c5@9 4:c4+e4+g4@10 2r@11")
                      .Music(2, 1, "1:g3@21")
                      .Parts({1})
                      .Build(host);
  standin::PutSmartShape(doc, Shape(1, 1, 1, 1, 2, 9, kShapeEntryAttached));
  standin::PutSmartShape(doc, Shape(3, 2, 3, 0, 3, 2048));
  standin::PutCategory(doc, 1, {.type = 1, .name = u"Dynamics"});
  standin::PutText(doc, 1, 1, u"p");
  standin::PutTextExpression(doc, 1, standin::TextExpression(1, 1), u"piano");
  standin::PutMeasureItem(doc, standin::Tag("YDOS"), 1, standin::AssignmentRecord(standin::Assignment(1, 1, 0)));
  const uint16_t region = standin::PutNumberRegion(doc, 1, 1, 5);
  standin::PutSeparateNumber(doc, 1, 2, region);
  EDTMultimeasureRest rest{};
  rest.endMeasure = 5;
  standin::PutMeasureItem(doc, tags::kMultimeasureRest, 3, standin::ToBytes(rest));
  standin::PutStaffStyle(doc, 1, standin::StaffStyle(u"Slash", 0));
  standin::AssignStaffStyle(doc, 2, 1, 1, 0, 2, kStyleToMeasureEnd);
  return doc;
}

void EditEntries(Document& doc, uint16_t staff, uint16_t measure, const std::function<void(std::vector<EXENTRY>&)>& edit) {
  const standin::Frame* frame = doc.Frames().Find({staff, measure, 0});
  ASSERT_NE(frame, nullptr);
  std::vector<EXENTRY> entries = frame->entries;
  edit(entries);
  doc.Frames().Put({staff, measure, 0}, std::move(entries), frame->number);
}

template <typename T>
void EditRecord(Document& doc, uint32_t tag, RecordKey key, const std::function<void(T&)>& edit, int16_t part = 0) {
  auto record = standin::ReadRecord<T>(doc.Records(), tag, key, part);
  ASSERT_TRUE(record.has_value());
  edit(*record);
  doc.Records().Put(tag, key, standin::ToBytes(*record), part);
}

std::string At(uint32_t tag, RecordKey key, int16_t part = 0) {
  return standin::TagText(tag) + " " + standin::KeyText(tag, key) + (part ? " in part " + std::to_string(part) : "");
}

const uint32_t kShapeTag = tags::kSmartShape;

struct Case {
  const char* rule;
  std::function<void(Document&)> breakIt;
  std::vector<std::string> expected;
};

class IntegrityCheck : public kivtest::MusicTest {};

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

TEST_F(IntegrityCheck, EachRuleFindsTheDocumentItBreaksAndSaysWhere) {
  const std::string slur = At(kShapeTag, {1, -1, 0});
  const std::string hairpin = At(kShapeTag, {2, -1, 0});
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
         EditEntries(doc, 1, 1, [](auto& e) { e[7].flags |= kEntryTieDotAlterations; });
         Bytes tie(30);
         tie[0] = 5;
         doc.Records().Put(standin::Tag("sT\3E"), {8, -1, 0}, tie);
       },
       {At(standin::Tag("sT\3E"), {8, -1, 0}) + ": a detail of note 5, which the entry doesn't hold"}},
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
         EditRecord<EDTSmartShape>(doc, kShapeTag, {2, -1, 0}, [](auto& s) { s.start = 3072; }, 1);
       },
       {At(kShapeTag, {2, -1, 0}, 1) + ": it ends at 2048 EDU, before it starts at 3072"}},
      {"a shape on an entry that isn't there",
       [](Document& doc) { EditRecord<EDTSmartShape>(doc, kShapeTag, {1, -1, 0}, [](auto& s) { s.end = 77; }); },
       {slur + ": its end on entry 77, which staff 1 measure 2 doesn't hold",
        "'xEde' (#9, 0): a mark of smart shape 1, which isn't attached to the entry"}},
      {"a shape whose marks are on lyric syllables",
       [](Document& doc) {
         for (const int32_t entry : {1, 9}) {
           const Bytes mark = *doc.Records().Find(tags::kSmartShapeMark, {entry, -1, 0});
           doc.Records().Remove(tags::kSmartShapeMark, {entry, -1, 0});
           doc.Records().Put(standin::Tag("xLde"), {entry, -1, 0}, mark);
         }
         EditEntries(doc, 1, 1, [](auto& e) { e[0].flags2 &= ~kEntry2SmartShapeMarks; });
         EditEntries(doc, 1, 2, [](auto& e) { e[0].flags2 &= ~kEntry2SmartShapeMarks; });
       },
       {}},
      {"a part's version of a shape that reaches a measure further, linked there",
       [](Document& doc) {
         EditRecord<EDTSmartShape>(doc, kShapeTag, {2, -1, 0}, [](auto& s) { s.endMeasure = 4, s.end = 1024; }, 1);
         EDTSmartShapeMeas link{};
         link.shape = 2;
         doc.Records().Put(tags::kSmartShapeLink, {4, -1, 0}, standin::ToBytes(link));
         EditRecord<EDTMeasureSpec2014>(doc, tags::kMeasure, {4, -1, 0},
                                        [](auto& m) { m.flags12 |= kMeasureHasSmartShapes; });
       },
       {}},
      {"a shape on a note that isn't there",
       [](Document& doc) { EditRecord<EDTSmartShape>(doc, kShapeTag, {1, -1, 0}, [](auto& s) { s.startAttach = 4; }); },
       {slur + ": its start on note 4, which entry 1 doesn't hold"}},
      {"a link missing",
       [](Document& doc) {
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
       {At(tags::kCentreShape, {1, 1, 0}) + ": a centre shape that no link names"}},
      // Expressions and texts.
      {"an assignment of no definition",
       [](Document& doc) {
         standin::PutMeasureItem(doc, standin::Tag("YDOS"), 2, standin::AssignmentRecord(standin::Assignment(7, 1, 0)));
       },
       {"'YDOS' (2, 0): names text expression 7, which the document doesn't have"}},
      {"an assignment on no staff",
       [](Document& doc) {
         standin::PutMeasureItem(doc, standin::Tag("YDOS"), 2, standin::AssignmentRecord(standin::Assignment(1, 6, 0)));
       },
       {"'YDOS' (2, 0): on staff 6, which the document doesn't have"}},
      {"a definition of no category or text block",
       [](Document& doc) { standin::PutTextExpression(doc, 2, standin::TextExpression(9, 5), u"x"); },
       {"'TDOS' (2, 0): names text block 9, which the document doesn't have",
        "'TDOS' (2, 0): names category 5, which the document doesn't have"}},
      {"a measure's bit without its items",
       [](Document& doc) {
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
         rest.endMeasure = 5;
         standin::PutMeasureItem(doc, tags::kMultimeasureRest, 4, standin::ToBytes(rest));
       },
       {At(tags::kMultimeasureRest, {4, -1, 0}) + ": overlaps the multimeasure rest before it, to measure 4"}},
      {"a multimeasure rest past the document",
       [](Document& doc) {
         EditRecord<EDTMultimeasureRest>(doc, tags::kMultimeasureRest, {3, -1, 0}, [](auto& r) { r.endMeasure = 7; });
       },
       {At(tags::kMultimeasureRest, {3, -1, 0}) + ": measures 3 to 6, not a range of the document's 4"}},
      {"number regions that overlap",
       [](Document& doc) { standin::PutNumberRegion(doc, 2, 3, 5); },
       {"'NMOS' (2, 0): overlaps the region of measures 1 to 4"}},
      {"a separately placed number of no region",
       [](Document& doc) { standin::PutSeparateNumber(doc, 1, 3, 99); },
       {At(tags::kSeparateNumber, {1, 3, 0}) + ": names region id 99, which no region has"}},
      {"a style assignment of no style",
       [](Document& doc) { standin::AssignStaffStyle(doc, 1, 8, 1, 0, 1, kStyleToMeasureEnd); },
       {At(tags::kStyleAssign, {1, -1, 0}) + ": names staff style 8, which the document doesn't have"}},
      {"systems that leave a measure out",
       [](Document& doc) {
         EditRecord<EDTStaffSystemSpec2005>(doc, tags::kSystem, {1, -1, 0}, [](auto& s) { s.endMeasure = 4; });
       },
       {"the systems: cover the measures to 3 of 4"}},
      {"a part's systems that leave a measure out",
       [](Document& doc) {
         standin::RecordStore& view = doc.ViewRecords(1);
         auto system = standin::ReadRecord<EDTStaffSystemSpec2005>(view, tags::kSystem, {1, -1, 0});
         system->endMeasure = 4;
         view.Put(tags::kSystem, {1, -1, 0}, standin::ToBytes(*system));
       },
       {"the systems of part 1: cover the measures to 3 of 4"}},
      {"a page text on a page the view lacks, kept for when it has that page (no violation)",
       [](Document& doc) {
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
       {At(standin::Tag("Tp\2O"), {1, -1, 0}) + ": names text block 9, which the document doesn't have"}},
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

}  // namespace
