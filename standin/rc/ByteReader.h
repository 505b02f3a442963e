// A cursor over the little-endian bytes of a resource file that never reads past their end: a read that
// does not fit answers false and leaves the cursor where it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace standin::rc {

// A resource's type or name, or a field of a dialog template: a number (an ordinal) or a string.
struct NameOrOrdinal {
  bool isOrdinal = false;
  uint16_t ordinal = 0;
  std::u16string text;

  bool operator==(const NameOrOrdinal&) const = default;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Offset() const { return offset_; }
  std::size_t Remaining() const { return bytes_.size() - offset_; }

  bool Byte(uint8_t* out);
  bool Word(uint16_t* out);
  bool DWord(uint32_t* out);
  bool Short(int16_t* out);
  bool Skip(std::size_t count);
  // Moves to the next multiple of `alignment` counted from the start; false when that is past the end.
  bool Align(std::size_t alignment);
  // A 0-terminated UTF-16 string; false when the terminator is missing.
  bool String(std::u16string* out);
  // WORD 0xFFFF and an ordinal, or a 0-terminated UTF-16 string.
  bool Name(NameOrOrdinal* out);

 private:
  std::span<const uint8_t> bytes_;
  std::size_t offset_ = 0;
};

}  // namespace standin::rc
