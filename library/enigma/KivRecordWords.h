// Reading and writing 16-bit words of a record's data block by byte offset (little-endian), for record
// classes whose host layout is given as a map of offsets. A word beyond the data block reads as 0 and is not
// written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/enigma/KivEnigmaData.h"

inline uint16_t KivDataWord(const KivEnigmaData& record, std::size_t offset) {
  const auto* data = static_cast<const uint8_t*>(record.DataBuffer());
  if (data == nullptr || offset + 2 > record.DataSizeRaw()) return 0;
  uint16_t word;
  std::memcpy(&word, data + offset, sizeof word);
  return word;
}

inline void KivSetDataWord(KivEnigmaData& record, std::size_t offset, uint16_t word) {
  auto* data = static_cast<uint8_t*>(record.GetDataBuffer());
  if (data == nullptr || offset + 2 > record.DataSizeRaw()) return;
  std::memcpy(data + offset, &word, sizeof word);
}
