// Document files: what a file makes, saving and reading back gives the same document, and files that are
// refused.
#include "standin/host/JsonDocument.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "standin/host/HexText.h"
#include "standin/host/Layout.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/Measures.h"
#include "standin/host/Selection.h"
#include "standin/host/SmartShapes.h"
#include "standin/host/MusicTags.h"
#include "standin/host/Staves.h"
#include "tests/standin/host/MusicTestSupport.h"
#include "tests/support/StrictHost.h"
#include "tests/support/TestModules.h"

namespace json_document_test {

using standin::RecordKey;
namespace tags = standin::tags;

// Checks the JSON form of a document from both sides: text is opened into the host and the
// records, frames and selection it made are read, or a document is built in memory, written as
// text and opened again. The tests that accept a file go mostly through the two helpers here, Open
// and ExpectRoundTrip. The tests of refusals call the reader directly, since they need its null
// result and its error text. The host inherited from the base is shared by a whole test, so
// documents opened earlier in it stay there while later ones are opened.
class JsonDocument : public kivtest::MusicTest {
 protected:
  // Ends the test with the reader's own message when the text is refused, so callers use the
  // result without a null check. The reference is to a document that belongs to the host, not to
  // the caller.
  standin::Document& Open(const std::string& text) {
    std::string error;
    standin::Document* doc = standin::OpenDocumentText(host, text, &error);
    if (!doc) kivtest::Abandon("the document did not open: " + error);
    return *doc;
  }
  // Writes the document, reads it back as a new document, and compares the two.
  void ExpectRoundTrip(const standin::Document& doc) {
    // The second document is made from the text alone, so whatever the writer leaves out shows as
    // a difference below. Each comparison prints the text on failure where the values themselves
    // would say too little.
    const std::string text = standin::DocumentText(doc);
    standin::Document& again = Open(text);
    EXPECT_EQ(standin::DiffStores(doc.Records(), again.Records()), "") << text;
    EXPECT_EQ(standin::DiffFrames(doc.Frames(), again.Frames()), "") << text;
    EXPECT_EQ(doc.Path(), again.Path());
    EXPECT_EQ(doc.Fonts(), again.Fonts());
    // Catches what the comparisons above don't look at, such as the selection, which is part of
    // the text. It also holds the writer to one form: a document that was read must be written
    // exactly as the document it came from.
    EXPECT_EQ(standin::DocumentText(again), text) << "written again the same";
  }
};

TEST_F(JsonDocument, AFixtureMakesItsDocument) {
  std::string error;
  standin::Document* doc =
      standin::OpenDocumentFile(host, kivtest::Fixture("documents/two-staves.json"), &error);
  ASSERT_NE(doc, nullptr) << error;
  EXPECT_EQ(doc->Path(), u"C:\\Scores\\Two staves.musx");
  EXPECT_EQ(standin::StaffList(*doc, 0), (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(standin::MeasureCount(*doc), 3);
  // 3072 EDU is three quarters of 1024 EDU each.
  EXPECT_EQ(standin::MeasureDuration(*doc, 3, 0), 3072);
  // The low byte of a key value holds the sharps as a signed number, so one flat, -1, reads as
  // 0xFF.
  EXPECT_EQ(standin::KeyValue(*doc, 3, 1), 0xFF);
  EXPECT_EQ(Music(*doc, 1, 2), "4:c4+e4+g4 4r 2:f#4~");
  // 341 is 1024 / 3 cut to a whole number: the second entry starts a third of a quarter into the
  // frame, where a plain eighth before it would have put it at 512. The unary plus hands the macro
  // a copy of the value instead of a reference to the member.
  EXPECT_EQ(+doc->Frames().Find({2, 1, 1})->entries[1].elapsed, 341u) << "the tuplet's record is made";
  EXPECT_EQ(standin::SystemOfMeasure(*doc, 3), 1);
  // An ASSERT rather than an EXPECT, because the next line dereferences the selection.
  ASSERT_TRUE(doc->Selection());
  EXPECT_EQ(+doc->Selection()->endSlot, 2);
}

TEST_F(JsonDocument, SavingAndReadingBackGivesTheSameDocument) {
  kivtest::LeavesUnsoundDocuments("every kind of record a file holds, bare and at the limits of its keys");
  // The score mixes a time change for the document, a time of staff 2 alone, tuplets, ties and a
  // frame in another layer. Parts 1 and 2 are declared here because a record is put in part 2
  // further down.
  standin::Document& doc = standin::Score()
                               .Staves(3)
                               .Measures(9)
                               .Time(5, 6, 8)
                               .Key(3)
                               .StaffTime(2, 2, 3, 4)
                               .Music(1, 1, "(3:2 8 8 8) 4:c4+e4~ 2r")
                               .Music(2, 2, 3, "^4:e5 _8:c4 _8 2")
                               .Parts({1, 2})
                               .Build(host);
  // A first trip before any record is changed by hand: if this one fails, the fault lies with
  // ordinary music and measures and not with the unusual records added next.
  ExpectRoundTrip(doc);
  // Records of every kind, changed defaults, a removed record, part versions, fonts, a selection, a
  // changed layout.
  standin::Records(doc)
      .Put(standin::Tag("MIde"), {3, 0}, standin::Filled(14, 7))
      .Put(tags::kFrameHolder, {1, 4, 0}, standin::WithWord(standin::Filled(14, 0), 2, kGfholdSkip))
      .Put(standin::Tag("YDOS"), {1, 0}, standin::Filled(44, 1))
      .InPart(2)
      .Put(standin::Tag("YDOS"), {1, 0}, standin::Filled(44, 2));
  // A missing record has to survive the trip as well. The reader must not put it back while it
  // makes the frames and measures around it; a file can say this in its "absent" list, which names
  // a record by tag and key without bytes. The YDOS record put just above tests something similar
  // for parts: the score and part 2 use the same key with different bytes, 1 and 2, so mixing them
  // up would show.
  doc.Records().Remove(tags::kFrameHolder, RecordKey{2, 9, 0});
  standin::SetStaffList(doc, 3, {3});
  doc.Fonts().push_back(u"Petaluma");
  doc.Select(standin::ParseSelection(doc, "1:2.0-3:3.end"));
  doc.Frames().Put({3, 9, 0}, {EXENTRY{}});  // an entry that only the byte form can say
  ExpectRoundTrip(doc);
  // The other extreme: no staves, no music and no layout, so that sections with nothing to say
  // must also read back to the same document.
  standin::Document& bare = standin::Score().Measures(2).NoLayout().Build(host);
  ExpectRoundTrip(bare);
}

// A staff's own time comes from records the file writes after its sections: a selection that ends (or starts)
// where only that time reaches, past the end of the document's measure, is written and read back all the same.
TEST_F(JsonDocument, ASelectionWithinAStaffsOwnLongerTimeIsWrittenAndReadBack) {
  // A selection's text is staff:measure.position. The document's measure is 2/4, 2 x 1024 = 2048
  // EDU, while measure 2 of staff 2 is 3/4, 3072 EDU. The positions 2816 and 2560 lie between the
  // two, so a reader that checked them against the document's time, or before staff 2 had its own,
  // would refuse them. The first case tries this at the end of the selection, the second at its
  // start.
  for (const char* selected : {"1:2.0-2:2.2816", "2:2.2560-2:3.end"}) {
    standin::Document& doc = standin::Score()
                                 .Staves(2)
                                 .Measures(3)
                                 .Time(2, 4)
                                 .StaffTime(2, 2, 3, 4)
                                 .Music(2, 2, "4. 4.")
                                 .Build(host);
    doc.Select(standin::ParseSelection(doc, selected));
    // Makes sure the selection was taken by the document before writing; without this, a failure
    // to select would look like a failure to write or read.
    ASSERT_TRUE(doc.Selection()) << selected;
    const std::string text = standin::DocumentText(doc);
    standin::Document& again = Open(text);
    ASSERT_TRUE(again.Selection()) << text;
    // Compares the selection as text, so a position clipped to 2048 or moved to the end of the
    // measure would show as a different string.
    EXPECT_EQ(standin::SelectionText(again, *again.Selection()), selected);
  }
}

TEST_F(JsonDocument, MinorAndNonstandardKeys) {
  std::string error;
  // Three ways to write a key: a plain count of sharps, an object with a mode, and a raw key
  // value. The scale with id 3 is given in the same file and has 31 divisions and 7 steps.
  standin::Document* doc = standin::OpenDocumentText(
      host,
      "{\"kiv-document\": 1, \"measures\": [{\"key\": 2}, {\"key\": {\"sharps\": -3, \"minor\": true}}, "
      "{\"key\": {\"value\": 768}}], \"keyScales\": [{\"id\": 3, \"divisions\": 31, \"steps\": [0, 5, 10, "
      "13, "
      "18, 23, 28], \"tonalCenter\": 2}]}",
      &error);
  ASSERT_NE(doc, nullptr) << error;
  // FX_GetKeySig takes a measure and a staff but no document, so these calls stand before
  // ExpectRoundTrip, which opens another one.
  EXPECT_EQ(FX_GetKeySig(1, 1, 0, 0, 0x1B400000), 2);
  // Three flats are -3, 0xFD in the low byte, and minor adds 0x100, which gives 0x1FD.
  EXPECT_EQ(FX_GetKeySig(2, 1, 0, 0, 0x1B400000), 0x1FD);
  // 768 is 0x300: a raw value is passed on unchanged, with no reading of its low byte as sharps.
  EXPECT_EQ(FX_GetKeySig(3, 1, 0, 0, 0x1B400000), 0x300);
  const auto format =
      standin::ReadRecord<EDTKeyFormat>(doc->Records(), tags::kKeyFormat, RecordKey{3, -1, 0});
  ASSERT_TRUE(format.has_value());
  EXPECT_EQ(format->divisions, 31);
  // The file gives no count of steps: 7 is the length of its "steps" list.
  EXPECT_EQ(format->scaleSteps, 7);
  const std::string text = standin::DocumentText(*doc);
  // The writer must pick the form that says the key: sharps with a mode for the minor key, and the
  // raw value for one that sharps and a mode don't describe.
  EXPECT_NE(text.find("{\"sharps\":-3,\"minor\":true}"), std::string::npos) << text;
  EXPECT_NE(text.find("{\"value\":768}"), std::string::npos) << text;
  ExpectRoundTrip(*doc);
  // Step 7 is within the 0 to 65535 that a step may be by itself, but it lies beyond the scale's 5
  // divisions. The two members have to be checked against each other, not only one at a time.
  EXPECT_EQ(standin::OpenDocumentText(host,
                                      "{\"kiv-document\": 1, \"keyScales\": [{\"id\": 3, \"divisions\": 5, "
                                      "\"steps\": [0, 7]}]}",
                                      &error),
            nullptr);
}

TEST_F(JsonDocument, RecordsAttachedToMeasuresSetTheirMeasuresBits) {
  // Makes the JSON of one item whose 30 bytes all equal the fill. Two items at the same measure
  // and staff then differ only in their bytes, and the item names no inci of its own.
  const auto item = [](int fill) {
    return "{\"tag\": \"hCDS\", \"measure\": 2, \"staff\": 2, \"bytes\": \"" +
           standin::HexText(standin::Bytes(30, static_cast<uint8_t>(fill))) + "\"}";
  };
  standin::Document& doc = Open(
      "{\"kiv-document\": 1, \"staves\": [1, 2], \"measures\": [{\"count\": 2}], "
      "\"items\": [" +
      item(1) + ", " + item(2) + "]}");
  // Both items name measure 2 and staff 2, so the reader has to number them itself: the first in
  // the list gets inci 0 and the second inci 1. Using 0 for both would lose one of them.
  EXPECT_EQ(doc.Records().Keys(tags::kChord), (std::vector<RecordKey>{{2, 2, 0}, {2, 2, 1}}))
      << "inci after inci";
  // The file's measures say nothing but their count, so the bit has to come from the items. An
  // empty string means that the flags of the measures and the items present agree.
  EXPECT_EQ(standin::MeasureItemFlagDisagreements(doc), "") << "measure 2 has the chord bit";
  ExpectRoundTrip(doc);
}

TEST_F(JsonDocument, SmartShapesAreWrittenAsTheySeemAndMadeWithTheirLinks) {
  // The third number of "start" and "end" depends on the shape. For shape 1 it is a position in
  // the measure, 512 and 1024. For shape 4, with its flags, it is the number of an entry, 11 and
  // 13, which is why the music gives its entries fixed numbers with "@". The last number of each
  // adjustment is hexadecimal text.
  standin::Document& doc = Open(R"({"kiv-document": 1, "staves": [1, 2], "measures": [{"count": 12}],
      "music": [{"staff": 1, "measure": 1, "entries": "4:e4@11 4:e4@12 2:e4@13"}],
      "smartShapes": [
        {"number": 1, "type": 11, "start": [2, 3, 512], "end": [2, 10, 1024], "startAdjust": [4, -12, "0"],
         "endBreak": [0, 24, "4000"], "centres": [{"measure": 5, "start": [7, -20, "4000"], "end": [9, -30, "4000"]}]},
        {"number": 4, "type": 1, "flags": "40000000", "start": [1, 1, 11], "end": [1, 1, 13], "notes": [0, 0]}]})");
  ASSERT_TRUE(doc.Records().Find(tags::kSmartShape, RecordKey{4, -1, 0}));
  const auto links = standin::SmartShapeLinks(doc, 1);
  // Measures 3 to 10 make 10 - 3 + 1 = 8 links. The file lists none of them; the reader makes them
  // from the start and end. The ASSERT guards the index into the list below.
  ASSERT_EQ(links.size(), 8u) << "a link in every measure the shape crosses";
  // Links are in measure order from measure 3, so index 2 is measure 5, the one with an entry in
  // "centres". The second number of the pair is that centre shape's number.
  EXPECT_EQ(links[2], std::make_pair(int16_t{5}, uint16_t{1})) << "naming the centre shape";
  // Shape 4 is marked on the entry where it starts and on the entry where it ends, so each can be
  // traced back to the shape.
  EXPECT_EQ(standin::SmartShapeMarks(doc, 11, tags::kSmartShapeMark), std::vector<uint16_t>{4});
  EXPECT_EQ(standin::SmartShapeMarks(doc, 13, tags::kSmartShapeMark), std::vector<uint16_t>{4});
  const std::string text = standin::DocumentText(doc);
  // The members come back in the same order and with the same values as in the file opened above,
  // only without the spaces.
  EXPECT_NE(
      text.find(
          R"({"number":1,"type":11,"start":[2,3,512],"end":[2,10,1024],"startAdjust":[4,-12,"0"],)"
          R"("endBreak":[0,24,"4000"],"centres":[{"measure":5,"start":[7,-20,"4000"],"end":[9,-30,"4000"]}]})"),
      std::string::npos)
      << text;
  // Links, marks and centre shapes follow from the section, so writing them again as raw records
  // would say the same thing twice.
  EXPECT_EQ(text.find("\"records\""), std::string::npos) << "nothing but the section says the shapes";
  ExpectRoundTrip(doc);

  // A shape that starts on a syllable: its mark there is the lyric's ("xLde"), and the entry has no bit of
  // the marks. The section would give it both: the shape goes into "records" as it stands.
  {
    standin::RecordStore& records = doc.Records();
    const auto marks = records.Under(tags::kSmartShapeMark, 11);
    ASSERT_EQ(marks.size(), 1u);
    // Takes a copy of the bytes before the record is removed, because the pair holds only a
    // pointer to them and the store may drop them with the record.
    const standin::Bytes mark = *marks[0].second;
    records.Remove(tags::kSmartShapeMark, marks[0].first);
    RecordKey at{11, -1, -1};
    records.Create(standin::Tag("xLde"), at, mark);
    standin::FrameKey key;
    std::size_t index = 0;
    // Looks up entry 11 in staff 1, measure 1, and fills in the key and the index needed to put
    // the changed frame back in the same place.
    const standin::Frame* frame = doc.Frames().FindEntry(1, 1, 11, &key, &index);
    ASSERT_NE(frame, nullptr);
    // Frames are changed by copying the entries, editing the copy and putting it back under the
    // same key and frame number; the frame found is const.
    std::vector<EXENTRY> entries = frame->entries;
    // Clears only bit 0x20 and leaves the entry's other flags as they are. The cast is needed
    // because the operators widen the value to int.
    entries[index].flags2 = static_cast<uint16_t>(entries[index].flags2 & ~0x20);
    doc.Frames().Put(key, std::move(entries), frame->number);
  }
  // The document now disagrees with what the section would make, so this trip passes only if the
  // writer notices and doesn't use the section for this shape.
  ExpectRoundTrip(doc);

  std::string error;
  // The file has no music, so entries 5 and 6 don't exist and there is nothing to put the shape's
  // marks on.
  EXPECT_EQ(standin::OpenDocumentText(host, R"({"kiv-document": 1, "staves": [1], "measures": [{}],
      "smartShapes": [{"number": 1, "type": 1, "flags": "40000000", "start": [1, 1, 5], "end": [1, 1, 6]}]})",
                                      &error),
            nullptr);
  EXPECT_NE(error.find("entry"), std::string::npos) << error;
  // This shape has no flags and starts at position 0, so no entry is looked for and the refusal
  // comes from "x", which is not a hexadecimal number.
  EXPECT_EQ(standin::OpenDocumentText(host, R"({"kiv-document": 1, "staves": [1], "measures": [{}],
      "smartShapes": [{"number": 1, "type": 1, "start": [1, 1, 0], "end": [1, 1, 0], "startAdjust": [0, 0, "x"]}]})",
                                      &error),
            nullptr);
  EXPECT_NE(error.find("hexadecimal"), std::string::npos) << error;
}

