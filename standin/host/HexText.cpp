/*
 * Turns bytes into upper-case hex text and reads such text back, taking lower-case digits as well.
 */
#include "standin/host/HexText.h"

namespace standin {

std::string HexText(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  if (bytes.empty()) return text;
  // Three characters a byte less the last blank: 2 bytes give 5. No bytes were answered above,
  // since 0 * 3 - 1 would wrap around.
  text.resize(bytes.size() * 3 - 1, ' ');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[3 * i] = kDigits[bytes[i] >> 4];
    text[3 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  return text;
}

bool ParseHexText(const std::string& text, std::vector<uint8_t>* bytes, std::size_t most) {
  bytes->clear();
  int high = -1;
  for (char c : text) {
    if (c == ' ') continue;
    const int digit = (c >= '0' && c <= '9')   ? c - '0'
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                               : -1;
    if (digit < 0) return false;
    if (high < 0) {
      high = digit;
      continue;
    }
    // Checked only when a second digit completes a byte, so blanks after the last allowed byte
    // still pass.
    if (bytes->size() == most) return false;
    bytes->push_back(static_cast<uint8_t>(high << 4 | digit));
    high = -1;
  }
  return high < 0;
}

}  // namespace standin
