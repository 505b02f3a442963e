// Vellum's settings: the record kept in the registry ("VLCF21000" in section "Vellum", or a saved setting's
// block), little-endian. Lengths are EVPU (288 to the inch), the creep offsets 1/64 EVPU; a radio group with
// no button set is stored as -1. The two percents are kept twice: rounded (an older record of 58 bytes has
// only these) and exact.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct VellumConfig {
  uint16_t size = 66;
  uint16_t newPageSize = 0;
  int32_t width = 0;
  int32_t height = 0;
  int16_t orientation = 0;  // 0 portrait, 1 landscape
  int16_t mode = 0;         // 0 shift the music, 1 scale it
  uint16_t singleSided = 0;
  int16_t inner = 0;  // the left margin when single-sided
  uint16_t setTop = 0;
  int16_t top = 0;
  uint16_t scaleSystems = 0;
  int16_t systemsPercent = 0;
  uint16_t scalePages = 0;
  int16_t pagesPercent = 0;
  int16_t prefer = 0;  // 0 top, 1 bottom
  int16_t scale = 0;   // 0 systems, 1 pages
  uint16_t creep = 0;
  int16_t coverOffset = 0;
  int16_t pagesOffset = 0;
  uint16_t includesCover = 0;
  int16_t pages = 0;  // 0 current page, 1 all pages, 2 all parts, 3 all open documents, 4 page range
  int16_t rangeFirst = 0;
  int16_t rangeLast = 0;
  uint16_t closeOnGo = 0;
  uint16_t signature = 0;
  uint16_t holdInner = 0;
  uint16_t updateFormat = 0;
  float systemsPercentExact = 0;
  float pagesPercentExact = 0;
};
#pragma pack(pop)
static_assert(sizeof(VellumConfig) == 66);
static_assert(offsetof(VellumConfig, orientation) == 12);
static_assert(offsetof(VellumConfig, systemsPercent) == 26);
static_assert(offsetof(VellumConfig, pages) == 44);
static_assert(offsetof(VellumConfig, updateFormat) == 56);
static_assert(offsetof(VellumConfig, systemsPercentExact) == 58);

constexpr uint16_t kVellumPagesCurrent = 0;
constexpr uint16_t kVellumPagesAll = 1;
constexpr uint16_t kVellumPagesAllParts = 2;
constexpr uint16_t kVellumPagesAllDocuments = 3;
constexpr uint16_t kVellumPagesRange = 4;
