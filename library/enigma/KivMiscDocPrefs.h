// The document preferences ("SMfp", assembled by the library from small source records) and the document's
// part options ("GPfp"), from which the document preferences take the staff list of special part extraction.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordWrappers.h"

class KivMiscDocPrefs : public KivMiscDocPrefsBase {
 public:
  KivMiscDocPrefs() : KivMiscDocPrefsBase(0) {}

  // The record, with the special-part-extraction list taken from the part options (0 when they can't be
  // loaded). 0 when the record can't be loaded.
  uint16_t Load() override;
};

class KivPartPrefs : public KivPartPrefsBase {
 public:
  static constexpr int16_t kDocumentPartOptions = -2;  // 0xFFFE

  explicit KivPartPrefs(int16_t cmper1 = kDocumentPartOptions) : KivPartPrefsBase(cmper1, 0) {}

  // Never fails: a record that can't be loaded reads as zeros (not loaded).
  uint16_t Load() override;
};
