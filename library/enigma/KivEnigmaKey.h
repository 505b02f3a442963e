// The key block of a host record: the bytes that a wrapper's FillKey writes and the host's record calls
// read (and, on create and walks, write back). Its length depends on the record family (2, 4 or 6 bytes,
// 8 at most); the words are little-endian 16-bit values.
#pragma once

#include <cstdint>
#include <cstring>

struct KivEnigmaKey {
  static constexpr uint16_t kMaxBytes = 8;
  uint8_t bytes[kMaxBytes] = {};

  uint16_t Word(int index) const {
    return static_cast<uint16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
  }
  void SetWord(int index, uint16_t value) {
    bytes[2 * index] = static_cast<uint8_t>(value);
    bytes[2 * index + 1] = static_cast<uint8_t>(value >> 8);
  }
  // Whether the first `length` bytes of the two keys are equal.
  bool Equals(const KivEnigmaKey& other, uint16_t length) const {
    return std::memcmp(bytes, other.bytes, length < kMaxBytes ? length : kMaxBytes) == 0;
  }
};
