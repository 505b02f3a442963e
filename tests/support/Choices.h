// The choices of a run at random, read from bytes front to back (a fuzzer's input, or bytes made from a
// seed): each answer is the next byte(s) reduced to the range asked for; past the end every answer is 0, so
// that a short input still makes a whole, small run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivtest {

class Choices {
 public:
  Choices(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // 0 to n - 1 (0 when n is 0).
  unsigned Below(unsigned n) {
    if (n <= 1) return 0;
    const unsigned value = n > 256 ? static_cast<unsigned>(Byte() | Byte() << 8) : Byte();
    return value % n;
  }
  // From `low` to `high`, both included.
  int Between(int low, int high) { return low + static_cast<int>(Below(static_cast<unsigned>(high - low + 1))); }
  // True about `percent` times in a hundred (never past the end of the bytes).
  bool Chance(unsigned percent) { return Below(100) >= 100 - percent; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : (++at_, 0); }
  std::size_t Position() const { return at_; }
  // Reads again from a position that Position answered.
  void Rewind(std::size_t at) { at_ = at; }
  bool Spent() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Bytes made from a seed (a table of seeds in a test runs the same way as a fuzzer's inputs).
std::vector<uint8_t> SeedBytes(uint32_t seed, std::size_t count = 4096);

}  // namespace kivtest