TEST_F(JsonDocument, FilesThatAreRefused) {
  // Each file is meant to fail on one thing: the format number, a value out of range, an unknown
  // pitch or tag, a staff that the file doesn't have, or a key, byte count or member that doesn't
  // suit the record's tag. This test asks only for a refusal with some message; the two tests that
  // follow check the wording.
  const char* files[] = {
      "",
      "[]",
      "{\"kiv-document\": 2}",
      "{\"kiv-document\": 1, \"staves\": [0]}",
      "{\"kiv-document\": 1, \"staves\": [\"one\"]}",
      "{\"kiv-document\": 1, \"measures\": [{\"time\": \"4/3\"}]}",
      "{\"kiv-document\": 1, \"measures\": [{\"count\": 40000}]}",
      "{\"kiv-document\": 1, \"staves\": [1], \"measures\": [{}], \"music\": [{\"staff\": 1, \"measure\": 1, "
      "\"entries\": \"4:h4\"}]}",
      "{\"kiv-document\": 1, \"staves\": [1], \"measures\": [{}], \"music\": [{\"staff\": 2, \"measure\": 1, "
      "\"entries\": \"4\"}]}",
      "{\"kiv-document\": 1, \"layout\": \"sometimes\"}",
      "{\"kiv-document\": 1, \"records\": [{\"tag\": \"QQQQ\", \"key\": [1, 0], \"bytes\": \"\"}]}",
      "{\"kiv-document\": 1, \"records\": [{\"tag\": \"SMOS\", \"key\": [1, 0], \"bytes\": \"00 01\"}]}",
      "{\"kiv-document\": 1, \"records\": [{\"tag\": \"SMOS\", \"key\": [1, 2, 0], \"bytes\": \"00\"}]}",
      "{\"kiv-document\": 1, \"records\": [{\"tag\": \"CSOS\", \"key\": [1], \"bytes\": \"00\"}]}",
      "{\"kiv-document\": 1, \"records\": [{\"tag\": \"SMOS\", \"key\": [1, 0], \"bytes\": \"0x\"}]}",
      "{\"kiv-document\": 1, \"partRecords\": [{\"part\": 1, \"tag\": \"DSto\", \"key\": [1, 0], "
      "\"bytes\": \"00 00 00 00 00 00 00 00 00 00 00 00\"}]}",
      "{\"kiv-document\": 1, \"selection\": \"1:1.0-1:1.end\"}",
      "{\"kiv-document\": 1, \"items\": [{\"tag\": \"SMOS\", \"measure\": 1, \"bytes\": \"00\"}]}",
      "{\"kiv-document\": 1, \"items\": [{\"tag\": \"hCDS\", \"measure\": 1, \"staff\": 1, \"bytes\": "
      "\"00\"}]}",
      "{\"kiv-document\": 1, \"items\": [{\"tag\": \"hCDS\", \"measure\": 1, \"bytes\": "
      "\"000000000000000000000000000000000000000000000000000000000000\"}]}",
      "{\"kiv-document\": 1, \"path\": \"\\udc00\"}",
  };
  for (const char* file : files) {
    std::string error;
    EXPECT_EQ(standin::OpenDocumentText(host, file, &error), nullptr) << file;
    EXPECT_FALSE(error.empty()) << file;
  }
  // Some of these files fail late, after staves and measures that are valid, so a document already
  // begun has to be taken out of the host again. The check works because this test opens nothing
  // successfully.
  EXPECT_TRUE(host.Documents().empty()) << "a refused file leaves no document";
}

