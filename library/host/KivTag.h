// Record tags (the host's EXTAG) written as their four characters: a tag is the u32 whose four bytes in
// memory (little-endian) are the characters in order, so KivTag("SMOS") is 0x534F4D53. A byte that is not a
// printable character is written as an octal escape: KivTag("PT\3E") is 0x45035450. Only a literal of
// exactly four characters is taken.
#pragma once

#include <cstdint>

constexpr uint32_t KivTag(char first, char second, char third, char fourth) {
  return static_cast<uint32_t>(static_cast<uint8_t>(first)) |
         static_cast<uint32_t>(static_cast<uint8_t>(second)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(third)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(fourth)) << 24;
}

constexpr uint32_t KivTag(const char (&characters)[5]) {
  return KivTag(characters[0], characters[1], characters[2], characters[3]);
}
