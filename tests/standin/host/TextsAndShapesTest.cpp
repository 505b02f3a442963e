// Texts and shapes as the host keeps them: the caret-command parser and its font state, raw texts as records
// of variable length keyed by their number, shapes with the raw shape the host keeps beside them, and the
// text block's second tag.
#include <cstring>
#include <string>
#include <vector>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/CaretCommands.h"
#include "standin/host/MusicTags.h"
#include "standin/host/Shapes.h"
#include "standin/host/TextBuilders.h"
#include "tests/standin/host/MusicTestSupport.h"
#include "tests/support/StrictHost.h"

namespace texts_and_shapes_test {

using kivtest::kV;
using standin::Bytes;
using standin::CaretParse;

// Drives the caret-command parser and the host's record functions and checks what each leaves
// behind. The parser is called directly with the document's fonts, then through the host function,
// which answers a pointer instead of a length. Records go in through FX_CreateEData and
// FX_SaveEData under a byte key that the create call fills in, and are read back both through
// FX_LoadEData and straight from the document, so that the two views must agree.
constexpr uint32_t kRawText = standin::tags::kTextBlockRawText;

class TextsAndShapes : public kivtest::MusicTest {
 protected:
  // Parses the command at the start of the text with the current document's fonts.
  CaretParse Parse(const std::u16string& text, KivFontState& state) {
    // The current document is dereferenced unchecked, so a test calls host.NewDocument() before it
    // parses.
    const std::vector<std::u16string> fonts = host.CurrentDocument()->Fonts();
    return standin::ParseCaretCommand(text, fonts, state);
  }
};

TEST_F(TextsAndShapes, FontCommandsSetTheFontState) {
  host.NewDocument();  // fonts: 1 Maestro, 2 Times New Roman, 3 Arial
  const struct {
    std::u16string text;
    // Counts the characters of the first command alone: "^font(Arial)Title" gives 12, and
    // "^size(14)^nfx(2)" stops at 9 with the effects still 0.
    std::size_t length;
    uint16_t font, size, effects;
    // Compared with state.host[0], which tells the font commands apart: 0 after ^font, 1 after
    // ^fontTxt, 2 after ^fontMus, 3 after ^fontNum.
    uint8_t kind;
  } cases[] = {
      {u"^font(Arial)Title", 12, 3, 0, 0, 0}, {u"^font(Times New Roman,4096)", 27, 2, 0, 0, 0},
      {u"^fontTxt(Maestro)", 17, 1, 0, 0, 1}, {u"^fontMus(Maestro)", 17, 1, 0, 0, 2},
      {u"^fontNum(Arial)", 15, 3, 0, 0, 3},   {u"^font(Font0,0)", 14, 0, 0, 0, 0},
      {u"^size(14)^nfx(2)", 9, 0, 14, 0, 0},  {u"^nfx(130)", 9, 0, 0, 130, 0},
      {u"^efx(65535)", 11, 0, 0, 65535, 0},
  };
  for (const auto& c : cases) {
    // A fresh state for each row, so a 0 in the table means that the command left the field alone.
    KivFontState state{};
    const CaretParse parse = Parse(c.text, state);
    EXPECT_EQ(parse.error, CaretParse::kNone) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(parse.length, c.length);
    EXPECT_EQ(state.font, c.font);
    EXPECT_EQ(state.size, c.size);
    EXPECT_EQ(state.effects, c.effects);
    EXPECT_EQ(state.host[0], c.kind);
  }
  KivFontState state{};
  EXPECT_EQ(Parse(u"^sharp()", state).length, 8u) << "a character command changes nothing";
  EXPECT_EQ(Parse(u"^flat(x)", state).error, CaretParse::kNone);
  const KivFontState zero{};
  // Compares every byte, so a change to any field shows, the host's own bytes included.
  EXPECT_EQ(std::memcmp(&state, &zero, sizeof state), 0);
}

TEST_F(TextsAndShapes, WhatTheParserCannotReadIsAnErrorAndChangesNothing) {
  host.NewDocument();
  // With 17 letters the text is no command at all, while the five letters of ^fonts still make a
  // command, only an unknown one.
  const std::u16string longName = u"^" + std::u16string(17, u'a') + u"(1)";
  const std::u16string longArgument = u"^font(" + std::u16string(256, u'a') + u")";
  // The error tells how far the text holds up. Without a complete ^name(argument), or with a part
  // too long, it is kNotACommand. With that form but a strange name it is kUnknownCommand, and
  // case counts: ^Size is not ^size. With a known name but a number outside 0 to 65535, or none,
  // it is kBadArgument.
  const struct {
    std::u16string text;
    uint16_t error;
  } cases[] = {
      {u"", CaretParse::kNotACommand},
      {u"plain", CaretParse::kNotACommand},
      {u"^font", CaretParse::kNotACommand},
      {u"^size(12", CaretParse::kNotACommand},
      {longName, CaretParse::kNotACommand},
      {longArgument, CaretParse::kNotACommand},
      {u"^fonts(1)", CaretParse::kUnknownCommand},
      {u"^Size(12)", CaretParse::kUnknownCommand},
      {u"^size(x)", CaretParse::kBadArgument},
      {u"^size(65536)", CaretParse::kBadArgument},
      {u"^nfx(-1)", CaretParse::kBadArgument},
      {u"^size()", CaretParse::kBadArgument},
  };
  for (const auto& c : cases) {
    KivFontState state{};
    // A nonzero mark: a parser that cleared or stored the font before it found the fault would
    // lose it.
    state.font = 7;
    const CaretParse parse = Parse(c.text, state);
    EXPECT_EQ(parse.error, c.error) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(parse.length, 0u);
    EXPECT_EQ(state.font, 7);
  }
}

TEST_F(TextsAndShapes, TheHostFunctionAnswersThePositionAfterTheCommand) {
  standin::Document& doc = host.NewDocument();
  // A new document has three fonts, so this one becomes number 4.
  doc.Fonts().push_back(u"Bravura");
  const char16_t text[] = u"^fontMus(Bravura)^size(20)x";
  KivFontState state{};
  // Starts nonzero so that the 0 checked below must have been written by the call.
  uint16_t error = 9;
  const char16_t* next = FX_ParseCaretCommand_UTF16(text, &error, kRawText, &state, kV);
  // "^fontMus(Bravura)" is 17 characters and "^size(20)" 9 more, so the second call, which starts
  // where the first ended, answers text + 26.
  EXPECT_EQ(next, text + 17);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(state.font, 4);
  next = FX_ParseCaretCommand_UTF16(next, &error, kRawText, &state, kV);
  EXPECT_EQ(next, text + 26);
  EXPECT_EQ(state.size, 20);
  // At the plain x the pointer comes back unmoved, so a caller that loops must look at the error
  // to stop.
  EXPECT_EQ(FX_ParseCaretCommand_UTF16(next, &error, kRawText, &state, kV), next);
  EXPECT_EQ(error, CaretParse::kNotACommand);

  // A command that never closes: the host reads no further than the longest command it knows.
  std::u16string open = u"^font(" + std::u16string(100000, u'a');
  EXPECT_EQ(FX_ParseCaretCommand_UTF16(open.c_str(), &error, kRawText, &state, kV), open.c_str());
  EXPECT_EQ(error, CaretParse::kNotACommand);

  // A wrong tag does not stop the parse but is noted as a violation. Taking it keeps the strict
  // host from failing the test, and the count of 1 shows that the calls above caused none.
  EXPECT_EQ(FX_ParseCaretCommand_UTF16(text, &error, standin::Tag("SMOS"), &state, kV), text + 17);
  EXPECT_EQ(host.TakeViolations().size(), 1u) << "a tag that is no raw text's";
}

TEST_F(TextsAndShapes, RawTextsAreRecordsOfAnyLengthNumberedByTheHost) {
  kivtest::LeavesUnsoundDocuments("texts and shapes shown as bare records, without what names them");
  standin::Document& doc = host.NewDocument();
  uint8_t key[2] = {0xFF, 0xFF};  // no number yet
  Bytes hello = standin::TextUnits(u"Hello");
  ASSERT_EQ(FX_CreateEData(kRawText, key, hello.data(), static_cast<uint32_t>(hello.size()), kV), 1);
  // The host writes the number it chose into the key, low byte first, and the calls below use that
  // key.
  EXPECT_EQ(key[0] | key[1] << 8, 1) << "the first number";
  uint32_t size = 0;
  // With no buffer the call only answers the size: five letters and the closing 0 at two bytes
  // each are 12.
  ASSERT_EQ(FX_LoadEData(kRawText, key, nullptr, &size, kV), 1);
  EXPECT_EQ(size, 12u);

  Bytes longer = standin::TextUnits(u"Hello, world");
  ASSERT_EQ(FX_SaveEData(kRawText, key, longer.data(), static_cast<uint32_t>(longer.size()), kV), 1);
  char16_t read[16] = {};
  // Carries the buffer's 32 bytes in and the record's length out: 13 units, 26 bytes. The save
  // above replaced a record of 12 bytes, so a text may grow in place.
  size = sizeof read;
  ASSERT_EQ(FX_LoadEData(kRawText, key, read, &size, kV), 1);
  EXPECT_EQ(size, 26u);
  EXPECT_EQ(std::u16string(read), u"Hello, world");
  EXPECT_EQ(*standin::RecordOf(doc, kRawText, {1}), longer);

  uint8_t second[2] = {0xFF, 0xFF};
  ASSERT_EQ(FX_CreateEData(kRawText, second, hello.data(), static_cast<uint32_t>(hello.size()), kV), 1);
  EXPECT_EQ(second[0], 2);
  // Deletes number 1 only; the text numbered 2 keeps its number and its record.
  ASSERT_EQ(FX_DeleteEData(kRawText, key, kV), 1);
  EXPECT_EQ(standin::RecordOf(doc, kRawText, {1}), nullptr);
  EXPECT_NE(standin::RecordOf(doc, kRawText, {2}), nullptr);
}

TEST_F(TextsAndShapes, TheRawShapeFollowsTheShape) {
  standin::Document& doc = host.NewDocument();
  const Bytes drawing = standin::ShapeData({{1, 0, 2, 3}, {4, 0, 5, 6}}, {{1.5, 7, 1}}, 0x11);
  uint8_t key[4] = {0xFF, 0xFF, 0, 0};
  ASSERT_EQ(FX_CreateEData(standin::tags::kShape, key, const_cast<uint8_t*>(drawing.data()),
                           static_cast<uint32_t>(drawing.size()), kV),
            1);
  // Reads the record anew at each call, so each check sees the state after the latest create, save
  // or delete.
  const auto raw = [&] {
    return standin::ReadRecord<EDTRawShape>(doc.Records(), standin::tags::kRawShape, {1, -1, 0});
  };
  ASSERT_TRUE(raw());
  // The two lists given to ShapeData have two entries and one, and the raw shape holds 2 and 1;
  // after the save with empty lists it holds 0 and 0.
  EXPECT_EQ(raw()->drawing[0], 2);
  EXPECT_EQ(raw()->drawing[1], 1);

  const Bytes empty = standin::ShapeData({}, {});
  ASSERT_EQ(FX_SaveEData(standin::tags::kShape, key, const_cast<uint8_t*>(empty.data()),
                         static_cast<uint32_t>(empty.size()), kV),
            1);
  EXPECT_EQ(raw()->drawing[0], 0);
  EXPECT_EQ(raw()->drawing[1], 0) << "a shape that draws nothing";

  ASSERT_EQ(FX_DeleteEData(standin::tags::kShape, key, kV), 1);
  EXPECT_FALSE(raw());
}

TEST_F(TextsAndShapes, TheTextBlocksSecondTagReadsAndWritesTheTextBlock) {
  kivtest::LeavesUnsoundDocuments("texts and shapes shown as bare records, without what names them");
  standin::Document& doc = host.NewDocument();
  // Every byte is 0x21, so any 16-bit field reads 0x2121 wherever it lies in the record.
  standin::Records(doc).Put(standin::tags::kTextBlock, {4, 0}, standin::Filled(30, 0x21));
  uint8_t key[4] = {4, 0, 0, 0};
  EDTTextBlock25_4 block{};
  uint32_t size = sizeof block;
  ASSERT_EQ(FX_LoadEData(standin::Tag("XT\3O"), key, &block, &size, kV), 1);
  EXPECT_EQ(block.flags, 0x2121);
  block.flags = 0x0004;
  ASSERT_EQ(FX_SaveEData(standin::Tag("XT\3O"), key, &block, sizeof block, kV), 1);
  // Read under the first tag after a save under the second: both tags must reach one record, not
  // two copies.
  EXPECT_EQ(
      standin::ReadRecord<EDTTextBlock25_4>(doc.Records(), standin::tags::kTextBlock, {4, -1, 0})->flags, 4);
}

}  // namespace
