// The host's reading of texts: caret commands (CaretCommands.h) in the current document's fonts.
#include <cstring>

#include "standin/host/CaretCommands.h"
#include "standin/host/FxFunctions.h"

namespace {

// Raw texts have 0x7478 in the upper half of their tag.
constexpr uint32_t kRawTextTagUpperHalf = 0x7478;

}  // namespace

STANDIN_FX const char16_t* FX_ParseCaretCommand_UTF16(const char16_t* text, uint16_t* error,
                                                      uint32_t rawTextTag, void* fontState,
                                                      uint32_t version) {
  STANDIN_FX_ENTER(FX_ParseCaretCommand_UTF16, text, error, rawTextTag, fontState);
  if (text == nullptr || error == nullptr || fontState == nullptr) {
    host.Violation("FX_ParseCaretCommand_UTF16: called without a text, an error word or a font state");
    if (error != nullptr) *error = standin::CaretParse::kNotACommand;
    return text;
  }
  if (rawTextTag >> 16 != kRawTextTagUpperHalf)
    host.Violation("FX_ParseCaretCommand_UTF16: " + standin::TagText(rawTextTag) +
                   " is not a raw text's tag");
  // The text ends at its terminator; the parser reads no further than the longest command.
  std::size_t length = 0;
  while (length < standin::kMostCommandUnits && text[length] != 0) ++length;
  static const std::vector<std::u16string> kNoFonts;
  const standin::Document* document = host.CurrentDocument();
  KivFontState state;
  std::memcpy(&state, fontState, sizeof state);
  const standin::CaretParse parse = standin::ParseCaretCommand(
      std::u16string_view(text, length), document ? document->Fonts() : kNoFonts, state);
  std::memcpy(fontState, &state, sizeof state);
  *error = parse.error;
  return text + parse.length;
}
