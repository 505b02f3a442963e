// KivPage: a page of the current document and part ("SPOS", cmper1 the page number from 1).
#pragma once

#include <cstdint>

#include "library/layout/KivLayoutRecordWrappers.h"

class KivPage : public KivPageBase {
 public:
  static constexpr uint16_t kNoSystem = 0xFFFF;

  explicit KivPage(int16_t page = 0) : KivPageBase(page, 0) {}

  // The first system on the page; kNoSystem when it holds none.
  uint16_t FirstSystem() const;

  // Loads the last page numbered below `limit`: a page without systems counts only when the page before it
  // exists. False (the page number 65535) when there is none.
  bool LoadLastPage(uint16_t limit);
};

// The number of the last page of the current document and part; 0 when none.
uint16_t CurrentDocPageCount();
