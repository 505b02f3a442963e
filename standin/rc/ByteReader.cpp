/*
 * Reads little-endian numbers, strings and name fields by moving one offset over a span it doesn't
 * own, so the bytes must outlive the reader. Reads of several parts either check the whole size
 * first or put the offset back, and a caller's output is written only once its read has succeeded.
 */
#include "standin/rc/ByteReader.h"

#include <utility>

namespace standin::rc {

bool ByteReader::Byte(uint8_t* out) {
  if (Remaining() < 1) return false;
  *out = bytes_[offset_++];
  return true;
}

bool ByteReader::Word(uint16_t* out) {
  if (Remaining() < 2) return false;
  *out = static_cast<uint16_t>(bytes_[offset_] | bytes_[offset_ + 1] << 8);
  offset_ += 2;
  return true;
}

bool ByteReader::DWord(uint32_t* out) {
  uint16_t low = 0, high = 0;
  // All four bytes are checked up front, so neither Word below can fail after the cursor has
  // moved.
  if (Remaining() < 4) return false;
  Word(&low);
  Word(&high);
  *out = low | static_cast<uint32_t>(high) << 16;
  return true;
}

bool ByteReader::Short(int16_t* out) {
  uint16_t value = 0;
  if (!Word(&value)) return false;
  *out = static_cast<int16_t>(value);
  return true;
}

bool ByteReader::Skip(std::size_t count) {
  if (Remaining() < count) return false;
  offset_ += count;
  return true;
}

bool ByteReader::Align(std::size_t alignment) {
  // The outer remainder turns a full step into none: with alignment 4, offset 6 gives 2 and offset
  // 8 gives 0.
  const std::size_t padding = (alignment - offset_ % alignment) % alignment;
  return Skip(padding);
}

bool ByteReader::String(std::u16string* out) {
  std::u16string text;
  const std::size_t start = offset_;
  for (uint16_t unit = 0;;) {
    if (!Word(&unit)) {
      offset_ = start;
      return false;
    }
    if (unit == 0) break;
    text.push_back(static_cast<char16_t>(unit));
  }
  *out = std::move(text);
  return true;
}

bool ByteReader::Name(NameOrOrdinal* out) {
  uint16_t first = 0;
  const std::size_t start = offset_;
  if (!Word(&first)) return false;
  if (first == 0xFFFF) {
    uint16_t ordinal = 0;
    if (!Word(&ordinal)) {
      offset_ = start;
      return false;
    }
    *out = NameOrOrdinal{true, ordinal, {}};
    return true;
  }
  // The word was only a peek: it is the string's first unit, or its terminator, so String has to
  // read it again.
  offset_ = start;
  NameOrOrdinal name;
  if (!String(&name.text)) return false;
  *out = std::move(name);
  return true;
}

}  // namespace standin::rc
