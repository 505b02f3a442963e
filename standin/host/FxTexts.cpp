// The host's reading of texts: caret commands (CaretCommands.h) in the current document's fonts, and the
// syllables of lyric texts (Lyrics.h).
#include <algorithm>
#include <cstring>

#include "standin/host/CaretCommands.h"
#include "standin/host/FxFunctions.h"
#include "standin/host/Lyrics.h"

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

// Syllable `syllable` of the lyric text (terminated by a 0 unit) into the caller's buffer, which the call
// gives no size: the host writes the syllable and its terminator, never more units than the whole text has
// plus its terminator (a syllable is a part of the text). None past the last syllable: an empty buffer and
// no answer.
STANDIN_FX const char16_t* FX_GetSyllable_UTF16(void* lyric, uint32_t kind, uint32_t syllable, char16_t* text,
                                                uint32_t version) {
  STANDIN_FX_ENTER(FX_GetSyllable_UTF16, lyric, kind, syllable, text);
  if (lyric == nullptr || text == nullptr) {
    host.Violation("FX_GetSyllable_UTF16: called without a lyric text or a buffer");
    return nullptr;
  }
  if (!standin::IsLyricTextTag(kind))
    host.Violation("FX_GetSyllable_UTF16: " + standin::TagText(kind) + " is not a lyric text's tag");
  const std::u16string_view whole(static_cast<const char16_t*>(lyric));
  const auto found = standin::Syllable(whole, syllable);
  const std::size_t units = found ? std::min(found->size(), whole.size()) : 0;
  if (units > 0) std::memcpy(text, found->data(), 2 * units);
  text[units] = 0;
  return units > 0 ? text : nullptr;
}
