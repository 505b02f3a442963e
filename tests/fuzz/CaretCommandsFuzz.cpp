// Caret-command texts as documents hold them. An input is a byte of choices and a byte that places a split,
// then the text's UTF-16 units (0 units too). Every reader of such a text runs on it:
//   its plain text in both modes, and a text block's plain text into a buffer of 0 to 63 units (the second
//   byte);
//   its leading font commands through the host's parser, with the raw-text tag of text blocks or of
//   custom lines (bit 0), its leading font as a font record, and the fonts and plain texts of the two
//   blocks the split makes compared;
//   the plain-text stand-in of one command, the text split into a name and an argument, with the running
//   state off or on (bit 2), as a text and into a buffer of two units;
//   the host's own parser (the stand-in's, which answers FX_ParseCaretCommand_UTF16) on the text as it is,
//   without a terminator.
// Texts are copied into buffers of their exact size, so that a read past one is reported. A reader that
// answers outside its text, or a buffer written past the units it was given, ends the run as a crash does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library/expressions/KivFont.h"
#include "library/measures/KivCaretCommands.h"
#include "library/measures/KivRawText.h"
#include "library/measures/KivText.h"
#include "standin/host/CaretCommands.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

constexpr char16_t kUntouched = 0xFEFE;

// A text block's plain text into a buffer of exactly `capacity` units: terminated within them, nothing
// written for capacity 0.
void PlainTextInto(const KivText& block, uint32_t capacity, uint16_t mode) {
  std::vector<char16_t> buffer(std::max<uint32_t>(capacity, 1), kUntouched);
  block.GetPlainText(buffer.data(), capacity, mode);
  if (capacity == 0 && buffer[0] != kUntouched) kivfuzz::Broken("GetPlainText wrote into no room");
  if (capacity > 0 && std::find(buffer.begin(), buffer.end(), u'\0') == buffer.end())
    kivfuzz::Broken("GetPlainText left its buffer unterminated");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  standin::Document& document = kivfuzz::WorldDocument();
  kivfuzz::Input input(data, size);
  const uint8_t choices = input.Byte();
  const uint8_t place = input.Byte();
  const std::u16string units = input.Units();
  const std::vector<char16_t> exact(units.begin(), units.end());
  const std::u16string_view text(exact.data(), exact.size());
  const std::size_t split = place % (text.size() + 1);

  for (uint16_t mode : {0, 1})
    if (KivPlainText(text, mode).size() > text.size() + 1)
      kivfuzz::Broken("a plain text longer than its text");

  // As a block holds it: up to its first 0 unit.
  const std::u16string held(units.c_str());
  const uint32_t tag = (choices & 1) ? KivRawText::kCustomLineTag : KivRawText::kTextBlockTag;
  KivFontState state;
  uint16_t fontTxt = 0, fontMus = 0;
  const char16_t* rest = ParseLeadingFontTags(state, held.c_str(), tag, &fontTxt, &fontMus);
  if (rest < held.c_str() || rest > held.c_str() + held.size())
    kivfuzz::Broken("ParseLeadingFontTags answered outside its text");
  IsFontCaretTag(held.c_str());

  const KivText block(held.c_str());
  PlainTextInto(block, place % 64, (choices >> 1) & 1);
  KivFont font;
  block.GetLeadingFont(font);
  const std::u16string before(held.substr(0, std::min(split, held.size())));
  const std::u16string after(held.substr(std::min(split, held.size())));
  const KivText first(before.c_str()), second(after.c_str());
  first.SameFontAndText(second);
  first.SamePlainText(second);

  uint16_t running = (choices >> 2) & 1;
  const std::u16string stand = CaretCommandToPlainText(text.substr(0, split), text.substr(split), running);
  if (stand.size() > 1) kivfuzz::Broken("a command's stand-in of more than one unit");
  const std::unique_ptr<char16_t[]> out(new char16_t[2]);
  running = (choices >> 2) & 1;
  CaretCommandToPlainText(out.get(), before.c_str(), after.c_str(), &running);

  KivFontState hostState{};
  const standin::CaretParse parse = standin::ParseCaretCommand(text, document.Fonts(), hostState);
  if (parse.length > text.size() || (parse.error == standin::CaretParse::kNone) != (parse.length > 0))
    kivfuzz::Broken("the host's parser answered a length that doesn't match its text or its error");

  kivfuzz::EndRun();
  return 0;
}
