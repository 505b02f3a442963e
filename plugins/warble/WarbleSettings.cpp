/*
 * Builds and reads one variable-length record, the fixed settings followed by the font name.
 * SetDefaults and TakeStored both fill a local WarbleConfig, copy it into the record and finish
 * with SetFontName. That last step reads the fixed part back from the record, so the copy has to
 * come first.
 */
#include "plugins/warble/WarbleSettings.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kOlderFixedEnd = 42;

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The first n characters of a UTF-8 text (a character is a lead byte and its continuation bytes).
std::string FirstCharacters(const std::string& text, uint32_t n) {
  std::size_t end = 0;
  for (uint32_t count = 0; end < text.size() && count < n; ++count) {
    // The first byte is taken whatever it is, so a stray continuation byte can't stall the loop; a
    // two-byte character counts once and is kept whole.
    ++end;
    while (end < text.size() && IsContinuation(static_cast<uint8_t>(text[end]))) ++end;
  }
  return text.substr(0, end);
}

}  // namespace

WarbleSettings::WarbleSettings() {
  SetSize(kFixedSize + 1);
}

const char* WarbleSettings::DefaultFontName(uint32_t hostVersion) {
  return hostVersion >= kNewDefaultsVersion ? "Finale Maestro" : "Maestro";
}

void WarbleSettings::SetDefaults(uint32_t hostVersion) {
  const bool newer = hostVersion >= kNewDefaultsVersion;
  WarbleConfig c{};
  c.fixedSize = kFixedSize;
  c.leftCharacter = newer ? 0xE0F5 : 40;
  c.leftH = -15;
  c.leftV = newer ? 0 : -6;
  c.rightCharacter = newer ? 0xE0F6 : 41;
  c.rightH = newer ? 6 : 0;
  c.rightV = newer ? 0 : -6;
  c.space = 15;
  c.fontSize = 36;
  c.resetNoteheads = 1;
  c.graceDuration = 1024;
  c.reserved34 = kReserved34;
  SetSize(kFixedSize);
  std::memcpy(Data(), &c, sizeof c);
  SetFontName(DefaultFontName(hostVersion));
}

void WarbleSettings::TakeStored(const uint8_t* block, uint32_t n, uint32_t hostVersion) {
  if (block == nullptr || n == 0) {
    SetDefaults(hostVersion);
    return;
  }
  WarbleConfig c{};
  // A shorter block fills only the start of c; the fields beyond it stay zero.
  std::memcpy(&c, block, std::min<uint32_t>(n, kFixedSize));
  std::string name;
  if (n > kFixedSize) {
    const auto* text = reinterpret_cast<const char*>(block + kFixedSize);
    // The search stops at the block's end, so a name without a terminator is taken up to there.
    const auto* end = static_cast<const char*>(std::memchr(text, 0, n - kFixedSize));
    name.assign(text, end ? end : text + (n - kFixedSize));
  }
  if (c.fixedSize == 0) c.fixedSize = kFixedSize;
  // A size of 0 has become 60 by now and doesn't count as older. In an older block the name read
  // from byte 60 on is dropped for the default one.
  if (c.fixedSize < kFixedSize) {
    c.fixedSize = kFixedSize;
    std::memset(reinterpret_cast<uint8_t*>(&c) + kOlderFixedEnd, 0, kFixedSize - kOlderFixedEnd);
    name = DefaultFontName(hostVersion);
  }
  SetSize(kFixedSize);
  std::memcpy(Data(), &c, sizeof c);
  SetFontName(name);
}

std::string WarbleSettings::FontName() const {
  if (Size() <= kFixedSize) return std::string();
  const auto* text = reinterpret_cast<const char*>(Data()) + kFixedSize;
  const auto length = static_cast<std::size_t>(Size() - kFixedSize);
  const auto* end = static_cast<const char*>(std::memchr(text, 0, length));
  return std::string(text, end ? end : text + length);
}

void WarbleSettings::SetFontName(const std::string& name) {
  const std::string kept = FirstCharacters(name.substr(0, name.find('\0')), kMostNameCharacters);
  // The fixed part is held here while the record is released and sized anew for the name.
  WarbleConfig fixed{};
  std::memcpy(&fixed, Data(), sizeof fixed);
  Release();
  // "Maestro" gives 60 + 7 + 1 = 68 bytes.
  SetSize(kFixedSize + kept.size() + 1);
  std::memcpy(Data(), &fixed, sizeof fixed);
  std::memcpy(reinterpret_cast<uint8_t*>(Data()) + kFixedSize, kept.data(), kept.size());
}
