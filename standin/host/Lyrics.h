// The host's lyrics: the whole text of a verse ("evxt"), chorus ("hcxt") or section ("esxt"), numbered from
// 1, from which the entries' syllables are cut. A syllable is a run of units between separators (white
// space: U+0009 to U+000D and U+0020; and hyphens, U+002D); the caret commands just before it (a '^' up to
// its closing ')') belong to it, and so do the hyphens right after it. A run of commands with nothing after
// them is no syllable.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace standin {

// Whether the tag is one of the three lyric texts.
bool IsLyricTextTag(uint32_t tag);

// Syllable `index` (from 0) of a lyric text, as a part of the text; none past the last.
std::optional<std::u16string_view> Syllable(std::u16string_view text, uint32_t index);

}  // namespace standin
