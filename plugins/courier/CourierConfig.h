// Courier's settings: the record kept in the registry ("VLCF21500" in section "Courier", or a saved
// setting's block), every field a little-endian 16-bit word. The reserved words are written with their
// defaults and never read.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct CourierConfig {
  uint16_t size = 36;
  uint16_t closeOnGo = 0;
  uint16_t pasteToAll = 0;
  uint16_t reserved6 = 1;
  uint16_t reserved8 = 0;
  uint16_t rangeTitles = 0;  // titles on multiple pages
  uint16_t pageTitles = 1;   // titles on single pages
  int16_t firstPage = 2;
  int16_t lastPage = 0;
  uint16_t reserved18 = 1;
  int16_t startPage = 1;  // in the target, at least 1
  uint16_t reserved22 = 0;
  uint16_t collapsed = 0;
  uint16_t reserved26 = 1;
  uint16_t ignoreHidden = 0;
  uint16_t replicate = 0;
  int16_t times = 0;
  uint16_t pageChoice = 0;  // 0 All, 1 Single, 2 Range
};
#pragma pack(pop)
static_assert(sizeof(CourierConfig) == 36);
static_assert(offsetof(CourierConfig, startPage) == 20);
static_assert(offsetof(CourierConfig, pageChoice) == 34);
