// Caret commands in texts. A raw text (UTF-16, KivRawText) carries commands of the form '^' name '('
// argument ')': fonts, sizes and effects at the start of a text, and special characters anywhere in it
// ("^sharp()", "^flat()" ...). The host parses font commands; the library decides which commands are font
// commands, reads the font a text starts with, and turns a text into plain text for display and comparison.
// No operation here rewrites a command: texts travel between documents unit for unit.
//
// Texts come from documents: everything here is bounded by the text it is given and never writes past the
// buffers it is handed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "library/host/KivMeasureRecords.h"
#include "library/host/KivTag.h"

// The raw-text tag of the text blocks that the library creates ("lbxt").
constexpr uint32_t kKivTextBlockRawTextTag = KivTag("lbxt");

// The caret-command characters of every text.
constexpr char16_t kKivCommandStart = u'^';
constexpr char16_t kKivArgumentOpen = u'(';
constexpr char16_t kKivArgumentClose = u')';

// Command names and arguments are read in 100-unit buffers: at most 99 units of each count.
constexpr std::size_t kKivMostCommandUnits = 99;

// 1 when the text (terminated by a 0 unit) begins with a font command name ("^font", "^size", "^efx",
// "^nfx", "^fontTxt", "^fontMus", "^fontNum", exactly as written) followed by 0 or '('.
uint16_t IsFontCaretTag(const char16_t* text);

// Parses the font commands at the start of a text (terminated by a 0 unit) through the host's parser into
// the font state (zeroed first), with the raw text's tag; the flags (when given) tell whether a "^fontTxt" or
// a "^fontMus" command was among them. Answers the first unit after those commands (the text itself when it
// starts with none; none for none). It stops at the first command that is not a font command, that the host
// cannot parse, or after which the host answers no position or one that is not further on in the text; a
// host without the parser leaves the state zero.
const char16_t* ParseLeadingFontTags(KivFontState& state, const char16_t* text, uint32_t rawTextTag,
                                     uint16_t* hasFontTxt, uint16_t* hasFontMus);
// The same for a text block's text, with the state thrown away.
const char16_t* ParseLeadingFontTags(const char16_t* text);

// The plain-text stand-in of one command (its name lower-cased, its argument): "#" for ^sharp, ^value,
// ^control and ^pass, "b" for ^flat, "@" for ^cprsym; ^nfx with bit 128 of its argument (a decimal number)
// gives "<" when the running state is off and ">" when it is on and the bit is clear, switching the state;
// every other command gives nothing.
std::u16string CaretCommandToPlainText(std::u16string_view name, std::u16string_view argument,
                                       uint16_t& state);
// The same into a buffer of at least two units; answers the buffer.
char16_t* CaretCommandToPlainText(char16_t* out, const char16_t* name, const char16_t* argument,
                                  uint16_t* state);

// The plain text of a text: mode 0 replaces every command by its stand-in (and closes an open "<" with ">"
// at the end); mode 1 removes the font commands (whatever the case of their names) and keeps every other
// command. A '^' without a '(' after it, or a '(' without a ')', is text.
std::u16string KivPlainText(std::u16string_view text, uint16_t mode);
