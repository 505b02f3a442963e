// Text blocks, measure texts and articulation definitions for tests, in a line each.
//
//   standin::PutText(doc, 4, 9, u"^font(Arial)Allegro", 3);   // text block 4, raw text 9, frame shape 3
//   standin::Records(doc).Put(Tag("XI\4O"), {2, 0},
//                             standin::ArticulationDefinition({.mainChar = 0xE4A0, .mainFont = 1}));
#pragma once

#include <cstdint>
#include <string>

#include "library/host/KivEntryRecords.h"
#include "library/host/KivMeasureRecords.h"
#include "standin/host/Document.h"

namespace standin {

// A text's UTF-16 units with a terminator, as a raw text record holds them.
Bytes TextUnits(const std::u16string& text);
// A raw text's units up to its terminator or its end ("" for none).
std::u16string RawText(const Document& document, uint32_t tag, uint16_t number);
// Stores a raw text ("lbxt") and a text block ("XTOS") that names it and its frame shape.
void PutText(Document& document, int16_t block, int16_t rawText, const std::u16string& text,
             uint16_t frame = 0);
// What a text block shows: its raw text without its caret commands (empty: no such block or no text).
std::u16string ShownText(const Document& document, uint16_t block);

// A measure text of a staff's measure (at its next inci, the measure's bit set) with a new text block and
// raw text holding the text. Answers the text block's number.
int16_t PutMeasureText(Document& document, uint16_t staff, uint16_t measure, const std::u16string& text);

// An articulation definition's record: a character of a font, or a shape, in each position.
struct ArticulationLook {
  uint32_t mainChar = 0;
  uint16_t mainFont = 0;
  uint16_t mainShape = 0;  // a shape instead of the character
  uint32_t flippedChar = 0;
  uint16_t flippedFont = 0;
  uint16_t flippedShape = 0;
  uint16_t placement = 0;  // every placement word
};
Bytes ArticulationDefinition(const ArticulationLook& look);

}  // namespace standin
