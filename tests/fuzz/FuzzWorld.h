// What every fuzz target shares: the program is a module of the stand-in (as the library tests are), with one
// stand-in host and one document that live for the whole run, so that each input meets the library as a
// plug-in's call would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "standin/host/Host.h"
#include "standin/host/ScoreBuilder.h"

namespace kivfuzz {

// The host, made at the first call (the program's resources attached, the bindings fresh), with one open
// document, current: an empty one, or the score given to ScoreWorld before.
standin::Host& World();
// A target whose readers need staves and measures calls this before anything else: the world's document is
// then built from the score.
void ScoreWorld(const standin::Score& score);
standin::Document& WorldDocument();
// Furnishes the world once: the first call runs `furnish` (the score built, records put in), later calls do
// nothing (a target has one furnishing).
inline void FurnishOnce(void (*furnish)()) {
  static bool furnished = false;
  if (furnished) return;
  furnished = true;
  furnish();
}
// Forgets the errors a run left pending, what the host noticed, the dialogs it closed and the windows and
// GDI objects let go, for the next input.
void EndRun();

// For a run that writes into the document: from its making on, every record and frame changed keeps what
// it replaced, and at its end the document is put back exactly (an undoable edit, cancelled).
class WorldEdit {
 public:
  WorldEdit() { WorldDocument().BeginEdit(); }
  ~WorldEdit() { WorldDocument().CancelEdit(); }
  WorldEdit(const WorldEdit&) = delete;
  WorldEdit& operator=(const WorldEdit&) = delete;
};

// Ends the program with a message, as a sanitizer's report does, when a reader broke what it promises.
[[noreturn]] void Broken(const char* what);

// Reads an input front to back; past its end everything is zero.
class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  // The next n bytes (fewer at the end).
  const uint8_t* Take(std::size_t n, std::size_t* taken) {
    *taken = n < size_ - at_ ? n : size_ - at_;
    const uint8_t* block = data_ + at_;
    at_ += *taken;
    return block;
  }
  std::size_t Left() const { return size_ - at_; }
  // The rest as UTF-16 units, two bytes each, little-endian (an odd last byte is left out).
  std::u16string Units() {
    std::u16string units;
    for (; size_ - at_ >= 2; at_ += 2)
      units.push_back(static_cast<char16_t>(data_[at_] | data_[at_ + 1] << 8));
    return units;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace kivfuzz