TEST_F(JsonDocument, AMemberTheReaderDoesNotKnowOrADocumentItCantHoldIsRefusedByName) {
  // Misspelled members are refused rather than skipped, since skipping "cont" would quietly make a
  // different number of measures. The last two cases have valid members but an impossible whole:
  // 32766 measures and one more, and a selection from measure 2 back to measure 1.
  const std::pair<const char*, const char*> files[] = {
      {R"({"kiv-document": 1, "musik": []})", "a document has no member \"musik\""},
      {R"({"kiv-document": 1, "measures": [{"cont": 2}]})", "a run of measures has no member \"cont\""},
      {R"({"kiv-document": 1, "staves": [1], "measures": [{}],
           "music": [{"staff": 1, "measure": 1, "entires": "4"}]})",
       "a frame of music has no member \"entires\""},
      {R"({"kiv-document": 1, "measures": [{"key": {"sharp": 2}}]})",
       "a measure's key has no member \"sharp\""},
      {R"({"kiv-document": 1, "records": [{"tag": "SMOS", "key": [1, 0], "byte": "00"}]})",
       "a record has no member \"byte\""},
      {R"({"kiv-document": 1, "measures": [{"count": 32766}, {}]})", "more than 32766 measures"},
      {R"({"kiv-document": 1, "staves": [1, 2], "measures": [{"count": 2}], "selection": "1:2.0-2:1.end"})",
       "the selection is reversed"},
  };
  for (const auto& [file, reason] : files) {
    std::string error;
    EXPECT_EQ(standin::OpenDocumentText(host, file, &error), nullptr) << file;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
  EXPECT_TRUE(host.Documents().empty());
}

