// A text block's leading font as a font record, read and replaced (KivFont, of the expressions family above the text block's).
#include <cstddef>
#include <cstring>
#include <string>

#include "library/expressions/KivFont.h"
#include "library/measures/KivText.h"

// Parses the tags at the start of the text and returns bits telling which kinds of font tag were
// found.
uint16_t KivText::GetLeadingFont(KivFont& out) const {
  const std::u16string text(Text());
  KivFontState state;
  uint16_t fontTxt = 0, fontMus = 0;
  ParseLeadingFontTags(state, text.c_str(), rawText_.Tag(), &fontTxt, &fontMus);
  out = KivFont(-1);
  // The copy below takes the front of KivFontState, up to host, as a font record, so the two
  // layouts must stay equally long.
  static_assert(sizeof(out.Record()) == offsetof(KivFontState, host));
  std::memcpy(&out.Record(), &state, sizeof(out.Record()));
  return static_cast<uint16_t>((fontTxt ? kLeadingFontTxt : 0) | (fontMus ? kLeadingFontMus : 0));
}

uint16_t KivText::ReplaceLeadingFont(const KivFont& font, const char16_t* command) {
  const std::u16string text(Text());
  KivFontState state;
  const char16_t* rest = ParseLeadingFontTags(state, text.c_str(), rawText_.Tag(), nullptr, nullptr);
  // A text already in this font is left untouched, and 0 tells the caller so.
  if (state.font == font.Number() && state.size == font.Points() && state.effects == font.Effects()) return 0;
  std::u16string replaced;
  font.BuildFontInserts(command, replaced);
  // The parser returned the place after the old leading tags, so these are dropped and the new
  // ones stand in front of the rest.
  if (rest != nullptr) replaced += rest;
  if (replaced.empty())
    rawText_.ClearText();
  else
    rawText_.SetText(replaced.c_str());
  return 1;
}
