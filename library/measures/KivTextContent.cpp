// What a text block's text says once its caret commands are read: its plain text and the comparisons
// built on it (its leading font as a font record: expressions/KivTextLeadingFont.cpp).
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "library/measures/KivText.h"

namespace {

// Whether a text block has text at all: a buffer whose first unit is not 0.
bool HasText(const KivText& text) {
  return !text.Text().empty();
}

}  // namespace

char16_t* KivText::GetPlainText(char16_t* out, uint32_t capacity, uint16_t mode) const {
  if (out == nullptr || capacity == 0) return out;
  if (!HasText(*this)) {
    out[0] = 0;
    return out;
  }
  const std::u16string plain = KivPlainText(Text(), mode);
  const std::size_t n = std::min<std::size_t>(plain.size(), capacity - 1);
  std::copy(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(n), out);
  std::fill(out + n, out + capacity, u'\0');
  return out;
}

KivVarStringUtf16 KivText::GetPlainTextString() const {
  KivVarStringUtf16 plain;
  plain.Set(KivPlainText(Text(), 0).c_str());
  return plain;
}

bool TextIsOne(const char16_t* text) {
  return text != nullptr && std::u16string_view(text) == u"1";
}

uint16_t KivText::SamePlainText(const KivText& other) const {
  if (!rawText_.HasBuffer() || !other.rawText_.HasBuffer())
    return !rawText_.HasBuffer() && !other.rawText_.HasBuffer() ? 1 : 0;
  return KivPlainText(Text(), 0) == KivPlainText(other.Text(), 0) ? 1 : 0;
}

uint16_t KivText::SameFontAndText(const KivText& other) const {
  // The host reads terminated texts: copies of both, whatever their buffers hold.
  const std::u16string mine(Text());
  const std::u16string theirs(other.Text());
  KivFontState myState, theirState;
  const char16_t* myRest = ParseLeadingFontTags(myState, mine.c_str(), rawText_.Tag(), nullptr, nullptr);
  const char16_t* theirRest =
      ParseLeadingFontTags(theirState, theirs.c_str(), other.rawText_.Tag(), nullptr, nullptr);
  if (std::memcmp(&myState, &theirState, sizeof myState) != 0) return 0;
  return std::u16string_view(myRest) == std::u16string_view(theirRest) ? 1 : 0;
}