// Each number is checked against its range before it is converted: no number past 64 bits is converted, none
// wraps into range, no fraction is cut. Each refusal names the place of the value and what it takes.
TEST_F(JsonDocument, ARefusedValueIsNamedByItsPlaceWithWhatItTakes) {
  const std::pair<const char*, const char*> files[] = {
      {R"({"kiv-document": 1e300})", "not a document file of format 1"},
      {R"({"kiv-document": 4294967297})", "not a document file of format 1"},
      {R"({"kiv-document": 1.5})", "not a document file of format 1"},
      {R"({"kiv-document": "1"})", "not a document file of format 1"},
      {R"({"kiv-document": 1, "staves": [1, 2, 1.9]})",
       "staves[2]: a staff id is a whole number from 1 to 32767, not 1.9"},
      {R"({"kiv-document": 1, "staves": [1e300]})",
       "staves[0]: a staff id is a whole number from 1 to 32767, not 1e+300"},
      {R"({"kiv-document": 1, "staves": [65537]})",
       "staves[0]: a staff id is a whole number from 1 to 32767, not 65537"},
      {R"({"kiv-document": 1, "staves": [{"id": "one"}]})",
       "staves[0].id: a staff id is a whole number from 1 to 32767, not \"one\""},
      {R"({"kiv-document": 1, "staves": 1})", "staves: staves is a list [...], not 1"},
      {R"({"kiv-document": 1, "staves": [{"name": "Flute"}]})", "staves[0]: a staff needs a member \"id\""},
      {R"({"kiv-document": 1, "staves": [{"id": 1, "name": 7}]})",
       "staves[0].name: a staff's name is a text \"...\", not 7"},
      {R"({"kiv-document": 1, "measures": [{}, {"count": 40000}]})",
       "measures[1].count: a measure count is a whole number from 1 to 32766, not 40000"},
      {R"({"kiv-document": 1, "measures": [{"count": 2.5}]})",
       "measures[0].count: a measure count is a whole number from 1 to 32766, not 2.5"},
      {R"({"kiv-document": 1, "measures": [{"count": 32767}]})",
       "measures[0].count: a measure count is a whole number from 1 to 32766, not 32767"},
      {R"({"kiv-document": 1, "measures": [{"count": 30000}, {"count": 30000}]})",
       "measures[1]: more than 32766 measures (a document has 1 to 32766)"},
      {R"({"kiv-document": 1, "measures": [{"time": [4294967300, 1024]}]})",
       "measures[0].time[0]: a time signature's beats is a whole number from 1 to 32767, not 4294967300"},
      {R"({"kiv-document": 1, "measures": [{"time": [4, 1e300]}]})",
       "measures[0].time[1]: a time signature's beat duration (EDU) is a whole number from 1 to 32767"},
      {R"({"kiv-document": 1, "measures": [{"time": 4}]})",
       "measures[0].time: a time signature is \"beats/value\" or [beats, beat duration], not 4"},
      {R"({"kiv-document": 1, "measures": [{"time": "4/3"}]})",
       "measures[0].time: a time signature is \"beats/value\" (beats 1 to 32767, a value 1 to 64 that is a "
       "power of 2), not \"4/3\""},
      // Written as a text, each number is compared as it is written: none is cut to 32 bits into range.
      {R"({"kiv-document": 1, "measures": [{"time": "4294967300/4"}]})",
       "measures[0].time: a time signature is \"beats/value\" (beats 1 to 32767, a value 1 to 64 that is a "
       "power of 2), not \"4294967300/4\""},
      {R"({"kiv-document": 1, "measures": [{"time": "4294967297/4"}]})", "not \"4294967297/4\""},
      {R"({"kiv-document": 1, "measures": [{"time": "3/4294967300"}]})", "not \"3/4294967300\""},
      {R"({"kiv-document": 1, "measures": [{"time": "3/18446744073709551620"}]})",
       "not \"3/18446744073709551620\""},
      {R"({"kiv-document": 1, "measures": [{"time": "3/4\u0000 and more"}]})",
       "measures[0].time: a time signature"},
      {R"({"kiv-document": 1, "measures": [{"key": 1e300}]})",
       "measures[0].key: a key's sharps (flats below 0) is a whole number from -7 to 7, not 1e+300"},
      {R"({"kiv-document": 1, "measures": [{"key": {"sharps": 4294967298}}]})",
       "measures[0].key.sharps: a key's sharps (flats below 0) is a whole number from -7 to 7"},
      {R"({"kiv-document": 1, "measures": [{"key": {"value": 65536}}]})",
       "measures[0].key.value: a key value is a whole number from 0 to 65535, not 65536"},
      {R"({"kiv-document": 1, "measures": [{"key": {"sharps": 2, "minor": 1}}]})",
       "measures[0].key.minor: a key's minor is true or false, not 1"},
      {R"({"kiv-document": 1, "keyScales": [{"id": 3, "divisions": 31, "steps": [0, 5, 1e300]}]})",
       "keyScales[0].steps[2]: a scale step is a whole number from 0 to 65535, not 1e+300"},
      {R"({"kiv-document": 1, "keyScales": [{"id": 3, "divisions": 31, "steps": [0, 65541]}]})",
       "keyScales[0].steps[1]: a scale step is a whole number from 0 to 65535, not 65541"},
      {R"({"kiv-document": 1, "staves": [1], "measures": [{}], "music": [{"staff": 1, "measure": 1,
           "entries": 4}]})",
       "music[0].entries: a frame's entries is a text \"...\", not 4"},
      {R"({"kiv-document": 1, "staves": [1], "measures": [{}], "music": [{"staff": 1, "entries": "4"}]})",
       "music[0]: a frame of music needs a member \"measure\""},
      {R"({"kiv-document": 1, "records": [{"tag": "SMOS", "key": [1, 4294967297], "bytes": ""}]})",
       "records[0].key[1]: a key number of record 'SMOS' is a whole number from -32768 to 65535, not 4294967297"},
      {R"({"kiv-document": 1, "records": [{"tag": 5, "key": [1, 0], "bytes": ""}]})",
       "records[0].tag: a record tag is a text \"...\", not 5"},
      {R"({"kiv-document": 1, "records": [{"tag": "SMOS", "key": [1, 0]}]})",
       "records[0]: a record needs a member \"bytes\""},
      {R"({"kiv-document": 1, "layout": "sometimes"})", "layout: layout is \"update\" or \"none\", not \"sometimes\""},
      // A record is named once: a second naming, with other bytes or the same, is refused where it stands.
      {R"({"kiv-document": 1, "records": [{"tag": "SMOS", "key": [1, 0], "bytes": "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
           {"tag": "SMOS", "key": [1, 0], "bytes": "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}]})",
       "records[1]: record 'SMOS' [1,0] is named twice: records[0] names it too"},
      {R"({"kiv-document": 1, "records": [{"tag": "SMOS", "key": [2, 0], "bytes": "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
           {"tag": "SMOS", "key": [1, 0], "bytes": "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}, {"tag": "SMOS", "key": [2, 0], "bytes": "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}]})",
       "records[2]: record 'SMOS' [2,0] is named twice: records[0] names it too"},
      {R"({"kiv-document": 1, "absent": [{"tag": "SMOS", "key": [1, 0]}],
           "records": [{"tag": "SMOS", "key": [1, 0], "bytes": "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}]})",
       "records[0]: record 'SMOS' [1,0] is named twice: absent[0] names it too"},
      {R"({"kiv-document": 1, "path": 12})", "path: the path is a text \"...\", not 12"},
      {R"({"kiv-document": 1, "smartShapes": [{"number": 1, "type": 0, "start": [1, 1, 1e300],
           "end": [1, 1, 0]}]})",
       "smartShapes[0].start[2]: a smart shape's position is a whole number from 0 to 4294967295, not 1e+300"},
      // What isn't JSON says where it stops being JSON.
      {"", "not JSON: the text is empty (line 1, column 1)"},
      {"{\"kiv-document\": 1,\n \"staves\": [1,", "not JSON: line 2, column 15: syntax error while parsing value"},
      {"{\"kiv-document\": 1,\n \"staves\": [1 2]}", "not JSON: line 2, column 15: syntax error while parsing array"},
      // A number beyond any double is no JSON number the reader can hold: refused with its place.
      {"{\"kiv-document\": 1,\n \"staves\": [1, 5e2909]}",
       "not JSON: line 2, column 16: the number 5e2909 is beyond the range of any number"},
  };
  for (const auto& [file, reason] : files) {
    std::string error;
    EXPECT_EQ(standin::OpenDocumentText(host, file, &error), nullptr) << file;
    // Looks for the reason as a part of the message, so some entries stop before the value. Lines
    // and columns count from 1: in " \"staves\": [1 2]}" the 2 is the fifteenth character, so the
    // error is at column 15.
    EXPECT_NE(error.find(reason), std::string::npos) << file << "\n  said: " << error << "\n  expected: " << reason;
    // The JSON library's own exception prefix must not reach the user; its message is reworded
    // before it becomes the error.
    EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
  }
  EXPECT_TRUE(host.Documents().empty());
}

