// Text encodings of resource scripts: the script's code page (Windows-1252 or UTF-8) to UTF-16, and
// UTF-16 back to UTF-8 for messages and listings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace standin::rc {

constexpr uint32_t kCodePageWindows1252 = 1252;
constexpr uint32_t kCodePageUtf8 = 65001;

// Appends `bytes`, read in `codePage` (one of the two above), to *out as UTF-16. Answers false, leaving
// *out unspecified, when UTF-8 text is not well formed.
bool DecodeCodePage(std::string_view bytes, uint32_t codePage, std::u16string* out);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

}  // namespace standin::rc
