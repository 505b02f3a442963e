/*
 * Writes text blocks, raw texts and measure texts into a document's records and reads them back.
 * PutMeasureText picks fresh numbers and goes through PutText, which stores a raw text and the
 * block that names it; ShownText follows that link from block to raw text and drops the caret
 * commands. ArticulationDefinition stands apart: it only builds a record's bytes and leaves
 * storing them to the caller.
 */
#include "standin/host/TextBuilders.h"

#include <cstring>

#include "standin/host/CaretCommands.h"
#include "standin/host/MeasureItems.h"
#include "standin/host/MusicTags.h"
#include "standin/host/RecordAccess.h"

namespace standin {

// The zero fill supplies the terminator: a text of two units takes 6 bytes, 4 copied and 2 left at
// 0.
Bytes TextUnits(const std::u16string& text) {
  Bytes bytes(2 * text.size() + 2, 0);
  std::memcpy(bytes.data(), text.data(), 2 * text.size());
  return bytes;
}

std::u16string RawText(const Document& document, uint32_t tag, uint16_t number) {
  const Bytes* bytes = document.Records().Find(tag, RecordKey{static_cast<int16_t>(number), -1, 0});
  std::u16string text;
  // Testing i + 1 leaves out an odd last byte, and a record that isn't found gives an empty text.
  for (std::size_t i = 0; bytes != nullptr && i + 1 < bytes->size(); i += 2) {
    const auto unit = static_cast<char16_t>((*bytes)[i] | (*bytes)[i + 1] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

void PutText(Document& document, int16_t block, int16_t rawText, const std::u16string& text, uint16_t frame) {
  document.Records().Put(tags::kTextBlockRawText, RecordKey{rawText, -1, 0}, TextUnits(text));
  EDTTextBlock25_4 record{};
  record.rawText = static_cast<uint16_t>(rawText);
  record.frameShape = frame;
  record.rawTextTag = static_cast<uint16_t>(tags::kTextBlockRawText);
  document.Records().Put(tags::kTextBlock, RecordKey{block, -1, 0}, ToBytes(record));
}

int16_t PutMeasureText(Document& document, uint16_t staff, uint16_t measure, const std::u16string& text) {
  const RecordStore& records = document.Records();
  // Each number is one above the largest in use for its own tag, so the two can differ: with
  // blocks up to 4 and raw texts up to 9, the new ones are 5 and 10.
  const auto block = static_cast<int16_t>(records.LargestCmper1(tags::kTextBlock) + 1);
  const auto rawText = static_cast<int16_t>(records.LargestCmper1(tags::kTextBlockRawText) + 1);
  PutText(document, block, rawText, text);
  EDTMeasureText record{};
  record.textBlock = static_cast<uint16_t>(block);
  PutMeasureItem(document, tags::kMeasureText, measure, ToBytes(record), staff);
  return block;
}

std::u16string ShownText(const Document& document, uint16_t block) {
  const auto record = ReadRecord<EDTTextBlock25_4>(document.Records(), tags::kTextBlock, RecordKey{block, -1, 0});
  if (block == 0 || !record || record->rawText == 0) return {};
  // The block keeps only the low 16 bits of the raw text's tag (see PutText), so the high half is
  // put back before the lookup.
  const uint32_t rawTag = 0x74780000u | record->rawTextTag;
  const Bytes* raw = document.Records().Find(rawTag, RecordKey{record->rawText, -1, 0});
  if (raw == nullptr) return {};
  std::u16string units(raw->size() / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), raw->data(), 2 * units.size());  // a raw text may be empty
  // c_str ends in a zero unit even when the record has none, so this cuts at the first terminator
  // or keeps everything.
  units.resize(std::u16string_view(units.c_str()).size());
  std::u16string shown;
  KivFontState state{};
  for (std::size_t i = 0; i < units.size();) {
    const CaretParse command = units[i] == u'^' ? ParseCaretCommand(std::u16string_view(units).substr(i),
                                                                       document.Fonts(), state)
                                                : CaretParse{0, CaretParse::kNotACommand};
    // Asking for a length above 0 keeps the loop moving; a caret that starts no command is shown
    // like any other character.
    if (command.error == CaretParse::kNone && command.length > 0) {
      i += command.length;
    } else {
      shown += units[i++];
    }
  }
  return shown;
}

Bytes ArticulationDefinition(const ArticulationLook& look) {
  EDTArticulationDefinition25_6 record{};
  record.mainChar = look.mainChar;
  record.mainFont = look.mainFont;
  record.mainShape = look.mainShape;
  record.flippedChar = look.flippedChar;
  record.flippedFont = look.flippedFont;
  record.flippedShape = look.flippedShape;
  if (look.mainShape != 0) record.flags |= kArticulationMainShape;
  if (look.flippedShape != 0) record.flags |= kArticulationFlippedShape;
  const uint16_t p = look.placement;
  record.word6 = record.word8 = record.word10 = record.word18 = record.word20 = record.word22 = p;
  record.word26 = record.word28 = record.word30 = record.word32 = p;
  record.word38 = record.word40 = record.word42 = record.word44 = record.word46 = record.word48 = p;
  return ToBytes(record);
}

}  // namespace standin
