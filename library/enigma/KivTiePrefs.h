// The document's tie preferences ("tOfp", cmper1 0): how ties choose their direction, the options each tie
// freezes when it is saved, and the default offsets of a tie's ends for each placement type (KivTie).
// A stored image older than the second serial version is refused: its fields were laid out otherwise.
#pragma once

#include <cstdint>

#include "library/enigma/KivRecordWrappers.h"

class KivTiePrefs : public KivTiePrefsBase {
 public:
  static constexpr int16_t kPlacementTypes = 6;

  KivTiePrefs() : KivTiePrefsBase(0) {}

  uint16_t CanReadOlderSerialVersion(uint16_t stored) override { return stored >= 2 ? 1 : 0; }

  // The default offsets of a placement type (0 to 5).
  const EDTTiePlacementOffsets& Placement(int16_t type) const { return Record().placement[type]; }
};
