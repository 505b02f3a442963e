// Addendum's settings: the record kept in the registry ("VLCF21300" in section "Addendum", or a saved
// setting's block), every field a little-endian 16-bit word.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct AddendumConfig {
  uint16_t size;            // 12
  uint16_t pages;           // the number of pages to add
  uint16_t nearestFour;     // 1: add up to the next multiple of 4 instead
  uint16_t closeOnGo;       // 1: the window closes after Go
  uint16_t allDocuments;    // 1: every open document
  uint16_t deleteOrphans;   // 1: page records beyond the page count are deleted first
};
#pragma pack(pop)
static_assert(sizeof(AddendumConfig) == 12);
static_assert(offsetof(AddendumConfig, deleteOrphans) == 10);
