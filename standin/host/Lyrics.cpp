#include "standin/host/Lyrics.h"

#include "standin/host/RecordTags.h"

namespace standin {
namespace {

bool IsWhiteSpace(char16_t unit) {
  return unit == 0x20 || (unit >= 0x09 && unit <= 0x0D);
}
bool IsSeparator(char16_t unit) {
  return unit == u'-' || IsWhiteSpace(unit);
}

// The end of the caret command at `at` (its '^'): one past its ')', or none when it has no '(' before a
// separator or no ')'.
std::optional<std::size_t> CommandEnd(std::u16string_view text, std::size_t at) {
  std::size_t open = at + 1;
  while (open < text.size() && text[open] != u'(' && !IsSeparator(text[open])) ++open;
  if (open >= text.size() || text[open] != u'(') return std::nullopt;
  const std::size_t close = text.find(u')', open);
  if (close == std::u16string_view::npos) return std::nullopt;
  return close + 1;
}

}  // namespace

bool IsLyricTextTag(uint32_t tag) {
  return tag == Tag("evxt") || tag == Tag("hcxt") || tag == Tag("esxt");
}

std::optional<std::u16string_view> Syllable(std::u16string_view text, uint32_t index) {
  std::size_t at = 0;
  for (uint32_t count = 0;; ++count) {
    while (at < text.size() && IsSeparator(text[at])) ++at;
    const std::size_t start = at;
    bool hasUnits = false;
    while (at < text.size() && !IsSeparator(text[at])) {
      if (text[at] == u'^') {
        if (const auto end = CommandEnd(text, at)) {
          at = *end;
          continue;
        }
      }
      hasUnits = true;
      ++at;
    }
    if (!hasUnits) return std::nullopt;  // the end of the text, or commands with nothing after them
    while (at < text.size() && text[at] == u'-') ++at;
    if (count == index) return text.substr(start, at - start);
  }
}

}  // namespace standin