// Whole numbers written as such in any JSON form are taken; every fixture of the tests stays readable.
TEST_F(JsonDocument, WholeNumbersInAnyFormAndEveryFixtureAreRead) {
  // 1.0, 2e0, 3.0 and 1024.0 have a point or an exponent but no fraction, so the reader has to
  // judge the value and not the way it is written.
  standin::Document& doc = Open(R"({"kiv-document": 1.0, "staves": [1, 2e0], "measures": [{"count": 3.0,
      "time": [3, 1024.0]}]})");
  EXPECT_EQ(standin::StaffList(doc, 0), (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(standin::MeasureCount(doc), 3);
  // Walks the whole fixture folder, so a new document fixture is covered without being named here.
  for (const auto& file : std::filesystem::recursive_directory_iterator(kivtest::Fixture(""))) {
    if (file.path().extension() != ".json") continue;
    std::stringstream text;
    text << std::ifstream(file.path()).rdbuf();
    // Other JSON fixtures may lie in the same folders; only text with the format member is treated
    // as a document.
    if (text.str().find("\"kiv-document\"") == std::string::npos) continue;
    std::string error;
    standin::Document* read = standin::OpenDocumentText(host, text.str(), &error);
    EXPECT_NE(read, nullptr) << file.path() << ": " << error;
    // Closes each fixture before the next is read, so that they don't pile up in the host.
    if (read) host.CloseDocument(read->Id());
  }
}

TEST_F(JsonDocument, WhatTheHostHoldsIsWrittenWholeOrNotAtAll) {
  kivtest::LeavesUnsoundDocuments("every kind of record a file holds, bare and at the limits of its keys");
  // 65,535 beats of 65,535 EDU: the duration passes 32 bits, and the time what the compact section writes.
  standin::Document& doc = standin::Score().Staves(1).Measures(2).Build(host);
  auto measure = *standin::ReadRecord<EDTMeasureSpec2014>(doc.Records(), tags::kMeasure, RecordKey{2, -1, 0});
  // 65535 x 65535 is 4294836225, more than the 2147483647 at which the duration is held. Both
  // numbers also exceed the 32767 that "time" takes in a file, so the round trip below depends on
  // the measure's record being written in another way.
  measure.beats = 65535;
  measure.beatDuration = 65535;
  standin::WriteRecord(doc.Records(), tags::kMeasure, RecordKey{2, -1, 0}, measure);
  EXPECT_EQ(standin::MeasureDuration(doc, 2, 0), 0x7FFFFFFF) << "the longest duration a measure has";
  ExpectRoundTrip(doc);

  // A 32,767th measure (its system would end past 16 bits) can't go into a file: the file there stays.
  const std::filesystem::path file = host.NewFolder() / "document.json";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // save is tried.
  std::ofstream(file) << "kept";
  // Writes only record 32767, with none for measures 3 to 32766: the highest measure number alone
  // puts the document over the limit.
  standin::WriteRecord(doc.Records(), tags::kMeasure, RecordKey{32767, -1, 0}, measure);
  std::string error;
  EXPECT_FALSE(standin::SaveDocumentFile(doc, file, &error));
  EXPECT_NE(error.find("more than 32766 measures"), std::string::npos) << error;
  std::stringstream kept;
  kept << std::ifstream(file).rdbuf();
  EXPECT_EQ(kept.str(), "kept");
  // A failed save must leave neither a changed file nor a partly written one beside it.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));
  // Nor can a record of a tag the host doesn't keep, which the reader refuses.
  standin::Document& unknown = standin::Score().Staves(1).Measures(1).Build(host);
  // The store itself takes the unknown tag, so the refusal has to come when saving. Otherwise the
  // file would be written and then could not be opened.
  unknown.Records().Put(standin::Tag("zzzz"), {1, -1, 0}, standin::Bytes(4));
  EXPECT_FALSE(standin::SaveDocumentFile(unknown, file, &error));
  EXPECT_NE(error.find("the host keeps no record 'zzzz'"), std::string::npos) << error;
  // The layout of such a document ends: its measures are counted past 16 bits.
  standin::UpdateAllLayouts(doc);
  // Reaching this line is part of the test: a signed 16-bit counter would go from 32767 to -32768
  // and never pass the last measure. The nonzero system shows that the layout also got as far as
  // the measures near the end.
  EXPECT_NE(standin::SystemOfMeasure(doc, 32764), 0);
}

}  // namespace
